/*
 * Checks how emoticon tokens, mobile numbers and web links are found in a text, and how tokens
 * become one-character gaps. The first test takes each table row through the separate steps (find
 * the ranges, replace them, shift them, read the numbers) and then through `prepare`, which must
 * arrive at the same values. The second compares the two link matchers with a bare search for
 * their patterns. The last two fix what comes back for input that cannot be searched or read.
 * Ranges are a location and a length, counted in QString characters.
 */
#include "TimelineTestSupport.h"
#include "kits/timeline/ILRegularExpressionManager.h"
#include "kits/timeline/NSArrayNSArray_ILExtension.h"
#include "kits/timeline/NSStringNSString_ILExtension.h"
#include "records/WXClickModel.h"

#include <gtest/gtest.h>

using namespace TimelineTestSupport;

namespace {

// `emoticons`, `mobiles` and `links` are ranges in `text`, while `placeholders` are ranges in
// `prepared`, where a token has shrunk to one space. In "a[em:3:]b[em:12:]" the second token
// starts at 9, but its space is at 3, because the first token lost 6 of its 7 characters and 9 − 6
// = 3.
struct SpanCase {
    const char* name;
    QString text;
    QList<NSRange> emoticons;
    QString prepared;
    QStringList placeholders;
    QStringList numbers;
    // A number needs no boundary around it: in "2013812345678901" the 11 digits from index 2 count
    // although other digits touch them on both sides. A "(86)" in front belongs to the match,
    // which makes it 15 long.
    QList<NSRange> mobiles;
    QList<NSRange> links;
};

TEST(SpanMatching, EmoticonsNumbersAndLinksAreFoundAsTheTableSays)
{
    const QList<SpanCase> cases = {
        {"two tokens", QStringLiteral("a[em:3:]b[em:12:]"), {{1, 7}, {9, 8}}, QStringLiteral("a b "),
         {QStringLiteral("{1, 1}"), QStringLiteral("{3, 1}")}, {QStringLiteral("3"), QStringLiteral("12")}, {}, {}},
        {"no token", QStringLiteral("plain text"), {}, QStringLiteral("plain text"), {}, {}, {}, {}},
        {"capital EM", QStringLiteral("[EM:5:]x"), {{0, 7}}, QStringLiteral(" x"), {QStringLiteral("{0, 1}")},
         {QStringLiteral("5")}, {}, {}},
        {"138 mobile", QStringLiteral("13812345678"), {}, QStringLiteral("13812345678"), {}, {}, {{0, 11}}, {}},
        {"(86) prefix", QStringLiteral("(86)13812345678"), {}, QStringLiteral("(86)13812345678"), {}, {},
         {{0, 15}}, {}},
        {"154 is no mobile", QStringLiteral("15412345678"), {}, QStringLiteral("15412345678"), {}, {}, {}, {}},
        {"183 is no mobile", QStringLiteral("18312345678"), {}, QStringLiteral("18312345678"), {}, {}, {}, {}},
        {"sixteen digits from 20138", QStringLiteral("2013812345678901"), {}, QStringLiteral("2013812345678901"),
         {}, {}, {{2, 11}}, {}},
        {"http link with query", QStringLiteral("http://abc.com/p?x=1"), {}, QStringLiteral("http://abc.com/p?x=1"),
         {}, {}, {}, {{0, 20}}},
        {"www link ends at a comma", QStringLiteral("www.abc.com, next"), {}, QStringLiteral("www.abc.com, next"),
         {}, {}, {}, {{0, 11}}},
        {"capital scheme and host", QStringLiteral("HTTP://ABC.COM"), {}, QStringLiteral("HTTP://ABC.COM"), {}, {},
         {}, {{0, 14}}},
        {"ftp link", QStringLiteral("ftp://files.org"), {}, QStringLiteral("ftp://files.org"), {}, {}, {}, {{0, 15}}},
        {"mobile inside a link path", QStringLiteral("http://a.com/13812345678"), {},
         QStringLiteral("http://a.com/13812345678"), {}, {}, {{13, 11}}, {{0, 24}}},
        {"empty text", QStringLiteral(""), {}, QStringLiteral(""), {}, {}, {}, {}},
    };
    for (const SpanCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto ranges = ILRegularExpressionManager::itemIndexesWithPattern(
            ILRegularExpressionManager::emotionPattern(), c.text);
        // The list is dereferenced below, so a missing value must end the test here. A text
        // without a token still has a value, an empty list.
        ASSERT_TRUE(ranges.has_value());
        EXPECT_EQ(*ranges, c.emoticons);
        EXPECT_EQ(NSStringNSString_ILExtension::replaceCharactersAtIndexes(c.text, *ranges, QStringLiteral(" ")),
                  c.prepared);
        EXPECT_EQ(NSArrayNSArray_ILExtension::offsetRangesInArrayBy(*ranges, 1), c.placeholders);
        // The expected items are the digits alone, "12" for "[em:12:]". The "none" fallback keeps
        // a missing result from passing as the empty list that the rows without tokens expect.
        EXPECT_EQ(NSStringNSString_ILExtension::itemsForPattern(c.text, ILRegularExpressionManager::emotionPattern(), 1)
                      .value_or(QStringList{QStringLiteral("none")}),
                  c.numbers);
        const QVariantList mobiles = ILRegularExpressionManager::matchMobileLink(c.text);
        EXPECT_EQ(rangesOf(mobiles), c.mobiles);
        const QVariantList links = ILRegularExpressionManager::matchWebLink(c.text);
        EXPECT_EQ(rangesOf(links), c.links);
        // Each item's `Name` is the matched text.
        for (const QVariant& entry : mobiles + links) {
            const auto span = ILRegularExpressionManager::readSpanEntry(entry);
            ASSERT_TRUE(span);
            EXPECT_EQ(span->second->Name(), c.text.mid(span->first.location, span->first.length));
            EXPECT_EQ(span->second->ID(), QString(""));
        }
        // One call must give what the separate steps above gave, or the text shown and its spans
        // would disagree.
        const auto prepared = ILRegularExpressionManager::prepare(c.text);
        EXPECT_EQ(prepared.text, c.prepared);
        EXPECT_EQ(prepared.numbers, c.numbers);
        QStringList placeholders;
        // `prepare` gives bare positions and the table holds range texts, so position 3 is
        // compared as "{3, 1}".
        for (int at : prepared.placeholders)
            placeholders.append(ILRegularExpressionManager::rangeText(NSRange{at, 1}));
        EXPECT_EQ(placeholders, c.placeholders);
    }
}

// The expected value is the pattern's own result, so a check made ahead of the search may save
// work but must not lose or add a match.
TEST(SpanMatching, MobilesAndLinksAreWhateverTheirPatternsFindInAnyText)
{
    // Texts with and without what a number or a link needs (a "1", "://",
    // "www" in any case), near misses, and where they sit in the text.
    const QStringList texts = {
        QStringLiteral("今天拜访客户，确认了报价"),
        QStringLiteral("电话13812345678请回"),
        QStringLiteral("(86)18012345678"),
        QStringLiteral("2345678902345"),
        QStringLiteral("见 http://a.cn/x 和 https://b.com"),
        QStringLiteral("WwW.abc.com"),
        QStringLiteral("wwwxabc.com"),
        QStringLiteral("ww w.abc.com"),
        QStringLiteral("w.w.w.abc.com"),
        QStringLiteral("ftp:/files.org"),
        QStringLiteral("FTP://files.org"),
        QStringLiteral("末尾www"),
        QStringLiteral("末尾://"),
        QStringLiteral("://www"),
        QStringLiteral(""),
    };
    for (const QString& text : texts) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_EQ(rangesOf(ILRegularExpressionManager::matchMobileLink(text)),
                  ILRegularExpressionManager::itemIndexesWithPattern(ILRegularExpressionManager::mobilePattern(), text)
                      .value_or(QList<NSRange>()));
        EXPECT_EQ(rangesOf(ILRegularExpressionManager::matchWebLink(text)),
                  ILRegularExpressionManager::itemIndexesWithPattern(ILRegularExpressionManager::webLinkPattern(), text)
                      .value_or(QList<NSRange>()));
    }
    // The loop above would also pass if both sides found nothing, so these two name the range. The
    // second shows that the character after "www" need not be a dot.
    EXPECT_EQ(rangesOf(ILRegularExpressionManager::matchWebLink(QStringLiteral("WwW.abc.com"))),
              (QList<NSRange>{{0, 11}}));
    EXPECT_EQ(rangesOf(ILRegularExpressionManager::matchWebLink(QStringLiteral("wwwxabc.com"))),
              (QList<NSRange>{{0, 11}}));
}

TEST(SpanMatching, AnAbsentTextOrABrokenPatternGivesNothing)
{
    // A null text gives no value at all, unlike a text that merely has no match.
    EXPECT_FALSE(ILRegularExpressionManager::itemIndexesWithPattern(ILRegularExpressionManager::emotionPattern(),
                                                                    QString()));
    // "([" leaves a group and a character class open, so it is not a valid expression; both search
    // functions answer with no value.
    EXPECT_FALSE(ILRegularExpressionManager::itemIndexesWithPattern(QStringLiteral("(["), QStringLiteral("x")));
    EXPECT_FALSE(NSStringNSString_ILExtension::itemsForPattern(QStringLiteral("x"), QStringLiteral("(["), 1));
}

TEST(SpanMatching, RangeTextsReadBackAndOtherFormsAreRefused)
{
    EXPECT_EQ(ILRegularExpressionManager::rangeText(NSRange{0, 4}), QStringLiteral("{0, 4}"));
    EXPECT_EQ(ILRegularExpressionManager::rangeFromText(QStringLiteral("{12, 3}")), (NSRange{12, 3}));
    EXPECT_FALSE(ILRegularExpressionManager::rangeFromText(QStringLiteral("12, 3")));
    // The key is a well-formed range, but the value is a number instead of a click model, and that
    // alone makes the entry unreadable.
    EXPECT_FALSE(ILRegularExpressionManager::readSpanEntry(QVariantMap{{QStringLiteral("{0, 1}"), 5}}));
}

} // namespace
