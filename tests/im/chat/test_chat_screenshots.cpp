// A one-to-one chat holding every kind from both sides, the copy highlight
// of a long-pressed text (screenshots), and a link tapped in a row.
#include "ChatTest.h"
#include "ScreenDriverTables.h"

#include "im/centre/UIWebViewController.h"
#include "im/chat/UIMessageTableViewCells.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/UIMenuController.h"

#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using ChatLooks = ChatTest;

// The shown message row of each record, by message id.
QMap<QString, UIMessageTableViewCellBase*> shownRows(UITableView* table)
{
    QMap<QString, UIMessageTableViewCellBase*> rows;
    for (UITableViewCell* cell : table->visibleCells()) {
        auto* row = qobject_cast<UIMessageTableViewCellBase*>(cell);
        // Cells of another class and cells without a model are left out. The id is turned into
        // text because the caller keeps the expected sides under QString::number of the id, so
        // both maps use the same form of key.
        if (row && row->model())
            rows.insert(BaseModel::textValue(row->model()->mid()), row);
    }
    return rows;
}

// Scrolls to one row after another, because shownRows sees just the visible cells. A message that
// stays on screen over several steps is checked again each time, but the set of ids counts it
// once.
TEST_F(ChatLooks, AOneToOneChatWithEveryKindFromBothSides)
{
    const QString picture = im.addPicture(backend, 400, 200);
    const QString square = im.addPicture(backend, 300, 300);
    const QString clip = im.addClip(backend);
    struct Message {
        bool own;
        int mtype;
        QString msg;
        QJsonObject more;
    };
    const QList<Message> messages{
        {false, 0, QStringLiteral("下午三点的会议还开吗？看看 http://example.com/a 这个[微笑]"), {}},
        {true, 0, QStringLiteral("照常开，我带上报价单[蛋糕]"), {}},
        {false, 1, picture, {}},
        {true, 1, square, {}},
        {false, 2, clip, {{"duration", "12"}}},
        {true, 2, clip, {{"duration", "45"}}},
        {false, 3, picture, {}},
        {true, 4, QStringLiteral(R"({"name":"报价单.pdf","size":"1.2 MB","ext_num":"4"})"), {}},
        {false, 5, QStringLiteral(R"({"addrstr":"上海市浦东新区","latitude":"31.2","longitude":"121.5"})"), {}},
        {true, 5, QStringLiteral(R"({"addrstr":"北京市海淀区","latitude":"39.9","longitude":"116.3"})"), {}},
        {false, 7, QStringLiteral("新版本的消息"), {}},
        {true, 254, QStringLiteral("撤回的消息"), {}},
        {false, 255, QStringLiteral(R"({"action":"msg","msg":"王五 撤销了一条消息"})"), {}},
        {true, 0, QStringLiteral("好的，明天见"), {}},
    };
    // The expected side by message id. A lookup gives false for an id that is not in the map, so a
    // row of an unknown message would be expected on the left.
    QMap<QString, bool> ownById;
    for (qsizetype i = 0; i < messages.size(); ++i) {
        const Message& m = messages.at(i);
        // Records go in oldest first, 200 apart, and the returned id is kept because rows are
        // later matched by id and not by their position.
        const qint64 id = personMessage("1024", m.own, m.mtype, m.msg, kStart + i * 200, m.more);
        ownById.insert(QString::number(id), m.own);
    }
    auto* chat = openUser(QStringLiteral("1024"));
    ASSERT_EQ(chat->messages().size(), messages.size());
    UITableView* table = chat->dialogTableView();

    // From the top to the end, every shown row on its side: own ones with
    // the avatar on the right, the other person's on the left.
    const double middle = chat->view()->bounds().width() / 2;
    QSet<QString> seen;
    int shot = 0;
    const int count = table->numberOfRowsInSection(0);
    // The list of messages runs opposite to the table. With 14 records, row 0 is
    // messages().at(13), and row 11, the withdrawn one, is messages().at(2).
    for (int row = 0; row < count; ++row) {
        // The withdrawn message's row has no height to show.
        if (chat->messages().at(count - 1 - row)->kind() == IMMessageModel::Withdrawn)
            continue;
        ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, row)));
        settle();
        const auto rows = shownRows(table);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            UIMessageTableViewCellBase* cell = it.value();
            const qint64 kind = cell->model()->kind();
            // Withdrawn and system rows belong to neither side, and a row without a bubble has
            // nothing to measure, so none of these reach the set of seen ids.
            if (kind == IMMessageModel::Withdrawn || kind == IMMessageModel::System || !cell->bgView)
                continue;
            seen.insert(it.key());
            const double x = ScreenDriver::screenPointOf(cell->avatarImageView).x();
            SCOPED_TRACE(it.key().toStdString());
            // The avatar's place on the screen and the class of the cell are checked apart: a
            // right-hand cell laid out on the left would pass the second check but not this one.
            EXPECT_EQ(x > middle, ownById.value(it.key()));
            EXPECT_EQ(qobject_cast<UIMessageTableViewCellRight*>(cell) != nullptr, ownById.value(it.key()));
            EXPECT_GT(cell->bgView->frame().height(), 0);
            // A text's links, mentions and emoji all draw inside its label.
            if (VKRichTextView* label = cell->messageLabel; label && ScreenDriver::isShown(label)) {
                label->repaint();
                // Half a point of slack on each edge, so that rounding in the text layout does not
                // count as drawing outside.
                const QRectF inside = label->rect().adjusted(-0.5, -0.5, 0.5, 0.5);
                for (const auto& [rect, run] : label->runRects())
                    EXPECT_TRUE(inside.contains(rect)) << rect.x() << "," << rect.y() << " " << rect.width() << "x"
                                                       << rect.height() << " in " << label->width() << "x"
                                                       << label->height();
            }
        }
        // With 14 rows the screenshots fall on rows 0, 7 and 13 and are numbered 1 to 3. The
        // skipped row 11 is not among them; if it were, the continue above would lose its picture.
        if (row == 0 || row == count / 2 || row == count - 1)
            ScreenDriver::screenshot(QStringLiteral("chat_person_every_kind_%1.png").arg(++shot));
    }
    // 14 messages less the withdrawn one and the system line leaves 12. Without this count the
    // loop would also pass if no row had been found.
    EXPECT_EQ(seen.size(), messages.size() - 2);
}

TEST_F(ChatLooks, ALongPressedTextShowsTheCopyHighlight)
{
    personMessage("1024", false, 0, QStringLiteral("这段文字可以复制[微笑]"), kStart);
    personMessage("1024", true, 0, QStringLiteral("收到"), kStart + 30);
    auto* chat = openUser(QStringLiteral("1024"));
    // Row 0 is the older message, the other person's text with the emoji in it, so the highlight
    // is pictured over mixed content.
    auto* cell = qobject_cast<UIMessageTableViewCellBase*>(chat->dialogTableView()->cellForRowAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(cell, nullptr);
    ASSERT_NE(cell->messageLabel, nullptr);
    ASSERT_TRUE(driver.longPress(cell->messageLabel, 1200));
    EXPECT_TRUE(cell->messageLabel->isShowMenu());
    EXPECT_TRUE(UIMenuController::sharedMenuController().isMenuVisible());
    ScreenDriver::screenshot(QStringLiteral("chat_copy_highlight.png"));
    // The row itself offers no edit menu.
    EXPECT_FALSE(chat->shouldShowMenuForRowAtIndexPath(chat->dialogTableView(), IndexPath(0, 0)));
}

TEST_F(ChatLooks, ALinkTappedInARowOpensItsPage)
{
    // The link's address as the text has it, between blanks.
    personMessage("1024", false, 0, QStringLiteral("请看 http://chat.test/chat/page 这个"), kStart);
    auto* chat = openUser(QStringLiteral("1024"));
    VKRichTextView* label = messageLabelAt(chat, 0);
    ASSERT_NE(label, nullptr);
    // The link is the one address in the text, and the tap goes through the label's last run to
    // reach it. The page must then be the top controller, with the address cut at the blank before
    // the closing word.
    ASSERT_TRUE(tapLastRun(label));
    auto* page = qobject_cast<UIWebViewController*>(top());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->url(), QStringLiteral("http://chat.test/chat/page"));
}

} // namespace
