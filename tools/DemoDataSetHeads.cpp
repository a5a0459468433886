// The heads of the detail screens in the demo data set: the user's rights
// on customers and deals, customers whose coordinates were never set, the
// rights stalled and voided deals keep (each deal's state is its own), and contacts
// with every kind of number and at every relation level.
#include "DemoDataSet.h"

#include <QJsonArray>

void DemoDataSet::fillHeads()
{
    const QJsonArray dealRights = heads_.value(QStringLiteral("dealPrivileges")).toArray();
    crm_.setPrivileges(CrmModel::Customers, heads_.value(QStringLiteral("customerPrivileges")).toArray());
    crm_.setPrivileges(CrmModel::Deals, dealRights);
    for (const QJsonValue& id : heads_.value(QStringLiteral("withoutCoordinates")).toArray()) {
        QJsonObject record = crm_.customerRecord(id.toString());
        if (record.isEmpty())
            continue;
        record.insert(QStringLiteral("Lat"), QString());
        record.insert(QStringLiteral("Lng"), QString());
        record.insert(QStringLiteral("Address"), QString());
        crm_.setCustomerRecord(record);
    }
    // What a stall (entries 0, 11 and 12) and a void (entry 0) leave of the rights.
    const auto kept = [&dealRights](bool voided) {
        QJsonArray list = dealRights;
        for (int i = 1; i < list.size(); ++i)
            if (voided || (i != 11 && i != 12))
                list[i] = QStringLiteral("0");
        return list;
    };
    // A deal is stalled or voided by its own state (deals.json's "status");
    // a won or lost deal is closed and keeps its stage's rights.
    QHash<QString, QString> stages;
    for (const CrmModel::Deal& deal : crm_.deals())
        stages.insert(deal.id, deal.stage);
    for (const QJsonValue& value : deals_.value(QStringLiteral("deals")).toArray()) {
        const QString id = value.toObject().value(QStringLiteral("id")).toString();
        const QString status = value.toObject().value(QStringLiteral("status")).toString();
        const bool voided = status == QLatin1String("voided");
        const QString stage = stages.value(id);
        if ((!voided && status != QLatin1String("stalled")) || stage.isEmpty() || stage == QLatin1String("5")
            || stage == QLatin1String("6"))
            continue;
        crm_.setDealStatus(id, voided ? QStringLiteral("3") : QStringLiteral("2"));
        crm_.setObjectPrivileges(CrmModel::Deals, id, kept(voided));
    }
}

void DemoDataSet::fillContactHeads()
{
    crm_.setPrivileges(CrmModel::Contacts, heads_.value(QStringLiteral("contactPrivileges")).toArray());
    QList<CrmModel::Contact> contacts = crm_.contacts();
    for (const QJsonValue& value : heads_.value(QStringLiteral("contacts")).toArray()) {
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
