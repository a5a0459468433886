// The heads of the detail screens in the demo data set: customers whose
// coordinates were never set, stalled and voided deals (each deal's state is
// its own), and contacts with every kind of number and at every relation
// level. What a user may do with a customer, deal or contact is no part of
// the data: it follows from the org chart, the object and who asks
// (CrmModel::setRightsFromChart), as a colleague's page does.
#include "DemoDataSet.h"

#include <QJsonArray>

void DemoDataSet::fillHeads()
{
    crm_.setRightsFromChart(true);
    for (const QJsonValue& id : files_.heads().value(QStringLiteral("withoutCoordinates")).toArray()) {
        QJsonObject record = crm_.customerRecord(id.toString());
        if (record.isEmpty())
            continue;
        record.insert(QStringLiteral("Lat"), QString());
        record.insert(QStringLiteral("Lng"), QString());
        record.insert(QStringLiteral("Address"), QString());
        crm_.setCustomerRecord(record);
    }
    // A deal is stalled or voided by its own state (deals.json's "status");
    // a won or lost deal is closed and keeps its stage's rights.
    QHash<QString, QString> stages;
    for (const CrmModel::Deal& deal : crm_.deals())
        stages.insert(deal.id, deal.stage);
    for (const QJsonValue& value : files_.deals().value(QStringLiteral("deals")).toArray()) {
        const QString id = value.toObject().value(QStringLiteral("id")).toString();
        const QString status = value.toObject().value(QStringLiteral("status")).toString();
        const bool voided = status == QLatin1String("voided");
        const QString stage = stages.value(id);
        if ((!voided && status != QLatin1String("stalled")) || stage.isEmpty() || stage == QLatin1String("5")
            || stage == QLatin1String("6"))
            continue;
        crm_.setDealStatus(id, voided ? QStringLiteral("3") : QStringLiteral("2"));
    }
}

void DemoDataSet::fillContactHeads()
{
    QList<CrmModel::Contact> contacts = crm_.contacts();
    for (const QJsonValue& value : files_.heads().value(QStringLiteral("contacts")).toArray()) {
        const QJsonObject change = value.toObject();
        const QString id = change.value(QStringLiteral("id")).toString();
        QJsonObject record = crm_.contactRecord(id);
        if (record.isEmpty())
            continue;
        record.insert(QStringLiteral("Relation"), change.value(QStringLiteral("relation")).toString());
        for (CrmModel::Contact& c : contacts) {
            if (c.id != id)
                continue;
            // Numbers not named stay as the contact list has them.
            if (change.contains(QStringLiteral("mobile")))
                c.mobile = change.value(QStringLiteral("mobile")).toString();
            if (change.contains(QStringLiteral("phone")))
                c.phone = change.value(QStringLiteral("phone")).toString();
            record.insert(QStringLiteral("Mobile"), c.mobile);
            record.insert(QStringLiteral("Phone"), c.phone);
        }
        crm_.setContactRecord(record);
    }
    crm_.setContacts(contacts);
}
