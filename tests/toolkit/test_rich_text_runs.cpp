#include "CrmTest.h"
#include "foundation/AppConfig.h"
#include "toolkit/CTRunDelegate.h"
#include "toolkit/RichTextPattern.h"
#include "toolkit/VKRichTextRunAt.h"
#include "toolkit/VKRichTextRunEmoji.h"
#include "toolkit/VKRichTextRunShortURL.h"
#include "toolkit/VKRichTextRunTopic.h"
#include "toolkit/VKRichTextRunURL.h"
#include "toolkit/VKRichTextView.h"
#include "ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

class RichTextRunsTest : public CrmTest {};

const QString kRun = QString::fromLatin1(kVKRichTextRunSelfAttributedName);
const QString kShort = QString::fromUtf8(VKRichTextRunShortURL::kDisplayText);

QColor colorAt(const NSAttributedString& text, int index)
{
    return NSAttributedString::colorOf(text.attributesAt(index)).value_or(QColor());
}

TEST_F(RichTextRunsTest, ShortLinksBecomeAnIconAndALabel)
{
    struct Case {
        const char* name;
        QString text;
        QString result;
        QStringList urls;   // per address, as matched
    };
    const QList<Case> cases{
        {"scheme between words", QStringLiteral("看 http://a.example.com/p?q=1 好"), "看" + kShort + "好",
         {QStringLiteral(" http://a.example.com/p?q=1 ")}},
        {"www without scheme", QStringLiteral("看 www.example.com 好"), "看" + kShort + "好",
         {QStringLiteral(" www.example.com ")}},
        {"https at the start", QStringLiteral("HTTPS://Example.ORG/x"), kShort, {QStringLiteral("HTTPS://Example.ORG/x")}},
        {"two addresses", QStringLiteral("a http://x.cn b www.y.com"), "a" + kShort + "b" + kShort,
         {QStringLiteral(" http://x.cn "), QStringLiteral(" www.y.com")}},
        {"blanks before www are taken", QStringLiteral("a   www.y.com"), "a" + kShort, {QStringLiteral("   www.y.com")}},
        {"no address", QStringLiteral("http 不是链接 a.b"), QStringLiteral("http 不是链接 a.b"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSAttributedString text(c.text);
        const QList<VKRichTextRunPtr> runs = VKRichTextRunShortURL::runsForAttributedString(text);
        EXPECT_EQ(text.string(), c.result);
        ASSERT_EQ(runs.size(), 2 * c.urls.size());
        for (int i = 0; i < c.urls.size(); ++i) {
            const VKRichTextRunPtr& icon = runs[2 * i];
            const VKRichTextRunPtr& label = runs[2 * i + 1];
            EXPECT_EQ(icon->url(), c.urls[i]);
            EXPECT_EQ(label->url(), c.urls[i]);
            EXPECT_TRUE(icon->isDrawSelf());
            EXPECT_FALSE(label->isDrawSelf());
            EXPECT_EQ(icon->text(), QStringLiteral("icon_short_link"));
            EXPECT_EQ(label->text(), QStringLiteral("网页链接"));
            EXPECT_EQ(label->range(), (NSRange{icon->range().location + 1, 4}));
            EXPECT_EQ(text.string().mid(icon->range().location, 5), kShort);
            EXPECT_EQ(colorAt(text, label->range().location), QColor(0, 125, 220));
            EXPECT_EQ(colorAt(text, icon->range().location), Style::clearColor());
            EXPECT_TRUE(text.attribute(QString::fromLatin1(kCTRunDelegateAttributeName), icon->range().location)
                            .value<CTRunDelegatePtr>());
            EXPECT_EQ(text.attribute(kRun, label->range().location).value<VKRichTextRunPtr>(), label);
        }
    }
}

TEST_F(RichTextRunsTest, MentionsShowTheNameAndKeepTheMember)
{
    NSAttributedString text(QStringLiteral("@1024@@Lin hi @7@@Wu ok"));
    const QList<VKRichTextRunPtr> runs = VKRichTextRunAt::runsForAttributedString(text, Qt::white);
    EXPECT_EQ(text.string(), QStringLiteral("@Lin hi @Wu ok"));
    ASSERT_EQ(runs.size(), 2);
    struct Expect {
        QString uid, uname, token;
        NSRange range;
    };
    const QList<Expect> expected{{"1024", "Lin ", "@1024@@Lin ", {0, 5}}, {"7", "Wu ", "@7@@Wu ", {8, 4}}};
    for (int i = 0; i < 2; ++i) {
        const auto at = std::dynamic_pointer_cast<VKRichTextRunAt>(runs[i]);
        ASSERT_TRUE(at);
        EXPECT_EQ(at->uid(), expected[i].uid);
        EXPECT_EQ(at->uname(), expected[i].uname);
        EXPECT_EQ(at->text(), expected[i].token);
        EXPECT_EQ(at->range(), expected[i].range);
        EXPECT_EQ(at->runColor(), QColor(Qt::white));
        EXPECT_EQ(colorAt(text, expected[i].range.location), QColor(Qt::white));
    }
    for (const QString& plain : {QStringLiteral("@Lin hi"), QStringLiteral("@12@Lin hi"), QStringLiteral("@1024@@Lin")}) {
        NSAttributedString unchanged(plain);
        EXPECT_TRUE(VKRichTextRunAt::runsForAttributedString(unchanged, Qt::white).isEmpty()) << plain.toStdString();
        EXPECT_EQ(unchanged.string(), plain);
    }
}

TEST_F(RichTextRunsTest, TopicsKeepTheirText)
{
    struct Case {
        QString text;
        QList<NSRange> ranges;
    };
    for (const Case& c : QList<Case>{{QStringLiteral("#销售# 好的"), {{0, 4}}},
                                     {QStringLiteral("# 销售# 好的"), {}},
                                     {QStringLiteral("#a##b#"), {{0, 3}, {3, 3}}}}) {
        SCOPED_TRACE(c.text.toStdString());
        NSAttributedString text(c.text);
        const QList<VKRichTextRunPtr> runs = VKRichTextRunTopic::runsForAttributedString(text, Qt::blue);
        EXPECT_EQ(text.string(), c.text);
        ASSERT_EQ(runs.size(), c.ranges.size());
        for (int i = 0; i < runs.size(); ++i)
            EXPECT_EQ(runs[i]->range(), c.ranges[i]);
    }
}

TEST_F(RichTextRunsTest, EmojiBecomeOneBlankEach)
{
    struct Case {
        const char* name;
        QString text;
        QString result;
        QList<NSRange> ranges;
    };
    const QList<Case> cases{
        {"one cake", QStringLiteral("[蛋糕]"), QStringLiteral(" "), {{0, 1}}},
        {"two in a row", QStringLiteral("[蛋糕][蛋糕]"), QStringLiteral("  "), {{0, 1}, {1, 1}}},
        {"cake then a word", QStringLiteral("[蛋糕]好的"), QStringLiteral(" 好的"), {{0, 1}}},
        {"a second [ restarts", QStringLiteral("[[蛋糕]"), QStringLiteral("[ "), {{1, 1}}},
        {"unknown name stays", QStringLiteral("[没有]"), QStringLiteral("[没有]"), {}},
        {"unclosed stays", QStringLiteral("a[蛋糕"), QStringLiteral("a[蛋糕"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSAttributedString text(c.text);
        const QList<VKRichTextRunPtr> runs = VKRichTextRunEmoji::runsForAttributedString(text);
        EXPECT_EQ(text.string(), c.result);
        ASSERT_EQ(runs.size(), c.ranges.size());
        for (int i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i]->range(), c.ranges[i]);
            EXPECT_TRUE(runs[i]->isDrawSelf());
            EXPECT_EQ(colorAt(text, c.ranges[i].location), Style::clearColor());
        }
    }
    NSAttributedString sized(QStringLiteral("a[蛋糕]b"));
    EXPECT_EQ(VKRichTextRunEmoji::runsForAttributedStringSize(sized), QStringList{QStringLiteral("[蛋糕]")});
    EXPECT_EQ(sized.string(), QStringLiteral("a b"));
    EXPECT_TRUE(sized.attributesAt(1).isEmpty());   // no decoration
    EXPECT_EQ(VKRichTextRunEmoji::faceImageByName(QStringLiteral("[蛋糕]")), QStringLiteral("expression_cake"));
    EXPECT_EQ(VKRichTextRunEmoji::faceImageByName(QStringLiteral("[没有]")), QStringLiteral("[没有]"));
}

TEST_F(RichTextRunsTest, EmojiDrawTheirImageInASquareTwoPointsLower)
{
    NSAttributedString text(QStringLiteral("[蛋糕]"));
    const VKRichTextRunPtr run = VKRichTextRunEmoji::runsForAttributedString(text).value(0);
    ASSERT_TRUE(run);
    QImage canvas(60, 60, QImage::Format_ARGB32);
    canvas.fill(Qt::transparent);
    {
        QPainter painter(&canvas);
        run->drawRunWithRect(painter, QRectF(10, 20, 100, 30));   // 30 x 30 at (10, 18)
    }
    EXPECT_EQ(canvas.pixelColor(5, 30).alpha(), 0);
    EXPECT_EQ(canvas.pixelColor(45, 30).alpha(), 0);
    EXPECT_NE(canvas.pixelColor(25, 40).alpha(), 0);

    // The placeholder is a square as high as the font's line on every system
    // version, on the baseline.
    const QFont font = Style::systemFont(14);
    NSAttributedString withFont(QStringLiteral("[蛋糕]"), {{QString::fromLatin1(kFontAttributeName), font}});
    const VKRichTextRunPtr sized = VKRichTextRunEmoji::runsForAttributedString(withFont).value(0);
    ASSERT_TRUE(sized);
    const double line = QFontMetricsF(font).lineSpacing();
    EXPECT_DOUBLE_EQ(sized->richTextRunGetAscent(), line);
    EXPECT_DOUBLE_EQ(sized->richTextRunGetWidth(), line);
    AppConfig::shared().setOverride(QStringLiteral("CRM_SYSTEM_VERSION"), QStringLiteral("9.0"));
    EXPECT_DOUBLE_EQ(sized->richTextRunGetAscent(), line);
    EXPECT_DOUBLE_EQ(sized->richTextRunGetWidth(), line);
    EXPECT_DOUBLE_EQ(sized->richTextRunGetDescent(), 0);
}

TEST_F(RichTextRunsTest, TheMaskPicksKindsInAFixedOrder)
{
    struct Case {
        const char* name;
        quint64 mask;
        QString result;
        int runs;
    };
    const QString text = QStringLiteral("@1024@@Lin hi #话题# [蛋糕] http://a.cn");
    const QList<Case> cases{
        {"nothing", 0, text, 0},
        {"0x1 selects nothing", VKRichTextView::kRunTypeNone, text, 0},
        {"the label's default", VKRichTextView::kDefaultRunTypeList, "@Lin hi #话题#  " + kShort, 5},
        {"links and mentions", 0x10010, QStringLiteral("@Lin hi #话题# [蛋糕]") + kShort, 3},
        {"emoji only", VKRichTextView::kRunTypeEmoji, QStringLiteral("@1024@@Lin hi #话题#   http://a.cn"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSAttributedString string(text);
        const QList<VKRichTextRunPtr> runs = VKRichTextView::createTextRunsWithAttString(string, c.mask, Qt::white);
        EXPECT_EQ(string.string(), c.result);
        EXPECT_EQ(runs.size(), c.runs);
    }
}

TEST_F(RichTextRunsTest, PlainAddressesAreFoundWithoutRewriting)
{
    NSAttributedString text(QStringLiteral("去 http://a.cn/x 看"));
    const QList<VKRichTextRunPtr> runs = VKRichTextRunURL::runsForAttributedString(text, Qt::green);
    EXPECT_EQ(text.string(), QStringLiteral("去 http://a.cn/x 看"));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]->text(), QStringLiteral(" http://a.cn/x "));
    EXPECT_EQ(runs[0]->range(), (NSRange{1, 15}));
    EXPECT_TRUE(runs[0]->url().isEmpty());
    EXPECT_EQ(colorAt(text, 5), QColor(Qt::green));
}

// The address patterns as first written: the path is a repeated group of a
// repeated class, and a run of blanks is tried from each of its blanks.
const char kOriginalPlain[] =
    R"(([ ]*(http|https|ftp|file){1}(:\/\/)?([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?)|([ ]*(www\.)([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?))";
const char kOriginalShort[] =
    R"([ ]?((http|https|ftp|file){1}(:\/\/)?([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?)|([ ]*(www\.)([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?))";

QList<NSRange> rangesOf(const QString& text, const QString& pattern)
{
    QList<NSRange> ranges;
    for (const QRegularExpressionMatch& match : RichTextPattern::matches(text, pattern))
        ranges.append(RichTextPattern::rangeOf(match));
    return ranges;
}

TEST_F(RichTextRunsTest, RewrittenAddressPatternsFindTheSameMatches)
{
    const QStringList corpus = QString::fromUtf8(dataFile(QStringLiteral("rich_text_corpus.txt")))
                                   .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(corpus.size(), 30);
    int withAddress = 0;
    for (const QString& line : corpus) {
        SCOPED_TRACE(line.toStdString());
        const QList<NSRange> plain = rangesOf(line, QString::fromLatin1(kOriginalPlain));
        EXPECT_EQ(rangesOf(line, VKRichTextRunURL::pattern()), plain);
        EXPECT_EQ(rangesOf(line, VKRichTextRunShortURL::pattern()), rangesOf(line, QString::fromLatin1(kOriginalShort)));
        withAddress += plain.isEmpty() ? 0 : 1;
    }
    EXPECT_GT(withAddress, 20);
}

} // namespace
