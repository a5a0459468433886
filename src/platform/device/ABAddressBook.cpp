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

namespace {

// -1 follows the setting, 0 refused, 1 granted.
std::atomic<int> accessOverride{-1};

QJsonObject toJson(const ABPerson& person)
{
    QJsonArray phones;
    for (const ABLabeledValue& phone : person.phones)
        phones.append(QJsonObject{{QStringLiteral("label"), phone.label}, {QStringLiteral("value"), phone.value}});
    return QJsonObject{{QStringLiteral("id"), person.recordId},
                       {QStringLiteral("firstName"), person.firstName},
                       {QStringLiteral("lastName"), person.lastName},
                       {QStringLiteral("middleName"), person.middleName},
                       {QStringLiteral("nickname"), person.nickname},
                       {QStringLiteral("phones"), phones},
                       {QStringLiteral("modified"), person.modified.toString(Qt::ISODate)}};
}

ABPerson fromJson(const QJsonObject& object)
{
    ABPerson person;
    person.recordId = object.value(QStringLiteral("id")).toInt();
    person.firstName = object.value(QStringLiteral("firstName")).toString();
    person.lastName = object.value(QStringLiteral("lastName")).toString();
    person.middleName = object.value(QStringLiteral("middleName")).toString();
    person.nickname = object.value(QStringLiteral("nickname")).toString();
    for (const QJsonValue& entry : object.value(QStringLiteral("phones")).toArray()) {
        const QJsonObject phone = entry.toObject();
        person.phones.append({phone.value(QStringLiteral("label")).toString(),
                              phone.value(QStringLiteral("value")).toString()});
    }
    person.modified = QDateTime::fromString(object.value(QStringLiteral("modified")).toString(), Qt::ISODate);
    return person;
}

} // namespace

ABAddressBook::ABAddressBook() : stored_(storedPeople()) {}

QString ABAddressBook::filePath() { return QDir(AppFolders::library()).filePath(QStringLiteral("AddressBook.json")); }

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
    QPointer<QObject> guard(context);
    const bool hadContext = context != nullptr;
    Dispatch::async([guard, hadContext, completion = std::move(completion)] {
        if (hadContext && !guard)
            return;
        completion(accessGranted());
    });
}

QList<ABPerson> ABAddressBook::people() const { return stored_ + added_; }

void ABAddressBook::revert() { stored_ = storedPeople(); }

void ABAddressBook::addRecord(const ABPerson& person) { added_.append(person); }

bool ABAddressBook::save()
{
    if (!accessGranted())
        return false;
    if (added_.isEmpty())
        return true;
    QList<ABPerson> people = storedPeople();
    int next = 0;
    for (const ABPerson& person : people)
        next = std::max(next, person.recordId);
    const QDateTime now = QDateTime::currentDateTimeUtc();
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
    added_.clear();
    stored_ = people;
    return true;
}
