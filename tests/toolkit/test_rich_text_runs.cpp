/*
 * Checks how each kind of rich text run finds its tokens in an attributed string, what it puts in
 * their place and which attributes it leaves there. A typical test builds a string, hands it to a
 * kind's runsForAttributedString, which edits that string in place and returns the runs, and then
 * compares both. Run ranges are positions in the resulting text, not in the source. Later tests
 * combine the kinds through the view's mask, compare the address patterns with reference ones over
 * a corpus, and check that stopping decoration early changes neither text nor runs.
 */
#include "CrmTest.h"
#include "foundation/AppConfig.h"
#include "toolkit/richtext/CTRunDelegate.h"
#include "toolkit/richtext/RichTextPattern.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunEmoji.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/richtext/VKRichTextRunTopic.h"
#include "toolkit/richtext/VKRichTextRunURL.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <functional>
#include <limits>

namespace {

class RichTextRunsTest : public CrmTest {};

// Attribute under which decorated text stores its run, so a test can get from a text position back
// to the run.
const QString kRun = QString::fromLatin1(kVKRichTextRunSelfAttributedName);
// Five characters: one placeholder for the icon, then the four of the label. The ranges checked
// below rely on that split.
const QString kShort = QString::fromUtf8(VKRichTextRunShortURL::kDisplayText);

// Without a colour at the index the result is an invalid QColor, which equals no valid colour, so
// a missing attribute fails the comparison instead of passing as black.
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
    // Matching ignores case, as the HTTPS case shows, and takes the blank on either side of an
    // address, so the words around it close up. In the last case the first match takes "; " with
    // it; both characters are put back behind the label, and the second match starts right at its
    // scheme.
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
        // The marks that close a sentence after an address stay in the text
        // (with the blank after them); the runs carry them as matched.
        {"closing bracket", QStringLiteral("(见 http://z.cn/p3)"), "(见" + kShort + ")",
         {QStringLiteral(" http://z.cn/p3)")}},
        {"full stop", QStringLiteral("见 www.y.cn/p1."), "见" + kShort + ".", {QStringLiteral(" www.y.cn/p1.")}},
        {"comma and blank", QStringLiteral("看 www.y.cn/p1, 好"), "看" + kShort + ", 好",
         {QStringLiteral(" www.y.cn/p1, ")}},
        {"several marks", QStringLiteral("是 http://z.cn/a?)."), "是" + kShort + "?).",
         {QStringLiteral(" http://z.cn/a?).")}},
        {"a bracket the address opened", QStringLiteral("见 http://z.cn/a_(b) 好"), "见" + kShort + "好",
         {QStringLiteral(" http://z.cn/a_(b) ")}},
        {"marks after both addresses", QStringLiteral("(www.a.cn; http://b.cn.)"), "(" + kShort + "; " + kShort + ".)",
         {QStringLiteral("www.a.cn; "), QStringLiteral("http://b.cn.)")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NSAttributedString text(c.text);
        const QList<VKRichTextRunPtr> runs = VKRichTextRunShortURL::runsForAttributedString(text);
        EXPECT_EQ(text.string(), c.result);
        // Two runs per address. The loop indexes by that rule, so a wrong count has to stop the
        // case here.
        ASSERT_EQ(runs.size(), 2 * c.urls.size());
        for (int i = 0; i < c.urls.size(); ++i) {
            const VKRichTextRunPtr& icon = runs[2 * i];
            const VKRichTextRunPtr& label = runs[2 * i + 1];
            // Both runs carry the whole match, blanks and closing marks included, even where the
            // text shows those marks again after the label.
            EXPECT_EQ(icon->url(), c.urls[i]);
            EXPECT_EQ(label->url(), c.urls[i]);
            EXPECT_TRUE(icon->isDrawSelf());
            EXPECT_FALSE(label->isDrawSelf());
            EXPECT_EQ(icon->text(), QStringLiteral("icon_short_link"));
            EXPECT_EQ(label->text(), QStringLiteral("网页链接"));
            EXPECT_EQ(label->range(), (NSRange{icon->range().location + 1, 4}));
            EXPECT_EQ(text.string().mid(icon->range().location, 5), kShort);
            EXPECT_EQ(colorAt(text, label->range().location), QColor(0, 125, 220));
            // The icon is drawn by its run, so the placeholder character itself is painted in the
            // clear colour, and the run delegate checked next goes with it to supply the metrics.
            EXPECT_EQ(colorAt(text, icon->range().location), Style::clearColor());
            EXPECT_TRUE(text.attribute(QString::fromLatin1(kCTRunDelegateAttributeName), icon->range().location)
                            .value<CTRunDelegatePtr>());
            // Compares pointers: the text must hold the very run that was returned, not an equal
            // copy.
            EXPECT_EQ(text.attribute(kRun, label->range().location).value<VKRichTextRunPtr>(), label);
        }
    }
}

// A token is @id@@name and a closing blank. Rewriting drops the leading "@1024@", six characters,
// so the second token, at 14 in the source, ends up at 8.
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
    // The closing blank counts as part of the name, the token and the range, which is why {0, 5}
    // covers "@Lin " with its blank. text() keeps the token as it stood in the source.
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
    // Each of these lacks one part of a token: the id, the second @ before the name, or the blank
    // after it. The text must then stay as it was.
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
    // A blank right after the opening # rules a topic out. In "#a##b#" the # at 2 closes the first
    // topic and is not used again as an opening one, so the second starts at 3. Nothing is
    // replaced, so source and result positions agree.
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
    // A token of four characters shrinks to one blank, so the second of two in a row moves from 4
    // to 1. In "[[蛋糕]" the first bracket stays as text and the token starts at the second one,
    // hence {1, 1}.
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
    // This variant returns the matched tokens as strings and makes the same replacement, but adds
    // no attributes.
    EXPECT_EQ(VKRichTextRunEmoji::runsForAttributedStringSize(sized), QStringList{QStringLiteral("[蛋糕]")});
    EXPECT_EQ(sized.string(), QStringLiteral("a b"));
    EXPECT_TRUE(sized.attributesAt(1).isEmpty());   // no decoration
    EXPECT_EQ(VKRichTextRunEmoji::faceImageByName(QStringLiteral("[蛋糕]")), QStringLiteral("expression_cake"));
    // An unknown name comes back unchanged, so a non-empty result does not prove that there is an
    // image for it.
    EXPECT_EQ(VKRichTextRunEmoji::faceImageByName(QStringLiteral("[没有]")), QStringLiteral("[没有]"));
}

TEST_F(RichTextRunsTest, EmojiDrawTheirImageInASquareTwoPointsLower)
{
    NSAttributedString text(QStringLiteral("[蛋糕]"));
    // value(0) gives a null pointer for an empty list, so a missing run fails the assertion below
    // instead of indexing out of range.
    const VKRichTextRunPtr run = VKRichTextRunEmoji::runsForAttributedString(text).value(0);
    ASSERT_TRUE(run);
    QImage canvas(60, 60, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels; without the fill the alpha checks would read leftover
    // memory.
    canvas.fill(Qt::transparent);
    {
        // The painter lives in its own block so that drawing has ended before the pixels are read.
        QPainter painter(&canvas);
        run->drawRunWithRect(painter, QRectF(10, 20, 100, 30));   // 30 x 30 at (10, 18)
    }
    // The side of the square comes from the rectangle's height, so it spans x 10 to 40. The point
    // at 5 lies left of it, and the one at 45 would be covered if the image were stretched over
    // the full width of 100.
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
    // An ascent of a whole line together with the zero descent checked below puts the entire
    // square above the baseline.
    EXPECT_DOUBLE_EQ(sized->richTextRunGetAscent(), line);
    EXPECT_DOUBLE_EQ(sized->richTextRunGetWidth(), line);
    // The override comes after the run was made, and the same run is asked again: its metrics must
    // not depend on the system version at either time.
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
    // The last number counts runs, not tokens: the default mask gives one each for mention, topic
    // and emoji and two for the link, five in all. The link takes the blank before it, so the two
    // blanks in that result are the one after the topic and the emoji's own. With emoji only, the
    // link's blank stays and makes three.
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
    // The match stays in the text and is only coloured. text() holds it with its blanks, while
    // url() stays empty, unlike in the short link runs.
    const QList<VKRichTextRunPtr> runs = VKRichTextRunURL::runsForAttributedString(text, Qt::green);
    EXPECT_EQ(text.string(), QStringLiteral("去 http://a.cn/x 看"));
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0]->text(), QStringLiteral(" http://a.cn/x "));
    // One blank, 13 characters of address and one more blank make 15, starting after the first
    // character.
    EXPECT_EQ(runs[0]->range(), (NSRange{1, 15}));
    EXPECT_TRUE(runs[0]->url().isEmpty());
    EXPECT_EQ(colorAt(text, 5), QColor(Qt::green));
}

// The address patterns as first written: the path is a repeated group of a
// repeated class, and a run of blanks is tried from each of its blanks.
const char kOriginalPlain[] =
    R"(([ ]*(http|https|ftp|file){1}(:\/\/)?([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?)|([ ]*(www\.)([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?))";
// Unlike the plain pattern, this one takes at most one blank before a scheme; before www both take
// any number. In the path class \.-? and %-= are ranges, so they also cover brackets, commas and
// semicolons. That is how a mark that closes a sentence gets into a match.
const char kOriginalShort[] =
    R"([ ]?((http|https|ftp|file){1}(:\/\/)?([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?)|([ ]*(www\.)([\da-z-\.]+)\.([a-z]{2,6})([\/\w\.-?&#%-=]*)*\/?[ ]?))";

// Ranges come in the order of the matches, so comparing two of these lists compares their number,
// order and extent.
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
        // The corpus holds no expected ranges: what the reference pattern finds in a line is the
        // expectation for that line.
        const QList<NSRange> plain = rangesOf(line, QString::fromLatin1(kOriginalPlain));
        EXPECT_EQ(rangesOf(line, VKRichTextRunURL::pattern()), plain);
        EXPECT_EQ(rangesOf(line, VKRichTextRunShortURL::pattern()), rangesOf(line, QString::fromLatin1(kOriginalShort)));
        withAddress += plain.isEmpty() ? 0 : 1;
    }
    // Two empty lists are equal too, so a corpus with hardly any addresses would pass without
    // showing anything.
    EXPECT_GT(withAddress, 20);
}

// A rewrite that gathers the text past a position gives the same attributed
// text as one that hands every piece over at once, and the string holds the
// text up to every replacement that starts before that position.
TEST_F(RichTextRunsTest, RebuildingGivesTheSameTextWhereverGatheringStarts)
{
    const NSAttributedString::Attributes plain{{QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::black)}};
    const NSAttributedString::Attributes red{{QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::red)}};
    // A source of plain text with red stretches, so gathered pieces change
    // attributes inside gaps, at tokens and across both.
    NSAttributedString source(QStringLiteral("ab[x]cd[x][x]efg[x]hi[x][x][x]jk[x]"), plain);
    // The first stretch, 5 to 11, covers "cd", the token after it and two characters of the next
    // one. The second, 22 to 24, starts inside one token and ends inside its neighbour. The third,
    // 30 to 34, covers the gap "jk" and the last token.
    source.setAttributes(red, NSRange{5, 7});
    source.setAttributes(red, NSRange{22, 3});
    source.setAttributes(red, NSRange{30, 5});
    // Ranges count in the unedited source: {32, 3} is still the last token although earlier
    // replacements have changed the length. {21, 0} inserts ahead of the token that {21, 3}
    // replaces.
    struct Replacement {
        NSRange range;
        QString text;
    };
    // Shorter, longer, empty and insertions, in source order.
    const QList<Replacement> replacements{
        {{2, 3}, QStringLiteral(" ")},     {{7, 3}, QStringLiteral("长一些的")}, {{10, 3}, QString()},
        {{16, 3}, QStringLiteral(" ")},    {{21, 0}, QStringLiteral("插")},      {{21, 3}, QStringLiteral("·")},
        {{24, 3}, QStringLiteral("  ")},   {{27, 3}, QStringLiteral(" ")},       {{32, 3}, QStringLiteral("尾")},
    };
    // Works on a fresh copy of the source each time. It only ever clears the flag, so the caller
    // has to set it to true first.
    const auto rebuild = [&](int liveBelow, bool* heldWhileLive) {
        NSAttributedString string = source;
        {
            // There is no closing call. The block destroys the Rebuilt before the string is
            // returned, and the result is complete only then.
            RichTextPattern::Rebuilt rebuilt(string, liveBelow);
            for (const Replacement& r : replacements) {
                const int start = rebuilt.replace(r.range, r.text);
                // start is a position in the new text. The replacement of {7, 3} starts at 5,
                // after "ab", a blank and "cd", and is four characters long, so the string must
                // then be exactly 9 long, with none of the remaining source behind it.
                if (start < liveBelow && string.length() != start + r.text.size())
                    *heldWhileLive = false;
            }
        }
        return string;
    };
    bool eagerHeld = true;
    // With the largest int as the limit every replacement counts as live, which makes this result
    // the reference for the others.
    const NSAttributedString eager = rebuild(std::numeric_limits<int>::max(), &eagerHeld);
    EXPECT_TRUE(eagerHeld);
    EXPECT_EQ(eager.string(), QStringLiteral("ab cd长一些的efg hi插·   jk尾"));
    // The reference has 23 characters, so the limit runs from 0, where no position is live, to 24,
    // just past the end.
    for (int liveBelow = 0; liveBelow <= eager.length() + 1; ++liveBelow) {
        SCOPED_TRACE(liveBelow);
        bool held = true;
        const NSAttributedString gathered = rebuild(liveBelow, &held);
        EXPECT_TRUE(held);
        EXPECT_EQ(gathered.string(), eager.string());
        // Adds the attributes, which the string comparison above leaves out.
        EXPECT_TRUE(gathered == eager);
    }
}

// Every kind rewrites a long text to the same string wherever its decoration
// stops, and makes the same runs; only what comes before the stop is decorated.
TEST_F(RichTextRunsTest, KindsRewriteALongTextAlikeWhereverDecorationStops)
{
    // Holds one token of each kind in 28 characters. The loop stops at the first length of 4000 or
    // more, which is 143 copies and 4004 characters.
    const QString piece = QStringLiteral("[蛋糕]#话题# @7@@王 http://a.cn 字");
    QString text;
    while (text.size() < 4000)
        text += piece;
    using Kind = std::function<QList<VKRichTextRunPtr>(NSAttributedString&, int, bool)>;
    // The wrappers give all kinds one signature, since links and emoji take no colour. The int is
    // the position where decoration stops, and the bool says whether runs of tokens past it are
    // returned as well.
    const QList<QPair<const char*, Kind>> kinds{
        {"links", [](NSAttributedString& s, int below, bool past) {
             return VKRichTextRunShortURL::runsForAttributedString(s, below, past);
         }},
        {"mentions", [](NSAttributedString& s, int below, bool past) {
             return VKRichTextRunAt::runsForAttributedString(s, Qt::red, below, past);
         }},
        {"topics", [](NSAttributedString& s, int below, bool past) {
             return VKRichTextRunTopic::runsForAttributedString(s, Qt::red, below, past);
         }},
        {"emoji", [](NSAttributedString& s, int below, bool past) {
             return VKRichTextRunEmoji::runsForAttributedString(s, below, past);
         }},
    };
    const NSAttributedString::Attributes base{{QString::fromLatin1(kFontAttributeName), Style::systemFont(16)},
                                              {QString::fromLatin1(kForegroundColorAttributeName), QColor(Qt::black)}};
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        NSAttributedString whole(text, base);
        const QList<VKRichTextRunPtr> wholeRuns = kind(whole, std::numeric_limits<int>::max(), true);
        // Stops inside the text, at a token's start and just after it.
        ASSERT_GT(wholeRuns.size(), 9);
        // Link runs alternate between icon and label, so run 9 is a label and this stop falls
        // between the icon and the label of the fifth address. For the other kinds it is the start
        // of a whole token.
        const int tokenStart = wholeRuns[9]->range().location;
        // Stops are positions in the rewritten text, like the run ranges they are compared with.
        // At 0 nothing is decorated.
        for (const int below : {0, 1, 37, 1000, 3000, tokenStart, tokenStart + 1}) {
            SCOPED_TRACE(below);
            NSAttributedString cut(text, base);
            const QList<VKRichTextRunPtr> runs = kind(cut, below, true);
            EXPECT_EQ(cut.string(), whole.string());
            ASSERT_EQ(runs.size(), wholeRuns.size());
            for (int i = 0; i < runs.size(); ++i) {
                EXPECT_EQ(runs[i]->range(), wholeRuns[i]->range());
                EXPECT_EQ(runs[i]->text(), wholeRuns[i]->text());
                // The font must be right past the stop as well, where the text carries no run to
                // look it up from.
                EXPECT_EQ(runs[i]->font(), wholeRuns[i]->font());
            }
            for (const VKRichTextRunPtr& run : runs) {
                if (run->range().location < below) {
                    EXPECT_TRUE(cut.attributesAt(run->range().location).contains(kRun)) << run->range().location;
                }
            }
            // Past the stop the text carries the plain attributes only.
            for (const NSAttributedString::Run& run : cut.runs()) {
                if (run.range.location >= below) {
                    EXPECT_TRUE(run.attributes == base) << run.range.location;
                }
            }
            // Without the runs past the stop: the same text and decoration,
            // and the runs of the tokens that start before it.
            NSAttributedString withoutPast(text, base);
            const QList<VKRichTextRunPtr> started = kind(withoutPast, below, false);
            EXPECT_EQ(withoutPast.string(), whole.string());
            ASSERT_LE(started.size(), runs.size());
            for (int i = 0; i < runs.size(); ++i) {
                const bool tokenStartsBefore = i < started.size();
                if (tokenStartsBefore) {
                    EXPECT_EQ(started[i]->range(), runs[i]->range());
                    EXPECT_EQ(started[i]->text(), runs[i]->text());
                } else {
                    // Only the dropped runs are tested against the stop. The reverse would be
                    // wrong for links: a label may start at the stop while its icon lies before
                    // it, and it is then still returned.
                    EXPECT_GE(runs[i]->range().location, below) << i;
                }
            }
            ASSERT_EQ(withoutPast.runs().size(), cut.runs().size());
            for (int i = 0; i < cut.runs().size(); ++i) {
                EXPECT_EQ(withoutPast.runs()[i].range, cut.runs()[i].range);
                // Only the keys are compared. Each call makes its own runs, so the run objects
                // stored as values differ between the two strings.
                EXPECT_EQ(withoutPast.runs()[i].attributes.keys(), cut.runs()[i].attributes.keys());
            }
        }
    }
}

} // namespace
