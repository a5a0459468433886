/*
 * Shared parts of the payment screens: the look of the bar, the background with its panel, paging
 * and the way to a detail. For a page, the screen fills the parameters with fillPage and takes its
 * callbacks from pageHandlers, which numbers the request in the screen's Pages. The answer then
 * goes to the screen's own callback, which records the page, and showFooterState sets the footer
 * from its count. Bar changes come in pairs, enterClearBar and leaveClearBar, because the bar
 * belongs to the navigation stack and outlasts the screen.
 */
#include "deals/PaymentScreens.h"

#include "deals/ZQPaymentInfoViewController.h"
#include "records/ZQPaymentModel.h"
#include "shell/ZQListViewController.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <QPointer>

namespace {

UINavigationBar* barOf(UIViewController* screen)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    return navigation ? navigation->navigationBar() : nullptr;
}

// Only the title's colour changes; its font stays the application's.
void setTitleColour(UINavigationBar* bar, const QColor& colour)
{
    // The attributes are read, changed in one entry and written back whole; setting a map with the
    // colour alone would lose the others.
    UINavigationBar::Attributes attributes = bar->titleTextAttributes();
    attributes.insert(QString::fromLatin1(kForegroundColorAttributeName), colour);
    bar->setTitleTextAttributes(attributes);
}

} // namespace

namespace PaymentScreens {

void enterClearBar(UIViewController* screen)
{
    // Without a navigation stack there is no bar to change, and the call does nothing.
    UINavigationBar* bar = barOf(screen);
    if (!bar)
        return;
    bar->setTranslucent(true);
    UINavigationBarColor::setBackgroundColor(bar, Style::clearColor());
    setTitleColour(bar, Style::whiteColor());
}

void leaveClearBar(UIViewController* screen)
{
    UINavigationBar* bar = barOf(screen);
    if (!bar)
        return;
    setTitleColour(bar, Style::blackColor());
    UINavigationBarColor::reset(bar);
    bar->setTranslucent(false);
}

double panelHeight() { return UIScreen::mainScreen().bounds().height() - kPanelTop; }

UIView* addPanel(UIViewController* screen)
{
    const QRectF bounds = UIScreen::mainScreen().bounds();
    auto* picture = new UIImageView(QRectF(0, 0, bounds.width(), bounds.height()));
    picture->setImage(UIImage::imageNamed(QStringLiteral("bg_img_8")));
    picture->setContentMode(UIView::ContentMode::ScaleToFill);
    // Index 0 puts the picture behind the views already there, while the panel is added last and
    // lies over them. The screen must not be null here.
    screen->view()->insertSubview(picture, 0);
    // Only the top corners are rounded: the panel reaches a radius below
    // the screen, where its lower corners are never seen.
    auto* panel = new UIView(QRectF(kPanelMargin, kPanelTop, bounds.width() - 2 * kPanelMargin,
                                    panelHeight() + kPanelRadius));
    // On a screen of 375 by 667 the panel is 355 wide and starts at 74. Its height is 593 + 15 =
    // 608, so it ends at 682, 15 below the edge.
    panel->setBackgroundColor(Style::whiteColor());
    panel->setCornerRadius(kPanelRadius);
    screen->view()->addSubview(panel);
    return panel;
}

// "25" gives true and "24" false; an empty or unreadable count converts to 0 and ends the list. A
// last page that happens to be full therefore lets one more page be asked.
bool morePagesAfter(const QString& count) { return count.toLongLong() >= kRowsPerPage; }

void fillPage(ZQPaymentModel& param, const Pages& pages, qint64 number)
{
    param.setRowsPerPage(QString::number(kRowsPerPage));
    param.setPage(QString::number(number));
    // A first page goes out without an anchor even if an old one is still held, so a reload is not
    // tied to the previous list.
    if (number > 1 && !pages.timestamp.isEmpty())
        param.setTimestamp(pages.timestamp);
}

PageHandlers pageHandlers(ZQListViewController* screen, Pages* pages, qint64 number,
                          std::function<void(const QVariant& result)> arrived)
{
    // begin also marks a reload when `number` is 1. On success the mark is not cleared here:
    // `arrived` has to call Pages::arrived, or the footer stays held.
    const quint64 request = pages->begin(number);
    QPointer<ZQListViewController> self(screen);
    PageHandlers handlers;
    handlers.success = [self, pages, request, arrived = std::move(arrived)](const QVariant& result) {
        if (self && pages->isNewest(request))
            arrived(result);
    };
    handlers.failure = [self, pages, request](const std::optional<Error>&) {
        // `pages` is a plain pointer and is read only after `self` shows that the screen lives, so
        // it must live at least as long as the screen.
        if (!self || !pages->isNewest(request))
            return;
        // Only the reload mark falls. Page and anchor stay, so the next pull asks for the same
        // page again.
        pages->failed();
        self->endRefresh();
    };
    return handlers;
}

bool holdFooterWhileReloading(ZQListViewController* screen, const Pages& pages)
{
    // Call this before asking for a further page: begin would raise the request number, and the
    // answer of the running reload would be dropped.
    if (!pages.reloading)
        return false;
    if (RefreshFooter* footer = screen->tableView() ? screen->tableView()->refreshFooter() : nullptr)
        footer->endRefreshing();
    return true;
}

void showFooterState(UITableView* table, const QString& count)
{
    RefreshFooter* footer = table ? table->refreshFooter() : nullptr;
    if (!footer)
        return;
    if (morePagesAfter(count))
        footer->resetNoMoreData();
    else
        footer->noticeNoMoreData();
}

void openDetail(UIViewController* opener, const std::shared_ptr<ZQAddPaymentResultDataModel>& payment,
                RemovePayment removed)
{
    UINavigationController* navigation = opener ? opener->navigationController() : nullptr;
    if (!navigation || !payment)
        return;
    auto* detail = ResourceRegistry::shared().make<ZQPaymentInfoViewController>();
    if (!detail)
        return;
    // The detail gets its values before it is pushed, so they are in place when it appears. A
    // payment without a deal passes an empty deal ID.
    detail->setPaymentId(payment->ID());
    const auto deal = payment->OpportunityID();
    detail->setOpportunityID(deal ? deal->ID() : QString());
    detail->setTitleStr(payment->PaymentTime());
    detail->removePayment(std::move(removed));
    navigation->pushViewController(detail, true);
}

} // namespace PaymentScreens
