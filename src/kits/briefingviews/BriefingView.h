#pragma once

#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIView.h"

#include <QList>
#include <QPointer>
#include <functional>
#include <memory>

class DataAggregationModel;
class UITableView;

// The briefing editor's figures table: one row per group of figures (money,
// customers, deals, contacts, activity marks), every row the view's height
// divided by the number of rows, with "adb0a7" separators and border and no
// scrolling. Folded (isLaunched false) it shows at most the first two rows
// and an "展开" footer whose tap flips isLaunched and tells launchedBriefing;
// the owner then reloads and sizes the view, which never changes its own
// frame. A tapped figure's caption goes to selectAggregationType. Main
// thread.
class BriefingView final : public UIView, public UITableViewDataSource, public UITableViewDelegate {
    Q_OBJECT
public:
    using Rows = QList<std::shared_ptr<DataAggregationModel>>;
    using Data = std::function<Rows()>;
    using Launched = std::function<void(bool isLaunched)>;
    using SelectCaption = std::function<void(const QString& caption)>;
    static constexpr double kFooterHeight = 30;
    static constexpr double kFoldedRows = 2;
    static constexpr double kNoHeight = 0.001;

    // `data` is called once, here; `launchedBriefing` may be empty.
    BriefingView(const QRectF& frame, Launched launchedBriefing, const Data& data, QWidget* parent = nullptr);
    // A table without rows yet (updateBriefData fills it).
    explicit BriefingView(const QRectF& frame, QWidget* parent = nullptr);
    ~BriefingView() override;

    static BriefingView* initWithFrame(const QRectF& frame, Launched launchedBriefing, const Data& data);
    static BriefingView* initWithFrame(const QRectF& frame, const Data& data);

    // Empties the rows, takes what `data` returns and reloads the table.
    void updateBriefData(const Data& data);
    void reloadData();
    // The footer's action: flips isLaunched and tells launchedBriefing.
    void clickedLaunched();

    UITableView* tableView() const { return tableView_.data(); }

    Rows dataList;
    bool isLaunched = true;
    Launched launchedBriefing;
    SelectCaption selectAggregationType;

    // The table's data source and delegate.
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    double heightForFooterInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForFooterInSection(UITableView* tableView, int section) override;
    void willDisplayCell(UITableView* tableView, UITableViewCell* cell, const IndexPath& indexPath) override;

private:
    QPointer<UITableView> tableView_;
};
