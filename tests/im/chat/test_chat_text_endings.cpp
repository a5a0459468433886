// Texts in chat bubbles whatever they end in: the bubble holds the text on
// one line, each glyph where a line of unlimited width puts it (a last "/"
// is not drawn over the first character), and a mark after a link stays.
#include "ChatTest.h"
#include "ScreenDriverTables.h"
#include "StrokeOverlap.h"

#include "im/chat/UIMessageTableViewCells.h"
#include "im/store/FeedModel.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using ChatTextEndings = ChatTest;

// The stroke mask of a picture drawn on a clear ground: lit where it is inked.
QImage inkOf(const QImage& picture)
{
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            mask.setPixel(x, y, qAlpha(picture.pixel(x, y)) > 128 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    return mask;
}

// The first and the last inked column of a mask; (-1, -1) without ink.
std::pair<int, int> inkedColumns(const QImage& mask)
{
    int first = -1;
    int last = -1;
    for (int x = 0; x < mask.width(); ++x)
        for (int y = 0; y < mask.height(); ++y)
            if (qGray(mask.pixel(x, y)) > 128) {
                if (first < 0)
                    first = x;
                last = x;
                break;
            }
    return {first, last};
}

// The text rows on screen, by side and the text of their message.
QMap<std::pair<bool, QString>, UIMessageTableViewCellBase*> shownTextRows(UITableView* table)
{
    QMap<std::pair<bool, QString>, UIMessageTableViewCellBase*> rows;
    for (UITableViewCell* cell : table->visibleCells()) {
        auto* row = qobject_cast<UIMessageTableViewCellBase*>(cell);
        if (row && row->model() && row->messageLabel) {
            const bool own = qobject_cast<UIMessageTableViewCellRight*>(row) != nullptr;
            rows.insert({own, row->model()->msgText()}, row);
        }
    }
    return rows;
}

TEST_F(ChatTextEndings, ABubbleHoldsItsTextOnOneLineWhateverItEndsIn)
{
    struct Ending {
        const char* name;
        QString text;
        QString shown;   // what the bubble reads
    };
    const QList<Ending> endings{
        {"slashes", QStringLiteral("1/2/"), QStringLiteral("1/2/")},
        {"a scheme's slashes", QStringLiteral("http://"), QStringLiteral("http://")},
        {"two slashes", QStringLiteral("//"), QStringLiteral("//")},
        {"a slash after Chinese", QStringLiteral("明天见/"), QStringLiteral("明天见/")},
        {"backslashes", QStringLiteral("文件在 D:\\资料\\"), QStringLiteral("文件在 D:\\资料\\")},
        {"a trailing blank", QStringLiteral("明天见 "), QStringLiteral("明天见 ")},
        {"a Chinese character", QStringLiteral("好的，明天见"), QStringLiteral("好的，明天见")},
        {"an emoji", QStringLiteral("好的😀"), QStringLiteral("好的😀")},
        {"a face", QStringLiteral("收到[微笑]"), QStringLiteral("收到 ")},
        {"a link", QStringLiteral("见 http://z.cn/p3"), QStringLiteral("见 网页链接")},
        {"a bracket after a link", QStringLiteral("(见 http://z.cn/p3)"), QStringLiteral("(见 网页链接)")},
        {"a full stop after a link", QStringLiteral("见 www.y.cn/p1."), QStringLiteral("见 网页链接.")},
    };
    // Each from the other person and from the user: white and black text.
    for (qsizetype i = 0; i < endings.size(); ++i) {
        personMessage("1024", false, 0, endings.at(i).text, kStart + 2 * i * 100);
        personMessage("1024", true, 0, endings.at(i).text, kStart + (2 * i + 1) * 100);
    }
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    const int count = table->numberOfRowsInSection(0);
    ASSERT_EQ(count, 2 * endings.size());

    QSet<std::pair<bool, QString>> checked;
    int shot = 0;
    for (int row = 0; row < count; ++row) {
        ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, row)));
        settle();
        if (row == 0 || row == count / 2 || row == count - 1)
            ScreenDriver::screenshot(QStringLiteral("imchat_text_endings_%1.png").arg(++shot));
        const auto rows = shownTextRows(table);
        for (auto it = rows.cbegin(); it != rows.cend(); ++it) {
            const auto& [own, text] = it.key();
            const Ending* ending = nullptr;
            for (const Ending& e : endings)
                if (text == e.text)
                    ending = &e;
            VKRichTextView* label = it.value()->messageLabel;
            if (!ending || checked.contains(it.key()) || !ScreenDriver::isShown(label))
                continue;
            checked.insert(it.key());
            SCOPED_TRACE(std::string(ending->name) + (own ? " (right)" : " (left)"));
            label->repaint();
            EXPECT_EQ(label->showText(), ending->shown);

            // One line, and measured again at the bubble's own width the text
            // still takes the room it was given.
            const QSizeF oneLine = FeedModel::calTextSize(QSizeF(1000, 10000), text, label->font());
            EXPECT_DOUBLE_EQ(label->height(), oneLine.height());
            EXPECT_EQ(FeedModel::calTextSize(QSizeF(label->width(), 10000), text, label->font()), label->size());

            // Drawn as the same text on a line with room to spare: the last
            // glyph at the end, right of the first, nothing over the first.
            VKRichTextView wide(QRectF(0, 0, 600, label->height()));
            wide.setFont(label->font());
            wide.setTextColor(label->textColor());
            wide.setRunColor(label->runColor());
            wide.setText(text);
            // (At the screen's own scale: the row's label is drawn at it.)
            const QImage drawn = inkOf(label->snapshot(1));
            const QImage expected = inkOf(wide.snapshot(1).copy(QRect(QPoint(0, 0), drawn.size())));
            const auto [first, last] = inkedColumns(drawn);
            const auto [firstExpected, lastExpected] = inkedColumns(expected);
            EXPECT_GE(strokeOverlap(drawn, expected), 0.9);
            EXPECT_NEAR(first, firstExpected, 1);
            EXPECT_NEAR(last, lastExpected, 1);
            EXPECT_GT(last, first);
            // The whole line lies inside the bubble: nothing of the wide
            // drawing is cut off at the label's right edge.
            EXPECT_EQ(inkedColumns(inkOf(wide.snapshot(1))).second, lastExpected);
        }
    }
    EXPECT_EQ(checked.size(), 2 * endings.size());
}

} // namespace
