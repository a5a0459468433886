/*
 * Moves a selection between the screens of one navigation stack and adapts bar and table while a
 * sub-picker is shown. clickBack goes down one screen, whereas submitToAddressBook may drop
 * several at once. The appear and disappear methods form a pair: the first makes the shared bar
 * opaque and the second makes it translucent again.
 */
#include "pickers/ZQDiscussionPickerBase.h"

#include "pickers/ZQCompanyContactListController.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

ZQDiscussionPickerBase::ZQDiscussionPickerBase(QObject* parent) : ZQSelectListViewController(parent) {}

ZQDiscussionPickerBase::~ZQDiscussionPickerBase() = default;

void ZQDiscussionPickerBase::setUpBackItem()
{
    QPointer<ZQDiscussionPickerBase> self(this);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_n"), QStringLiteral("nav_img_1_h"), [self] {
        if (self)
            self->clickBack();
    });
}

void ZQDiscussionPickerBase::clickBack()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    const QList<UIViewController*> stack = navigation->viewControllers();
    const qsizetype index = stack.indexOf(this);
    // With address book, group list and member list stacked, the member list has index 2 and the
    // group list takes the selection. At index 0 or -1 there is no receiver, and only the pop
    // below is asked for.
    UIViewController* below = index > 0 ? stack.at(index - 1) : nullptr;
    if (auto* picker = qobject_cast<ZQSelectListViewController*>(below))
        picker->setSelectedUsers(selectedUsers());
    navigation->popViewController(true);
}

ZQCompanyContactListController* ZQDiscussionPickerBase::companyAddressBook() const
{
    if (!navigationController())
        return nullptr;
    for (UIViewController* screen : navigationController()->viewControllers())
        if (auto* book = qobject_cast<ZQCompanyContactListController*>(screen))
            return book;
    return nullptr;
}

void ZQDiscussionPickerBase::viewWillAppear(bool animated)
{
    ZQSelectListViewController::viewWillAppear(animated);
    QRectF frame = tableView()->frame();
    // Directory mode has no strip, so the table gets the full height there.
    frame.setHeight(heightBelowTopBars() - (isForSelect() ? kFooterHeight : 0));
    tableView()->setFrame(frame);
    if (isForSelect())
        buildSelectFooter();
    if (navigationController())
        navigationController()->navigationBar()->setTranslucent(false);
}

void ZQDiscussionPickerBase::viewWillDisappear(bool animated)
{
    ZQSelectListViewController::viewWillDisappear(animated);
    // The bar belongs to the whole stack, so the change has to be undone for the next screen.
    if (navigationController())
        navigationController()->navigationBar()->setTranslucent(true);
}

void ZQDiscussionPickerBase::submitToAddressBook(bool blockFirst)
{
    if (!selectUsersBlock())
        return;
    // Copied first: the pop takes this screen away.
    const QList<RecordPtr> users = selectedUsers();
    // Guarded because a block that runs first may take the address book away; the pointer is
    // tested again before the pop.
    QPointer<ZQCompanyContactListController> book(companyAddressBook());
    UINavigationController* navigation = navigationController();
    // Without an address book on the stack this screen's own block is called and nothing is
    // popped.
    const SelectUsersBlock block = book ? book->selectUsersBlock() : selectUsersBlock();
    if (blockFirst && block)
        block(users);
    if (book && navigation)
        navigation->popToViewController(book, true);
    if (!blockFirst && block)
        block(users);
}
