/*
 * Runs the home screen's life: setup, what is switched on while it shows and off when it leaves,
 * and the unread counts. Loading the view creates the request object and raises a shared reload
 * flag; the next appearance sees that flag and starts the refresh, whose summary builds the
 * dashboard header. Events about saved records or another company reload the first page, while
 * notice events only change the dashboard's tiles. Each appearance also asks for the unread count
 * behind the tab badge.
 */
#include "home/ZQHomePageViewController.h"

#include "foundation/NotificationCenter.h"
#include "home/ZQHomeNotiTableViewCell.h"
#include "home/ZQHomeRecorderView.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/Events.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/ProgressHUD.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"

namespace {

// The first count no longer written as a number, since newsBadgeText compares with a strict
// less-than.
constexpr qint64 kBadgeLimit = 99;

} // namespace

// feed_ is a member and is constructed after the base classes, so TimelineRowsHost must not read
// it in its own constructor. The rules are set in the body, when all members exist.
ZQHomePageViewController::ZQHomePageViewController(QObject* parent)
    : ZQListViewController(parent), TimelineRowsHost(this, feed_)
{
    rowActions_.setRules(rowRules());
}

// Defined here and not inline like titleView(): turning the QPointer into a plain pointer needs
// the complete class, which the header only declares forward. The same holds for plusButton().
ZQHomeRecorderView* ZQHomePageViewController::headerView() const { return headerView_; }

UIButton* ZQHomePageViewController::plusButton() const { return plusButton_; }

ZQHomePageViewController::~ZQHomePageViewController()
{
    // The event handlers capture a bare this, so no registration may outlast the screen.
    NotificationCenter::defaultCenter().removeObserver(this);
    hideToast();
}

void ZQHomePageViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    Events::observeOnMainThread<Events::CompanySwitched>(this, [this](const Events::CompanySwitched&) { headerRefreshing(); });
    Events::observeOnMainThread<Events::DealSaved>(this, [this](const Events::DealSaved&) { headerRefreshing(); });
    Events::observeOnMainThread<Events::CustomerSaved>(this, [this](const Events::CustomerSaved&) { headerRefreshing(); });
    Events::observeOnMainThread<Events::ContactSaved>(this, [this](const Events::ContactSaved&) { headerRefreshing(); });
    Events::observeOnMainThread<Events::NoticeCountChanged>(
        this, [this](const Events::NoticeCountChanged& changed) { modifyNotiNum(changed); });
    rowActions_.observeRecordChanges();
    // Until this object exists loadFirstPage returns at once, so no first page can be requested
    // before the view has loaded.
    param_ = std::make_shared<ZQFrontPageParamModel>();
    param_->setType(QStringLiteral("1"));
    segIndex = 0;
    buildNavigationBar();
    UITableView* table = tableView();
    table->setFrame(QRectF(0, 0, view()->frame().width(), view()->frame().height()));
    hideExtraCellLineForTableView(table);
    // The empty feed's picture is the list's own, shown again each time the
    // feed is empty.
    if (ZQNothingView* nothing = nothingView())
        nothing->setKeptByOwner(true);
    // The bar is translucent while the screen shows: the feed starts below it.
    table->setContentInset(QMarginsF(0, Style::kTopBarsHeight, 0, 0));
    // With a top inset of h the content's resting position is -h; an offset of 0 would start with
    // the first h points hidden under the bars.
    table->setContentOffset(QPointF(0, -Style::kTopBarsHeight));
    // Nothing is loaded here; the flag lets the first viewWillAppear start the refresh.
    RefreshFlagTool::instance().setReloadHomePageRecordData(true);
}

void ZQHomePageViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The manager is shared by the whole app, so viewWillDisappear has to switch both settings on
    // again for the other screens.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    tableView()->setScrollsToTop(true);
    getNewsCount();
    // The flag stays set until a records page has arrived, so returning after a failed load
    // refreshes again.
    if (RefreshFlagTool::instance().reloadHomePageRecordData())
        setupHeaderRefresh(true, true);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQHomePageViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    // The quick-action panel closes under a pushed screen.
    rightViewHiden(plusButton());
    // Leaving the tab stops the clip and closes the pop-out.
    rowActions_.stopVoice();
    dismissPopOut();
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
    // Undoes the translucency set on appearing, as the bar is shared with the screens pushed onto
    // it.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQHomePageViewController::modifyNotiNum(const Events::NoticeCountChanged& changed)
{
    // The header exists only after the first summary; counts arriving earlier are dropped.
    if (changed.box == Events::NoticeCountChanged::Box::None || !headerView_)
        return;
    // The tiles sit in section 1, row 0 of the dashboard's own table, not of the feed. The cast
    // gives null when no cell, or one of another class, is there.
    auto* cell = qobject_cast<ZQHomeNotiTableViewCell*>(headerView_->h_tableView()->cellForRowAtIndexPath(IndexPath(1, 0)));
    if (!cell)
        return;
    if (changed.box == Events::NoticeCountChanged::Box::All) {
        // Tiles are numbered from 1, so the loop includes kTileCount.
        for (int each = 1; each <= ZQHomeNotiTableViewCell::kTileCount; ++each) {
            if (ZQHomePageNotiView* tile = cell->tileOfBox(each))
                tile->showCount(QStringLiteral("0"));
        }
        return;
    }
    // The box's enum value doubles as the tile number, so value 2 updates tile 2; the two
    // numberings must stay in step.
    if (ZQHomePageNotiView* tile = cell->tileOfBox(int(changed.box)))
        tile->showCount(changed.count);
}

QString ZQHomePageViewController::newsBadgeText(qint64 count)
{
    if (count <= 0)
        return QString();
    return count < kBadgeLimit ? QString::number(count) : QStringLiteral("...");
}

// Reads the unread total from the reply to a request for page 1. The failure callback is empty, so
// a failed request leaves the badge as it was.
void ZQHomePageViewController::getNewsCount()
{
    auto param = std::make_shared<ZQTarnNoticeParamsModel>();
    param->setPage(1);
    QPointer<ZQHomePageViewController> self(this);
    ZQHomeRequest::getTarnNoticeCountWithParam(
        param,
        [self](const QVariant& result) {
            const auto reply = recordCast<ZQTarnNoticeResultModel>(result);
            // A destroyed screen and one outside a tab bar controller both give null here and end
            // in the same return.
            UITabBarController* tabs = self ? self->tabBarController() : nullptr;
            if (!reply || !tabs)
                return;
            // value() yields null for an index past the end, where at() would not allow it, so a
            // shorter tab bar is simply skipped.
            if (UITabBarItem* me = tabs->tabBar()->items().value(kMeTabIndex))
                me->setBadgeValue(newsBadgeText(reply->count()));
        },
        {}, this);
}
