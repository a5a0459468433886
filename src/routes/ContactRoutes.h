#pragma once

#include "routes/Route.h"

#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class UIViewController;
class ZQNewContactGetResult;

// The contact screens: the contact list, the contacts of one customer, deal
// or contact, the contact form and the contact chooser. Each route makes the
// screen with its inputs; the opener places it.
namespace ContactRoutes {

// The contact list: type 0 all contacts (the scope list), 1 the user's own,
// 2 those of the colleague `userId`.
struct MakeContactList : Route<MakeContactList, UIViewController*(quint64 contactType, const QString& userId)> {
    static constexpr const char* kName = "ContactRoutes::makeContactList";
};
inline UIViewController* makeContactList(quint64 contactType, const QString& userId = QString())
{
    return MakeContactList::call(contactType, userId);
}

// The contacts, owner and participants of one object.
struct ObjectContacts {
    QString objectId;
    QString objectName;
    // 0 a customer, 1 a deal, 2 a contact.
    quint64 objectKind = 0;
    // 1: the team (owner and participants).
    quint64 customerType = 0;
    // The customer ("ID", "Name") new contacts made there belong to.
    QVariantMap customer;
};
struct MakeObjectContacts : Route<MakeObjectContacts, UIViewController*(const ObjectContacts& object)> {
    static constexpr const char* kName = "ContactRoutes::makeObjectContacts";
};
inline UIViewController* makeObjectContacts(const ObjectContacts& object) { return MakeObjectContacts::call(object); }

// The contact form, which cannot be swiped away.
struct ContactForm {
    quint64 creatType = 0;
    // The contact shown or edited.
    QString ID;
    bool isEditor = false;
    bool isNotJumpNext = false;
    bool isCustomerContact = false;
    // The customer ("ID", "Name") a new contact belongs to.
    QVariantMap customer;
    // A contact to start from (a card, the address book), or null.
    std::shared_ptr<ZQNewContactGetResult> record;
    bool isAddressBook = false;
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
    // The customer ("ID", "Name") of the object.
    QVariantMap customer;
    QVariantList preselected;
};
// `chosen` gets the chosen contacts, or nothing when the chooser was left.
using ContactsChosen = std::function<void(const std::optional<QVariantList>& users)>;
struct MakeContactChooser
    : Route<MakeContactChooser, UIViewController*(const ContactChooser& chooser, ContactsChosen chosen)> {
    static constexpr const char* kName = "ContactRoutes::makeContactChooser";
};
inline UIViewController* makeContactChooser(const ContactChooser& chooser, ContactsChosen chosen)
{
    return MakeContactChooser::call(chooser, std::move(chosen));
}

} // namespace ContactRoutes
