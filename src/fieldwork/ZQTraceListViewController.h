#pragma once

#include "shell/ZQListViewController.h"

#include <QHash>
#include <QPointer>
#include <QStringList>
#include <memory>

class ZQCheckTool;
class ZQTraceListParams;
class ZQTraceModel;

// One user's check-in history, one section per day, newest day first, paged
// back 25 at a time. Without `userID` it is the signed-in user's own list,
// titled "我的轨迹" with a check-in button; with one the opener titles it
// ("%@的轨迹") and every page asks for that user.
//
// Page loads are numbered: a page asked for before the latest first-page
// load (pull-down, status-bar tap, check-in) is dropped when it comes. A
// row offers its swipe-to-delete when its `CanDel` is on, or, without one,
// in the user's own list; the server decides the rest.
class ZQTraceListViewController final : public ZQListViewController {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQTraceListViewController";
    static constexpr double kHeaderHeight = 36;
    static constexpr double kRowHeight = 70;

    using Trace = std::shared_ptr<ZQTraceModel>;

    explicit ZQTraceListViewController(QObject* parent = nullptr);
    ~ZQTraceListViewController() override;

    QString userID;
    bool isLoginUser = false;
    std::shared_ptr<ZQTraceListParams> params;
    QHash<QString, QList<Trace>> dataDict;
    QStringList sections;

    ZQCheckTool* checkTool();

    void viewDidLoad() override;
    void initData();
    void initView();
    void rightButtonAction();
    void headerRefreshing() override;
    void footerRefreshing() override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;
    void setAllStateClear();
    void requestWorkPath();
    // Asks the server to delete the trace with `traceID`; a success removes it.
    void deleteTrace(const QString& traceID);
    void sortSection(const QVariantList& traces);
    static QList<Trace> sortMyTraceByDate(const QList<Trace>& traces);
    static QStringList sortKeyByDate(const QStringList& keys);
    // The trace at `row` of day `section`; null outside the table.
    Trace traceAt(int section, int row) const;
    // Whether the trace's row offers the swipe-to-delete in this list.
    bool canDelete(const ZQTraceModel& trace) const;

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView,
                                           const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    bool shouldHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    bool canEditRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    UITableViewCell::EditingStyle
    editingStyleForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    QString titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView* tableView,
                                                              const IndexPath& indexPath) override;
    void commitEditingStyle(UITableView* tableView, UITableViewCell::EditingStyle editingStyle,
                            const IndexPath& indexPath) override;

private:
    void requestPage(qint64 page);
    void applyPage(const QVariant& result, qint64 page);

    QPointer<ZQCheckTool> checkTool_;
    // Counts the first-page loads; a reply of an earlier count is stale.
    quint64 firstPageLoads_ = 0;
};
