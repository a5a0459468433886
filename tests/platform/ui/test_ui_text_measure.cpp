#include "CrmTest.h"

#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/TextMeasureShown.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFuture>
#include <QImageReader>
#include <QPainter>
#include <QResource>
#include <QTextBoundaryFinder>
#include <QtConcurrent>
#include <QtMath>

namespace {

class UiTextMeasureTest : public CrmTest {};

const QString kShort = QStringLiteral("登录");
const QString kLatin = QStringLiteral("Hello world, this is a longer English sentence.");
const QString kChinese = QStringLiteral("这是一段需要在标签里换行显示的很长的中文说明文字，用来检查宽度。");
const QString kMixed = QStringLiteral("客户 ABC 公司 2015-08-01 签约 😀 成功");
const QString kLines = QStringLiteral("第一行\n第二行比较长一些\n\n第四行");

// `letter` under `marks` combining acute accents: one cluster.
QString markedLetter(QChar letter, int marks)
{
    QString text(marks + 1, QChar(0x0301));
    text[0] = letter;
    return text;
}

TEST_F(UiTextMeasureTest, LabelSizeThatFitsEqualsTheMeasure)
{
    const QFont fonts[] = {Style::systemFont(14), Style::boldSystemFont(17)};
    const qreal widths[] = {0, 60, 150, 290};
    for (const QString& text : {kShort, kLatin, kChinese, kMixed, kLines}) {
        for (const QFont& font : fonts) {
            for (qreal width : widths) {
                SCOPED_TRACE(QStringLiteral("%1 / %2pt / width %3").arg(text).arg(font.pixelSize()).arg(width).toStdString());
                UILabel label;
                label.setFont(font);
                label.setText(text);
                label.setNumberOfLines(0);
                label.setLineBreakMode(NSLineBreakMode::WordWrapping);
                const QSizeF fits = label.sizeThatFits(QSizeF(width, 0));
                EXPECT_EQ(fits, TextMeasure::boundingSize(text, font, QSizeF(width, 0)));
                EXPECT_EQ(fits, TextMeasure::sizeOfText(text, font, width));
                if (width > 0) {
                    EXPECT_LE(fits.width(), width);
                }
                EXPECT_EQ(fits.width(), qCeil(fits.width()));
                EXPECT_EQ(fits.height(), qCeil(fits.height()));
            }
        }
    }
}

TEST_F(UiTextMeasureTest, LinesGrowAsTheWidthShrinks)
{
    const QFont font = Style::systemFont(15);
    const qreal line = TextMeasure::lineHeight(font);
    // 24 characters without punctuation, which may not start a line.
    const QString words = QStringLiteral("这是一段需要在标签里换行显示的很长的中文说明文字");
    const QSizeF one = TextMeasure::sizeOfText(words, font);
    EXPECT_EQ(one.height(), qCeil(line));
    EXPECT_EQ(one.width(), 24 * 15);
    // Chinese breaks between any two characters: each line is filled.
    const QSizeF three = TextMeasure::sizeOfText(words, font, 8 * 15 + 1);
    EXPECT_EQ(three, QSizeF(8 * 15, qCeil(3 * line)));
    const QSizeF lines = TextMeasure::sizeOfText(kLines, font);
    EXPECT_EQ(lines.height(), qCeil(4 * line));
    EXPECT_EQ(TextMeasure::sizeOfText(QString(), font), QSizeF(0, 0));
}

TEST_F(UiTextMeasureTest, LatinWrapsAtWordsAndLongWordsBreak)
{
    const QFont font = Style::systemFont(14);
    TextMeasure::Options options;
    options.maxWidth = 120;
    const TextMeasure::Layout layout = TextMeasure::layout(kLatin, font, options);
    ASSERT_GT(layout.lines.size(), 1);
    for (const TextMeasure::Line& line : layout.lines) {
        EXPECT_LE(line.width, 120);
        const QString text = line.fragments.first().text;
        EXPECT_FALSE(text.front().isSpace()) << qPrintable(text);   // no line starts inside a gap
    }
    // A single word wider than the limit still lays out, broken between letters.
    options.maxWidth = 30;
    const TextMeasure::Layout word = TextMeasure::layout(QStringLiteral("Supercalifragilistic"), font, options);
    EXPECT_GT(word.lines.size(), 1);
    EXPECT_LE(word.size.width(), 30);
}

TEST_F(UiTextMeasureTest, NumberOfLinesAndTruncation)
{
    const QFont font = Style::systemFont(14);
    UILabel label;
    label.setFont(font);
    label.setText(kChinese);
    label.setNumberOfLines(2);
    const QSizeF two = label.sizeThatFits(QSizeF(100, 0));
    EXPECT_EQ(two.height(), qCeil(2 * TextMeasure::lineHeight(font)));

    struct Case {
        NSLineBreakMode mode;
        bool ellipsisFirst;
        bool ellipsisLast;
    };
    const Case cases[] = {{NSLineBreakMode::TruncatingTail, false, true},
                          {NSLineBreakMode::TruncatingHead, true, false},
                          {NSLineBreakMode::TruncatingMiddle, false, false}};
    for (const Case& c : cases) {
        TextMeasure::Options options;
        options.maxWidth = 100;
        options.numberOfLines = 1;
        options.lineBreakMode = c.mode;
        const TextMeasure::Layout layout = TextMeasure::layout(kChinese, font, options);
        ASSERT_EQ(layout.lines.size(), 1);
        EXPECT_TRUE(layout.truncated);
        QString shown;
        for (const auto& f : layout.lines.first().fragments) shown += f.text;
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << qPrintable(shown);
        EXPECT_EQ(shown.startsWith(QChar(0x2026)), c.ellipsisFirst) << qPrintable(shown);
        EXPECT_EQ(shown.endsWith(QChar(0x2026)), c.ellipsisLast) << qPrintable(shown);
        EXPECT_LE(layout.size.width(), 100);
    }
    // A text that fits is not shortened.
    TextMeasure::Options fits;
    fits.maxWidth = 200;
    fits.numberOfLines = 1;
    fits.lineBreakMode = NSLineBreakMode::TruncatingTail;
    EXPECT_FALSE(TextMeasure::layout(kShort, font, fits).truncated);
}

TEST_F(UiTextMeasureTest, LabelHeightLimitsTheLinesShown)
{
    const QFont font = Style::systemFont(14);
    TextMeasure::Options options;
    options.maxWidth = 100;
    options.maxHeight = 2 * TextMeasure::lineHeight(font) + 5;
    options.lineBreakMode = NSLineBreakMode::TruncatingTail;
    const TextMeasure::Layout layout = TextMeasure::layout(kChinese, font, options);
    EXPECT_EQ(layout.lines.size(), 2);
    EXPECT_TRUE(layout.truncated);
}

TEST_F(UiTextMeasureTest, AttributedTextCarriesFontsColoursCustomValuesAndImages)
{
    const QFont small = Style::systemFont(12);
    const QFont big = Style::boldSystemFont(24);
    NSMutableAttributedString text(QStringLiteral("[有人@我] 明天开会"),
                                   {{kFontAttributeName, small}, {kForegroundColorAttributeName, QColor(Qt::black)}});
    text.addAttribute(kForegroundColorAttributeName, QColor(0, 125, 255), NSRange{0, 6});
    text.addAttribute(QStringLiteral("kCTRunRichTextAttributedName"), QStringLiteral("run"), NSRange{7, 2});

    NSRange range;
    EXPECT_EQ(NSAttributedString::colorOf(text.attributesAt(2, &range)), QColor(0, 125, 255));
    EXPECT_EQ(range, (NSRange{0, 6}));
    EXPECT_EQ(text.attribute(QStringLiteral("kCTRunRichTextAttributedName"), 8).toString(), QStringLiteral("run"));
    EXPECT_FALSE(text.attribute(QStringLiteral("kCTRunRichTextAttributedName"), 9).isValid());

    // An inline image replaces a token and takes its place on the line.
    const int at = int(text.string().indexOf(QStringLiteral("开会")));
    auto attachment = std::make_shared<NSTextAttachment>(UIImage::placeholder());
    attachment->setBounds(QRectF(0, -5, 20, 20));
    const QSizeF before = TextMeasure::boundingSize(text, small, QSizeF());
    text.replaceCharacters(NSRange{at, 2}, NSAttributedString::withAttachment(attachment));
    EXPECT_EQ(text.length(), at + 1);
    EXPECT_EQ(NSAttributedString::attachmentOf(text.attributesAt(at)), attachment);
    const TextMeasure::Layout layout = TextMeasure::layout(text, small, TextMeasure::Options{});
    ASSERT_EQ(layout.lines.size(), 1);
    const TextMeasure::Fragment image = layout.lines.first().fragments.last();
    EXPECT_EQ(image.attachment, attachment);
    EXPECT_EQ(image.width, 20);
    EXPECT_GE(layout.lines.first().descent, 5);   // the image hangs 5 points below the baseline
    EXPECT_LT(layout.size.width(), before.width());

    // A bigger font on part of the text makes the line taller.
    const qreal plain = TextMeasure::boundingSize(text, small, QSizeF()).height();
    text.addAttribute(kFontAttributeName, big, NSRange{0, 1});
    EXPECT_GT(TextMeasure::boundingSize(text, small, QSizeF()).height(), plain);

    UILabel label;
    label.setAttributedText(text);
    EXPECT_EQ(label.text(), text.string());
    EXPECT_EQ(label.sizeThatFits(QSizeF(0, 0)), TextMeasure::boundingSize(text, label.font(), QSizeF()));
}

TEST_F(UiTextMeasureTest, ParagraphLineSpacingSitsBetweenLines)
{
    const QFont font = Style::systemFont(14);
    NSParagraphStyle style;
    style.lineSpacing = 4;
    NSAttributedString spaced(kLines, {{kParagraphStyleAttributeName, QVariant::fromValue(style)}});
    const QSizeF plain = TextMeasure::sizeOfText(kLines, font);
    EXPECT_EQ(TextMeasure::boundingSize(spaced, font, QSizeF()).height(),
              qCeil(4 * TextMeasure::lineHeight(font) + 3 * 4));
    EXPECT_LT(plain.height(), TextMeasure::boundingSize(spaced, font, QSizeF()).height());
}

// Each grapheme takes the advance Qt's shaper gives it alone, whichever way it
// is measured: plain letters, digits and punctuation of simple scripts, and
// the characters that need the shaper (format characters, marks, complex
// scripts, emoji sequences, a replacement character without an image), in
// plain and letter-spaced fonts, in one run or several.
TEST_F(UiTextMeasureTest, EachGraphemeTakesItsShapedAdvance)
{
    QFont spaced = Style::systemFont(15);
    spaced.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    QFont capitals = Style::systemFont(15);
    capitals.setCapitalization(QFont::SmallCaps);
    const QFont fonts[] = {Style::systemFont(14), Style::boldSystemFont(17), spaced, capitals};
    // Every printable ASCII character, the full-width forms, the ideographic
    // comma and full stop and ideographs across their block, each its own
    // cluster.
    QString ownClusters;
    for (char16_t u = 0x20; u <= 0x7E; ++u)
        ownClusters += QChar(u);
    for (char16_t u = 0xFF01; u <= 0xFF5E; ++u)
        ownClusters += QChar(u);
    ownClusters += QStringLiteral("、。");
    for (char16_t u = 0x4E00; u <= 0x9FFF; u += 97)
        ownClusters += QChar(u);
    const QString texts[] = {
        kChinese,
        kLatin,
        ownClusters,
        QStringLiteral("１２３ＡＢＣ（全角）。、「」ｶﾀｶﾅ한국어"),
        QStringLiteral("soft\u00adhyphen\u2066isolate\u2069 e\u0301 x\uFFFCy"),
        QStringLiteral("नमस्ते ภาษาไทย مرحبا"),
        QStringLiteral("😀👍🏽👨‍👩‍👧 Ελληνικά Кириллица"),
    };
    for (const QFont& font : fonts) {
        for (const QString& text : texts) {
            SCOPED_TRACE(QStringLiteral("%1 / %2px").arg(text).arg(font.pixelSize()).toStdString());
            NSAttributedString halves(text, {{kFontAttributeName, font}});
            halves.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::red), NSRange{3, 5});
            for (const NSAttributedString& measured : {NSAttributedString(text), halves}) {
                const TextMeasure::Layout layout = TextMeasure::layout(measured, font, TextMeasure::Options{});
                ASSERT_EQ(layout.lines.size(), 1);
                const QFontMetricsF metrics(font);
                qreal expected = 0;
                QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
                qsizetype from = 0;
                for (qsizetype to = graphemes.toNextBoundary(); to > 0; to = graphemes.toNextBoundary()) {
                    expected += metrics.horizontalAdvance(text.mid(from, to - from));
                    from = to;
                }
                EXPECT_EQ(layout.lines.first().width, expected);
            }
        }
    }
}

TEST_F(UiTextMeasureTest, EditingKeepsAttributesInPlace)
{
    NSMutableAttributedString text(QStringLiteral("abcdef"));
    text.addAttribute(QStringLiteral("mark"), 1, NSRange{2, 2});
    text.replaceCharacters(NSRange{0, 1}, QStringLiteral("XYZ"));   // "XYZbcdef"
    EXPECT_EQ(text.string(), QStringLiteral("XYZbcdef"));
    NSRange range;
    EXPECT_EQ(text.attribute(QStringLiteral("mark"), 4, &range).toInt(), 1);
    EXPECT_EQ(range, (NSRange{4, 2}));
    text.deleteCharacters(NSRange{3, 2});                          // "XYZdef"
    EXPECT_EQ(text.attribute(QStringLiteral("mark"), 3, &range).toInt(), 1);
    EXPECT_EQ(range, (NSRange{3, 1}));
    text.removeAttribute(QStringLiteral("mark"), NSRange{0, 100});
    EXPECT_EQ(text.runs().size(), 1);
    EXPECT_EQ(text.attributedSubstring(NSRange{1, 3}).string(), QStringLiteral("YZd"));
}

// A long text of Chinese and Latin words, figures, blanks, a tab, emoji
// sequences, flags and stacked marks, so that every kind of cluster falls on
// the seams where a layout reads on.
QString mixedText(qsizetype atLeast)
{
    const QString piece = QStringLiteral("客户回款 30,000 元 deal-closed 👨‍👩‍👧 🇨🇳🇯🇵 e\u0301\u0301 签约\t成功。 ");
    QString text;
    text.reserve(atLeast + piece.size());
    while (text.size() < atLeast) text += piece;
    return text;
}

QString shownText(const TextMeasure::Line& line)
{
    QString shown;
    for (const TextMeasure::Fragment& f : line.fragments) shown += f.text;
    return shown;
}

// Wrapped without a limit, the lines hold the whole text once, in order;
// each line starts where the whole paragraph allows a break, and the lines
// are as wide as their graphemes measured one by one.
TEST_F(UiTextMeasureTest, WrappedLinesHoldTheWholeTextOnce)
{
    const QString text = mixedText(6000);
    const QFont font = Style::systemFont(15);
    QString expected = text;
    expected.replace(QLatin1Char('\t'), QLatin1Char(' '));
    QTextBoundaryFinder breaks(QTextBoundaryFinder::Line, text);
    for (qreal width : {60.0, 150.0, 290.0}) {
        SCOPED_TRACE(width);
        TextMeasure::Options options;
        options.maxWidth = width;
        const TextMeasure::Layout layout = TextMeasure::layout(text, font, options);
        QString all;
        for (const TextMeasure::Line& line : layout.lines) {
            if (!all.isEmpty()) {
                breaks.setPosition(all.size());
                EXPECT_TRUE(breaks.isAtBoundary()) << all.size();
            }
            EXPECT_LE(line.width, width);
            all += shownText(line);
        }
        EXPECT_EQ(all, expected);
        EXPECT_FALSE(layout.truncated);
    }
}

// A label that shows a few lines of a huge text (a service's message of
// 4 MiB, a one-line label of 1 Mi characters) lays out what it shows exactly
// as for a short text with the same start, and only that: it settles in a
// fraction of a second where laying out the whole text takes many seconds.
TEST_F(UiTextMeasureTest, AFewLinesOfAHugeTextCostWhatTheyShow)
{
    const QString huge = mixedText(2 * 1024 * 1024);          // 4 MiB of UTF-16
    const QString manyLines = QStringLiteral("第一行说明\n").repeated(400000);
    const QString start = huge.left(3000);
    struct Case {
        const char* name;
        QString text;
        QString shortText;
        int lines;
        qreal height;
        NSLineBreakMode mode;
    };
    const Case cases[] = {
        {"three lines, tail", huge, start, 3, 0, NSLineBreakMode::TruncatingTail},
        {"one line, tail", huge.left(1024 * 1024), start, 1, 0, NSLineBreakMode::TruncatingTail},
        {"height of two lines, words", huge, start, 0, 45, NSLineBreakMode::WordWrapping},
        {"three lines, clipped", huge, start, 3, 0, NSLineBreakMode::Clipping},
        {"three lines of many paragraphs", manyLines, manyLines.left(100), 3, 0, NSLineBreakMode::TruncatingTail},
    };
    const QFont font = Style::systemFont(15);
    QElapsedTimer timer;
    timer.start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TextMeasure::Options options;
        options.maxWidth = 200;
        options.maxHeight = c.height;
        options.numberOfLines = c.lines;
        options.lineBreakMode = c.mode;
        const TextMeasure::Layout shown = TextMeasure::layout(c.text, font, options);
        const TextMeasure::Layout reference = TextMeasure::layout(c.shortText, font, options);
        ASSERT_EQ(shown.lines.size(), reference.lines.size());
        for (qsizetype i = 0; i < shown.lines.size(); ++i)
            EXPECT_EQ(shownText(shown.lines[i]), shownText(reference.lines[i])) << i;
        EXPECT_EQ(shown.size, reference.size);
        EXPECT_TRUE(shown.truncated);

        UILabel label(QRectF(0, 0, 200, c.height > 0 ? c.height : 70));
        label.setFont(font);
        label.setNumberOfLines(c.lines);
        label.setLineBreakMode(c.mode);
        label.setText(c.text);
        if (c.lines > 0) {
            EXPECT_EQ(label.sizeThatFits(QSizeF(200, 0)), reference.size);
        }
        EXPECT_FALSE(label.snapshot(2).isNull());
    }
    // Laying out the whole 4 MiB took minutes; the cases above take
    // milliseconds: the bound only tells the two apart.
    EXPECT_LT(timer.elapsed(), 2000);
}

// Without a limit a text is laid out whole, in linear time: a 1 Mi-character
// line is as wide as its graphemes.
TEST_F(UiTextMeasureTest, AnUnlimitedLineIsMeasuredInLinearTime)
{
    const QString line = QStringLiteral("回款30,000元 ").repeated(1024 * 1024 / 10);
    const QFont font = Style::systemFont(15);
    const QFontMetricsF metrics(font);
    qreal expected = 0;
    for (QChar ch : QStringLiteral("回款30,000元")) expected += metrics.horizontalAdvance(ch);
    expected = expected * (1024 * 1024 / 10) + metrics.horizontalAdvance(QLatin1Char(' ')) * (1024 * 1024 / 10 - 1);
    QElapsedTimer timer;
    timer.start();
    const TextMeasure::Layout layout = TextMeasure::layout(line, font, TextMeasure::Options{});
    ASSERT_EQ(layout.lines.size(), 1);
    EXPECT_NEAR(layout.lines.first().width, expected, 0.01);
    // Eight seconds before; well under one now.
    EXPECT_LT(timer.elapsed(), 3000);
}

// The counted lines of the text an alert or a notice shows of a service.
TEST_F(UiTextMeasureTest, OutsideTextsAreCutBetweenCharacters)
{
    const QString emoji = QStringLiteral("👨‍👩‍👧");
    struct Case {
        const char* name;
        QString text;
        QString shown;
    };
    const Case cases[] = {
        {"short", QStringLiteral("客户不存在"), QStringLiteral("客户不存在")},
        {"exactly the limit", QString(1000, QLatin1Char('a')), QString(1000, QLatin1Char('a'))},
        {"one over", QString(1001, QLatin1Char('a')), QString(1000, QLatin1Char('a')) + QChar(0x2026)},
        {"an emoji on the cut", QString(998, QLatin1Char('a')) + emoji + "b",
         QString(998, QLatin1Char('a')) + QChar(0x2026)},
        {"a mark on the cut", QString(999, QLatin1Char('a')) + QStringLiteral("e\u0301z"),
         QString(999, QLatin1Char('a')) + QChar(0x2026)},
        // A cluster longer than is laid out of it is cut after its shown start.
        {"one letter under many marks", markedLetter(QLatin1Char('a'), 5000),
         markedLetter(QLatin1Char('a'), TextMeasureShown::kClusterUnits - 1) + QChar(0x2026)},
        {"a long cluster on the cut", QString(990, QLatin1Char('a')) + markedLetter(QLatin1Char('e'), 100),
         QString(990, QLatin1Char('a')) + markedLetter(QLatin1Char('e'), 9) + QChar(0x2026)},
        {"a long cluster just before the cut", QString(960, QLatin1Char('a')) + markedLetter(QLatin1Char('e'), 100),
         QString(960, QLatin1Char('a')) + markedLetter(QLatin1Char('e'), TextMeasureShown::kClusterUnits - 1)
             + QChar(0x2026)},
        // Marks outside the basic plane: the shown start keeps whole pairs.
        {"a pair on the cluster's cut", QStringLiteral("a") + QString::fromUcs4(U"\U0001D167").repeated(2000),
         QStringLiteral("a") + QString::fromUcs4(U"\U0001D167").repeated(15) + QChar(0x2026)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextMeasureShown::excerpt(c.text), c.shown);
    }
}

// An attributed excerpt ends in "…" of the last kept unit's colour and
// font, never an inline image.
TEST_F(UiTextMeasureTest, AnAttributedExcerptEndsInTheLastKeptLook)
{
    NSAttributedString::Attributes red{{QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::red)}};
    NSAttributedString text(QString(20, QLatin1Char('a')), red);
    text.append(NSAttributedString::withAttachment(std::make_shared<NSTextAttachment>()));
    text.append(NSAttributedString(QString(20, QLatin1Char('b'))));
    const NSAttributedString shown = TextMeasureShown::excerpt(text, 21);
    EXPECT_EQ(shown.string(), QString(20, QLatin1Char('a')) + QChar(QChar::ObjectReplacementCharacter) + QChar(0x2026));
    EXPECT_EQ(NSAttributedString::attachmentOf(shown.attributesAt(21)), nullptr);
    EXPECT_NE(NSAttributedString::attachmentOf(shown.attributesAt(20)), nullptr);
    EXPECT_EQ(TextMeasureShown::excerpt(text, 41).string(), text.string());
}

// One letter under thousands of marks is one cluster: its letter and first
// marks are laid out and drawn, the rest of it not at all, and what follows
// it is laid out as ever.
TEST_F(UiTextMeasureTest, OfAVeryLongClusterItsStartIsLaidOut)
{
    const QFont font = Style::systemFont(15);
    const QString text = markedLetter(QLatin1Char('a'), 100000) + QStringLiteral("b c");
    const auto shownText = [](const TextMeasure::Layout& layout) {
        QString shown;
        for (const TextMeasure::Line& line : layout.lines)
            for (const TextMeasure::Fragment& f : line.fragments) shown += f.text;
        return shown;
    };
    const QString start = markedLetter(QLatin1Char('a'), TextMeasureShown::kClusterUnits - 1);
    EXPECT_EQ(shownText(TextMeasure::layout(text, font, TextMeasure::Options{})), start + QStringLiteral("b c"));
    TextMeasure::Options oneLine;
    oneLine.maxWidth = 300;
    oneLine.numberOfLines = 1;
    oneLine.lineBreakMode = NSLineBreakMode::TruncatingTail;
    EXPECT_EQ(shownText(TextMeasure::layout(text, font, oneLine)), start + QStringLiteral("b c"));
    UILabel label(QRectF(0, 0, 300, 22));
    label.setFont(font);
    label.setText(text);
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, 0)), TextMeasure::sizeOfText(start + QStringLiteral("b c"), font));
    EXPECT_EQ(label.text(), text);
}

// A label without a line limit lays out the start of a huge text and "…",
// never every line of it; its text stays whole.
TEST_F(UiTextMeasureTest, ALabelWithoutALineLimitLaysOutTheStartOfAHugeText)
{
    const QFont font = Style::systemFont(15);
    const int limit = TextMeasureShown::kUnlimitedLabelLimit;
    const QString feeds(3 * limit, QLatin1Char('\n'));
    UILabel label;
    label.setFont(font);
    label.setNumberOfLines(0);
    label.setText(feeds);
    EXPECT_EQ(label.text(), feeds);
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, 0)),
              TextMeasure::sizeOfText(QString(limit, QLatin1Char('\n')) + QChar(0x2026), font, 300));
    NSAttributedString attributed(QStringLiteral("回款").repeated(limit));
    label.setAttributedText(attributed);
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, 0)),
              TextMeasure::sizeOfText(QStringLiteral("回款").repeated(limit / 2) + QChar(0x2026), font, 300));
    // A label of a few lines is left as it was.
    label.setNumberOfLines(2);
    EXPECT_EQ(label.sizeThatFits(QSizeF(300, 0)).height(), qCeil(2 * TextMeasure::lineHeight(font)));
}

// A shrink-to-fit label (a list's total amount) takes the largest size its
// text fits at, down to its floor; a service's figure of megabytes gets the
// floor and shows its start, while the label keeps the whole text.
TEST_F(UiTextMeasureTest, AShrinkToFitLabelTakesTheLargestSizeItsTextFitsAt)
{
    constexpr qreal kWidth = 90;
    constexpr int kSize = 17;
    constexpr int kFloor = 9;   // half the size, rounded
    const auto fits = [&](const QString& text, int size) {
        return QFontMetricsF(Style::systemFont(size)).horizontalAdvance(text) <= kWidth;
    };
    // The size a short text fits at, or the floor.
    const auto largestFit = [&](const QString& text) {
        for (int size = kSize; size > kFloor; --size)
            if (fits(text, size))
                return size;
        return kFloor;
    };
    struct Case {
        const char* name;
        QString text;
        int size;
    };
    const QString shrinks = QStringLiteral("¥1,234,567.89");
    const QString tooLong = QStringLiteral("¥1,234,567,890.00").repeated(3);
    ASSERT_FALSE(fits(shrinks, kSize));
    ASSERT_GT(largestFit(shrinks), kFloor);
    ASSERT_FALSE(fits(tooLong, kFloor + 1));
    const Case cases[] = {
        {"fits as it is", QStringLiteral("¥30,000"), kSize},
        {"shrinks", shrinks, largestFit(shrinks)},
        {"too long at any size", tooLong, kFloor},
        {"4 MiB of figures", QString(4 * 1024 * 1024, QLatin1Char('8')), kFloor},
        {"4 MiB of Chinese", QStringLiteral("回款").repeated(2 * 1024 * 1024), kFloor},
        {"an amount after a service's text", QString(3000, QLatin1Char('0')) + QStringLiteral("元"), kFloor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UILabel label(QRectF(0, 0, kWidth, 24));
        label.setFont(Style::systemFont(kSize));
        label.setAdjustsFontSizeToFitWidth(true);
        label.setMinimumScaleFactor(0.5);
        label.setText(c.text);
        EXPECT_EQ(label.displayFont().pixelSize(), c.size);
        EXPECT_EQ(label.text(), c.text);
        // Drawn at that size: something shows, and the label is unchanged.
        const QImage drawn = label.snapshot(1);
        bool inked = false;
        for (int y = 0; y < drawn.height() && !inked; ++y)
            for (int x = 0; x < drawn.width() && !inked; ++x)
                inked = qAlpha(drawn.pixel(x, y)) > 128;
        EXPECT_TRUE(inked);
        EXPECT_EQ(label.displayFont().pixelSize(), c.size);
    }
}

// A label lower than its font's line (figures in a header) draws its glyphs
// whole: the commas and descenders keep all their ink rows.
TEST_F(UiTextMeasureTest, ALabelLowerThanItsLineDrawsWholeGlyphs)
{
    const QString text = QStringLiteral("30,000 gjy");
    const QFont font = Style::systemFont(15);
    ASSERT_GT(TextMeasure::lineHeight(font), 18);
    // The rows a picture has ink in (darker than half grey on white).
    const auto inkRows = [](const QImage& image) {
        int first = -1, last = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    if (first < 0) first = y;
                    last = y;
                    break;
                }
        return std::pair{first, last};
    };
    QImage free(400, 120, QImage::Format_ARGB32);
    free.fill(Qt::white);
    {
        QPainter painter(&free);
        painter.scale(2, 2);
        TextMeasure::draw(painter, TextMeasure::layout(text, font, TextMeasure::Options{}), QPointF(10, 15), 0,
                          Qt::black);
    }
    const auto [freeTop, freeBottom] = inkRows(free);
    ASSERT_GE(freeTop, 0);
    for (qreal height : {16.0, 17.0}) {
        SCOPED_TRACE(height);
        UILabel label(QRectF(0, 0, 120, height));
        label.setBackgroundColor(Qt::white);
        label.setFont(font);
        label.setText(text);
        const QImage shot = label.snapshot(2).convertToFormat(QImage::Format_ARGB32);
        const auto [top, bottom] = inkRows(shot);
        ASSERT_GE(top, 0);
        EXPECT_GT(top, 0);
        EXPECT_LE(bottom, shot.height() - 1);
        EXPECT_NEAR(bottom - top, freeBottom - freeTop, 1);
    }
}

// --- Images ----------------------------------------------------------------------

class UiImageTest : public CrmTest {
protected:
    static void SetUpTestSuite()
    {
        const QString rcc = QString::fromLocal8Bit(qgetenv("CRM_TEST_DATA")) + "/ui_test_images.rcc";
        ASSERT_TRUE(QResource::registerResource(rcc)) << qPrintable(rcc);
        UIImage::clearNamedCache();
    }
};

TEST_F(UiImageTest, MissingNameGivesAPlaceholderNeverNull)
{
    for (const QString& name : {QStringLiteral("no_such_image"), QStringLiteral(""),
                                QStringLiteral("HudToast.bundle/missing.png"), QStringLiteral("../../etc/passwd")}) {
        SCOPED_TRACE(name.toStdString());
        const UIImage image = UIImage::imageNamed(name);
        EXPECT_FALSE(image.isNull());
        EXPECT_TRUE(image.isPlaceholder());
        EXPECT_EQ(image.size(), QSizeF(30, 30));
        EXPECT_FALSE(UIImage::hasImageNamed(name));
    }
}

TEST_F(UiImageTest, NamedImagesPreferTheDoubleScale)
{
    const UIImage star = UIImage::imageNamed(QStringLiteral("ui_test_star"));
    EXPECT_FALSE(star.isPlaceholder());
    EXPECT_EQ(star.scale(), 2);
    EXPECT_EQ(star.size(), QSizeF(20, 20));   // 40x40 pixels at scale 2
    EXPECT_EQ(UIImage::imageNamed(QStringLiteral("ui_test_star.png")).size(), QSizeF(20, 20));
    const UIImage plain = UIImage::imageNamed(QStringLiteral("ui_test_plain"));
    EXPECT_EQ(plain.scale(), 1);
    EXPECT_EQ(plain.size(), QSizeF(10, 6));
    EXPECT_TRUE(UIImage::hasImageNamed(QStringLiteral("ui_test_plain")));
}

// A named picture's size comes from its file's header; its pixels are read
// the first time they are needed (from several threads at once, and through
// a copy made before), and equal a direct decode of the file.
TEST_F(UiImageTest, NamedPicturesAreReadWhenTheirPixelsAreFirstNeeded)
{
    UIImage::clearNamedCache();
    const UIImage star = UIImage::imageNamed(QStringLiteral("ui_test_star"));
    const UIImage capped = star.stretchableImage(5, 5);
    EXPECT_FALSE(star.isNull());
    EXPECT_EQ(star.size(), QSizeF(20, 20));
    EXPECT_EQ(capped.size(), QSizeF(20, 20));
    const QImage direct = QImage(QStringLiteral(":/images/ui_test_star@2x.png")).convertToFormat(QImage::Format_ARGB32);
    ASSERT_FALSE(direct.isNull());
    QList<QFuture<QImage>> readers;
    for (int i = 0; i < 4; ++i)
        readers.append(QtConcurrent::run([star] { return star.image().convertToFormat(QImage::Format_ARGB32); }));
    for (QFuture<QImage>& reader : readers)
        EXPECT_EQ(reader.result(), direct);
    EXPECT_EQ(capped.image().convertToFormat(QImage::Format_ARGB32), direct);
    EXPECT_EQ(UIImage::imageNamed(QStringLiteral("ui_test_star")).image().convertToFormat(QImage::Format_ARGB32), direct);
}

// Every picture of the client's resources: the size a name gives before its
// pixels are read is the one the image reader states for the file, and the
// one the decoded pixels have.
TEST_F(UiImageTest, EveryNamedPictureHasTheSizeItsFileStates)
{
    UIImage::clearNamedCache();
    QDirIterator it(QStringLiteral(":/images"), {QStringLiteral("*.png")}, QDir::Files);
    int pictures = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        QString name = QFileInfo(path).completeBaseName();
        const qreal scale = name.endsWith(QLatin1String("@3x")) ? 3 : name.endsWith(QLatin1String("@2x")) ? 2 : 1;
        if (scale > 1)
            name.chop(3);
        const UIImage named = UIImage::imageNamed(name);
        if (named.scale() != scale)
            continue;   // another scale of the same name is the one chosen
        ++pictures;
        QImageReader reader(path);
        const QSize stated = reader.size();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(named.size() * scale, QSizeF(stated));
        const QImage pixels = named.image();
        EXPECT_EQ(pixels.size(), stated);
        EXPECT_EQ(named.size() * scale, QSizeF(stated));
    }
    EXPECT_GT(pictures, 100);
}

TEST_F(UiImageTest, DecodesBytesAndRefusesNonImages)
{
    const UIImage red = UIImage::render(QSizeF(8, 4), 2, [](QPainter& p) { p.fillRect(0, 0, 8, 4, Qt::red); });
    const UIImage decoded = UIImage::imageWithData(red.pngData(), 2);
    EXPECT_EQ(decoded.size(), QSizeF(8, 4));
    EXPECT_EQ(decoded.image().pixelColor(3, 3), QColor(Qt::red));
    EXPECT_TRUE(UIImage::imageWithData(QByteArray("not an image")).isNull());
    EXPECT_TRUE(UIImage::imageWithData({}).isNull());
}

TEST_F(UiImageTest, JpegQualityChangesTheSize)
{
    const UIImage photo = UIImage::render(QSizeF(100, 100), 2, [](QPainter& p) {
        for (int i = 0; i < 100; i += 4) p.fillRect(QRectF(i, 0, 2, 100), QColor::fromHsv(i * 3, 200, 200));
        p.drawText(QRectF(0, 0, 100, 100), Qt::AlignCenter, QStringLiteral("照片"));
    });
    const QByteArray best = photo.jpegData(1.0);
    const QByteArray small = photo.jpegData(0.3);
    ASSERT_FALSE(best.isEmpty());
    EXPECT_LT(small.size(), best.size());
    QBuffer buffer(const_cast<QByteArray*>(&best));
    QImageReader reader(&buffer, "jpg");
    EXPECT_EQ(reader.size(), QSize(200, 200));
}

TEST_F(UiImageTest, StretchableImageKeepsItsCaps)
{
    // A 10x10 image: black border of 3 points, white centre.
    const UIImage bubble = UIImage::render(QSizeF(10, 10), 1, [](QPainter& p) {
        p.fillRect(0, 0, 10, 10, Qt::black);
        p.fillRect(3, 3, 4, 4, Qt::white);
    });
    const UIImage stretchable = bubble.stretchableImage(5, 5);
    EXPECT_TRUE(stretchable.isStretchable());
    EXPECT_EQ(stretchable.leftCapWidth(), 5);
    EXPECT_EQ(stretchable.capInsets(), QMarginsF(5, 5, 4, 4));
    const UIImage resizable = bubble.resizableImage(QMarginsF(3, 3, 3, 3));
    const UIImage big = resizable.resized(QSizeF(100, 40), 1);
    EXPECT_EQ(big.size(), QSizeF(100, 40));
    EXPECT_EQ(big.image().pixelColor(1, 20), QColor(Qt::black));    // the left cap stays 3 wide
    EXPECT_EQ(big.image().pixelColor(4, 20), QColor(Qt::white));
    EXPECT_EQ(big.image().pixelColor(98, 20), QColor(Qt::black));
    EXPECT_FALSE(bubble.isStretchable());
}

TEST_F(UiImageTest, CompositeDrawsOneImageOverAnother)
{
    const UIImage base = UIImage::render(QSizeF(10, 10), 2, [](QPainter& p) { p.fillRect(0, 0, 10, 10, Qt::white); });
    const UIImage dot = UIImage::render(QSizeF(2, 2), 2, [](QPainter& p) { p.fillRect(0, 0, 2, 2, Qt::blue); });
    const UIImage both = base.composited(dot, QRectF(4, 4, 2, 2));
    EXPECT_EQ(both.size(), QSizeF(10, 10));
    EXPECT_EQ(both.scale(), 2);
    EXPECT_EQ(both.image().pixelColor(10, 10), QColor(Qt::blue));
    EXPECT_EQ(both.image().pixelColor(2, 2), QColor(Qt::white));
}

} // namespace
