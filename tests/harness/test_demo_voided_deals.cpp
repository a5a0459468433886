// A voided deal is no longer business: every figure of crm-demo-service
// leaves it out (a customer's head and portrait, the home's paid total, the
// life cycle, the briefing), and a deal counts as moved on in a briefing
// when its stage moved, not when any of its fields was edited.
#include "DemoDataFiles.h"
#include "DemoServiceTest.h"
#include "DriveRunner.h"

#include <QJsonArray>
#include <QRegularExpression>
#include <functional>
#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_voided_deals {

using demo_data::amountOf;

QString textOf(const QJsonObject& object, const char* key)
{
    const QJsonValue value = object.value(QLatin1String(key));
    return value.isDouble() ? QString::number(value.toInteger()) : value.toString();
}

// 华信建材有限公司, on the manager's lists, with one deal won already.
const QString kCustomer = QStringLiteral("cu02");

class DemoVoidedDeals : public DemoService {
protected:
    using DemoService::ask;
    QJsonObject briefingOfToday(const QString& token) const
    {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", today.toString(Qt::ISODate)}};
        return ask("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}});
    }
    QJsonObject monthOnTheHome(const QString& token) const
    {
        return ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}})
            .value(QStringLiteral("opportunitySummary"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("paid"))
            .toObject();
    }
    // The customer's life-cycle kind and the wins its portrait names ("成交N次", 0 for none).
    std::pair<QString, int> lifeCycle(const QString& token) const
    {
        const QJsonObject cycle = ask("/rest/tarnAccount/profile", token, {{"ID", kCustomer}})
                                      .value(QStringLiteral("cycle"))
                                      .toArray()
                                      .at(0)
                                      .toObject();
        static const QRegularExpression wins(QStringLiteral("成交(\\d+)次"));
        return {textOf(cycle, "cycle"), wins.match(textOf(cycle, "desc")).captured(1).toInt()};
    }
    // Makes a deal of the manager's on the customer, won today for `amount`,
    // with `paid` received today: its ID.
    QString wonAndPaid(const QString& token, const QString& amount, const QString& paid) const
    {
        const QJsonObject data{{"Name", QStringLiteral("年底加购项目")},
                               {"AccountID", kCustomer},
                               {"OwnerID", "501"},
                               {"DiscoverDate", today.addDays(-20).toString(Qt::ISODate)},
                               {"AmountPlan", amount}};
        const QString deal =
            textOf(ask("/rest/tarnOpportunity/save", token, {{"data", data}}), "ID");
        EXPECT_FALSE(deal.isEmpty());
        ask("/rest/tarnOpportunity/save", token,
            {{"data", QJsonObject{{"ID", deal},
                                  {"Stage", "5"},
                                  {"EndDate", today.toString(Qt::ISODate)},
                                  {"Amount", amount}}}});
        ask("/rest/tarnPayment/save", token,
            {{"opportunityID", deal},
             {"data", QJsonObject{{"Amount", paid},
                                  {"PaymentTime", today.toString(Qt::ISODate)},
                                  {"Type", "1"},
                                  {"OwnerID", "501"}}}});
        return deal;
    }
    bool startToday() { return startAt(QDateTime(today, QTime(10, 0))); }

    const QDate today = QDate::currentDate();
};

// Each figure once with the won deal, and again after it was voided: the
// voided deal's amount, payment and win are gone from every one.
TEST_F(DemoVoidedDeals, AVoidedWonDealLeavesEveryFigure)
{
    ASSERT_TRUE(startToday()) << qPrintable(service.errors());
    const QString token = signIn();
    const double amount = 78000, paid = 20000;
    const QString deal = wonAndPaid(token, QStringLiteral("78000"), QStringLiteral("20000"));
    ASSERT_FALSE(deal.isEmpty());

    const struct Figure {
        const char* name;
        std::function<double()> value;
        double voided; // what voiding takes from it
    } figures[] = {
        {"生意X",
         [&] {
             return textOf(ask("/rest/tarnAccount/summary", token, {{"ID", kCustomer}}),
                           "opportunityCount")
                 .toDouble();
         },
         1},
        {"成交金额",
         [&] {
             return amountOf(textOf(ask("/rest/tarnAccount/summary", token, {{"ID", kCustomer}}),
                                    "totalAmount"));
         },
         amount},
        {"回款金额",
         [&] {
             return amountOf(textOf(ask("/rest/tarnAccount/summary", token, {{"ID", kCustomer}}),
                                    "paymentAmount"));
         },
         paid},
        {"首页本月回款", [&] { return amountOf(textOf(monthOnTheHome(token), "totalAmountPlan")); },
         paid},
        {"首页本月回款笔数",
         [&] {
             return textOf(monthOnTheHome(token), "totalCount")
                 .remove(QStringLiteral("笔"))
                 .toDouble();
         },
         1},
        {"画像成交金额",
         [&] {
             return amountOf(textOf(ask("/rest/tarnAccount/profile", token, {{"ID", kCustomer}}),
                                    "totalAmount"));
         },
         amount},
        {"画像回款金额",
         [&] {
             return amountOf(textOf(ask("/rest/tarnAccount/profile", token, {{"ID", kCustomer}}),
                                    "paymentAmount"));
         },
         paid},
        {"生命周期成交次数", [&] { return double(lifeCycle(token).second); }, 1},
        {"简报成交金额", [&] { return amountOf(textOf(briefingOfToday(token), "AmountDeal")); },
         amount},
        {"简报回款金额", [&] { return amountOf(textOf(briefingOfToday(token), "AmountRtn")); },
         paid},
        {"简报赢单", [&] { return textOf(briefingOfToday(token), "OpportunityWin").toDouble(); },
         1},
    };
    QList<double> before;
    for (const Figure& figure : figures)
        before.append(figure.value());
    const auto [kindBefore, winsBefore] = lifeCycle(token);
    ASSERT_EQ(winsBefore, 2);
    EXPECT_EQ(kindBefore, QStringLiteral("3"));

    ASSERT_EQ(crm("/rest/tarnOpportunity/disable", token, {{"ID", deal}}).code(), 0);
    for (qsizetype i = 0; i < std::ssize(figures); ++i) {
        SCOPED_TRACE(figures[i].name);
        EXPECT_GE(before.at(i), figures[i].voided);
        EXPECT_DOUBLE_EQ(figures[i].value(), before.at(i) - figures[i].voided);
    }
    // One win left: the kind the portrait names is the one of a single win.
    EXPECT_EQ(lifeCycle(token), std::pair(QStringLiteral("2"), 1));
    // The deal itself stays listed, voided.
    EXPECT_EQ(textOf(ask("/rest/tarnOpportunity/summary", token, {{"ID", deal}})
                         .value(QStringLiteral("obj"))
                         .toObject(),
                     "Status"),
              QStringLiteral("3"));
}

// The manager voids a won deal (the test did, over the service): her home's
// month total and the customer's head show the figures without it.
TEST_F(DemoVoidedDeals, TheHeadAndTheHomeShowNoVoidedDeal)
{
    ASSERT_TRUE(startToday()) << qPrintable(service.errors());
    const QString token = signIn();
    const QJsonObject head = ask("/rest/tarnAccount/summary", token, {{"ID", kCustomer}});
    const QString homePaid = textOf(monthOnTheHome(token), "totalAmountPlan");
    const QString deal = wonAndPaid(token, QStringLiteral("78000"), QStringLiteral("20000"));
    ASSERT_EQ(crm("/rest/tarnOpportunity/disable", token, {{"ID", deal}}).code(), 0);
    DriveRunner runner(service.settings());
    runner.onAsk(QStringLiteral("figure"), [&](const QString& what) -> QString {
        if (what == QLatin1String("home"))
            return homePaid;
        if (what == QLatin1String("won"))
            return QStringLiteral("成交金额") + textOf(head, "totalAmount");
        if (what == QLatin1String("paid"))
            return QStringLiteral("回款金额") + textOf(head, "paymentAmount");
        if (what == QLatin1String("deals"))
            return QStringLiteral("生意X") + textOf(head, "opportunityCount");
        return {};
    });
    const DriveRun run = runner.run(DriveRunner::scriptPath(
        QStringLiteral("harness"), QStringLiteral("demo_service_voided_deal")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// 进展生意 counts the deals whose stage the person moved that day: moved on
// its detail or on its form, once per deal; making a deal or editing its
// name or amount moves nothing.
TEST_F(DemoVoidedDeals, ADealMovesOnWhenItsStageMoves)
{
    ASSERT_TRUE(startToday()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto moved = [&] { return textOf(briefingOfToday(token), "OpportunityProcess").toInt(); };
    const auto save = [&](const QJsonObject& data) {
        return crm("/rest/tarnOpportunity/save", token, {{"data", data}});
    };
    QString first, second;
    const auto made = [&](QString& id) {
        const RawAnswer answer = save({{"Name", QStringLiteral("机房改造")},
                                       {"AccountID", kCustomer},
                                       {"OwnerID", "501"},
                                       {"DiscoverDate", today.addDays(-30).toString(Qt::ISODate)},
                                       {"AmountPlan", "40000"}});
        id = textOf(crmData(answer).toObject(), "ID");
        return answer.code();
    };
    const struct {
        const char* act;
        std::function<int()> send;
        int moves;
    } acts[] = {
        {"made", [&] { return made(first); }, 0},
        {"name edited",
         [&] {
             return save({{"ID", first}, {"Name", "机房改造二期"}}).code();
         },
         0},
        {"amount edited",
         [&] {
             return save({{"ID", first}, {"AmountPlan", "45000"}}).code();
         },
         0},
        {"stage moved on its detail",
         [&] {
             return crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", first}, {"stage", "2"}})
                 .code();
         },
         1},
        {"stage moved again",
         [&] {
             return crm("/rest/tarnOpportunity/modifyStage", token, {{"ID", first}, {"stage", "3"}})
                 .code();
         },
         0},
        {"another made", [&] { return made(second); }, 0},
        {"its stage moved on its form",
         [&] {
             return save({{"ID", second}, {"Stage", "4"}}).code();
         },
         1},
    };
    for (const auto& act : acts) {
        SCOPED_TRACE(act.act);
        const int before = moved();
        ASSERT_EQ(act.send(), 0);
        EXPECT_EQ(moved(), before + act.moves);
    }
}

} // namespace demo_voided_deals
