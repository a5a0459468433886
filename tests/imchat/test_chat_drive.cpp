// The conversation screen driven through the whole client: a discussion
// group opened from the address book, holding every kind of message, its
// older messages by a pull-down, a pushed message, a link and a picture.
#include "DiscussionChatDrive.h"

#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

class ChatDrive : public DiscussionChatDrive {
protected:
    DriveRun runScript(const char* name) { return DiscussionChatDrive::runScript(QStringLiteral("imchat"), name); }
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
        backend.waitForSocketClient(1, 5000);
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        backend.pushFrame(ImModel::chatFrame(kCompany, QStringLiteral("tg_5"), QStringLiteral("刚刚推送的新消息"),
                                             QStringLiteral("项目一组")));
    });
    const DriveRun run = runScript("every_kind");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    EXPECT_FALSE(run.requestsTo(im.path("im/initwin")).isEmpty());
    EXPECT_GE(run.requestsTo(im.path("im/getChatMsg")).size(), 2) << qPrintable(run.report());
}

} // namespace
