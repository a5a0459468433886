#pragma once

#include "records/CrmObject.h"
#include "records/RecordList.h"
#include "routes/Route.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

class UIViewController;
class ZQNewContactGetResult;

// The contact screens: the contact list, the contacts of one customer, deal
// or contact, the contact form and the contact chooser. Each route makes the
// screen with its inputs; the opener places it.
namespace ContactRoutes {

// The contact list: all contacts (the scope list), the user's own, or those
// of the colleague `userId` (ListScope::OfUser).
struct MakeContactList : Route<MakeContactList, UIViewController*(ListScope scope, const QString& userId)> {
    static constexpr const char* kName = "ContactRoutes::makeContactList";
};
inline UIViewController* makeContactList(ListScope scope, const QString& userId = QString())
{
    return MakeContactList::call(scope, userId);
}

// Whom an object's people screen lists: its contacts, or its team (owner
// and participants).
enum class ObjectPeople { Contacts, Team };
// The contacts, owner and participants of one object.
struct ObjectContacts {
    QString objectId;
    QString objectName;
    ObjectKind objectKind = ObjectKind::Customer;
    ObjectPeople people = ObjectPeople::Contacts;
    // The customer new contacts made there belong to.
    CustomerRef customer;
};
struct MakeObjectContacts : Route<MakeObjectContacts, UIViewController*(const ObjectContacts& object)> {
    static constexpr const char* kName = "ContactRoutes::makeObjectContacts";
};
inline UIViewController* makeObjectContacts(const ObjectContacts& object) { return MakeObjectContacts::call(object); }

// What the contact form is opened for: a new contact, the contact `id`, a
// new contact of a customer, or a new contact of the deal `id`.
enum class ContactFormKind { New, Existing, NewOfCustomer, NewOfDeal };

// The contact form, which cannot be swiped away.
struct ContactForm {
    ContactFormKind kind = ContactFormKind::New;
    QString id{};
    // Shown read-only first, with an edit button.
    bool editor = false;
    // After the save back to the opener, not on to the contact's detail.
    bool backToOpener = false;
    // Opened from an object's contacts (the save's notice says so).
    bool fromObjectContacts = false;
    // The customer a new contact belongs to.
    CustomerRef customer{};
    // A contact to start from (a card, the address book), or null.
    std::shared_ptr<ZQNewContactGetResult> record{};
    // `record` came from the address book.
    bool fromAddressBook = false;
};
struct MakeContactForm : Route<MakeContactForm, UIViewController*(const ContactForm& form)> {
    static constexpr const char* kName = "ContactRoutes::makeContactForm";
};
inline UIViewController* makeContactForm(const ContactForm& form) { return MakeContactForm::call(form); }

// The contact chooser of several contacts, `preselected` chosen in advance.
struct ContactChooser {
    // The messenger's chooser (a call's people); else contacts are attached to `objectId`.
    bool isIM = false;
    bool isInCall = false;
    bool canNotSlideToPop = false;
    QString objectId;
    // The customer of the object.
    CustomerRef customer;
    // The person records chosen in advance.
    RecordList preselected;
};
// `chosen` gets the chosen person records, or nothing when the chooser was left.
using ContactsChosen = std::function<void(const std::optional<RecordList>& users)>;
struct MakeContactChooser
    : Route<MakeContactChooser, UIViewController*(const ContactChooser& chooser, ContactsChosen chosen)> {
    static constexpr const char* kName = "ContactRoutes::makeContactChooser";
};
inline UIViewController* makeContactChooser(const ContactChooser& chooser, ContactsChosen chosen)
{
    return MakeContactChooser::call(chooser, std::move(chosen));
}

} // namespace ContactRoutes
