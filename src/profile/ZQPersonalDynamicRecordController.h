#pragma once

#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineRowActions.h"
#include "shell/ZQListViewController.h"

#include <QString>
#include <memory>

// A user's records (dataType 0) or dynamics (1) feed, titled `showTitle`,
// of the user whose ID is `user` (the signed-in user when empty), grouped
// by day, newest first. Made by its registered name
// "ZQPersonalDynamicRecordController".
//
// Its rows, days and heights are the home feed's timeline, and its rows'
// taps and writes the shared row actions (`rowActions()`): likes, comments
// and answers, deleting one's own comment and, where the service allows it,
// the record; names, places and objects open their screens; the record
// detail opened from a row reports its likes and comments to the profile's
// place.
//
// Paging: every list request is numbered and only the latest one's reply
// is taken (an overtaken page only ends its refresh control). The next page
// and the timestamp change only with a reply: a pull-down asks page 1
// without timestamp, a pull-up the next page with the last timestamp.
class ZQPersonalDynamicRecordController final : public ZQListViewController, public TimelineRowsHost {
    Q_OBJECT
    Q_PROPERTY(qint64 dataType MEMBER dataType)
    Q_PROPERTY(QString showTitle MEMBER showTitle)
    Q_PROPERTY(QString user MEMBER user)
public:
    static constexpr const char* kResourceName = "ZQPersonalDynamicRecordController";

    explicit ZQPersonalDynamicRecordController(QObject* parent = nullptr);
    ~ZQPersonalDynamicRecordController() override;

    qint64 dataType = 0;
    QString showTitle;
    QString user;

    DetailTimeline& feed() { return feed_; }
    const DetailTimeline& feed() const { return feed_; }
    // The page the next pull-up asks and the timestamp it sends ("" none).
    qint64 nextPage() const { return nextPage_; }
    QString storedTimestamp() const { return timestamp_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Pages and days.
    void headerRefreshing() override;
    void footerRefreshing() override;
    void getMyRecordData(bool isFirstPage);
    void getMyDynamicData(bool isFirstPage);
    // Footer idle: a footer that showed no more data loads again.
    void setAllStateClear();
    // Rows, heights and days built again from every loaded item.
    void loadTextData();
    void sortSection();

    // --- Rows (ZQPersonalDynamicRecordRows.cpp).
    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

private:
    bool dynamics() const { return dataType != 0; }
    // The feed's rows: records with their source line, opening the record
    // detail as the personal feed (4).
    TimelineRowActions::Rules rowRules();
    void requestPage(bool isFirstPage);
    void takePage(const QVariant& result, bool isFirstPage, qint64 page);
    void endWait(bool isFirstPage);
    void showEmptyState();

    DetailTimeline feed_{DetailTimeline::Screen::Home};
    qint64 nextPage_ = 1;
    QString timestamp_;
    quint64 lastRequest_ = 0;
    bool loading_ = false;
};
