// crm-demo-service answers who asks: a colleague's page, an object's rights
// and the changes it takes follow from the org chart and the object for the
// account whose token asks (the manager 林晓, who heads 销售中心 and the two
// sales departments under it, and the salesperson 王芳 of 华北销售部).
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "foundation/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kSecondPhone = QStringLiteral("13800000002");

class DemoAccess : public DemoService {
protected:
    void SetUp() override
    {
        DemoService::SetUp();
        ASSERT_TRUE(start()) << qPrintable(service.errors());
        manager = signIn();
        second = signIn(kSecondPhone);
        ASSERT_FALSE(manager.isEmpty());
        ASSERT_FALSE(second.isEmpty());
    }
    QJsonObject ask(const QByteArray& path, const QString& token, const QJsonObject& param) const
    {
        const RawAnswer answer = crm(path, token, param);
        EXPECT_EQ(answer.code(), 0) << path.constData() << ' ' << answer.body.constData();
        return crmData(answer).toObject();
    }
    QString tokenOf(const char* who) const { return QLatin1String(who) == QLatin1String("林晓") ? manager : second; }
    // The entries of a privilege list that grant, as "1"s and "0"s.
    static QString grants(const QJsonValue& list)
    {
        QString shown;
        for (const QJsonValue& entry : list.toArray())
            shown += entry.toString() == QLatin1String("1") ? u'1' : u'0';
        return shown;
    }
    QString dealStatus(const QString& deal) const
    {
        return ask("/rest/tarnOpportunity/summary", manager, {{"ID", deal}, {"type", "1"}})
            .value(QStringLiteral("obj")).toObject().value(QStringLiteral("Status")).toString();
    }

    QString manager;
    QString second;
};

// A colleague's page opens for the people below the asker in the org chart
// and shows "暂无权限" (relation 3) for anyone else: the manager opens her
// salespeople and the head of a department under hers, not the general
// manager above her; the salesperson opens nobody but herself.
TEST_F(DemoAccess, AColleaguesPageFollowsTheOrgChartForWhoAsks)
{
    const struct {
        const char* asker;
        const char* colleague;
        int relation;
    } cases[] = {
        {"林晓", "501", 1}, {"林晓", "502", 2}, {"林晓", "506", 2}, {"林晓", "507", 2},
        {"林晓", "510", 3}, {"林晓", "516", 3}, {"王芳", "503", 1}, {"王芳", "501", 3},
        {"王芳", "502", 3}, {"王芳", "506", 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2").arg(QString::fromUtf8(c.asker), QLatin1String(c.colleague)).toStdString());
        const QJsonObject summary = ask("/rest/tarnUser/summary", tokenOf(c.asker), {{"ID", c.colleague}});
        EXPECT_EQ(summary.value(QStringLiteral("relation")).toInt(), c.relation);
    }
}

// An object's rights are the asker's: all for what she owns, takes part in
// or a subordinate owns, none elsewhere; a stalled deal keeps the rights to
// resume and void it, a voided one none but to see it. The summary, the
// team list and the portrait agree.
TEST_F(DemoAccess, AnObjectsRightsAreTheAskers)
{
    const QString all = QStringLiteral("11111111111111");
    const QString none = QStringLiteral("00000000000000");
    const struct {
        const char* asker;
        const char* deal;
        QString rights;
    } cases[] = {
        {"林晓", "op001", all},  // her own
        {"王芳", "op001", none}, // her manager's
        {"王芳", "op002", all},  // 周一鸣's, she takes part
        {"王芳", "op003", all},  // her own
        {"林晓", "op003", all},  // her salesperson's
        {"王芳", "op004", none}, // 陈晓's, without her
        {"林晓", "op010", QStringLiteral("10000000000110")}, // stalled
        {"林晓", "op017", QStringLiteral("10000000000000")}, // voided
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2").arg(QString::fromUtf8(c.asker), QLatin1String(c.deal)).toStdString());
        const QString token = tokenOf(c.asker);
        EXPECT_EQ(grants(ask("/rest/tarnOpportunity/summary", token, {{"ID", c.deal}, {"type", "1"}}).value(QStringLiteral("privileges"))),
                  c.rights);
        EXPECT_EQ(grants(ask("/rest/tarnOpportunity/getRelUsers", token, {{"ID", c.deal}}).value(QStringLiteral("Privileges"))),
                  c.rights);
    }
    // A customer of the manager's: hers to change, not the salesperson's.
    const QString customer = QStringLiteral("cu01");
    for (const QString& token : {manager, second}) {
        const bool own = token == manager;
        EXPECT_EQ(grants(ask("/rest/tarnAccount/summary", token, {{"ID", customer}, {"type", "1"}}).value(QStringLiteral("privileges"))),
                  own ? QStringLiteral("1111111111") : QStringLiteral("0000000000"));
        EXPECT_EQ(grants(ask("/rest/tarnAccount/profile", token, {{"ID", customer}}).value(QStringLiteral("privileges"))),
                  own ? QStringLiteral("1111111111") : QStringLiteral("0000000000"));
    }
}

// The salesperson cannot void, stall, move or edit her manager's deal, nor
// change its team: each is refused as the service refuses (an error code
// with the text the client shows) and the deal stays as it was. Her own
// deal takes the same changes.
TEST_F(DemoAccess, AChangeTheAskerMayNotMakeIsRefused)
{
    const QString managers = QStringLiteral("op001");
    const QString hers = QStringLiteral("op003");
    const QJsonObject form = ask("/rest/tarnOpportunity/get", manager, {{"ID", managers}});
    const struct {
        const char* path;
        QJsonObject param;
    } changes[] = {
        {"/rest/tarnOpportunity/disable", {{"ID", managers}}},
        {"/rest/tarnOpportunity/suspend", {{"ID", managers}}},
        {"/rest/tarnOpportunity/modifyStage", {{"ID", managers}, {"stage", "4"}}},
        {"/rest/tarnOpportunity/save", {{"data", QJsonObject{{"ID", managers}, {"Name", "改名"}, {"AccountID", "cu01"}}}}},
        {"/rest/tarnOpportunity/modifyOwner", {{"ID", managers}, {"user", "503"}}},
        {"/rest/tarnOpportunity/modifyRelUsers", {{"ID", managers}, {"users", QJsonArray{"503"}}}},
        {"/rest/tarnAccount/modifyOwner", {{"ID", "cu01"}, {"user", "503"}}},
        {"/rest/tarnAccount/save", {{"data", QJsonObject{{"ID", "cu01"}, {"Name", "改名"}}}}},
    };
    for (const auto& change : changes) {
        SCOPED_TRACE(change.path);
        const RawAnswer answer = crm(change.path, second, change.param);
        EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
        EXPECT_EQ(answer.json().value(QStringLiteral("error_description")).toString(), QStringLiteral("您没有权限"));
    }
    EXPECT_EQ(dealStatus(managers), QStringLiteral("1"));
    const QJsonObject after = ask("/rest/tarnOpportunity/get", manager, {{"ID", managers}});
    for (const char* field : {"Name", "Stage", "OwnerID", "RelUsers"})
        EXPECT_EQ(after.value(QLatin1String(field)), form.value(QLatin1String(field))) << field;
    EXPECT_EQ(ask("/rest/tarnOpportunity/getRelUsers", manager, {{"ID", managers}}).value(QStringLiteral("OwnerID")).toObject()
                  .value(QStringLiteral("ID")).toString(),
              QStringLiteral("501"));

    EXPECT_EQ(crm("/rest/tarnOpportunity/suspend", second, {{"ID", hers}}).code(), 0);
    EXPECT_EQ(dealStatus(hers), QStringLiteral("2"));
    EXPECT_EQ(grants(ask("/rest/tarnOpportunity/resume", second, {{"ID", hers}}).value(QStringLiteral("privileges"))),
              QStringLiteral("11111111111111"));
    EXPECT_EQ(crm("/rest/tarnOpportunity/disable", second, {{"ID", hers}}).code(), 0);
    EXPECT_EQ(dealStatus(hers), QStringLiteral("3"));
    // A voided deal takes no more changes, not even from its owner's manager.
    EXPECT_EQ(crm("/rest/tarnOpportunity/modifyStage", manager, {{"ID", hers}, {"stage", "4"}}).code(), 50000);
}

// Each account's Work tab has its three pages: the second account's links
// are hers, each answered with its page.
TEST_F(DemoAccess, EveryAccountHasTheWorkTabsLinks)
{
    for (const QString& token : {manager, second}) {
        const QJsonObject links = ask("/rest/tarnUser/getUserJumpUrl", token, {});
        for (const char* key : {"MQRurl", "HXurl", "TTurl"}) {
            SCOPED_TRACE(key);
            const QUrl url(links.value(QLatin1String(key)).toString());
            ASSERT_TRUE(url.isValid() && !url.isRelative()) << qPrintable(url.toString());
            EXPECT_EQ(service.send("GET", url.path(QUrl::FullyEncoded).toUtf8()).status, 200);
        }
    }
}

// An account registered on the demo in a company of its own sees that
// company: itself, no target, no colleagues or departments, no notices and
// no dynamics or records of 星河科技.
TEST_F(DemoAccess, ANewcomersCompanyIsItsOwn)
{
    const QString fromType = AppConfig::shared().clientType();
    const QString phone = QStringLiteral("13900000021");
    const QString password = QStringLiteral("Newcomer-77");
    ASSERT_EQ(service.send("POST", "/rest/RQUser/requestVerifyCode",
                           form({{"phone", phone}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}})).code(), 0);
    ASSERT_EQ(service.send("POST", "/rest/RQUser/verifyCode",
                           form({{"phone", phone}, {"code", shownCode(phone)}, {"type", "1"}, {"fromType", fromType}})).code(), 0);
    ASSERT_EQ(service.send("POST", "/rest/RQUser/regCompanyByType",
                           form({{"realName", "赵新"}, {"password", password}, {"inviteUid", ""}, {"fromSource", "1"},
                                 {"phone", phone}, {"companyName", "新星贸易"}, {"fromType", fromType}})).code(), 0);
    const RawAnswer login = service.send("POST", kLoginPath, loginForm(password, true, phone));
    ASSERT_EQ(login.code(), 0) << login.body.constData();
    const QString token = login.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();

    for (const char* type : {"1", "2"}) {
        SCOPED_TRACE(type);
        const QJsonObject home = ask("/rest/tarnFrontPage/summary", token, {{"type", type}});
        for (const QJsonValue& period : home.value(QStringLiteral("opportunitySummary")).toArray())
            EXPECT_EQ(period.toObject().value(QStringLiteral("target")).toString(), QStringLiteral("0"));
        EXPECT_TRUE(home.value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray().isEmpty());
        for (const QJsonValue& box : home.value(QStringLiteral("notice")).toArray())
            EXPECT_EQ(box.toObject().value(QStringLiteral("count")).toString(), QStringLiteral("0"));
    }
    EXPECT_EQ(ask("/rest/tarnNotice/getNum", token, {}).value(QStringLiteral("count")).toInt(), 0);
    for (const char* box : {"1", "2", "3", "4"})
        EXPECT_TRUE(ask("/rest/tarnNotice/getList", token, {{"box", box}, {"page", "1"}, {"rowsPerPage", "20"}})
                        .value(QStringLiteral("list")).toArray().isEmpty()) << box;
    const QJsonArray people = ask("/rest/tarnUser/getAll", token, {}).value(QStringLiteral("list")).toArray();
    ASSERT_EQ(people.size(), 1);
    EXPECT_EQ(people.at(0).toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("赵新"));
    const QJsonObject top = ask("/rest/tarnUser/getUsersAndSubDeptsByDeptID", token, {{"deptID", "0"}});
    EXPECT_TRUE(top.value(QStringLiteral("depts")).toArray().isEmpty());
    EXPECT_TRUE(customerNames(token).isEmpty());
    // The company's own people still see theirs.
    EXPECT_EQ(ask("/rest/tarnUser/getAll", manager, {}).value(QStringLiteral("list")).toArray().size(), 16);
    EXPECT_GT(ask("/rest/tarnNotice/getNum", second, {}).value(QStringLiteral("count")).toInt(), 0);
}

// The whole client, as each account uses it: 王芳 finds no right to her
// manager's page, 林晓 opens the page and records of a department head
// under her, and 王芳's Work tab opens its three pages.
TEST_F(DemoAccess, TheClientShowsWhatEachAccountMaySee)
{
    for (const char* script : {"demo_service_refused_records", "demo_service_subordinate_page", "demo_service_second_work_pages"}) {
        SCOPED_TRACE(script);
        DriveRunner runner(service.settings());
        const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QLatin1String(script)));
        EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
    }
}

// A data set that still types a relation or a right, which the service
// works out for whoever asks, does not start; the error names the file and
// the field.
TEST_F(DemoService, TypedRightsAndRelationsAreRefused)
{
    const struct {
        const char* file;
        const char* field;
        std::function<void(QJsonObject&)> type;
    } cases[] = {
        {"profile.json", "relation",
         [](QJsonObject& profile) {
             QJsonArray users = profile.value(QStringLiteral("users")).toArray();
             QJsonObject person = users.at(1).toObject();
             person.insert(QStringLiteral("relation"), 2);
             users[1] = person;
             profile.insert(QStringLiteral("users"), users);
         }},
        {"heads.json", "dealPrivileges",
         [](QJsonObject& heads) { heads.insert(QStringLiteral("dealPrivileges"), QJsonArray{"1", "1"}); }},
        {"heads.json", "customerPrivileges",
         [](QJsonObject& heads) { heads.insert(QStringLiteral("customerPrivileges"), QJsonArray{"1"}); }},
        {"heads.json", "contactPrivileges",
         [](QJsonObject& heads) { heads.insert(QStringLiteral("contactPrivileges"), QJsonArray{"1"}); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        QTemporaryDir dataSet;
        const QDir from(QStringLiteral(CRM_DEMO_DATASET_DIR));
        for (const QString& name : from.entryList({QStringLiteral("*.json")}))
            ASSERT_TRUE(QFile::copy(from.filePath(name), QDir(dataSet.path()).filePath(name)));
        const QString typed = QDir(dataSet.path()).filePath(QLatin1String(c.file));
        QFile file(typed);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        QJsonObject content = QJsonDocument::fromJson(file.readAll()).object();
        file.close();
        c.type(content);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QJsonDocument(content).toJson());
        file.close();
        EXPECT_FALSE(start({QStringLiteral("--dataset"), dataSet.path()}));
        EXPECT_EQ(service.waitForExit(), 2);
        EXPECT_TRUE(service.errors().contains(typed)) << qPrintable(service.errors());
        EXPECT_TRUE(service.errors().contains(QLatin1String(c.field))) << qPrintable(service.errors());
    }
}

} // namespace
