// A seeded random walk of the client's own writes over the demo service:
// both demo accounts and one registered on the demo act at random (create
// and edit customers, contacts and deals, move, win, lose and void deals,
// record payments, write, comment and like records, check in, read notices,
// rename themselves, switch company, chat, rename a discussion, call),
// with restarts and the service's clock moved across minutes and midnight.
// After each act the walk reads the replies the act must change and checks
// them against its own model: the act's own row on each list of dynamics
// it must reach (and on no home the chart keeps it from), the notice it
// makes and the counts, the customer's head and the home's paid totals
// worked out from the walk's own deals, and every other account's reads and
// writes of what it made, refused and unlisted where the chart hides it.
// Every so many steps and at each restart it sweeps every read of every
// account: a reply is the same before and after a restart, and no read
// changes a later one.
//
// CRM_WALK_SEED and CRM_WALK_STEPS choose the walk (a failure prints both,
// with the step); CRM_WALK_LONG=<minutes> walks seed after seed from there
// (test DemoWalk.LongRun, off otherwise). The walk itself is the fixture
// DemoWalk of walk/DemoWalkTest.h; these are its tests over the service.
#include "kits/homefeed/ZQHomeRequest.h"
#include "walk/DemoWalkTest.h"

#include <QDateTime>
#include <QDir>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>

namespace demo_walk {

// The walk from a time of day early, at noon and late in the evening:
// the laid-down day, the due notices and the acts' times each meet a
// different hour.
class DemoWalkHours : public DemoWalk, public ::testing::WithParamInterface<QTime> {};

TEST_P(DemoWalkHours, RandomActsKeepEveryReplyTrue)
{
    steps = qEnvironmentVariableIsSet("CRM_WALK_STEPS") ? steps : 120;
    const QStringList met = findings(GetParam());
    ASSERT_TRUE(met.isEmpty()) << qPrintable(met.join(u'\n')) << '\n' << where();
    for (int kind = 0; kind < kActKinds; ++kind)
        EXPECT_GT(counts[kind], 0) << actName(Act(kind)) << " never occurred; " << where();
}

INSTANTIATE_TEST_SUITE_P(Hours, DemoWalkHours, ::testing::Values(QTime(6, 40), QTime(12, 5), QTime(23, 10)),
                         [](const ::testing::TestParamInfo<QTime>& info) {
                             return info.param.toString(QStringLiteral("'at'HHmm")).toStdString();
                         });

// Many seeds, many steps each, from the seeds' own times of day: off unless
// CRM_WALK_LONG gives the minutes to walk (CRM_WALK_STEPS the steps of each
// seed, 500 unless set). It prints the seeds, steps and findings.
TEST_F(DemoWalk, LongRun)
{
    const int minutes = qEnvironmentVariableIntValue("CRM_WALK_LONG");
    if (minutes <= 0)
        GTEST_SKIP() << "CRM_WALK_LONG is not set";
    const quint64 first = seed;
    if (!qEnvironmentVariableIsSet("CRM_WALK_STEPS"))
        steps = 500;
    const QDateTime until = QDateTime::currentDateTimeUtc().addSecs(60 * minutes);
    int walks = 0;
    qint64 walked = 0;
    QStringList all;
    for (seed = first; QDateTime::currentDateTimeUtc() < until; ++seed) {
        // Each seed on a fresh data folder and service.
        service.stop();
        ASSERT_TRUE(QDir(data.path()).removeRecursively() && QDir().mkpath(data.path()));
        forgetWalk();
        random.seed(seed);
        const QStringList met = findings({});
        ++walks;
        walked += qMin(step, steps);
        for (const QString& finding : met)
            all.append(QStringLiteral("seed %1: %2").arg(seed).arg(finding));
        std::printf("long walk: seed %llu, %d steps, %lld findings\n", static_cast<unsigned long long>(seed), qMin(step, steps),
                    static_cast<long long>(met.size()));
        std::fflush(stdout);
    }
    std::printf("long walk: %d seeds from %llu, %lld steps, %lld findings\n", walks, static_cast<unsigned long long>(first),
                static_cast<long long>(walked), static_cast<long long>(all.size()));
    EXPECT_TRUE(all.isEmpty()) << qPrintable(all.join(u'\n'));
}

// The reply with the key at `path` (keys, and indexes into arrays) renamed to `to`.
QJsonValue renamed(const QJsonValue& value, QStringList path, const QString& to)
{
    if (path.isEmpty())
        return value;
    const QString step = path.takeFirst();
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        const int index = step.toInt();
        if (index < array.size())
            array.replace(index, renamed(array.at(index), path, to));
        return array;
    }
    QJsonObject object = value.toObject();
    if (path.isEmpty()) {
        const QJsonValue moved = object.take(step);
        object.insert(to, moved);
    } else {
        object.insert(step, renamed(object.value(step), path, to));
    }
    return object;
}


// The walk reads each reply through the client's record of it: a reply of
// the service with one key the client reads renamed fails the walk's
// reader, naming the key, where the reply as sent passes it.
TEST_F(DemoWalk, AReplyLackingAKeyTheClientReadsFailsTheWalk)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    // A customer with deals in its portrait.
    QString customer;
    QStringList customers = customerList(crmData(crm("/rest/tarnAccount/getList", token, wholeCustomerList())), "customers").keys();
    customers.sort();
    for (const QString& id : customers)
        if (customer.isEmpty() && !portraitDealIds(crmData(crm("/rest/tarnAccount/profile", token, byId(id))), "portrait").isEmpty())
            customer = id;
    ASSERT_FALSE(customer.isEmpty());
    using Reader = std::function<void(const QJsonValue&)>;
    const struct {
        QByteArray path;
        QJsonObject param;
        Reader read;
        QStringList key; // the path of the key renamed
        const char* lacked;
    } cases[] = {
        {"/rest/tarnAccount/getList", wholeCustomerList(), [](const QJsonValue& data) { customerList(data, "customers"); },
         {"list", "0", "Name"}, "Name"},
        {"/rest/tarnAccount/getList", wholeCustomerList(), [](const QJsonValue& data) { customerList(data, "customers"); },
         {"list", "0", "OwnerID"}, "OwnerID"},
        {"/rest/tarnAccount/getList", wholeCustomerList(), [](const QJsonValue& data) { customerList(data, "customers"); },
         {"count"}, "count"},
        {"/rest/tarnOpportunity/getList", request<ZQBusinessListParamer>([](auto& param) { param.setScope(QStringLiteral("7")); }),
         [](const QJsonValue& data) { dealList(data, "deals"); }, {"list", "0", "PaymentAmountDisplay"}, "PaymentAmountDisplay"},
        {ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("1")), [](const QJsonValue& data) { homeFigures(data, "home"); },
         {"opportunitySummary", "0", "paid"}, "paid"},
        {ZQHomeRequest::kSummaryPath, homeSummary(QStringLiteral("1")), [](const QJsonValue& data) { homeFigures(data, "home"); },
         {"notice", "0", "count"}, "notice.count"},
        {ZQHomeRequest::kNoticeCountPath, noticeCount(), [](const QJsonValue& data) { unreadCount(data, "unread"); },
         {"count"}, "count"},
        {"/rest/tarnAccount/profile", byId(customer), [](const QJsonValue& data) { portraitDealIds(data, "portrait"); },
         {"opportunities", "0", "ID"}, "ID"},
        {"/rest/tarnAccount/summary", byId(customer), [](const QJsonValue& data) { summaryTimeline(data, "summary"); },
         {"records"}, "records"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path.toStdString() + ' ' + c.key.join(u'.').toStdString());
        const QJsonValue reply = crmData(crm(c.path, token, c.param));
        EXPECT_EQ(failuresOf([&](const auto&) { c.read(reply); }), QStringList()) << "the reply as sent";
        const QStringList failed =
            failuresOf([&](const auto&) { c.read(renamed(reply, c.key, c.key.last() + QStringLiteral("_renamed"))); });
        ASSERT_FALSE(failed.isEmpty()) << "a reply without " << c.lacked << " passed the walk's reader";
        EXPECT_TRUE(failed.first().contains(QStringLiteral("the reply lacks %1,").arg(QLatin1String(c.lacked)))) << qPrintable(failed.first());
    }
}

} // namespace demo_walk
