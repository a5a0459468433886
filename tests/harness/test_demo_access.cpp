// crm-demo-service answers who asks: a colleague's page, an object's rights
// and the changes it takes follow from the org chart and the object for the
// account whose token asks (the manager 林晓, who heads 销售中心 and the two
// sales departments under it, and the salesperson 王芳 of 华北销售部).
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "device/CompanyQrDecoder.h"
#include "foundation/AppConfig.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSet>
#include <QUrlQuery>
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
    using DemoService::ask;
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

    // The IDs of every row of a paged list (pages from 1 until one comes back empty).
    QSet<QString> idsOfPages(const QByteArray& path, const QString& token, QJsonObject param) const
    {
        QSet<QString> ids;
        for (int page = 1; page < 100; ++page) {
            param.insert(QStringLiteral("page"), QString::number(page));
            const QJsonArray rows = ask(path, token, param).value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows)
                ids.insert(row.toObject().value(QStringLiteral("ID")).toString());
            if (rows.isEmpty() || path == "/rest/tarnAccount/getList" || path == "/rest/tarnContact/getList")
                break;
        }
        return ids;
    }
    // A colleague's list as that colleague's page asks it: the subordinates' scope with the owner.
    static QJsonObject ofOwner(const QString& owner)
    {
        return {{"scope", "2"}, {"rowsPerPage", "-1"},
                {"conds", QJsonArray{QJsonObject{{"Name", "OwnerID"}, {"Operator", "3"}, {"Value1", owner}}}}};
    }
    // The records `owner` wrote, as the token's user is given them, by ID, each with the object it was written on.
    QHash<QString, QString> recordsOf(const QString& token, const QString& owner) const
    {
        QHash<QString, QString> records;
        const QJsonObject param{{"type", "2"}, {"user", owner}, {"page", "1"}, {"rowsPerPage", "500"}};
        for (const QJsonValue& row : ask("/rest/tarnRecord/getList", token, param).value(QStringLiteral("list")).toArray())
            records.insert(row.toObject().value(QStringLiteral("ID")).toString(),
                           row.toObject().value(QStringLiteral("From")).toObject().value(QStringLiteral("ObjID")).toString());
        return records;
    }
    // The payments of `owner` as the token's user is given them, by ID, each with its deal.
    QHash<QString, QString> paymentsOf(const QString& token, const QString& owner) const
    {
        QHash<QString, QString> payments;
        for (int page = 1; page < 100; ++page) {
            const QJsonArray rows = ask("/rest/tarnPayment/getListByUser", token, {{"user", owner}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows)
                payments.insert(row.toObject().value(QStringLiteral("ID")).toString(),
                                row.toObject().value(QStringLiteral("OpportunityID")).toObject().value(QStringLiteral("ID")).toString());
            if (rows.isEmpty())
                break;
        }
        return payments;
    }
    // Every customer, deal and contact the token's user may see.
    QSet<QString> visibleObjects(const QString& token) const
    {
        const QJsonObject all{{"scope", "7"}, {"rowsPerPage", "-1"}};
        return idsOfPages("/rest/tarnAccount/getList", token, all) + idsOfPages("/rest/tarnOpportunity/getList", token, all)
               + idsOfPages("/rest/tarnContact/getList", token, all);
    }

    // Registers 赵新 on the service in a company of her own, 新星贸易, and signs her in: her token.
    QString newcomer()
    {
        const QString fromType = AppConfig::shared().clientType();
        const QString phone = QStringLiteral("13900000021");
        const QString password = QStringLiteral("Newcomer-77");
        EXPECT_EQ(service.send("POST", "/rest/RQUser/requestVerifyCode",
                               form({{"phone", phone}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}})).code(), 0);
        EXPECT_EQ(service.send("POST", "/rest/RQUser/verifyCode",
                               form({{"phone", phone}, {"code", shownCode(phone)}, {"type", "1"}, {"fromType", fromType}})).code(), 0);
        EXPECT_EQ(service.send("POST", "/rest/RQUser/regCompanyByType",
                               form({{"realName", "赵新"}, {"password", password}, {"inviteUid", ""}, {"fromSource", "1"},
                                     {"phone", phone}, {"companyName", "新星贸易"}, {"fromType", fromType}})).code(), 0);
        const RawAnswer login = service.send("POST", kLoginPath, loginForm(password, true, phone));
        EXPECT_EQ(login.code(), 0) << login.body.constData();
        return login.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
    }
    // What the company's figures show the token's user: the ranking's and the
    // sales ability's people, the life cycle's and deal states' figures, the
    // data summary, the invitation card's company and department, the own
    // profile's company, the address book's people and top departments.
    struct CompanyView {
        QStringList ranked;
        QString rank;
        QString total;
        QString payment;
        QString completeRate;
        QStringList able;
        int ableTeams = 0;
        QStringList lifeCycle;
        QStringList stages;
        QString dealsCounted; // the data summary's customers, deals and payments
        QString deptName;
        QString cardCompany;
        QString cardDept;
        QString profileCompany;
        QStringList people;
        int topDepartments = 0;
    };
    CompanyView companyView(const QString& token, const QString& self)
    {
        CompanyView view;
        const QJsonObject ranking = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token,
                                        {{"timeType", "6"}, {"sort", "1"}, {"order", "1"}, {"deptID", "0"}});
        for (const char* rows : {"depts", "users"})
            for (const QJsonValue& row : ranking.value(QLatin1String(rows)).toArray())
                view.ranked.append(row.toObject().value(QStringLiteral("Name")).toString());
        const QJsonObject page = ask("/rest/tarnOpportunity/getOptAbiAnaUserList", token,
                                     {{"timeType", "6"}, {"sort", "1"}, {"order", "1"}, {"deptID", "0"}, {"page", "1"},
                                      {"rowsPerPage", "25"}});
        for (const char* rows : {"depts", "users"})
            for (const QJsonValue& row : page.value(QLatin1String(rows)).toArray())
                view.ranked.append(row.toObject().value(QStringLiteral("Name")).toString());
        view.rank = ranking.value(QStringLiteral("rank")).toString();
        view.total = ranking.value(QStringLiteral("total")).toString();
        view.payment = ranking.value(QStringLiteral("payment")).toString();
        view.completeRate = ranking.value(QStringLiteral("completeRate")).toString();
        const QJsonObject ability = ask("/rest/tarnOpportunity/getOptntyAbilityAnalysis", token, {{"timeType", "6"}, {"deptID", "0"}});
        view.ableTeams = int(ability.value(QStringLiteral("siblingDepts")).toObject().value(QStringLiteral("list")).toArray().size());
        const QJsonObject able = ask("/rest/tarnOpportunity/getOptAbiAnaUserList", token,
                                     {{"timeType", "6"}, {"deptID", "0"}, {"page", "1"}, {"rowsPerPage", "25"}});
        for (const QJsonValue& row : able.value(QStringLiteral("list")).toArray())
            view.able.append(row.toObject().value(QStringLiteral("Name")).toString());
        for (const QJsonValue& row : ask("/rest/tarnAccount/lifeCycleAnalysis", token, {}).value(QStringLiteral("list")).toArray())
            view.lifeCycle.append(row.toObject().value(QStringLiteral("count")).toString());
        for (const QJsonValue& row : ask("/rest/tarnOpportunity/getOptntyAnalysis", token, {{"timeType", "3"}})
                                         .value(QStringLiteral("list")).toArray())
            view.stages.append(row.toObject().value(QStringLiteral("per")).toString());
        const QJsonObject sum = ask("/rest/tarnBriefing/sumBriefing", token,
                                    {{"option", QJsonObject{{"DeptID", "0"}, {"TimeType", "3"},
                                                            {"TimePeriod", QStringLiteral("%1-01-01").arg(QDate::currentDate().year())},
                                                            {"IncSub", "1"}}}});
        view.dealsCounted = QStringLiteral("%1/%2/%3").arg(sum.value(QStringLiteral("AccountInc")).toString(),
                                                          sum.value(QStringLiteral("OpportunityInc")).toString(),
                                                          sum.value(QStringLiteral("AmountRtn")).toString());
        view.deptName = sum.value(QStringLiteral("DeptName")).toString();
        const RawAnswer image = service.send("GET", "/rest/tarnInvitation/getInviteImage?access_token=" + token.toUtf8());
        const QStringList texts = CompanyQrDecoder::decode(QImage::fromData(image.body));
        if (texts.size() == 1) {
            const QUrlQuery card(QUrl(texts.first()).query());
            view.cardCompany = card.queryItemValue(QStringLiteral("qzName"), QUrl::FullyDecoded);
            view.cardDept = card.queryItemValue(QStringLiteral("deptName"), QUrl::FullyDecoded);
        }
        view.profileCompany = ask("/rest/tarnUser/summary", token, {{"ID", self}}).value(QStringLiteral("obj")).toObject()
                                  .value(QStringLiteral("Company")).toString();
        for (const QJsonValue& person : ask("/rest/tarnUser/getAll", token, {}).value(QStringLiteral("list")).toArray())
            view.people.append(person.toObject().value(QStringLiteral("Name")).toString());
        view.topDepartments = int(ask("/rest/tarnUser/getUsersAndSubDeptsByDeptID", token, {{"deptID", "0"}})
                                      .value(QStringLiteral("depts")).toArray().size());
        return view;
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
// or a subordinate owns, and elsewhere none, not even to read it; a stalled
// deal keeps the rights to resume and void it, a voided one none but to see
// it. The summary, the team list and the portrait agree.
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
    // Where she has no right at all the read itself is refused, as a refused write is.
    const auto refused = [](const RawAnswer& answer) {
        return answer.code() == 50000 && answer.description() == QStringLiteral("您没有权限");
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2").arg(QString::fromUtf8(c.asker), QLatin1String(c.deal)).toStdString());
        const QString token = tokenOf(c.asker);
        if (c.rights == none) {
            EXPECT_TRUE(refused(
                crm("/rest/tarnOpportunity/summary", token, {{"ID", c.deal}, {"type", "1"}})));
            EXPECT_TRUE(refused(crm("/rest/tarnOpportunity/getRelUsers", token, {{"ID", c.deal}})));
            continue;
        }
        EXPECT_EQ(
            grants(ask("/rest/tarnOpportunity/summary", token, {{"ID", c.deal}, {"type", "1"}})
                       .value(QStringLiteral("privileges"))),
            c.rights);
        EXPECT_EQ(grants(ask("/rest/tarnOpportunity/getRelUsers", token, {{"ID", c.deal}})
                             .value(QStringLiteral("Privileges"))),
                  c.rights);
    }
    // A customer of the manager's: hers to change, not the salesperson's to see.
    const QString customer = QStringLiteral("cu01");
    EXPECT_EQ(grants(ask("/rest/tarnAccount/summary", manager, {{"ID", customer}, {"type", "1"}})
                         .value(QStringLiteral("privileges"))),
              QStringLiteral("1111111111"));
    EXPECT_EQ(grants(ask("/rest/tarnAccount/profile", manager, {{"ID", customer}})
                         .value(QStringLiteral("privileges"))),
              QStringLiteral("1111111111"));
    EXPECT_TRUE(
        refused(crm("/rest/tarnAccount/summary", second, {{"ID", customer}, {"type", "1"}})));
    EXPECT_TRUE(refused(crm("/rest/tarnAccount/profile", second, {{"ID", customer}})));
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

// A colleague's 客户, 生意, 联系人, 记录 and 回款 (the lists that colleague's
// page opens, naming the owner) hold only what the asker may see: for the
// manager all of her salesperson's, for the salesperson nothing of her
// manager's but what she takes part in, and of a peer only the deals she
// takes part in. Every owner's whole lists are read by the owner or by
// someone above; the asker's reach is her own "all" lists.
TEST_F(DemoAccess, AColleaguesListsHoldWhatTheAskerMaySee)
{
    const struct {
        const char* asker;
        const char* owner;
        const char* wholeReader; // who reads all of the owner's objects: the owner, or one above
        int relation;
        bool answersAll; // the lists hold all of the owner's
    } cases[] = {
        {"王芳", "501", "林晓", 3, false}, // her manager
        {"王芳", "502", "林晓", 3, false}, // a peer, whose op002 she takes part in
        {"林晓", "503", "王芳", 2, true},  // her salesperson, as she reads her own
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 → %2").arg(QString::fromUtf8(c.asker), QLatin1String(c.owner)).toStdString());
        const QString asker = tokenOf(c.asker);
        const QString owner = QLatin1String(c.owner);
        const QString whole = tokenOf(c.wholeReader);
        EXPECT_EQ(ask("/rest/tarnUser/summary", asker, {{"ID", owner}}).value(QStringLiteral("relation")).toInt(), c.relation);
        const QSet<QString> reach = visibleObjects(asker);
        int answered = 0;
        int owned = 0;
        for (const char* path : {"/rest/tarnAccount/getList", "/rest/tarnOpportunity/getList", "/rest/tarnContact/getList"}) {
            SCOPED_TRACE(path);
            const QSet<QString> all = idsOfPages(path, whole, ofOwner(owner));
            const QSet<QString> shown = idsOfPages(path, asker, ofOwner(owner));
            EXPECT_EQ(shown, all & reach);
            answered += int(shown.size());
            owned += int(all.size());
        }
        const QHash<QString, QString> allRecords = recordsOf(whole, owner);
        const QHash<QString, QString> records = recordsOf(asker, owner);
        for (auto it = allRecords.begin(); it != allRecords.end(); ++it)
            EXPECT_EQ(records.contains(it.key()), reach.contains(it.value()) || c.answersAll) << qPrintable(it.key());
        const QHash<QString, QString> allPayments = paymentsOf(whole, owner);
        const QHash<QString, QString> payments = paymentsOf(asker, owner);
        for (auto it = allPayments.begin(); it != allPayments.end(); ++it)
            EXPECT_EQ(payments.contains(it.key()), reach.contains(it.value())) << qPrintable(it.key());
        // Something of the owner's is answered, and something held back from all but a manager.
        EXPECT_GT(records.size() + payments.size() + answered, 0);
        EXPECT_EQ(records.size() + payments.size() + answered < allRecords.size() + allPayments.size() + owned, !c.answersAll);
    }
}

// A write into something the asker may not see is refused as the service
// refuses ("您没有权限", 50000) and changes nothing; the same write into
// what the asker may see is made. The salesperson against her manager's
// objects and her own; the manager against her salesperson's.
TEST_F(DemoAccess, AWriteIntoWhatTheAskerMayNotSeeIsRefused)
{
    // A record the manager wrote on her own customer, and one the salesperson wrote.
    const auto recordOn = [this](const QString& token, const QString& owner, const QString& object) {
        const QHash<QString, QString> records = recordsOf(token, owner);
        for (auto it = records.begin(); it != records.end(); ++it)
            if (object.isEmpty() || it.value() == object)
                return it.key();
        return QString();
    };
    const QSet<QString> hers = visibleObjects(second);
    QString managersRecord;
    {
        const QHash<QString, QString> records = recordsOf(manager, QStringLiteral("501"));
        for (auto it = records.begin(); it != records.end() && managersRecord.isEmpty(); ++it)
            if (!hers.contains(it.value()))
                managersRecord = it.key();
    }
    const QString secondsRecord = recordOn(second, QStringLiteral("503"), {});
    ASSERT_FALSE(managersRecord.isEmpty());
    ASSERT_FALSE(secondsRecord.isEmpty());
    const QHash<QString, QString> managersPayments = paymentsOf(manager, QStringLiteral("501"));
    ASSERT_FALSE(managersPayments.isEmpty());
    const QString managersPayment = managersPayments.begin().key();
    const QJsonObject payment{{"Amount", "1000"}, {"PaymentTime", "2026-12-01"}, {"Type", "1"}};
    const QJsonObject record{{"Content", "拜访记录"}, {"Type", "1"}};
    const struct {
        const char* asker;
        const char* what;
        const char* path;
        QJsonObject param;
        bool made;
    } writes[] = {
        {"王芳", "payment on her manager's deal", "/rest/tarnPayment/save", {{"opportunityID", "op001"}, {"data", payment}}, false},
        {"王芳", "edit of her manager's payment", "/rest/tarnPayment/save",
         {{"data", QJsonObject{{"ID", managersPayment}, {"Amount", "1"}}}}, false},
        {"王芳", "deletion of her manager's payment", "/rest/tarnPayment/delete", {{"ID", managersPayment}}, false},
        {"王芳", "record on her manager's customer", "/rest/tarnRecord/save", {{"ID", "cu01"}, {"objType", "1"}, {"data", record}}, false},
        {"王芳", "record on her manager's deal", "/rest/tarnRecord/save", {{"ID", "op001"}, {"objType", "4"}, {"data", record}}, false},
        {"王芳", "record on her manager's contact", "/rest/tarnRecord/save", {{"ID", "ct001"}, {"objType", "2"}, {"data", record}}, false},
        {"王芳", "comment on her manager's record", "/rest/tarnRecord/saveComment", {{"ID", managersRecord}, {"content", "好"}}, false},
        {"王芳", "like of her manager's record", "/rest/tarnRecord/saveLike", {{"ID", managersRecord}, {"cancel", "0"}}, false},
        {"王芳", "edit of her manager's contact", "/rest/tarnContact/save",
         {{"data", QJsonObject{{"ID", "ct001"}, {"Name", "改名"}, {"AccountID", "cu01"}}}}, false},
        {"王芳", "contact on her manager's customer", "/rest/tarnContact/save",
         {{"data", QJsonObject{{"Name", "新联系人"}, {"AccountID", "cu01"}}}}, false},
        {"王芳", "contact on her manager's deal", "/rest/tarnOpportunity/addContact",
         {{"ID", "op001"}, {"data", QJsonObject{{"Name", "新联系人"}, {"AccountID", "cu01"}}}}, false},
        {"王芳", "payment on her own deal", "/rest/tarnPayment/save", {{"opportunityID", "op003"}, {"data", payment}}, true},
        {"王芳", "record on her own deal", "/rest/tarnRecord/save", {{"ID", "op003"}, {"objType", "4"}, {"data", record}}, true},
        {"林晓", "payment on her salesperson's deal", "/rest/tarnPayment/save", {{"opportunityID", "op003"}, {"data", payment}}, true},
        {"林晓", "record on her salesperson's deal", "/rest/tarnRecord/save", {{"ID", "op003"}, {"objType", "4"}, {"data", record}}, true},
        {"林晓", "comment on her salesperson's record", "/rest/tarnRecord/saveComment", {{"ID", secondsRecord}, {"content", "好"}}, true},
        {"林晓", "like of her salesperson's record", "/rest/tarnRecord/saveLike", {{"ID", secondsRecord}, {"cancel", "0"}}, true},
    };
    const int managersRecords = int(recordsOf(manager, QStringLiteral("501")).size());
    const QJsonObject contact = ask("/rest/tarnContact/get", manager, {{"ID", "ct001"}});
    for (const auto& write : writes) {
        SCOPED_TRACE(QStringLiteral("%1: %2").arg(QString::fromUtf8(write.asker), QString::fromUtf8(write.what)).toStdString());
        const RawAnswer answer = crm(write.path, tokenOf(write.asker), write.param);
        if (write.made) {
            EXPECT_EQ(answer.code(), 0) << answer.body.constData();
        } else {
            EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
            EXPECT_EQ(answer.json().value(QStringLiteral("error_description")).toString(), QStringLiteral("您没有权限"));
        }
    }
    // The refused ones left the manager's objects as they were.
    EXPECT_EQ(paymentsOf(manager, QStringLiteral("501")), managersPayments);
    // (the manager's own record on her salesperson's deal aside)
    EXPECT_EQ(recordsOf(manager, QStringLiteral("501")).size(), managersRecords + 1);
    EXPECT_EQ(ask("/rest/tarnContact/get", manager, {{"ID", "ct001"}}).value(QStringLiteral("Name")), contact.value(QStringLiteral("Name")));
    const QJsonObject shown = ask("/rest/tarnRecord/get", manager, {{"ID", managersRecord}});
    for (const QJsonValue& comment : shown.value(QStringLiteral("Comment")).toArray())
        EXPECT_NE(comment.toObject().value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("503"));
    for (const QJsonValue& like : shown.value(QStringLiteral("Like")).toArray())
        EXPECT_NE(like.toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("503"));
}

// A deal's save changes the fields the form sent and keeps the others: a
// save naming only the deal and a new name keeps its amounts, dates,
// source, owner and participants.
TEST_F(DemoAccess, ADealSaveKeepsTheFieldsItDoesNotSend)
{
    const QString deal = QStringLiteral("op003");
    const QJsonObject before = ask("/rest/tarnOpportunity/get", second, {{"ID", deal}});
    ASSERT_FALSE(before.value(QStringLiteral("AmountPlan")).toString().isEmpty());
    const QJsonObject saved = ask("/rest/tarnOpportunity/save", second, {{"data", QJsonObject{{"ID", deal}, {"Name", "改过名的生意"}}}});
    EXPECT_EQ(saved.value(QStringLiteral("Name")).toString(), QStringLiteral("改过名的生意"));
    const QJsonObject after = ask("/rest/tarnOpportunity/get", second, {{"ID", deal}});
    EXPECT_EQ(after.value(QStringLiteral("Name")).toString(), QStringLiteral("改过名的生意"));
    for (const char* field : {"AccountID", "AccountName", "AmountPlan", "Amount", "DiscoverDate", "ExpectedCloseDate", "EndDate",
                              "Source", "IsImportant", "Stage", "OwnerID", "RelUsers"})
        EXPECT_EQ(after.value(QLatin1String(field)), before.value(QLatin1String(field))) << field;
    // A field sent is changed; one sent empty where the deal needs it is refused.
    const QJsonObject amount = ask("/rest/tarnOpportunity/save", second, {{"data", QJsonObject{{"ID", deal}, {"AmountPlan", "88000"}}}});
    EXPECT_EQ(amount.value(QStringLiteral("AmountPlan")).toString(), QStringLiteral("88000.00"));
    EXPECT_EQ(amount.value(QStringLiteral("Name")).toString(), QStringLiteral("改过名的生意"));
    EXPECT_EQ(crm("/rest/tarnOpportunity/save", second, {{"data", QJsonObject{{"ID", deal}, {"Name", ""}}}}).code(), 50000);
}

// Each account's Work tab has its three pages: the second account's links
// are hers, each answered with its page at the address as it is given.
TEST_F(DemoAccess, EveryAccountHasTheWorkTabsLinks)
{
    for (const QString& token : {manager, second}) {
        const QJsonObject links = ask("/rest/tarnUser/getUserJumpUrl", token, {});
        for (const char* key : {"MQRurl", "HXurl", "TTurl"}) {
            SCOPED_TRACE(key);
            const QUrl url(links.value(QLatin1String(key)).toString());
            ASSERT_TRUE(url.isValid() && !url.isRelative()) << qPrintable(url.toString());
            EXPECT_EQ(service
                          .send("GET", url.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                                    QUrl::FullyEncoded)
                                           .toUtf8())
                          .status,
                      200);
        }
    }
}

// An account registered on the demo in a company of its own sees that
// company: itself, no target, no colleagues or departments, no notices and
// no dynamics or records of 星河科技.
TEST_F(DemoAccess, ANewcomersCompanyIsItsOwn)
{
    const QString token = newcomer();
    ASSERT_FALSE(token.isEmpty());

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

// An account registered on the demo in a company of its own, and the
// manager switched to another of her companies, find that company alone in
// its ranking, the three analyses, the data summary, the invitation card and
// the address book: the account itself, no target, nothing of 星河科技's
// people or figures. Switched back, the manager finds 星河科技 again.
TEST_F(DemoAccess, ACompanyOfItsOwnShowsItselfAlone)
{
    const QString token = newcomer();
    ASSERT_FALSE(token.isEmpty());
    const QString self = ask("/rest/tarnUser/getAll", token, {}).value(QStringLiteral("list")).toArray().at(0).toObject()
                             .value(QStringLiteral("ID")).toString();
    const QStringList none{"0", "0", "0", "0", "0", "0"};
    const QStringList noStates{"0%", "0%", "0%", "0%", "0%", "0%", "0%"};
    const auto alone = [&](const CompanyView& view, const QString& name, const QString& company) {
        EXPECT_EQ(view.ranked, (QStringList{name, name}));
        EXPECT_EQ(view.rank, QStringLiteral("1"));
        EXPECT_EQ(view.total, QStringLiteral("1"));
        EXPECT_EQ(view.payment, QStringLiteral("￥0"));
        EXPECT_EQ(view.completeRate, QStringLiteral("--"));
        EXPECT_EQ(view.able, QStringList{name});
        EXPECT_EQ(view.ableTeams, 0);
        EXPECT_EQ(view.lifeCycle, none);
        EXPECT_EQ(view.stages, noStates);
        EXPECT_EQ(view.dealsCounted, QStringLiteral("0/0/0"));
        EXPECT_TRUE(view.deptName.isEmpty()) << qPrintable(view.deptName);
        EXPECT_EQ(view.cardCompany, company);
        EXPECT_TRUE(view.cardDept.isEmpty()) << qPrintable(view.cardDept);
        EXPECT_EQ(view.profileCompany, company);
        EXPECT_EQ(view.people, QStringList{name});
        EXPECT_EQ(view.topDepartments, 0);
    };
    {
        SCOPED_TRACE("the newcomer");
        alone(companyView(token, self), QStringLiteral("赵新"), QStringLiteral("新星贸易"));
        // No department of 星河科技 is hers to sum.
        EXPECT_EQ(crm("/rest/tarnBriefing/sumBriefing", token,
                      {{"option", QJsonObject{{"DeptID", "d1"}, {"TimeType", "3"}, {"TimePeriod", "2026-01-01"}, {"IncSub", "1"}}}})
                      .code(), 50000);
    }
    const auto switchTo = [&](const char* qzId) {
        const RawAnswer answer =
            service.send("POST", "/rest/user/switchSpace", form({{"access_token", manager}, {"qzid", QLatin1String(qzId)}}));
        ASSERT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0) << answer.body.constData();
    };
    switchTo("1002");
    {
        SCOPED_TRACE("the manager in her second company");
        alone(companyView(manager, QStringLiteral("501")), QStringLiteral("林晓"), QStringLiteral("星河云服务有限公司"));
        EXPECT_TRUE(customerNames(manager).isEmpty());
    }
    switchTo("1001");
    {
        SCOPED_TRACE("the manager back in 星河科技");
        const CompanyView view = companyView(manager, QStringLiteral("501"));
        EXPECT_GT(view.ranked.size(), 2);
        EXPECT_NE(view.lifeCycle, none);
        EXPECT_EQ(view.cardCompany, QStringLiteral("星河科技有限公司"));
        EXPECT_EQ(view.profileCompany, QStringLiteral("星河科技有限公司"));
        EXPECT_EQ(view.people.size(), 16);
        EXPECT_FALSE(customerNames(manager).isEmpty());
    }
}

// What an account makes while in another company than 星河科技 is that
// company's: 林晓, switched to 1002, and a newcomer in a company of her own
// each make a customer, a contact, a deal, a payment, a record and a
// check-in. Each shows in that company's lists, figures and dynamics, and
// none of 星河科技's views (林晓's own, back there, and 王芳's) changes, before
// a restart and after it. A write from there on an object of 星河科技 is refused.
TEST_F(DemoAccess, WhatIsMadeInACompanyStaysInIt)
{
    const auto textOf = [](const QJsonObject& object, const char* key) {
        return object.value(QLatin1String(key)).toVariant().toString();
    };
    // What the token's user is shown: lists, their counts, the user's own
    // payments, records, 动态 and check-ins, the home's figures and feeds, the
    // duplicate search and the ranking (listing times left out).
    const auto views = [this](const QString& token) {
        const QJsonObject todaysBriefings{{"TimeType", "day"},
                                          {"TimePeriod", QDate::currentDate().toString(Qt::ISODate)},
                                          {"Type", "1"},
                                          {"PageNum", "1"}};
        const QList<std::pair<QByteArray, QJsonObject>> asked{
            {"/rest/tarnBriefing/getBriefingList", {{"option", todaysBriefings}}},
            {"/rest/tarnAccount/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}}},
            {"/rest/tarnContact/getList", {{"scope", "7"}, {"page", "1"}, {"rowsPerPage", "-1"}}},
            {"/rest/tarnOpportunity/getList", {{"scope", "7"}, {"page", "1"}}},
            {"/rest/tarnAccount/getListNum", {}},
            {"/rest/tarnOpportunity/getListNum", {}},
            {"/rest/tarnContact/getListNum", {}},
            {"/rest/tarnPayment/getListByUser", {{"page", "1"}}},
            {"/rest/tarnRecord/getList", {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "500"}}},
            {"/rest/tarnDynamic/getList", {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "500"}}},
            {"/rest/tarnFrontPage/summary", {{"type", "1"}}},
            {"/rest/tarnFrontPage/summary", {{"type", "2"}}},
            {"/rest/tarnUser/getTrace", {{"page", "1"}}},
            {"/rest/tarnAccount/searchDup",
             {{"search", "云端"}, {"page", "1"}, {"rowsPerPage", "20"}}},
            {"/rest/tarnOpportunity/getOptntyAbilityAnalysis",
             {{"timeType", "6"}, {"sort", "1"}, {"order", "1"}, {"deptID", "0"}}},
        };
        QStringList shown;
        for (const auto& [path, param] : asked) {
            QJsonObject data = ask(path, token, param);
            data.remove(QStringLiteral("timestamp"));
            QJsonObject records = data.value(QStringLiteral("records")).toObject();
            records.remove(QStringLiteral("timestamp"));
            if (!records.isEmpty())
                data.insert(QStringLiteral("records"), records);
            // Its addresses name the service's port, which a restart changes.
            static const QRegularExpression root(QStringLiteral("http://127\\.0\\.0\\.1:\\d+"));
            shown.append(QString::fromUtf8(path) + QLatin1Char(' ') +
                         QString::fromUtf8(QJsonDocument(data).toJson(QJsonDocument::Compact))
                             .replace(root, QString()));
        }
        return shown;
    };
    const QStringList made{"云端客户", "云端联系人", "云端生意", "云端拜访记录", "云端签到点", "云端日报"};
    // Each view the same as before, told apart by its request.
    const auto unchanged = [](const QStringList& now, const QStringList& before) {
        ASSERT_EQ(now.size(), before.size());
        for (qsizetype i = 0; i < now.size(); ++i)
            EXPECT_EQ(now.at(i).toStdString(), before.at(i).toStdString());
    };
    // What was paid there this month, as the home shows it.
    const auto paidThisMonth = [&](const QString& token) {
        return ask("/rest/tarnFrontPage/summary", token, {{"type", "1"}})
            .value(QStringLiteral("opportunitySummary"))
            .toArray()
            .at(0)
            .toObject()
            .value(QStringLiteral("paid"))
            .toObject()
            .value(QStringLiteral("totalAmountPlan"))
            .toString();
    };
    const auto holdsAll = [&](const QStringList& shown) {
        const QString all = shown.join(QLatin1Char('\n'));
        for (const QString& mark : made)
            EXPECT_TRUE(all.contains(mark)) << qPrintable(mark);
    };
    const auto holdsNone = [&](const QStringList& shown) {
        const QString all = shown.join(QLatin1Char('\n'));
        for (const QString& mark : made)
            EXPECT_FALSE(all.contains(mark)) << qPrintable(mark);
    };
    const auto switchTo = [&](const char* qzId) {
        const RawAnswer answer =
            service.send("POST", "/rest/user/switchSpace",
                         form({{"access_token", manager}, {"qzid", QLatin1String(qzId)}}));
        ASSERT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0)
            << answer.body.constData();
    };
    // Makes the seven objects as the token's user (member `self`) and tries writes on 星河科技's.
    const auto makeAndTry = [&](const QString& token, const QString& self) {
        const QString today = QDate::currentDate().toString(Qt::ISODate);
        const QString customer = textOf(
            ask("/rest/tarnAccount/save", token,
                {{"data",
                  QJsonObject{{"Name", "云端客户"}, {"OwnerID", self}, {"Address", "云端路1号"}}}}),
            "ID");
        ASSERT_FALSE(customer.isEmpty());
        ask("/rest/tarnContact/save", token,
            {{"data",
              QJsonObject{{"Name", "云端联系人"}, {"AccountID", customer}, {"OwnerID", self}}}});
        const QString deal = textOf(ask("/rest/tarnOpportunity/save", token,
                                        {{"data", QJsonObject{{"Name", "云端生意"},
                                                              {"AccountID", customer},
                                                              {"OwnerID", self},
                                                              {"AmountPlan", "9000"},
                                                              {"DiscoverDate", today}}}}),
                                    "ID");
        ASSERT_FALSE(deal.isEmpty());
        ask("/rest/tarnPayment/save", token,
            {{"opportunityID", deal},
             {"data",
              QJsonObject{
                  {"Amount", "4321"}, {"PaymentTime", today}, {"Type", "1"}, {"OwnerID", self}}}});
        ask("/rest/tarnRecord/save", token,
            {{"ID", customer},
             {"objType", "1"},
             {"data", QJsonObject{{"Content", "云端拜访记录"}, {"Type", "1"}}}});
        ask("/rest/tarnAccount/sign", token,
            {{"ID", customer},
             {"Lat", "39.9"},
             {"Lng", "116.3"},
             {"Address", "云端路1号"},
             {"AddrName", "云端签到点"}});
        ask("/rest/tarnBriefing/saveBriefing", token,
            {{"data", QJsonObject{{"TimeType", "day"},
                                  {"TimePeriod", today},
                                  {"Intro", "云端日报"},
                                  {"WorkPlan", "明日继续"},
                                  {"ScopeUser", QJsonArray{self}}}}});
        // Nothing of 星河科技 is hers to read or change there.
        const QJsonObject record{{"Content", "越界"}, {"Type", "1"}};
        const struct {
            const char* what;
            const char* path;
            QJsonObject param;
        } refused[] = {
            {"customer's head", "/rest/tarnAccount/summary", {{"ID", "cu01"}, {"type", "1"}}},
            {"deal's form", "/rest/tarnOpportunity/get", {{"ID", "op001"}}},
            {"customer edit",
             "/rest/tarnAccount/save",
             {{"data", QJsonObject{{"ID", "cu01"}, {"Name", "改名"}}}}},
            {"contact on a customer",
             "/rest/tarnContact/save",
             {{"data", QJsonObject{{"Name", "越界联系人"}, {"AccountID", "cu01"}}}}},
            {"deal on a customer",
             "/rest/tarnOpportunity/save",
             {{"data", QJsonObject{{"Name", "越界生意"}, {"AccountID", "cu01"}}}}},
            {"stage move", "/rest/tarnOpportunity/modifyStage", {{"ID", "op001"}, {"stage", "3"}}},
            {"payment",
             "/rest/tarnPayment/save",
             {{"opportunityID", "op001"},
              {"data", QJsonObject{{"Amount", "1"}, {"PaymentTime", today}}}}},
            {"record",
             "/rest/tarnRecord/save",
             {{"ID", "cu01"}, {"objType", "1"}, {"data", record}}},
            {"check-in", "/rest/tarnAccount/sign", {{"ID", "cu01"}, {"AddrName", "越界"}}},
        };
        for (const auto& c : refused) {
            SCOPED_TRACE(c.what);
            const RawAnswer answer = crm(c.path, token, c.param);
            EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
            EXPECT_EQ(answer.json().value(QStringLiteral("error_description")).toString(),
                      QStringLiteral("您没有权限"));
        }
    };

    const QStringList managerBefore = views(manager);
    const QStringList secondBefore = views(second);
    holdsNone(managerBefore);
    switchTo("1002");
    makeAndTry(manager, QStringLiteral("501"));
    const QString newcomerToken = newcomer();
    ASSERT_FALSE(newcomerToken.isEmpty());
    const QString newcomerSelf = textOf(ask("/rest/tarnUser/getAll", newcomerToken, {})
                                            .value(QStringLiteral("list"))
                                            .toArray()
                                            .at(0)
                                            .toObject(),
                                        "ID");
    makeAndTry(newcomerToken, newcomerSelf);

    for (const char* when : {"before a restart", "after a restart"}) {
        SCOPED_TRACE(when);
        {
            SCOPED_TRACE("林晓 in 1002");
            holdsAll(views(manager));
            EXPECT_EQ(paidThisMonth(manager), QStringLiteral("4321"));
        }
        {
            SCOPED_TRACE("the newcomer");
            holdsAll(views(newcomerToken));
            EXPECT_EQ(paidThisMonth(newcomerToken), QStringLiteral("4321"));
        }
        unchanged(views(second), secondBefore);
        switchTo("1001");
        unchanged(views(manager), managerBefore);
        switchTo("1002");
        service.stop();
        ASSERT_TRUE(start()) << qPrintable(service.errors());
    }
}

// A login that names a company enters it as a switch does, and is kept as
// one: what 林晓 makes after logging back into 星河科技 from her second
// company stays 星河科技's after a restart.
TEST_F(DemoAccess, ALoginIntoACompanyKeepsItsWritesThere)
{
    const RawAnswer switched = service.send("POST", "/rest/user/switchSpace",
                                            form({{"access_token", manager}, {"qzid", "1002"}}));
    ASSERT_EQ(switched.json().value(QStringLiteral("error_code")).toInt(), 0)
        << switched.body.constData();
    const RawAnswer login = service.send("POST", kLoginPath, loginForm(kPassword) + "&qz_id=1001");
    const QString token = login.json()
                              .value(QStringLiteral("data"))
                              .toObject()
                              .value(QStringLiteral("access_token"))
                              .toString();
    ASSERT_FALSE(token.isEmpty()) << login.body.constData();
    ask("/rest/tarnAccount/save", token,
        {{"data", QJsonObject{{"Name", "回到星河的客户"}, {"OwnerID", "501"}}}});
    EXPECT_TRUE(customerNames(token).contains(QStringLiteral("回到星河的客户")));
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const RawAnswer back = service.send("POST", "/rest/user/switchSpace",
                                        form({{"access_token", token}, {"qzid", "1001"}}));
    ASSERT_EQ(back.json().value(QStringLiteral("error_code")).toInt(), 0) << back.body.constData();
    EXPECT_TRUE(customerNames(token).contains(QStringLiteral("回到星河的客户")));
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
