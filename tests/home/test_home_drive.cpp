// The whole client driven by the scripts of tests/home/drive against the
// fake back end; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "LifeCycleDates.h"
#include "PaidDeals.h"
#include "ProfileAndNotices.h"
#include "ScopeOrgChart.h"
#include "ScriptedReplyData.h"
#include "SignedInOwners.h"
#include "UnreadNotices.h"
#include "WeChatModel.h"

#include <QColor>

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <gtest/gtest.h>
#include <utility>

namespace {

// The two phone numbers identify the accounts throughout the fixture: SetUp registers the users
// under them, adds their memberships, and passes them to setHomeSummary as the person a summary
// belongs to.
const QString kManager = QStringLiteral("13800000081");
const QString kSalesperson = QStringLiteral("13800000082");
const QString kPassword = QStringLiteral("Crm-Pass-8");
const QString kSummaryPath = QString::fromLatin1(CrmModel::kHomeSummaryPath);
// The team of the analyses model's tree the manager picks.
const QString kEastTeam = QStringLiteral("21");

// Builds a home summary of three rows, each a target, a paid sum, a count and a rate. The
// arguments fill the first row and the paid sum of the third; the rest is fixed. Nothing is
// calculated, so a caller passes a rate that suits its own figures: 32000 paid of 50000 goes with
// "64%".
QJsonObject dashboard(const char* target, const char* paid, const char* count, const char* rate,
                      const char* yearPaid)
{
    // The counts contain the character 笔, so the arguments are decoded as UTF-8; Latin-1 would
    // garble them.
    const auto t = [](const char* s) { return QString::fromUtf8(s); };
    return CrmModel::homeSummaryJson({{t(target), t(paid), t(count), t(rate)},
                                      {QStringLiteral("150000"), QStringLiteral("88000"), QStringLiteral("11笔"),
                                       QStringLiteral("58.6%")},
                                      {QStringLiteral("600000"), t(yearPaid), QStringLiteral("27笔"),
                                       QStringLiteral("35%")}},
                                     {});
}

// SetUp fills the models with one company, its manager and its salesperson, and installs the
// models on the fake back end. A test then adds what its case needs, runs its script through
// runScript and reads the requests kept in the returned DriveRun. Data has to be in the models
// before runScript, because the client's whole session takes place inside that call.
class HomeDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(QStringLiteral("61"), QStringLiteral("青禾贸易"));
        // The manager is built field by field because the three-argument addUser used for the
        // salesperson has no place for isMaster.
        AccountPlatformModel::User manager;
        manager.phone = kManager;
        manager.password = kPassword;
        manager.name = QStringLiteral("王经理");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addUser(kSalesperson, kPassword, QStringLiteral("赵销售"));
        platform.addMembership(kManager, QStringLiteral("61"));
        platform.addMembership(kSalesperson, QStringLiteral("61"));
        im.installWith(platform, backend);
        // Summaries are stored by type, team and person. This one has no team, and its 32000
        // differs from the manager's 120000, so the figure on the screen tells whose summary was
        // answered.
        crm.setHomeSummary(QStringLiteral("1"), dashboard("50000", "32000", "4笔", "64%", "210000"),
                           QString(), kSalesperson);
        // The dashboard helper leaves isMaster out, so it is inserted here for the manager's own
        // summary, the one without a team.
        QJsonObject own = dashboard("200000", "120000", "15笔", "60%", "900000");
        own.insert(QStringLiteral("isMaster"), 1);
        crm.setHomeSummary(QStringLiteral("1"), own, QString(), kManager);
        // The same person and type with a team: choosing team 21 changes the month's paid sum from
        // 120000 to 51000, which lets a script see that the scope took effect.
        crm.setHomeSummary(QStringLiteral("1"),
                           dashboard("80000", "51000", "6笔", "63.8%", "400000"), kEastTeam,
                           kManager);
        crm.setNotices(profileAndNotices.notices);
        crm.install(backend);
        SignedInOwners::install(backend, crm, platform);
        profileAndNotices.install(backend);
        analyses.install(backend);
        setScopeOrgChart(crm, platform);
    }
    // Runs one script of the "home" folder and returns the finished run. The tests of this fixture
    // give their script the same name as the test, so renaming one means renaming the other.
    DriveRun runScript(const char* name)
    {
        return runner.run(
            DriveRunner::scriptPath(QStringLiteral("home"), QString::fromLatin1(name)));
    }
    // The manager's home: `records`, written by the manager's people, on the
    // record feed; the 动态 are told from the acts.
    void setManagerFeed(const QJsonArray& records)
    {
        for (const QJsonValue& record : records)
            crm.setActivityRecord(record.toObject());
        // This replaces the manager's "1" summary from SetUp with the same figures plus a
        // timestamp. The object is built anew, so isMaster has to be inserted again.
        QJsonObject own = dashboard("200000", "120000", "15笔", "60%", "900000");
        own.insert("isMaster", 1);
        // The records list gets the stamp "t1" and the summary of type "2" gets "t2". A further
        // page of records must send "t1" back, which feed_more_pages checks.
        own.insert("records", QJsonObject{{"timestamp", "t1"}});
        crm.setHomeSummary(QStringLiteral("1"), own, QString(), kManager);
        own.insert("records", QJsonObject{{"timestamp", "t2"}});
        crm.setHomeSummary(QStringLiteral("2"), own, QString(), kManager);
    }
    // The manager made the customer on the morning of 2016-03-02: a dynamic of the home.
    void recordManagerCreated(const QString& id, const QString& name)
    {
        // The act is attributed by the muid that the platform model gave the manager, so this
        // needs the user SetUp added. The customer itself is not stored in the CRM model; the act
        // carries its id and name.
        crm.recordAct(CrmModel::Act{.when = QDateTime(QDate(2016, 3, 2), QTime(9, 0)),
                                    .by = platform.user(kManager).muid,
                                    .kind = QLatin1String(CrmModel::kCreated),
                                    .objectKind = CrmModel::Customers,
                                    .objectId = id,
                                    .objectName = name});
    }
    // Builds a record's time object from text such as "2016-03-02 08:00". Time is what follows the
    // first eleven characters, here "08:00", so the date needs two-digit months and days. The
    // weekday is not derived: the caller must pass the one that fits the date.
    static QJsonObject timeOf(const QString& date, const QString& week)
    {
        return QJsonObject{
            {"Date", date}, {"Time", date.mid(11)}, {"DetailTime", date}, {"Week", week}};
    }
    // Collects the parameters of the run's summary requests in the order requestsTo lists them.
    // The tests rely on that order when they compare the first, second or last request.
    QList<QJsonObject> summaries(const DriveRun& run) const
    {
        QList<QJsonObject> params;
        for (const RecordedRequest& request : run.requestsTo(kSummaryPath))
            params.append(CrmModel::paramOf(request));
        return params;
    }

    // Members are initialised in the order they are declared. The platform stands before crm and
    // profileAndNotices, and the backend before the runner, because the later ones are constructed
    // with the earlier ones.
    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    CrmAnalysesModel analyses;
    DriveRunner runner{backend};
};

// The counts 1, 2 and 4 add up to 7, and no other choice among them gives the same sum, so a box
// left out of the badge shows in its number.
TEST_F(HomeDrive, salesperson_dashboard)
{
    // Unread notices in three boxes: the tiles, and their sum on the "我" tab's badge.
    for (const auto& [box, count] : {std::pair{"1", 1}, std::pair{"2", 2}, std::pair{"3", 4}})
        UnreadNotices::add(profileAndNotices.notices, platform.user(kSalesperson).muid, QString::fromLatin1(box),
                           count);
    // The paid figures are counted from the salesperson's payments.
    const PaidDeals::Laid paid =
        PaidDeals::figures(QStringLiteral("sp"), platform.user(kSalesperson).muid, {32000, 4},
                           {88000, 11}, {210000, 27});
    // The sums and counts given to PaidDeals::figures repeat the paid figures of the salesperson's
    // dashboard: 32000 in 4, 88000 in 11 and 210000 in 27. Changing one side means changing the
    // other.
    crm.setDeals(paid.deals);
    crm.setPayments(paid.payments);
    const DriveRun run = runScript("salesperson_dashboard");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = summaries(run);
    // With exactly two requests, first() and last() are different ones. Each is compared as a
    // whole object, so an extra key such as "sub" would fail the test too.
    ASSERT_EQ(sent.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(sent.first(), (QJsonObject{{"type", "1"}}));
    EXPECT_EQ(sent.last(), (QJsonObject{{"type", "2"}}));
}

// No record is added, so the feed stays as empty as SetUp leaves it. At least one summary must
// have been asked for; otherwise an empty screen would prove nothing about the answer.
TEST_F(HomeDrive, newcomer_empty_feed)
{
    const DriveRun run = runScript("newcomer_empty_feed");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    ASSERT_FALSE(summaries(run).isEmpty()) << qPrintable(run.report());
}

// Three summaries are expected: the one before a scope is chosen, one with the team in "sub", and
// one without "sub" after the scope is dropped again.
TEST_F(HomeDrive, manager_department_scope)
{
    const DriveRun run = runScript("manager_department_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<QJsonObject> sent = summaries(run);
    ASSERT_EQ(sent.size(), 3) << qPrintable(run.report());
    // A missing "sub" turns into an empty object here, so the two comparisons below fail plainly
    // instead of stopping the run.
    const QJsonObject scope = sent.at(1).value("sub").toObject();
    EXPECT_EQ(scope.value("ID").toString(), kEastTeam);
    EXPECT_EQ(scope.value("type").toString(), QStringLiteral("3"));
    EXPECT_FALSE(sent.at(2).contains("sub"));
}

TEST_F(HomeDrive, restart_shows_cached_dashboard)
{
    // The first summary; after that a changed one, held by the script until
    // the kept dashboard has been seen.
    int answered = 0;
    // This handler answers the summary path itself, in place of the summaries stored in SetUp. It
    // holds the counter by reference, so it may be called only while this test's body is running.
    backend.onPost(kSummaryPath, [&answered](const RecordedRequest&) {
        ++answered;
        // The first call raises the counter to 1 and gets the 32000 paid figures; each later call
        // gets 41000. A third request would look like the second, so the count of 2 checked after
        // the run is what would reveal it.
        if (answered == 1)
            return FakeBackend::crmEnvelope(0, QString(),
                                            dashboard("50000", "32000", "4笔", "64%", "210000"));
        return FakeBackend::crmEnvelope(0, QString(),
                                        dashboard("66000", "41000", "5笔", "62.1%", "230000"));
    });
    const DriveRun run = runScript("restart_shows_cached_dashboard");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(summaries(run).size(), 2) << qPrintable(run.report());
}

// Two records of 张三 on two days, with f1 the newer. The like and the comment must both name f1,
// and each must be sent exactly once.
TEST_F(HomeDrive, feed_like_comment)
{
    const QJsonObject zhang{{"ID", "u2"}, {"Name", "张三"}};
    setManagerFeed(QJsonArray{QJsonObject{{"ID", "f1"},
                                          {"Content", "早上的拜访"},
                                          {"OwnerID", zhang},
                                          {"Time", timeOf("2016-03-02 08:00", "星期三")}},
                              QJsonObject{{"ID", "f2"},
                                          {"Content", "前一天的电话"},
                                          {"OwnerID", zhang},
                                          {"Time", timeOf("2016-03-01 17:30", "星期二")}}});
    // The customer's act gives the 动态 list an entry of its own next to the two records.
    recordManagerCreated(QStringLiteral("c2"), QStringLiteral("客户B"));
    const DriveRun run = runScript("feed_like_comment");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> likes =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordLikePath));
    ASSERT_EQ(likes.size(), 1) << qPrintable(run.report());
    // A "cancel" of "0" adds a like. Comparing the whole object also shows that no further key is
    // sent.
    EXPECT_EQ(CrmModel::paramOf(likes.first()), (QJsonObject{{"ID", "f1"}, {"cancel", "0"}}));
    const QList<RecordedRequest> comments =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordCommentPath));
    ASSERT_EQ(comments.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(comments.first()),
              (QJsonObject{{"ID", "f1"}, {"content", "收到"}}));
}

TEST_F(HomeDrive, feed_reply_delete_span)
{
    const QJsonObject zhang{{"ID", "u2"}, {"Name", "张三"}};
    // The manager's id is read from the platform model because it has to match the signed-in
    // person; a made-up id would turn the record and the comment into someone else's.
    const QJsonObject mine{{"ID", platform.user(kManager).muid}, {"Name", "王经理"}};
    const auto comment = [](const char* id, const QJsonObject& owner, const char* text) {
        return QJsonObject{
            {"ID", id}, {"Content", text}, {"Time", "2016-03-02 18:00"}, {"OwnerID", owner}};
    };
    // The record f1 has one comment by the manager and one by 张三, so the script has both kinds to
    // tap. Only f2, the manager's own, carries CanDel "1".
    setManagerFeed(
        QJsonArray{QJsonObject{{"ID", "f1"},
                               {"Content", "早上的拜访"},
                               {"OwnerID", zhang},
                               {"Time", timeOf("2016-03-02 08:00", "星期三")},
                               {"Comment", QJsonArray{comment("m1", mine, "我的评论"),
                                                      comment("m2", zhang, "请跟进报价")}}},
                   QJsonObject{{"ID", "f2"},
                               {"Content", "自己的记录"},
                               {"OwnerID", mine},
                               {"CanDel", "1"},
                               {"Time", timeOf("2016-03-01 17:30", "星期二")}}});
    recordManagerCreated(QStringLiteral("c1"), QStringLiteral("客户A"));
    const DriveRun run = runScript("feed_reply_delete_span");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> comments =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordCommentPath));
    ASSERT_EQ(comments.size(), 1) << qPrintable(run.report());
    // An answer to a comment differs from a plain comment by "toComment", here m2, the comment of
    // 张三. In feed_like_comment the same path is expected without that key.
    EXPECT_EQ(CrmModel::paramOf(comments.first()),
              (QJsonObject{{"ID", "f1"}, {"content", "明白"}, {"toComment", "m2"}}));
    const QList<RecordedRequest> deleted =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordDeletePath));
    ASSERT_EQ(deleted.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(deleted.first()), (QJsonObject{{"ID", "f2"}}));
}

// The record carries an address, a place name and coordinates, the latter as strings. The like
// must go out with the same parameters as one given in the feed.
TEST_F(HomeDrive, feed_detail_like_place)
{
    const QJsonObject zhang{{"ID", "u2"}, {"Name", "张三"}};
    setManagerFeed(QJsonArray{QJsonObject{{"ID", "f1"},
                                          {"Content", "早上的拜访"},
                                          {"OwnerID", zhang},
                                          {"Time", timeOf("2016-03-02 08:00", "星期三")},
                                          {"Address", "上海市世纪大道1号"},
                                          {"AddrName", "星河大厦"},
                                          {"Lat", "31.2"},
                                          {"Lng", "121.5"}}});
    const DriveRun run = runScript("feed_detail_like_place");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> likes =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordLikePath));
    ASSERT_EQ(likes.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(likes.first()), (QJsonObject{{"ID", "f1"}, {"cancel", "0"}}));
}

TEST_F(HomeDrive, feed_more_pages)
{
    const QJsonObject zhang{{"ID", "u2"}, {"Name", "张三"}};
    // A first page of 25 on the two newest days; the next page: two older
    // days, and the last page by its count.
    QJsonArray records{QJsonObject{{"ID", "f1"}, {"Content", "早上的拜访"}, {"OwnerID", zhang},
                                   {"Time", timeOf("2016-03-02 08:00", "星期三")}}};
    // The 24 records run from 17:59 down to 17:36, in step with the ids f2-00 to f2-23. Together
    // with f1 they make up the 25 of the first page, which leaves f3 and f4 for the second.
    for (int i = 0; i < 24; ++i)
        records.append(QJsonObject{{"ID", QStringLiteral("f2-%1").arg(i, 2, 10, QLatin1Char('0'))},
                                   {"Content", "前一天的电话"}, {"OwnerID", zhang},
                                   {"Time", timeOf(QStringLiteral("2016-03-01 17:%1").arg(59 - i), "星期二")}});
    records.append(QJsonObject{{"ID", "f3"}, {"Content", "上周的周报"}, {"OwnerID", zhang},
                               {"Time", timeOf("2016-02-26 18:00", "星期五")}});
    records.append(QJsonObject{{"ID", "f4"}, {"Content", "月底的合同"}, {"OwnerID", zhang},
                               {"Time", timeOf("2016-02-25 10:00", "星期四")}});
    setManagerFeed(records);
    const DriveRun run = runScript("feed_more_pages");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages =
        run.requestsTo(QString::fromLatin1(CrmModel::kRecordPagePath));
    // The second page has 2 records, fewer than 25, so no third page may be asked for. The one
    // request carries the "t1" that setManagerFeed put into the summary.
    ASSERT_EQ(pages.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(pages.first()),
              (QJsonObject{{"type", "1"}, {"page", "2"}, {"timestamp", "t1"}}));
}

TEST_F(HomeDrive, feed_picture_viewer)
{
    const QJsonObject zhang{{"ID", "u2"}, {"Name", "张三"}};
    QJsonArray pictures;
    for (int p = 0; p < 2; ++p) {
        // The back end serves each picture itself, and the record names it by its full address
        // under httpRoot(). The hues 40 and 180 make the two easy to tell apart in the viewer.
        const QString path = QStringLiteral("/tiles/home-feed-%1").arg(p);
        backend.on("GET", path, WeChatModel::picture(QColor::fromHsv(40 + p * 140, 90, 220), 64));
        pictures.append(QJsonObject{{"ImgPath", backend.httpRoot() + path},
                                    {"ThumbPath", backend.httpRoot() + path}});
    }
    setManagerFeed(QJsonArray{QJsonObject{{"ID", "f1"},
                                          {"Content", "带图的拜访"},
                                          {"OwnerID", zhang},
                                          {"Time", timeOf("2016-03-02 08:00", "星期三")},
                                          {"File", pictures}}});
    const DriveRun run = runScript("feed_picture_viewer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Looking at pictures sends nothing to the CRM service.
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kRecordLikePath)).isEmpty());
}

// Each of 30 deals paid this month: the n-th n,200.00, 471,000.00 in all. Two
// more paid earlier in the quarter and the year keep the month's figure the
// only one of its value.
void payNumberedDealsThisMonth(CrmModel& crm)
{
    // The first 30 of the 32 deals are paid this month: 1000 times the sum of 1 to 30 is 465,000,
    // and 30 times 200 adds 6,000. Deals b31 and b32 take the other two payments, 1000 each.
    crm.setDeals(CrmModel::numberedDeals(32));
    QList<CrmModel::Payment> payments = PaidDeals::oneEach(
        crm.deals().mid(0, 30), PaidDeals::dayInMonth(), [](int n) { return n * 1000 + 200; });
    payments.append(PaidDeals::payment(QStringLiteral("pay-b31"), QStringLiteral("b31"), 1000,
                                       PaidDeals::dayInQuarterOnly()));
    payments.append(PaidDeals::payment(QStringLiteral("pay-b32"), QStringLiteral("b32"), 1000,
                                       PaidDeals::dayInYearOnly()));
    crm.setPayments(payments);
}

TEST_F(HomeDrive, paid_deals_totals)
{
    payNumberedDealsThisMonth(crm);
    const DriveRun run = runScript("paid_deals_totals");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> pages =
        run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath));
    // The 30 deals take two pages. The first request must carry the month's "timeType" and the
    // "stageType" as strings, and the last one must ask for page "2".
    ASSERT_EQ(pages.size(), 2) << qPrintable(run.report());
    const QJsonObject first = CrmModel::paramOf(pages.first());
    EXPECT_EQ(first.value("timeType").toString(), "1");
    EXPECT_EQ(first.value("stageType").toString(), "3");
    EXPECT_EQ(CrmModel::paramOf(pages.last()).value("page").toString(), "2");
}

TEST_F(HomeDrive, paid_deals_odd_totals)
{
    payNumberedDealsThisMonth(crm);
    // Totals no store adds up to, as a service might send them, inside the
    // around that hands the deals to the user the script signs in.
    ScriptedReplyData scripted;
    // SignedInOwners is installed again, this time with the scripted replies as its around, so
    // that a total set in scripted reaches the deal list's answer.
    SignedInOwners::install(backend, crm, platform, scripted.around());
    const QString dealList = QString::fromLatin1(CrmModel::kDealListPath);
    scripted.set(dealList, QJsonObject{{"totalAmount", "123456789012345678901234567890"}});
    // The script raises this signal partway through, and the total changes from a number of 30
    // digits, too long for a 64-bit integer, to plain text. The handler has to be registered
    // before the script runs.
    runner.onSignal(QStringLiteral("not-a-number"),
                    [&] { scripted.set(dealList, QJsonObject{{"totalAmount", "暂无统计"}}); });
    const DriveRun run = runScript("paid_deals_odd_totals");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath)).size(), 2)
        << qPrintable(run.report());
}

TEST_F(HomeDrive, analysis_deals)
{
    const DriveRun run = runScript("analysis_deals");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asked =
        run.requestsTo(QString::fromLatin1(CrmAnalysesModel::kDealsPath));
    ASSERT_EQ(asked.size(), 2) << qPrintable(run.report());
    const QJsonObject won = CrmModel::paramOf(asked.last());
    // JSON values compare by type as well, so the stage must be sent as the number 5 and the
    // status as the string "1,2"; a stage of "5" would fail.
    EXPECT_EQ(won.value("stage"), QJsonValue(5));
    EXPECT_EQ(won.value("status"), QJsonValue("1,2"));
}

TEST_F(HomeDrive, life_cycle_customers)
{
    QList<CrmModel::Customer> customers;
    for (int i = 1; i <= 5; ++i) {
        CrmModel::Customer c;
        c.id = QStringLiteral("s%1").arg(i);
        c.name = QStringLiteral("沉默客户%1").arg(i, 2, 10, QLatin1Char('0'));
        c.address = QStringLiteral("杭州市西湖区%1号").arg(i);
        // The date made comes from madeForLifeCycle with the same "5" that the list request must
        // send as cycleType, so the customers and the question belong together.
        c.created = madeForLifeCycle(QStringLiteral("5"));
        customers.append(c);
    }
    crm.setCustomers(customers);
    const DriveRun run = runScript("life_cycle_customers");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asked =
        run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_FALSE(asked.isEmpty());
    // The customer list may be asked for more than once, so the last request is the one checked.
    const QJsonObject param = CrmModel::paramOf(asked.last());
    EXPECT_EQ(param.value("cycleType").toString(), "5");
    EXPECT_EQ(param.value("scope").toString(), "7");
}

// The salesperson also belongs to an open and a closed company and waits
// for another.
void addCompanies(AccountPlatformModel& platform)
{
    platform.addCompany(QStringLiteral("62"), QStringLiteral("青禾物流"));
    // addCompany returns a reference to the company it stored, so setting a field on the result
    // changes the one in the model. Company 62 keeps its defaults and serves as the open one.
    platform.addCompany(QStringLiteral("63"), QStringLiteral("青禾咨询")).crmOpened = false;
    platform.addCompany(QStringLiteral("64"), QStringLiteral("远山建材")).adminName =
        QStringLiteral("刘主管");
    platform.addMembership(kSalesperson, QStringLiteral("62"));
    platform.addMembership(kSalesperson, QStringLiteral("63"));
    platform.addApplication(kSalesperson, QStringLiteral("64"));
}

TEST_F(HomeDrive, company_panel)
{
    addCompanies(platform);
    const DriveRun run = runScript("company_panel");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> revoked =
        run.requestsTo(QString::fromLatin1(AccountPlatformModel::kRevokeJoinPath));
    ASSERT_EQ(revoked.size(), 1) << qPrintable(run.report());
    // The two services spell the company's field differently, "qzId" here and "qzid" for the
    // switch below. A missing field becomes an empty string and fails the comparison.
    EXPECT_EQ(revoked.first().field(QStringLiteral("qzId")).value_or(QString()),
              QStringLiteral("64"));
    const QList<RecordedRequest> switched =
        run.requestsTo(QString::fromLatin1(AccountPlatformModel::kSwitchSpacePath));
    ASSERT_EQ(switched.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(switched.first().field(QStringLiteral("qzid")).value_or(QString()),
              QStringLiteral("62"));
    // Besides the first summary, at least one more must be requested in the course of the run. The
    // exact number is left open.
    EXPECT_GE(summaries(run).size(), 2);
}

// Nothing is checked here beyond the script reaching its end, so what it expects of the screen is
// the whole test.
TEST_F(HomeDrive, quick_actions)
{
    addCompanies(platform);
    const DriveRun run = runScript("quick_actions");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(HomeDrive, quick_check_in)
{
    addCompanies(platform);
    const DriveRun run = runScript("quick_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kSignPath)).size(), 1);
}

TEST_F(HomeDrive, quick_contacts)
{
    const QString folder = dataFolder() + QStringLiteral("/camera");
    // The folder has to exist before the picture is saved, since QImage::save creates no
    // directories. The save is asserted so that a missing card is not mistaken for a fault of the
    // scan.
    QDir().mkpath(folder);
    QImage card(600, 360, QImage::Format_RGB32);
    card.fill(QColor(QStringLiteral("#dde8f5")));
    ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
    runner.setCameraFolder(folder);
    const DriveRun run = runScript("quick_contacts");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One request asks whether scanning is allowed and one carries out the scan; a repeat of
    // either fails the test.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCanScanPath)).size(), 1);
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath)).size(), 1);
}

} // namespace
