/*
 * Keeps an address book as one JSON array in a file and answers questions about access to it.
 * Reading turns the file's bytes into ABPerson values through fromJson; saving re-reads the file,
 * appends the additions with new ids and writes the whole array back through toJson. The two
 * converters must agree key by key, since a field known to one of them alone is lost at the next
 * save. The access override, the question counter and the held answers are shared by all handles,
 * while each handle has its own people as read and its own unsaved additions.
 */
#include "device/ABAddressBook.h"

#include "foundation/AppFolders.h"
#include "foundation/Dispatch.h"
#include "foundation/PrivateFile.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <algorithm>
#include <atomic>
#include <utility>

namespace {

// -1 follows the setting, 0 refused, 1 granted.
std::atomic<int> accessOverride{-1};
// Counted when the question is put, so a held question, or one whose context goes away before the
// answer, still counts. A request without a completion does not.
std::atomic<int> accessRequests{0};

// Access questions waiting for their answer while answers are held (main thread).
struct HeldAccess {
    bool holding = false;
    QList<std::function<void()>> waiting;
};
// Returns a reference to one static object, so a change made through any call is seen by the next.
HeldAccess& heldAccess()
{
    static HeldAccess held;
    return held;
}

QJsonArray labelledJson(const QList<ABLabeledValue>& values)
{
    QJsonArray array;
    for (const ABLabeledValue& value : values)
        array.append(QJsonObject{{QStringLiteral("label"), value.label}, {QStringLiteral("value"), value.value}});
    return array;
}

// Reads back what labelledJson wrote, in the same order. A value that is no array gives an empty
// list; an entry that is no object becomes a pair of empty strings and is not skipped.
QList<ABLabeledValue> labelledFrom(const QJsonValue& json)
{
    QList<ABLabeledValue> values;
    for (const QJsonValue& entry : json.toArray()) {
        const QJsonObject value = entry.toObject();
        values.append({value.value(QStringLiteral("label")).toString(), value.value(QStringLiteral("value")).toString()});
    }
    return values;
}

// The fields beyond names and phones; absent members read as empty.
void putDetails(QJsonObject& object, const ABPerson& person)
{
    if (!person.organization.isEmpty())
        object.insert(QStringLiteral("organization"), person.organization);
    // The whole date is stored, year included, as text such as 1990-05-01, because takeDetails
    // needs a complete date to parse.
    if (person.birthday)
        object.insert(QStringLiteral("birthday"), person.birthday->toString(Qt::ISODate));
    if (!person.emails.isEmpty())
        object.insert(QStringLiteral("emails"), labelledJson(person.emails));
    // Addresses are gathered first and inserted if there were some, so a person without any gets
    // no empty array in the file.
    QJsonArray addresses;
    for (const ABPostalAddress& a : person.addresses)
        addresses.append(QJsonObject{{QStringLiteral("label"), a.label},
                                     {QStringLiteral("country"), a.country},
                                     {QStringLiteral("state"), a.state},
                                     {QStringLiteral("city"), a.city},
                                     {QStringLiteral("street"), a.street}});
    if (!addresses.isEmpty())
        object.insert(QStringLiteral("addresses"), addresses);
    QJsonArray messages;
    for (const ABInstantMessage& m : person.instantMessages)
        messages.append(QJsonObject{{QStringLiteral("label"), m.label},
                                    {QStringLiteral("service"), m.service},
                                    {QStringLiteral("username"), m.username}});
    if (!messages.isEmpty())
        object.insert(QStringLiteral("instantMessages"), messages);
    if (!person.imageData.isEmpty())
        object.insert(QStringLiteral("image"), QString::fromLatin1(person.imageData.toBase64()));
}

// Fills in what putDetails left out or wrote. It appends addresses and accounts to those already
// in the person, so it expects a freshly made one, as fromJson passes.
void takeDetails(const QJsonObject& object, ABPerson& person)
{
    person.organization = object.value(QStringLiteral("organization")).toString();
    // A missing key reads as empty text, which parses to an invalid date; the birthday then stays
    // unset.
    const QDate birthday = QDate::fromString(object.value(QStringLiteral("birthday")).toString(), Qt::ISODate);
    if (birthday.isValid())
        person.birthday = birthday;
    person.emails = labelledFrom(object.value(QStringLiteral("emails")));
    for (const QJsonValue& entry : object.value(QStringLiteral("addresses")).toArray()) {
        const QJsonObject a = entry.toObject();
        person.addresses.append({a.value(QStringLiteral("label")).toString(), a.value(QStringLiteral("country")).toString(),
                                 a.value(QStringLiteral("state")).toString(), a.value(QStringLiteral("city")).toString(),
                                 a.value(QStringLiteral("street")).toString()});
    }
    for (const QJsonValue& entry : object.value(QStringLiteral("instantMessages")).toArray()) {
        const QJsonObject m = entry.toObject();
        person.instantMessages.append({m.value(QStringLiteral("label")).toString(),
                                       m.value(QStringLiteral("service")).toString(),
                                       m.value(QStringLiteral("username")).toString()});
    }
    person.imageData = QByteArray::fromBase64(object.value(QStringLiteral("image")).toString().toLatin1());
}

// The names, the phones and the time are written even when empty; the remaining fields appear when
// they differ from their defaults.
QJsonObject toJson(const ABPerson& person)
{
    QJsonObject object{{QStringLiteral("id"), person.recordId},
                       {QStringLiteral("firstName"), person.firstName},
                       {QStringLiteral("lastName"), person.lastName},
                       {QStringLiteral("middleName"), person.middleName},
                       {QStringLiteral("nickname"), person.nickname},
                       {QStringLiteral("phones"), labelledJson(person.phones)},
                       {QStringLiteral("modified"), person.modified.toString(Qt::ISODate)}};
    putDetails(object, person);
    if (!person.isPerson)
        object.insert(QStringLiteral("isPerson"), false);
    return object;
}

// Tolerates missing keys: the id becomes 0, texts and lists become empty, and a missing isPerson
// reads as true, which is why toJson writes that key for a false value alone.
ABPerson fromJson(const QJsonObject& object)
{
    ABPerson person;
    person.recordId = object.value(QStringLiteral("id")).toInt();
    person.firstName = object.value(QStringLiteral("firstName")).toString();
    person.lastName = object.value(QStringLiteral("lastName")).toString();
    person.middleName = object.value(QStringLiteral("middleName")).toString();
    person.nickname = object.value(QStringLiteral("nickname")).toString();
    person.phones = labelledFrom(object.value(QStringLiteral("phones")));
    person.modified = QDateTime::fromString(object.value(QStringLiteral("modified")).toString(), Qt::ISODate);
    person.isPerson = object.value(QStringLiteral("isPerson")).toBool(true);
    takeDetails(object, person);
    return person;
}

} // namespace

ABAddressBook::ABAddressBook() : stored_(storedPeople()) {}

QString ABAddressBook::filePath() { return QDir(AppFolders::library()).filePath(QStringLiteral("AddressBook.json")); }

// A forced answer wins over the environment. Otherwise the variable is read anew at each call, and
// just the word denied, in any letter case, refuses; an unset variable grants.
bool ABAddressBook::accessGranted()
{
    const int forced = accessOverride.load();
    if (forced >= 0)
        return forced == 1;
    return qEnvironmentVariable(kAccessSetting).compare(QLatin1String("denied"), Qt::CaseInsensitive) != 0;
}

void ABAddressBook::setAccessGranted(std::optional<bool> granted)
{
    accessOverride.store(granted ? (*granted ? 1 : 0) : -1);
}

// A missing or unreadable file gives an empty list, and array entries that are no objects are
// passed over.
QList<ABPerson> ABAddressBook::storedPeople()
{
    QList<ABPerson> people;
    const std::optional<QByteArray> bytes = PrivateFile::read(filePath());
    if (!bytes)
        return people;
    // A damaged file reads as an empty book; the next save starts it again.
    for (const QJsonValue& entry : QJsonDocument::fromJson(*bytes).array())
        if (entry.isObject())
            people.append(fromJson(entry.toObject()));
    return people;
}

void ABAddressBook::requestAccess(QObject* context, std::function<void(bool granted)> completion) const
{
    if (!completion)
        return;
    ++accessRequests;
    QPointer<QObject> guard(context);
    // A guard is null both when no context was given and when the context has been destroyed. This
    // flag tells the two apart: a request without a context is still answered, one whose context
    // has gone is not.
    const bool hadContext = context != nullptr;
    // Access is looked up when the answer runs, not when the question is put, so a setting changed
    // in between decides. releaseAccessAnswers relies on this.
    auto answer = [guard, hadContext, completion = std::move(completion)] {
        if (hadContext && !guard)
            return;
        completion(accessGranted());
    };
    if (heldAccess().holding) {
        heldAccess().waiting.append(std::move(answer));
        return;
    }
    Dispatch::async(std::move(answer));
}

void ABAddressBook::holdAccessAnswers() { heldAccess().holding = true; }

void ABAddressBook::releaseAccessAnswers(bool granted)
{
    // The setting comes first because each waiting answer reads it when it runs. It stays in force
    // afterwards, so later questions get the same answer.
    setAccessGranted(granted);
    HeldAccess& held = heldAccess();
    held.holding = false;
    // The list is emptied as it is taken, so no question is answered twice, and with holding
    // already off new questions go straight to the dispatcher.
    const QList<std::function<void()>> waiting = std::exchange(held.waiting, {});
    for (const std::function<void()>& answer : waiting)
        Dispatch::async(answer);
}

int ABAddressBook::waitingAccessQuestions() { return static_cast<int>(heldAccess().waiting.size()); }

QList<ABPerson> ABAddressBook::people() const { return stored_ + added_; }

void ABAddressBook::revert() { stored_ = storedPeople(); }

void ABAddressBook::addRecord(const ABPerson& person) { added_.append(person); }

// Merges this handle's additions into the file as it stands now. Access is checked before anything
// else, so without it even a save with nothing to add reports false.
bool ABAddressBook::save()
{
    if (!accessGranted())
        return false;
    if (added_.isEmpty())
        return true;
    // Starts from the file and not from stored_, which may be older than what another handle has
    // written since.
    QList<ABPerson> people = storedPeople();
    // New ids continue from the highest one in use: with 1, 4 and 7 in the file, two additions get
    // 8 and 9. An empty book starts at 1.
    int next = 0;
    for (const ABPerson& person : people)
        next = std::max(next, person.recordId);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Ids and times go into a copy, so after a failed write the additions are unchanged and the
    // next attempt numbers them afresh.
    QList<ABPerson> saved = added_;
    for (ABPerson& person : saved) {
        person.recordId = ++next;
        person.modified = now;
    }
    people += saved;
    QJsonArray array;
    for (const ABPerson& person : people)
        array.append(toJson(person));
    if (!PrivateFile::write(filePath(), QJsonDocument(array).toJson(QJsonDocument::Indented)))
        return false;
    // Reached after a successful write. stored_ takes the merged list, so this handle now also
    // sees the people other handles saved.
    added_.clear();
    stored_ = people;
    return true;
}

int ABAddressBook::accessRequestCount() { return accessRequests.load(); }
