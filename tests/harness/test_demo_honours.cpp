// crm-demo-service's honours are the rankings' of the periods that have
// ended: the first three places by completion rate earn praise ("1" to "3"),
// the last three teasing ("4" to "6"), the newest praise shown on the
// profile. A payment of today changes no ended period; one dated in last
// month moves last month's honours with its ranking, also after a restart.
#include "DemoServiceTest.h"

#include <QDate>
#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

class DemoHonours : public DemoService {
protected:
    // As the fixture's own account.
    QJsonObject ask(const QByteArray& path, const QJsonObject& param = {}) const { return DemoService::ask(path, token, param); }
    static QString textOf(const QJsonObject& object, const char* key)
    {
        const QJsonValue value = object.value(QLatin1String(key));
        return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
    }
    static double amountOf(QString text)
    {
        text.remove(QLatin1Char(','));
        text.remove(QChar(0xFFE5)); // "￥"
        return text.toDouble();
    }
    // A person's titles of a kind ("1" praising, "2" teasing) as
    // "TimeType/Honor/HonorTerm", newest first.
    QStringList titlesOf(const QString& id, const char* type) const
    {
        QStringList titles;
        for (const QJsonValue& group : ask("/rest/tarnUser/getHonorList", {{"user", id}, {"type", type}}).value(QStringLiteral("list")).toArray())
            for (const QJsonValue& value : group.toObject().value(QStringLiteral("list")).toArray())
                titles.append(textOf(value.toObject(), "TimeType") + u'/' + textOf(value.toObject(), "Honor") + u'/'
                              + textOf(value.toObject(), "HonorTerm"));
        return titles;
    }
    // The ranking of an ended period ("1" last month, "2" last quarter) by
    // completion rate: the people, first place first, with what was paid.
    QList<std::pair<QString, double>> rankedBy(const char* timeType) const
    {
        QList<std::pair<QString, double>> people;
        for (const QJsonValue& row : ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis",
                                         {{"timeType", timeType}, {"order", "2"}, {"sort", "2"}})
                                         .value(QStringLiteral("users")).toArray())
            people.append({textOf(row.toObject(), "ID"), amountOf(textOf(row.toObject(), "PaymentAmount"))});
        return people;
    }
    // Every ranked person's titles of the ended month and quarter are the
    // places the rankings give them, and nobody else holds one of them.
    void expectHonoursFollowTheRankings() const
    {
        const QDate month = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addMonths(-1);
        const QDate quarter = QDate(QDate::currentDate().year(), (QDate::currentDate().month() - 1) / 3 * 3 + 1, 1).addMonths(-3);
        const struct {
            const char* timeType;   // the ranking's
            const char* honourKind; // the title's
            QString term;
        } periods[] = {
            {"1", "2", QStringLiteral("%1年%2月").arg(month.year()).arg(month.month())},
            {"2", "3", QStringLiteral("%1年第%2季度").arg(quarter.year()).arg((quarter.month() + 2) / 3)},
        };
        for (const auto& period : periods) {
            SCOPED_TRACE(period.term.toStdString());
            const QList<std::pair<QString, double>> ranked = rankedBy(period.timeType);
            ASSERT_GE(ranked.size(), 6);
            for (qsizetype place = 0; place < ranked.size(); ++place) {
                const auto& [id, paid] = ranked.at(place);
                SCOPED_TRACE(id.toStdString());
                QString expected;
                if (place < 3 && paid > 0)
                    expected = QString::number(place + 1);
                else if (place >= ranked.size() - 3)
                    expected = QString::number(6 - (ranked.size() - 1 - place));
                QStringList held;
                for (const char* type : {"1", "2"})
                    for (const QString& title : titlesOf(id, type))
                        if (title.section(u'/', 0, 0) == QLatin1String(period.honourKind) && title.section(u'/', 2) == period.term)
                            held.append(title.section(u'/', 1, 1));
                EXPECT_EQ(held, expected.isEmpty() ? QStringList() : QStringList{expected});
            }
        }
    }
    // A deal of `owner`'s, large enough for two payments (a payment takes at
    // most what is left unpaid of its deal); its ID.
    QString largeDealOf(const QString& owner) const
    {
        const QJsonObject large{{"Name", QStringLiteral("全省推广项目")}, {"AccountID", "cu01"}, {"OwnerID", owner},
                                {"DiscoverDate", QDate::currentDate().addMonths(-2).toString(Qt::ISODate)},
                                {"AmountPlan", "2000000"}, {"Amount", "2000000"}};
        return textOf(ask("/rest/tarnOpportunity/save", {{"data", large}}), "ID");
    }
    // Every title of the people who may be ranked.
    QStringList allTitles() const
    {
        QStringList all;
        for (int id = 501; id <= 516; ++id)
            for (const char* type : {"1", "2"})
                for (const QString& title : titlesOf(QString::number(id), type))
                    all.append(QString::number(id) + u' ' + title);
        return all;
    }

    QString token;
};

TEST_F(DemoHonours, HonoursAreThePlacesOfEachEndedPeriodsRanking)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    expectHonoursFollowTheRankings();
    // The profile shows the newest praise of each.
    for (int id = 501; id <= 509; ++id) {
        SCOPED_TRACE(id);
        const QJsonObject shown = ask("/rest/tarnUser/summary", {{"ID", QString::number(id)}})
                                      .value(QStringLiteral("obj")).toObject().value(QStringLiteral("Honor")).toObject();
        const QStringList praise = titlesOf(QString::number(id), "1");
        EXPECT_EQ(shown.isEmpty() ? QString() : textOf(shown, "TimeType") + u'/' + textOf(shown, "Honor") + u'/' + textOf(shown, "HonorTerm"),
                  praise.value(0));
    }
}

TEST_F(DemoHonours, APaymentOfTodayKeepsTheEndedPeriodsAndOneOfLastMonthMovesThem)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QStringList before = allTitles();
    ASSERT_FALSE(before.isEmpty());
    const QList<std::pair<QString, double>> ranked = rankedBy("1");
    ASSERT_GE(ranked.size(), 6);
    // A deal of last month's last place, large enough for both payments.
    const QString last = ranked.last().first;
    const QString deal = largeDealOf(last);
    ASSERT_FALSE(deal.isEmpty());
    const auto pay = [&](const QDate& day) {
        const QJsonObject data{{"Amount", "900000"}, {"PaymentTime", day.toString(Qt::ISODate)}, {"Type", "1"}};
        EXPECT_EQ(crm("/rest/tarnPayment/save", token, {{"opportunityID", deal}, {"data", data}}).code(), 0);
    };
    pay(QDate::currentDate());
    EXPECT_EQ(allTitles(), before);
    // Dated in last month, it makes its payee last month's first.
    pay(QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1).addDays(-1));
    ASSERT_EQ(rankedBy("1").first().first, last);
    expectHonoursFollowTheRankings();
    const QStringList after = allTitles();
    EXPECT_NE(after, before);
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    EXPECT_EQ(allTitles(), after);
    expectHonoursFollowTheRankings();
}

// What is worked out of an ended period is worked out again once a payment
// leaves it: the honours a back-dated payment moved go back when that
// payment is moved to today or deleted.
TEST_F(DemoHonours, APaymentTakenOutOfLastMonthGivesItsHonoursBack)
{
    const struct {
        const char* name;
        bool removed; // else moved to today
    } cases[] = {{"moved to today", false}, {"deleted", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(restartLaidDownAt(QDateTime::currentDateTime())) << qPrintable(service.errors());
        token = signIn();
        const QList<std::pair<QString, double>> ranked = rankedBy("1");
        ASSERT_GE(ranked.size(), 6);
        const QString deal = largeDealOf(ranked.last().first);
        ASSERT_FALSE(deal.isEmpty());
        // Read with the deal there, then moved by a payment of last month's last day.
        const QStringList before = allTitles();
        const QJsonObject data{{"Amount", "900000"},
                               {"PaymentTime", QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1)
                                                   .addDays(-1).toString(Qt::ISODate)},
                               {"Type", "1"}, {"OwnerID", "501"}}; // the signed-in manager's, hers to change
        const QString payment = textOf(ask("/rest/tarnPayment/save", {{"opportunityID", deal}, {"data", data}}), "ID");
        ASSERT_FALSE(payment.isEmpty());
        ASSERT_NE(allTitles(), before);
        if (c.removed) {
            ask("/rest/tarnPayment/delete", {{"ID", payment}});
        } else {
            QJsonObject today = data;
            today.insert(QStringLiteral("ID"), payment);
            today.insert(QStringLiteral("PaymentTime"), QDate::currentDate().toString(Qt::ISODate));
            ask("/rest/tarnPayment/save", {{"opportunityID", deal}, {"data", today}});
        }
        EXPECT_EQ(allTitles(), before);
        expectHonoursFollowTheRankings();
    }
}

} // namespace
