// Measuring chat texts as the rich-text label lays them out, and the plain
// display text of a content.
#include "CrmTest.h"

#include "foundation/AppConfig.h"
#include "im/store/FeedModel.h"
#include "toolkit/richtext/FaceLabel.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"

#include <QFontMetricsF>
#include <cmath>

namespace {

class RichTextMeasure : public CrmTest {
protected:
    // The version selects between layouts: below 7 calTextSize adds a stepped height, and from 9 a
    // single line is rounded by another rule. Tests that depend on either set it first.
    static void setSystemVersion(const char* version)
    {
        AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QString::fromLatin1(version));
    }
    // Goes straight to the view's measure, without the stepped height that FeedModel::calTextSize
    // adds on old systems.
    static QRectF measure(const QSizeF& size, const QString& text, double lineSpace = 3)
    {
        return VKRichTextView::boundingRectWithSize(size, Style::systemFont(14), text, lineSpace, Qt::black,
                                                    Qt::white);
    }
    // One line's height before rounding: the font's ascent, descent and
    // leading and the measure's gap of 3.
    static double lineHeight()
    {
        const QFontMetricsF metrics(Style::systemFont(14));
        return metrics.ascent() + metrics.descent() + metrics.leading() + 3;
    }
};

TEST_F(RichTextMeasure, OneLineIsRoundedUpBeforeNine)
{
    setSystemVersion("8.0");
    const QRectF rect = measure(QSizeF(300, 10000), QStringLiteral("hi"));
    // The cast to float comes before rounding up, so that noise in the last digits of a double
    // cannot add a point: 20.0000000001 becomes 20 and stays 20, not 21.
    EXPECT_DOUBLE_EQ(rect.height(), std::ceil(static_cast<float>(lineHeight())));
    EXPECT_GT(rect.width(), 0);
    EXPECT_LT(rect.width(), 300);
    EXPECT_EQ(rect.topLeft(), QPointF(0, 0));
}

TEST_F(RichTextMeasure, TheRoundingOfOneLine)
{
    // Before 9 the height goes up to the next whole point, and 20.0 stays. From 9 it goes to the
    // next half point strictly above: 20.0 and 20.3 give 20.5, while 20.5 and 20.7 give 21.
    // Version 10.2 makes sure versions are not compared as text, where "10" would sort before "9".
    const struct {
        const char* version;
        double height;
        double rounded;
    } cases[] = {
        {"8.0", 20.3, 21}, {"8.0", 20.0, 20}, {"8.0", 20.7, 21}, {"6.1", 20.3, 21},
        {"9.0", 20.3, 20.5}, {"9.0", 20.0, 20.5}, {"9.0", 20.5, 21}, {"9.0", 20.7, 21}, {"10.2", 20.3, 20.5},
    };
    for (const auto& c : cases) {
        setSystemVersion(c.version);
        EXPECT_DOUBLE_EQ(VKRichTextView::roundSingleLineHeight(c.height), c.rounded)
            << c.version << " " << c.height;
    }
}

TEST_F(RichTextMeasure, SeveralLinesTakeTheLimitsWidthAndTheSumOfTheirHeights)
{
    setSystemVersion("9.0");
    const QFontMetricsF metrics(Style::systemFont(14));
    // 25 characters, 10 to a line, wrapped at any character: three lines.
    const QString text(25, QChar(0x4E00));
    // The extra point leaves room for ten characters without letting an eleventh in, so 25
    // characters split into 10, 10 and 5.
    const double width = metrics.horizontalAdvance(QString(10, QChar(0x4E00))) + 1;
    const QRectF rect = measure(QSizeF(width, 10000), text);
    // Once the text wraps, the width is the limit itself and not that of the longest line, and the
    // height is the plain sum, without the rounding of a single line.
    EXPECT_DOUBLE_EQ(rect.width(), width);
    EXPECT_NEAR(rect.height(), 3 * lineHeight(), 1e-9);

    // A word longer than a line breaks between its letters too.
    const QRectF word = measure(QSizeF(40, 10000), QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
    EXPECT_DOUBLE_EQ(word.width(), 40);
    EXPECT_GT(word.height(), 2 * lineHeight());
}

TEST_F(RichTextMeasure, TheLineSpacingGivenIsNotUsed)
{
    // Long enough to wrap at 100 points, so the check covers several lines here and a single line
    // with "hi". Spacings of 10 and 3 give the same size because the gap of 3 is fixed.
    const QString text = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五");
    EXPECT_EQ(measure(QSizeF(100, 10000), text, 10), measure(QSizeF(100, 10000), text, 3));
    EXPECT_EQ(measure(QSizeF(300, 10000), "hi", 10), measure(QSizeF(300, 10000), "hi", 3));
}

TEST_F(RichTextMeasure, TextIsMeasuredAsTheLabelShowsIt)
{
    const QSizeF limit(300, 10000);
    // The id between the at signs is not shown, so it must not add to the width.
    EXPECT_EQ(FeedModel::calTextSize(limit, QStringLiteral("@1024@@Lin hi")),
              FeedModel::calTextSize(limit, QStringLiteral("@Lin hi")));

    // An empty text measures as two blanks: one line.
    const QSizeF blank = FeedModel::calTextSize(limit, QStringLiteral("  "));
    EXPECT_EQ(FeedModel::calTextSize(limit, QString()), blank);
    EXPECT_EQ(FeedModel::calTextSize(limit, QStringLiteral("")), blank);
    EXPECT_DOUBLE_EQ(blank.height(), std::ceil(static_cast<float>(lineHeight())));

    // An emoji takes one square as wide as the font's line, measured in
    // whole points.
    const QFontMetricsF metrics(Style::systemFont(14));
    EXPECT_DOUBLE_EQ(measure(limit, QStringLiteral("[蛋糕]")).width(), std::ceil(metrics.lineSpacing()));
}

// A one-line text is as wide as its glyphs reach, in whole points: laid out
// again at that width (as its bubble lays it out) it keeps its one line,
// also where the last glyph leans past its advance.
TEST_F(RichTextMeasure, AOneLineTextKeepsItsLineAtItsMeasuredWidth)
{
    setSystemVersion("9.0");
    const QSizeF limit(300, 10000);
    // Slashes and backslashes are glyphs that may lean past their advance; the other endings cover
    // a trailing blank, an emoji, a face code and a link.
    const QString endings[] = {
        QStringLiteral("1/2/"),   QStringLiteral("http://"),        QStringLiteral("//"),
        QStringLiteral("明天见/"), QStringLiteral("文件在 D:\\资料\\"), QStringLiteral("明天见 "),
        QStringLiteral("明天见"),  QStringLiteral("好的😀"),          QStringLiteral("收到[微笑]"),
        QStringLiteral("见 http://z.cn/p3"),
    };
    for (const QString& text : endings) {
        SCOPED_TRACE(text.toStdString());
        for (const int size : {14, 16}) {
            const QFont font = Style::systemFont(size);
            const QSizeF measured = FeedModel::calTextSize(limit, text, font);
            // Narrower than the limit: one line (several take the limit's width).
            EXPECT_LT(measured.width(), limit.width()) << size;
            // A number equal to its own ceiling is whole.
            EXPECT_EQ(measured.width(), std::ceil(measured.width())) << size;
            // The second layout gets the first one's width as its limit. Were that width a
            // fraction too small, the last glyph would wrap, and the size would come back taller.
            EXPECT_EQ(FeedModel::calTextSize(QSizeF(measured.width(), 10000), text, font), measured) << size;
        }
    }
}

TEST_F(RichTextMeasure, OldSystemsAddASteppedHeight)
{
    // The addition grows in steps of 5 and not in proportion: 17 gains 5 but 18 gains 10, and 30
    // gains 10 but 31 gains 15. The values sit on both sides of those edges.
    const struct {
        double height;
        double grown;
    } cases[] = {{30, 40}, {31, 46}, {17, 22}, {18, 28}, {5, 10}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(c.height + FeedModel::oldSystemStep(c.height), c.grown) << c.height;

    const QSizeF limit(200, 10000);
    const QString text = QStringLiteral("一二三四五六七八九十一二三四五六七八九十一二三四五");
    // One short text and one that wraps, since the two get their heights in different ways.
    for (const QString& measured : {QStringLiteral("hi"), text}) {
        setSystemVersion("8.0");
        const QSizeF now = FeedModel::calTextSize(limit, measured);
        setSystemVersion("6.1");
        const QSizeF old = FeedModel::calTextSize(limit, measured);
        // The step is taken from the height already measured for 8.0, and the width is not
        // touched.
        EXPECT_DOUBLE_EQ(old.height(), now.height() + FeedModel::oldSystemStep(now.height()));
        EXPECT_DOUBLE_EQ(old.width(), now.width());
    }
    // 7.0 is the first version checked here without the step, so it must measure exactly as 8.0
    // does.
    setSystemVersion("7.0");
    const QSizeF seven = FeedModel::calTextSize(limit, text);
    setSystemVersion("8.0");
    EXPECT_EQ(seven, FeedModel::calTextSize(limit, text));
}

TEST_F(RichTextMeasure, TheAttributedTextCarriesFontSpacingAndColour)
{
    const QFont font = Style::systemFont(16);
    const std::optional<NSMutableAttributedString> string =
        VKRichTextView::createAttributedStringWithText(QStringLiteral("你好"), font, 7, Qt::red, Qt::white);
    // The string is dereferenced next, so a missing one has to stop the test here.
    ASSERT_TRUE(string);
    // Index 1 is the last of the two characters, which shows that the attributes reach the end of
    // the text.
    const NSAttributedString::Attributes attributes = string->attributesAt(1);
    EXPECT_EQ(NSAttributedString::fontOf(attributes), font);
    EXPECT_EQ(NSAttributedString::colorOf(attributes), QColor(Qt::red));
    const std::optional<NSParagraphStyle> paragraph = NSAttributedString::paragraphStyleOf(attributes);
    ASSERT_TRUE(paragraph);
    // The spacing given is carried in the paragraph style, although boundingRectWithSize takes no
    // account of it.
    EXPECT_DOUBLE_EQ(paragraph->lineSpacing, 7);
    EXPECT_EQ(paragraph->lineBreakMode, NSLineBreakMode::CharWrapping);
    // A null text gives no attributed string at all, so callers have to check the optional.
    EXPECT_FALSE(VKRichTextView::createAttributedStringWithText(QString(), font, 3, Qt::red, Qt::white));
}

TEST_F(RichTextMeasure, PlainDisplayTexts)
{
    // A known face code becomes one blank, and an unknown one stays as typed. A link becomes 网页链接
    // and takes the blank after it along, so "ok" follows directly. A mention loses its id but
    // keeps the name.
    const struct {
        QString content;
        QString shown;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral(""), QStringLiteral("")},
        {QStringLiteral("a[蛋糕]b"), QStringLiteral("a b")},
        {QStringLiteral("@1024@@Lin hi"), QStringLiteral("@Lin hi")},
        {QStringLiteral("see http://a.cn/x ok"), QStringLiteral("see 网页链接ok")},
        {QStringLiteral("#话题#"), QStringLiteral("#话题#")},
        {QStringLiteral("[不存在]"), QStringLiteral("[不存在]")},
    };
    for (const auto& c : cases) {
        const QString shown = FaceLabel::parseContent(c.content);
        EXPECT_EQ(shown, c.shown) << c.content.toStdString();
        // QString compares null and empty as equal, so the difference needs a check of its own.
        EXPECT_EQ(shown.isNull(), c.shown.isNull()) << c.content.toStdString();
    }
}

} // namespace
