// crm-demo-service answers a read as it answers a write: an object's
// detail, summary, 动态, records, payments, contacts, team and check-ins go
// to its owner, its team and those above them in the org chart alone (the
// manager 林晓, who heads 销售中心, and the salesperson 王芳 of 华北销售部
// under her); every write the chart does not allow is refused; follow
// groups are each account's own; the messenger answers within the asker's
// companies; files and pages go to the sessions that may see what holds
// them; and an account in another company sees none of 星河科技's titles.
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "foundation/AppConfig.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QString kSecondPhone = QStringLiteral("13800000002");
const QString kRefused = QStringLiteral("您没有权限");

class DemoRights : public DemoService {
protected:
    void SetUp() override
    {
        DemoService::SetUp();
        // Laid down late in the day, so today's day reports are written
        // whatever the hour the test runs.
        ASSERT_TRUE(startAt(QDateTime(QDate::currentDate(), QTime(23, 30)))) << qPrintable(service.errors());
        manager = signIn();
        second = signIn(kSecondPhone);
        ASSERT_FALSE(manager.isEmpty());
        ASSERT_FALSE(second.isEmpty());
    }
    using DemoService::ask;
    QString tokenOf(const char* who) const
    {
        return QLatin1String(who) == QLatin1String("林晓") ? manager : second;
    }
    static QStringList idsOf(const QJsonValue& rows, const char* key = "ID")
    {
        QStringList ids;
        for (const QJsonValue& row : rows.toArray())
            ids.append(row.toObject().value(QLatin1String(key)).toVariant().toString());
        return ids;
    }
    // A messenger command as the token's user, in company `qzId`.
    RawAnswer im(const QByteArray& command, const QString& token, const QString& qzId,
                 QList<QPair<QString, QString>> fields = {}) const
    {
        fields.prepend({QStringLiteral("qz_id"), qzId});
        fields.prepend({QStringLiteral("access_token"), token});
        return service.send("POST", "/rest/" + command, form(fields));
    }
    // A multipart body of text fields and one file part "file" ("" none).
    static QByteArray multipart(const QList<QPair<QString, QString>>& fields,
                                const QByteArray& file = {},
                                const QByteArray& fileName = "photo.jpg")
    {
        QByteArray body;
        for (const auto& [name, value] : fields)
            body += "--B1\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() +
                    "\"\r\n\r\n" + value.toUtf8() + "\r\n";
        if (!file.isEmpty())
            body += "--B1\r\nContent-Disposition: form-data; name=\"file\"; filename=\"" +
                    fileName + "\"\r\nContent-Type: image/jpeg\r\n\r\n" + file + "\r\n";
        return body + "--B1--\r\n";
    }
    // The address as the service serves it, without the session it names, and with the session of
    // `token`.
    static QByteArray bare(const QString& address) { return QUrl(address).path().toUtf8(); }
    static QByteArray withToken(const QString& address, const QString& token)
    {
        return bare(address) + (token.isEmpty() ? QByteArray() : "?access_token=" + token.toUtf8());
    }
    // Registers 赵新 on the service in a company of her own, 新星贸易, and signs her in: her token.
    QString newcomer()
    {
        const QString fromType = AppConfig::shared().clientType();
        const QString phone = QStringLiteral("13900000021");
        const QString password = QStringLiteral("Newcomer-77");
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/requestVerifyCode",
                            form({{"phone", phone},
                                  {"type", "1"},
                                  {"codeNum", "4"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/verifyCode",
                            form({{"phone", phone},
                                  {"code", shownCode(phone)},
                                  {"type", "1"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        EXPECT_EQ(service
                      .send("POST", "/rest/RQUser/regCompanyByType",
                            form({{"realName", "赵新"},
                                  {"password", password},
                                  {"inviteUid", ""},
                                  {"fromSource", "1"},
                                  {"phone", phone},
                                  {"companyName", "新星贸易"},
                                  {"fromType", fromType}}))
                      .code(),
                  0);
        const RawAnswer login = service.send("POST", kLoginPath, loginForm(password, true, phone));
        EXPECT_EQ(login.code(), 0) << login.body.constData();
        return login.json()
            .value(QStringLiteral("data"))
            .toObject()
            .value(QStringLiteral("access_token"))
            .toString();
    }
    void switchTo(const QString& token, const char* qzId) const
    {
        const RawAnswer answer =
            service.send("POST", "/rest/user/switchSpace",
                         form({{"access_token", token}, {"qzid", QLatin1String(qzId)}}));
        ASSERT_EQ(answer.json().value(QStringLiteral("error_code")).toInt(), 0)
            << answer.body.constData();
    }

    QString manager;
    QString second;
};

// Each kind of read of one object answers its owner, its team and those
// above them, and refuses anyone else as a refused write is refused: 王芳 on
// her manager's deals op043 and op139 (on 宏图包装, a customer she takes
// part in), contact ct043, customer 北辰科技, record rc01, check-ins and a
// briefing not addressed to her; 林晓 on 王芳's; 王芳 on what she takes part in.
TEST_F(DemoRights, AReadAnswersTheOwnerTheTeamAndThoseAbove)
{
    // A payment of 林晓's on a deal of hers 王芳 may not open, and a record of 王芳's.
    QString payment;
    QString paidDeal;
    for (const QJsonValue& row :
         ask("/rest/tarnPayment/getListByUser", manager, {{"user", "501"}, {"page", "1"}})
             .value(QStringLiteral("list"))
             .toArray()) {
        const QString deal =
            row.toObject().value("OpportunityID").toObject().value("ID").toString();
        if (payment.isEmpty() &&
            crm("/rest/tarnOpportunity/summary", second, {{"ID", deal}, {"type", "1"}}).code() !=
                0) {
            payment = row.toObject().value("ID").toString();
            paidDeal = deal;
        }
    }
    ASSERT_FALSE(payment.isEmpty());
    const QStringList hers = idsOf(ask("/rest/tarnRecord/getList", second,
                                       {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "50"}})
                                       .value(QStringLiteral("list")));
    ASSERT_FALSE(hers.isEmpty());
    const auto page = [](const char* objType, const char* id) {
        return QJsonObject{{"objType", objType},
                           {"ID", id},
                           {"page", "1"},
                           {"rowsPerPage", "25"},
                           {"timestamp", "ts0"}};
    };
    const struct {
        const char* reader;
        const char* path;
        QJsonObject param;
        bool allowed;
    } reads[] = {
        // 王芳 on her manager's.
        {"王芳", "/rest/tarnOpportunity/summary", {{"ID", "op043"}, {"type", "1"}}, false},
        {"王芳", "/rest/tarnOpportunity/summary", {{"ID", "op139"}, {"type", "2"}}, false},
        {"王芳", "/rest/tarnOpportunity/get", {{"ID", "op043"}}, false},
        {"王芳", "/rest/tarnOpportunity/getRelUsers", {{"ID", "op139"}}, false},
        {"王芳", "/rest/tarnOpportunity/getContacts", {{"ID", "op043"}}, false},
        {"王芳", "/rest/tarnRecord/getList", page("4", "op043"), false},
        {"王芳", "/rest/tarnDynamic/getList", page("4", "op139"), false},
        {"王芳", "/rest/tarnPayment/getList", {{"opportunityID", paidDeal}, {"page", "1"}}, false},
        {"王芳", "/rest/tarnPayment/getAvailStage", {{"opportunityID", paidDeal}}, false},
        {"王芳", "/rest/tarnPayment/get", {{"ID", payment}}, false},
        {"王芳", "/rest/tarnContact/summary", {{"ID", "ct043"}, {"type", "1"}}, false},
        {"王芳", "/rest/tarnContact/get", {{"ID", "ct043"}}, false},
        {"王芳", "/rest/tarnContact/getOpportunities", {{"ID", "ct043"}, {"page", "1"}}, false},
        {"王芳", "/rest/tarnAccount/summary", {{"ID", "cu01"}, {"type", "1"}}, false},
        {"王芳", "/rest/tarnAccount/get", {{"ID", "cu01"}}, false},
        {"王芳", "/rest/tarnAccount/getOpportunities", {{"ID", "cu01"}, {"page", "1"}}, false},
        {"王芳", "/rest/tarnAccount/getContacts", {{"ID", "cu01"}}, false},
        {"王芳", "/rest/tarnAccount/profile", {{"ID", "cu01"}}, false},
        {"王芳", "/rest/tarnRecord/getList", page("1", "cu01"), false},
        {"王芳", "/rest/tarnRecord/get", {{"ID", "rc01"}}, false},
        {"王芳", "/rest/tarnUser/getTrace", {{"user", "501"}, {"page", "1"}}, false},
        {"王芳", "/rest/tarnBriefing/getMyBriefing", {{"objID", "bf104"}}, false},
        {"王芳", "/rest/tarnBriefing/getMyBriefing", {{"objID", "bf105"}}, false},
        // 林晓 on her salesperson's.
        {"林晓", "/rest/tarnOpportunity/summary", {{"ID", "op003"}, {"type", "1"}}, true},
        {"林晓", "/rest/tarnOpportunity/get", {{"ID", "op003"}}, true},
        {"林晓", "/rest/tarnPayment/getList", {{"opportunityID", "op003"}, {"page", "1"}}, true},
        {"林晓", "/rest/tarnRecord/getList", page("4", "op003"), true},
        {"林晓", "/rest/tarnRecord/get", {{"ID", hers.first()}}, true},
        {"林晓", "/rest/tarnUser/getTrace", {{"user", "503"}, {"page", "1"}}, true},
        {"林晓", "/rest/tarnBriefing/getMyBriefing", {{"objID", "bf103"}}, true},
        // 王芳 where she is of the team, and where a briefing is addressed to her.
        {"王芳", "/rest/tarnOpportunity/summary", {{"ID", "op002"}, {"type", "1"}}, true},
        {"王芳", "/rest/tarnOpportunity/get", {{"ID", "op002"}}, true},
        {"王芳", "/rest/tarnPayment/getList", {{"opportunityID", "op002"}, {"page", "1"}}, true},
        {"王芳", "/rest/tarnAccount/summary", {{"ID", "cu43"}, {"type", "1"}}, true},
        {"王芳", "/rest/tarnAccount/getOpportunities", {{"ID", "cu43"}, {"page", "1"}}, true},
        {"王芳", "/rest/tarnBriefing/getMyBriefing", {{"objID", "bf102"}}, true},
    };
    for (const auto& read : reads) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 %3")
                .arg(QString::fromUtf8(read.reader), QLatin1String(read.path),
                     QString::fromUtf8(QJsonDocument(read.param).toJson(QJsonDocument::Compact)))
                .toStdString());
        const RawAnswer answer = crm(read.path, tokenOf(read.reader), read.param);
        if (read.allowed) {
            EXPECT_EQ(answer.code(), 0) << answer.body.constData();
        } else {
            EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
            EXPECT_EQ(answer.description(), kRefused);
        }
    }
}

// A list holds nothing its reader may not open: 王芳's shared customer
// 宏图包装 lists none of her manager's deals there nor its contact ct043, in
// its deal tab, its head's contacts and its portrait; her lists of her
// manager's payments and 动态 hold nothing on them; 林晓 finds them all.
TEST_F(DemoRights, AListHoldsNothingItsReaderMayNotOpen)
{
    const QStringList managers{"op043", "op139"};
    const auto deals = [this](const QString& token) {
        return idsOf(
            ask("/rest/tarnAccount/getOpportunities", token, {{"ID", "cu43"}, {"page", "1"}})
                .value(QStringLiteral("list")));
    };
    const auto contacts = [this](const QString& token) {
        return idsOf(ask("/rest/tarnAccount/getContacts", token, {{"ID", "cu43"}})
                         .value(QStringLiteral("list")));
    };
    const auto headContacts = [this](const QString& token) {
        return idsOf(ask("/rest/tarnAccount/summary", token, {{"ID", "cu43"}, {"type", "1"}})
                         .value(QStringLiteral("contatcs")));
    };
    const auto portrait = [this](const QString& token) {
        return idsOf(ask("/rest/tarnAccount/profile", token, {{"ID", "cu43"}})
                         .value(QStringLiteral("opportunities")));
    };
    // The deals of her manager's payments each reader is listed.
    const auto paidDeals = [this](const QString& token) {
        QSet<QString> ids;
        for (const QJsonValue& row :
             ask("/rest/tarnPayment/getListByUser", token, {{"user", "501"}, {"page", "1"}})
                 .value(QStringLiteral("list"))
                 .toArray())
            ids.insert(row.toObject().value("OpportunityID").toObject().value("ID").toString());
        return ids;
    };
    for (const QString& deal : managers) {
        SCOPED_TRACE(deal.toStdString());
        EXPECT_TRUE(deals(manager).contains(deal));
        EXPECT_FALSE(deals(second).contains(deal));
        EXPECT_TRUE(portrait(manager).contains(deal));
        EXPECT_FALSE(portrait(second).contains(deal));
    }
    EXPECT_TRUE(contacts(manager).contains(QStringLiteral("ct043")));
    EXPECT_FALSE(contacts(second).contains(QStringLiteral("ct043")));
    EXPECT_TRUE(headContacts(manager).contains(QStringLiteral("ct043")));
    EXPECT_FALSE(headContacts(second).contains(QStringLiteral("ct043")));
    // Every deal she is shown there opens for her.
    for (const QString& deal : deals(second))
        EXPECT_EQ(
            crm("/rest/tarnOpportunity/summary", second, {{"ID", deal}, {"type", "1"}}).code(), 0)
            << qPrintable(deal);
    // Of her manager's payments, those on deals she may open.
    EXPECT_FALSE(paidDeals(manager).isEmpty());
    for (const QString& deal : paidDeals(manager))
        EXPECT_EQ(
            paidDeals(second).contains(deal),
            crm("/rest/tarnOpportunity/summary", second, {{"ID", deal}, {"type", "1"}}).code() == 0)
            << qPrintable(deal);
    // Her manager's 动态 name only what she may open.
    const QJsonObject acts{{"type", "2"}, {"user", "501"}, {"page", "1"}, {"rowsPerPage", "500"}};
    const QString shown =
        QString::fromUtf8(QJsonDocument(ask("/rest/tarnDynamic/getList", second, acts)).toJson());
    const QString whole =
        QString::fromUtf8(QJsonDocument(ask("/rest/tarnDynamic/getList", manager, acts)).toJson());
    for (const char* name :
         {"宏图包装制品系统升级项目", "宏图包装制品渠道合作项目", "北辰科技系统升级项目"}) {
        EXPECT_TRUE(whole.contains(QString::fromUtf8(name))) << name;
        EXPECT_FALSE(shown.contains(QString::fromUtf8(name))) << name;
    }
    EXPECT_FALSE(customerNames(second).contains(QStringLiteral("北辰科技股份有限公司")));
}

// Writes the chart does not allow are refused and change nothing: 王芳
// checking in at, or making a deal on, her manager's customer, deleting her
// manager's check-in, liking or commenting on a briefing addressed to
// someone else. The same writes where the chart allows them are made.
TEST_F(DemoRights, AWriteTheChartDoesNotAllowIsRefused)
{
    const QJsonArray ownCustomers =
        ask("/rest/tarnAccount/getList", second, {{"scope", "1"}, {"rowsPerPage", "-1"}})
            .value("list")
            .toArray();
    ASSERT_FALSE(ownCustomers.isEmpty());
    const QString hersCustomer = ownCustomers.at(0).toObject().value("ID").toString();
    const QJsonArray managersTraces =
        ask("/rest/tarnUser/getTrace", manager, {{"page", "1"}}).value("list").toArray();
    ASSERT_GE(managersTraces.size(), 2);
    const QString managersTrace =
        managersTraces.at(0).toObject().value("ID").toVariant().toString();
    const QString ownTrace = managersTraces.at(1).toObject().value("ID").toVariant().toString();
    const QJsonObject place{
        {"Lat", "39.98"}, {"Lng", "116.31"}, {"Address", "中关村"}, {"AddrName", "中关村"}};
    const auto signAt = [&place](const QString& customer) {
        QJsonObject at = place;
        at.insert("ID", customer);
        return at;
    };
    const struct {
        const char* asker;
        const char* what;
        const char* path;
        QJsonObject param;
        bool made;
    } writes[] = {
        {"王芳", "check-in at her manager's customer", "/rest/tarnAccount/sign", signAt("cu01"),
         false},
        {"王芳",
         "deal on her manager's customer",
         "/rest/tarnOpportunity/save",
         {{"data", QJsonObject{{"Name", "新生意"}, {"AccountID", "cu01"}}}},
         false},
        {"王芳",
         "contact on her manager's customer",
         "/rest/tarnContact/save",
         {{"data", QJsonObject{{"Name", "新联系人"}, {"AccountID", "cu01"}}}},
         false},
        {"王芳",
         "deletion of her manager's check-in",
         "/rest/tarnUser/deleteTrace",
         {{"ID", managersTrace}},
         false},
        {"王芳",
         "like of a briefing to others",
         "/rest/tarnBriefing/saveLike",
         {{"ID", "bf104"}, {"cancel", "0"}},
         false},
        {"王芳",
         "comment on a briefing to others",
         "/rest/tarnBriefing/saveComment",
         {{"ID", "bf104"}, {"content", "好"}},
         false},
        {"王芳", "check-in at her own customer", "/rest/tarnAccount/sign", signAt(hersCustomer),
         true},
        {"王芳",
         "deal on her own customer",
         "/rest/tarnOpportunity/save",
         {{"data", QJsonObject{{"Name", "新生意"}, {"AccountID", hersCustomer}}}},
         true},
        {"王芳",
         "like of a briefing to her",
         "/rest/tarnBriefing/saveLike",
         {{"ID", "bf102"}, {"cancel", "0"}},
         true},
        {"林晓",
         "comment on a briefing to her",
         "/rest/tarnBriefing/saveComment",
         {{"ID", "bf104"}, {"content", "好"}},
         true},
        {"林晓",
         "deletion of her own check-in",
         "/rest/tarnUser/deleteTrace",
         {{"ID", ownTrace}},
         true},
    };
    const int cu01Deals =
        int(ask("/rest/tarnAccount/getOpportunities", manager, {{"ID", "cu01"}, {"page", "1"}})
                .value("list")
                .toArray()
                .size());
    for (const auto& write : writes) {
        SCOPED_TRACE(QStringLiteral("%1: %2")
                         .arg(QString::fromUtf8(write.asker), QString::fromUtf8(write.what))
                         .toStdString());
        const RawAnswer answer = crm(write.path, tokenOf(write.asker), write.param);
        if (write.made) {
            EXPECT_EQ(answer.code(), 0) << answer.body.constData();
        } else {
            EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
            EXPECT_EQ(answer.description(), kRefused);
        }
    }
    // The refused ones left things as they were.
    const QStringList traces =
        idsOf(ask("/rest/tarnUser/getTrace", manager, {{"page", "1"}}).value("list"));
    EXPECT_TRUE(traces.contains(managersTrace));
    EXPECT_FALSE(traces.contains(ownTrace));
    EXPECT_EQ(ask("/rest/tarnAccount/getOpportunities", manager, {{"ID", "cu01"}, {"page", "1"}})
                  .value("list")
                  .toArray()
                  .size(),
              cu01Deals);
    const QJsonObject briefing =
        ask("/rest/tarnBriefing/getMyBriefing", manager, {{"objID", "bf104"}});
    for (const QJsonValue& like : briefing.value("Like").toArray())
        EXPECT_NE(like.toObject().value("ID").toString(), QStringLiteral("503"));
    for (const QJsonValue& comment : briefing.value("Comment").toArray())
        EXPECT_NE(comment.toObject().value("OwnerID").toObject().value("ID").toString(),
                  QStringLiteral("503"));
}

// Follow groups (关注分组) are each account's own, kept across a restart:
// 王芳 and a newcomer of another company find none of 林晓's and cannot
// change them; a group 王芳 makes is hers alone.
TEST_F(DemoRights, FollowGroupsAreEachAccountsOwn)
{
    const QString other = newcomer();
    ASSERT_FALSE(other.isEmpty());
    const auto groups = [this](const QString& token, const QString& qzId) {
        const RawAnswer answer = im("user/getUserFollowGroup", token, qzId, {{"getUserNum", "1"}});
        QStringList names;
        for (const QJsonValue& row : QJsonDocument::fromJson(answer.body).array())
            names.append(row.toObject().value("name").toString());
        return names;
    };
    const QStringList managers{"重点同事", "项目伙伴"};
    ASSERT_EQ(groups(manager, "1001"), managers);
    EXPECT_TRUE(groups(second, "1001").isEmpty());
    EXPECT_TRUE(groups(other, {}).isEmpty());
    EXPECT_EQ(im("user/addFollowGroup", second, "1001", {{"name", "我的客户组"}}).code(), 0);
    EXPECT_EQ(im("user/addFollowGroup", other, {}, {{"name", "新星的组"}}).code(), 0);
    // Nobody changes or reads another's group.
    for (const QString& token : {second, other}) {
        EXPECT_NE(im("user/editFollowGroup", token, {}, {{"gid", "81"}, {"name", "改名"}}).code(),
                  0);
        EXPECT_NE(
            im("user/addFollowGroupMembers", token, {}, {{"gid", "81"}, {"mids", "503"}}).code(),
            0);
        EXPECT_TRUE(QJsonDocument::fromJson(
                        im("user/getUserFollowGroupMembers", token, {}, {{"followid", "81"}}).body)
                        .array()
                        .isEmpty());
    }
    const auto kept = [&] {
        EXPECT_EQ(groups(manager, "1001"), managers);
        EXPECT_EQ(groups(second, "1001"), QStringList{"我的客户组"});
        EXPECT_EQ(groups(other, {}), QStringList{"新星的组"});
    };
    kept();
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    kept();
}

// The messenger answers within the asker's companies and chats: a newcomer
// of another company neither lists 星河科技's colleagues nor writes into 林晓's
// chats there, and 王芳 posts into her own team's chat, not another team's.
TEST_F(DemoRights, TheMessengerAnswersWithinTheAskersCompaniesAndChats)
{
    const QString other = newcomer();
    ASSERT_FALSE(other.isEmpty());
    const struct {
        const char* what;
        QString token;
        QByteArray command;
        QList<QPair<QString, QString>> fields;
        bool made;
    } asks[] = {
        {"the newcomer lists 星河科技's people", other, "user/allUserList", {}, false},
        {"the newcomer searches them",
         other,
         "user/getUserListInQZ",
         {{"qzid", "1001"}, {"keyword", "林"}, {"page", "1"}, {"count", "20"}},
         false},
        {"the newcomer writes to 林晓",
         other,
         "im/sendmsg",
         {{"fid", "501"}, {"mtype", "0"}, {"v", "你好"}},
         false},
        {"the newcomer reads 林晓's chat with 周一鸣",
         other,
         "im/getChatMsg",
         {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "20"}},
         false},
        {"王芳 posts into another team's chat",
         second,
         "im/sendmsg",
         {{"fid", "g_302"}, {"mtype", "0"}, {"v", "你好"}},
         false},
        {"王芳 reads another team's chat",
         second,
         "im/getChatMsg",
         {{"ftype", "1"}, {"fid", "302"}, {"start", "0"}, {"num", "20"}},
         false},
        {"王芳 posts into her team's chat",
         second,
         "im/sendmsg",
         {{"fid", "g_301"}, {"mtype", "0"}, {"v", "你好"}},
         true},
        {"林晓 lists her colleagues", manager, "user/allUserList", {}, true},
    };
    for (const auto& a : asks) {
        SCOPED_TRACE(a.what);
        const RawAnswer answer = im(a.command, a.token, "1001", a.fields);
        const QJsonValue code = answer.json().value("error_code");
        if (a.made) {
            EXPECT_EQ(code.toInt(), 0) << answer.body.constData();
        } else {
            EXPECT_NE(code.toInt(0), 0) << answer.body.constData();
            EXPECT_FALSE(answer.body.contains("13800000001")) << answer.body.constData();
            EXPECT_FALSE(answer.body.contains("@xinghe.example")) << answer.body.constData();
        }
    }
}

// Files and pages go to a session that may see what holds them: a picture
// of 林晓's record on her customer, a picture of her chat with 周一鸣 (the
// data set's and one she uploads), the Work tab's 红人 page and a
// colleague's card. Asked without a session, with a newcomer's of another
// company, with 王芳's where she may not see the holder, they are refused;
// the address the service hands out opens as given; and the newcomer reads
// neither 林晓's profile nor her titles.
TEST_F(DemoRights, FilesAndPagesGoToTheSessionsThatMaySeeThem)
{
    const QString other = newcomer();
    ASSERT_FALSE(other.isEmpty());
    const QByteArray picture = "\xff\xd8\xff\xe0 a picture of the visit";
    // A record with a picture on 林晓's own customer.
    const QJsonObject param{{"ID", "cu01"},
                            {"objType", "1"},
                            {"data", QJsonObject{{"Type", "1"}, {"Content", "拜访带了样品"}}}};
    ASSERT_EQ(service
                  .send("POST", "/rest/tarnRecord/save?access_token=" + manager.toUtf8(),
                        multipart({{"param", QString::fromUtf8(QJsonDocument(param).toJson(
                                                 QJsonDocument::Compact))}},
                                  picture),
                        "multipart/form-data; boundary=B1")
                  .code(),
              0);
    const QJsonObject record =
        ask("/rest/tarnAccount/summary", manager, {{"ID", "cu01"}, {"type", "1"}})
            .value("records")
            .toObject()
            .value("list")
            .toArray()
            .at(0)
            .toObject();
    const QString recordPicture =
        record.value("File").toArray().at(0).toObject().value("ImgPath").toString();
    ASSERT_FALSE(recordPicture.isEmpty()) << QJsonDocument(record).toJson().constData();
    // The data set's picture 周一鸣 sent 林晓, and one she uploads and sends him.
    QString chatPicture;
    for (const QJsonValue& message :
         im("im/getChatMsg", manager, "1001",
            {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "50"}})
             .json()
             .value("data")
             .toArray())
        if (message.toObject().value("mtype").toVariant().toString() == QLatin1String("1"))
            chatPicture = message.toObject().value("msg").toString();
    ASSERT_FALSE(chatPicture.isEmpty());
    const RawAnswer uploaded =
        service.send("POST", "/rest/filesys/uploadFileWithDatabase",
                     multipart({{"access_token", manager}, {"qz_id", "1001"}}, picture),
                     "multipart/form-data; boundary=B1");
    const QString upload = uploaded.json().value("data").toObject().value("url").toString();
    ASSERT_FALSE(upload.isEmpty()) << uploaded.body.constData();
    ASSERT_EQ(im("im/sendmsg", manager, "1001",
                 {{"fid", "502"},
                  {"mtype", "1"},
                  {"fileId",
                   uploaded.json().value("data").toObject().value("fid").toVariant().toString()}})
                  .code(),
              0);
    const QString stars =
        ask("/rest/tarnUser/getUserJumpUrl", manager, {}).value("HXurl").toString();
    const QString card =
        ask("/rest/tarnUser/summary", manager, {{"ID", "502"}}).value("wmpUrl").toString();
    ASSERT_FALSE(stars.isEmpty());
    ASSERT_FALSE(card.isEmpty());
    const struct {
        const char* what;
        QString address;
        bool secondMaySee;
    } held[] = {
        {"a record's picture", recordPicture, false}, {"a chat's picture", chatPicture, false},
        {"a chat's upload", upload, false},           {"the 红人 page", stars, true},
        {"a colleague's card", card, true},
    };
    for (const auto& h : held) {
        SCOPED_TRACE(h.what);
        // Handed to 林晓, the address names her session and opens as given.
        EXPECT_EQ(QUrlQuery(QUrl(h.address)).queryItemValue("access_token"), manager)
            << qPrintable(h.address);
        EXPECT_EQ(
            service
                .send("GET",
                      QUrl(h.address).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toUtf8())
                .status,
            200);
        const struct {
            const char* who;
            QString token;
            int status;
        } askers[] = {
            {"nobody", {}, 403},
            {"the newcomer", other, 403},
            {"王芳", second, h.secondMaySee ? 200 : 403},
            {"林晓", manager, 200},
        };
        for (const auto& a : askers) {
            SCOPED_TRACE(a.who);
            const RawAnswer answer = service.send("GET", withToken(h.address, a.token));
            EXPECT_EQ(answer.status, a.status) << answer.body.left(200).constData();
            if (a.status != 200) {
                EXPECT_FALSE(answer.body.contains(picture));
                EXPECT_FALSE(answer.body.contains("13900000502"));
            }
        }
    }
    EXPECT_EQ(service.send("GET", withToken(recordPicture, manager)).body, picture);
    // Nor is a colleague of 星河科技 the newcomer's to read.
    for (const auto& [path, param] : QList<std::pair<QByteArray, QJsonObject>>{
             {"/rest/tarnUser/summary", {{"ID", "501"}}},
             {"/rest/tarnUser/get", {{"ID", "501"}}},
             {"/rest/tarnUser/getHonorList", {{"user", "501"}, {"type", "1"}}}}) {
        SCOPED_TRACE(path.constData());
        const RawAnswer answer = crm(path, other, param);
        EXPECT_EQ(answer.code(), 50000) << answer.body.constData();
        EXPECT_EQ(answer.description(), kRefused);
    }
}

// Titles are won in a company: 林晓, switched to 星河云, finds none of
// 星河科技's (no 称号 of either kind, no shown honour, no title or department
// there, no 红人 or 头条 links, not a department's head in its directory);
// switched back, she finds them again.
TEST_F(DemoRights, AnotherCompanyShowsNoneOfTheTitles)
{
    struct View {
        QJsonValue honour;
        QString title;
        QString dept;
        int praising = 0;
        int teasing = 0;
        int links = 0;
        QString directoryDept;
        int directoryMaster = 0;
    };
    const auto view = [this] {
        View v;
        const QJsonObject self =
            ask("/rest/tarnUser/summary", manager, {{"ID", "501"}}).value("obj").toObject();
        v.honour = self.value("Honor");
        v.title = self.value("Title").toString();
        v.dept = self.value("Dept").toString();
        v.praising =
            int(ask("/rest/tarnUser/getHonorList", manager, {{"user", "501"}, {"type", "1"}})
                    .value("list")
                    .toArray()
                    .size());
        v.teasing = int(ask("/rest/tarnUser/getHonorList", manager, {{"user", ""}, {"type", "2"}})
                            .value("list")
                            .toArray()
                            .size());
        v.links = int(ask("/rest/tarnUser/getUserJumpUrl", manager, {}).size());
        for (const QJsonValue& person :
             ask("/rest/tarnUser/getAll", manager, {}).value("list").toArray())
            if (person.toObject().value("ID").toString() == QLatin1String("501")) {
                v.directoryDept = person.toObject().value("Dept").toString();
                v.directoryMaster = person.toObject().value("IsMaster").toInt();
            }
        return v;
    };
    const View home = view();
    ASSERT_TRUE(home.honour.isObject());
    ASSERT_GT(home.praising, 0);
    ASSERT_EQ(home.links, 3);
    ASSERT_EQ(home.directoryMaster, 1);
    switchTo(manager, "1002");
    const View away = view();
    EXPECT_TRUE(away.honour.isUndefined())
        << QJsonDocument(QJsonObject{{"Honor", away.honour}}).toJson().constData();
    EXPECT_TRUE(away.title.isEmpty()) << qPrintable(away.title);
    EXPECT_TRUE(away.dept.isEmpty()) << qPrintable(away.dept);
    EXPECT_EQ(away.praising, 0);
    EXPECT_EQ(away.teasing, 0);
    EXPECT_EQ(away.links, 0);
    EXPECT_TRUE(away.directoryDept.isEmpty()) << qPrintable(away.directoryDept);
    EXPECT_EQ(away.directoryMaster, 0);
    switchTo(manager, "1001");
    const View back = view();
    EXPECT_EQ(back.honour, home.honour);
    EXPECT_EQ(back.praising, home.praising);
    EXPECT_EQ(back.links, 3);
}

// The whole client: 王芳 opens the customer she shares with her manager and
// taps her manager's deal from its head: no right to it. 林晓, switched to
// 星河云, finds none of 星河科技's titles on her 我的称号.
TEST_F(DemoRights, TheClientShowsTheRefusals)
{
    for (const char* script : {"demo_rights_shared_customer", "demo_rights_other_company_titles"}) {
        SCOPED_TRACE(script);
        DriveRunner runner(service.settings());
        const DriveRun run =
            runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QLatin1String(script)));
        EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
    }
}

} // namespace
