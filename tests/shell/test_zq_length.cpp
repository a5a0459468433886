/*
 * Checks how ZQLength measures and cuts text and how it formats amounts, mostly through tables of
 * inputs with expected results. Lengths come in two scales: plain UTF-16 units, and a weight in
 * which an ASCII character counts 1 and any other unit 2. The amount rule corrects a text field in
 * place, while the cuts and the grouping return a string.
 */
#include "CrmTest.h"
#include "toolkit/text/ZQLength.h"
#include "ui/UITextField.h"

#include <QLocale>

namespace {

// Four Chinese characters and a family emoji (three people joined by two
// zero-width joiners: one character of eight UTF-16 units).
const QString kChinese4 = QStringLiteral("中文输入");
const QString kFamily = QStringLiteral("👨\u200D👩\u200D👧");

class ZQLengthTest : public CrmTest {};

TEST_F(ZQLengthTest, CountsAsciiAndOtherUnits)
{
    struct Case {
        QString text;
        QStringList counts;
        qint64 weighted;
    };
    // The counts are decimal strings, ASCII characters first and other UTF-16 units second. "ab中文"
    // has 2 and 2, so it weighs 2 × 1 + 2 × 2 = 6; a surrogate pair is two other units, so one
    // emoji weighs 4.
    const Case cases[] = {
        {QString(), {"0", "0"}, 0},
        {QStringLiteral("ab中文"), {"2", "2"}, 6},
        {QStringLiteral("😀"), {"0", "2"}, 4},
        {QStringLiteral("a\u00e9"), {"1", "1"}, 3},
        {kFamily, {"0", "8"}, 16},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ZQLength::asciiLengthOfString(c.text), c.counts) << c.text.toStdString();
        EXPECT_EQ(ZQLength::weightedLength(c.text), c.weighted) << c.text.toStdString();
    }
}

TEST_F(ZQLengthTest, WeightedCutKeepsTheLongestPrefixOfWholeCharacters)
{
    struct Case {
        QString text;
        qint64 limit;
        QString kept;
    };
    const Case cases[] = {
        {QStringLiteral("abcdefghijk"), 10, QStringLiteral("abcdefghij")},
        {QStringLiteral("中文输入法啊"), 10, QStringLiteral("中文输入法")},
        {QStringLiteral("abc") + kChinese4, 10, QStringLiteral("abc中文输")},
        {kChinese4 + QStringLiteral("abc"), 10, kChinese4 + QStringLiteral("ab")},
        // The weight of the prefix decides, not where the ASCII letters stand.
        {QStringLiteral("中abcdefghij"), 10, QStringLiteral("中abcdefgh")},
        {QStringLiteral("中文ab"), 4, QStringLiteral("中文")},
        {QStringLiteral("abcdef中文输"), 10, QStringLiteral("abcdef中文")},
        // Surrogate pairs, emoji sequences and combining marks stay whole.
        {QStringLiteral("ab😀c"), 5, QStringLiteral("ab")},
        {QStringLiteral("😀😀"), 6, QStringLiteral("😀")},
        {QStringLiteral("a") + kFamily, 10, QStringLiteral("a")},
        {QStringLiteral("a") + kFamily, 17, QStringLiteral("a") + kFamily},
        {QStringLiteral("ae\u0301"), 3, QStringLiteral("a")},
        // Within the limit nothing changes; a limit of 0 or less keeps nothing.
        {QStringLiteral("abc"), 3, QStringLiteral("abc")},
        {QStringLiteral("abc"), 0, QString()},
        {QStringLiteral("abc"), -1, QString()},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQLength::prefixWithinWeight(c.text, c.limit), c.kept)
            << c.text.toStdString() << " / " << c.limit;
}

TEST_F(ZQLengthTest, UnitCutNeverSplitsACharacter)
{
    EXPECT_EQ(ZQLength::prefixWithinUnits(QStringLiteral("12345"), 3), QStringLiteral("123"));
    EXPECT_EQ(ZQLength::prefixWithinUnits(QStringLiteral("1😀"), 2), QStringLiteral("1"));
    EXPECT_EQ(ZQLength::prefixWithinUnits(QStringLiteral("1😀"), 3), QStringLiteral("1😀"));
    // Qt's grapheme finder reports a boundary inside the emoji's surrogate
    // pair after this Malayalam sign; the cut still keeps the pair whole.
    const QString sign = QStringLiteral("\u0D3D");
    EXPECT_EQ(ZQLength::prefixWithinUnits(sign + QStringLiteral("👧"), 2), sign);
    // The sign weighs 2 and each half of the pair 2, so a limit of 4 ends exactly inside the pair.
    EXPECT_EQ(ZQLength::prefixWithinWeight(sign + QStringLiteral("👧x"), 4), sign);
    EXPECT_EQ(ZQLength::prefixWithinUnits(sign + QStringLiteral("👧x"), 3), sign + QStringLiteral("👧"));
}

TEST_F(ZQLengthTest, AmountRuleCorrectsTheField)
{
    struct Case {
        QString typed;
        QString shown;
    };
    // With 2 decimals and a budget of 11, digits without a point stop at nine, yet "123456789.12"
    // stands at 12 units because the point is not counted. A lone or second point goes; a single
    // one after digits stays.
    const Case cases[] = {
        {QStringLiteral("."), QString()},
        {QStringLiteral("05"), QStringLiteral("0")},
        {QStringLiteral("0."), QStringLiteral("0.")},
        {QStringLiteral("12."), QStringLiteral("12.")},
        {QStringLiteral("1234567890"), QStringLiteral("123456789")},
        {QStringLiteral("123456789"), QStringLiteral("123456789")},
        {QStringLiteral("12.345"), QStringLiteral("12.34")},
        {QStringLiteral("12.3."), QStringLiteral("12.3")},
        {QStringLiteral("123456789.12"), QStringLiteral("123456789.12")},
        // Only a two-character text is checked for a leading zero.
        {QStringLiteral("0123"), QStringLiteral("0123")},
        {QString(), QString()},
    };
    for (const Case& c : cases) {
        UITextField field;
        // The field is filled first because the rule edits it in place; cases needing no
        // correction expect the typed text still there.
        field.setText(c.typed);
        ZQLength::decimalLimit(2, 11, &field, c.typed);
        EXPECT_EQ(field.text(), c.shown) << c.typed.toStdString();
    }
}

TEST_F(ZQLengthTest, AmountRuleCutsBeyondTheBudgetWithAPoint)
{
    // Budget 4 with 3 digits after the point: a fifth unit beyond the point's is cut.
    UITextField field;
    const QString typed = QStringLiteral("1234.56");
    field.setText(typed);
    ZQLength::decimalLimit(3, 4, &field, typed);
    EXPECT_EQ(field.text(), QStringLiteral("1234."));
}

TEST_F(ZQLengthTest, GroupsTheIntegerPartByThousands)
{
    struct Case {
        QString text;
        QString grouped;
    };
    // Reading stops at the first character that cannot belong to the number, so "12ab34" gives
    // "12" and "abc" gives "0". Commas already present are accepted, and decimals are carried over
    // ungrouped. An empty text stays empty instead of becoming "0".
    const Case cases[] = {
        {QStringLiteral("1234567.891"), QStringLiteral("1,234,567.891")},
        {QStringLiteral("1,234"), QStringLiteral("1,234")},
        {QStringLiteral(".5"), QStringLiteral(".5")},
        {QStringLiteral("007"), QStringLiteral("7")},
        {QStringLiteral("abc"), QStringLiteral("0")},
        {QStringLiteral("12ab34"), QStringLiteral("12")},
        {QStringLiteral(" -1234"), QStringLiteral("-1,234")},
        {QString(), QString()},
        // Past the 64-bit range the amount stays whole.
        {QStringLiteral("99999999999999999999"), QStringLiteral("99,999,999,999,999,999,999")},
        {QStringLiteral("-12345678901234567890123.45"), QStringLiteral("-12,345,678,901,234,567,890,123.45")},
        {QStringLiteral("-0"), QStringLiteral("0")},
        {QStringLiteral("+1000"), QStringLiteral("1,000")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ZQLength::changeStr(c.text), c.grouped) << c.text.toStdString();
}

TEST_F(ZQLengthTest, GroupsWithACommaWhateverTheSystemLocale)
{
    const QLocale before;
    for (const QLocale& locale : {QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::French),
                                  QLocale(QLocale::Hindi, QLocale::India)}) {
        QLocale::setDefault(locale);
        // German groups with points and Hindi as 12,34,567, so a result that followed the default
        // locale would fail here.
        EXPECT_EQ(ZQLength::changeStr(QStringLiteral("1234567")), QStringLiteral("1,234,567"))
            << locale.name().toStdString();
        EXPECT_EQ(ZQLength::changeStr(QStringLiteral("1234567.5")), QStringLiteral("1,234,567.5"));
    }
    // The default locale is process-wide and would carry over into later tests. EXPECT_EQ does not
    // leave the function on a mismatch, so the restore still runs.
    QLocale::setDefault(before);
}

} // namespace
