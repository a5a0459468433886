// Very long chat texts: a row of one is measured, laid out, drawn and
// previewed without freezing the screen, and shows the start of the text
// with "…" after it.
#include "ChatTest.h"

#include "im/chat/UIMessageTableViewCells.h"
#include "toolkit/Utils.h"
#include "toolkit/VKRichTextView.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

using ChatLongTexts = ChatTest;

QString repeatedTo(const QString& piece, int length)
{
    QString text;
    while (text.size() < length)
        text += piece;
    text.truncate(length);
    return text;
}

TEST_F(ChatLongTexts, ARowOfSixtyFourKiCharactersIsReadyWithinSeconds)
{
    // Each took from 3 to 30 seconds when every edit of the text walked all
    // its runs; a second or two at most is expected, ten is the limit so a
    // busy machine cannot fail it.
    constexpr qint64 kLimitMs = 10000;
    const int length = 64 * 1024;
    for (const char* piece : {"[微笑]", "#a", "file://a.bc ", "@1@@a "}) {
        SCOPED_TRACE(piece);
        const QString text = repeatedTo(QString::fromUtf8(piece), length);
        QElapsedTimer timer;
        timer.start();
        auto model = BaseModel::withContent<IMMessageModel>(
            QVariantMap{{"uid", "1024"}, {"ftype", "0"}, {"mtype", "0"}, {"msg", text}, {"sendtime", "1"}});
        model->parseMsg();
        UIMessageDialogViewController::toMsg(model);
        const double height = model->calcHeight();
        auto* cell = new UIMessageTableViewCellLeftText(UITableViewCell::CellStyle::Default, QStringLiteral("x"));
        cell->setFrame(QRectF(0, 0, 320, height));
        cell->prepare();
        cell->setModel(model);
        cell->layoutSubviews();
        VKRichTextView* label = cell->messageLabel;
        label->grab();
        const QString shown = model->getShowMsg();
        const QString preview = Utils::processMessageContent(text);
        EXPECT_LT(timer.elapsed(), kLimitMs);

        // The row holds the start of the text, not all of it: its height is
        // bounded, and what it draws stays inside the label.
        EXPECT_GT(height, 100);
        EXPECT_LT(height, 60000);
        const QRectF inside = label->rect().adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const auto& [rect, run] : label->runRects())
            EXPECT_TRUE(inside.contains(rect));
        // Copying takes the whole text, and the preview its start with "…".
        EXPECT_GT(label->showText().size(), VKRichTextView::kMaxLaidOutLength);
        EXPECT_FALSE(shown.isEmpty());
        EXPECT_LE(preview.size(), VKRichTextView::kMaxLaidOutLength + 1);
        EXPECT_TRUE(preview.endsWith(QChar(0x2026)));
        delete cell;
    }
}

TEST_F(ChatLongTexts, ALongTextIsCutBetweenWholeCharacters)
{
    const QString face = QString::fromUtf8("😀");   // two UTF-16 units
    const struct {
        QString text;
        qsizetype kept;
    } cases[] = {
        {QString(VKRichTextView::kMaxLaidOutLength, QLatin1Char('a')), VKRichTextView::kMaxLaidOutLength},
        {QString(VKRichTextView::kMaxLaidOutLength + 1, QLatin1Char('a')), VKRichTextView::kMaxLaidOutLength},
        // The cut would fall between the halves of a pair: the pair goes.
        {QString(VKRichTextView::kMaxLaidOutLength - 1, QLatin1Char('a')) + face + QStringLiteral("b"),
         VKRichTextView::kMaxLaidOutLength - 1},
    };
    for (const auto& c : cases) {
        const QString bounded = VKRichTextView::boundedText(c.text);
        if (c.text.size() <= VKRichTextView::kMaxLaidOutLength) {
            EXPECT_EQ(bounded, c.text);
            continue;
        }
        EXPECT_EQ(bounded, c.text.left(c.kept) + QChar(0x2026));
    }
}

} // namespace
