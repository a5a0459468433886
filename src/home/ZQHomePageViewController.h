#pragma once

#include "home/ZQHomeRecorderLeftAndRightView.h"
#include "home/ZQHomeRecorderTitleView.h"
#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineRowActions.h"
#include "records/ZQRecord.h"
#include "shell/ZQListViewController.h"
#include "toolkit/base/DelayedSteps.h"

#include <QPointer>
#include <QVariant>
#include <memory>
#include <optional>

namespace Events {
struct NoticeCountChanged;
}

class ContactCreationMenu;
class ProgressHUD;
class ZQCheckTool;
class UIBarButtonItem;
class UIButton;
class ZQFrontPageParamModel;
class ZQFrontPageParamSubModel;
class ZQHomeDRInfoResult;
class ZQHomeRecorderView;

// The home tab's screen: the dashboard (ZQHomeRecorderView) as the header of
// its feed, the records/dynamics toggle as its title, the company item on
// the left (more than one company), the plus button and, for managers, the
// scope item on the right. It keeps the "我" tab's badge and the notice
// tiles up to date and goes back to the own view on every pull-down, company
// switch and change elsewhere.
//
// Split by area: the screen's life and counts here; the bar, the toggle and
// the scope in ZQHomePageBar.cpp; the first-page loads and the summary in
// ZQHomePageSummary.cpp; the feed's pages and days in ZQHomePageFeed.cpp;
// its table in ZQHomePageRows.cpp; what its record rows start (likes,
// comments, deletions, taps) is the shared `TimelineRowActions`, with the
// feed's rules in ZQHomePageActions.cpp.
class ZQHomePageViewController final : public ZQListViewController,
                                       public ZQHomeRecorderTitleViewDelegate,
                                       public TimelineRowsHost,
                                       public ZQHomeRecorderLeftAndRightViewDelegate {
    Q_OBJECT
public:
    static constexpr int kMeTabIndex = 4;

    explicit ZQHomePageViewController(QObject* parent = nullptr);
    ~ZQHomePageViewController() override;

    // The summary request: `type` "1" records, "2" dynamics; `sub` the scope.
    std::shared_ptr<ZQFrontPageParamModel> param() const { return param_; }
    std::shared_ptr<ZQFrontPageParamSubModel> sub() const { return sub_; }
    // 0 the records feed is shown, 1 the dynamics.
    qint32 segIndex = 0;
    std::shared_ptr<ZQHomeDRInfoResult> result() const { return result_; }
    ZQHomeRecorderView* headerView() const;
    ZQHomeRecorderTitleView* titleView() const { return titleView_; }
    UIButton* plusButton() const;
    // How many times the first page was asked for by a pull-down.
    int firstPageLoads() const { return firstPageLoads_; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    // --- Summary (ZQHomePageSummary.cpp).
    void headerRefreshing() override;
    void footerRefreshing() override;
    void getHomePageRecordData();
    void getHomePageDynamicData();
    // Footer idle, next page 2.
    void setAllStateClear();
    // Shows a summary (cached or fresh) in the header; a manager flag it
    // carries is stored with the login user.
    void setResult(const std::shared_ptr<ZQHomeDRInfoResult>& result);
    // True for the own view (no scope).
    bool showLoginUserRecorde() const;

    // --- Counts (here).
    // The box and its count: box "5" clears every tile, "1" to "4" sets one.
    void modifyNotiNum(const Events::NoticeCountChanged& changed);
    void getNewsCount();
    // The badge text of an unread count: none up to 0, the number up to 98,
    // "..." from 99.
    static QString newsBadgeText(qint64 count);

    // --- Bar, toggle and scope (ZQHomePageBar.cpp).
    void refreshData(int tag) override;
    void nextPageOnClick(UIViewController* screen) override;
    void headerViewNextPageOnClick(UIViewController* screen);
    // The managers' scope item.
    void showNewsList();
    // The scope picker; a choice pops it and becomes the scope of both
    // requests, and the shown feed reloads.
    void pushToSelectMyDeptContact();
    void chooseScope(const std::shared_ptr<ZQFrontPageParamSubModel>& scope);

    // --- The feed's pages and days (ZQHomePageFeed.cpp).
    DetailTimeline& feed() { return feed_; }
    const DetailTimeline& feed() const { return feed_; }
    void getHomePageMoreRecordData();
    void getHomePageMoreDynamicData();
    // One row per record (or dynamic) of `list`, appended.
    void transformRecordDataModelWithArray(const ListPtr& list);
    void transformDynamicDataModelWithArray(const ListPtr& list);
    // Rows, heights and days built again from every loaded record.
    void loadTextData();
    void sortSection();

    // --- Rows (ZQHomePageRows.cpp); their actions are `rowActions()`, with
    // the feed's rules in ZQHomePageActions.cpp.

    int numberOfSectionsInTableView(UITableView* tableView) override;
    int numberOfRowsInSection(UITableView* tableView, int section) override;
    UITableViewCell* cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    double heightForHeaderInSection(UITableView* tableView, int section) override;
    UIView* viewForHeaderInSection(UITableView* tableView, int section) override;
    void didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath) override;
    void scrollViewDidScroll(UIScrollView* scrollView) override;
    void scrollViewDidScrollToTop(UIScrollView* scrollView) override;

    // --- Side panels and quick actions (ZQHomePageQuick.cpp).
    // The company panel (kept once made) and the quick-action panel (while
    // open or closing).
    QPointer<ZQHomeRecorderLeftAndRightView> h_RecorderLeftView;
    QPointer<ZQHomeRecorderLeftAndRightView> h_RecorderRightView;
    void leftBarButtonClicked();
    void rightViewShow(UIButton* plus);
    void hidenRightViewTapAction();
    void rightViewHiden(UIButton* plus);
    void presentView(UIViewController* screen) override;
    void check() override;
    void selectNewContactVC() override;
    void selectNewContactVCPic() override;
    void createBriefing() override;
    void openCreateBriefingWithType(qint64 kind);
    ZQCheckTool* checkTool();
    ContactCreationMenu* contactMenu();

private:
    // The feed's rows: records with their source line, opening the record
    // detail as the home page (0), honour titles named after the row.
    TimelineRowActions::Rules rowRules();
    void dismissPopOut() { rowActions_.dismissPopOut(); }
    // The footer from a reply's `count`: no more data below a full page.
    void settleFooter(const QString& count);
    // Ends a further page's wait: toast and footer indicator.
    void endMoreWait();
    void loadMore(bool dynamics);
    // The empty picture below the header, in place of the load-more footer,
    // while the feed has no row.
    void showEmptyFeed();

    void buildNavigationBar();
    // Rebuilt only when the flag changes; the plus button stays one object.
    void buildRightItems(bool master);
    void loadFirstPage(bool records);
    void hideToast();
    void endPullDown();

    std::shared_ptr<ZQFrontPageParamModel> param_;
    std::shared_ptr<ZQFrontPageParamSubModel> sub_;
    std::shared_ptr<ZQHomeDRInfoResult> result_;
    QPointer<ZQHomeRecorderView> headerView_;
    QPointer<ZQHomeRecorderTitleView> titleView_;
    QPointer<UIButton> plusButton_;
    QPointer<UIBarButtonItem> plusItem_;
    std::optional<bool> shownMaster_;
    QPointer<ProgressHUD> toast_;
    quint64 loadNumber_ = 0;
    int firstPageLoads_ = 0;
    DetailTimeline feed_{DetailTimeline::Screen::Home};
    QPointer<ZQCheckTool> checkTool_;
    QPointer<ContactCreationMenu> contactMenu_;
    DelayedSteps panelSteps_;
};
