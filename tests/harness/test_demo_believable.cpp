// The demo company as a sales manager reads it: targets that add up, deals
// named after their whole customer, dates that follow one another, deals
// paid in a few instalments, visits over the whole year, day reports that
// tell the visits their counters count, and colleagues checking in at
// times of their own. Each rule is checked over the data set as the
// service answers it.
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QMap>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace demo_believable {

using demo_data::amountOf;

class DemoBelievable : public DemoService {
protected:
    void SetUp() override
    {
        DemoService::SetUp();
        // Late in the evening: the day's reports are written and its visits made.
        ASSERT_TRUE(startAt(QDateTime(QDate::currentDate(), QTime(23, 30))))
            << qPrintable(service.errors());
        token = signIn();
        ASSERT_FALSE(token.isEmpty());
    }
    // As the fixture's own account.
    QJsonObject ask(const QByteArray& path, const QJsonObject& param = {}) const { return DemoService::ask(path, token, param); }
    // The targets of a scope's home summary by their period ("1" month, "2" quarter, "3" year).
    QMap<QString, double> targets(const QString& scope) const
    {
        QMap<QString, double> found;
        for (const QJsonValue& value : ask("/rest/tarnFrontPage/summary",
                                           {{"type", "1"}, {"sub", QJsonObject{{"ID", scope}}}})
                                           .value(QStringLiteral("opportunitySummary"))
                                           .toArray())
            found.insert(value.toObject().value(QStringLiteral("timeType")).toString(),
                         amountOf(value.toObject().value(QStringLiteral("target")).toString()));
        return found;
    }
    // Every deal the account's company lists, as its form reads it.
    QList<QJsonObject> deals() const
    {
        QList<QJsonObject> found;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows = ask("/rest/tarnOpportunity/getList",
                                        {{"scope", "7"}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list"))
                                        .toArray();
            for (const QJsonValue& row : rows)
                found.append(ask("/rest/tarnOpportunity/get",
                                 {{"ID", row.toObject().value(QStringLiteral("ID")).toString()}}));
            if (rows.size() < 25)
                break;
        }
        return found;
    }
    // Every check-in of a person ("" the account's own), newest first.
    QJsonArray checkIns(const QString& user) const
    {
        QJsonArray all;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows =
                ask("/rest/tarnUser/getTrace", {{"user", user}, {"page", QString::number(page)}})
                    .value(QStringLiteral("list"))
                    .toArray();
            for (const QJsonValue& row : rows)
                all.append(row);
            if (rows.size() < 25)
                break;
        }
        return all;
    }
    static QDateTime timeOf(const QJsonValue& checkIn)
    {
        return QDateTime::fromString(checkIn.toObject()
                                         .value(QStringLiteral("Time"))
                                         .toObject()
                                         .value(QStringLiteral("Date"))
                                         .toString(),
                                     QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    static QString spokenName(QString name)
    {
        for (const QString& suffix : {QStringLiteral("股份有限公司"), QStringLiteral("有限公司")})
            if (name.endsWith(suffix)) {
                name.chop(suffix.size());
                break;
            }
        return name;
    }
    static QDate dayOf(const QJsonValue& value)
    {
        return QDate::fromString(value.toString().left(10), Qt::ISODate);
    }

    QString token;
};

// A year's target is its four quarters', a quarter's its three months';
// a department's target is the sum of its people's, the sales centre's
// (the account's own view) that of its departments and its manager.
TEST_F(DemoBelievable, TargetsAddUp)
{
    const struct {
        const char* scope;
        QStringList parts; // whose targets it sums; none for a person
    } scopes[] = {
        {"501", {}},
        {"502", {}},
        {"503", {}},
        {"504", {}},
        {"505", {}},
        {"506", {}},
        {"507", {}},
        {"508", {}},
        {"509", {}},
        {"d1", {"502", "503", "504", "505"}},
        {"d2", {"506", "507", "508", "509"}},
        {"", {"501", "d1", "d2"}},
    };
    for (const auto& s : scopes) {
        SCOPED_TRACE(s.scope);
        const QMap<QString, double> own = targets(QLatin1String(s.scope));
        ASSERT_GT(own.value("1"), 0);
        EXPECT_EQ(own.value("2"), 3 * own.value("1"));
        EXPECT_EQ(own.value("3"), 4 * own.value("2"));
        if (s.parts.isEmpty())
            continue;
        for (const QString& period :
             {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}) {
            double sum = 0;
            for (const QString& part : s.parts)
                sum += targets(part).value(period);
            EXPECT_EQ(own.value(period), sum) << qPrintable(period);
        }
    }
}

// A deal is named after its customer's whole name (as it is known in talk,
// without "(股份)有限公司"), never a cut of it; its dates follow one
// another: found before its expected close, its win or loss and its last
// change.
TEST_F(DemoBelievable, DealsAreNamedAfterTheirCustomerAndDatedInOrder)
{
    const QList<QJsonObject> all = deals();
    ASSERT_EQ(all.size(),
              demo_data::listOf(demo_data::dataSetFile("customers.json"), "deals").size());
    for (const QJsonObject& deal : all) {
        const QString name = deal.value(QStringLiteral("Name")).toString();
        SCOPED_TRACE(name.toStdString());
        const QString customer = deal.value(QStringLiteral("AccountID"))
                                     .toObject()
                                     .value(QStringLiteral("Name"))
                                     .toString();
        ASSERT_FALSE(customer.isEmpty());
        EXPECT_TRUE(name.startsWith(spokenName(customer))) << qPrintable(customer);
        const QDate found = dayOf(deal.value(QStringLiteral("DiscoverDate")));
        ASSERT_TRUE(found.isValid());
        for (const char* later : {"ExpectedCloseDate", "EndDate", "ModifiedTime"})
            if (const QDate day = dayOf(deal.value(QLatin1String(later))); day.isValid()) {
                EXPECT_GE(day, found) << later;
            }
    }
}

// A won deal is paid in a few instalments (four at most), each after it was
// won, together no more than its amount.
TEST_F(DemoBelievable, ADealIsPaidInAFewInstalments)
{
    QMap<QString, QList<QJsonObject>> byDeal;
    for (int person = 501; person <= 509; ++person)
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows =
                ask("/rest/tarnPayment/getListByUser",
                    {{"user", QString::number(person)}, {"page", QString::number(page)}})
                    .value(QStringLiteral("list"))
                    .toArray();
            for (const QJsonValue& row : rows)
                byDeal[row.toObject()
                           .value(QStringLiteral("OpportunityID"))
                           .toObject()
                           .value(QStringLiteral("ID"))
                           .toString()]
                    .append(row.toObject());
            if (rows.isEmpty())
                break;
        }
    ASSERT_GT(byDeal.size(), 20);
    for (auto it = byDeal.cbegin(); it != byDeal.cend(); ++it) {
        SCOPED_TRACE(it.key().toStdString());
        EXPECT_LE(it.value().size(), 4);
        const QJsonObject deal = ask("/rest/tarnOpportunity/get", {{"ID", it.key()}});
        const QDate won = dayOf(deal.value(QStringLiteral("EndDate")));
        ASSERT_TRUE(won.isValid());
        double paid = 0;
        for (const QJsonObject& payment : it.value()) {
            paid += amountOf(payment.value(QStringLiteral("Amount")).toString());
            EXPECT_GE(dayOf(payment.value(QStringLiteral("PaymentTime"))), won);
        }
        EXPECT_LE(paid, amountOf(deal.value(QStringLiteral("Amount")).toString()));
    }
}

// Each salesperson's visits (check-ins at a customer) spread over the past
// year: in most of its months, none holding a large share of them, each at
// a customer the company had by then.
TEST_F(DemoBelievable, VisitsSpreadOverTheYear)
{
    QHash<QString, QDate> made;
    for (const QJsonValue& row :
         ask("/rest/tarnAccount/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}})
             .value(QStringLiteral("list"))
             .toArray())
        made.insert(row.toObject().value(QStringLiteral("ID")).toString(),
                    dayOf(row.toObject().value(QStringLiteral("CreatedTime"))));
    const QDate today = QDate::currentDate();
    for (const char* person : {"", "502", "503", "504", "505", "506", "507", "508", "509"}) {
        SCOPED_TRACE(person);
        QMap<QDate, int> byMonth;
        int visits = 0;
        for (const QJsonValue& checkIn : checkIns(QLatin1String(person))) {
            const QString customer =
                checkIn.toObject().value(QStringLiteral("AccountID")).toString();
            const QDate day = timeOf(checkIn).date();
            if (customer.isEmpty() || day < today.addYears(-1))
                continue;
            ++visits;
            ++byMonth[QDate(day.year(), day.month(), 1)];
            if (made.contains(customer)) {
                EXPECT_GE(day, made.value(customer)) << qPrintable(customer);
            }
        }
        EXPECT_GE(byMonth.size(), 9) << visits;
        for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it)
            EXPECT_LE(4 * it.value(), visits)
                << qPrintable(it.key().toString(QStringLiteral("yyyy-MM")));
    }
}

// A day report that tells how many customers were visited tells the
// number its 拜访 counter counts for that day.
TEST_F(DemoBelievable, ADayReportTellsTheVisitsItsCounterCounts)
{
    static const QRegularExpression told(
        QStringLiteral("(拜访|走访|上门回访)了?([一二两三四五六七八九十])家"));
    const QHash<QString, int> numbers{{"一", 1}, {"二", 2}, {"两", 2}, {"三", 3},
                                      {"四", 4}, {"五", 5}, {"六", 6}, {"七", 7},
                                      {"八", 8}, {"九", 9}, {"十", 10}};
    QJsonArray people;
    for (int id = 501; id <= 516; ++id)
        people.append(QString::number(id));
    int checked = 0;
    for (int ago = 0; ago < 7; ++ago) {
        const QDate day = QDate::currentDate().addDays(-ago);
        const QJsonObject option{{"TimeType", "day"},
                                 {"TimePeriod", day.toString(Qt::ISODate)},
                                 {"Type", "3"},
                                 {"UserID", people}};
        for (int page = 1; page < 20; ++page) {
            QJsonObject paged = option;
            paged.insert(QStringLiteral("PageNum"), QString::number(page));
            const QJsonArray rows = ask("/rest/tarnBriefing/getBriefingList", {{"option", paged}})
                                        .value(QStringLiteral("list"))
                                        .toArray();
            for (const QJsonValue& value : rows) {
                const QString text = value.toObject().value(QStringLiteral("Intro")).toString();
                const QRegularExpressionMatch match = told.match(text);
                if (!match.hasMatch())
                    continue;
                ++checked;
                EXPECT_EQ(value.toObject().value(QStringLiteral("AccountVisit")).toString(),
                          QString::number(numbers.value(match.captured(2))))
                    << qPrintable(text);
            }
            if (rows.isEmpty())
                break;
        }
    }
    EXPECT_GT(checked, 0);
}

// A colleague checks in at times of their own, within working hours: no
// one's visits step by the same time from one day to the next.
TEST_F(DemoBelievable, ColleaguesCheckInAtTimesOfTheirOwn)
{
    QSet<QTime> clocks;
    int read = 0;
    for (int id = 503; id <= 516; ++id) {
        SCOPED_TRACE(id);
        // The manager reads the check-ins of her own people only.
        if (crm("/rest/tarnUser/getTrace", token, {{"user", QString::number(id)}, {"page", "1"}}).code() != 0)
            continue;
        ++read;
        QList<QDateTime> days; // the last days', newest first
        for (const QJsonValue& checkIn : checkIns(QString::number(id))) {
            const QDateTime when = timeOf(checkIn);
            EXPECT_TRUE(when.time() >= QTime(8, 0) && when.time() <= QTime(21, 0))
                << qPrintable(when.toString(Qt::ISODate));
            clocks.insert(when.time());
            if (days.size() < 6)
                days.append(when);
        }
        ASSERT_EQ(days.size(), 6);
        QSet<qint64> steps;
        for (qsizetype i = 1; i < days.size(); ++i)
            steps.insert(days.at(i).time().secsTo(days.at(i - 1).time()));
        EXPECT_GT(steps.size(), 2);
    }
    EXPECT_GE(read, 2);
    EXPECT_GT(clocks.size(), 30 * read);
}

} // namespace demo_believable
