// Older and newer messages of a conversation as a person pages through
// them: pull-downs follow the gap markers to the server page by page, and
// neither the list's end coming into view nor a pushed message loses the
// way to the older pages.
#include "ChatTest.h"
#include "ScreenDriverTables.h"

#include "foundation/NotificationCenter.h"
#include "ui/RefreshFooter.h"

#include <gtest/gtest.h>

namespace {

const QString kPushedNotice = QStringLiteral("_notice_dialog_msg_new_");

class ChatPaging : public ChatTest {
protected:
    // `count` messages with "1024", alternating sides, a minute apart; ids from 100 up.
    void fillServer(int count)
    {
        for (int i = 0; i < count; ++i)
            personMessage("1024", i % 2 == 0, 0, QStringLiteral("消息%1").arg(i), kStart + i * 60);
    }
    // The ids from `newest` down to `oldest`, as the list holds them.
    static QStringList idsDown(int newest, int oldest)
    {
        QStringList out;
        for (int id = newest; id >= oldest; --id)
            out.append(QString::number(id));
        return out;
    }
    QStringList startsAsked() const
    {
        QStringList out;
        for (const RecordedRequest& request : backend.requestsTo(im.path("im/getChatMsg")))
            out.append(request.field(QStringLiteral("start")).value_or(QString()) + QLatin1Char(' ')
                       + request.field(QStringLiteral("num")).value_or(QString()));
        return out;
    }
    bool pullDown(UIMessageDialogViewController* chat)
    {
        const bool started = ScreenDriverTables::pullToRefresh(driver, chat->dialogTableView());
        settle();
        return started;
    }
};

TEST_F(ChatPaging, ThreeServerPagesComeByTwoPullDownsInOrderEachAskedOnce)
{
    fillServer(78);   // ids 100 to 177
    auto* chat = openUser(QStringLiteral("1024"));
    EXPECT_EQ(mids(chat), idsDown(177, 152));
    // The end of the list is in view at opening: that alone asks nobody for newer messages.
    EXPECT_EQ(startsAsked(), QStringList{QStringLiteral("9223372036854775807 -26")});

    ASSERT_TRUE(pullDown(chat));
    EXPECT_EQ(mids(chat), idsDown(177, 126));
    ASSERT_TRUE(pullDown(chat));
    EXPECT_EQ(mids(chat), idsDown(177, 100));
    EXPECT_EQ(startsAsked(), (QStringList{QStringLiteral("9223372036854775807 -26"), QStringLiteral("152 -26"),
                                          QStringLiteral("126 -26")}));
    EXPECT_EQ(chat->dialogTableView()->numberOfRowsInSection(0), 78);
}

TEST_F(ChatPaging, ANewerPageKeepsTheWayToOlderServerPages)
{
    fillServer(52);   // ids 100 to 151
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_EQ(mids(chat), idsDown(151, 126));

    // A message pushed while the chat shows brings a newer page.
    personMessage("1024", false, 0, QStringLiteral("刚到的消息"), kStart + 52 * 60);
    NotificationCenter::defaultCenter().post(kPushedNotice, QVariant(), {{"type", "msg"}, {"dialogid", "1024"}});
    settle();
    ASSERT_EQ(mids(chat), idsDown(152, 126));

    // The user pulls up at the end of the list: asked once, nothing newer.
    backend.clearLog();
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, chat->dialogTableView()));
    settle();
    EXPECT_EQ(startsAsked(), QStringList{QStringLiteral("152 26")});

    // The older page below 126 still comes from the server.
    backend.clearLog();
    ASSERT_TRUE(pullDown(chat));
    EXPECT_EQ(startsAsked(), QStringList{QStringLiteral("126 -26")});
    EXPECT_EQ(mids(chat), idsDown(152, 100));
}

TEST_F(ChatPaging, ScrollingToTheEndAsksForNothingNewer)
{
    fillServer(40);
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    ASSERT_NE(table->refreshFooter(), nullptr);
    backend.clearLog();
    // Up to the top and back to the end, as a reader does.
    table->setContentOffset(table->minimumContentOffset());
    settle();
    table->setContentOffset(table->maximumContentOffset());
    settle();
    EXPECT_EQ(requestsTo("im/getChatMsg"), 0);
    EXPECT_FALSE(table->refreshFooter()->isRefreshing());
}

} // namespace
