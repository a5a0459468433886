// Time labels while a person scrolls back through a chat whose messages are
// less than five minutes apart: each older page is grouped on its own, and
// the labels already shown stay where they are.
#include "ChatTest.h"
#include "ScreenDriverTables.h"

#include <gtest/gtest.h>

namespace {

class ChatTimeGroups : public ChatTest {
protected:
    // The ids of the rows that show their time, oldest first.
    static QList<int> labelled(UIMessageDialogViewController* chat)
    {
        QList<int> out;
        const auto records = chat->messages();
        for (auto it = records.crbegin(); it != records.crend(); ++it) {
            if (!(*it)->hideTime())
                out.append(BaseModel::textValue((*it)->mid()).toInt());
        }
        return out;
    }
};

TEST_F(ChatTimeGroups, OlderPagesAreGroupedOnTheirOwnAndShownLabelsStay)
{
    // Ids 100 to 177, a minute apart: a label every six messages within a page.
    for (int i = 0; i < 78; ++i)
        personMessage("1024", i % 2 == 0, 0, QStringLiteral("消息%1").arg(i), kStart + i * 60);
    auto* chat = openUser(QStringLiteral("1024"));
    const QList<int> newest{152, 158, 164, 170, 176};
    ASSERT_EQ(labelled(chat), newest);

    // The labels of each older page that comes, oldest first.
    const QList<QList<int>> pages{{126, 132, 138, 144, 150}, {100, 106, 112, 118, 124}};
    QList<int> expected = newest;
    for (const QList<int>& older : pages) {
        ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, chat->dialogTableView()));
        settle();
        expected = older + expected;
        EXPECT_EQ(labelled(chat), expected);
    }
    ASSERT_EQ(chat->messages().size(), 78);
    ScreenDriver::screenshot(QStringLiteral("chat_time_groups_scrolled_back.png"));
}

} // namespace
