// "创建联系人" on the customer and deal screens: the contacts' creation sheet,
// whose ways end in the contact form of a new contact of the customer, or of
// the deal and its customer.
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"

#include "detail/WXTHModel.h"

namespace {

// The screen's creation sheet, made once and kept with the screen.
template <class Screen>
ContactCreationMenu* menuOf(Screen* screen, QPointer<ContactCreationMenu>& menu)
{
    if (!menu) {
        QPointer<Screen> self(screen);
        menu = new ContactCreationMenu(
            screen,
            [self](const std::shared_ptr<ZQNewContactGetResult>& record, bool isAddressBook) {
                if (self)
                    self->pushNewContact(record, isAddressBook);
            });
    }
    return menu;
}

} // namespace

void ZQCustomerDetailViewController::addCustomer()
{
    menuOf(this, creationMenu_)->show();
}

ZQGetPicTool* ZQCustomerDetailViewController::iPicTool() const
{
    return creationMenu_ ? creationMenu_->iPicTool() : nullptr;
}

void ZQCustomerDetailViewController::pushNewContact(
    const std::shared_ptr<ZQNewContactGetResult>& contact, bool isAddressBook)
{
    ContactCreationMenu::FormSettings settings;
    settings.creatType = ContactRoutes::ContactFormKind::NewOfCustomer;
    if (headModel)
        settings.customer = {headModel->customer_userID(), headModel->customer_userName()};
    ContactCreationMenu::pushNewContact(this, contact, isAddressBook, settings);
}

void ZQBusinessDetailViewController::addCustomer()
{
    menuOf(this, creationMenu_)->show();
}

ZQGetPicTool* ZQBusinessDetailViewController::iPicTool() const
{
    return creationMenu_ ? creationMenu_->iPicTool() : nullptr;
}

void ZQBusinessDetailViewController::pushNewContact(
    const std::shared_ptr<ZQNewContactGetResult>& contact, bool isAddressBook)
{
    ContactCreationMenu::FormSettings settings;
    settings.creatType = ContactRoutes::ContactFormKind::NewOfDeal;
    if (headModel) {
        settings.ID = headModel->business_ID();
        settings.customer = {headModel->business_userID(), headModel->business_userName()};
    }
    ContactCreationMenu::pushNewContact(this, contact, isAddressBook, settings);
}
