// A customer's life-cycle kind, from its dates: when it was made, when its
// deals were won and when someone last wrote a record on it, one of its deals
// or one of its contacts.
#include "CrmModel.h"
#include "ServiceHost.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Reads only the first ten characters, so "2016-03-05 09:30" gives 5 March 2016. Text that holds
// no ISO date gives an invalid day, which the callers test for.
QDate dayOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

// An empty ID or an invalid day changes nothing, so a record whose object leads to no customer
// drops out here.
void keepLatest(QHash<QString, QDate>& latest, const QString& id, const QDate& day)
{
    if (id.isEmpty() || !day.isValid())
        return;
    const QDate known = latest.value(id);
    if (!known.isValid() || day > known)
        latest.insert(id, day);
}

} // namespace

QHash<QString, QString> CrmModel::lifeCycles() const
{
    QHash<QString, QString> kinds;
    // Which customer each deal and contact belongs to.
    QHash<QString, QString> customerOf;
    // A customer maps to itself, so a record written directly on it resolves by the same lookup as
    // one on a deal or contact.
    for (const Customer& c : customers_)
        customerOf.insert(c.id, c.id);
    for (const Deal& d : deals_)
        customerOf.insert(d.id, d.accountId);
    for (const Contact& c : contacts_) {
        QString account = c.accountId;
        if (account.isEmpty())
            account = contactRecords_.value(c.id).value(QStringLiteral("AccountID")).toObject().value(QStringLiteral("ID")).toString();
        customerOf.insert(c.id, account);
    }
    // The last follow-up of each customer: its newest record wherever kept.
    QHash<QString, QDate> followedUp;
    for (const QJsonObject& record : allRecords())
        keepLatest(followedUp,
                   customerOf.value(record.value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString()),
                   recordDay(record));
    for (auto it = objectRecords_.constBegin(); it != objectRecords_.constEnd(); ++it) {
        // Keeps what follows the first colon of the key, which is the ID looked up in customerOf.
        const QString object = it.key().section(QLatin1Char(':'), 1);
        for (const QJsonValue& record : it.value())
            keepLatest(followedUp, customerOf.value(object), recordDay(record.toObject()));
    }
    QHash<QString, int> wins;
    QHash<QString, QDate> lastWin;
    for (const Deal& d : deals_) {
        if (d.stage != QLatin1String("5") || !countsInFigures(d.id))
            continue;
        ++wins[d.accountId];
        // A won deal without an end date counts from the day it was discovered.
        keepLatest(lastWin, d.accountId, dayOf(d.endDate.isEmpty() ? d.discoverDate : d.endDate));
    }
    const QDate today = ServiceHost::now().date();
    for (const Customer& c : customers_) {
        const QDate made = dayOf(c.created);
        QDate touched = made;
        for (const QDate& day : {followedUp.value(c.id), lastWin.value(c.id)})
            if (day.isValid() && (!touched.isValid() || day > touched))
                touched = day;
        // Without a single valid date the customer counts as quiet for 0 days, so it falls through
        // to the kinds decided by wins.
        const qint64 quiet = touched.isValid() ? touched.daysTo(today) : 0;
        QString kind;
        // The order decides. A customer made 200 days ago with two wins but last touched 75 days
        // ago gets "5", not "3"; one made 30 days ago gets "1" whatever its wins.
        if (made.isValid() && made.daysTo(today) <= 30)
            kind = QStringLiteral("1");
        else if (quiet > 90)
            kind = QStringLiteral("6");
        else if (quiet > 60)
            kind = QStringLiteral("5");
        else if (wins.value(c.id) > 1)
            kind = QStringLiteral("3");
        else if (wins.value(c.id) == 1)
            kind = QStringLiteral("2");
        else
            kind = QStringLiteral("4");
        kinds.insert(c.id, kind);
    }
    return kinds;
}
