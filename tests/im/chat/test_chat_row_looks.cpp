// What a row shows fits the row: the time over every row sits on its grey
// pill (notices included), and a video row is as tall as its bubble.
#include "ChatTest.h"
#include "ScreenDriverTables.h"

#include "im/chat/UIMessageTableViewCells.h"
#include "ui/UILabel.h"

#include <gtest/gtest.h>

namespace {

using ChatRowLooks = ChatTest;

const QColor kPillGrey(0xcc, 0xcc, 0xcc);

// The shown message rows of the table, top to bottom.
QList<UIMessageTableViewCellBase*> shownRows(UITableView* table)
{
    QList<UIMessageTableViewCellBase*> rows;
    for (UITableViewCell* cell : table->visibleCells())
        if (auto* row = qobject_cast<UIMessageTableViewCellBase*>(cell); row && row->model())
            rows.append(row);
    return rows;
}

TEST_F(ChatRowLooks, EveryShownTimeSitsOnItsGreyPill)
{
    // Far enough apart that every row shows its time.
    personMessage("1024", false, 0, QStringLiteral("在吗？"), kStart);
    personMessage("1024", false, 255, QStringLiteral(R"({"action":"msg","msg":"王五 撤销了一条消息"})"), kStart + 600);
    personMessage("1024", true, 0, QStringLiteral("在的"), kStart + 1200);
    personMessage("1024", false, 255, QStringLiteral(R"({"action":"msg","msg":"你们已经是好友了"})"), kStart + 1800);
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, 0)));
    settle();
    int notices = 0;
    for (UIMessageTableViewCellBase* row : shownRows(table)) {
        SCOPED_TRACE(row->model()->msgText().toStdString());
        UILabel* time = row->timeLabel;
        ASSERT_NE(time, nullptr);
        if (row->model()->hideTime())
            continue;
        notices += row->model()->kind() == IMMessageModel::System ? 1 : 0;
        EXPECT_FALSE(time->text().isEmpty());
        EXPECT_EQ(time->backgroundColor(), kPillGrey);
        EXPECT_EQ(time->textColor(), QColor(Qt::white));
        // A pill hugging the centre of the screen, tall enough for its text.
        EXPECT_NEAR(time->convertRectToView(time->bounds(), nullptr).center().x(), 160, 0.5);
        EXPECT_LT(time->frame().width(), 160);
        EXPECT_GT(time->frame().height(), 0);
        const QImage pill = time->grab().toImage();
        ASSERT_FALSE(pill.isNull());
        // Left of the text, half way down, the pill is grey.
        EXPECT_EQ(QColor(pill.pixel(qRound(pill.width() * 0.04), pill.height() / 2)).rgb(), kPillGrey.rgb());
    }
    EXPECT_EQ(notices, 2);
    ScreenDriver::screenshot(QStringLiteral("chat_time_pills.png"));
}

TEST_F(ChatRowLooks, AVideoRowIsAsTallAsItsBubble)
{
    const QString wide = im.addPicture(backend, 400, 200);
    const QString tall = im.addPicture(backend, 200, 400);
    struct Case {
        bool own;
        int mtype;
        QString msg;
    };
    // Video rows from both sides, next to picture rows of the same stills.
    const QList<Case> cases{{false, 3, wide}, {true, 3, tall}, {false, 1, wide}, {true, 3, wide}, {false, 3, tall}};
    for (qsizetype i = 0; i < cases.size(); ++i)
        personMessage("1024", cases.at(i).own, cases.at(i).mtype, cases.at(i).msg, kStart + i * 600);
    auto* chat = openUser(QStringLiteral("1024"));
    UITableView* table = chat->dialogTableView();
    int videos = 0;
    for (int r = 0; r < table->numberOfRowsInSection(0); ++r) {
        ASSERT_TRUE(ScreenDriverTables::scrollToRow(table, IndexPath(0, r)));
        settle();
        SCOPED_TRACE(r);
        UIMessageTableViewCellBase* row = nullptr;
        // Shown once its still has come and the row took its final size.
        const bool loaded = pumpUntil([&] {
            row = qobject_cast<UIMessageTableViewCellBase*>(table->cellForRowAtIndexPath(IndexPath(0, r)));
            return row && row->bgView && row->messageView && row->messageView->frame().topLeft() == QPointF(0, 0);
        });
        ASSERT_TRUE(loaded);
        settle();
        row = qobject_cast<UIMessageTableViewCellBase*>(table->cellForRowAtIndexPath(IndexPath(0, r)));
        ASSERT_NE(row, nullptr);
        const QRectF bubble = row->bgView->frame();
        const double below = row->contentView()->bounds().height() - bubble.bottom();
        // Every picture-like row keeps 15 points under its bubble, as the
        // picture rows do, and the picture fills the bubble.
        EXPECT_NEAR(below, 15, 0.5);
        EXPECT_EQ(row->messageView->frame(), QRectF(QPointF(0, 0), bubble.size()));
        if (row->model()->kind() == IMMessageModel::Video) {
            ++videos;
            EXPECT_EQ(bubble.size(), QSizeF(200, 150));
        }
        if (r == 1)
            ScreenDriver::screenshot(QStringLiteral("chat_video_rows.png"));
    }
    EXPECT_EQ(videos, 4);
}

} // namespace
