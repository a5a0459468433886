// Each demo account's calls and conversation settings are its own: a call is
// its caller's record and the others' from their side, a deletion takes a
// record from the asking account's list only, pin and mute are each
// account's, and the welcome goes to the sockets of its addressee alone.
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <memory>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_own_calls {

const QString kSecondPhone = QStringLiteral("13800000002");
// The number the second account binds, so that she may place calls.
const QString kSecondsNumber = QStringLiteral("13700000051");

class DemoOwnCalls : public DemoService {
protected:
    // A talk command as the client sends it (multipart); its answer.
    RawAnswer talk(const QByteArray& command, const QString& token, const QList<QPair<QString, QString>>& parts) const
    {
        QByteArray body;
        for (const auto& [name, value] : QList<QPair<QString, QString>>{{"access_token", token}, {"qz_id", "1001"}} + parts)
            body += "--B1\r\nContent-Disposition: form-data; name=\"" + name.toUtf8() + "\"\r\n\r\n" + value.toUtf8() + "\r\n";
        body += "--B1--\r\n";
        return service.send("POST", "/rest/talk/" + command + "?access_token=" + token.toUtf8(), body,
                            "multipart/form-data; boundary=B1");
    }
    // The call records as "talk: people (is_caller)", newest first.
    QStringList calls(const QString& token) const
    {
        QStringList shown;
        for (const QJsonValue& value : im("talk/getRecentTalkRecord", token, {{"max_id", "999999"}}).toArray())
            shown.append(QStringLiteral("%1: %2 (%3)")
                             .arg(value.toObject().value(QStringLiteral("talk_id")).toVariant().toString(),
                                  names(value.toObject()),
                                  value.toObject().value(QStringLiteral("is_caller")).toVariant().toString()));
        return shown;
    }
    static QString names(const QJsonObject& talk)
    {
        QStringList people;
        for (const QJsonValue& person : talk.value(QStringLiteral("linker")).toArray())
            people.append(person.toObject().value(QStringLiteral("name")).toString());
        return people.join(u' ');
    }
    // The people a record's detail names for the token's user.
    QString detailPeople(const QString& token, qint64 recordId) const
    {
        return names(im("talk/getTalkRecordInfo", token, {{"id", QString::number(recordId)}}).toObject());
    }
    // The id of the record of talk `talkId` in the token's list (0: none).
    qint64 recordId(const QString& token, qint64 talkId) const
    {
        for (const QJsonValue& value : im("talk/getRecentTalkRecord", token, {{"max_id", "999999"}}).toArray())
            if (value.toObject().value(QStringLiteral("talk_id")).toInteger() == talkId)
                return value.toObject().value(QStringLiteral("id")).toInteger();
        return 0;
    }
    // The recent conversations as "type/id top mute", in the order served.
    QStringList rowSettings(const QString& token) const
    {
        QStringList shown;
        for (const QJsonValue& value : im("im/im_init", token).toObject().value(QStringLiteral("recentlyList")).toArray()) {
            const QJsonObject row = value.toObject();
            shown.append(QStringLiteral("%1/%2 %3 %4")
                             .arg(row.value(QStringLiteral("obj_type")).toVariant().toString(),
                                  row.value(QStringLiteral("id")).toVariant().toString(),
                                  row.value(QStringLiteral("isTop")).toVariant().toString(),
                                  row.value(QStringLiteral("isNoRemindWin")).toVariant().toString()));
        }
        return shown;
    }
    // Signs the second account in and binds her number, so that she may call; her token.
    QString boundSecond()
    {
        const QString token = signIn(kSecondPhone);
        const QString fromType = AppConfig::shared().clientType();
        const QList<QPair<QString, QString>> fields{{"access_token", token}, {"phone", kSecondsNumber}, {"type", "2"}, {"fromType", fromType}};
        EXPECT_EQ(service.send("POST", "/rest/user/requestVerifyCode", form(fields + QList<QPair<QString, QString>>{{"codeNum", "4"}})).code(), 0);
        EXPECT_EQ(service.send("POST", "/rest/user/verifyCode", form(fields + QList<QPair<QString, QString>>{{"code", shownCode(kSecondsNumber)}})).code(), 0);
        return token;
    }
    // The second account calls the demo account and ends the call; its talk id.
    qint64 secondCallsFirst(const QString& second) const
    {
        const RawAnswer started = talk("talk", second, {{"members[501]", "13800000001"}});
        const QString session = started.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
        EXPECT_FALSE(session.isEmpty()) << started.body.constData();
        EXPECT_EQ(talk("closeTalk", second, {{"session_id", session}}).code(), 0);
        const QJsonArray list = im("talk/getRecentTalkRecord", second, {{"max_id", "999999"}}).toArray();
        return list.isEmpty() ? 0 : list.first().toObject().value(QStringLiteral("talk_id")).toInteger();
    }
    struct SocketClient {
        QWebSocket socket;
        QStringList frames;
    };
    // A socket logged in with `token`, once the login is answered.
    std::unique_ptr<SocketClient> connected(const QString& token) const
    {
        auto client = std::make_unique<SocketClient>();
        QObject::connect(&client->socket, &QWebSocket::textMessageReceived,
                         [frames = &client->frames](const QString& frame) { frames->append(frame); });
        client->socket.open(QUrl(service.socketUrl()));
        EXPECT_TRUE(pumpUntil([&] { return client->socket.state() == QAbstractSocket::ConnectedState; }));
        client->socket.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(token));
        EXPECT_TRUE(pumpUntil([&] { return client->frames.size() == 1; }, 5000));
        return client;
    }
    // Logs the socket in again and waits for the answer: a frame pushed to
    // it before arrives before that answer.
    static void flush(SocketClient& client, const QString& token)
    {
        const qsizetype before = client.frames.size();
        client.socket.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(token));
        EXPECT_TRUE(pumpUntil([&] { return client.frames.size() > before && client.frames.last().contains(QStringLiteral("\"login\"")); }, 5000));
    }
    void restart()
    {
        service.stop();
        ASSERT_TRUE(start()) << qPrintable(service.errors());
    }
};

// A call placed by the second account is hers: she is its caller in her
// list and in its detail, and the demo account has it as a call received from her.
TEST_F(DemoOwnCalls, ACallIsItsCallersForBothParties)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString second = boundSecond();
    const QString first = signIn();
    const qint64 talkId = secondCallsFirst(second);
    ASSERT_EQ(talkId, 304);
    EXPECT_EQ(calls(second), (QStringList{QStringLiteral("304: 林晓 (1)"), QStringLiteral("301: 林晓 郑红 (0)")}));
    EXPECT_EQ(calls(first).first(), QStringLiteral("304: 王芳 (0)"));
    EXPECT_EQ(calls(first).size(), 4);
    EXPECT_EQ(detailPeople(second, recordId(second, 304)), QStringLiteral("林晓"));
    EXPECT_EQ(detailPeople(first, recordId(first, 304)), QStringLiteral("王芳"));
    // A record of the demo account's call, as the second account sees it.
    EXPECT_EQ(detailPeople(second, recordId(second, 301)), QStringLiteral("林晓 郑红"));
}

// Deleting a call record takes it from the asking account's list only, also
// after a restart; a record of either caller.
TEST_F(DemoOwnCalls, ADeletionLeavesTheOtherPartysRecord)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString second = boundSecond();
    QString first = signIn();
    const qint64 own = secondCallsFirst(second);
    ASSERT_EQ(own, 304);
    im("talk/deleteTalkRecord", first, {{"id", "301"}});
    im("talk/deleteTalkRecord", second, {{"id", "304"}});
    const QStringList firsts{QStringLiteral("304: 王芳 (0)"), QStringLiteral("303: 李娜 (1)"), QStringLiteral("302: 周一鸣 吴海 (0)")};
    const QStringList seconds{QStringLiteral("301: 林晓 郑红 (0)")};
    EXPECT_EQ(calls(first), firsts);
    EXPECT_EQ(calls(second), seconds);

    restart();
    first = signIn();
    second = signIn(kSecondPhone);
    EXPECT_EQ(calls(first), firsts);
    EXPECT_EQ(calls(second), seconds);
}

// The state file keeps a finished call as its act (who called whom, by
// member or number, when, how long), not as the record is answered: the
// names are the people's own when the records are asked for, also after a
// restart, and a redial after the restart keeps the earlier call below it.
TEST_F(DemoOwnCalls, TheStateKeepsACallAsItsAct)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString first = signIn();
    const auto place = [&](const QList<QPair<QString, QString>>& parts) {
        const RawAnswer started = talk("talk", first, parts);
        const QString session = started.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
        ASSERT_FALSE(session.isEmpty()) << started.body.constData();
        ASSERT_EQ(talk("closeTalk", first, {{"session_id", session}}).code(), 0);
    };
    place({{"members[503]", "13900000503"}, {"phones[客户老张]", "13912345678"}});
    const QStringList before = calls(first);
    const QString colleague = before.first().section(u' ', 1, 1);
    ASSERT_FALSE(colleague.isEmpty());
    EXPECT_TRUE(before.first().endsWith(QStringLiteral(" 客户老张 (1)"))) << qPrintable(before.first());
    service.stop();

    const QList<QJsonObject> kept = stateLines(QStringLiteral("call"));
    ASSERT_EQ(kept.size(), 1);
    const QJsonObject act = kept.first();
    EXPECT_EQ(act.keys(), (QStringList{"caller", "kind", "people", "seconds", "started", "talk"}));
    EXPECT_EQ(act.value("caller").toString(), QStringLiteral("501"));
    EXPECT_EQ(act.value("people").toArray(),
              (QJsonArray{QJsonObject{{"member", "503"}, {"mobile", "13900000503"}},
                          QJsonObject{{"mobile", "13912345678"}, {"name", "客户老张"}}}));
    EXPECT_FALSE(QJsonDocument(act).toJson().contains(colleague.toUtf8()));

    restart();
    first = signIn();
    EXPECT_EQ(calls(first), before);
    const qint64 talkId = before.first().section(u':', 0, 0).toLongLong();
    EXPECT_EQ(detailPeople(first, recordId(first, talkId)), before.first().section(u' ', 1, 2));
    const RawAnswer redial = talk("reDial", first, {{"talk_id", QString::number(talkId)}});
    const QString session = redial.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
    ASSERT_FALSE(session.isEmpty()) << redial.body.constData();
    ASSERT_EQ(talk("closeTalk", first, {{"session_id", session}}).code(), 0);
    restart();
    first = signIn();
    const QJsonObject detail = im("talk/getTalkRecordInfo", first, {{"id", QString::number(recordId(first, talkId))}}).toObject();
    EXPECT_EQ(detail.value(QStringLiteral("log")).toArray().size(), 2);
    EXPECT_EQ(names(detail), before.first().section(u' ', 1, 2));
}

// Pin and mute are the asking account's: the other account's rows and
// answers stay as they were, also after a restart.
TEST_F(DemoOwnCalls, PinAndMuteAreEachAccountsOwn)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString first = signIn();
    QString second = signIn(kSecondPhone);
    const QStringList secondsBefore = rowSettings(second);
    ASSERT_TRUE(secondsBefore.contains(QStringLiteral("2/901  0"))) << qPrintable(secondsBefore.join(u'|'));
    ASSERT_TRUE(secondsBefore.contains(QStringLiteral("0/501  0"))) << qPrintable(secondsBefore.join(u'|'));
    im("im/topConversation", first, {{"objType", "2"}, {"objId", "901"}});
    im("im/setNoRemindWin", first, {{"ftype", "2"}, {"fid", "901"}});
    im("im/topConversation", first, {{"objType", "0"}, {"objId", "503"}});

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before a restart" : "after a restart");
        EXPECT_TRUE(rowSettings(first).contains(QStringLiteral("2/901 1 1"))) << qPrintable(rowSettings(first).join(u'|'));
        EXPECT_TRUE(rowSettings(first).contains(QStringLiteral("0/503 1 0"))) << qPrintable(rowSettings(first).join(u'|'));
        EXPECT_EQ(rowSettings(second), secondsBefore);
        const struct {
            QString token;
            const char* command;
            QList<QPair<QString, QString>> fields;
            int answer;
        } cases[] = {
            {first, "im/getTopConversation", {{"objType", "2"}, {"objId", "901"}}, 1},
            {first, "im/isNoRemindWin", {{"ftype", "2"}, {"fid", "901"}}, 1},
            {second, "im/getTopConversation", {{"objType", "2"}, {"objId", "901"}}, 0},
            {second, "im/isNoRemindWin", {{"ftype", "2"}, {"fid", "901"}}, 0},
        };
        for (const auto& c : cases)
            EXPECT_EQ(im(c.command, c.token, c.fields).toInt(), c.answer) << c.command << (c.token == first ? " first" : " second");
        if (round == 0) {
            restart();
            first = signIn();
            second = signIn(kSecondPhone);
        }
    }
}

// With both accounts' sockets logged in, the welcome reaches the demo
// account's socket only.
TEST_F(DemoOwnCalls, OnlyTheAddresseesSocketGetsTheWelcome)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString secondToken = signIn(kSecondPhone);
    const auto second = connected(secondToken);
    const auto first = connected(signIn());
    ASSERT_TRUE(pumpUntil([&] { return first->frames.size() >= 2; }, 5000)) << qPrintable(first->frames.join(u'|'));
    EXPECT_TRUE(first->frames.at(1).contains(QStringLiteral("\"u\":\"502\""))) << qPrintable(first->frames.at(1));
    flush(*second, secondToken);
    const QString answer = QStringLiteral("{\"success\":1,\"type\":\"login\"}");
    EXPECT_EQ(second->frames, (QStringList{answer, answer}));
}

// With both accounts' sockets logged in, a chat message reaches the
// sockets of its sender and its peer (the peer's as one from the sender), a
// discussion's message those of its members, and a call's talk-state
// notices the sockets of the call's people.
TEST_F(DemoOwnCalls, ChatsAndCallsReachTheirPeopleOnly)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString secondToken = signIn(kSecondPhone);
    const QString firstToken = signIn();
    const auto second = connected(secondToken);
    const auto first = connected(firstToken);
    const auto send = [&](const QString& fid, const QString& text) {
        im("im/sendmsg", firstToken, {{"fid", fid}, {"mtype", "0"}, {"v", text}});
        EXPECT_TRUE(pumpUntil([&] { return first->frames.join(u'|').contains(text); }, 5000)) << qPrintable(fid);
    };
    const struct {
        QString fid;
        QString text;
        // What the sender's and the second account's sockets get ("": nothing).
        QString firstGets;
        QString secondGets;
    } cases[] = {
        {"502", "给周一鸣", R"("u":"502")", ""},
        {"503", "给王芳", R"("u":"503")", R"("u":"501")"},
        {"tg_901", "给讨论组", R"("u":"tg_901")", R"("u":"tg_901")"},
        {"tg_902", "给她不在的讨论组", R"("u":"tg_902")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(qPrintable(c.text));
        first->frames.clear();
        second->frames.clear();
        send(c.fid, c.text);
        flush(*second, secondToken);
        const QStringList firsts = first->frames.filter(c.text);
        const QStringList seconds = second->frames.filter(c.text);
        ASSERT_EQ(firsts.size(), 1) << qPrintable(first->frames.join(u'|'));
        EXPECT_TRUE(firsts.first().contains(c.firstGets)) << qPrintable(firsts.first());
        if (c.secondGets.isEmpty()) {
            EXPECT_TRUE(seconds.isEmpty()) << qPrintable(seconds.join(u'|'));
        } else {
            ASSERT_EQ(seconds.size(), 1) << qPrintable(second->frames.join(u'|'));
            EXPECT_TRUE(seconds.first().contains(c.secondGets)) << qPrintable(seconds.first());
        }
    }

    // 林晓 calls 周一鸣: her socket hears him pick up, 王芳's hears nothing of it.
    first->frames.clear();
    second->frames.clear();
    const RawAnswer started = talk("talk", firstToken, {{"members[502]", "13900000502"}});
    ASSERT_EQ(started.code(), 0) << started.body.constData();
    ASSERT_TRUE(pumpUntil([&] { return first->frames.join(u'|').contains(QStringLiteral(R"("mobile":"13900000502")")); }, 10000))
        << qPrintable(first->frames.join(u'|'));
    flush(*second, secondToken);
    EXPECT_TRUE(second->frames.filter(QStringLiteral("talk_state")).isEmpty()) << qPrintable(second->frames.join(u'|'));
}

// A colleague dialled by number (as 企业通讯录 dials) is that colleague in the
// running call's log and in the call records of both sides, with a name and
// a picture; so is one a record kept earlier names by number alone.
TEST_F(DemoOwnCalls, AColleagueDialledByNumberIsThatColleague)
{
    // A record of an earlier start, which named the person it called by number.
    // The service lays its data set down first (the journal's first line
    // names the data set's version); the record is journalled after it.
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    service.stop();
    QFile state(data.filePath(QStringLiteral("state.jsonl")));
    ASSERT_TRUE(state.open(QIODevice::ReadOnly));
    const QByteArray laid = state.readLine();
    state.close();
    ASSERT_TRUE(laid.contains("\"laid\"")) << laid.constData();
    ASSERT_TRUE(state.open(QIODevice::WriteOnly));
    state.write(laid);
    const QJsonObject kept{{"kind", "call"}, {"talk", 309}, {"caller", "501"}, {"started", 1797250000}, {"seconds", 60},
                           {"people", QJsonArray{QJsonObject{{"name", "13900000506"}, {"mobile", "13900000506"}}}}};
    state.write(QJsonDocument(kept).toJson(QJsonDocument::Compact) + '\n');
    state.close();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const RawAnswer started = talk("talk", first, {{"phones[王芳]", "13900000503"}});
    const QString session = started.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("session_id")).toString();
    ASSERT_FALSE(session.isEmpty()) << started.body.constData();
    const QJsonArray live = im("talk/getTalkLog", first, {{"session_id", session}}).toObject().value(QStringLiteral("linker")).toArray();
    ASSERT_EQ(live.size(), 2);
    EXPECT_EQ(live.at(1).toObject().value(QStringLiteral("member_id")).toVariant().toString(), QStringLiteral("503"));
    EXPECT_FALSE(live.at(1).toObject().value(QStringLiteral("avatar")).toString().isEmpty());
    ASSERT_EQ(talk("closeTalk", first, {{"session_id", session}}).code(), 0);

    const QJsonArray records = im("talk/getRecentTalkRecord", first, {{"max_id", "999999"}}).toArray();
    ASSERT_GE(records.size(), 2);
    for (const QJsonValue& record : records) {
        for (const QJsonValue& value : record.toObject().value(QStringLiteral("linker")).toArray()) {
            const QJsonObject person = value.toObject();
            SCOPED_TRACE(QJsonDocument(person).toJson(QJsonDocument::Compact).toStdString());
            EXPECT_NE(person.value(QStringLiteral("member_id")).toVariant().toString(), QString());
            EXPECT_FALSE(person.value(QStringLiteral("avatar")).toString().isEmpty());
        }
    }
    EXPECT_EQ(calls(first).mid(0, 2), (QStringList{QStringLiteral("310: 王芳 (1)"), QStringLiteral("309: 郑红 (1)")}));
    EXPECT_EQ(detailPeople(first, recordId(first, 309)), QStringLiteral("郑红"));
    // The colleague called has it from her side.
    EXPECT_EQ(calls(signIn(kSecondPhone)).first(), QStringLiteral("310: 林晓 (0)"));
}

// The whole client: the second account's call records after her own call
// and the demo account's deletion of a call they were both in.
TEST_F(DemoOwnCalls, TheSecondAccountsRecordsAreHers)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString second = boundSecond();
    secondCallsFirst(second);
    im("talk/deleteTalkRecord", signIn(), {{"id", "301"}});
    DriveRunner runner(service.settings());
    const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QStringLiteral("demo_service_second_calls")));
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

// The fake back end addresses the sockets named for one member: only
// those get the frame, a later name replaces an earlier one, and the other
// pushes still reach every socket.
TEST(FakeBackendSocketNames, AFrameReachesTheSocketsOfOneName)
{
    FakeBackend backend;
    QObject::connect(&backend, &FakeBackend::socketMessageReceived, &backend,
                     [&backend](const QString& message) { backend.nameSender(message); });
    struct Client {
        QWebSocket socket;
        QStringList frames;
    };
    Client clients[3];
    const QString names[3] = {QStringLiteral("501"), QStringLiteral("503"), QStringLiteral("501")};
    for (int i = 0; i < 3; ++i) {
        QObject::connect(&clients[i].socket, &QWebSocket::textMessageReceived,
                         [frames = &clients[i].frames](const QString& frame) { frames->append(frame); });
        clients[i].socket.open(QUrl(backend.socketUrl()));
        ASSERT_TRUE(backend.waitForSocketClient(i + 1));
        ASSERT_TRUE(EventPump::until([&] { return clients[i].socket.state() == QAbstractSocket::ConnectedState; }));
        clients[i].socket.sendTextMessage(names[i]);
        ASSERT_TRUE(backend.waitForSocketMessages(i + 1));
    }
    const auto everyoneHas = [&](const QString& frame) {
        return EventPump::until([&] {
            for (const Client& client : clients)
                if (!client.frames.contains(frame))
                    return false;
            return true;
        });
    };
    EXPECT_EQ(backend.pushFrameTo(QStringLiteral("501"), QStringLiteral("to 501")), 2);
    EXPECT_EQ(backend.pushFrameTo(QStringLiteral("nobody"), QStringLiteral("to nobody")), 0);
    // The second client names itself anew.
    clients[1].socket.sendTextMessage(QStringLiteral("502"));
    ASSERT_TRUE(backend.waitForSocketMessages(4));
    EXPECT_EQ(backend.pushFrameTo(QStringLiteral("503"), QStringLiteral("to 503")), 0);
    EXPECT_EQ(backend.pushFrameTo(QStringLiteral("502"), QStringLiteral("to 502")), 1);
    EXPECT_EQ(backend.pushFrame(QStringLiteral("to all")), 3);
    ASSERT_TRUE(everyoneHas(QStringLiteral("to all")));
    EXPECT_EQ(clients[0].frames, (QStringList{"to 501", "to all"}));
    EXPECT_EQ(clients[1].frames, (QStringList{"to 502", "to all"}));
    EXPECT_EQ(clients[2].frames, (QStringList{"to 501", "to all"}));
}

} // namespace demo_own_calls
