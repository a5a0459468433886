#pragma once

#include "CrmModel.h"
#include "PaidDeals.h"

#include <QDate>
#include <QJsonObject>
#include <QList>
#include <QString>

// What one person did on one day, laid down in the model so that the
// briefing counters counted for that day's period come out as given: the
// amounts won and paid, and how many customers were made and visited, deals
// found, moved on, won and lost, contacts made and reached by a record,
// records written, dynamics (acts) and check-ins. The model's own deals,
// customers, contacts, payments and traces are replaced; the acts are added.
struct BriefingWork {
    double won = 0, paid = 0;
    int customersMade = 0, customersVisited = 0;
    int dealsFound = 0, dealsMoved = 0, dealsWon = 0, dealsLost = 0;
    int contactsMade = 0, contactsReached = 0;
    int records = 0, dynamics = 0, checkIns = 0;

    void layDown(CrmModel& crm, const QString& person, const QDate& day) const
    {
        const QString date = day.toString(Qt::ISODate);
        const QString before = day.addYears(-1).toString(Qt::ISODate);
        const auto timeOf = [&](int n) {
            return QJsonObject{{"Date", date}, {"DetailTime", date + QStringLiteral(" %1:00").arg(8 + n % 10, 2, 10, QLatin1Char('0'))}};
        };
        QList<CrmModel::Deal> deals;
        const auto deal = [&](const QString& stage, const QString& found, const QString& ended, double amount) {
            CrmModel::Deal d;
            d.id = QStringLiteral("bw-d%1").arg(deals.size() + 1);
            d.name = QStringLiteral("生意") + d.id;
            d.stage = stage;
            d.discoverDate = found;
            d.endDate = ended;
            d.amount = QString::number(amount, 'f', 2);
            d.ownerId = person;
            deals.append(d);
        };
        // The first deal won carries the whole amount.
        for (int i = 0; i < dealsWon; ++i)
            deal(QStringLiteral("5"), before, date, i == 0 ? won : 0);
        for (int i = 0; i < dealsLost; ++i)
            deal(QStringLiteral("6"), before, date, 0);
        for (int i = 0; i < dealsFound; ++i)
            deal(QStringLiteral("1"), date, QString(), 0);
        crm.setDeals(deals);
        for (int i = 0; i < dealsMoved && i < deals.size(); ++i)
            crm.recordAct({.when = day.startOfDay().addSecs(3600 * (8 + i)), .by = person,
                           .kind = QString::fromLatin1(CrmModel::kStage), .objectKind = CrmModel::Deals,
                           .objectId = deals.at(i).id, .objectName = deals.at(i).name, .stage = QStringLiteral("2")});
        QList<CrmModel::Payment> payments;
        if (paid != 0 && !deals.isEmpty()) {
            payments.append(PaidDeals::payment(QStringLiteral("bw-p1"), deals.first().id, paid, day));
            payments.last().ownerId = person;
        }
        crm.setPayments(payments);

        QList<CrmModel::Customer> customers;
        for (int i = 1; i <= customersMade; ++i)
            customers.append({.id = QStringLiteral("bw-c%1").arg(i), .name = QStringLiteral("客户%1").arg(i),
                              .created = date, .ownerId = person});
        crm.setCustomers(customers);
        QList<QJsonObject> traces;
        for (int i = 1; i <= checkIns; ++i) {
            QJsonObject trace{{"ID", QStringLiteral("bw-t%1").arg(i)}, {"Time", timeOf(i)}};
            if (i <= customersVisited)
                trace.insert("AccountID", QStringLiteral("bw-v%1").arg(i));
            traces.append(trace);
        }
        crm.setTraces(person, traces);

        // Contacts made that day, and older ones for the records to reach.
        QList<CrmModel::Contact> contacts;
        for (int i = 1; i <= qMax(contactsMade, contactsReached); ++i) {
            CrmModel::Contact contact;
            contact.id = QStringLiteral("bw-k%1").arg(i);
            contact.name = QStringLiteral("联系人%1").arg(i);
            contact.ownerId = person;
            contact.created = i <= contactsMade ? date : before;
            contacts.append(contact);
        }
        crm.setContacts(contacts);
        // Each record reaches a contact of its own while there are contacts to reach.
        for (int i = 1; i <= records; ++i)
            crm.setActivityRecord(QJsonObject{
                {"ID", QStringLiteral("bw-r%1").arg(i)},
                {"OwnerID", QJsonObject{{"ID", person}}},
                {"Time", timeOf(i)},
                {"From", QJsonObject{{"ObjID", i <= contactsReached ? contacts.at(i - 1).id : QStringLiteral("bw-none")}}}});
        // The person's dynamics are their acts of the day: the stage moves
        // above are some of them, edits of the day's first customer the rest.
        const int moved = qMin(dealsMoved, int(deals.size()));
        for (int i = moved; i < dynamics; ++i)
            crm.recordAct({.when = day.startOfDay().addSecs(3600 * 8 + 60 * i), .by = person,
                           .kind = QString::fromLatin1(CrmModel::kEdited), .objectKind = CrmModel::Customers,
                           .objectId = QStringLiteral("bw-c1"), .objectName = QStringLiteral("客户1")});
    }
};
