// Each demo account's messenger is its own: the conversations of the
// messages and groups the user is part of, the chats between the user and
// the person opened, the calls the user was in, and the welcome only for
// the account it is addressed to.
#include "DemoServiceTest.h"

#include <QJsonArray>
#include <QSet>
#include <QWebSocket>
#include <gtest/gtest.h>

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

} // namespace demo_own_messenger
