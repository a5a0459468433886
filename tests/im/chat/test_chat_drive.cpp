// The conversation screen driven through the whole client: a discussion
// group opened from the address book, holding every kind of message, its
// older messages by a pull-down, a pushed message, a link and a picture.
#include "DiscussionChatDrive.h"

#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class ChatDrive : public DiscussionChatDrive {
protected:
    DriveRun runScript(const char* name) { return DiscussionChatDrive::runScript(QStringLiteral("im/chat"), name); }
    // The chat's own sends and settings: the fake's IM model answers as the
    // signed-in manager and holds the group with the manager as its creator.
    void prepareOwnGroup()
    {
        im.addPerson(kMuid, QStringLiteral("周经理"));
        im.addPerson(QStringLiteral("c1"), QStringLiteral("李一"));
        im.addDiscussion({.id = QStringLiteral("5"), .name = QStringLiteral("项目一组"), .creator = kMuid,
                          .members = {kMuid, QStringLiteral("c1")}});
        message(QStringLiteral("c1"), 0, QStringLiteral("大家好"), kStart);
    }
    // The content of the one message a run sent, which must have gone to the group's conversation.
    QString onlyGroupMessage(const DriveRun& run) const
    {
        const QList<RecordedRequest> sent = run.requestsTo(im.path("im/sendmsg"));
        EXPECT_EQ(sent.size(), 1) << qPrintable(run.report());
        if (sent.size() != 1)
            return {};
        EXPECT_EQ(sent.first().field("fid").value_or(QString()), QStringLiteral("tg_5"));
        return sent.first().field("v").value_or(QString());
    }
};

TEST_F(ChatDrive, every_kind)
{
    // 30 older texts, then one message of each kind from both sides.
    for (int i = 0; i < 30; ++i)
        message(i % 2 ? kMuid : "c1", 0, QStringLiteral("早先的消息%1").arg(i), kStart - 86400 + i * 400);
    message("c1", 0, QStringLiteral("@9301@@周经理 请看 http://127.0.0.1/p 这个[微笑]"), kStart);
    message(kMuid, 0, QStringLiteral("收到，马上处理[蛋糕]"), kStart + 30);
    message("c1", 1, im.addPicture(backend, 800, 400), kStart + 60);
    message(kMuid, 1, im.addPicture(backend, 300, 300), kStart + 400);
    message("c1", 2, im.addClip(backend), kStart + 420, {{"duration", "12"}});
    message(kMuid, 2, im.addClip(backend), kStart + 800, {{"duration", "45"}});
    message("c1", 5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5"})"), kStart + 820);
    message("c1", 255, QStringLiteral(R"({"action":"msg","msg":"李一 加入了讨论组"})"), kStart + 1300);
    message(kMuid, 4, QStringLiteral(R"({"name":"报价单.pdf","size":"1.2 MB","ext_num":"4"})"), kStart + 1320);
    runner.onSignal(QStringLiteral("push"), [&] {
        message("c1", 255, QStringLiteral(R"({"action":"msg","msg":"刚刚推送的系统消息"})"), kStart + 2000);
        pushChatFrame(QStringLiteral("tg_5"), QStringLiteral("刚刚推送的新消息"), QStringLiteral("项目一组"));
    });
    const DriveRun run = runScript("every_kind");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(im.path("im/initwin")).isEmpty());
    EXPECT_GE(run.requestsTo(im.path("im/getChatMsg")).size(), 2) << qPrintable(run.report());
}

TEST_F(ChatDrive, own_text_plain_signin)
{
    // Only 远航商贸 is left, so the sign-in stays in its space: the client
    // asks for its own profile there without any company switch.
    platform.removeMembership(kPhone, kFirstCompany);
    message("c1", 0, QStringLiteral("大家好"), kStart);
    message(kMuid, 0, QStringLiteral("收到，马上处理"), kStart + 30);
    const DriveRun run = runScript("own_text_plain_signin");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(run.requestsTo(QString::fromLatin1(AccountPlatformModel::kSwitchSpacePath)).isEmpty()) << qPrintable(run.report());
    const QList<RecordedRequest> asked = run.requestsTo(im.path("user/getUserInfoInQZ"));
    ASSERT_EQ(asked.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(asked.first().field(QStringLiteral("qz_id")), kCompany);
    EXPECT_EQ(asked.first().field(QStringLiteral("id")), QStringLiteral("0"));
}

TEST_F(ChatDrive, link_and_picture)
{
    backend.on("GET", "/chat/page",
               FakeBackend::textReply("<html><head><title>报价说明</title></head><body><h1>报价说明</h1></body></html>",
                                      "text/html; charset=utf-8"));
    // A chat shows links to named hosts only; the page's engine finds this
    // one on the fake back end.
    const int port = QUrl(backend.httpRoot()).port();
    const QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    runner.setEnvironment(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                          flags + QStringLiteral(" --host-resolver-rules=\"MAP chat.test 127.0.0.1\""));
    message("c1", 0, QStringLiteral("请看这份报价说明 http://chat.test:%1/chat/page").arg(port), kStart);
    message("c1", 1, im.addPicture(backend, 400, 200), kStart + 60);
    message(kMuid, 0, QStringLiteral("图片收到了"), kStart + 90);
    const DriveRun run = runScript("link_and_picture");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/chat/page")).isEmpty()) << qPrintable(run.report());
}

TEST_F(ChatDrive, link_without_scheme)
{
    // The page's engine finds no such host: nothing leaves the machine.
    const QString flags = qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS");
    runner.setEnvironment(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"),
                          flags + QStringLiteral(" --host-resolver-rules=\"MAP www.chat.test ~NOTFOUND\""));
    message("c1", 0, QStringLiteral("报价单在 www.chat.test/quote 上，请看"), kStart);
    message(kMuid, 0, QStringLiteral("好的"), kStart + 30);
    const DriveRun run = runScript("link_without_scheme");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

TEST_F(ChatDrive, updated_digest)
{
    // The tab knows an older message of the conversation with 周一鸣 (21), a colleague of 远航商贸.
    im.addPerson(QStringLiteral("21"), QStringLiteral("周一鸣"));
    im.addColleague(kCompany, {{"member_id", "21"}, {"name", "周一鸣"}});
    personMessage("21", true, 0, QStringLiteral("辛苦了"), kStart - 60);
    im.markUnread(personMessage("21", false, 0, QStringLiteral("明天见客户"), kStart), {kMuid});
    // A message 周一鸣 sends while the chat is open.
    runner.onSignal(QStringLiteral("push"), [&] {
        personMessage("21", false, 0, QStringLiteral("合同已经签好了"), kStart + 120);
        pushChatFrame(QStringLiteral("21"), QStringLiteral("合同已经签好了"), QStringLiteral("周一鸣"));
    });
    const DriveRun run = runScript("updated_digest");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}


TEST_F(ChatDrive, send_text)
{
    prepareOwnGroup();
    const DriveRun run = runScript("send_text");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(onlyGroupMessage(run), QStringLiteral("今天下午三点开会"));
}

TEST_F(ChatDrive, open_position)
{
    prepareOwnGroup();
    message("c1", 5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5","zoom":16})"),
            kStart + 60);
    const DriveRun run = runScript("open_position");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/v3/staticmap")).isEmpty()) << qPrintable(run.report());
}

TEST_F(ChatDrive, pin_and_mute)
{
    prepareOwnGroup();
    const DriveRun run = runScript("pin_and_mute");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_TRUE(im.isPinned(2, QStringLiteral("5"), kMuid));
    EXPECT_TRUE(im.isMuted(2, QStringLiteral("5"), kMuid));
}

TEST_F(ChatDrive, rename_discussion)
{
    prepareOwnGroup();
    const DriveRun run = runScript("rename_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->name, QStringLiteral("项目二组"));
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->members, (QStringList{kMuid, QStringLiteral("c1")}));
    EXPECT_TRUE(run.requestsTo(im.path("im/delDiscussionGroupMember")).isEmpty());
}

TEST_F(ChatDrive, recall)
{
    prepareOwnGroup();
    const DriveRun run = runScript("recall");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path("im/sendmsg"));
    ASSERT_FALSE(sent.isEmpty()) << qPrintable(run.report());
    const QList<RecordedRequest> recalled = run.requestsTo(im.path("im/delMsg"));
    ASSERT_EQ(recalled.size(), 1) << qPrintable(run.report());
}

TEST_F(ChatDrive, leave_discussion)
{
    prepareOwnGroup();
    const DriveRun run = runScript("leave_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> left = run.requestsTo(im.path("im/delDiscussionGroupMember"));
    ASSERT_EQ(left.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(left.first().field("groupId").value_or(QString()), QStringLiteral("5"));
    EXPECT_EQ(left.first().field("memberId").value_or(QString()), kMuid);
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->members, QStringList{QStringLiteral("c1")});
    // The group hears of it: the exit message goes to the group's conversation.
    EXPECT_TRUE(onlyGroupMessage(run).contains(QStringLiteral("tlz_exitMember")));
}

TEST_F(ChatDrive, add_to_discussion)
{
    prepareOwnGroup();
    // The company book: the member 李一 and two colleagues outside the group.
    QList<CrmModel::Colleague> book;
    for (const auto& [id, name] : {std::pair{"c1", "李一"}, std::pair{"31", "陈晓"}, std::pair{"32", "林涛"}}) {
        CrmModel::Colleague colleague;
        colleague.id = QString::fromUtf8(id);
        colleague.name = QString::fromUtf8(name);
        book.append(colleague);
        im.addPerson(colleague.id, colleague.name);
    }
    crm.setColleagues(book);
    const DriveRun run = runScript("add_to_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> added = run.requestsTo(im.path("im/addDiscussionGroupMember"));
    ASSERT_EQ(added.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(added.first().field("groupId").value_or(QString()), QStringLiteral("5"));
    EXPECT_EQ(added.first().field("memberIds").value_or(QString()), QStringLiteral("31,32"));
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->members,
              (QStringList{kMuid, QStringLiteral("c1"), QStringLiteral("31"), QStringLiteral("32")}));
    // Only the first new member is announced, in the group's conversation.
    const QString announced = onlyGroupMessage(run);
    EXPECT_TRUE(announced.contains(QStringLiteral("tlz_joinMember")));
    EXPECT_TRUE(announced.contains(QStringLiteral("陈晓")));
}

TEST_F(ChatDrive, copy_text)
{
    prepareOwnGroup();
    const DriveRun run = runScript("copy_text");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Holding another person's text offers no recall.
    EXPECT_TRUE(run.requestsTo(im.path("im/delMsg")).isEmpty());
}

} // namespace
