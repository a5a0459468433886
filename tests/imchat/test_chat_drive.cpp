// The conversation screen driven through the whole client: a discussion
// group opened from the address book, holding every kind of message, its
// older messages by a pull-down, a pushed message, a link and a picture.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DiscussionModel.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

const QString kCompany = QStringLiteral("52");
const QString kPhone = QStringLiteral("13800000093");
const QString kPassword = QStringLiteral("Crm-Pass-3");
const QString kMuid = QStringLiteral("9301");
// Base of all sendtimes, in seconds: messages are placed before or after it by an offset, such as
// -86400 for a day earlier.
constexpr qint64 kStart = 1700000000;

class ChatDrive : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        // addUser gives back a reference, so the two lines below change the user it refers to. The
        // muid is the sender id that marks a message as the signed-in manager's own.
        auto& user = platform.addUser(kPhone, kPassword, QStringLiteral("周经理"));
        user.isMaster = true;
        user.muid = kMuid;
        platform.addMembership(kPhone, kCompany);
        platform.install(backend);
        crm.install(backend);
        using Member = DiscussionModel::Member;
        // Group "5" is the same id that message() writes as fid and that the pushed frame and the
        // send check name as "tg_5". Changing it here means changing it there too.
        discussions.addGroup({.id = QStringLiteral("5"),
                              .name = QStringLiteral("项目一组"),
                              .members = {Member{.id = "c1", .name = "李一", .dept = "销售一部", .tile = "a"}}});
        discussions.install(backend);
        im.install(backend);
        im.installChat(backend);
    }
    qint64 message(const QString& sender, int mtype, const QString& msg, qint64 at, const QJsonObject& more = {})
    {
        // The extra fields go in first, so the fixed ones below win over a key of the same name:
        // `more` can add "duration" but cannot replace "msg" or "fid".
        QJsonObject m = more;
        m.insert("uid", sender);
        m.insert("fid", "5");
        m.insert("ftype", "2");
        m.insert("mtype", QString::number(mtype));
        m.insert("msg", msg);
        m.insert("sendtime", QString::number(at));
        m.insert("qz_id", kCompany);
        // Only two names exist here: a sender other than kMuid is shown as "李一", whatever its id.
        m.insert("mh", sender == kMuid ? "周经理" : "李一");
        return im.addMessage(m);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(QStringLiteral("imchat"), QString::fromLatin1(name)));
    }

    // crm is built from platform and runner from backend, so each must stay declared after the
    // object it takes.
    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    DiscussionModel discussions;
    ImModel im;
    DriveRunner runner{backend};
};

TEST_F(ChatDrive, every_kind)
{
    // 30 older texts, then one message of each kind from both sides.
    for (int i = 0; i < 30; ++i)
        message(i % 2 ? kMuid : "c1", 0, QStringLiteral("早先的消息%1").arg(i), kStart - 86400 + i * 400);
    // The loop above ends at kStart - 74800 (-86400 + 29 * 400), so the older texts all lie well
    // before this block. From here the sendtimes keep rising, some by 20 or 30 seconds and some by
    // 340 to 480.
    message("c1", 0, QStringLiteral("@9301@@周经理 请看 http://127.0.0.1/p 这个[微笑]"), kStart);
    message(kMuid, 0, QStringLiteral("收到，马上处理[蛋糕]"), kStart + 30);
    // addPicture's result is the message's msg. One picture is wide (800 by 400) and the other
    // square, so both shapes are laid out.
    message("c1", 1, im.addPicture(backend, 800, 400), kStart + 60);
    message(kMuid, 1, im.addPicture(backend, 300, 300), kStart + 400);
    message("c1", 2, im.addClip(backend), kStart + 420, {{"duration", "12"}});
    message(kMuid, 2, im.addClip(backend), kStart + 800, {{"duration", "45"}});
    // Kinds 5, 255 and 4 carry a JSON object as text in msg, where kind 0 carries the text itself.
    message("c1", 5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5"})"), kStart + 820);
    message("c1", 255, QStringLiteral(R"({"action":"msg","msg":"李一 加入了讨论组"})"), kStart + 1300);
    message(kMuid, 4, QStringLiteral(R"({"name":"报价单.pdf","size":"1.2 MB","ext_num":"4"})"), kStart + 1320);
    // Runs while the script is under way, when it signals "push". The notice is stored in the
    // model first, at a sendtime later than all the others; then, with a socket connected, the
    // login is answered before the chat frame goes out. The frame's text differs from the stored
    // notice, so the two can be told apart on the screen.
    runner.onSignal(QStringLiteral("push"), [&] {
        message("c1", 255, QStringLiteral(R"({"action":"msg","msg":"刚刚推送的系统消息"})"), kStart + 2000);
        backend.waitForSocketClient(1, 5000);
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        backend.pushFrame(ImModel::chatFrame(kCompany, QStringLiteral("tg_5"), QStringLiteral("刚刚推送的新消息"),
                                             QStringLiteral("项目一组")));
    });
    const DriveRun run = runScript("every_kind");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(im.path("im/initwin")).isEmpty());
    // One request can fill the screen only once; fetching older messages needs at least a second
    // one.
    EXPECT_GE(run.requestsTo(im.path("im/getChatMsg")).size(), 2) << qPrintable(run.report());
}

// The chat's own sends and settings: the fake's IM model answers as the
// signed-in manager and holds the group with the manager as its creator.
void prepareOwnGroup(ImModel& im,
                     const std::function<qint64(const QString&, int, const QString&, qint64)>& message)
{
    im.setDefaultMember(kMuid);
    im.addPerson(kMuid, QStringLiteral("周经理"));
    im.addPerson(QStringLiteral("c1"), QStringLiteral("李一"));
    // ImModel holds its own group "5", apart from the one SetUp gave to DiscussionModel. Here the
    // manager is a member as well as the creator.
    im.addDiscussion({.id = QStringLiteral("5"), .name = QStringLiteral("项目一组"), .creator = kMuid,
                      .members = {kMuid, QStringLiteral("c1")}});
    // id 5 and obj_type 2 name the group as fid and ftype do in message(). The row's msg and
    // sendtime match the one message stored below, so the conversation list and the history agree.
    im.addConversation(QStringLiteral("*"), kCompany,
                       {{"id", 5}, {"obj_type", 2}, {"name", "项目一组"}, {"msg", "大家好"},
                        {"sendtime", QString::number(kStart)}, {"newMsgCount", 0}, {"isNoRemindWin", "0"}});
    message(QStringLiteral("c1"), 0, QStringLiteral("大家好"), kStart);
}

TEST_F(ChatDrive, send_text)
{
    // message() is a protected member, out of reach of the free function, so a lambda passes it
    // on; it also leaves `more` at its default.
    prepareOwnGroup(im, [this](const QString& s, int k, const QString& m, qint64 at) { return message(s, k, m, at); });
    const DriveRun run = runScript("send_text");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    const QList<RecordedRequest> sent = run.requestsTo(im.path("im/sendmsg"));
    ASSERT_EQ(sent.size(), 1) << qPrintable(run.report());
    EXPECT_EQ(sent.first().field("v").value_or(QString()), QStringLiteral("今天下午三点开会"));
    // The send names the group "tg_5", while the stored messages have the bare "5" as fid.
    EXPECT_EQ(sent.first().field("fid").value_or(QString()), QStringLiteral("tg_5"));
}

TEST_F(ChatDrive, open_position)
{
    prepareOwnGroup(im, [this](const QString& s, int k, const QString& m, qint64 at) { return message(s, k, m, at); });
    // Unlike the position in every_kind, this one also has a zoom, as a number and not as text.
    message("c1", 5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5","zoom":16})"),
            kStart + 60);
    const DriveRun run = runScript("open_position");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Asks only that a map picture was requested, not how often.
    EXPECT_FALSE(run.requestsTo(QStringLiteral("/v3/staticmap")).isEmpty()) << qPrintable(run.report());
}

TEST_F(ChatDrive, pin_and_mute)
{
    prepareOwnGroup(im, [this](const QString& s, int k, const QString& m, qint64 at) { return message(s, k, m, at); });
    const DriveRun run = runScript("pin_and_mute");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // Reads the state the model ended up with, not the requests sent; 2 is the group's obj_type
    // and "5" its id.
    EXPECT_TRUE(im.isPinned(2, QStringLiteral("5")));
    EXPECT_TRUE(im.isMuted(2, QStringLiteral("5")));
}

TEST_F(ChatDrive, rename_discussion)
{
    prepareOwnGroup(im, [this](const QString& s, int k, const QString& m, qint64 at) { return message(s, k, m, at); });
    const DriveRun run = runScript("rename_discussion");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->name, QStringLiteral("项目二组"));
    // The comparison includes the order of the members. The extra parentheses are needed because
    // the macro would split its arguments at the comma inside the braces.
    EXPECT_EQ(im.discussion(QStringLiteral("5"))->members, (QStringList{kMuid, QStringLiteral("c1")}));
    // A rename must not remove anybody from the group.
    EXPECT_TRUE(run.requestsTo(im.path("im/delDiscussionGroupMember")).isEmpty());
}

} // namespace
