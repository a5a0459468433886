// crm-demo-service as one company: one model answers each path, the
// organisation is the demo company's, the home feed and the notice counts
// follow what is stored, records the user writes carry what every record
// does, and every picture and clip the data names is served.
#include "CrmTest.h"
#include "DriveRunner.h"
#include "ServiceProcess.h"
#include "TestCompression.h"
#include "device/CompanyQrDecoder.h"
#include "foundation/AppConfig.h"

#include <QDate>
#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLocale>
#include <QPainter>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QUrl>
#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

const QByteArray kCompanyLoginPath = "/rest/oauth2/loginNewWithDeviceId";

QByteArray companyForm(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return body;
}

QJsonValue companyData(const RawAnswer& answer)
{
    const QByteArray packed = QByteArray::fromBase64(answer.json().value(QStringLiteral("data")).toString().toLatin1());
    const QByteArray inflated = TestCompression::inflate(packed);
    const QJsonDocument document = QJsonDocument::fromJson(inflated.isNull() ? packed : inflated);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

QStringList namesOf(const QJsonArray& rows)
{
    QStringList names;
    for (const QJsonValue& row : rows)
        names.append(row.toObject().value(QStringLiteral("Name")).toString());
    return names;
}

class DemoCompany : public CrmTest {
protected:
    bool start(const QStringList& more = {})
    {
        return service.start(QStringLiteral(CRM_DEMO_SERVICE_PATH),
                             QStringList{QStringLiteral("--data"), data.path(), QStringLiteral("--push-delay"), QStringLiteral("300")}
                                 + more);
    }
    // Lays the company down afresh at `time` (the state so far set aside)
    // with the service's clock pinned there.
    bool restartLaidDownAt(const QDateTime& time)
    {
        service.stop();
        const QString clock = QDir(data.path()).filePath(QStringLiteral("service-clock.txt"));
        return setServiceClock(clock, time) && start({QStringLiteral("--clock"), clock, QStringLiteral("--reset")});
    }
    QString signIn(const QString& phone = QStringLiteral("13800000001"),
                   const QString& password = QStringLiteral("demo1234")) const
    {
        const AppConfig& config = AppConfig::shared();
        const RawAnswer answer = service.send(
            "POST", kCompanyLoginPath,
            companyForm({{"username", phone}, {"password", password}, {"client_id", config.clientId()},
                         {"client_secret", config.clientSecret()}, {"from_type", config.clientType()},
                         {"device_id", "dev-1"}, {"device_name", "测试机"}, {"device_model", "x"}}));
        return answer.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("access_token")).toString();
    }
    QJsonObject crm(const QByteArray& path, const QString& token, const QJsonObject& param = {}) const
    {
        const RawAnswer answer = service.send(
            "POST", path + "?access_token=" + token.toUtf8(),
            companyForm({{"param", QString::fromUtf8(QJsonDocument(param).toJson(QJsonDocument::Compact))}}));
        EXPECT_EQ(answer.code(), 0) << path.constData() << ' ' << answer.body.constData();
        return companyData(answer).toObject();
    }
    // The home record feed's first page.
    QJsonArray homeFeed(const QString& token) const
    {
        return crm("/rest/tarnFrontPage/summary", token, {{"type", "1"}})
            .value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray();
    }
    // Runs the steps through the client as the demo manager, signed in from
    // the first screen; false with the driver's report when a step fails.
    ::testing::AssertionResult driveAsManager(const QString& steps) const
    {
        QTemporaryDir scripts;
        const QString script = QDir(scripts.path()).filePath(QStringLiteral("manager.drive"));
        QFile file(script);
        if (!file.open(QIODevice::WriteOnly))
            return ::testing::AssertionFailure() << "cannot write " << qPrintable(script);
        file.write(QStringLiteral("skip guide\n"
                                  "expect screen ZQLoginOrRegisterViewController\n"
                                  "tap \"登录\"\n"
                                  "expect screen ZQLoginViewController\n"
                                  "type tag:1906 \"13800000001\"\n"
                                  "type tag:1907 \"demo1234\"\n"
                                  "tap \"登录\"\n"
                                  "expect screen ZQHomePageViewController\n")
                       .toUtf8() +
                   steps.toUtf8());
        file.close();
        DriveRunner runner(service.settings());
        const DriveRun run = runner.run(script);
        if (run.succeeded())
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << qPrintable(run.report());
    }
    static QJsonObject byId(const QJsonArray& rows, const QString& id)
    {
        for (const QJsonValue& row : rows)
            if (row.toObject().value(QStringLiteral("ID")).toString() == id)
                return row.toObject();
        return {};
    }

    QTemporaryDir data;
    ServiceProcess service;
};

// No path is answered by two models: a later model's canned answer never
// shadows the demo company's.
TEST_F(DemoCompany, NoRouteIsServedTwice)
{
    QProcess check;
    check.start(QStringLiteral(CRM_DEMO_SERVICE_PATH), {QStringLiteral("--check-routes")});
    ASSERT_TRUE(check.waitForFinished(30000));
    const QString twice = QString::fromUtf8(check.readAllStandardOutput());
    EXPECT_EQ(check.exitCode(), 0) << qPrintable(twice) << check.readAllStandardError().constData();
    EXPECT_TRUE(twice.trimmed().isEmpty()) << qPrintable(twice);
}

// Every department picker lists the demo company's departments and people:
// the manager's own department holds two sales departments, each with its
// colleagues, its dashboard and its data summary.
TEST_F(DemoCompany, DepartmentPickersShowTheDemoOrganisation)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    for (const char* path : {"/rest/tarnUser/getSubUsersAndDepts", "/rest/tarnUser/getUsersAndSubDeptsByDeptID"}) {
        SCOPED_TRACE(path);
        const QJsonObject own = crm(path, token, {{"deptID", "0"}});
        const QStringList depts = namesOf(own.value(QStringLiteral("depts")).toArray());
        EXPECT_FALSE(depts.isEmpty());
        for (const QString& name : depts)
            EXPECT_TRUE(QStringList({"总经办", "销售中心", "华北销售部", "华东销售部", "市场部", "客户成功部"}).contains(name)) << qPrintable(name);
        EXPECT_FALSE(namesOf(own.value(QStringLiteral("users")).toArray()).contains(QStringLiteral("张三")));
    }
    const QJsonObject mine = crm("/rest/tarnUser/getSubUsersAndDepts", token, {{"deptID", "0"}});
    EXPECT_EQ(namesOf(mine.value(QStringLiteral("depts")).toArray()), (QStringList{"华北销售部", "华东销售部"}));
    EXPECT_EQ(namesOf(mine.value(QStringLiteral("users")).toArray()), QStringList{"林晓"});
    const QJsonObject onlyDepts = crm("/rest/tarnUser/getSubUsersAndDepts", token, {{"deptID", "0"}, {"onlyDepts", "1"}});
    EXPECT_EQ(namesOf(onlyDepts.value(QStringLiteral("depts")).toArray()).size(), 2);
    EXPECT_TRUE(onlyDepts.value(QStringLiteral("users")).toArray().isEmpty());
    const QStringList north = namesOf(crm("/rest/tarnUser/getSubUsersAndDepts", token, {{"deptID", "d1"}})
                                          .value(QStringLiteral("users")).toArray());
    EXPECT_TRUE(north.contains(QStringLiteral("周一鸣"))) << qPrintable(north.join(u','));
    EXPECT_FALSE(north.contains(QStringLiteral("郑红")));

    // A department chosen shows its own figures, not the manager's: a
    // payment of today on a 华北 deal counts for the manager and 华北, not 华东.
    const auto paid = [&](const QString& scope) {
        QJsonObject param{{"type", "1"}};
        if (!scope.isEmpty())
            param.insert(QStringLiteral("sub"), QJsonObject{{"ID", scope}, {"Name", scope}});
        return crm("/rest/tarnFrontPage/summary", token, param)
            .value(QStringLiteral("opportunitySummary")).toArray().at(0).toObject()
            .value(QStringLiteral("paid")).toObject().value(QStringLiteral("totalAmountPlan")).toString().toDouble();
    };
    const double manager = paid(QString()), northern = paid(QStringLiteral("d1")), eastern = paid(QStringLiteral("d2"));
    crm("/rest/tarnPayment/save", token,
        {{"opportunityID", "op027"},
         {"data", QJsonObject{{"Amount", "1000"}, {"PaymentTime", QDate::currentDate().toString(Qt::ISODate)},
                              {"Type", "1"}, {"OwnerID", "501"}}}});
    EXPECT_EQ(paid(QString()), manager + 1000);
    EXPECT_EQ(paid(QStringLiteral("d1")), northern + 1000);
    EXPECT_EQ(paid(QStringLiteral("d2")), eastern);
    const RawAnswer sum = service.send(
        "POST", "/rest/tarnBriefing/sumBriefing?access_token=" + token.toUtf8(),
        companyForm({{"param", QString::fromUtf8(QJsonDocument(QJsonObject{
                                   {"option", QJsonObject{{"DeptID", "d1"}, {"TimeType", "day"},
                                                          {"TimePeriod", QDate::currentDate().toString(Qt::ISODate)},
                                                          {"IncSub", "0"}}}}).toJson(QJsonDocument::Compact))}}));
    EXPECT_EQ(sum.code(), 0) << sum.body.constData();
}

// Likes, comments and deletions on the home feed are kept: the feed is built
// from the stored records at each request, after a restart too.
TEST_F(DemoCompany, TheHomeFeedKeepsWhatTheUserDid)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // The newest record she is shown, and the newest of her own, hers to delete.
    const QJsonArray shown = homeFeed(token);
    ASSERT_FALSE(shown.isEmpty());
    const QString likedId = shown.first().toObject().value(QStringLiteral("ID")).toString();
    QString ownId;
    for (const QJsonValue& record : shown)
        if (ownId.isEmpty() &&
            record.toObject().value(QStringLiteral("CanDel")).toString() == QLatin1String("1") &&
            record.toObject().value(QStringLiteral("ID")).toString() != likedId)
            ownId = record.toObject().value(QStringLiteral("ID")).toString();
    ASSERT_FALSE(ownId.isEmpty());
    crm("/rest/tarnRecord/saveLike", token, {{"ID", likedId}});
    crm("/rest/tarnRecord/saveComment", token, {{"ID", likedId}, {"content", "周二我也去"}});
    crm("/rest/tarnRecord/delete", token, {{"ID", ownId}});
    const auto check = [&] {
        const QJsonArray feed = homeFeed(token);
        const QJsonObject liked = byId(feed, likedId);
        EXPECT_EQ(liked.value(QStringLiteral("IsFavour")).toString(), QStringLiteral("1"));
        EXPECT_TRUE(namesOf(liked.value(QStringLiteral("Like")).toArray()).contains(QStringLiteral("林晓")));
        QStringList comments;
        for (const QJsonValue& comment : liked.value(QStringLiteral("Comment")).toArray())
            comments.append(comment.toObject().value(QStringLiteral("Content")).toString());
        EXPECT_TRUE(comments.contains(QStringLiteral("周二我也去"))) << qPrintable(comments.join(u'|'));
        EXPECT_TRUE(byId(feed, ownId).isEmpty());
    };
    check();
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    check();
}

// The home page's paid figure of each period and scope and the list it opens
// are the same deals: the figure's count is the list's, its amount the
// list's total, and every deal listed has a payment of that period.
TEST_F(DemoCompany, ThePaidFigureAgreesWithItsListForEachPeriod)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // A payment of today, so that every period holds one.
    crm("/rest/tarnPayment/save", token,
        {{"opportunityID", "op027"},
         {"data", QJsonObject{{"Amount", "2000"}, {"PaymentTime", QDate::currentDate().toString(Qt::ISODate)},
                              {"Type", "1"}, {"OwnerID", "501"}}}});
    for (const QString& scope : {QString(), QStringLiteral("d1"), QStringLiteral("d2"), QStringLiteral("502")}) {
        SCOPED_TRACE(scope.toStdString());
        QJsonObject summaryParam{{"type", "1"}};
        QJsonObject listParam{{"page", "1"}, {"scope", "7"}, {"sortAttr", "DiscoverDate"}, {"sortDir", "desc"}, {"stageType", "3"}};
        if (!scope.isEmpty()) {
            summaryParam.insert(QStringLiteral("sub"), QJsonObject{{"ID", scope}, {"Name", scope}});
            listParam.insert(QStringLiteral("sub"), QJsonObject{{"ID", scope}, {"Name", scope}});
        }
        const QJsonArray periods = crm("/rest/tarnFrontPage/summary", token, summaryParam)
                                       .value(QStringLiteral("opportunitySummary")).toArray();
        ASSERT_EQ(periods.size(), 3);
        QStringList counts;
        for (const QJsonValue& value : periods) {
            const QJsonObject period = value.toObject();
            const QString timeType = period.value(QStringLiteral("timeType")).toString();
            SCOPED_TRACE(timeType.toStdString());
            listParam.insert(QStringLiteral("timeType"), timeType);
            const QJsonObject list = crm("/rest/tarnOpportunity/getList", token, listParam);
            const QJsonObject figure = period.value(QStringLiteral("paid")).toObject();
            EXPECT_EQ(figure.value(QStringLiteral("totalCount")).toString(),
                      list.value(QStringLiteral("totalCount")).toString() + QStringLiteral("笔"));
            EXPECT_DOUBLE_EQ(figure.value(QStringLiteral("totalAmountPlan")).toString().toDouble(),
                             list.value(QStringLiteral("totalAmount")).toString().toDouble());
            counts.append(list.value(QStringLiteral("totalCount")).toString());
        }
        // A longer period holds at least the deals of a shorter one.
        EXPECT_LE(counts.at(0).toInt(), counts.at(1).toInt());
        EXPECT_LE(counts.at(1).toInt(), counts.at(2).toInt());
        if (scope.isEmpty() || scope == u"d1") {
            EXPECT_GE(counts.at(0).toInt(), 1);
        }
    }
    // The month's list opened from the manager's figure: each deal has a payment of this month.
    const QJsonArray deals = crm("/rest/tarnOpportunity/getList", token,
                                 {{"page", "1"}, {"scope", "7"}, {"sortAttr", "DiscoverDate"}, {"sortDir", "desc"},
                                  {"stageType", "3"}, {"timeType", "1"}})
                                 .value(QStringLiteral("list")).toArray();
    ASSERT_FALSE(deals.isEmpty());
    const QString month = QDate::currentDate().toString(QStringLiteral("yyyy-MM"));
    for (const QJsonValue& deal : deals) {
        const QString id = deal.toObject().value(QStringLiteral("ID")).toString();
        bool ofMonth = false;
        for (int page = 1; page < 10 && !ofMonth; ++page) {
            const QJsonArray rows = crm("/rest/tarnPayment/getList", token, {{"opportunityID", id}, {"page", QString::number(page)}})
                                        .value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows)
                ofMonth |= row.toObject().value(QStringLiteral("PaymentTime")).toString().startsWith(month);
            if (rows.isEmpty())
                break;
        }
        EXPECT_TRUE(ofMonth) << qPrintable(id);
    }
}

// The pages the client opens are the demo's own, in Chinese: each
// colleague's web card, the work tab's three links, the registration page
// and the service agreement; the two invitation cards are QR codes a scanner reads, the
// registration card's leading to that page, the invitation naming the
// company and the inviting user.
TEST_F(DemoCompany, ServesItsPagesAndReadableCards)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // A page of the service: its path on this service, its text.
    const auto page = [&](const QString& address) {
        const QUrl url(address);
        EXPECT_EQ(url.host(), QStringLiteral("127.0.0.1")) << qPrintable(address);
        const RawAnswer answer = service.send("GET", url.path(QUrl::FullyEncoded).toUtf8()
                                                         + (url.hasQuery() ? '?' + url.query(QUrl::FullyEncoded).toUtf8() : QByteArray()));
        EXPECT_EQ(answer.status, 200) << qPrintable(address);
        EXPECT_TRUE(answer.head.toLower().contains("content-type: text/html; charset=utf-8")) << answer.head.constData();
        return QString::fromUtf8(answer.body);
    };
    const struct {
        const char* user;
        QStringList shown;
    } cards[] = {{"501", {"林晓", "销售经理", "星河科技有限公司"}}, {"502", {"周一鸣", "华北销售部", "13900000502"}},
                 {"510", {"李娜", "市场部"}}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.user);
        const QString address = crm("/rest/tarnUser/summary", token, {{"ID", card.user}}).value(QStringLiteral("wmpUrl")).toString();
        const QString text = page(address);
        for (const QString& shown : card.shown)
            EXPECT_TRUE(text.contains(shown)) << qPrintable(shown);
    }
    const QJsonObject links = crm("/rest/tarnUser/getUserJumpUrl", token);
    const struct {
        const char* key;
        const char* shown;
    } tabLinks[] = {{"MQRurl", "星河科技有限公司"}, {"HXurl", "本月红人榜"}, {"TTurl", "公司头条"}};
    for (const auto& link : tabLinks) {
        SCOPED_TRACE(link.key);
        EXPECT_TRUE(page(links.value(QLatin1String(link.key)).toString()).contains(QString::fromUtf8(link.shown)));
    }
    EXPECT_EQ(service.send("GET", "/pages/style.css").status, 200);
    // The maker's site has a name of its own ("联系我们" shows it), on this
    // service: the registration screen's agreement is found there.
    const QUrl site(service.setting(QStringLiteral("CRM_ROOT_WEBSITE")));
    EXPECT_EQ(site.host(), QStringLiteral("www.corvane.localhost"));
    EXPECT_EQ(site.port(), QUrl(service.setting(QStringLiteral("CRM_ROOT_CRM"))).port());
    EXPECT_TRUE(page(QStringLiteral("http://127.0.0.1/html/rf_index/permission.html")).contains(QStringLiteral("服务协议")));

    const auto codeOf = [&](const char* path) {
        const RawAnswer image = service.send("GET", QByteArray(path) + "?access_token=" + token.toUtf8());
        EXPECT_EQ(image.status, 200) << path;
        const QStringList texts = CompanyQrDecoder::decode(QImage::fromData(image.body));
        EXPECT_EQ(texts.size(), 1) << path;
        return texts.value(0);
    };
    const QString registration = codeOf("/rest/tarnInvitation/getRegisterImage");
    ASSERT_TRUE(registration.endsWith(QStringLiteral("&tarnQRCodeType=register"))) << qPrintable(registration);
    EXPECT_TRUE(page(registration.chopped(int(qstrlen("&tarnQRCodeType=register")))).contains(QStringLiteral("立即注册")));
    const QString invitation = codeOf("/rest/tarnInvitation/getInviteImage");
    EXPECT_TRUE(invitation.endsWith(QStringLiteral("&tarnQRCodeType=invite"))) << qPrintable(invitation);
    const QUrlQuery asked(QUrl(invitation).query());
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("invitorToken")), QStringLiteral("501"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("qzName"), QUrl::FullyDecoded), QStringLiteral("星河科技有限公司"));
    EXPECT_EQ(asked.queryItemValue(QStringLiteral("deptName"), QUrl::FullyDecoded), QStringLiteral("销售中心"));
}

// The whole client opens the demo's pages: the web card and the work tab's links.
TEST_F(DemoCompany, TheClientOpensTheDemosPages)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    // Five web pages, each a load of the web engine that a busy machine makes
    // slow: more than one script's usual share of time.
    runner.setTimeLimit(2 * DriveRunner::kTimeLimitMs);
    const DriveRun pages = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_pages")));
    ASSERT_TRUE(pages.succeeded()) << qPrintable(pages.report());
}

// The demo's two invitation cards, held before the camera, are read by the
// client's scanner: the invitation offers to join the company, the
// registration card opens the demo's registration page.
TEST_F(DemoCompany, TheScannerReadsTheDemosCards)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const struct {
        const char* image;
        const char* script;
    } cards[] = {{"/rest/tarnInvitation/getInviteImage", "demo_service_scan_invite"},
                 {"/rest/tarnInvitation/getRegisterImage", "demo_service_scan_register"}};
    for (const auto& card : cards) {
        SCOPED_TRACE(card.script);
        QTemporaryDir camera;
        const RawAnswer image = service.send("GET", QByteArray(card.image) + "?access_token=" + token.toUtf8());
        ASSERT_EQ(image.status, 200);
        // The card as the camera sees it: inside the scanner's square on a grey desk.
        QImage shot(320, 568, QImage::Format_RGB32);
        shot.fill(QColor(200, 200, 200));
        QPainter painter(&shot);
        painter.drawImage(QPointF(60, 160), QImage::fromData(image.body).scaled(200, 200, Qt::KeepAspectRatio));
        painter.end();
        ASSERT_TRUE(shot.save(QDir(camera.path()).filePath(QStringLiteral("card.png"))));
        DriveRunner runner(service.settings());
        runner.setCameraFolder(camera.path());
        const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QString::fromLatin1(card.script)));
        EXPECT_TRUE(run.succeeded()) << qPrintable(run.report());
    }
}

// As a person sees it: the home page's paid figure of this month opens a
// list whose count under it is the figure's.
TEST_F(DemoCompany, TheHomePagesPaidFigureOpensAListOfAsManyDeals)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QJsonObject month = crm("/rest/tarnFrontPage/summary", signIn(), {{"type", "1"}})
                                  .value(QStringLiteral("opportunitySummary")).toArray().at(0).toObject();
    const QString figure = month.value(QStringLiteral("paid")).toObject().value(QStringLiteral("totalCount")).toString();
    ASSERT_TRUE(figure.endsWith(QStringLiteral("笔"))) << qPrintable(figure);
    EXPECT_TRUE(driveAsManager(QStringLiteral("tap \"%1\"\n"
                                              "expect screen ZQHomeBusinessViewController\n"
                                              "expect text \"本月回款\"\n"
                                              "expect text \"总笔数\"\n"
                                              "expect text \"%2\"\n"
                                              "screenshot demo-service-paid-list.png\n")
                                   .arg(figure, figure.chopped(1))));
}

// A briefing's "记录" counter and the list it opens (the owner's records)
// come from the same stored records: the counter is the number of the
// owner's records of the briefing's period, each listed once; a record a
// colleague writes today counts at once.
TEST_F(DemoCompany, ABriefingsRecordCounterAgreesWithTheListItOpens)
{
    // Late in the evening, when the day's reports are written.
    ASSERT_TRUE(restartLaidDownAt(QDateTime(QDate::currentDate(), QTime(23, 30))))
        << qPrintable(service.errors());
    const QString token = signIn();
    const QDate today = QDate::currentDate();
    const struct {
        const char* kind;
        QDate first, last;
    } periods[] = {
        {"day", today, today},
        {"week", today.addDays(1 - today.dayOfWeek()), today.addDays(7 - today.dayOfWeek())},
        {"month", QDate(today.year(), today.month(), 1), QDate(today.year(), today.month(), today.daysInMonth())},
        {"year", QDate(today.year(), 1, 1), QDate(today.year(), 12, 31)},
    };
    // The owner's records as the list opened by the counter shows them.
    const auto ownersRecords = [&](const QString& owner) {
        return crm("/rest/tarnRecord/getList", token,
                   {{"type", "2"}, {"user", owner}, {"page", "1"}, {"rowsPerPage", "500"}})
            .value(QStringLiteral("list")).toArray();
    };
    const auto briefingsOf = [&](const char* kind, const QDate& first) {
        QJsonArray all;
        for (const char* type : {"1", "2"})
            for (const QJsonValue& b : crm("/rest/tarnBriefing/getBriefingList", token,
                                           {{"option", QJsonObject{{"TimeType", kind}, {"Type", type}, {"PageNum", "1"},
                                                                   {"TimePeriod", first.toString(Qt::ISODate)}}}})
                                           .value(QStringLiteral("list")).toArray())
                all.append(b);
        return all;
    };
    for (const auto& period : periods) {
        SCOPED_TRACE(period.kind);
        for (const QJsonValue& value : briefingsOf(period.kind, period.first)) {
            const QJsonObject briefing = value.toObject();
            const QString owner = briefing.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString();
            SCOPED_TRACE(briefing.value(QStringLiteral("ID")).toString().toStdString());
            QSet<QString> ids;
            int inPeriod = 0;
            for (const QJsonValue& record : ownersRecords(owner)) {
                const QString id = record.toObject().value(QStringLiteral("ID")).toString();
                EXPECT_FALSE(ids.contains(id)) << "listed twice: " << qPrintable(id);
                ids.insert(id);
                const QDate day = QDate::fromString(
                    record.toObject().value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString().left(10),
                    Qt::ISODate);
                inPeriod += day >= period.first && day <= period.last;
            }
            EXPECT_EQ(briefing.value(QStringLiteral("RecordNum")).toString(), QString::number(inPeriod));
        }
    }

    // A record 王芳 writes today counts at once on her day briefing, which
    // the manager reads, and heads the list her counter opens.
    const auto herDayCount = [&] {
        for (const QJsonValue& b : briefingsOf("day", today))
            if (b.toObject().value(QStringLiteral("ID")).toString() == u"bf103")
                return b.toObject().value(QStringLiteral("RecordNum")).toString().toInt();
        return -1;
    };
    const int before = herDayCount();
    ASSERT_GE(before, 0);
    // On a customer she takes part in: one of her manager's she may not write on.
    crm("/rest/tarnRecord/save", signIn(QStringLiteral("13800000002")),
        {{"objType", "1"}, {"ID", "cu02"}, {"data", QJsonObject{{"Type", "1"}, {"Content", "电话回访了华信建材"}}}});
    EXPECT_EQ(herDayCount(), before + 1);
    EXPECT_EQ(ownersRecords(QStringLiteral("503")).at(0).toObject().value(QStringLiteral("Content")).toString(),
              QStringLiteral("电话回访了华信建材"));
}

// As a person sees it: a manager chooses 王芳's briefings, and the "记录"
// counter of her card, which counts the record she wrote today, opens her
// records with that record on top (the counter once opened an empty list).
TEST_F(DemoCompany, AColleaguesRecordCounterOpensHerRecords)
{
    // Late in the evening, when her day report is written.
    ASSERT_TRUE(restartLaidDownAt(QDateTime(QDate::currentDate(), QTime(23, 30)))) << qPrintable(service.errors());
    const QString content = QStringLiteral("上门拜访了华信建材的采购部");
    crm("/rest/tarnRecord/save", signIn(QStringLiteral("13800000002")),
        {{"objType", "1"}, {"ID", "cu02"}, {"data", QJsonObject{{"Type", "1"}, {"Content", content}}}});
    EXPECT_TRUE(driveAsManager(QStringLiteral("tap tab 4\n"
                                              "expect screen ZQWorkHomeVIewController\n"
                                              "tap row \"简报\"\n"
                                              "expect screen BriefingListController\n"
                                              "tap \"我的简报\"\n"
                                              "expect text \"按人员查看\"\n"
                                              "tap \"按人员查看\"\n"
                                              "expect screen ZQCompanyContactListController\n"
                                              "tap row \"王芳\"\n"
                                              "tap submit\n"
                                              "expect screen BriefingListController\n"
                                              "expect text \"王芳\"\n"
                                              // Her counters stand at the foot of the
                                              // card: up into view before the tap.
                                              "drag 160,450 160,200\n"
                                              "wait 800\n"
                                              "screenshot demo-service-colleague-briefing.png\n"
                                              "tap counter \"记录\"\n"
                                              "expect screen ZQPersonalDynamicRecordController\n"
                                              "expect text \"王芳的记录\"\n"
                                              "expect text \"%1\"\n"
                                              "screenshot demo-service-colleague-records.png\n")
                                   .arg(content)));
}

// A record the user writes carries the day, time, weekday and deletability
// the service gives every record, and heads the home feed.
TEST_F(DemoCompany, AWrittenRecordCarriesItsTimeAndDeletion)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    crm("/rest/tarnRecord/save", token,
        {{"objType", "1"}, {"ID", "cu01"}, {"data", QJsonObject{{"Type", "1"}, {"Content", "回访了北辰科技"}}}});
    const QJsonObject written = homeFeed(token).at(0).toObject();
    EXPECT_EQ(written.value(QStringLiteral("Content")).toString(), QStringLiteral("回访了北辰科技"));
    const QJsonObject time = written.value(QStringLiteral("Time")).toObject();
    EXPECT_EQ(time.value(QStringLiteral("Date")).toString(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    EXPECT_EQ(time.value(QStringLiteral("Time")).toString().size(), 5);
    EXPECT_TRUE(time.value(QStringLiteral("Week")).toString().startsWith(QStringLiteral("星期")));
    EXPECT_EQ(written.value(QStringLiteral("CanDel")).toString(), QStringLiteral("1"));
    crm("/rest/tarnRecord/delete", token, {{"ID", written.value(QStringLiteral("ID")).toString()}});
    EXPECT_NE(homeFeed(token).at(0).toObject().value(QStringLiteral("Content")).toString(), QStringLiteral("回访了北辰科技"));
}

// The badge, the home tiles and the notice boxes count the same unread
// notices; "全部已读" clears all three, after a restart too. Notice times
// are in the client's form.
TEST_F(DemoCompany, NoticeCountsAgreeAndGoDown)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto counts = [&] {
        const int badge = crm("/rest/tarnNotice/getNum", token).value(QStringLiteral("count")).toVariant().toInt();
        QList<int> tiles;
        for (const QJsonValue& box : crm("/rest/tarnFrontPage/summary", token, {{"type", "1"}})
                                         .value(QStringLiteral("notice")).toArray())
            tiles.append(box.toObject().value(QStringLiteral("count")).toVariant().toInt());
        const QJsonObject list = crm("/rest/tarnNotice/getList", token, {{"box", "3"}, {"page", "1"}, {"rowsPerPage", "20"}});
        QList<int> boxes;
        for (const QJsonValue& box : list.value(QStringLiteral("unread")).toArray())
            boxes.append(box.toInt());
        int shownUnread = 0;
        for (const QJsonValue& notice : list.value(QStringLiteral("list")).toArray()) {
            EXPECT_TRUE(QDateTime::fromString(notice.toObject().value(QStringLiteral("Time")).toString(),
                                              QStringLiteral("yyyy-MM-dd HH:mm")).isValid());
            shownUnread += notice.toObject().value(QStringLiteral("IsRead")).toInt() == 0;
        }
        // The listing's counts already count what it showed read.
        QList<int> expected = tiles;
        if (expected.size() > 2)
            expected[2] -= shownUnread;
        EXPECT_EQ(expected, boxes);
        int sum = 0;
        for (int box : tiles)
            sum += box;
        EXPECT_EQ(badge, sum);
        return badge;
    };
    EXPECT_GT(counts(), 0);
    crm("/rest/tarnNotice/readAll", token, {{"timestamp", "1"}});
    EXPECT_EQ(counts(), 0);
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(counts(), 0);
}

// Every person's picture in each size the client asks for, and the voice
// clip the records name.
TEST_F(DemoCompany, ServesEveryPictureSizeAndClip)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    for (const char* path : {"/tiles/c502", "/tiles/c502.thumb.jpg", "/tiles/c502.middle.jpg", "/tiles/linxiao.big.jpg"}) {
        const RawAnswer picture = service.send("GET", path);
        EXPECT_EQ(picture.status, 200) << path;
        EXPECT_FALSE(QImage::fromData(picture.body).isNull()) << path;
    }
    const QString token = signIn();
    QString clip;
    for (const QJsonValue& row : homeFeed(token))
        if (clip.isEmpty())
            clip = row.toObject().value(QStringLiteral("Sound")).toObject().value(QStringLiteral("URL")).toString();
    ASSERT_FALSE(clip.isEmpty());
    const RawAnswer sound = service.send("GET", QUrl(clip).path().toUtf8());
    EXPECT_EQ(sound.status, 200) << qPrintable(clip);
    EXPECT_GT(sound.body.size(), 100);
}

// Every record of the home feed carries its author's picture, one the
// service serves; a record the user writes too.
TEST_F(DemoCompany, HomeFeedRecordsCarryTheirAuthorsPicture)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    crm("/rest/tarnRecord/save", token,
        {{"objType", "1"}, {"ID", "cu01"}, {"data", QJsonObject{{"Type", "1"}, {"Content", "带头像的记录"}}}});
    const QJsonArray feed = homeFeed(token);
    ASSERT_GT(feed.size(), 2);
    for (const QJsonValue& row : feed) {
        const QJsonObject owner = row.toObject().value(QStringLiteral("OwnerID")).toObject();
        SCOPED_TRACE(qPrintable(owner.value(QStringLiteral("Name")).toString()));
        const QString picture = owner.value(QStringLiteral("Avatar")).toString();
        ASSERT_FALSE(picture.isEmpty());
        const RawAnswer image = service.send("GET", QUrl(picture + QStringLiteral(".middle.jpg")).path().toUtf8());
        EXPECT_FALSE(QImage::fromData(image.body).isNull());
    }
}

// Every customer and deal the home feed names, on a record's source line or
// in a dynamic, opens that object.
TEST_F(DemoCompany, EveryObjectTheHomeFeedNamesExists)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QList<QPair<QString, QString>> named; // object type, ID
    for (const QJsonValue& row : homeFeed(token)) {
        const QJsonObject from = row.toObject().value(QStringLiteral("From")).toObject();
        named.append({from.value(QStringLiteral("ObjType")).toString(), from.value(QStringLiteral("ObjID")).toString()});
    }
    for (const QJsonValue& row : crm("/rest/tarnFrontPage/summary", token, {{"type", "2"}})
                                     .value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray())
        for (const QJsonValue& part : row.toObject().value(QStringLiteral("Detail")).toArray())
            named.append({part.toObject().value(QStringLiteral("ObjType")).toString(),
                          part.toObject().value(QStringLiteral("ID")).toString()});
    int checked = 0;
    for (const auto& [type, id] : named) {
        const QByteArray path = type == QLatin1String("4") ? "/rest/tarnOpportunity/get"
                                : type == QLatin1String("1") ? "/rest/tarnAccount/get" : "";
        if (path.isEmpty())
            continue;
        const QJsonObject object = crm(path, token, {{"ID", id}});
        EXPECT_EQ(object.value(QStringLiteral("ID")).toString(), id) << path.constData();
        ++checked;
    }
    EXPECT_GT(checked, 3);
}

// Every deal of the deal analysis's stages is one of the company's and opens.
TEST_F(DemoCompany, TheDealAnalysisListsDealsThatOpen)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    int checked = 0;
    for (const char* stage : {"0", "1", "2", "3"}) {
        SCOPED_TRACE(stage);
        for (const QJsonValue& row : crm("/rest/tarnOpportunity/getOptntyAnalysisList", token, {{"stage", stage}})
                                         .value(QStringLiteral("list")).toArray()) {
            const QString id = row.toObject().value(QStringLiteral("ID")).toString();
            const QJsonObject deal = crm("/rest/tarnOpportunity/get", token, {{"ID", id}});
            EXPECT_EQ(deal.value(QStringLiteral("ID")).toString(), id);
            EXPECT_EQ(deal.value(QStringLiteral("Name")).toString(), row.toObject().value(QStringLiteral("Name")).toString());
            ++checked;
        }
    }
    EXPECT_GT(checked, 3);
}

// A deal's payments add up to no more than its amount.
TEST_F(DemoCompany, ADealsPaymentsStayWithinItsAmount)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    for (const char* deal : {"op006", "op013", "op020", "op041"}) {
        SCOPED_TRACE(deal);
        double paid = 0;
        QString amount;
        for (int page = 1; page < 20; ++page) {
            const QJsonObject answer = crm("/rest/tarnPayment/getList", token,
                                           {{"opportunityID", deal}, {"page", QString::number(page)}});
            amount = answer.value(QStringLiteral("amountDisplay")).toString();
            const QJsonArray rows = answer.value(QStringLiteral("list")).toArray();
            for (const QJsonValue& row : rows)
                paid += row.toObject().value(QStringLiteral("Amount")).toString().remove(u',').toDouble();
            if (rows.isEmpty())
                break;
        }
        EXPECT_GT(paid, 0);
        EXPECT_LE(paid, amount.remove(u',').toDouble()) << qPrintable(amount);
    }
}

// "X写了一条记录" opens X's own record.
TEST_F(DemoCompany, AWrittenRecordDynamicOpensThatPersonsRecord)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    int checked = 0;
    // The home's 动态 as the client pages them: the summary's first page, then the next ones.
    QJsonArray rows = crm("/rest/tarnFrontPage/summary", token, {{"type", "2"}}).value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray();
    QJsonArray page = rows;
    for (int next = 2; page.size() >= 25 && next < 200; ++next) {
        page = crm("/rest/tarnDynamic/getList", token, {{"type", "1"}, {"page", QString::number(next)}}).value(QStringLiteral("list")).toArray();
        for (const QJsonValue& row : page)
            rows.append(row);
    }
    for (const QJsonValue& row : std::as_const(rows)) {
        const QJsonArray parts = row.toObject().value(QStringLiteral("Detail")).toArray();
        // The writer (with the words "写了") and the record.
        if (parts.size() != 2 || parts.at(1).toObject().value(QStringLiteral("ObjType")).toString() != QLatin1String("37")
            || parts.at(0).toObject().value(QStringLiteral("Content")).toString().trimmed() != QStringLiteral("写了"))
            continue;
        const QString writer = parts.at(0).toObject().value(QStringLiteral("ID")).toString();
        const QJsonObject record = crm("/rest/tarnRecord/get", token, {{"ID", parts.at(1).toObject().value(QStringLiteral("ID"))}});
        EXPECT_EQ(record.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString(), writer);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// "我负责的生意" holds the account's own deals only; "下属的" those of the
// people under the account.
TEST_F(DemoCompany, DealScopesFollowTheirOwners)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto owners = [&](const char* scope) {
        QSet<QString> found;
        const QJsonObject page = crm("/rest/tarnOpportunity/getList", token, {{"scope", scope}, {"rowsPerPage", "-1"}});
        for (const QJsonValue& row : page.value(QStringLiteral("list")).toArray())
            found.insert(crm("/rest/tarnOpportunity/get", token, {{"ID", row.toObject().value(QStringLiteral("ID"))}})
                             .value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString());
        return found;
    };
    EXPECT_EQ(owners("1"), QSet<QString>{QStringLiteral("501")});
    EXPECT_FALSE(owners("2").contains(QStringLiteral("501")));
}

// A saved deal's amounts come back as the service's own deals carry them:
// grouped with two decimals for display, ungrouped for the form.
TEST_F(DemoCompany, ASavedDealsAmountsTakeTheServicesForm)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const struct {
        const char* sent;
        const char* listed;
        const char* form;
    } cases[] = {{"1234567.89", "1,234,567.89", "1234567.89"}, {"5000", "5,000.00", "5000.00"}, {"21,375.00", "21,375.00", "21375.00"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.sent);
        const QJsonObject saved = crm("/rest/tarnOpportunity/save", token,
                                      {{"data", QJsonObject{{"Name", QStringLiteral("金额试验") + QString::fromLatin1(c.sent)},
                                                            {"AccountID", "cu01"}, {"AmountPlan", c.sent}, {"Amount", c.sent},
                                                            {"OwnerID", "501"}}}});
        const QString id = saved.value(QStringLiteral("ID")).toString();
        ASSERT_FALSE(id.isEmpty());
        const QJsonObject form = crm("/rest/tarnOpportunity/get", token, {{"ID", id}});
        EXPECT_EQ(form.value(QStringLiteral("AmountPlanDisplay")).toString(), QString::fromLatin1(c.listed))
            << QJsonDocument(form).toJson().constData();
        EXPECT_EQ(form.value(QStringLiteral("AmountPlan")).toString(), QString::fromLatin1(c.form));
    }
}

} // namespace

namespace {

class DemoCompanyGaps : public DemoCompany {
protected:
    QJsonObject messengerProfile(const QString& token) const
    {
        const RawAnswer answer = service.send("POST", "/rest/user/getUserInfoInQZ",
                                              companyForm({{"access_token", token}, {"qz_id", "1001"}, {"id", "0"}}));
        return answer.json();
    }
};

// "我的部门": the messenger's profile names the account's department, one
// of the messenger's own departments (the org chart's first, 销售中心).
TEST_F(DemoCompanyGaps, TheMessengerProfileNamesItsDepartment)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QJsonObject profile = messengerProfile(signIn());
    EXPECT_EQ(profile.value(QStringLiteral("dept_id")).toString(), QStringLiteral("1")) << QJsonDocument(profile).toJson().constData();
    EXPECT_EQ(profile.value(QStringLiteral("dept_name")).toString(), QStringLiteral("销售中心"));
    EXPECT_EQ(profile.value(QStringLiteral("muid")).toString(), QStringLiteral("501"));
}

// After a switch to the second company its contacts list is not empty.
TEST_F(DemoCompanyGaps, EveryCompanyOfTheAccountListsItsPeople)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    for (const char* qzId : {"1001", "1002"}) {
        SCOPED_TRACE(qzId);
        const RawAnswer answer = service.send("POST", "/rest/user/allUserList",
                                              companyForm({{"access_token", token}, {"qz_id", qzId}}));
        const QJsonArray people = answer.json().value(QStringLiteral("data")).toArray();
        EXPECT_GT(people.size(), 10) << answer.body.constData();
    }
}

// A deal's "联系人" tab lists the contacts the deal names; a contact carries
// its owner and participants, so its form edits without a warning.
TEST_F(DemoCompanyGaps, DealsListTheirContactsAndContactsTheirOwners)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QJsonArray contacts = crm("/rest/tarnOpportunity/getContacts", token, {{"ID", "op001"}})
                                    .value(QStringLiteral("list")).toArray();
    EXPECT_EQ(namesOf(contacts), QStringList{QStringLiteral("张伟")});
    const QJsonObject contact = crm("/rest/tarnContact/get", token, {{"ID", "ct001"}});
    EXPECT_EQ(contact.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("501"));
    EXPECT_EQ(contact.value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("Name")).toString(), QStringLiteral("林晓"));
    EXPECT_TRUE(contact.value(QStringLiteral("RelUsers")).isArray());
}

// Every record's time in the service's form: the day alone in "Date" (so
// one day's records share one day badge), the time, both, and the weekday.
TEST_F(DemoCompanyGaps, RecordsCarryTheServicesTimeForm)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QJsonArray rows = homeFeed(token);
    rows.append(crm("/rest/tarnRecord/get", token, {{"ID", "rc01"}}));
    ASSERT_GT(rows.size(), 2);
    for (const QJsonValue& row : std::as_const(rows)) {
        const QJsonObject time = row.toObject().value(QStringLiteral("Time")).toObject();
        SCOPED_TRACE(qPrintable(row.toObject().value(QStringLiteral("ID")).toString()));
        const QDate day = QDate::fromString(time.value(QStringLiteral("Date")).toString(), QStringLiteral("yyyy-MM-dd"));
        EXPECT_TRUE(day.isValid()) << qPrintable(time.value(QStringLiteral("Date")).toString());
        EXPECT_EQ(time.value(QStringLiteral("Time")).toString().size(), 5);
        EXPECT_EQ(time.value(QStringLiteral("DetailTime")).toString(),
                  time.value(QStringLiteral("Date")).toString() + u' ' + time.value(QStringLiteral("Time")).toString());
        EXPECT_EQ(time.value(QStringLiteral("Week")).toString(),
                  QLocale(QLocale::Chinese, QLocale::China).dayName(day.dayOfWeek()));
    }
}

// Today's briefings and check-ins are never later than now; a colleague's
// check-ins are there; a day holds more briefings than a page of ten.
TEST_F(DemoCompanyGaps, NothingIsDatedAheadAndADayPagesByTen)
{
    for (const QDateTime& laidDown : laidDownMomentsOfToday()) {
        SCOPED_TRACE(laidDown.toString(Qt::ISODate).toStdString());
        ASSERT_TRUE(restartLaidDownAt(laidDown)) << qPrintable(service.errors());
        const QString token = signIn();
        const QString today = laidDown.date().toString(QStringLiteral("yyyy-MM-dd"));
        const QJsonObject day = crm("/rest/tarnBriefing/getBriefingList", token,
                                    {{"option", QJsonObject{{"TimeType", "day"}, {"TimePeriod", today}, {"Type", "2"}, {"PageNum", "1"}}}});
        // The day's reports are written in its evening: by then they fill more than a page.
        if (laidDown.time() >= QTime(21, 0)) {
            EXPECT_GT(day.value(QStringLiteral("count")).toString().toInt(), 10);
            EXPECT_EQ(day.value(QStringLiteral("list")).toArray().size(), 10);
        }
        for (const QJsonValue& row : day.value(QStringLiteral("list")).toArray())
            EXPECT_LE(QDateTime::fromString(row.toObject().value(QStringLiteral("CreateTime")).toString(),
                                            QStringLiteral("yyyy-MM-dd HH:mm")), laidDown);
        // The home's 动态: the acts of that day too, dated alone or at an hour.
        for (const QJsonValue& row : crm("/rest/tarnFrontPage/summary", token, {{"type", "2"}})
                                         .value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray()) {
            const QString time = row.toObject().value(QStringLiteral("Time")).toObject().value(QStringLiteral("DetailTime")).toString();
            EXPECT_FALSE(time.isEmpty());
            EXPECT_LE(QDateTime::fromString(time.left(16), QStringLiteral("yyyy-MM-dd HH:mm")), laidDown) << qPrintable(time);
        }
        for (const char* user : {"", "502"}) {
            SCOPED_TRACE(user);
            const QJsonArray traces = crm("/rest/tarnUser/getTrace", token, {{"user", user}, {"page", "1"}})
                                          .value(QStringLiteral("list")).toArray();
            ASSERT_FALSE(traces.isEmpty());
            QString previous = QStringLiteral("9");
            for (const QJsonValue& row : traces) {
                const QString date = row.toObject().value(QStringLiteral("Time")).toObject().value(QStringLiteral("Date")).toString();
                EXPECT_LE(QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss")), laidDown) << qPrintable(date);
                EXPECT_LE(date, previous); // newest first
                previous = date;
            }
        }
    }
}

// A rename reaches what is written after it: a new comment carries the new
// name, after a restart too.
TEST_F(DemoCompanyGaps, ARenameReachesNewComments)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QJsonArray shown = homeFeed(token);
    ASSERT_FALSE(shown.isEmpty());
    const QString record = shown.first().toObject().value(QStringLiteral("ID")).toString();
    crm("/rest/tarnUser/save", token, {{"data", QJsonObject{{"Name", "林晓晓"}}}});
    crm("/rest/tarnRecord/saveComment", token, {{"ID", record}, {"content", "改名以后的评论"}});
    const auto commenter = [&] {
        for (const QJsonValue& comment : byId(homeFeed(token), record).value(QStringLiteral("Comment")).toArray())
            if (comment.toObject().value(QStringLiteral("Content")).toString() == QStringLiteral("改名以后的评论"))
                return comment.toObject().value(QStringLiteral("OwnerID")).toObject().value(QStringLiteral("Name")).toString();
        return QString();
    };
    EXPECT_EQ(commenter(), QStringLiteral("林晓晓"))
        << QJsonDocument(byId(homeFeed(token), record)).toJson().constData();
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(commenter(), QStringLiteral("林晓晓"));
}

// The second demo account signs in, has no bound mobile number, and is
// printed beside the first.
TEST_F(DemoCompanyGaps, TheSecondAccountHasNoBoundNumber)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(pumpUntil([this] { return service.errors().contains(QStringLiteral("登录名 13800000002  密码 demo1234")); }, 10000))
        << qPrintable(service.errors());
    const AppConfig& config = AppConfig::shared();
    const RawAnswer answer = service.send(
        "POST", kCompanyLoginPath,
        companyForm({{"username", "13800000002"}, {"password", "demo1234"}, {"client_id", config.clientId()},
                     {"client_secret", config.clientSecret()}, {"from_type", config.clientType()},
                     {"device_id", "dev-2"}, {"device_name", "测试机"}, {"device_model", "x"}}));
    const QJsonObject data = answer.json().value(QStringLiteral("data")).toObject();
    ASSERT_FALSE(data.value(QStringLiteral("access_token")).toString().isEmpty()) << answer.body.constData();
    EXPECT_EQ(data.value(QStringLiteral("mobile")).toString(), QString()) << answer.body.constData();
    EXPECT_EQ(messengerProfile(signIn()).value(QStringLiteral("uname")).toString(), QStringLiteral("林晓"));
}

} // namespace

namespace {

// The demo's calls as the messenger service keeps them.
class DemoCompanyCalls : public DemoCompany {
protected:
    // A talk command, sent as the client sends it: every field a form-data part.
    QJsonObject talk(const char* command, const QList<QPair<QString, QString>>& parts) const
    {
        QByteArray body;
        for (const auto& [name, value] : QList<QPair<QString, QString>>{{"access_token", token}} + parts)
            body += "--B1\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
        body += "--B1--\r\n";
        const RawAnswer answer = service.send("POST", QByteArray("/rest/talk/") + command + "?access_token=" + token.toUtf8(),
                                              body, "multipart/form-data; boundary=B1");
        return answer.json();
    }
    QJsonObject log(const QString& session) const
    {
        return talk("getTalkLog", {{"qz_id", "1001"}, {"session_id", session}}).value(QStringLiteral("data")).toObject();
    }
    // The state of the log's participant of that number ("" when not listed).
    QString state(const QString& session, const QString& mobile) const
    {
        for (const QJsonValue& person : log(session).value(QStringLiteral("linker")).toArray())
            if (person.toObject().value(QStringLiteral("mobile")).toString() == mobile)
                return person.toObject().value(QStringLiteral("type")).toString();
        return {};
    }
    bool waitForState(const QString& session, const QString& mobile, const QString& wanted) const
    {
        return pumpUntil([&] { return state(session, mobile) == wanted; }, 20000);
    }
    QJsonArray records() const
    {
        return talk("getRecentTalkRecord", {{"qz_id", "1001"}, {"max_id", "999999"}}).value(QStringLiteral("data")).toArray();
    }
    static QString sessionOf(const QJsonObject& answer)
    {
        return answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
    }

    QString token;
};

// A placed call: the people called join; one hung up stays hung up at the
// next log; one added joins; the log lists its lines newest first; the
// finished call is the newest record, with its people and this call.
TEST_F(DemoCompanyCalls, ACallKeepsItsStateAndEndsInTheRecords)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QString session = sessionOf(talk("talk", {{"qz_id", "1001"}, {"members[502]", "13900000502"},
                                                     {"phones[王经理]", "13711112222"}}));
    ASSERT_FALSE(session.isEmpty());
    EXPECT_EQ(state(session, QStringLiteral("13900000502")), QStringLiteral("0"));
    ASSERT_TRUE(waitForState(session, QStringLiteral("13900000502"), QStringLiteral("1")));
    ASSERT_TRUE(waitForState(session, QStringLiteral("13711112222"), QStringLiteral("1")));

    talk("deleteTalkUsers", {{"qz_id", "1001"}, {"session_id", session}, {"tel[]", "13711112222"}});
    EXPECT_EQ(state(session, QStringLiteral("13711112222")), QStringLiteral("2"));
    talk("addTalkUsers", {{"qz_id", "1001"}, {"session_id", session}, {"members[503]", "13900000503"}});
    EXPECT_EQ(state(session, QStringLiteral("13900000503")), QStringLiteral("0"));
    ASSERT_TRUE(waitForState(session, QStringLiteral("13900000503"), QStringLiteral("1")));
    EXPECT_EQ(state(session, QStringLiteral("13711112222")), QStringLiteral("2"));

    // Newest first: the last join heads the lines, the caller's pick-up is last.
    const QJsonArray lines = log(session).value(QStringLiteral("record")).toArray();
    QStringList order;
    for (const QJsonValue& line : lines)
        order.append(line.toObject().value(QStringLiteral("mobile")).toString() + u'/'
                     + QString::number(line.toObject().value(QStringLiteral("type")).toInt()));
    EXPECT_EQ(order.first(), QStringLiteral("13900000503/1")) << qPrintable(order.join(u' '));
    EXPECT_EQ(order.last(), QStringLiteral("13800000001/1")) << qPrintable(order.join(u' '));
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_GE(lines.at(i - 1).toObject().value(QStringLiteral("time")).toInteger(),
                  lines.at(i).toObject().value(QStringLiteral("time")).toInteger());

    EXPECT_EQ(talk("closeTalk", {{"qz_id", "1001"}, {"session_id", session}}).value(QStringLiteral("error_code")).toInt(), 0);
    const QJsonArray list = records();
    ASSERT_EQ(list.size(), 4);
    const QJsonObject newest = list.first().toObject();
    QStringList people;
    for (const QJsonValue& person : newest.value(QStringLiteral("linker")).toArray())
        people.append(person.toObject().value(QStringLiteral("name")).toString());
    EXPECT_EQ(people, (QStringList{"周一鸣", "王经理", "王芳"}));
    EXPECT_EQ(newest.value(QStringLiteral("history")).toArray().size(), 1);
}

// A finished call's record is kept: after a restart of the service it is
// still the newest record, with its people, its start and its length.
TEST_F(DemoCompanyCalls, AFinishedCallIsKeptAcrossARestart)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QString session = sessionOf(talk("talk", {{"qz_id", "1001"}, {"members[502]", "13900000502"}}));
    ASSERT_FALSE(session.isEmpty());
    ASSERT_TRUE(waitForState(session, QStringLiteral("13900000502"), QStringLiteral("1")));
    talk("closeTalk", {{"qz_id", "1001"}, {"session_id", session}});
    const QJsonObject before = records().first().toObject();
    ASSERT_EQ(before.value(QStringLiteral("linker")).toArray().size(), 1);
    ASSERT_GT(before.value(QStringLiteral("history")).toArray().at(0).toObject().value(QStringLiteral("total_time")).toInteger(), 0);

    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QJsonArray after = records();
    ASSERT_FALSE(after.isEmpty());
    // The record as text, its people's pictures aside (their address names this start's port).
    const auto json = [](QJsonObject record) {
        QJsonArray people;
        for (const QJsonValue& person : record.value(QStringLiteral("linker")).toArray()) {
            QJsonObject kept = person.toObject();
            EXPECT_TRUE(kept.take(QStringLiteral("avatar")).toString().endsWith(QStringLiteral("/tiles/c502")));
            people.append(kept);
        }
        record.insert(QStringLiteral("linker"), people);
        return QJsonDocument(record).toJson(QJsonDocument::Compact).toStdString();
    };
    EXPECT_EQ(json(after.first().toObject()), json(before));
    // A call started after the restart ends in a record of its own.
    const QString next = sessionOf(talk("talk", {{"qz_id", "1001"}, {"members[503]", "13900000503"}}));
    talk("closeTalk", {{"qz_id", "1001"}, {"session_id", next}});
    const QJsonArray last = records();
    ASSERT_EQ(last.size(), after.size() + 1);
    EXPECT_EQ(json(last.at(1).toObject()), json(before));
    EXPECT_NE(last.first().toObject().value(QStringLiteral("talk_id")), before.value(QStringLiteral("talk_id")));
}

// "拨" on a record redials its people: the new call has a log with them, and
// when it ends the record moves to the top with this call first in its history.
TEST_F(DemoCompanyCalls, ARedialRingsTheRecordsPeople)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    token = signIn();
    const QString session = sessionOf(talk("reDial", {{"qz_id", "1001"}, {"talk_id", "301"}}));
    ASSERT_FALSE(session.isEmpty());
    QStringList people;
    for (const QJsonValue& person : log(session).value(QStringLiteral("linker")).toArray())
        people.append(person.toObject().value(QStringLiteral("name")).toString() + u'/'
                      + person.toObject().value(QStringLiteral("mobile")).toString());
    EXPECT_EQ(people, (QStringList{"林晓/13800000001", "郑红/13900000506", "王芳/13900000503"}));
    ASSERT_TRUE(waitForState(session, QStringLiteral("13900000506"), QStringLiteral("1")));

    talk("closeTalk", {{"qz_id", "1001"}, {"session_id", session}});
    const QJsonArray list = records();
    ASSERT_EQ(list.size(), 3);
    const QJsonObject newest = list.first().toObject();
    EXPECT_EQ(newest.value(QStringLiteral("talk_id")).toInteger(), 301);
    const QJsonArray history = newest.value(QStringLiteral("history")).toArray();
    ASSERT_EQ(history.size(), 4);
    EXPECT_GT(history.at(0).toObject().value(QStringLiteral("created")).toInteger(),
              history.at(1).toObject().value(QStringLiteral("created")).toInteger());
}

// The whole client: "拨" on a record rings its people again, and the
// finished call heads the records.
TEST_F(DemoCompanyCalls, ARecordsDialButtonRingsItsPeopleAgain)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun redial = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_redial")));
    ASSERT_TRUE(redial.succeeded()) << qPrintable(redial.report());
}

} // namespace
