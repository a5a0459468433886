// The whole client driven by the scripts of tests/crm/drive against the fake
// back end's account platform; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmDriveTest.h"
#include "CrmModel.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ScopeOrgChart.h"
#include "WeChatModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

// Fixture shared by every test here. A test first puts its answers into the fake back end, then
// plays one script to its end, and only then reads the returned DriveRun, which holds the requests
// the client sent and the text it printed. Answers and settings therefore have to be in place
// before the run starts; nothing can be added halfway.
class CrmDrive : public CrmDriveTest {
protected:
    CrmDrive() : CrmDriveTest(QStringLiteral("crm")) {}
    void SetUp() override
    {
        // The org chart goes on after the base set-up, so nothing that set-up does to crm or
        // platform can replace it.
        CrmDriveTest::SetUp();
        setScopeOrgChart(crm, platform);
    }
};

TEST_F(CrmDrive, sign_in_crm_tab)
{
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("sign_in_crm_tab")));
    // A script that failed ends the test here and prints its report, because the request checks
    // below mean little when the client stopped partway.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // One sign-in, with what was typed.
    const QList<RecordedRequest> logins = run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath));
    // ASSERT rather than EXPECT: first() on an empty list is undefined, so the test has to return
    // before reaching it. The exact count also catches a sign-in that is sent twice.
    ASSERT_EQ(logins.size(), 1) << qPrintable(run.report());
    // A field that was not sent becomes an empty string and fails the comparison, instead of an
    // empty optional being read.
    EXPECT_EQ(logins.first().field(QStringLiteral("username")).value_or(QString()), kPhone);
    EXPECT_EQ(logins.first().field(QStringLiteral("password")).value_or(QString()), kPassword);
}

TEST_F(CrmDrive, manager_picks_scope)
{
    const DriveRun run = runScript("manager_picks_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Each opening of the filter asks the counts once, with no parameters.
    const QList<RecordedRequest> counts = run.requestsTo(CrmModel::countPath(CrmModel::Customers));
    // Two requests stand for two openings of the filter. A count kept from the first opening would
    // give 1, and a repeated request 3 or more.
    ASSERT_EQ(counts.size(), 2) << qPrintable(run.report());
    // The parameter is the text null, not a missing field: leaving it out would read as an empty
    // string and fail.
    for (const RecordedRequest& request : counts)
        EXPECT_EQ(request.field(QStringLiteral("param")).value_or(QString()), QStringLiteral("null"));
    // The filter on the customers must not fetch the counts of the deals as well.
    EXPECT_TRUE(run.requestsTo(CrmModel::countPath(CrmModel::Deals)).isEmpty());
}

TEST_F(CrmDrive, salesperson_four_scopes)
{
    const DriveRun run = runScript("salesperson_four_scopes");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The mirror of the manager's test: here the deals are counted, once for a single opening, and
    // the customers not at all.
    EXPECT_EQ(run.requestsTo(CrmModel::countPath(CrmModel::Deals)).size(), 1) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(CrmModel::countPath(CrmModel::Customers)).isEmpty());
}

} // namespace

// --- The in-app web page, opened from the registration screen -------------------------------

namespace {

TEST_F(CrmDrive, web_agreement)
{
    // The temporary model is destroyed at the end of this statement, long before the run, so the
    // answers it installs must not refer back to it.
    WeChatModel().install(backend);
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("web_agreement")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(WeChatModel::kAgreementPath)).size(), 1);
}

TEST_F(CrmDrive, web_refused_while_picture_loads)
{
    WeChatModel().install(backend);
    // Registered after install, since this page has to take the place of the model's agreement at
    // the same path. Its script runs while the page is still being parsed and moves to the dumpwx:
    // address at once, so the command arrives with the picture still outstanding.
    backend.on("GET", QString::fromLatin1(WeChatModel::kAgreementPath),
               WeChatModel::html(QStringLiteral(
                   "<h3>Corvane营销软件许可及服务协议</h3><img src=\"/pic/never.png\">"
                   "<script>location.href = 'dumpwx:';</script>")));
    // Despite its name the picture is answered. The check below wants exactly one request for it,
    // so the refused command must neither stop the picture from being asked for nor make the page
    // load it again.
    backend.on("GET", QStringLiteral("/pic/never.png"), WeChatModel::picture(Qt::red));
    const DriveRun run = runner.run(DriveRunner::scriptPath(
        QStringLiteral("crm"), QStringLiteral("web_refused_while_picture_loads")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QStringLiteral("/pic/never.png")).size(), 1);
}

TEST_F(CrmDrive, web_commands)
{
    WeChatModel().install(backend);
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("web_commands")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    const QList<RecordedRequest> tokens = run.requestsTo(QString::fromLatin1(WeChatModel::kTokenPath));
    // The two calls are checked by their query, not by form fields: the code c1 goes out with the
    // token request and the account acc_1 with the partner request. Each list is asserted to hold
    // one entry before first() is used.
    ASSERT_EQ(tokens.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(tokens.first().queryValue(QStringLiteral("code")), QStringLiteral("c1"));
    const QList<RecordedRequest> partners = run.requestsTo(QString::fromLatin1(WeChatModel::kPartnerPath));
    ASSERT_EQ(partners.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(partners.first().queryValue(QStringLiteral("accountId")), QStringLiteral("acc_1"));
    // Each picture may be fetched only once; using it a second time must not cost a second
    // request.
    EXPECT_EQ(run.requestsTo(QStringLiteral("/pic/red.png")).size(), 1);
    EXPECT_EQ(run.requestsTo(QStringLiteral("/pic/blue.png")).size(), 1);
    // The last value is checked by its shape, not against a fixed text. The space before it and
    // the line end after it make the length exact, so 31 or 33 digits fail, as do capital letters.
    EXPECT_TRUE(run.output.contains(QRegularExpression(QStringLiteral("wechat auth: snsapi_userinfo [0-9a-f]{32}\n"))))
        << qPrintable(run.output);
    EXPECT_TRUE(run.output.contains(
        QStringLiteral("wechat message: scene 1 \"标题\" \"描述\" https://www.example.com/card thumbnail 1")))
        << qPrintable(run.output);
}

TEST_F(CrmDrive, web_install_prompt)
{
    WeChatModel().install(backend);
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("web_install_prompt")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The match is on a part of the output, so it holds wherever the line stands among the others.
    // The empty token list below shows that the client went no further with the sign-in.
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: https://weixin.qq.com/"))) << qPrintable(run.output);
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(WeChatModel::kTokenPath)).isEmpty());
}

} // namespace

// --- The analyses, each opened as the root screen against the fake back end's analyses.

namespace {

// Gives the parameters of the request at a zero-based index among those sent to one path, in the
// order they were recorded. If too few were sent it returns an empty object, so the caller's
// comparison fails with a readable message instead of reading past the end: with one request sent,
// index 1 yields an empty ID, which is not "21". The index must not be negative.
QJsonObject analysisParam(const DriveRun& run, const char* path, int index)
{
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(path));
    return index < sent.size() ? CrmAnalysesModel::paramOf(sent.at(index)) : QJsonObject();
}

// Runs a script on one analysis opened as the root screen, served by the analyses model.
DriveRun runAnalysis(DriveRunner& runner, FakeBackend& backend, const char* screen, const char* script)
{
    // The model stays alive until the script has finished, because run returns only after that.
    // The root screen also has to be named before run.
    CrmAnalysesModel analyses;
    analyses.install(backend);
    answerScopeOrgChartSignedOut(backend);
    runner.setRoot(QString::fromLatin1(screen));
    return runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QString::fromLatin1(script)));
}

TEST_F(CrmDrive, life_cycle_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQLifecycleViewController", "life_cycle_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Index 1 is the second life cycle request. The first one belongs to the opening of the
    // screen, before a scope is chosen.
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
}

TEST_F(CrmDrive, life_cycle_scope_two_levels)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQLifecycleViewController", "life_cycle_scope_two_levels");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One request per level, then the life cycle of the team chosen on the third.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kSubUsersAndDeptsPath)).size(), 3)
        << qPrintable(run.report());
    // Still the second life cycle request, although three levels were fetched. Going down through
    // the levels must not reload the analysis: an extra request for a team passed on the way would
    // take index 1, and its ID would not be 25.
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("25"))
        << qPrintable(run.report());
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
}

TEST_F(CrmDrive, sale_rank_period_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQSaleRankViewController", "sale_rank_period_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The fourth summary request has to carry all four settings together. A choice that reset an
    // earlier one would show up here as a missing or different value.
    const QJsonObject last = analysisParam(run, CrmAnalysesModel::kSummaryPath, 3);
    EXPECT_EQ(last.value(QStringLiteral("timeType")).toString(), QStringLiteral("4"));
    EXPECT_EQ(last.value(QStringLiteral("order")).toString(), QStringLiteral("2"));
    EXPECT_EQ(last.value(QStringLiteral("deptID")).toString(), QStringLiteral("22"));
    EXPECT_EQ(last.value(QStringLiteral("sort")).toString(), QStringLiteral("2"));
}

TEST_F(CrmDrive, sale_ability_period_team)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQSaleAnalysisViewController", "sale_ability_period_team");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject list = analysisParam(run, CrmAnalysesModel::kPagePath, 2);
    EXPECT_EQ(list.value(QStringLiteral("deptID")).toString(), QStringLiteral("22"));
    EXPECT_EQ(list.value(QStringLiteral("timeType")).toString(), QStringLiteral("2"));
    // The list has to be asked from page 1 for the newly chosen team and period, not from wherever
    // an earlier list had got to.
    EXPECT_EQ(list.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
}

TEST_F(CrmDrive, deal_state_period_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQBusinessStateAnalysisViewController", "deal_state_period_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject deals = analysisParam(run, CrmAnalysesModel::kDealsPath, 0);
    // The JSON types are part of the check. timeType and stage must be numbers, as QJsonValue(2)
    // does not equal the text "2", while status must be text, as toString() gives an empty string
    // for a number.
    EXPECT_EQ(deals.value(QStringLiteral("timeType")), QJsonValue(2));
    EXPECT_EQ(deals.value(QStringLiteral("stage")), QJsonValue(2));
    EXPECT_EQ(deals.value(QStringLiteral("status")).toString(), QStringLiteral("2"));
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kExpandPath, 2);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("u2"));
}

} // namespace

// --- The analyses opened from the CRM tab by a signed-in user.

namespace {

TEST_F(CrmDrive, manager_analyses_from_crm_tab)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    const DriveRun run = runScript("manager_analyses_from_crm_tab");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
    // Any number of summary requests will do; it is enough that the ranking was reached from the
    // tab.
    EXPECT_FALSE(run.requestsTo(QString::fromLatin1(CrmAnalysesModel::kSummaryPath)).isEmpty());
}

TEST_F(CrmDrive, salesperson_analyses_no_scope)
{
    CrmAnalysesModel analyses;
    // Set before install, so that the answers are registered with the value already in place.
    analyses.setIsMaster(QStringLiteral("0"));
    analyses.install(backend);
    const DriveRun run = runScript("salesperson_analyses_no_scope");
    // No request is examined here, so the steps of the script carry the whole expectation.
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CrmDrive, record_place_from_writer)
{
    // 海龙大厦 lies some 620 m from the writer's customer at (39.98, 116.31).
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"},
                   {QStringLiteral("中关村广场"), QStringLiteral("中关村大街5号"), "39.983400", "116.315300"}});
    const DriveRun run = runScript("record_place_from_writer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The places around the fix, asked once with nothing but the position.
    const QList<RecordedRequest> places = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(places.size(), 1) << qPrintable(run.report());
    // Whole objects are compared, so an additional key fails the test, and so do coordinates sent
    // as numbers.
    EXPECT_EQ(QJsonDocument::fromJson(places.first().field(QStringLiteral("param")).value_or(QString()).toUtf8()).object(),
              (QJsonObject{{"Lat", "39.983400"}, {"Lng", "116.315300"}}));
    // The record carries the chosen place as a visit.
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath));
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const auto part = saves.first().part(QStringLiteral("param"));
    // The record is sent in parts, not as a plain form field, so the JSON is taken from the bytes
    // of one part. That part must exist before it is dereferenced.
    ASSERT_TRUE(part.has_value());
    const QJsonObject data = QJsonDocument::fromJson(part->bytes).object().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("AddrName")).toString(), QStringLiteral("海龙大厦")) << part->bytes.constData();
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.981623"));
    EXPECT_EQ(data.value(QStringLiteral("IsVisit")).toString(), QStringLiteral("1"));
}

} // namespace

// --- The company address book, opened as a form opens it.

namespace {

TEST_F(CrmDrive, colleague_picker_from_form)
{
    // Names go through fromUtf8 because they hold Chinese characters, which fromLatin1 would
    // garble; the ids are plain ASCII.
    const auto colleague = [](const char* id, const char* name, const char* dept) {
        CrmModel::Colleague c;
        c.id = QString::fromLatin1(id);
        c.name = QString::fromUtf8(name);
        c.deptId = QString::fromLatin1(dept);
        return c;
    };
    // Two of the four names begin with the searched 李 and sit in different departments, so neither
    // the search nor a department alone gives the whole list.
    crm.setColleagues({colleague("u1", "张三", "10"), colleague("u2", "李二", "11"), colleague("u3", "李三", "10"),
                       colleague("u4", "bob", "10")});
    // A department is an id, a name and the id of its parent; the top one has an empty parent.
    crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()},
                        {QStringLiteral("11"), QStringLiteral("华东销售部"), QStringLiteral("10")}});
    // This is where the "10" expected in the department request at the end comes from.
    crm.setUserDepartment(kManager, QStringLiteral("10"));
    const DriveRun run = runScript("colleague_picker_from_form");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // The whole list, the search, the whole list again after the cancel.
    QStringList searches;
    // The searches are gathered in the order sent, so one comparison covers their number, order
    // and text. A parameter that is missing or is not JSON reads as an empty search.
    for (const RecordedRequest& request : run.requestsTo(QString::fromLatin1(CrmModel::kColleaguesPath)))
        searches.append(QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8())
                            .object()
                            .value(QStringLiteral("search"))
                            .toString());
    EXPECT_EQ(searches, (QStringList{QString(), QStringLiteral("李"), QString()})) << qPrintable(run.report());
    const QList<RecordedRequest> depts = run.requestsTo(QString::fromLatin1(CrmModel::kUsersAndSubDeptsPath));
    ASSERT_EQ(depts.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(QJsonDocument::fromJson(depts.first().field(QStringLiteral("param")).value_or(QString()).toUtf8())
                  .object()
                  .value(QStringLiteral("deptID"))
                  .toString(),
              QStringLiteral("10"));
}

} // namespace
