#pragma once

#include "detail/DetailSummary.h"
#include "detail/DetailTimeline.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"

#include <memory>

class WXTHModel;
class ZQCustomDataModel;

// What the customer, deal and contact detail screens share: the object's
// `ID`, what its summary told (rights, object record, header model), the
// timeline of records with its day sections, and the table that shows it,
// paged from the summary's first page on.
class DetailFrame : public ZQListViewController {
    Q_OBJECT
public:
    DetailFrame(DetailSummary::Kind kind, QObject* parent = nullptr);
    ~DetailFrame() override;

    QString ID;
    // The selected segment: 0 records, 1 dynamics.
    qint32 segIndex = 0;
    // The user's privilege flags on the object and the object record, from
    // the last summary answered (none before the first).
    ListPtr privileges;
    std::shared_ptr<ZQCustomDataModel> obj;
    // The header's record, new with every summary answer.
    std::shared_ptr<WXTHModel> headModel;

    DetailTimeline& timeline() { return timeline_; }
    const DetailTimeline& timeline() const { return timeline_; }

    void viewDidLoad() override;
    // A pull-up asks for the next page of records.
    void footerRefreshing() override;
    // Sends the request of the next page of records (`currentPage`, from 2).
    void getMoreRecordData();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;

protected:
    // Sends the records summary of `ID` with the screen's fields; `extra`
    // adds what only one screen keeps (the deal's contacts).
    void loadSummary(DetailSummary::Fields extra = {});

private:
    DetailSummary::Kind kind_;
    DetailTimeline timeline_;
    quint64 summaryRequests_ = 0;
};
