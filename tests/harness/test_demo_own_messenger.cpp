// Each demo account's messenger is its own: the conversations of the
// messages and groups the user is part of, the chats between the user and
// the person opened, the calls the user was in, and the welcome only for
// the account it is addressed to.
#include "DemoServiceTest.h"
#include "DriveRunner.h"
#include "WeChatModel.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QWebSocket>
#include <gtest/gtest.h>
#include <string_view>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_own_messenger {

const QString kSecondPhone = QStringLiteral("13800000002");

class DemoOwnMessenger : public DemoService {
protected:
    // The recent conversations as "type/id name unread: last message", in the order served.
    QStringList rows(const QString& token) const
    {
        QStringList shown;
        for (const QJsonValue& value : im("im/im_init", token).toObject().value(QStringLiteral("recentlyList")).toArray()) {
            const QJsonObject row = value.toObject();
            shown.append(QStringLiteral("%1/%2 %3 %4: %5")
                             .arg(row.value(QStringLiteral("obj_type")).toVariant().toString(),
                                  row.value(QStringLiteral("id")).toVariant().toString(), row.value(QStringLiteral("name")).toString(),
                                  row.value(QStringLiteral("newMsgCount")).toVariant().toString(),
                                  row.value(QStringLiteral("msg")).toString()));
        }
        return shown;
    }
    // The senders and addressees ("uid>fid") of a one-to-one chat with `fid`.
    QSet<QString> chatEnds(const QString& token, const QString& fid) const
    {
        QSet<QString> ends;
        const QJsonValue data = im("im/getChatMsg", token, {{"ftype", "0"}, {"fid", fid}, {"start", "0"}, {"num", "200"}, {"include_self", "1"}});
        for (const QJsonValue& value : data.toArray())
            ends.insert(value.toObject().value(QStringLiteral("uid")).toVariant().toString() + u'>'
                        + value.toObject().value(QStringLiteral("fid")).toVariant().toString());
        return ends;
    }
    // A messenger command as the token's user, whatever it answers.
    RawAnswer imAnswer(const QByteArray& command, const QString& token, QList<QPair<QString, QString>> fields = {}) const
    {
        fields.prepend({QStringLiteral("qz_id"), QStringLiteral("1001")});
        fields.prepend({QStringLiteral("access_token"), token});
        return service.send("POST", "/rest/" + command, form(fields));
    }
    void restart()
    {
        service.stop();
        ASSERT_TRUE(start()) << qPrintable(service.errors());
    }
    // The call records as "talk: people (is_caller)", newest first.
    QStringList calls(const QString& token) const
    {
        QStringList shown;
        for (const QJsonValue& value : im("talk/getRecentTalkRecord", token, {{"max_id", "999999"}}).toArray()) {
            QStringList people;
            for (const QJsonValue& person : value.toObject().value(QStringLiteral("linker")).toArray())
                people.append(person.toObject().value(QStringLiteral("name")).toString());
            shown.append(QStringLiteral("%1: %2 (%3)")
                             .arg(value.toObject().value(QStringLiteral("talk_id")).toVariant().toString(), people.join(u' '),
                                  value.toObject().value(QStringLiteral("is_caller")).toVariant().toString()));
        }
        return shown;
    }
};

// A chat between two people is listed to each as the other, with its last
// message and what each has not read; a group only to its members; nobody
// has a conversation with themself, and reading one's own row leaves the
// other account's count as it was.
TEST_F(DemoOwnMessenger, EachAccountListsItsOwnConversations)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QString second = signIn(kSecondPhone);
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    const QStringList firsts{
        QStringLiteral("0/502 周一鸣 1: 明天上午一起去北辰科技？"), QStringLiteral("2/901 华北销售冲刺群 2: 周报已经发群文件了"),
        QStringLiteral("0/506 郑红 0: 就在国贸这边，到了给我打电话。"), QStringLiteral("0/503 王芳 0: [语音]"),
        QStringLiteral("2/902 新品发布筹备组 0: 海报初稿大家看看，有意见今天提。")};
    const QStringList seconds{QStringLiteral("2/901 华北销售冲刺群 1: 周报已经发群文件了"), QStringLiteral("0/501 林晓 0: [语音]")};
    EXPECT_EQ(rows(first), firsts);
    EXPECT_EQ(rows(second), seconds);

    im("im/upnoreadmsg", second, {{"fid", "901"}, {"ftype", "2"}});
    EXPECT_EQ(rows(second).first(), QStringLiteral("2/901 华北销售冲刺群 0: 周报已经发群文件了"));
    EXPECT_EQ(rows(first), firsts);
}

// A one-to-one chat holds only what went between the user and the person
// opened, whichever account asks.
TEST_F(DemoOwnMessenger, AChatHoldsWhatWentBetweenTheTwo)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QString second = signIn(kSecondPhone);
    const struct {
        QString token;
        const char* fid;
        QSet<QString> ends;
    } cases[] = {
        {second, "501", {QStringLiteral("503>501")}},
        {second, "502", {}},
        {first, "503", {QStringLiteral("503>501")}},
        {first, "502", {QStringLiteral("502>501"), QStringLiteral("501>502")}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(chatEnds(c.token, QString::fromLatin1(c.fid)), c.ends) << c.fid;
}

// The call records are each account's own: the demo account's as they were,
// the second account only the call she was in, with the others of that call.
TEST_F(DemoOwnMessenger, EachAccountListsTheCallsItWasIn)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    EXPECT_EQ(calls(signIn()), (QStringList{QStringLiteral("303: 李娜 (1)"), QStringLiteral("302: 周一鸣 吴海 (0)"),
                                            QStringLiteral("301: 郑红 王芳 (1)")}));
    EXPECT_EQ(calls(signIn(kSecondPhone)), QStringList{QStringLiteral("301: 林晓 郑红 (0)")});
}

// The welcome is addressed to the demo account: the second account's
// session logging in does not bring it (with no delay it would follow her
// login's answer at once, before the answer to her next frame).
TEST_F(DemoOwnMessenger, TheWelcomeWaitsForItsAddressee)
{
    ASSERT_TRUE(start({QStringLiteral("--push-delay"), QStringLiteral("0")})) << qPrintable(service.errors());
    const QString second = signIn(kSecondPhone);
    QWebSocket socket;
    QStringList frames;
    QObject::connect(&socket, &QWebSocket::textMessageReceived, [&](const QString& frame) { frames.append(frame); });
    socket.open(QUrl(service.socketUrl()));
    ASSERT_TRUE(pumpUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }));
    const QString login = QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(second);
    socket.sendTextMessage(login);
    ASSERT_TRUE(pumpUntil([&] { return frames.size() == 1; }, 5000));
    socket.sendTextMessage(login);
    ASSERT_TRUE(pumpUntil([&] { return frames.size() >= 2; }, 5000));
    EXPECT_EQ(frames.at(1), QStringLiteral("{\"success\":1,\"type\":\"login\"}")) << qPrintable(frames.join(u'|'));

    // The demo account's login brings it, to her row of 周一鸣 alone.
    const QStringList secondRows = [&] {
        QStringList ids;
        for (const QJsonValue& row : im("im/im_init", second).toObject().value(QStringLiteral("recentlyList")).toArray())
            ids.append(row.toObject().value(QStringLiteral("id")).toVariant().toString());
        return ids;
    }();
    socket.sendTextMessage(QStringLiteral("{\"type\":\"login\",\"access_token\":\"%1\"}").arg(signIn()));
    ASSERT_TRUE(pumpUntil([&] { return frames.size() >= 4; }, 5000)) << qPrintable(frames.join(u'|'));
    EXPECT_TRUE(frames.at(3).contains(QStringLiteral("\"u\":\"502\""))) << qPrintable(frames.at(3));
    QStringList after;
    for (const QJsonValue& row : im("im/im_init", second).toObject().value(QStringLiteral("recentlyList")).toArray())
        after.append(row.toObject().value(QStringLiteral("id")).toVariant().toString());
    EXPECT_EQ(after, secondRows);
    socket.close();
}

// A first message to a colleague makes the chat's row for both people, the
// peer's counting it unread, also after a restart.
TEST_F(DemoOwnMessenger, AChatWithANewColleagueIsListed)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    QString first = signIn();
    QString second = signIn(kSecondPhone);
    im("im/sendmsg", first, {{"fid", "507"}, {"mtype", "0"}, {"v", "吴海，明天的拜访改到十点"}});
    im("im/sendmsg", second, {{"fid", "502"}, {"mtype", "0"}, {"v", "周经理，报价单发您了"}});
    im("im/sendmsg", first, {{"fid", "503"}, {"mtype", "0"}, {"v", "王芳，合同收到了"}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before a restart" : "after a restart");
        const QStringList firsts = rows(first);
        ASSERT_GE(firsts.size(), 2);
        EXPECT_EQ(firsts.at(0), QStringLiteral("0/503 王芳 0: 王芳，合同收到了"));
        EXPECT_EQ(firsts.at(1), QStringLiteral("0/507 吴海 0: 吴海，明天的拜访改到十点"));
        EXPECT_EQ(rows(second).mid(0, 2), (QStringList{QStringLiteral("0/501 林晓 1: 王芳，合同收到了"),
                                                       QStringLiteral("0/502 周一鸣 0: 周经理，报价单发您了")}));
        if (round == 0) {
            restart();
            first = signIn();
            second = signIn(kSecondPhone);
        }
    }
    // Read, the row counts nothing; a deleted row comes back with the next message.
    im("im/upnoreadmsg", second, {{"fid", "501"}, {"ftype", "0"}});
    im("im/delRecently", second, {{"recentObjId", "502"}, {"objType", "0"}});
    EXPECT_EQ(rows(second).mid(0, 2), (QStringList{QStringLiteral("0/501 林晓 0: 王芳，合同收到了"),
                                                   QStringLiteral("2/901 华北销售冲刺群 1: 周报已经发群文件了")}));
    im("im/sendmsg", second, {{"fid", "502"}, {"mtype", "0"}, {"v", "再确认一下"}});
    EXPECT_EQ(rows(second).first(), QStringLiteral("0/502 周一鸣 0: 再确认一下"));
}

// A discussion renamed by a member shows its new name in every member's
// rows, also after a restart.
TEST_F(DemoOwnMessenger, ARenamedDiscussionIsRenamedInTheRows)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    im("im/setDiscussionGroup", signIn(kSecondPhone), {{"groupId", "901"}, {"memberIds", ""}, {"groupName", "华北冲刺二群"}});
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "before a restart" : "after a restart");
        for (const QString& token : {signIn(), signIn(kSecondPhone)}) {
            const QStringList shown = rows(token).filter(QStringLiteral("2/901 "));
            ASSERT_EQ(shown.size(), 1);
            EXPECT_TRUE(shown.first().startsWith(QStringLiteral("2/901 华北冲刺二群 "))) << qPrintable(shown.first());
        }
        const QJsonArray groups = im("im/getDiscussionGroupList", signIn()).toArray();
        QStringList names;
        for (const QJsonValue& group : groups)
            names.append(group.toObject().value(QStringLiteral("name")).toString());
        EXPECT_EQ(names, (QStringList{QStringLiteral("华北冲刺二群"), QStringLiteral("新品发布筹备组")}));
        if (round == 0)
            restart();
    }
}

// A messenger request names its account by a session the service handed
// out: without one, or with one it does not know, it is refused as an ended
// session (the client signs in again) and changes nothing.
TEST_F(DemoOwnMessenger, ARequestWithoutAValidTokenIsRefused)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QStringList before = rows(first);
    const struct {
        const char* command;
        QList<QPair<QString, QString>> fields;
    } cases[] = {
        {"im/im_init", {}},
        {"im/getChatMsg", {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "20"}, {"include_self", "1"}}},
        {"im/sendmsg", {{"fid", "502"}, {"mtype", "0"}, {"v", "冒名的消息"}}},
        {"im/setDiscussionGroup", {{"groupId", "901"}, {"memberIds", ""}, {"groupName", "冒名改名"}}},
        {"talk/getRecentTalkRecord", {{"max_id", "999999"}}},
        {"user/allUserList", {}},
    };
    for (const QString& token : {QString(), QStringLiteral("not-a-session")}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.command) + " token \"" + token.toStdString() + '"');
            const RawAnswer answer = imAnswer(c.command, token, c.fields);
            EXPECT_EQ(answer.code(), 10001) << answer.body.constData();
            EXPECT_FALSE(answer.json().contains(QStringLiteral("data"))) << answer.body.constData();
        }
    }
    EXPECT_EQ(rows(first), before);
}

// A discussion is its members' alone: 王芳 may neither read, rename, join
// nor write into one she is not in, and each refusal is shown as a tip.
TEST_F(DemoOwnMessenger, ADiscussionIsItsMembersAlone)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString second = signIn(kSecondPhone);
    const struct {
        const char* command;
        QList<QPair<QString, QString>> fields;
    } cases[] = {
        {"im/getChatMsg", {{"ftype", "2"}, {"fid", "902"}, {"start", "0"}, {"num", "20"}, {"include_self", "1"}}},
        {"im/initwin", {{"fid", "tg_902"}}},
        {"im/getDiscussionGroupInfo", {{"groupId", "902"}, {"needMemberList", "1"}}},
        {"im/getDiscussionGroupMember", {{"groupId", "902"}}},
        {"im/setDiscussionGroup", {{"groupId", "902"}, {"memberIds", ""}, {"groupName", "她改的名字"}}},
        {"im/addDiscussionGroupMember", {{"groupId", "902"}, {"memberIds", "503"}}},
        {"im/sendmsg", {{"fid", "tg_902"}, {"mtype", "0"}, {"v", "她不在的讨论组"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        const RawAnswer answer = imAnswer(c.command, second, c.fields);
        EXPECT_NE(answer.code(), 0) << answer.body.constData();
        EXPECT_EQ(answer.json().value(QStringLiteral("tip_level")).toInt(), 2) << answer.body.constData();
        EXPECT_FALSE(answer.description().isEmpty());
    }
    const QJsonObject info = im("im/getDiscussionGroupInfo", signIn(), {{"groupId", "902"}, {"needMemberList", "1"}}).toObject();
    EXPECT_EQ(info.value(QStringLiteral("name")).toString(), QStringLiteral("新品发布筹备组"));
    EXPECT_EQ(info.value(QStringLiteral("memberList")).toArray().size(), 5);
    EXPECT_TRUE(rows(signIn()).filter(QStringLiteral("她不在的讨论组")).isEmpty());
    // Her own discussion still opens to her.
    EXPECT_EQ(im("im/getDiscussionGroupInfo", second, {{"groupId", "901"}}).toObject().value(QStringLiteral("name")).toString(),
              QStringLiteral("华北销售冲刺群"));
}

// 王芳 leaves 华北销售冲刺群 herself: her client then asks for the group's
// window and sends the notice of her leaving, which reaches the members who
// stay, once. Anything else of hers there is refused: a message, a notice of
// someone else's leaving, the same notice again.
TEST_F(DemoOwnMessenger, OneWhoLeftMayOnlyAnnounceHerOwnLeaving)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QString second = signIn(kSecondPhone);
    const auto exitNotice = [](const char* memberId) {
        return QString::fromUtf8(QJsonDocument(QJsonObject{{"action", "tlz_exitMember"},
                                                           {"msg", "[王芳]已退出"},
                                                           {"data", QJsonObject{{"memberId", memberId}, {"memberName", "王芳"}}}})
                                     .toJson(QJsonDocument::Compact));
    };
    const auto send = [&](const QString& v, const char* mtype) {
        return imAnswer("im/sendmsg", second, {{"fid", "tg_901"}, {"vc", "vc-tg_901"}, {"mtype", mtype}, {"v", v}});
    };
    // What 林晓 reads in the group, newest first, as "sender: text".
    const auto groupChat = [&] {
        QStringList shown;
        const QJsonValue data = im("im/getChatMsg", first, {{"ftype", "2"}, {"fid", "901"}, {"start", "0"}, {"num", "20"}, {"include_self", "1"}});
        for (const QJsonValue& value : data.toArray())
            shown.append(value.toObject().value(QStringLiteral("uid")).toVariant().toString() + QStringLiteral(": ")
                         + value.toObject().value(QStringLiteral("msg")).toString());
        return shown;
    };
    const QStringList before = groupChat();
    ASSERT_FALSE(before.isEmpty());
    im("im/delDiscussionGroupMember", second, {{"groupId", "901"}, {"memberId", "503"}});

    const struct {
        const char* what;
        QString v;
        const char* mtype;
    } refusedBefore[] = {
        {"a message", QStringLiteral("我还在群里吗"), "0"},
        {"a system text", QStringLiteral(R"({"action":"msg","msg":"大家好"})"), "255"},
        {"another's leaving", exitNotice("502"), "255"},
        {"her notice as a text", exitNotice("503"), "0"},
    };
    for (const auto& c : refusedBefore) {
        SCOPED_TRACE(c.what);
        EXPECT_NE(send(c.v, c.mtype).code(), 0);
    }
    EXPECT_EQ(imAnswer("im/initwin", second, {{"fid", "tg_901"}}).code(), 0);
    const RawAnswer announced = send(exitNotice("503"), "255");
    EXPECT_EQ(announced.code(), 0) << announced.body.constData();

    const QStringList after = groupChat();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after.first(), QStringLiteral("503: ") + exitNotice("503"));
    EXPECT_EQ(after.mid(1), before);
    EXPECT_TRUE(rows(first).contains(QStringLiteral("2/901 华北销售冲刺群 3: ") + exitNotice("503"))) << qPrintable(rows(first).join(u'\n'));
    // Once told, she is an outsider like any other.
    EXPECT_NE(send(exitNotice("503"), "255").code(), 0);
    EXPECT_NE(imAnswer("im/initwin", second, {{"fid", "tg_901"}}).code(), 0);
    EXPECT_EQ(groupChat(), after);
}

// Every person a chat's settings show has a name and a picture the service
// serves at the sizes the client asks: a discussion's members, the peer of a
// one-to-one chat and a team's members.
TEST_F(DemoOwnMessenger, TheSettingsShowEveryPerson)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    QJsonArray people = im("im/getDiscussionGroupInfo", first, {{"groupId", "901"}, {"needMemberList", "1"}})
                            .toObject().value(QStringLiteral("memberList")).toArray();
    ASSERT_EQ(people.size(), 5);
    // A profile's fields sit at the reply's top level.
    const RawAnswer profile = imAnswer("user/getUserInfoInQZ", first, {{"id", "502"}, {"idtype", "id"}});
    ASSERT_EQ(profile.code(), 0) << profile.body.constData();
    EXPECT_EQ(profile.json().value(QStringLiteral("uname")).toString(), QStringLiteral("周一鸣"));
    EXPECT_EQ(profile.json().value(QStringLiteral("muid")).toVariant().toString(), QStringLiteral("502"));
    people.append(QJsonObject{{"name", profile.json().value(QStringLiteral("uname"))},
                              {"avatar", profile.json().value(QStringLiteral("avatar"))}});
    const RawAnswer team = imAnswer("user/getUserBaseInfoListInGroup", first, {{"qzid", "1001"}, {"gid", "301"}});
    ASSERT_EQ(team.status, 200);
    const QJsonArray teamMembers = QJsonDocument::fromJson(team.body).array();
    EXPECT_EQ(teamMembers.size(), 4) << team.body.constData();
    for (const QJsonValue& member : teamMembers)
        people.append(member);
    for (const QJsonValue& value : std::as_const(people)) {
        const QJsonObject person = value.toObject();
        SCOPED_TRACE(QJsonDocument(person).toJson(QJsonDocument::Compact).toStdString());
        EXPECT_FALSE(person.value(QStringLiteral("name")).toString().isEmpty());
        const QString avatar = person.value(QStringLiteral("avatar")).toString();
        ASSERT_FALSE(avatar.isEmpty());
        for (const char* size : {"", ".thumb.jpg", ".middle.jpg"})
            EXPECT_EQ(service.send("GET", QUrl(avatar).path().toUtf8() + size).status, 200) << size;
    }
}

// A picture the user uploads is served at every size the client asks for,
// and her own chat messages carry it.
TEST_F(DemoOwnMessenger, AnUploadedPictureShowsOnOwnMessages)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString first = signIn();
    const QByteArray jpeg = WeChatModel::picture(Qt::darkCyan, 32).body;
    const QByteArray body = "--B1\r\nContent-Disposition: form-data; name=\"access_token\"\r\n\r\n" + first.toUtf8()
                            + "\r\n--B1\r\nContent-Disposition: form-data; name=\"avatar\"; filename=\"attachment0.jpg\"\r\n"
                              "Content-Type: image/jpeg\r\n\r\n"
                            + jpeg + "\r\n--B1--\r\n";
    const RawAnswer uploaded = service.send("POST", "/rest/user/selfinfo", body, "multipart/form-data; boundary=B1");
    ASSERT_EQ(uploaded.code(), 0) << uploaded.body.constData();
    const QString address = uploaded.json().value(QStringLiteral("data")).toObject().value(QStringLiteral("avatar")).toString();
    ASSERT_FALSE(address.isEmpty());
    for (const char* size : {"", ".thumb.jpg", ".middle.jpg"})
        EXPECT_EQ(service.send("GET", QUrl(address).path().toUtf8() + size).body, jpeg) << size;
    int own = 0;
    for (const QJsonValue& value :
         im("im/getChatMsg", first, {{"ftype", "0"}, {"fid", "502"}, {"start", "0"}, {"num", "20"}, {"include_self", "1"}}).toArray())
        if (value.toObject().value(QStringLiteral("uid")).toVariant().toString() == QLatin1String("501")) {
            EXPECT_EQ(value.toObject().value(QStringLiteral("avatar")).toString(), address);
            ++own;
        }
    EXPECT_GT(own, 0);
}

// A wrong code on the messenger's code step is refused with its tip, as
// the service's refusals are shown.
TEST_F(DemoOwnMessenger, AWrongCodeIsRefusedWithItsTip)
{
    ASSERT_TRUE(start({QStringLiteral("--sms-interval"), QStringLiteral("0")})) << qPrintable(service.errors());
    const QString second = signIn(kSecondPhone);
    const QString number = QStringLiteral("13700000051");
    const RawAnswer asked = imAnswer("user/requestVerifyCode", second, {{"phone", number}, {"type", "2"}});
    ASSERT_EQ(asked.code(), 0) << asked.body.constData();
    const QString code = shownCode(number);
    const QString wrong = code == QLatin1String("0000") ? QStringLiteral("1111") : QStringLiteral("0000");
    const RawAnswer refused = imAnswer("user/verifyCode", second, {{"phone", number}, {"code", wrong}, {"type", "2"}});
    EXPECT_NE(refused.code(), 0) << refused.body.constData();
    EXPECT_EQ(refused.json().value(QStringLiteral("tip_level")).toInt(), 2) << refused.body.constData();
    EXPECT_FALSE(refused.description().isEmpty());
}

// The whole client: a chat started with a new colleague and a renamed
// discussion show in 沟通, and in the 沟通 of a client signed in after a restart.
TEST_F(DemoOwnMessenger, TheScreensListANewChatAndARenamedDiscussion)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    // Each client is new: what its 沟通 lists comes from the service.
    for (const char* script : {"demo_service_new_chat", "demo_service_renamed_discussion", "demo_service_messages_kept"}) {
        if (std::string_view(script) == "demo_service_messages_kept")
            restart();
        DriveRunner runner(service.settings());
        const DriveRun run = runner.run(DriveRunner::scriptPath(QStringLiteral("harness"), QString::fromLatin1(script)));
        ASSERT_TRUE(run.succeeded()) << script << qPrintable(run.report());
    }
}

} // namespace demo_own_messenger
