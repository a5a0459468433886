/*
 * Holds the behaviour the messenger list screens have in common, reaching the concrete screen
 * through listScreen, listTable and listRowCount. A pull on the header or footer sets loadingType
 * and calls a load hook; endLoading counts the page, returns to idle and stops the matching
 * decoration. The page number also tells emptyAwareRowCount whether an empty list is a result or
 * merely not loaded yet. Bar colours and keyboard observation come in pairs of calls, for
 * appearing and disappearing.
 */
#include "shell/messenger/MessengerListCore.h"

#include "shell/messenger/UITableViewEmptyDataView.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "toolkit/look/UIColorRGBA.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/Keyboard.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UIToolbar.h"
#include "ui/UIViewController.h"

#include <QPainter>
#include <QPointer>

namespace {
// A keyboard whose top lies less than this far above the screen's bottom edge counts as hidden.
constexpr double kKeyboardSlack = 10;
constexpr const char* kSearchBarTint = "#1cbf9b";
} // namespace

void MessengerListCore::initNavBar()
{
    // The test is for null, not for empty: a showTitle set to "" gives a blank title, and only one
    // never set falls back to the default.
    initTitle(showTitle.isNull() ? QString::fromUtf8(kDefaultTitle) : showTitle);
}

void MessengerListCore::initTitle(const QString& title)
{
    listScreen()->navigationItem()->setTitle(title);
}

void MessengerListCore::initTitleCustom(const QString& title)
{
    // The plain title is set as well as the label, so the navigation item has a title of its own
    // besides the view that displays it.
    listScreen()->navigationItem()->setTitle(title);
    auto* label = new UILabel;
    label->setText(title);
    QColor black(Qt::black);
    black.setAlphaF(0.8);
    label->setTextColor(black);
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::boldSystemFont(20));
    label->setBackgroundColor(Qt::transparent);
    label->sizeToFit();
    setTitleView(label);
}

void MessengerListCore::setNavTitle(const QString& title)
{
    UINavigationItem* item = listScreen()->navigationItem();
    item->setTitle(title);
    // A label put there by initTitleCustom is updated and resized to the new text. With no title
    // view, or one of another type, the cast gives null and only the plain title changes.
    if (auto* label = qobject_cast<UILabel*>(item->titleView())) {
        label->setText(title);
        label->sizeToFit();
    }
}

void MessengerListCore::setTitleView(UIView* view)
{
    listScreen()->navigationItem()->setTitleView(view);
}

void MessengerListCore::setupRefresh()
{
    UITableView* table = listTable();
    if (!table)
        return;
    // The decorations hold the screen weakly: once it is gone they call nothing.
    UIViewController* screen = listScreen();
    const QPointer<UIViewController> guard(screen);
    if (needHeaderRefreshing()) {
        table->setRefreshHeader(new RefreshHeader(screen, [this, guard] {
            if (guard)
                headerRefreshing();
        }));
    }
    if (needFooterRefreshing()) {
        table->setRefreshFooter(new RefreshAutoFooter(screen, [this, guard] {
            if (guard)
                footerRefreshing();
        }));
    }
}

void MessengerListCore::removeRefresh()
{
    if (UITableView* table = listTable()) {
        table->setRefreshHeader(nullptr);
        table->setRefreshFooter(nullptr);
    }
}

void MessengerListCore::headerRefreshing()
{
    if (loadingType != 0) {
        ZQLog(QStringLiteral("h重复数据请求，放弃"));
        return;
    }
    // The state is set before the hook runs because the base loadData ends the load within the
    // call. Set afterwards, it would stay at 1 and both pulls would be turned away from then on.
    loadingType = 1;
    loadData();
}

void MessengerListCore::footerRefreshing()
{
    if (loadingType != 0) {
        ZQLog(QStringLiteral("f重复数据请求，放弃"));
        return;
    }
    // 2 marks a pull-up and 1 a pull-down, which is how endLoading knows which decoration to stop.
    // One load at a time holds across both.
    loadingType = 2;
    loadMoreData();
}

// With nothing to load, the base ends the pull at once and leaves page alone. An override that
// loads must reach endLoading on failure too, or loadingType stays set and further pulls are
// dropped.
void MessengerListCore::loadData() { endLoading(false); }

void MessengerListCore::loadMoreData() { endLoading(false); }

void MessengerListCore::endLoading(bool pageArrived)
{
    // Counted even when loadingType is 0, so a load not started by a pull moves the page on too.
    // After resetPaging the first arrival takes page from 1 to 2.
    if (pageArrived)
        ++page;
    UITableView* table = listTable();
    // The state returns to idle even when there is no table; only stopping the decoration needs
    // one.
    if (loadingType == 1) {
        loadingType = 0;
        if (RefreshHeader* header = table ? table->refreshHeader() : nullptr)
            header->endRefreshing();
    } else if (loadingType == 2) {
        loadingType = 0;
        if (RefreshFooter* footer = table ? table->refreshFooter() : nullptr)
            footer->endRefreshing();
    }
}

UIImage MessengerListCore::barBgImageNew() { return buttonImageFromColor(barTintColorNew()); }

UIImage MessengerListCore::buttonImageFromColor(const QColor& color)
{
    if (!color.isValid())
        return {};
    return UIImage::render(QSizeF(1, 100), 1, [color](QPainter& painter) {
        painter.fillRect(QRectF(0, 0, 1, 100), color);
    });
}

void MessengerListCore::keyboardWillChangeFrame(const Notification& notification)
{
    // The whole client runs as a phone, never as a tablet: only the window test applies.
    UIView* view = listScreen()->viewIfLoaded();
    // viewIfLoaded keeps a keyboard notice from loading the view, and a view outside a window is
    // left as it is.
    if (!view || !view->uiWindow())
        return;
    const QRectF keyboard = notification.userInfo.value(QString::fromLatin1(Keyboard::kFrameEndUserInfoKey)).toRectF();
    // On a screen 667 high, a keyboard 258 high with its top at 409 gives 258, and one moved down
    // to 667 gives 0. The value is set before relayout so that the new layout can use it.
    bottomOff = keyboard.top() > Style::kScreenHeight - kKeyboardSlack ? 0 : keyboard.height();
    relayout();
}

void MessengerListCore::reloadFromTop(UITableView* table)
{
    if (!table)
        return;
    table->reloadData();
    // The top is the table's minimum offset, which insets can make differ from 0. The horizontal
    // position is kept.
    table->setContentOffset(QPointF(table->contentOffset().x(), table->minimumContentOffset().y()));
}

void MessengerListCore::reloadAtPlace(UITableView* table, const QPointF& place)
{
    if (!table)
        return;
    table->reloadData();
    // The limits are read after the reload, since they depend on the rows now in the table.
    const QPointF least = table->minimumContentOffset();
    const QPointF most = table->maximumContentOffset();
    // With limits 0 and 300 a kept place of 500 becomes 300. A list shorter than the table can
    // have a maximum below its minimum; qMax then raises it, because qBound needs its limits in
    // order, and the list sits at its top.
    table->setContentOffset(QPointF(table->contentOffset().x(), qBound(least.y(), place.y(), qMax(least.y(), most.y()))));
}

void MessengerListCore::resetPaging()
{
    // Page 1 means that no page has arrived yet, which keeps the empty-data view away during the
    // first load.
    page = 1;
    loadingType = 0;
}

int MessengerListCore::emptyAwareRowCount(UITableView* tableView)
{
    const int rows = listRowCount();
    auto* shown = qobject_cast<UITableViewEmptyDataView*>(tableView->backgroundView());
    // No rows at page 1 shows a plain empty table; no rows at page 2 or later shows the empty-data
    // view. When rows exist, only a background of that type is removed, so another one survives.
    if (rows != 0 || page < 2) {
        // Rows take the view's place; the table shows the footer again as its owner left it.
        if (shown)
            tableView->setBackgroundView(nullptr);
        return rows;
    }
    // The view already in place is reused, so repeated reloads of an empty list do not build a new
    // one each time.
    auto* view = shown ? shown : new UITableViewEmptyDataView(tableView->bounds());
    // A null title or image leaves what the view already shows.
    if (!emptyTitle.isNull())
        view->tipLabel()->setText(emptyTitle);
    if (!emptyImage.isNull()) {
        view->tipImageView()->setImage(emptyImage);
        view->tipImageView()->setFrame(QRectF(QPointF(0, 0), emptyImage.size()));
    }
    view->setNeedsLayout();
    tableView->setBackgroundView(view);
    return 0;
}

UITableViewCell* MessengerListCore::plainRow(UITableView* tableView, const IndexPath& indexPath)
{
    // This form of dequeuing expects kRowIdentifier to have been registered on the table
    // beforehand.
    return tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(kRowIdentifier), indexPath);
}

void MessengerListCore::applyNewBarColours()
{
    const QColor colour = barTintColorNew();
    // An invalid colour means the screen has no bar colour of its own, and none of the bars is
    // touched.
    if (!colour.isValid())
        return;
    if (UINavigationController* nav = listScreen()->navigationController())
        nav->navigationBar()->setBarTintColor(colour);
    // This tint is fixed and does not follow barTintColorNew; restoreBarColours leaves it alone.
    UISearchBar::setAppearanceTintColor(UIColorRGBA::colorWithHexStringToColor(QString::fromLatin1(kSearchBarTint)));
    UIToolbar::setAppearanceTintColor(colour);
    UINavigationBar::appearance().barTintColor = colour;
    // The appearance's colour is a plain field, so the change has to be announced separately. The
    // bar already on screen gets its colour directly above.
    UINavigationBar::appearanceChanged();
}

void MessengerListCore::restoreBarColours()
{
    // The colour comes from a hook, not from a value saved by applyNewBarColours, so restoring
    // works without an earlier apply.
    const QColor colour = barTintColorRestore();
    if (!colour.isValid())
        return;
    if (UINavigationController* nav = listScreen()->navigationController())
        nav->navigationBar()->setBarTintColor(colour);
    UIToolbar::setAppearanceTintColor(colour);
    UINavigationBar::appearance().barTintColor = colour;
    UINavigationBar::appearanceChanged();
}

void MessengerListCore::startObservingKeyboard()
{
    // Removing first keeps one registration however often the screen appears; two would handle
    // each keyboard change twice.
    stopObservingKeyboard();
    UIViewController* screen = listScreen();
    NotificationCenter::defaultCenter().addObserver(
        screen, QString::fromLatin1(Keyboard::kWillChangeFrameNotification),
        [this](const Notification& notification) { keyboardWillChangeFrame(notification); });
}

void MessengerListCore::stopObservingKeyboard()
{
    // Matches the observer and name used when registering, so the screen's observers for other
    // notifications stay.
    NotificationCenter::defaultCenter().removeObserver(listScreen(),
                                                       QString::fromLatin1(Keyboard::kWillChangeFrameNotification));
}
