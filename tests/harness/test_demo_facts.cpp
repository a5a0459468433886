// crm-demo-service's company as its people see it: a record is written on one
// object, so it stands on that object's timeline alone and once in its
// author's own list; the customers, contacts and deals look like a company's
// (names of their own, deals spread over the stages as sales run, dates over
// the year that follow one another).
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

QString textAt(const QJsonObject& object, const char* key, const char* inner = nullptr)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return inner ? value.toObject().value(QLatin1String(inner)).toString() : value.toString();
}

QDate dayOf(const QString& text) { return QDate::fromString(text.left(10), Qt::ISODate); }

class DemoFacts : public DemoService {
protected:
    using DemoService::ask;
    // The whole timeline of records of one object (objType "1" a customer,
    // "4" a deal, "2" a contact), as the detail screen pages through it.
    QJsonArray timeline(const QString& token, const QString& objType, const QString& id) const
    {
        return ask("/rest/tarnRecord/getList", token,
                   {{"type", "3"}, {"objType", objType}, {"ID", id}, {"page", "1"}, {"rowsPerPage", "500"}})
            .value(QStringLiteral("list")).toArray();
    }
    // A person's own records ("我的记录", "TA的记录").
    QJsonArray ownRecords(const QString& token, const QString& user, int rows = 500) const
    {
        return ask("/rest/tarnRecord/getList", token,
                   {{"type", "2"}, {"user", user}, {"page", "1"}, {"rowsPerPage", QString::number(rows)}})
            .value(QStringLiteral("list")).toArray();
    }
    QJsonArray all(const QByteArray& path, const QString& token) const
    {
        QJsonArray rows;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray more = ask(path, token, {{"scope", "7"}, {"page", QString::number(page)}, {"rowsPerPage", "-1"}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : more)
                rows.append(row);
            if (more.size() < 25)
                break;
        }
        return rows;
    }
    // What one row of a list shows: its text and its time.
    static QString shown(const QJsonObject& record)
    {
        return textAt(record, "Content") + u'|' + textAt(record, "Time", "DetailTime");
    }
};

// The customer, its deal, its contact and its stalled deal each list the
// records written on them, and only those: no record stands on two of them,
// and each names the object it was written on as its source.
TEST_F(DemoFacts, EachRecordStandsOnTheObjectItWasWrittenOn)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const struct {
        const char* objType;
        const char* id;
        const char* label;
    } objects[] = {{"1", "cu02", "客户"}, {"4", "op002", "生意"}, {"2", "ct002", "联系人"}, {"4", "op122", "生意"}};
    QHash<QString, QString> standsOn;
    for (const auto& object : objects) {
        SCOPED_TRACE(object.id);
        const QJsonArray rows = timeline(token, QString::fromLatin1(object.objType), QString::fromLatin1(object.id));
        EXPECT_FALSE(rows.isEmpty());
        for (const QJsonValue& value : rows) {
            const QJsonObject record = value.toObject();
            const QString id = textAt(record, "ID");
            EXPECT_EQ(textAt(record, "From", "ObjID"), QLatin1String(object.id)) << qPrintable(id);
            if (record.value(QStringLiteral("From")).toObject().contains(QStringLiteral("Label"))) {
                EXPECT_EQ(textAt(record, "From", "Label"), QString::fromUtf8(object.label)) << qPrintable(id);
            }
            EXPECT_FALSE(standsOn.contains(id)) << qPrintable(id) << " stands on " << qPrintable(standsOn.value(id))
                                                << " and " << object.id;
            standsOn.insert(id, QString::fromLatin1(object.id));
        }
    }
    // The customer's own records fill more than one page of its timeline.
    EXPECT_GT(timeline(token, QStringLiteral("1"), QStringLiteral("cu02")).size(), 25);
}

// Each person's own list shows each of their records once: no record twice,
// and no two rows that say the same thing at the same time.
TEST_F(DemoFacts, APersonsOwnListShowsEachRecordOnce)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    for (const char* user : {"501", "502", "503", "504", "505", "507", "513", "515"}) {
        SCOPED_TRACE(user);
        QSet<QString> ids;
        QSet<QString> rows;
        QSet<QString> texts;
        const QJsonArray records = ownRecords(token, QString::fromLatin1(user));
        for (const QJsonValue& value : records) {
            const QJsonObject record = value.toObject();
            EXPECT_EQ(textAt(record, "OwnerID", "ID"), QLatin1String(user));
            EXPECT_FALSE(ids.contains(textAt(record, "ID"))) << qPrintable(textAt(record, "ID"));
            EXPECT_FALSE(rows.contains(shown(record))) << qPrintable(shown(record));
            // A person does not write the same words twice.
            if (!textAt(record, "Content").isEmpty()) {
                EXPECT_FALSE(texts.contains(textAt(record, "Content"))) << qPrintable(textAt(record, "Content"));
            }
            ids.insert(textAt(record, "ID"));
            rows.insert(shown(record));
            texts.insert(textAt(record, "Content"));
        }
    }
}

// "我的记录" in the client shows each of the user's records once: its
// first page holds as many rows as the service has different records.
TEST_F(DemoFacts, MyRecordsShowEachRecordOnce)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QSet<QString> different;
    for (const QJsonValue& record : ownRecords(token, QStringLiteral("501"), 25))
        different.insert(shown(record.toObject()));
    ASSERT_GT(different.size(), 3);
    DriveRunner runner(service.settings());
    runner.onAsk(QStringLiteral("count"), [&](const QString& what) -> QString {
        return what == QLatin1String("records") ? QString::number(different.size()) : QString();
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_my_records")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// The company's contacts have names of their own; its deals stand more in
// the early stages than in the late ones; its customers were taken on over
// the year, each before its deals were found, a deal found before it closed
// and won before its first payment came in.
TEST_F(DemoFacts, TheCompanyLooksLikeACompany)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QDate today = QDate::currentDate();

    const QJsonArray contacts = ask("/rest/tarnContact/getList", token, {{"scope", "7"}}).value(QStringLiteral("list")).toArray();
    ASSERT_GT(contacts.size(), 50);
    QMap<QString, int> names;
    for (const QJsonValue& contact : contacts)
        ++names[textAt(contact.toObject(), "Name")];
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        EXPECT_EQ(it.value(), 1) << qPrintable(it.key());

    const QJsonArray customers = all("/rest/tarnAccount/getList", token);
    ASSERT_GT(customers.size(), 30);
    QHash<QString, QDate> takenOn;
    QDate firstCustomer = today;
    QDate lastCustomer;
    for (const QJsonValue& value : customers) {
        const QDate created = dayOf(textAt(value.toObject(), "CreatedTime"));
        ASSERT_TRUE(created.isValid()) << qPrintable(textAt(value.toObject(), "ID"));
        EXPECT_LE(created, today);
        takenOn.insert(textAt(value.toObject(), "ID"), created);
        firstCustomer = std::min(firstCustomer, created);
        lastCustomer = std::max(lastCustomer, created);
    }
    EXPECT_GT(firstCustomer.daysTo(lastCustomer), 270);
    EXPECT_LE(firstCustomer.daysTo(today), 366);

    const QJsonArray deals = all("/rest/tarnOpportunity/getList", token);
    ASSERT_GT(deals.size(), 50);
    QMap<int, int> atStage;
    QDate firstFound = today;
    QDate lastFound;
    for (const QJsonValue& row : deals) {
        const QString id = textAt(row.toObject(), "ID");
        SCOPED_TRACE(id.toStdString());
        const QJsonObject deal = ask("/rest/tarnOpportunity/get", token, {{"ID", id}});
        const int stage = textAt(deal, "Stage").toInt();
        ++atStage[stage];
        const QDate found = dayOf(textAt(deal, "DiscoverDate"));
        ASSERT_TRUE(found.isValid());
        firstFound = std::min(firstFound, found);
        lastFound = std::max(lastFound, found);
        EXPECT_GE(found, takenOn.value(textAt(deal, "AccountID", "ID")));
        EXPECT_LE(found, today);
        EXPECT_TRUE(dayOf(textAt(deal, "ExpectedCloseDate")).isValid());
        if (stage < 5)
            continue;
        const QDate closed = dayOf(textAt(deal, "EndDate"));
        EXPECT_GE(closed, found);
        if (stage != 5)
            continue;
        const QJsonArray payments = ask("/rest/tarnPayment/getList", token, {{"opportunityID", id}, {"page", "1"}})
                                        .value(QStringLiteral("list")).toArray();
        for (const QJsonValue& payment : payments)
            EXPECT_LE(closed, dayOf(textAt(payment.toObject(), "PaymentTime"))) << qPrintable(textAt(payment.toObject(), "PaymentTime"));
    }
    EXPECT_GT(firstFound.daysTo(lastFound), 180);
    // 1 初期沟通 .. 4 商务谈判: fewer deals reach each later stage.
    for (int stage = 2; stage <= 4; ++stage)
        EXPECT_LE(atStage.value(stage), atStage.value(stage - 1)) << stage;
    EXPECT_GT(atStage.value(1), 2 * atStage.value(4));
}

} // namespace
