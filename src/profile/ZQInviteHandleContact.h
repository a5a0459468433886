#pragma once

#include "device/ABAddressBook.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// One phone number of one address-book person. The hub, the phone-contacts
// list and the search results hold the same records, so a state set in one
// screen shows in all of them.
struct ZQInviteContactPerson {
    enum State : qint64 { NotInvited = 0, Invited = 1, Joined = 2 };

    QString name;    // last, middle and first name, joined without separator
    QString phone;   // ASCII digits only; may be empty
    QString pinyin;  // kept on the record, not filled
    qint64 state = NotInvited;
    // An invitation of this number is under way: its buttons stay inert.
    bool inviting = false;
};

using ZQInviteContactPersonPtr = std::shared_ptr<ZQInviteContactPerson>;
using ZQInviteContactList = QList<ZQInviteContactPersonPtr>;
// Section key ("A" to "Z" or "#") to its records, in the order they came.
using ZQInviteContactSections = QMap<QString, ZQInviteContactList>;

// Turns the phone's address book into the records the invitation screens
// show: access, reading, number cleaning, A-Z grouping and the search.
// Class operations only; main thread.
class ZQInviteHandleContact final {
public:
    ZQInviteHandleContact() = delete;

    // Asks for address-book access; `completion` gets the answer later on
    // the main thread, dropped when `context` has gone. Questions asked
    // while one is open all get that one prompt's answer.
    static void contactIsOpen(QObject* context, std::function<void(bool granted)> completion);
    // Every phone contact of the address book; only after access was granted.
    static ZQInviteContactList contact();
    static ZQInviteContactList handleContacts(const QList<ABPerson>& contacts);
    static QString resetPhoneNember(const QString& phone);
    static ZQInviteContactSections getContactBySorted(const ZQInviteContactList& persons);
    static QStringList sortedFirstCharacter(const ZQInviteContactSections& sections);
    static ZQInviteContactList filterContentForSearchText(const QString& text, const ZQInviteContactList& sourceArray);

    // The address-book entry under which the call service keeps its numbers.
    static constexpr const char* kCallServiceEntry = "Tootle";
};
