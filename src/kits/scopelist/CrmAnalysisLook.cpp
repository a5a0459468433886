/*
 * Switches a screen's navigation bar between two looks, names a header picture for a rank, and
 * handles the delayed close, the scope button and the scope picker. enterBar() and leaveBar() both
 * find the bar through barOf() and belong in pairs, as the second undoes the first. The callbacks
 * that run later hold the screen in a QPointer and look up its navigation stack only when they
 * run. A null screen makes the functions that take one do nothing.
 */
#include "kits/scopelist/CrmAnalysisLook.h"

#include "foundation/Dispatch.h"
#include "records/ZQCustomerParamer.h"
#include "routes/PickerRoutes.h"
#include "shell/ZQBaseViewController.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIViewController.h"

#include <QPointer>

namespace {

constexpr double kAnalysisTitleSize = 17;
constexpr double kPlainTitleSize = 15;
constexpr int kCloseDelayMs = 500;

// Null for a null screen and for one outside a navigation stack; the callers then leave without
// touching a bar.
UINavigationBar* barOf(UIViewController* screen)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    return navigation ? navigation->navigationBar() : nullptr;
}

} // namespace

void CrmAnalysisLook::enterBar(UIViewController* screen)
{
    UINavigationBar* bar = barOf(screen);
    if (!bar)
        return;
    bar->setTranslucent(true);
    UINavigationBarColor::setBackgroundColor(bar, Style::clearColor());
    bar->setTitleTextAttributes(
        {{QString::fromLatin1(kFontAttributeName),
          Style::fontWithName(QStringLiteral("Arial-ItalicMT"), kAnalysisTitleSize)},
         {QString::fromLatin1(kForegroundColorAttributeName), Style::whiteColor()}});
}

void CrmAnalysisLook::leaveBar(UIViewController* screen)
{
    UINavigationBar* bar = barOf(screen);
    if (!bar)
        return;
    // These are fixed values, not the ones the bar had before enterBar(), so a bar that was styled
    // differently does not get its own look back.
    bar->setTranslucent(false);
    UINavigationBarColor::reset(bar);
    bar->setTitleTextAttributes({{QString::fromLatin1(kFontAttributeName), Style::systemFont(kPlainTitleSize)},
                                 {QString::fromLatin1(kForegroundColorAttributeName), Style::blackColor()}});
}

QString CrmAnalysisLook::backgroundName(qint64 total, qint64 rank)
{
    // The order of the tests decides the ties: rank 1 of 1 gives "bg_xiaoshou_1", although it is
    // also the last rank. Rank 5 of 5 gives "bg_xiaoshou_3", and rank 0 of 5 falls through to
    // "bg_xiaoshou_2".
    if (rank == 1 || (rank == 0 && total == 0))
        return QStringLiteral("bg_xiaoshou_1");
    if (rank == total)
        return QStringLiteral("bg_xiaoshou_3");
    return QStringLiteral("bg_xiaoshou_2");
}

void CrmAnalysisLook::closeLater(UIViewController* screen)
{
    if (!screen)
        return;
    QPointer<UIViewController> self(screen);
    Dispatch::after(kCloseDelayMs, screen, [self] {
        UINavigationController* navigation = self ? self->navigationController() : nullptr;
        // The user may have gone back or opened another screen during the delay; without this test
        // the pop would take away whatever is on top by then.
        if (navigation && navigation->topViewController() == self)
            navigation->popViewController(true);
    });
}

void CrmAnalysisLook::pushScopePicker(UIViewController* screen, bool departmentsOnly, ScopeChosen chosen,
                                      bool singleSelect)
{
    UINavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    PickerRoutes::DepartmentOptions options;
    options.changeNavTitle = departmentsOnly;
    options.cannotSelectContact = departmentsOnly;
    options.single = singleSelect;
    QPointer<UIViewController> self(screen);
    PickerRoutes::openDepartmentPicker(navigation, options, [self, chosen](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        if (!self)
            return;
        // The stack goes back first, so `chosen` runs after the return to the screen has been
        // asked for. A null choice is passed on as it is, and the callback has to check for it.
        if (UINavigationController* stack = self->navigationController())
            stack->popToViewController(self, true);
        if (chosen)
            chosen(choice);
    });
}

void CrmAnalysisLook::showScopeButton(ZQBaseViewController* screen, bool shown, const QString& image,
                                      std::function<void()> action)
{
    if (!screen)
        return;
    if (!shown) {
        screen->navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    screen->setRightBarItemWithImageName(image + QStringLiteral("_n"), image + QStringLiteral("_h"), std::move(action));
    // The tag sits on the item's custom view, where a search by kScopeButtonTag can find it; an
    // item without such a view stays untagged.
    if (UIBarButtonItem* item = screen->navigationItem()->rightBarButtonItem(); item && item->customView())
        item->customView()->setTag(kScopeButtonTag);
}
