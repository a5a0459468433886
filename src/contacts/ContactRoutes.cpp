/*
 * Fills the contact routes with functions that make the contact screens, so code that opens one
 * needs only the route header and not the screen's class. The functions are set while the
 * program's static objects are initialised. Each one asks the resource registry for its screen,
 * returns null if there is none, copies the route's input into the screen's fields and returns the
 * screen for the caller to show. On the way, the routes' enumerations become the number codes the
 * screens work with.
 */
#include "routes/ContactRoutes.h"

#include "contacts/ZQAssociatContactViewController.h"
#include "contacts/ZQContactListViewController.h"
#include "contacts/ZQCustomerContactViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "ui/ResourceRegistry.h"

namespace {

// The object contacts' own code of an object.
quint64 objectType(ObjectKind kind)
{
    // Customer leaves the switch and shares the final 0 with any value outside the enumeration.
    // With no default case, a compiler can warn when a new kind is not handled.
    switch (kind) {
    case ObjectKind::Customer:
        break;
    case ObjectKind::Deal:
        return 1;
    case ObjectKind::Contact:
        return 2;
    }
    return 0;
}

// The constant exists only so that its initialiser runs the registrations; its value has no other
// use here.
const bool kContactRoutesSet = [] {
    ContactRoutes::MakeContactList::set([](ListScope scope, const QString& userId) -> UIViewController* {
        auto* contacts = ResourceRegistry::shared().make<ZQContactListViewController>();
        if (!contacts)
            return nullptr;
        // The list's own codes: 0 all, 1 mine, 2 a colleague's.
        contacts->iContactType = scope == ListScope::Mine ? 1 : scope == ListScope::OfUser ? 2 : 0;
        // Copied for every scope, not just for a colleague's list.
        contacts->ID = userId;
        return contacts;
    });
    ContactRoutes::MakeObjectContacts::set([](const ContactRoutes::ObjectContacts& object) -> UIViewController* {
        auto* contacts = ResourceRegistry::shared().make<ZQCustomerContactViewController>();
        if (!contacts)
            return nullptr;
        contacts->iObjId = object.objectId;
        contacts->iIdNameDic = object.customer.toIdName();
        contacts->objName = object.objectName;
        // The object's kind goes through objectType(), so a deal arrives here as 1 and a contact
        // as 2.
        contacts->iTypeCusOrBus = objectType(object.objectKind);
        // The screen's own codes: 0 the contacts, 1 the team.
        contacts->iCustomerType = object.people == ContactRoutes::ObjectPeople::Team ? 1 : 0;
        return contacts;
    });
    ContactRoutes::MakeContactForm::set([](const ContactRoutes::ContactForm& input) -> UIViewController* {
        auto* form = ResourceRegistry::shared().make<ZQNewContactViewController>();
        if (!form)
            return nullptr;
        // Set for every form, whereas the chooser below does so only on request.
        form->setCanNotSlideToPop(true);
        // The form's own codes, in the order of the kinds.
        form->iCreatType = static_cast<quint64>(input.kind);
        form->isEditor = input.editor;
        form->isNotJumpNext = input.backToOpener;
        form->ID = input.id;
        form->isCustomerContact = input.fromObjectContacts;
        form->iCustomerDic = input.customer.toIdName();
        // The address book mark is passed on only together with a record; without one, both fields
        // keep the form's own defaults.
        if (input.record) {
            form->paramer = input.record;
            form->isAddressBook = input.fromAddressBook;
        }
        return form;
    });
    ContactRoutes::MakeContactChooser::set(
        [](const ContactRoutes::ContactChooser& input, ContactRoutes::ContactsChosen chosen) -> UIViewController* {
            auto* chooser = ResourceRegistry::shared().make<ZQAssociatContactViewController>();
            if (!chooser)
                return nullptr;
            chooser->isIM = input.isIM;
            // False leaves the chooser's own setting untouched instead of switching swipe-back on.
            if (input.canNotSlideToPop)
                chooser->setCanNotSlideToPop(true);
            chooser->isInCall = input.isInCall;
            chooser->iObjId = input.objectId;
            chooser->iIdNameDic = input.customer.toIdName();
            // The callback is moved into the handler, which the chooser is given, so it outlives
            // this function.
            chooser->setIsSingleSeleted(false, variantList(input.preselected),
                                        [chosen = std::move(chosen)](const std::optional<QVariantList>& users) {
                                            // A caller may pass an empty callback; the result is
                                            // then dropped.
                                            if (!chosen)
                                                return;
                                            // An empty list and no list are different answers: a
                                            // choice of nobody arrives as a list with no records,
                                            // while a missing list is passed on as nullopt.
                                            if (users)
                                                chosen(recordList(*users));
                                            else
                                                chosen(std::nullopt);
                                        });
            return chooser;
        });
    return true;
}();

} // namespace
