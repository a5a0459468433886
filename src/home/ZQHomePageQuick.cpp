// The home screen's side panels and quick actions: the company panel, the
// quick-action panel opened by the plus button, and what its buttons do.
#include "home/ZQHomePageViewController.h"

#include "home/ZQHomeUpMenuView.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/location/ZQCheckTool.h"
#include "routes/BriefingRoutes.h"
#include "routes/FieldworkRoutes.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIActionSheet.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIWindow.h"

#include <iterator>

namespace {

// The wait between the start of the panel's collapse and its removal; the bar's other controls
// stay off for the same time.
constexpr double kRemovalSeconds = 0.5;

// The custom view of the bar's second right item (the managers' scope button).
UIView* secondRightView(UINavigationItem* item)
{
    // A missing navigation item becomes an empty list, so the size test below answers for it too.
    const QList<UIBarButtonItem*> items = item ? item->rightBarButtonItems() : QList<UIBarButtonItem*>();
    // The size is tested before at(1), which must not be asked past the end; the entry itself may
    // still be null.
    return items.size() >= 2 && items.at(1) ? items.at(1)->customView() : nullptr;
}

// Switches the left item, the title toggle and the second right view together, skipping whichever
// is absent. The plus button is not among them: rightViewShow answers a second press on it by
// closing the panel.
void setBarTaking(ZQHomePageViewController* home, bool taking)
{
    if (UIBarButtonItem* left = home->navigationItem()->leftBarButtonItem())
        left->setEnabled(taking);
    if (home->titleView())
        home->titleView()->setUserInteractionEnabled(taking);
    if (UIView* second = secondRightView(home->navigationItem()))
        second->setUserInteractionEnabled(taking);
}

} // namespace

void ZQHomePageViewController::leftBarButtonClicked()
{
    // The panel is built on the first click and reused afterwards. It starts one full width left
    // of the window: for a view 375 wide, x runs from -375 to 0, and showLeftView is asked to show
    // it.
    if (!h_RecorderLeftView) {
        const QSizeF size = view()->frame().size();
        auto* panel = new ZQHomeRecorderLeftAndRightView(QRectF(-size.width(), 0, size.width(), size.height()));
        panel->delegate = this;
        panel->setH_isLeft(true);
        if (UIWindow* window = view()->uiWindow())
            window->addSubview(panel);
        h_RecorderLeftView = panel;
    }
    h_RecorderLeftView->showLeftView();
}

void ZQHomePageViewController::rightViewShow(UIButton* plus)
{
    // A panel still held (open or closing) is closed, never doubled.
    if (h_RecorderRightView || (plus && plus->isSelected())) {
        // A plus button left selected without a panel also ends here, and is then only unselected.
        rightViewHiden(plus);
        return;
    }
    if (plus)
        plus->setSelected(true);
    setBarTaking(this, false);
    auto* panel = new ZQHomeRecorderLeftAndRightView;
    panel->delegate = this;
    panel->setH_isLeft(false);
    QPointer<ZQHomePageViewController> self(this);
    // The panel hangs from the window, not from this screen's view, so the screen may go first;
    // hence the guarded pointer in its handler.
    panel->backdropButton()->addTarget(
        panel, [self] { if (self) self->hidenRightViewTapAction(); }, UIControl::TouchUpInside);
    if (UIWindow* window = view()->uiWindow())
        window->addSubview(panel);
    h_RecorderRightView = panel;
}

void ZQHomePageViewController::hidenRightViewTapAction() { rightViewHiden(plusButton()); }

// Closes in two stages: the menu collapses now, and the panel leaves the window half a second
// later. With no panel it only unselects the button, so viewWillDisappear and the quick actions
// call it without asking whether one is open.
void ZQHomePageViewController::rightViewHiden(UIButton* plus)
{
    ZQHomeRecorderLeftAndRightView* panel = h_RecorderRightView.data();
    if (!panel) {
        if (plus)
            plus->setSelected(false);
        return;
    }
    if (ZQHomeUpMenuView* menu = panel->upMenuView())
        menu->collapse();
    // Panel and button may both be destroyed during the wait, so the step holds them weakly.
    QPointer<ZQHomeRecorderLeftAndRightView> closing(panel);
    QPointer<UIButton> button(plus);
    // Each removal acts on its own panel; a newer panel keeps the bar as it is.
    panelSteps_.after(kRemovalSeconds, [this, closing, button] {
        if (!closing)
            return;
        // Decided before the removal, so the answer does not hang on whether the panel survives
        // it.
        const bool held = h_RecorderRightView == closing;
        closing->removeFromSuperview();
        if (!held)
            return;
        // Until this point the closing panel is still held, and a press on plus takes the closing
        // branch of rightViewShow instead of building a second panel.
        h_RecorderRightView = nullptr;
        if (button)
            button->setSelected(false);
        setBarTaking(this, true);
    });
}

// The screen gets a navigation controller of its own, so it can push further screens while
// presented; a null screen is ignored.
void ZQHomePageViewController::presentView(UIViewController* screen)
{
    if (!screen)
        return;
    presentViewController(new ZQNavigationController(screen), true);
}

// Made at first use and then reused; the member is a weak pointer, so a destroyed tool is made
// anew.
ZQCheckTool* ZQHomePageViewController::checkTool()
{
    if (!checkTool_)
        checkTool_ = new ZQCheckTool(this);
    return checkTool_;
}

ContactCreationMenu* ZQHomePageViewController::contactMenu()
{
    if (!contactMenu_)
        contactMenu_ = new ContactCreationMenu(this);
    return contactMenu_;
}

void ZQHomePageViewController::check()
{
    rightViewHiden(plusButton());
    QPointer<ZQHomePageViewController> self(this);
    // The trace list opens only from the tool's success callback, which may find this screen gone.
    checkTool()->checkCompleteSuccess([self] {
        if (self)
            self->nextPageOnClick(FieldworkRoutes::makeTraceList());
    });
}

void ZQHomePageViewController::selectNewContactVC()
{
    rightViewHiden(plusButton());
    QPointer<ZQHomePageViewController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("手动创建"), QStringLiteral("通讯录创建")}, [self](int index) {
                                  if (!self)
                                      return;
                                  // Indexes follow the order of the titles above: 0 creates by
                                  // hand, 1 reads the address book, and other values do nothing.
                                  if (index == 0) {
                                      ContactCreationMenu::pushNewContact(self, nullptr, false);
                                  } else if (index == 1) {
                                      QPointer<ContactCreationMenu> menu(self->contactMenu());
                                      // Dividing by 1000.0 keeps the fraction of a second; an
                                      // integer division would turn a delay below 1000 ms into 0.
                                      self->panelSteps_.after(ContactCreationMenu::kAddressBookDelayMs / 1000.0, [menu] {
                                          if (menu)
                                              menu->createFromAddressBook();
                                      });
                                  }
                              });
}

void ZQHomePageViewController::selectNewContactVCPic()
{
    rightViewHiden(plusButton());
    contactMenu()->createFromCard();
}

void ZQHomePageViewController::createBriefing()
{
    rightViewHiden(plusButton());
    // One sheet on every system generation, the same buttons in the same order.
    QPointer<ZQHomePageViewController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(),
                              {QStringLiteral("发日报"), QStringLiteral("发周报"), QStringLiteral("发月报"),
                               QStringLiteral("发年报")},
                              [self](int index) {
                                  // Only the four titles count. Index 1, the weekly title, for
                                  // example, becomes kPeriods[1], Week.
                                  if (self && index >= 0 && index <= 3)
                                      self->openCreateBriefingWithType(index);
                              });
}

void ZQHomePageViewController::openCreateBriefingWithType(qint64 kind)
{
    // The sheet's buttons in their order: the daily, weekly, monthly and yearly briefing.
    static constexpr BriefingRoutes::BriefingPeriod kPeriods[] = {
        BriefingRoutes::BriefingPeriod::Day, BriefingRoutes::BriefingPeriod::Week,
        BriefingRoutes::BriefingPeriod::Month, BriefingRoutes::BriefingPeriod::Year};
    // Checked again because the method is public and the value indexes the array directly: 0 to 3
    // pass.
    if (kind < 0 || kind >= static_cast<qint64>(std::size(kPeriods)))
        return;
    nextPageOnClick(BriefingRoutes::makeCreateBriefing(kPeriods[kind]));
}
