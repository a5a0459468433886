// crm-demo-service as a person starts it: what it refuses, what it keeps
// across restarts, what it pushes, how it meets broken files; the whole
// client driven against it; and scripts/run's choice between it and the
// configured services.
#include "CrmTest.h"
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "ServiceProcess.h"
#include "TestCompression.h"
#include "foundation/AppConfig.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QUrl>

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QWebSocket>
#include <cmath>
#include <csignal>
#include <gtest/gtest.h>

namespace {

// Each refusal carries the code and text the client's error handling knows;
// nothing malformed stops the service.
TEST_F(DemoService, RefusesBadInputAsTheServiceDoes)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());

    struct Case {
        const char* name;
        RawAnswer answer;
        int status;
        int code;
        QString description;
    };
    const QByteArray someOfIt(1024, 'x');
    const QList<Case> cases{
        {"wrong password", service.send("POST", kLoginPath, loginForm(QStringLiteral("wrong"))), 200, 20001,
         QStringLiteral("用户名或密码错误")},
        {"missing parameter", service.send("POST", kLoginPath, loginForm(kPassword, false)), 200, 40002, {}},
        {"expired token", crm("/rest/tarnAccount/getList", QStringLiteral("tok-expired"), {{"scope", "7"}}), 200, 10001,
         QStringLiteral("登录已失效，请重新登录")},
        {"unknown customer", crm("/rest/tarnAccount/get", token, {{"ID", "no-such-customer"}}), 200, 50000,
         QStringLiteral("客户不存在")},
        {"body not JSON", service.send("POST", "/rest/tarnAccount/get?access_token=" + token.toUtf8(), "{{{ not json",
                                       "application/json"),
         200, 50000, QStringLiteral("客户不存在")},
        {"unknown path", service.send("GET", "/no/such/path"), 404, -1, {}},
        // A body far over the cap is refused from its head, before it is read.
        {"huge body", service.send("POST", kLoginPath, someOfIt, "application/x-www-form-urlencoded",
                                   "Content-Length: 200000000\r\n"),
         413, -1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.answer.status, c.status) << c.answer.head.constData();
        if (c.code >= 0) {
            EXPECT_EQ(c.answer.code(), c.code) << c.answer.body.constData();
            if (!c.description.isEmpty()) {
                EXPECT_EQ(c.answer.description(), c.description);
            }
        }
    }
    // Still serving, and the session still good.
    ASSERT_TRUE(service.isRunning()) << qPrintable(service.errors());
    EXPECT_EQ(customerNames(token).size(), 60);
}

// The request log in the data folder holds neither the password nor the token.
TEST_F(DemoService, LogsNoSecrets)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    EXPECT_EQ(customerNames(token).size(), 60);
    service.stop();
    QFile log(QDir(data.path()).filePath(QStringLiteral("requests.log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("/rest/tarnAccount/getList"));
    EXPECT_FALSE(text.contains(kPassword.toUtf8()));
    EXPECT_FALSE(text.contains(token.toUtf8()));
    EXPECT_FALSE(text.contains(AppConfig::shared().clientSecret().toUtf8()));
}

// A customer saved is there after a restart of the service, for the same
// session; --reset starts again from the data set and keeps the old state aside.
TEST_F(DemoService, KeepsWhatTheUserSavedUntilReset)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const RawAnswer saved = crm("/rest/tarnAccount/save", token, {{"data", QJsonObject{{"Name", "新客户甲"}, {"OwnerID", "501"}}}});
    ASSERT_EQ(saved.code(), 0) << saved.body.constData();
    EXPECT_TRUE(customerNames(token).contains(QStringLiteral("新客户甲")));
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(customerNames(token).contains(QStringLiteral("新客户甲")));
    EXPECT_EQ(customerNames(token).size(), 61);
    service.stop();

    ASSERT_TRUE(start({QStringLiteral("--reset")})) << qPrintable(service.errors());
    EXPECT_TRUE(service.errors().contains(QStringLiteral("--reset"))) << qPrintable(service.errors());
    EXPECT_EQ(crm("/rest/tarnAccount/getList", token, {{"scope", "7"}}).code(), 10001);
    EXPECT_FALSE(customerNames(signIn()).contains(QStringLiteral("新客户甲")));
    const QStringList aside = QDir(data.path()).entryList({QStringLiteral("state.jsonl.reset-*")});
    ASSERT_EQ(aside.size(), 1);
    EXPECT_GT(QFileInfo(QDir(data.path()).filePath(aside.first())).size(), 0);
}

// A data file that is not JSON is reported with its path; nothing starts.
TEST_F(DemoService, BrokenDataFileStopsTheStart)
{
    QTemporaryDir dataSet;
    for (const QString& name : QDir(QStringLiteral(CRM_DEMO_DATASET_DIR)).entryList({QStringLiteral("*.json")}))
        ASSERT_TRUE(QFile::copy(QDir(QStringLiteral(CRM_DEMO_DATASET_DIR)).filePath(name), QDir(dataSet.path()).filePath(name)));
    const QString broken = QDir(dataSet.path()).filePath(QStringLiteral("customers.json"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write("{\"customers\": [ {\"id\": \"c1\", ");
    file.close();
    EXPECT_FALSE(start({QStringLiteral("--dataset"), dataSet.path()}));
    EXPECT_EQ(service.waitForExit(), 2);
    EXPECT_TRUE(service.errors().contains(broken)) << qPrintable(service.errors());

    ASSERT_TRUE(QFile::remove(broken));
    EXPECT_FALSE(start({QStringLiteral("--dataset"), dataSet.path()}));
    EXPECT_TRUE(service.errors().contains(broken)) << qPrintable(service.errors());
}

// A state file of another version of the data set (here one written before
// the state file named its version, with a call kept in the reply's shape)
// is renamed aside, untouched, and the data set served, with a line saying
// so; the new state file names the version.
TEST_F(DemoService, AStateFileOfAnotherVersionIsSetAside)
{
    const QString state = QDir(data.path()).filePath(QStringLiteral("state.jsonl"));
    const QByteArray old = "{\"kind\":\"laid\",\"time\":1765000000}\n"
                           "{\"kind\":\"token\",\"token\":\"t\",\"phone\":\"13800000001\"}\n"
                           "{\"kind\":\"call\",\"record\":{\"id\":9,\"talk_id\":9,\"linker\":[{\"name\":\"旧名\"}]}}\n"
                           "{\"kind\":\"read\",\"member\":\"501\",\"ids\":[\"1\"]}\n";
    QFile file(state);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(old);
    file.close();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_TRUE(service.errors().contains(state)) << qPrintable(service.errors());
    EXPECT_TRUE(service.errors().contains(QStringLiteral("版本"))) << qPrintable(service.errors());
    const QStringList aside = QDir(data.path()).entryList({QStringLiteral("state.jsonl.version-*")});
    ASSERT_EQ(aside.size(), 1);
    QFile kept(QDir(data.path()).filePath(aside.first()));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), old);
    // Nothing of it applied: its token is unknown; the data set is served.
    EXPECT_EQ(crm("/rest/tarnAccount/getList", QStringLiteral("t"), {{"scope", "7"}}).code(), 10001);
    EXPECT_EQ(customerNames(signIn()).size(), 60);
    service.stop();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QJsonObject laid = QJsonDocument::fromJson(file.readLine()).object();
    EXPECT_EQ(laid.value(QStringLiteral("kind")).toString(), QStringLiteral("laid"));
    EXPECT_GT(laid.value(QStringLiteral("version")).toInt(), 0);
    // Its own state file is of its own version: the next start uses it.
    file.close();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_FALSE(service.errors().contains(QStringLiteral("版本"))) << qPrintable(service.errors());
    EXPECT_EQ(QDir(data.path()).entryList({QStringLiteral("state.jsonl.*")}).size(), 1);
}

// A colleague's message arrives over the socket shortly after the first
// login there; a message sent to a group reaches its members' sessions.
TEST_F(DemoService, PushesOverTheSocket)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    QWebSocket first;
    QWebSocket second;
    QStringList toFirst;
    QStringList toSecond;
    QObject::connect(&first, &QWebSocket::textMessageReceived, [&](const QString& frame) { toFirst.append(frame); });
    QObject::connect(&second, &QWebSocket::textMessageReceived, [&](const QString& frame) { toSecond.append(frame); });
    first.open(QUrl(service.socketUrl()));
    second.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&] {
        return first.state() == QAbstractSocket::ConnectedState && second.state() == QAbstractSocket::ConnectedState;
    }));
    // The second socket is a group member's, not the colleague message's addressee.
    second.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(signIn(QStringLiteral("13800000002"))));
    ASSERT_TRUE(pumpUntil([&] { return toSecond.size() == 1; }, 5000));
    // A login with an unknown session is refused; with the signed-in one it
    // succeeds, and the colleague's message follows.
    first.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"nobody\"}"));
    ASSERT_TRUE(pumpUntil([&] { return toFirst.size() == 1; }, 5000));
    EXPECT_EQ(toFirst.first(), QStringLiteral("{\"success\":0,\"type\":\"login\"}"));
    first.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(token));
    ASSERT_TRUE(pumpUntil([&] { return toFirst.size() == 3; }, 5000)) << qPrintable(toFirst.join(u'|'));
    EXPECT_EQ(toFirst.at(1), QStringLiteral("{\"success\":1,\"type\":\"login\"}"));
    EXPECT_TRUE(toFirst.at(2).contains(QStringLiteral("演示改到明天下午两点"))) << qPrintable(toFirst.at(2));
    EXPECT_TRUE(toFirst.at(2).contains(QStringLiteral("\"u\":\"502\""))) << qPrintable(toFirst.at(2));
    // A socket not logged in as its addressee does not get it: it would
    // arrive there before the next frame pushed to that socket.
    toFirst.clear();
    const RawAnswer sent = service.send("POST", "/rest/im/sendmsg",
                                        form({{"access_token", token}, {"qz_id", "1001"}, {"fid", "tg_901"},
                                              {"mtype", "0"}, {"v", "下午三点开会"}}));
    EXPECT_EQ(sent.code(), 0) << sent.body.constData();
    ASSERT_TRUE(pumpUntil([&] { return !toFirst.isEmpty() && toSecond.size() >= 2; }));
    EXPECT_TRUE(toSecond.at(1).contains(QStringLiteral("下午三点开会"))) << qPrintable(toSecond.join(u'|'));
}

// A pushed message counts as unread in the conversations the service
// answers, after a restart of the service too, until the user reads that
// conversation.
TEST_F(DemoService, PushedMessageIsUnreadUntilRead)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    // The unread count of the row with the colleague 502, and the total.
    const auto unread = [&] {
        const RawAnswer answer =
            service.send("POST", "/rest/im/im_init", form({{"access_token", token}, {"qz_id", "1001"}}));
        const QJsonObject data = answer.json().value(QStringLiteral("data")).toObject();
        qint64 row = -1;
        for (const QJsonValue& value : data.value(QStringLiteral("recentlyList")).toArray())
            if (value.toObject().value(QStringLiteral("id")).toVariant().toLongLong() == 502
                && value.toObject().value(QStringLiteral("obj_type")).toVariant().toLongLong() == 0)
                row = value.toObject().value(QStringLiteral("newMsgCount")).toVariant().toLongLong();
        return std::pair(row, data.value(QStringLiteral("allMsgCount")).toVariant().toLongLong());
    };
    const auto [rowBefore, allBefore] = unread();
    ASSERT_GE(rowBefore, 0);

    QWebSocket socket;
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& frame) { frames.append(frame); });
    socket.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    socket.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(token));
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 2; }, 5000)) << qPrintable(frames.join(u'|'));
    socket.close();
    EXPECT_EQ(unread(), std::pair(rowBefore + 1, allBefore + 1));
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(unread(), std::pair(rowBefore + 1, allBefore + 1));
    const RawAnswer read = service.send("POST", "/rest/im/upnoreadmsg",
                                        form({{"access_token", token}, {"qz_id", "1001"}, {"fid", "502"}, {"ftype", "0"}}));
    EXPECT_EQ(read.code(), 0) << read.body.constData();
    EXPECT_EQ(unread(), std::pair(qint64(0), allBefore - rowBefore));
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(unread(), std::pair(qint64(0), allBefore - rowBefore));
}

// An activity record written at a customer is in that customer's records
// (its summary), newest first, and still there after a restart.
TEST_F(DemoService, KeepsAWrittenRecord)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto records = [&](const QString& id = QStringLiteral("cu01")) {
        const QJsonObject data = crmData(crm("/rest/tarnAccount/summary", token, {{"ID", id}})).toObject();
        return data.value(QStringLiteral("records")).toObject().value(QStringLiteral("list")).toArray();
    };
    const auto contents = [&](const QString& id = QStringLiteral("cu01")) {
        QStringList texts;
        for (const QJsonValue& row : records(id))
            texts.append(row.toObject().value(QStringLiteral("Content")).toString());
        return texts;
    };
    const QStringList before = contents();
    const RawAnswer saved = crm("/rest/tarnRecord/save", token,
                                {{"objType", "1"}, {"ID", "cu01"},
                                 {"data", QJsonObject{{"Type", "1"}, {"IsVisit", "1"}, {"Content", "今天签了意向书"},
                                                      {"Lat", "39.97"}, {"Lng", "116.29"}}}});
    ASSERT_EQ(saved.code(), 0) << saved.body.constData();
    // The client sends a picture record as multipart: its param and the picture's file part.
    const QByteArray picture = QByteArray("\x89PNG\r\n\x1a\n", 8) + QByteArray(2000, '\x33');
    const QJsonObject pictureParam{{"objType", "1"}, {"ID", "cu01"}, {"data", QJsonObject{{"Type", "3"}, {"Content", "现场照片"}}}};
    const QByteArray multipart = "--B0\r\nContent-Disposition: form-data; name=\"param\"\r\n\r\n"
                                 + QJsonDocument(pictureParam).toJson(QJsonDocument::Compact)
                                 + "\r\n--B0\r\nContent-Disposition: form-data; name=\"file\"; filename=\"p1.png\"\r\n"
                                   "Content-Type: image/png\r\n\r\n"
                                 + picture + "\r\n--B0--\r\n";
    const RawAnswer withPicture = service.send("POST", "/rest/tarnRecord/save?access_token=" + token.toUtf8(), multipart,
                                               "multipart/form-data; boundary=B0");
    ASSERT_EQ(withPicture.code(), 0) << withPicture.body.constData();
    const QStringList after = QStringList{QStringLiteral("现场照片"), QStringLiteral("今天签了意向书")} + before;
    EXPECT_EQ(contents(), after);
    // Another customer's records do not hold it.
    EXPECT_FALSE(contents(QStringLiteral("cu02")).contains(QStringLiteral("今天签了意向书")));
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(contents(), after);
    const QJsonObject record = records().at(1).toObject();
    EXPECT_EQ(record.value("OwnerID").toObject().value("Name").toString(), QStringLiteral("林晓"));
    EXPECT_EQ(record.value("From").toObject().value("ObjID").toString(), QStringLiteral("cu01"));
    EXPECT_EQ(record.value("checkIn").toString(), QStringLiteral("1"));
    // The picture is served, under its extension, by the service as it runs
    // now, at the address as it is given (naming the session it went to).
    const QJsonArray files = records().first().toObject().value("File").toArray();
    ASSERT_EQ(files.size(), 1);
    const QUrl address(files.first().toObject().value("ImgPath").toString());
    EXPECT_EQ(address.port(), service.httpPort());
    EXPECT_TRUE(address.path().endsWith(QLatin1String(".png"))) << qPrintable(address.toString());
    const RawAnswer served = service.send(
        "GET",
        address.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority | QUrl::FullyEncoded).toUtf8(),
        {}, {});
    EXPECT_EQ(served.status, 200);
    EXPECT_EQ(served.body, picture);
}

// What the user wrote keeps the time it was written at across restarts,
// however much later the service starts again: here the state file's
// times are moved back, as if the restart came hours after the writes.
TEST_F(DemoService, ARestartKeepsTheTimeOfEachWrite)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_EQ(crm("/rest/tarnRecord/save", token,
                  {{"objType", "1"}, {"ID", "cu01"}, {"data", QJsonObject{{"Type", "1"}, {"Content", "带时间的记录"}}}})
                  .code(),
              0);
    ASSERT_EQ(crm("/rest/tarnAccount/sign", token,
                  {{"Lat", "39.98"}, {"Lng", "116.31"}, {"Address", "海淀区"}, {"AddrName", "签到处"}})
                  .code(),
              0);
    service.stop();

    constexpr qint64 kEarlier = 3 * 3600 + 17 * 60;
    const QString statePath = QDir(data.path()).filePath(QStringLiteral("state.jsonl"));
    QFile state(statePath);
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    QByteArray moved;
    QList<QDateTime> written;
    for (const QByteArray& line : state.readAll().split('\n')) {
        QJsonObject entry = QJsonDocument::fromJson(line).object();
        if (entry.value(QStringLiteral("kind")).toString() == QLatin1String("request")) {
            const qint64 time = entry.value(QStringLiteral("time")).toInteger() - kEarlier;
            entry.insert(QStringLiteral("time"), time);
            written.append(QDateTime::fromSecsSinceEpoch(time));
        }
        if (!entry.isEmpty())
            moved += QJsonDocument(entry).toJson(QJsonDocument::Compact) + '\n';
    }
    state.close();
    ASSERT_EQ(written.size(), 2);
    ASSERT_TRUE(state.open(QIODevice::WriteOnly | QIODevice::Truncate));
    state.write(moved);
    state.close();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QJsonObject summary = crmData(crm("/rest/tarnAccount/summary", token, {{"ID", "cu01"}})).toObject();
    const QJsonObject record = summary.value("records").toObject().value("list").toArray().at(0).toObject();
    EXPECT_EQ(record.value("Content").toString(), QStringLiteral("带时间的记录"));
    EXPECT_EQ(record.value("Time").toObject().value("DetailTime").toString(),
              written.at(0).toString(QStringLiteral("yyyy-MM-dd hh:mm")));
    const QJsonObject traces = crmData(crm("/rest/tarnUser/getTrace", token, {{"page", "1"}})).toObject();
    const QJsonObject trace = traces.value("list").toArray().at(0).toObject();
    EXPECT_EQ(trace.value("AddrName").toString(), QStringLiteral("签到处"));
    EXPECT_EQ(trace.value("CreateTime").toString(), written.at(1).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
}

// An account registered on the demo, with its code checked, and a number
// bound by the second account are there after a restart: the new account
// signs in with its password, its session and company are kept.
TEST_F(DemoService, ARestartKeepsARegisteredAccountAndABoundNumber)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString fromType = AppConfig::shared().clientType();
    const QString newcomer = QStringLiteral("13900000021");
    const QString password = QStringLiteral("Newcomer-77");
    ASSERT_EQ(service.send("POST", "/rest/RQUser/requestVerifyCode",
                           form({{"phone", newcomer}, {"type", "1"}, {"codeNum", "4"}, {"fromType", fromType}}))
                  .code(),
              0);
    ASSERT_EQ(service.send("POST", "/rest/RQUser/verifyCode",
                           form({{"phone", newcomer}, {"code", shownCode(newcomer)}, {"type", "1"}, {"fromType", fromType}}))
                  .code(),
              0);
    ASSERT_EQ(service.send("POST", "/rest/RQUser/regCompanyByType",
                           form({{"realName", "赵新"}, {"password", password}, {"inviteUid", ""}, {"fromSource", "1"},
                                 {"phone", newcomer}, {"companyName", "新星贸易"}, {"fromType", fromType}}))
                  .code(),
              0);
    const auto login = [&](const QString& phone, const QString& secret) {
        const AppConfig& config = AppConfig::shared();
        return service.send("POST", kLoginPath,
                            form({{"username", phone}, {"password", secret}, {"client_id", config.clientId()},
                                  {"client_secret", config.clientSecret()}, {"from_type", fromType},
                                  {"device_id", "dev-1"}, {"device_name", "测试机"}, {"device_model", "x"}}));
    };
    const RawAnswer first = login(newcomer, password);
    ASSERT_EQ(first.code(), 0) << first.body.constData();
    const QString newcomerToken = first.json().value("data").toObject().value("access_token").toString();
    const QString company = first.json().value("data").toObject().value("qz_id").toString();
    EXPECT_FALSE(company.isEmpty());

    // The second account binds a number.
    const QString unbound = QStringLiteral("13800000002");
    const QString bound = QStringLiteral("13700000031");
    const QString token = login(unbound, kPassword).json().value("data").toObject().value("access_token").toString();
    ASSERT_FALSE(token.isEmpty());
    ASSERT_EQ(service.send("POST", "/rest/user/requestVerifyCode",
                           form({{"access_token", token}, {"phone", bound}, {"type", "2"}, {"fromType", fromType},
                                 {"codeNum", "4"}}))
                  .code(),
              0);
    ASSERT_EQ(service.send("POST", "/rest/user/verifyCode",
                           form({{"access_token", token}, {"phone", bound}, {"type", "2"}, {"fromType", fromType},
                                 {"code", shownCode(bound)}}))
                  .code(),
              0);
    service.stop();

    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const RawAnswer again = login(newcomer, password);
    ASSERT_EQ(again.code(), 0) << again.body.constData();
    EXPECT_EQ(again.json().value("data").toObject().value("uname").toString(), QStringLiteral("赵新"));
    EXPECT_EQ(again.json().value("data").toObject().value("qz_id").toString(), company);
    EXPECT_EQ(again.json().value("data").toObject().value("qzname").toString(), QStringLiteral("新星贸易"));
    EXPECT_EQ(login(newcomer, QStringLiteral("wrong-1")).code(), 20001);
    EXPECT_EQ(service.send("POST", "/rest/qz/getQzListByType", form({{"access_token", newcomerToken}, {"fromType", fromType}}))
                  .code(),
              0);
    const RawAnswer info =
        service.send("POST", "/rest/user/getAccountInfo", form({{"access_token", token}, {"from_type", fromType}}));
    ASSERT_EQ(info.code(), 0) << info.body.constData();
    EXPECT_EQ(info.json().value("data").toObject().value("mobile").toString(), bound);
    // The registration's code is not kept: the state file holds no code.
    QFile state(QDir(data.path()).filePath(QStringLiteral("state.jsonl")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray kept = state.readAll();
    EXPECT_FALSE(kept.contains("requestVerifyCode")) << kept.constData();
    EXPECT_FALSE(kept.contains(password.toUtf8()));
}

// The conversations' times count back from when the data set was first
// laid down, not from each start: a later start shows the same times.
TEST_F(DemoService, ARestartKeepsTheConversationTimes)
{
    const auto times = [&](const QString& token) {
        const RawAnswer answer =
            service.send("POST", "/rest/im/im_init", form({{"access_token", token}, {"qz_id", "1001"}}));
        QStringList rows;
        for (const QJsonValue& row : answer.json().value("data").toObject().value("recentlyList").toArray())
            rows.append(row.toObject().value("id").toVariant().toString() + QLatin1Char('@')
                        + row.toObject().value("sendtime").toVariant().toString());
        return rows;
    };
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const QStringList before = times(token);
    ASSERT_FALSE(before.isEmpty());
    service.stop();
    // The next start comes in a later second, so that a time counted from
    // it would differ.
    const qint64 stopped = QDateTime::currentSecsSinceEpoch();
    ASSERT_TRUE(pumpUntil([&] { return QDateTime::currentSecsSinceEpoch() > stopped + 1; }));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(times(token), before);
}

// The demo deals carry what the deal form shows: participants, source and
// dates, and the won and lost ones the day they closed.
TEST_F(DemoService, DealsCarryTheirFormFields)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    for (const QString& id : {QStringLiteral("op006"), QStringLiteral("op007")}) {
        SCOPED_TRACE(id.toStdString());
        const RawAnswer answer = crm("/rest/tarnOpportunity/get", token, {{"ID", id}});
        ASSERT_EQ(answer.code(), 0) << answer.body.constData();
        const QJsonObject deal = crmData(answer).toObject();
        EXPECT_EQ(deal.value("ID").toString(), id);
        EXPECT_TRUE(deal.value("Stage").toString() == "5" || deal.value("Stage").toString() == "6");
        EXPECT_FALSE(deal.value("EndDate").toString().isEmpty());
        EXPECT_FALSE(deal.value("ExpectedCloseDate").toString().isEmpty());
        EXPECT_FALSE(deal.value("Source").toString().isEmpty());
        EXPECT_FALSE(deal.value("ModifiedTime").toString().isEmpty());
        EXPECT_FALSE(deal.value("OwnerID").toObject().value("Name").toString().isEmpty());
        EXPECT_FALSE(deal.value("RelUsers").toArray().isEmpty());
    }
}

// The whole client against the demo service: signed in with the demo
// account, its tabs show the demo company; a customer it creates is in the
// list after the client and the service have restarted.
TEST_F(DemoService, ClientShowsTheDemoCompany)
{
    ASSERT_TRUE(start({QStringLiteral("--push-delay"), QStringLiteral("3000")})) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    // Three tabs, a chat and a map in one run: more than one script's usual share.
    runner.setTimeLimit(3 * DriveRunner::kTimeLimitMs);
    const DriveRun tabs = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_tabs")));
    ASSERT_TRUE(tabs.succeeded()) << qPrintable(tabs.report());
    const DriveRun create = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_create")));
    ASSERT_TRUE(create.succeeded()) << qPrintable(create.report());

    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // The same client data folder; the service's new ports.
    for (const auto& [name, value] : service.settings())
        runner.setEnvironment(name, value);
    const DriveRun after = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_after_restart")));
    ASSERT_TRUE(after.succeeded()) << qPrintable(after.report());
}

// The briefing feed of the demo company: today's own briefing, those
// submitted to the account, a manager's flag.
TEST_F(DemoService, ServesTodaysBriefings)
{
    // Late in the evening, when the day's reports are written.
    ASSERT_TRUE(startAt(QDateTime(QDate::currentDate(), QTime(23, 30))))
        << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    const auto ids = [&](const QString& type) {
        const QJsonObject option{{"TimeType", "day"}, {"TimePeriod", today}, {"PagePerRows", "10"},
                                 {"PageNum", "1"}, {"Type", type}};
        const QJsonObject reply = crmData(crm("/rest/tarnBriefing/getBriefingList", token, {{"option", option}})).toObject();
        EXPECT_EQ(reply.value(QStringLiteral("isMaster")).toString(), QStringLiteral("1"));
        QStringList found;
        for (const QJsonValue& row : reply.value(QStringLiteral("list")).toArray())
            found.append(row.toObject().value(QStringLiteral("ID")).toString());
        return found;
    };
    EXPECT_EQ(ids(QStringLiteral("1")), QStringList({QStringLiteral("bf101")}));
    // A page of ten of the day's colleagues' briefings, the longer ones first.
    const QStringList read = ids(QStringLiteral("2"));
    EXPECT_EQ(read.size(), 10);
    EXPECT_EQ(read.mid(0, 4), QStringList({QStringLiteral("bf102"), QStringLiteral("bf103"), QStringLiteral("bf104"),
                                           QStringLiteral("bf121")}));
}

TEST_F(DemoService, ACustomerShowsItsRecordsAndDynamics)
{
    // Its script reads the files' own dates: laid down on the day they were
    // written against, late enough that none of that day's is put on the day before.
    layDownAt(QDateTime(dataSetWrittenOn(), QTime(23, 30)));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun detail =
        runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_detail")));
    ASSERT_TRUE(detail.succeeded()) << qPrintable(detail.report());
}

// The home feed of the demo account: pictures the service serves, a voice
// clip, and a next page of records with its count.
TEST_F(DemoService, TheHomeFeedHasPicturesVoiceAndANextPage)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject summary = crmData(crm("/rest/tarnFrontPage/summary", token, {{"type", "1"}})).toObject();
    const QJsonArray first = summary.value("records").toObject().value("list").toArray();
    ASSERT_FALSE(first.isEmpty());
    QString picture;
    bool voice = false;
    for (const QJsonValue& record : first) {
        const QJsonArray files = record.toObject().value("File").toArray();
        if (!files.isEmpty() && picture.isEmpty())
            picture = files.first().toObject().value("ImgPath").toString();
        voice = voice || !record.toObject().value("Sound").toObject().value("URL").toString().isEmpty();
        EXPECT_FALSE(record.toObject().contains("tiles"));
    }
    EXPECT_TRUE(voice);
    ASSERT_FALSE(picture.isEmpty());
    const RawAnswer image = service.send("GET", QUrl(picture).path().toUtf8());
    EXPECT_EQ(image.status, 200);
    EXPECT_FALSE(QImage::fromData(image.body).isNull());

    const QJsonObject next = crmData(crm("/rest/tarnRecord/getList", token,
                                         {{"type", "1"}, {"page", "2"}, {"timestamp", "demo"}}))
                                 .toObject();
    // The manager is shown her people's records too: more than a page of 25.
    const QJsonArray rows = next.value("list").toArray();
    EXPECT_EQ(rows.size(), 25);
    EXPECT_EQ(next.value("count").toString(), QString::number(rows.size()));
    EXPECT_EQ(next.value("timestamp").toString(), QStringLiteral("demo"));
}

TEST_F(DemoService, TheHomeFeedShowsPicturesAndPages)
{
    // Its script reads the files' own dates: laid down on the day they were
    // written against, late enough that none of that day's is put on the day before.
    layDownAt(QDateTime(dataSetWrittenOn(), QTime(23, 30)));
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun home = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_home")));
    ASSERT_TRUE(home.succeeded()) << qPrintable(home.report());
}

// scripts/run with the client and the service already built: the fake
// client records its environment and whether the service answered.
class RunScript : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        ASSERT_TRUE(QDir().mkpath(build.filePath(QStringLiteral("app"))));
        ASSERT_TRUE(QDir().mkpath(build.filePath(QStringLiteral("demo"))));
        ASSERT_TRUE(QFile::link(QStringLiteral(CRM_DEMO_SERVICE_PATH), build.filePath(QStringLiteral("demo/crm-demo-service"))));
        QFile client(build.filePath(QStringLiteral("app/crm-client")));
        ASSERT_TRUE(client.open(QIODevice::WriteOnly));
        // It asks the service it was pointed at for an unknown path over bash's /dev/tcp.
        client.write("#!/usr/bin/env bash\n"
                     "env | grep '^CRM_ROOT_CRM=' > \"$RUN_RECORD\" || true\n"
                     "env | grep '^CRM_FIXED_LOCATION=' >> \"$RUN_RECORD\" || true\n"
                     "if [ -n \"${CRM_ROOT_CRM:-}\" ]; then\n"
                     "  ( exec 3<>\"/dev/tcp/127.0.0.1/${CRM_ROOT_CRM##*:}\" &&\n"
                     "    printf 'GET /no/such/path HTTP/1.1\\r\\nHost: x\\r\\nConnection: close\\r\\n\\r\\n' >&3 &&\n"
                     "    head -c 12 <&3 | cut -c10-12 ) >> \"$RUN_RECORD\" 2>/dev/null || true\n"
                     "fi\n"
                     "echo \"args:$*\" >> \"$RUN_RECORD\"\n"
                     "echo ran >> \"$RUN_RECORD\"\n"
                     "if [ -n \"${RUN_SLEEP:-}\" ]; then sleep \"$RUN_SLEEP\"; fi\n"
                     "exit 0\n");
        client.close();
        client.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
    // Runs scripts/run in its own process group; its output.
    QString run(const QStringList& arguments, const QList<QPair<QString, QString>>& settings, bool interrupt = false)
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name.startsWith(QLatin1String("CRM_ROOT_")) || name.startsWith(QLatin1String("CRM_IM_SOCKET_"))
                || name == QLatin1String("CRM_DATA_DIR") || name == QLatin1String("CRM_FIXED_LOCATION"))
                environment.remove(name);
        environment.insert(QStringLiteral("BUILD_DIR"), build.path());
        environment.insert(QStringLiteral("CRM_RUN_SKIP_BUILD"), QStringLiteral("1"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.path());
        environment.insert(QStringLiteral("RUN_RECORD"), record());
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        if (interrupt)
            environment.insert(QStringLiteral("RUN_SLEEP"), QStringLiteral("30"));
        for (const auto& [name, value] : settings)
            environment.insert(name, value);
        QProcess script;
        script.setProcessEnvironment(environment);
        script.setProcessChannelMode(QProcess::MergedChannels);
        script.start(QStringLiteral("setsid"), QStringList{QStringLiteral("bash"), QStringLiteral(CRM_SOURCE_DIR "/scripts/run")} + arguments);
        EXPECT_TRUE(script.waitForStarted(10000));
        if (interrupt) {
            // Ctrl-C reaches the whole foreground group: the script and the client.
            EXPECT_TRUE(pumpUntil([this] { return recorded().contains(QStringLiteral("ran")); }, 30000));
            ::kill(-pid_t(script.processId()), SIGINT);
        }
        EXPECT_TRUE(script.waitForFinished(60000));
        return QString::fromUtf8(script.readAll());
    }
    QString record() const { return build.filePath(QStringLiteral("record.txt")); }
    QString recorded() const
    {
        QFile file(record());
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }
    // The pid of the service that the script reported starting; 0 when none.
    static qint64 servicePid(const QString& output)
    {
        static const QRegularExpression started(QStringLiteral("crm-demo-service 已启动 \\(pid (\\d+)\\)"));
        return started.match(output).captured(1).toLongLong();
    }
    static bool alive(qint64 pid) { return pid > 0 && ::kill(pid_t(pid), 0) == 0; }

    QTemporaryDir build;
    QTemporaryDir home;
};

TEST_F(RunScript, NoSettingsStartsAndStopsTheDemoService)
{
    const QString output = run({}, {});
    const qint64 pid = servicePid(output);
    ASSERT_GT(pid, 0) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("演示账号: 手机号 13800000001  密码 demo1234"))) << qPrintable(output);
    EXPECT_TRUE(output.contains(QStringLiteral("登录名 13800000002  密码 demo1234"))) << qPrintable(output);
    // The client was pointed at the service, which answered it.
    EXPECT_TRUE(recorded().startsWith(QStringLiteral("CRM_ROOT_CRM=http://127.0.0.1:"))) << qPrintable(recorded());
    EXPECT_TRUE(recorded().contains(QStringLiteral("\n404\n"))) << qPrintable(recorded());
    EXPECT_FALSE(alive(pid));
    // Its data under the user's data folder.
    EXPECT_TRUE(QFile::exists(QDir(home.path()).filePath(QStringLiteral("crm-demo-service/state.jsonl"))));
}

// In demo mode the client gets the demo city's position and, on a fresh
// machine, a phone book of demo people; a book the user has is kept as it is.
TEST_F(RunScript, DemoModeGivesAPositionAndAFreshPhoneBook)
{
    const QString book = QDir(home.path()).filePath(QStringLiteral("crm-client/Library/AddressBook.json"));
    run({}, {});
    EXPECT_TRUE(recorded().contains(QStringLiteral("\nCRM_FIXED_LOCATION=39.9834,116.3153\n"))) << qPrintable(recorded());
    // The first map around that position (a region 0.005 degrees wide) holds
    // pins: the demo's customers stand around it.
    {
        QFile data(QDir(QString::fromLocal8Bit(qgetenv("CRM_SOURCE_DIR"))).filePath(QStringLiteral("resources/demo/customers.json")));
        ASSERT_TRUE(data.open(QIODevice::ReadOnly));
        int inView = 0;
        const QJsonArray customers = QJsonDocument::fromJson(data.readAll()).object().value(QStringLiteral("customers")).toArray();
        for (const QJsonValue& customer : customers) {
            const QJsonObject object = customer.toObject();
            const double lat = object.value(QStringLiteral("lat")).toVariant().toDouble();
            const double lng = object.value(QStringLiteral("lng")).toVariant().toDouble();
            if (std::abs(lat - 39.9834) <= 0.0025 && std::abs(lng - 116.3153) <= 0.0025)
                ++inView;
        }
        EXPECT_GE(inView, 3);
    }
    QFile written(book);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << qPrintable(book);
    const QJsonArray people = QJsonDocument::fromJson(written.readAll()).array();
    EXPECT_GE(people.size(), 3);
    for (const QJsonValue& person : people)
        EXPECT_FALSE(person.toObject().value(QStringLiteral("phones")).toArray().isEmpty());
    EXPECT_EQ(written.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
    written.close();

    const QByteArray own = R"([{"id": 1, "firstName": "自己", "phones": [{"label": "mobile", "value": "13700000000"}]}])";
    ASSERT_TRUE(written.open(QIODevice::WriteOnly | QIODevice::Truncate));
    written.write(own);
    written.close();
    run({}, {{"CRM_FIXED_LOCATION", "31.23,121.47"}});
    EXPECT_TRUE(recorded().contains(QStringLiteral("\nCRM_FIXED_LOCATION=31.23,121.47\n"))) << qPrintable(recorded());
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), own);
}

TEST_F(RunScript, InterruptStopsTheDemoService)
{
    const QString output = run({}, {}, true);
    const qint64 pid = servicePid(output);
    ASSERT_GT(pid, 0) << qPrintable(output);
    EXPECT_TRUE(pumpUntil([pid] { return !alive(pid); }, 5000)) << qPrintable(output);
}

TEST_F(RunScript, SettingsOrNoDemoStartTheClientAlone)
{
    struct Case {
        const char* name;
        QStringList arguments;
        QList<QPair<QString, QString>> settings;
        QString recordedRoot;
    };
    const QList<Case> cases{
        {"settings", {}, {{"CRM_ROOT_CRM", "http://127.0.0.1:9"}}, QStringLiteral("CRM_ROOT_CRM=http://127.0.0.1:9\n")},
        {"--no-demo", {QStringLiteral("--no-demo"), QStringLiteral("--for-the-client")}, {}, QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(record());
        const QString output = run(c.arguments, c.settings);
        EXPECT_EQ(servicePid(output), 0) << qPrintable(output);
        EXPECT_FALSE(output.contains(QStringLiteral("演示账号"))) << qPrintable(output);
        EXPECT_TRUE(recorded().startsWith(c.recordedRoot)) << qPrintable(recorded());
        EXPECT_TRUE(recorded().endsWith(QStringLiteral("ran\n"))) << qPrintable(recorded());
        // The script's own option is not passed on; the others are.
        EXPECT_EQ(recorded().contains(QStringLiteral("args:--for-the-client\n")), c.arguments.size() == 2) << qPrintable(recorded());
        EXPECT_FALSE(recorded().contains(QStringLiteral("--no-demo")));
    }
}

TEST_F(DemoService, ServesProfilesWebCardsAndHonourTitles)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QJsonObject own = crmData(crm("/rest/tarnUser/summary", token, {{"ID", "501"}})).toObject();
    EXPECT_EQ(own.value(QStringLiteral("relation")).toInt(), 1);
    EXPECT_EQ(own.value(QStringLiteral("obj")).toObject().value(QStringLiteral("Superior")).toString(), QStringLiteral("周建国"));
    const QJsonObject colleague = crmData(crm("/rest/tarnUser/summary", token, {{"ID", "502"}})).toObject();
    EXPECT_EQ(colleague.value(QStringLiteral("relation")).toInt(), 2);
    EXPECT_FALSE(colleague.value(QStringLiteral("wmpUrl")).toString().isEmpty());
    // The general manager is above her: his page shows without rights.
    const QJsonObject restricted = crmData(crm("/rest/tarnUser/summary", token, {{"ID", "516"}})).toObject();
    EXPECT_EQ(restricted.value(QStringLiteral("relation")).toInt(), 3);
    for (const char* type : {"1", "2"}) {
        const QJsonObject titles = crmData(crm("/rest/tarnUser/getHonorList", token, {{"type", type}})).toObject();
        EXPECT_FALSE(titles.value(QStringLiteral("list")).toArray().isEmpty()) << type;
    }
}

} // namespace

// The follow groups the messenger manages: listed with their counts, and one
// group's members, kept after a removal.
TEST_F(DemoService, ServesFollowGroupsWithMembers)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const auto groups = [&] {
        const RawAnswer answer = service.send("POST", "/rest/user/getUserFollowGroup",
                                              form({{"access_token", token}, {"getUserNum", "1"}}));
        QStringList rows;
        for (const QJsonValue& value : QJsonDocument::fromJson(answer.body).array())
            rows.append(value.toObject().value("name").toString() + u' ' + value.toObject().value("userNum").toString());
        return rows;
    };
    EXPECT_EQ(groups(), (QStringList{"重点同事 3", "项目伙伴 2"}));
    const RawAnswer members = service.send("POST", "/rest/user/getUserFollowGroupMembers",
                                           form({{"access_token", token}, {"followid", "81"}}));
    EXPECT_EQ(QJsonDocument::fromJson(members.body).array().size(), 3) << members.body.constData();
    const RawAnswer removed = service.send("POST", "/rest/user/removeFollowGroupMember",
                                           form({{"access_token", token}, {"gid", "81"}, {"mid", "506"}}));
    EXPECT_EQ(removed.code(), 0) << removed.body.constData();
    EXPECT_EQ(groups(), (QStringList{"重点同事 2", "项目伙伴 2"}));
}

// A team's members for the mention list, each a colleague with a name; the
// call records.
TEST_F(DemoService, ServesTeamMembersAndCallRecords)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    const RawAnswer answer = service.send("POST", "/rest/user/userBaseInfoListInGroup",
                                          form({{"access_token", token}, {"gid", "301"}}));
    const QJsonArray members = QJsonDocument::fromJson(answer.body).object().value("data").toArray();
    QStringList names;
    for (const QJsonValue& member : members)
        names.append(member.toObject().value("name").toString());
    EXPECT_EQ(names.size(), 4) << answer.body.constData();
    EXPECT_EQ(names.count(QString()), 0) << answer.body.constData();
    EXPECT_TRUE(names.contains(QStringLiteral("周一鸣"))) << answer.body.constData();
    const RawAnswer talks = service.send("POST", "/rest/talk/getRecentTalkRecord",
                                         form({{"access_token", token}, {"max_id", "999999"}}));
    const QJsonArray records = QJsonDocument::fromJson(talks.body).object().value("data").toArray();
    ASSERT_EQ(records.size(), 3) << talks.body.constData();
    for (const QJsonValue& record : records) {
        // "created" in seconds; every participant with a picture.
        EXPECT_LT(record.toObject().value("created").toDouble(), 1e11) << talks.body.constData();
        for (const QJsonValue& linker : record.toObject().value("linker").toArray())
            EXPECT_FALSE(linker.toObject().value("avatar").toString().isEmpty()) << talks.body.constData();
    }
}

// The whole client against the demo service: a mention in a team chat.
TEST_F(DemoService, ATeamChatMentionsAMember)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    DriveRunner runner(service.settings());
    const DriveRun mention = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_mention")));
    ASSERT_TRUE(mention.succeeded()) << qPrintable(mention.report());
}

// The editor's figures of the demo account: its own counters of the present
// month and of the one before, counted from its deals (the amount of those it
// won then), "0" for a period without any.
TEST_F(DemoService, ServesTheAccountsFiguresOfThePresentPeriods)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString token = signIn();
    ASSERT_FALSE(token.isEmpty());
    const QDate first = QDate(QDate::currentDate().year(), QDate::currentDate().month(), 1);
    const auto dealt = [&](const QString& kind, const QDate& day) {
        const QJsonObject option{{"TimeType", kind}, {"TimePeriod", day.toString(QStringLiteral("yyyy-MM-dd"))}};
        return crmData(crm("/rest/tarnBriefing/getMyBriefing", token, {{"objID", ""}, {"option", option}}))
            .toObject()
            .value(QStringLiteral("AmountDeal"))
            .toString();
    };
    // The account's won deals, by the day each was won, with their amounts.
    QList<QPair<QDate, double>> won;
    for (int page = 1; page < 100; ++page) {
        const QJsonArray rows = crmData(crm("/rest/tarnOpportunity/getList", token, {{"scope", "1"}, {"page", QString::number(page)}}))
                                    .toObject().value(QStringLiteral("list")).toArray();
        for (const QJsonValue& row : rows) {
            if (row.toObject().value(QStringLiteral("Stage")).toString() != QLatin1String("5"))
                continue;
            const QJsonObject deal = crmData(crm("/rest/tarnOpportunity/get", token, {{"ID", row.toObject().value(QStringLiteral("ID"))}}))
                                         .toObject();
            won.append({QDate::fromString(deal.value(QStringLiteral("EndDate")).toString().left(10), Qt::ISODate),
                        deal.value(QStringLiteral("Amount")).toString().toDouble()});
        }
        if (rows.size() < 25)
            break;
    }
    ASSERT_FALSE(won.isEmpty());
    const auto wonBetween = [&](const QDate& from, const QDate& to) {
        double sum = 0;
        for (const auto& [day, amount] : won)
            sum += day >= from && day <= to ? amount : 0;
        return sum == 0 ? QStringLiteral("0") : QLocale(QLocale::English).toString(sum, 'f', 2);
    };
    EXPECT_EQ(dealt(QStringLiteral("month"), first), wonBetween(first, first.addMonths(1).addDays(-1)));
    EXPECT_EQ(dealt(QStringLiteral("month"), first.addMonths(-1)), wonBetween(first.addMonths(-1), first.addDays(-1)));
    EXPECT_EQ(dealt(QStringLiteral("day"), QDate::currentDate()), wonBetween(QDate::currentDate(), QDate::currentDate()));
    EXPECT_EQ(dealt(QStringLiteral("month"), first.addMonths(-6)), wonBetween(first.addMonths(-6), first.addMonths(-5).addDays(-1)));
    EXPECT_EQ(dealt(QStringLiteral("month"), first.addMonths(-13)), QStringLiteral("0"));
    EXPECT_NE(dealt(QStringLiteral("month"), first.addMonths(-1)), QStringLiteral("0"));
}
