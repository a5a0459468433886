#pragma once

#include "home/ZQHomeNotiTableViewCell.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderSecondTableViewCell.h"
#include "home/ZQHomeRecorderThirdTableViewCell.h"
#include "ui/UITableView.h"
#include "ui/UITableViewDataSource.h"
#include "ui/UITableViewDelegate.h"
#include "ui/UIView.h"

#include <QPointer>
#include <QStringList>
#include <memory>

class UIControl;
class UITableView;
class ZQHomeDRInfoResult;
class ZQHomePageViewController;

// The dashboard above the home feed. It owns a small table (h_tableView),
// which the home screen installs as its feed's header: the scope row while
// the screen has a scope, the target row and the notices row, each section
// under a 10-point strip (240 points high without scope, 285 with it). It
// opens what its rows lead to on the home screen's stack: the scope picker,
// the payments list of a period and the notice list of a box.
class ZQHomeRecorderView final : public UIView,
                                 public UITableViewDataSource,
                                 public UITableViewDelegate,
                                 public ZQHomeRecorderSecondTableViewCellDelegate,
                                 public ZQHomeRecorderThirdTableViewCellDelegate {
    Q_OBJECT
public:
    static constexpr double kScopeRowHeight = 45;
    static constexpr double kTargetRowHeight = 105;
    static constexpr double kNoticesRowHeight = ZQHomeNotiTableViewCell::kRowHeight;
    static constexpr double kStripHeight = 10;
    // Two sections, each under its strip: the sum of what the rows need.
    static constexpr double kOwnViewHeight = 2 * kStripHeight + kTargetRowHeight + kNoticesRowHeight;
    static constexpr double kScopeHeight = kOwnViewHeight + kScopeRowHeight;

    explicit ZQHomeRecorderView(const QRectF& frame, QWidget* parent = nullptr);
    ~ZQHomeRecorderView() override;

    std::shared_ptr<ZQHomeDRInfoResult> h_HomePageResultModel() const { return result_; }
    // A missing summary is ignored; another one is shown (the table reloads).
    void setH_HomePageResultModel(const std::shared_ptr<ZQHomeDRInfoResult>& result);
    bool showLoginUserRecorde() const { return showLoginUserRecorde_; }
    void setShowLoginUserRecorde(bool own);
    UITableView* h_tableView() const { return h_tableView_; }
    ZQHomePageViewController* controller() const { return controller_; }
    void setController(ZQHomePageViewController* controller) { controller_ = controller; }

    void pushToSelectMyDeptContact();
    // `tile` tagged 1111 to 1114 opens the notice list of box 1 to 4.
    void lookForNotification(UIControl* tile);
    void secondTableIntoNextPage(UIViewController* screen) override;
    // A life-cycle list gets the current scope; any screen is pushed.
    void thirdTableIntoNextPage(UIViewController* screen) override;
    // The life-cycle analysis in the current scope.
    void pushToLifecycleView();

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;

private:
    bool isScopeRow(const IndexPath& indexPath) const;
    UITableViewCell* scopeCell(UITableView* tableView);
    // The notice list hands back its counts per box: each entry of the
    // summary's notices present in both lists takes the count.
    void takeUnreadCounts(const QStringList& unread);
    void push(UIViewController* screen);

    std::shared_ptr<ZQHomeDRInfoResult> result_;
    bool showLoginUserRecorde_ = true;
    QPointer<UITableView> h_tableView_;
    QPointer<ZQHomePageViewController> controller_;
};
