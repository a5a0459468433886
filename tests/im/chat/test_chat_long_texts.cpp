// Very long chat texts: a row of one is measured, laid out, drawn and
// previewed without freezing the screen, and shows the start of the text
// with "…" after it.
#include "ChatTest.h"

#include "im/chat/UIMessageTableViewCells.h"
#include "toolkit/base/Utils.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"
#include "ui/TextMeasureShown.h"

#include <QElapsedTimer>
#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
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

// Measuring and drawing a text of its own decorate only the tokens that
// can land in the laid-out start; the result must be what decorating the
// whole text gives (a given attributed text is decorated whole). Tokens of
// every kind sit before, across and after the cut, and kinds that shorten
// the text (mentions, faces) stand before the tokens of other kinds.
TEST_F(ChatLongTexts, ATextDecoratedOnlyWhereItIsLaidOutLooksAsIfDecoratedWhole)
{
    const auto times = [](const char* piece, int count) { return QString::fromUtf8(piece).repeated(count); };
    const int cut = VKRichTextView::kMaxLaidOutLength;
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"faces then mentions", times("[微笑]", 1000) + times("@1@@a ", 600)},
        {"faces then topics", times("[微笑]", 1000) + times("#a", 1600)},
        {"mentions then links", times("@1@@a ", 700) + times("file://a.bc ", 300)},
        {"faces then links", times("[微笑]", 1000) + times("file://a.bc ", 300)},
        {"links then mentions", times("file://a.bc ", 300) + times("@1@@a ", 600)},
        {"topics only", times("#a", 2000)},
        {"mentions only", times("@1@@a ", 1000)},
        {"a face at the cut", QString(cut - 1, QLatin1Char('a')) + times("[微笑]", 10)},
        {"a link at the cut", QString(cut - 2, QLatin1Char('a')) + times(" file://a.bc ", 10)},
        {"a mention at the cut", QString(cut - 1, QLatin1Char('a')) + times(" @1@@a ", 10)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = Style::systemFont(16);
        const QSizeF room(170, 1000000);
        std::optional<NSMutableAttributedString> whole = VKRichTextView::createAttributedStringWithText(
            c.text, font, VKRichTextView::kMeasureLineGap, Qt::black, Qt::white);
        ASSERT_TRUE(whole);
        const QRectF measured =
            VKRichTextView::boundingRectWithSize(room, font, c.text, VKRichTextView::kMeasureLineGap, Qt::black, Qt::white);
        EXPECT_EQ(measured, VKRichTextView::boundingRectWithSize(room, font, *whole, Qt::white));

        const QRectF frame(0, 0, room.width(), measured.height());
        VKRichTextView own(frame);
        own.setFont(font);
        own.setText(c.text);
        VKRichTextView given(frame);
        given.setFont(font);
        given.setText(c.text);
        given.setAttributedText(VKRichTextView::createAttributedStringWithText(
            c.text, font, given.lineSpace(), given.textColor(), given.runColor()));
        QImage ownImage(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        QImage givenImage(frame.size().toSize(), QImage::Format_ARGB32_Premultiplied);
        ownImage.fill(Qt::white);
        givenImage.fill(Qt::white);
        {
            QPainter painter(&ownImage);
            own.drawRect(painter, own.bounds());
        }
        {
            QPainter painter(&givenImage);
            given.drawRect(painter, given.bounds());
        }
        EXPECT_TRUE(ownImage == givenImage);
        EXPECT_EQ(own.showText(), given.showText());
        EXPECT_EQ(own.runRects().size(), given.runRects().size());
        for (qsizetype i = 0; i < std::min(own.runRects().size(), given.runRects().size()); ++i) {
            EXPECT_EQ(own.runRects().at(i).first, given.runRects().at(i).first);
            EXPECT_EQ(own.runRects().at(i).second->text(), given.runRects().at(i).second->text());
        }
        // Every token keeps its run, also where the text is not laid out.
        EXPECT_EQ(own.runs().size(), given.runs().size());
        for (qsizetype i = 0; i < std::min(own.runs().size(), given.runs().size()); ++i) {
            const VKRichTextRunPtr& a = own.runs().at(i);
            const VKRichTextRunPtr& b = given.runs().at(i);
            EXPECT_EQ(a->range(), b->range());
            EXPECT_EQ(a->text(), b->text());
            EXPECT_EQ(a->url(), b->url());
            EXPECT_EQ(a->font(), b->font());
            EXPECT_EQ(a->isDrawSelf(), b->isDrawSelf());
        }
    }
}

// Remembers the run of the last tap.
struct TapRecorder final : VKRichTextViewDelegate {
    void touchEndRun(VKRichTextView*, const VKRichTextRunPtr& run) override
    {
        ++taps;
        last = run;
    }
    int taps = 0;
    VKRichTextRunPtr last;
};

// The "…" after the laid-out start of a long text belongs to no run: a run
// of the whole text that starts at the cut or goes on across it is not drawn
// or tapped there. The text is laid out on one line, so the "…" is the end
// of the measured width.
TEST_F(ChatLongTexts, TheEllipsisOfALongTextIsNoPartOfARun)
{
    const int cut = VKRichTextView::kMaxLaidOutLength;
    // The face before the cut ends where the "…" starts.
    const QString before = QString(cut - 1, QLatin1Char('a')) + QString::fromUtf8("[微笑]");
    const struct {
        const char* name;
        QString text;
        QString lastRunText;   // the run nearest the cut that is laid out
        qsizetype runs;
    } cases[] = {
        {"a face at the cut", before + QString::fromUtf8("[微笑][蛋糕]"), QString::fromUtf8("[微笑]"), 3},
        {"a link at the cut", before + QStringLiteral("file://a.bc tail"), QString::fromUtf8("[微笑]"), 3},
        {"a mention at the cut", before + QStringLiteral("@1@@a tail"), QString::fromUtf8("[微笑]"), 2},
        {"a topic at the cut", before + QStringLiteral("#a# tail"), QString::fromUtf8("[微笑]"), 2},
        {"a topic across the cut", QString(cut - 2, QLatin1Char('a')) + QStringLiteral("#ab# tail"),
         QStringLiteral("#ab#"), 1},
        {"a mention across the cut", QString(cut - 1, QLatin1Char('a')) + QStringLiteral("@1@@abc tail"),
         QStringLiteral("@1@@abc "), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QFont font = Style::systemFont(16);
        const QSizeF room(1000000, 1000);
        const QRectF measured =
            VKRichTextView::boundingRectWithSize(room, font, c.text, VKRichTextView::kMeasureLineGap, Qt::black, Qt::white);
        ASSERT_LT(measured.height(), 60);   // one line
        VKRichTextView label(QRectF(0, 0, measured.width(), measured.height()));
        label.setFont(font);
        label.setText(c.text);
        TapRecorder recorder;
        label.setDelegage(&recorder);
        QImage image(64, 64, QImage::Format_ARGB32_Premultiplied);
        {
            QPainter painter(&image);
            label.drawRect(painter, label.bounds());
        }
        const double ellipsisWidth = QFontMetricsF(font).horizontalAdvance(QChar(0x2026));
        const double ellipsisStart = measured.width() - ellipsisWidth;
        const double middle = measured.height() / 2;
        // Every token keeps its run, laid out or not.
        EXPECT_EQ(label.runs().size(), c.runs);
        const QList<QPair<QRectF, VKRichTextRunPtr>> rects = label.runRects();
        ASSERT_FALSE(rects.isEmpty());
        for (const auto& [rect, run] : rects)
            EXPECT_LE(rect.right(), ellipsisStart + 0.5) << run->text().toStdString();
        const auto [lastRect, lastRun] = rects.last();
        EXPECT_EQ(lastRun->text(), c.lastRunText);

        label.tapAt(QPointF(measured.width() - 1, middle));
        EXPECT_EQ(recorder.taps, 1);
        EXPECT_EQ(recorder.last, nullptr);
        // The run before the "…" still answers its own tap.
        label.tapAt(QPointF(lastRect.right() - 1, middle));
        EXPECT_EQ(recorder.taps, 2);
        EXPECT_EQ(recorder.last, lastRun);
        label.setDelegage(nullptr);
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
        // One letter under thousands of marks: its letter and first marks,
        // as a label lays out of it.
        {QStringLiteral("a") + QString(5000, QChar(0x0301)), TextMeasureShown::kClusterUnits},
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
