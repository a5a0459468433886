/*
 * Supplies the invitation screens with contact records in a chain: ask for access, read the
 * people, make one record per phone number, then group or search those records. Grouping and
 * filtering pass on the same shared records, not copies. Access questions go through one static
 * queue, so several callers share a single prompt. Nothing is locked, so the calls belong on the
 * main thread.
 */
#include "profile/ZQInviteHandleContact.h"

#include "device/AddressBookHelper.h"
#include "server/PinyinFirstLetter.h"
#include "server/ZQUtilities.h"

#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

struct Waiter {
    QPointer<QObject> context;
    // A destroyed context and one that was never given both read as null in the pointer. This flag
    // separates them: the first drops the answer, the second still gets it.
    bool hadContext = false;
    std::function<void(bool)> completion;
};

// The questions waiting for the open prompt's answer.
QList<Waiter>& waiters()
{
    static QList<Waiter> list;
    return list;
}

// Whether `text`, case and diacritics ignored, holds `wanted` (folded). ASCII
// and ideographs fold to themselves but for case: they skip the
// normalisation, which is most of a search's time.
bool holds(const QString& text, const QString& wanted)
{
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t unit = c.unicode();
        // For example "Zoë" takes the slow path, because ë is 0xEB and lies outside both ranges,
        // while "Zoe" and "李明" are compared directly.
        return unit < 0x80 || (unit >= 0x4E00 && unit <= 0x9FFF);
    });
    return plain ? text.contains(wanted, Qt::CaseInsensitive) : AddressBookHelper::folded(text).contains(wanted);
}

} // namespace

void ZQInviteHandleContact::contactIsOpen(QObject* context, std::function<void(bool granted)> completion)
{
    if (!completion)
        return;
    // Read before the append below; afterwards the queue is never empty and no prompt would be
    // opened.
    const bool asking = !waiters().isEmpty();
    waiters().append({QPointer<QObject>(context), context != nullptr, std::move(completion)});
    if (asking)
        return;
    ABAddressBook book;
    book.requestAccess(nullptr, [](bool granted) {
        // The queue is emptied before a completion runs. One that asks again then opens a new
        // question instead of joining the answered one, and the list being walked does not change.
        const QList<Waiter> answered = std::exchange(waiters(), {});
        for (const Waiter& waiter : answered)
            if (!waiter.hadContext || waiter.context)
                waiter.completion(granted);
    });
}

ZQInviteContactList ZQInviteHandleContact::contact()
{
    return handleContacts(ABAddressBook().people());
}

ZQInviteContactList ZQInviteHandleContact::handleContacts(const QList<ABPerson>& contacts)
{
    ZQInviteContactList records;
    for (const ABPerson& person : contacts) {
        if (person.phones.isEmpty())
            continue;
        const QString name = person.lastName + person.middleName + person.firstName;
        if (name.isEmpty() || name == QLatin1String(kCallServiceEntry))
            continue;
        // A person with two numbers becomes two records with the same name, each with its own
        // state.
        for (const ABLabeledValue& number : person.phones) {
            auto record = std::make_shared<ZQInviteContactPerson>();
            record->name = name;
            record->phone = resetPhoneNember(number.value);
            records.append(record);
        }
    }
    return records;
}

QString ZQInviteHandleContact::resetPhoneNember(const QString& phone)
{
    // ASCII digits only: full-width digits and every other sign are dropped.
    QString digits;
    // "+86 (10) 123" becomes "8610123": the digits of a country code stay, and a number without
    // ASCII digits ends up empty.
    digits.reserve(phone.size());
    for (const QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9'))
            digits.append(c);
    return digits;
}

ZQInviteContactSections ZQInviteHandleContact::getContactBySorted(const ZQInviteContactList& persons)
{
    ZQInviteContactSections sections;
    for (const ZQInviteContactPersonPtr& person : persons) {
        if (!person)
            continue;
        // Written into the shared record, so its other holders see "#" too. It also makes reading
        // the first character below valid.
        if (person->name.isEmpty())
            person->name = QStringLiteral("#");
        const char16_t unit = person->name.at(0).unicode();
        // Outside ASCII only the ideographs have an initial; another script
        // must not pass for the Latin letter of its low byte.
        const bool ideograph = unit >= 0x4E00 && unit <= 0x9FA5;
        // "é" is 0xE9, neither ASCII nor ideograph, so it goes to "#" without a lookup.
        const char letter = unit < 0x80 || ideograph ? pinyinFirstLetter(unit) : '#';
        QString key = QStringLiteral("#");
        // Upper case puts "b" and "B" in one section; anything but a Latin letter stays under "#".
        if ((letter >= 'a' && letter <= 'z') || (letter >= 'A' && letter <= 'Z'))
            key = QString(QChar::fromLatin1(letter)).toUpper();
        sections[key].append(person);
    }
    return sections;
}

QStringList ZQInviteHandleContact::sortedFirstCharacter(const ZQInviteContactSections& sections)
{
    QStringList keys = sections.keys();
    // The map yields its keys in code order, "#" (0x23) before "A" (0x41). The stable sort keeps
    // that order for keys the comparison finds equal.
    std::stable_sort(keys.begin(), keys.end(), [](const QString& a, const QString& b) {
        return ZQUtilities::sortByContactID(a, b, nullptr) < 0;
    });
    return keys;
}

ZQInviteContactList ZQInviteHandleContact::filterContentForSearchText(const QString& text,
                                                                      const ZQInviteContactList& sourceArray)
{
    ZQInviteContactList result;
    // An empty string is contained in any text, so without this exit a cleared search field would
    // list all contacts.
    if (text.isEmpty())
        return result;
    const QString wanted = AddressBookHelper::folded(text);
    for (const ZQInviteContactPersonPtr& person : sourceArray) {
        if (!person)
            continue;
        // The phone holds ASCII digits only: folding leaves it as it is.
        if (holds(person->name, wanted) || person->phone.contains(wanted))
            result.append(person);
    }
    return result;
}
