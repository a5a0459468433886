// The whole client driven by the scripts of tests/crm/drive against the fake
// back end's account platform; each test checks what the client sent.
#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "WeChatModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

using Model = AccountPlatformModel;

const QString kPhone = QStringLiteral("13800000072");
const QString kPassword = QStringLiteral("Crm-Pass-2");
const QString kCompany = QStringLiteral("52");
const QString kManager = QStringLiteral("13800000091");
const QString kSalesperson = QStringLiteral("13800000092");
const QString kTeamPassword = QStringLiteral("Crm-Pass-9");

class CrmDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kPhone, kPassword, QStringLiteral("李四"));
        platform.addMembership(kPhone, kCompany);
        AccountPlatformModel::User manager;
        manager.phone = kManager;
        manager.password = kTeamPassword;
        manager.name = QStringLiteral("钱经理");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addUser(kSalesperson, kTeamPassword, QStringLiteral("孙销售"));
        platform.addMembership(kManager, kCompany);
        platform.addMembership(kSalesperson, kCompany);
        im.installWith(platform, backend);
        crm.setListCounts(CrmModel::Customers, {QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("2"),
                                                QStringLiteral("4"), QStringLiteral("3")});
        crm.setListCounts(CrmModel::Deals, {QStringLiteral("30"), QStringLiteral("9"), QStringLiteral("6"),
                                            QStringLiteral("15"), QStringLiteral("7")});
        crm.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QString::fromLatin1(name)));
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    DriveRunner runner{backend};
};

TEST_F(CrmDrive, sign_in_crm_tab)
{
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("sign_in_crm_tab")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // One sign-in, with what was typed.
    const QList<RecordedRequest> logins = run.requestsTo(QString::fromLatin1(Model::kLoginWithDevicePath));
    ASSERT_EQ(logins.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(logins.first().field(QStringLiteral("username")).value_or(QString()), kPhone);
    EXPECT_EQ(logins.first().field(QStringLiteral("password")).value_or(QString()), kPassword);
}

TEST_F(CrmDrive, manager_picks_scope)
{
    const DriveRun run = runScript("manager_picks_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Each opening of the filter asks the counts once, with no parameters.
    const QList<RecordedRequest> counts = run.requestsTo(CrmModel::countPath(CrmModel::Customers));
    ASSERT_EQ(counts.size(), 2) << qPrintable(run.report());
    for (const RecordedRequest& request : counts)
        EXPECT_EQ(request.field(QStringLiteral("param")).value_or(QString()), QStringLiteral("null"));
    EXPECT_TRUE(run.requestsTo(CrmModel::countPath(CrmModel::Deals)).isEmpty());
}

TEST_F(CrmDrive, salesperson_four_scopes)
{
    const DriveRun run = runScript("salesperson_four_scopes");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(CrmModel::countPath(CrmModel::Deals)).size(), 1) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(CrmModel::countPath(CrmModel::Customers)).isEmpty());
}

} // namespace

// --- The in-app web page, opened from the registration screen -------------------------------

namespace {

TEST_F(CrmDrive, web_agreement)
{
    WeChatModel().install(backend);
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("web_agreement")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(WeChatModel::kAgreementPath)).size(), 1);
}

TEST_F(CrmDrive, web_commands)
{
    WeChatModel().install(backend);
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QStringLiteral("web_commands")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    const QList<RecordedRequest> tokens = run.requestsTo(QString::fromLatin1(WeChatModel::kTokenPath));
    ASSERT_EQ(tokens.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(tokens.first().queryValue(QStringLiteral("code")), QStringLiteral("c1"));
    const QList<RecordedRequest> partners = run.requestsTo(QString::fromLatin1(WeChatModel::kPartnerPath));
    ASSERT_EQ(partners.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(partners.first().queryValue(QStringLiteral("accountId")), QStringLiteral("acc_1"));
    EXPECT_EQ(run.requestsTo(QStringLiteral("/pic/red.png")).size(), 1);
    EXPECT_EQ(run.requestsTo(QStringLiteral("/pic/blue.png")).size(), 1);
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
    EXPECT_TRUE(run.output.contains(QStringLiteral("opened: https://weixin.qq.com/"))) << qPrintable(run.output);
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(WeChatModel::kTokenPath)).isEmpty());
}

} // namespace

// --- The analyses, each opened as the root screen against the fake back end's analyses.

namespace {

QJsonObject analysisParam(const DriveRun& run, const char* path, int index)
{
    const QList<RecordedRequest> sent = run.requestsTo(QString::fromLatin1(path));
    return index < sent.size() ? CrmAnalysesModel::paramOf(sent.at(index)) : QJsonObject();
}

// Runs a script on one analysis opened as the root screen, served by the analyses model.
DriveRun runAnalysis(DriveRunner& runner, FakeBackend& backend, const char* screen, const char* script)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    runner.setRoot(QString::fromLatin1(screen));
    return runner.run(DriveRunner::scriptPath(QStringLiteral("crm"), QString::fromLatin1(script)));
}

TEST_F(CrmDrive, life_cycle_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQLifecycleViewController", "life_cycle_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
}

TEST_F(CrmDrive, life_cycle_scope_two_levels)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQLifecycleViewController", "life_cycle_scope_two_levels");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One request per level, then the life cycle of the team chosen on the third.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmAnalysesModel::kSubDepartmentsPath)).size(), 3)
        << qPrintable(run.report());
    const QJsonObject scoped = analysisParam(run, CrmAnalysesModel::kLifeCyclePath, 1);
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("23"))
        << qPrintable(run.report());
    EXPECT_EQ(scoped.value(QStringLiteral("sub")).toObject().value(QStringLiteral("type")).toString(), QStringLiteral("3"));
}

TEST_F(CrmDrive, sale_rank_period_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQSaleRankViewController", "sale_rank_period_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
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
    EXPECT_EQ(list.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
}

TEST_F(CrmDrive, deal_state_period_scope)
{
    const DriveRun run = runAnalysis(runner, backend, "ZQBusinessStateAnalysisViewController", "deal_state_period_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject deals = analysisParam(run, CrmAnalysesModel::kDealsPath, 0);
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
    EXPECT_FALSE(run.requestsTo(QString::fromLatin1(CrmAnalysesModel::kSummaryPath)).isEmpty());
}

TEST_F(CrmDrive, salesperson_analyses_no_scope)
{
    CrmAnalysesModel analyses;
    analyses.setIsMaster(QStringLiteral("0"));
    analyses.install(backend);
    const DriveRun run = runScript("salesperson_analyses_no_scope");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// A customer on Zhongguancun Street, about 100 m north of the scripted fix.
CrmModel::Customer streetCustomer(const QString& id, const QString& name, const QString& lat = QStringLiteral("39.984400"))
{
    CrmModel::Customer customer;
    customer.id = id;
    customer.name = name;
    customer.address = QStringLiteral("北京市海淀区中关村大街1号");
    customer.lat = lat;
    customer.lng = QStringLiteral("116.315300");
    return customer;
}

TEST_F(CrmDrive, customer_map_nearby)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
    const DriveRun run = runScript("customer_map_nearby");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The map asked once for every customer of the scope; the places around the fix.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_FALSE(lists.isEmpty());
    EXPECT_TRUE(lists.last().field(QStringLiteral("param")).value_or(QString()).contains(QStringLiteral("\"rowsPerPage\":\"-1\"")));
    const QList<RecordedRequest> places = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(places.size(), 1) << qPrintable(run.report());
    EXPECT_TRUE(places.first().field(QStringLiteral("param")).value_or(QString()).contains(QStringLiteral("39.983400")));
}

TEST_F(CrmDrive, customer_nearby_sign_in)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    crm.setPlaces({{QStringLiteral("海龙大厦"), QStringLiteral("中关村大街1号"), "39.981623", "116.316942"}});
    const DriveRun run = runScript("customer_nearby_sign_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The place is signed at its own position, without a customer.
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    const QJsonObject sign =
        QJsonDocument::fromJson(signs.first().field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    EXPECT_FALSE(sign.contains(QStringLiteral("ID")));
    EXPECT_EQ(sign.value(QStringLiteral("AddrName")).toString(), QStringLiteral("海龙大厦"));
    EXPECT_EQ(sign.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.981623"));
}

TEST_F(CrmDrive, customer_search)
{
    crm.setCustomers(CrmModel::numberedCustomers(30));
    const DriveRun run = runScript("customer_search");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Typing filters what is loaded; only the search key asks, by name alone.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    QList<QJsonObject> searches;
    for (const RecordedRequest& request : lists) {
        const QJsonObject param =
            QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
        if (param.contains(QStringLiteral("conds")))
            searches.append(param);
    }
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(searches.first().value(QStringLiteral("conds")).toArray(),
              (QJsonArray{QJsonObject{{"Name", "Name"}, {"Operator", "19"}, {"Value1", QStringLiteral("客户1")}}}));
}

TEST_F(CrmDrive, customer_duplicate_check)
{
    CrmModel::Customer trade = streetCustomer(QStringLiteral("c1"), QStringLiteral("远航商贸"));
    CrmModel::Customer freight = streetCustomer(QStringLiteral("c2"), QStringLiteral("远航物流"));
    CrmModel::Customer other = streetCustomer(QStringLiteral("c3"), QStringLiteral("近处客户"));
    crm.setCustomers({trade, freight, other});
    const DriveRun run = runScript("customer_duplicate_check");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // One search for the typed name, the first page of 25.
    const QList<RecordedRequest> dups = run.requestsTo(QString::fromLatin1(CrmModel::kSearchDupPath));
    ASSERT_EQ(dups.size(), 1) << qPrintable(run.report());
    const auto part = dups.first().part(QStringLiteral("param"));
    ASSERT_TRUE(part.has_value());
    EXPECT_EQ(QJsonDocument::fromJson(part->bytes).object(),
              (QJsonObject{{"search", QStringLiteral("远航")}, {"page", "1"}, {"rowsPerPage", "25"}}));
    // Nothing was saved on the way.
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath)).isEmpty());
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
    EXPECT_EQ(QJsonDocument::fromJson(places.first().field(QStringLiteral("param")).value_or(QString()).toUtf8()).object(),
              (QJsonObject{{"Lat", "39.983400"}, {"Lng", "116.315300"}}));
    // The record carries the chosen place as a visit.
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kRecordSavePath));
    ASSERT_EQ(saves.size(), 1) << qPrintable(run.report());
    const auto part = saves.first().part(QStringLiteral("param"));
    ASSERT_TRUE(part.has_value());
    const QJsonObject data = QJsonDocument::fromJson(part->bytes).object().value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("AddrName")).toString(), QStringLiteral("海龙大厦")) << part->bytes.constData();
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.981623"));
    EXPECT_EQ(data.value(QStringLiteral("IsVisit")).toString(), QStringLiteral("1"));
}

TEST_F(CrmDrive, customer_department_map_check_in)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    CrmModel::Customer east = streetCustomer(QStringLiteral("c1"), QStringLiteral("东部客户"));
    east.deptId = QStringLiteral("21");
    CrmModel::Customer west = streetCustomer(QStringLiteral("c2"), QStringLiteral("西部客户"), QStringLiteral("39.900000"));
    west.deptId = QStringLiteral("99");
    crm.setCustomers({east, west});
    const DriveRun run = runScript("customer_department_map_check_in");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The department's page 1 and its map both carry the department.
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerListPath));
    ASSERT_GE(lists.size(), 3) << qPrintable(run.report());
    const auto paramOf = [](const RecordedRequest& request) {
        return QJsonDocument::fromJson(request.field(QStringLiteral("param")).value_or(QString()).toUtf8()).object();
    };
    const QJsonObject map = paramOf(lists.last());
    EXPECT_EQ(map.value(QStringLiteral("rowsPerPage")).toString(), QStringLiteral("-1"));
    EXPECT_EQ(map.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("21"));
    const QJsonObject department = paramOf(lists.at(lists.size() - 2));
    EXPECT_EQ(department.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(department.contains(QStringLiteral("listType")));
    EXPECT_EQ(department.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(),
              QStringLiteral("21"));
    // The map's check-in signs where the user stands, without a customer.
    const QList<RecordedRequest> signs = run.requestsTo(QString::fromLatin1(CrmModel::kSignPath));
    ASSERT_EQ(signs.size(), 1) << qPrintable(run.report());
    const QJsonObject sign = paramOf(signs.first());
    EXPECT_FALSE(sign.contains(QStringLiteral("ID")));
    EXPECT_EQ(sign.value(QStringLiteral("Lat")).toString(), QStringLiteral("39.983400"));
}

} // namespace

// --- The company address book, opened as a form opens it.

namespace {

TEST_F(CrmDrive, colleague_picker_from_form)
{
    const auto colleague = [](const char* id, const char* name, const char* dept) {
        CrmModel::Colleague c;
        c.id = QString::fromLatin1(id);
        c.name = QString::fromUtf8(name);
        c.deptId = QString::fromLatin1(dept);
        return c;
    };
    crm.setColleagues({colleague("u1", "张三", "10"), colleague("u2", "李二", "11"), colleague("u3", "李三", "10"),
                       colleague("u4", "bob", "10")});
    crm.setDepartments({{QStringLiteral("10"), QStringLiteral("销售中心"), QString()},
                        {QStringLiteral("11"), QStringLiteral("华东销售部"), QStringLiteral("10")}});
    crm.setUserDepartment(kManager, QStringLiteral("10"));
    const DriveRun run = runScript("colleague_picker_from_form");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());

    // The whole list, the search, the whole list again after the cancel.
    QStringList searches;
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

// --- The customer form, opened on the CRM tab.

namespace {

// The posted `data` of the run's one customer save; empty unless it sent exactly one.
QJsonObject savedCustomerData(const DriveRun& run)
{
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath));
    if (saves.size() != 1)
        return {};
    const auto part = saves.first().part(QStringLiteral("param"));
    if (!part)
        return {};
    return QJsonDocument::fromJson(part->bytes).object().value(QStringLiteral("data")).toObject();
}

TEST_F(CrmDrive, customer_create)
{
    const DriveRun run = runScript("customer_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = savedCustomerData(run);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("Phone")).toString(), QStringLiteral("01066668888"));
}

TEST_F(CrmDrive, customer_create_located)
{
    crm.setPlaces({{QStringLiteral("深圳湾科技生态园"), QStringLiteral("广东省深圳市南山区科技南十路"), "22.528540", "113.953110"},
                   {QStringLiteral("南山区科技园南区"), QStringLiteral("广东省深圳市南山区科技南十二路"), "22.531200", "113.947600"}});
    const DriveRun run = runScript("customer_create_located");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The address search used what was typed, in the chosen region.
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(searches.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(searches.first()).value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    const QJsonObject data = savedCustomerData(run);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("定位驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("Scale")).toString(), QStringLiteral("5"));
    EXPECT_EQ(data.value(QStringLiteral("District")).toString(), QStringLiteral("440305"));
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("广东省深圳市南山区科技南十二路"));
    EXPECT_EQ(data.value(QStringLiteral("Lat")).toString(), QStringLiteral("22.531200"));
    EXPECT_EQ(data.value(QStringLiteral("Lng")).toString(), QStringLiteral("113.947600"));
}

TEST_F(CrmDrive, customer_location_drag)
{
    crm.setPlaces({{QStringLiteral("深圳湾科技生态园"), QStringLiteral("广东省深圳市南山区科技南十路"), "22.528540", "113.953110"},
                   {QStringLiteral("南山区科技园南区"), QStringLiteral("广东省深圳市南山区科技南十二路"), "22.531200", "113.947600"}});
    const DriveRun run = runScript("customer_location_drag");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The typed address's search, then one search for the whole drag, around
    // the point the map came to rest at.
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(searches.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(searches.first()).value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    const QJsonObject dragged = CrmModel::paramOf(searches.last());
    EXPECT_EQ(dragged.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_FALSE(dragged.value(QStringLiteral("Lat")).toString().isEmpty());
    EXPECT_FALSE(dragged.value(QStringLiteral("Lng")).toString().isEmpty());
}

TEST_F(CrmDrive, customer_form_participants_row)
{
    const DriveRun run = runScript("customer_form_participants_row");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The address book asked for the colleagues, with the empty search.
    const QList<RecordedRequest> asked = run.requestsTo(QString::fromLatin1(CrmModel::kColleaguesPath));
    ASSERT_FALSE(asked.isEmpty()) << qPrintable(run.report());
    EXPECT_EQ(CrmModel::paramOf(asked.first()).value(QStringLiteral("search")), QJsonValue(QString()));
}

TEST_F(CrmDrive, customer_create_from_deal)
{
    const DriveRun run = runScript("customer_create_from_deal");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = savedCustomerData(run);
    ASSERT_FALSE(data.isEmpty());
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("生意的新客户"));
}

TEST_F(CrmDrive, deal_source_picker)
{
    const DriveRun run = runScript("deal_source_picker");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CrmDrive, customer_region)
{
    const DriveRun run = runScript("customer_region");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> searches = run.requestsTo(QString::fromLatin1(CrmModel::kPlacesPath));
    ASSERT_EQ(searches.size(), 1);
    const QJsonObject search = CrmModel::paramOf(searches.first());
    EXPECT_EQ(search.value(QStringLiteral("search")).toString(), QStringLiteral("科技园"));
    EXPECT_EQ(search.value(QStringLiteral("city")).toString(), QStringLiteral("深圳市"));
    EXPECT_EQ(search.value(QStringLiteral("district")).toString(), QStringLiteral("南山区"));
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kCustomerSavePath));
    ASSERT_EQ(saves.size(), 1);
    const QJsonObject data = CrmModel::paramOf(saves.first()).value(QStringLiteral("data")).toObject();
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("区域驱动客户"));
    EXPECT_EQ(data.value(QStringLiteral("State")).toString(), QStringLiteral("440000"));
    EXPECT_EQ(data.value(QStringLiteral("City")).toString(), QStringLiteral("440300"));
    EXPECT_EQ(data.value(QStringLiteral("District")).toString(), QStringLiteral("440305"));
    EXPECT_EQ(data.value(QStringLiteral("Address")).toString(), QStringLiteral("科技园"));
    EXPECT_FALSE(data.contains(QStringLiteral("Lat")));
}

} // namespace

// --- The deal list.

namespace {

// 30 deals newest first: 生意02 is one the manager takes part in, 生意03
// belongs to the department 华东销售部, 生意05 to 孙销售 (u9), a subordinate.
QList<CrmModel::Deal> driveDeals()
{
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(30);
    deals[1].scopes = {QStringLiteral("4")};
    deals[2].deptId = QStringLiteral("21");
    deals[4].ownerId = QStringLiteral("u9");
    deals[4].scopes = {QStringLiteral("2")};
    return deals;
}

TEST_F(CrmDrive, deal_list)
{
    CrmAnalysesModel analyses;
    analyses.install(backend);
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath));
    QStringList pages;
    for (const RecordedRequest& request : lists)
        pages.append(CrmModel::paramOf(request).value(QStringLiteral("page")).toString());
    EXPECT_TRUE(pages.contains(QStringLiteral("2"))) << qPrintable(pages.join(' '));
}

TEST_F(CrmDrive, deal_list_scope_choices)
{
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list_scope_choices");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(CrmDrive, deal_list_of_a_user)
{
    crm.setDeals(driveDeals());
    const DriveRun run = runScript("deal_list_of_a_user");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> lists = run.requestsTo(QString::fromLatin1(CrmModel::kDealListPath));
    ASSERT_FALSE(lists.isEmpty());
    const QJsonArray conds = CrmModel::paramOf(lists.last()).value(QStringLiteral("conds")).toArray();
    ASSERT_EQ(conds.size(), 2) << qPrintable(run.report());
    EXPECT_EQ(conds.at(0).toObject().value(QStringLiteral("Value1")).toString(), QStringLiteral("u9"));
    EXPECT_EQ(conds.at(1).toObject().value(QStringLiteral("Value1")).toString(), QStringLiteral("生意05"));
}

TEST_F(CrmDrive, deals_of_a_map_customer)
{
    crm.setCustomers({streetCustomer(QStringLiteral("c1"), QStringLiteral("近处客户"))});
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(3);
    for (CrmModel::Deal& deal : deals) {
        deal.accountId = QStringLiteral("c1");
        deal.accountName = QStringLiteral("近处客户");
    }
    crm.setDeals(deals);
    const DriveRun run = runScript("deals_of_a_map_customer");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> asked = run.requestsTo(QString::fromLatin1(CrmModel::kAccountDealsPath));
    ASSERT_FALSE(asked.isEmpty());
    EXPECT_EQ(CrmModel::paramOf(asked.first()).value(QStringLiteral("ID")).toString(), QStringLiteral("c1"));
}

// --- The deal form.

// Customers 客户01.., the colleague 李同事 (u7), deals 生意01..06 (生意03 at
// stage 2, 生意06 won with its date).
void useDealFormData(CrmModel& crm)
{
    crm.setCustomers(CrmModel::numberedCustomers(3));
    crm.setColleagues({{QStringLiteral("u7"), QStringLiteral("李同事"), QStringLiteral("21")}});
    QList<CrmModel::Deal> deals = CrmModel::numberedDeals(6);
    deals[5].endDate = QStringLiteral("2026-11-30");
    deals[5].modifiedTime = QStringLiteral("2026-11-30 10:00:00");
    crm.setDeals(deals);
}

QJsonObject onlySavedDeal(const DriveRun& run)
{
    const QList<RecordedRequest> saves = run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath));
    return saves.size() == 1 ? CrmModel::paramOf(saves.first()).value(QStringLiteral("data")).toObject() : QJsonObject();
}

TEST_F(CrmDrive, deal_form_create)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_create");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QJsonObject data = onlySavedDeal(run);
    EXPECT_EQ(data.value(QStringLiteral("Name")).toString(), QStringLiteral("年度采购"));
    EXPECT_EQ(data.value(QStringLiteral("AmountPlan")).toString(), QStringLiteral("1234567"));
    EXPECT_EQ(data.value(QStringLiteral("Source")).toString(), QStringLiteral("3"));
    EXPECT_EQ(data.value(QStringLiteral("RelUsers")).toArray(), QJsonArray{QStringLiteral("u7")});
}

TEST_F(CrmDrive, deal_form_won_view)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_won_view");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath)).isEmpty());
}

TEST_F(CrmDrive, deal_form_edit_cancel)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_edit_cancel");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Opened, edited and read-only again: three fetches, no save.
    EXPECT_EQ(run.requestsTo(QString::fromLatin1(CrmModel::kDealGetPath)).size(), 3);
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(CrmModel::kDealSavePath)).isEmpty());
}

TEST_F(CrmDrive, deal_form_not_a_member)
{
    useDealFormData(crm);
    const DriveRun run = runScript("deal_form_not_a_member");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(onlySavedDeal(run).value(QStringLiteral("OwnerID")).toString(), QStringLiteral("u7"));
}

} // namespace
