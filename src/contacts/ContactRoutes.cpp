#include "routes/ContactRoutes.h"

#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQContactListViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "ui/ResourceRegistry.h"

namespace {

const bool kContactRoutesSet = [] {
    ContactRoutes::MakeContactList::set([](quint64 contactType, const QString& userId) -> UIViewController* {
        auto* contacts = ResourceRegistry::shared().make<ZQContactListViewController>();
        if (!contacts)
            return nullptr;
        contacts->iContactType = contactType;
        contacts->ID = userId;
        return contacts;
    });
    ContactRoutes::MakeObjectContacts::set([](const ContactRoutes::ObjectContacts& object) -> UIViewController* {
        auto* contacts = ResourceRegistry::shared().make<ZQCustomerContactViewController>();
        if (!contacts)
            return nullptr;
        contacts->iObjId = object.objectId;
        contacts->iIdNameDic = object.customer;
        contacts->objName = object.objectName;
        contacts->iTypeCusOrBus = object.objectKind;
        contacts->iCustomerType = object.customerType;
        return contacts;
    });
    ContactRoutes::MakeContactForm::set([](const ContactRoutes::ContactForm& input) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQNewContactViewController>();
        if (!form)
            return nullptr;
        form->setCanNotSlideToPop(true);
        form->iCreatType = input.creatType;
        form->isEditor = input.isEditor;
        form->isNotJumpNext = input.isNotJumpNext;
        form->ID = input.ID;
        form->isCustomerContact = input.isCustomerContact;
        form->iCustomerDic = input.customer;
        if (input.record) {
            form->paramer = input.record;
            form->isAddressBook = input.isAddressBook;
        }
        return form;
    });
    ContactRoutes::MakeContactChooser::set(
        [](const ContactRoutes::ContactChooser& input, ContactRoutes::ContactsChosen chosen) -> UIViewController* {
            auto* chooser = ResourceRegistry::shared().make<ZQAssociatContactViewController>();
            if (!chooser)
                return nullptr;
            chooser->isIM = input.isIM;
            if (input.canNotSlideToPop)
                chooser->setCanNotSlideToPop(true);
            chooser->isInCall = input.isInCall;
            chooser->iObjId = input.objectId;
            chooser->iIdNameDic = input.customer;
            chooser->setIsSingleSeleted(false, input.preselected, std::move(chosen));
            return chooser;
        });
    return true;
}();

} // namespace
