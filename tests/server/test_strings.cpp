// Input checks, sort orders, pinyin keys and the small text helpers.
#include "ServerTest.h"
#include "records/ZQBaseModel.h"
#include "server/ChineseString.h"
#include "server/NSStringPinyin.h"
#include "server/NSStringURL.h"
#include "server/NSStringZQAddition.h"
#include "server/PinyinFirstLetter.h"
#include "server/ZQLetChaNumUntil.h"
#include "server/ZQUtilities.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>

namespace {

// --- Typed phone numbers and SMS codes --------------------------------------

struct CheckRow {
    const char* name;
    bool mobile; // checkMobileNum, else verifyUnicode
    QString typed;
    bool passes;
    QString toast; // "" when none is shown
};

// GoogleTest finds this overload by the type's namespace and calls it for the parameter of a
// failing test. Without it the row would be printed as raw bytes.
void PrintTo(const CheckRow& row, std::ostream* os)
{
    *os << row.name;
}

// The toasts show over the window of a running client.
class InputCheckTable : public ServerTest, public ::testing::WithParamInterface<CheckRow> {};

TEST_P(InputCheckTable, AnswersAndShowsTheToast)
{
    const CheckRow& row = GetParam();
    const bool passed =
        row.mobile ? ZQUtilities::checkMobileNum(row.typed) : ZQUtilities::verifyUnicode(row.typed);
    EXPECT_EQ(passed, row.passes);
    // Compared on passing rows too, so accepted input must leave no toast behind. QString's ==
    // treats null and empty alike, so "" matches either form.
    EXPECT_EQ(driver.toastText(), row.toast);
}

// Spaces and a line break are dropped before the length test: "138 0013 8000\n" leaves eleven
// characters. An inner tab stays and counts, so "1380013\t8000" has twelve and fails. Letters
// pass, since the length decides and not the kind of character. Codes keep their spaces: " 123"
// counts as four.
INSTANTIATE_TEST_SUITE_P(
    Checks, InputCheckTable,
    ::testing::Values(CheckRow{"MobileInGroupsWithLineBreak", true, "138 0013 8000\n", true, ""},
                      CheckRow{"MobileWithTabsAround", true, "\t13800138000 ", true, ""},
                      CheckRow{"MobileOfAnyElevenCharacters", true, "abcdefghijk", true, ""},
                      CheckRow{"MobileTenDigits", true, "1380013800", false, "手机号格式不正确"},
                      CheckRow{"MobileTabInsideStays", true, "1380013\t8000", false,
                               "手机号格式不正确"},
                      CheckRow{"MobileEmpty", true, "", false, "请输入手机号"},
                      CheckRow{"MobileSpacesOnly", true, "   ", false, "请输入手机号"},
                      CheckRow{"CodeFourDigits", false, "1234", true, ""},
                      CheckRow{"CodeSpaceAndThreeDigits", false, " 123", true, ""},
                      CheckRow{"CodeThreeDigits", false, "123", false, "你输入的验证码位数不对"},
                      CheckRow{"CodeFiveDigits", false, "12345", false, "你输入的验证码位数不对"},
                      CheckRow{"CodeEmpty", false, "", false, "请输入验证码"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Cleaning, TrimsTheEndsAndRemovesInnerSpacesOnly)
{
    // Two steps show here. Trimming the ends leaves "1 38\t00\n13", then the inner space goes and
    // gives "138\t00\n13". The inner tab and line break survive, which is why a number with a tab
    // inside fails the mobile check above.
    EXPECT_EQ(ZQUtilities::removeSpaceAndNewline(QStringLiteral(" \t1 38\t00\n13 \r\n")),
              QStringLiteral("138\t00\n13"));
    // U+3000 is the wide space of Chinese input and U+0085 a line-break control. Both count as
    // blanks, so nothing remains.
    EXPECT_EQ(ZQUtilities::removeSpaceAndNewline(QStringLiteral("\u3000 \u0085")), QString());
}

// --- Sort orders -------------------------------------------------------------

RecordPtr person(const QString& name)
{
    auto p = std::make_shared<ZQPersonModel>();
    p->setName(name);
    return p;
}

TEST(SortOrders, PersonsSortByNameAndTextsByThemselves)
{
    QList<RecordPtr> people{person("carol"), person("Alice"), person("Bob")};
    // The sort function answers in three ways, negative, zero or positive, while std::sort wants a
    // strict "comes before". Testing for below zero gives that; letting zero through would break
    // the strict order std::sort requires.
    std::sort(people.begin(), people.end(), [](const RecordPtr& a, const RecordPtr& b) {
        return ZQUtilities::teamMemberUsersSort(a, b, nullptr) < 0;
    });
    QStringList names;
    for (const RecordPtr& p : people)
        names << p->property("Name").toString();
    EXPECT_EQ(names, (QStringList{"Alice", "Bob", "carol"}));
    // Two separate objects with the same name must compare as exactly zero, so the result depends
    // on the name and not on which object is passed.
    EXPECT_TRUE(ZQUtilities::teamMemberUsersSort(person("Bob"), person("Bob"), nullptr) == 0);

    // "#" is U+0023 and "A" is U+0041, so a comparison by character code puts the "#" title in
    // front of the letters.
    QStringList titles{"Z", "#", "A", "M"};
    std::sort(titles.begin(), titles.end(), [](const QString& a, const QString& b) {
        return ZQUtilities::sortByContactID(a, b, nullptr) < 0;
    });
    EXPECT_EQ(titles, (QStringList{"#", "A", "M", "Z"}));
}

// --- Pinyin ------------------------------------------------------------------

struct LetterRow {
    char16_t unit;
    char letter;
};

TEST(PinyinFirstLetter, TellingRowsOfTheTable)
{
    // Each character has one letter, whatever the word around it. 单, 曾 and 区 are read differently
    // as surnames, yet the table gives d, c and q. Outside U+4E00 to U+9FA5 the low byte comes
    // back: 0x9FA6 gives 0xA6, and "A", 0x0041, gives itself.
    const LetterRow rows[] = {
        {u'一', 'y'},
        {u'丁', 'd'},
        {u'中', 'z'},
        {u'人', 'r'},
        {u'张', 'z'},
        {u'李', 'l'},
        {u'王', 'w'},
        {u'阿', 'a'},
        {u'单', 'd'},
        {u'曾', 'c'},
        {u'区', 'q'},
        {u'长', 'z'},
        {u'行', 'x'},
        {0x9FA5, 'y'},
        // Outside the table: the low byte.
        {u'A', 'A'},
        {u'z', 'z'},
        {u'1', '1'},
        {u'#', '#'},
        {0x9FA6, char(0xA6)},
        {0x4DFF, char(0xFF)},
    };
    for (const LetterRow& row : rows)
        EXPECT_EQ(pinyinFirstLetter(row.unit), row.letter) << "U+" << std::hex << int(row.unit);
}

// No pinyin syllable begins with i, u or v, so one of these letters, or anything outside a to z,
// marks a wrong table entry.
TEST(PinyinFirstLetter, EveryTableEntryIsALetterOtherThanIUV)
{
    int offending = 0;
    // Both ends are included, 20902 characters in all. A bad entry does not stop the loop, so a
    // single run reports each one with its code.
    for (char32_t unit = 0x4E00; unit <= 0x9FA5; ++unit) {
        const char letter = pinyinFirstLetter(char16_t(unit));
        if (letter < 'a' || letter > 'z' || letter == 'i' || letter == 'u' || letter == 'v') {
            ++offending;
            ADD_FAILURE() << "U+" << std::hex << int(unit) << " gives " << int(letter);
        }
    }
    EXPECT_EQ(offending, 0);
}

struct KeysRow {
    const char* name;
    QString text;
    QString string;
    QString pinYin;
    QString shortLetter; // null: absent
};

void PrintTo(const KeysRow& row, std::ostream* os)
{
    *os << row.name;
}

class ChineseStringTable : public ::testing::TestWithParam<KeysRow> {};

TEST_P(ChineseStringTable, GivesTheKeys)
{
    const KeysRow& row = GetParam();
    const std::shared_ptr<ChineseString> keys = NSStringPinyin::chineseString(row.text);
    // The lines below dereference the pointer, so a missing result has to end the test here.
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->string(), row.string);
    // Null is checked apart from the text because QString's == calls a null and an empty string
    // equal. The plain comparisons would not notice one being given for the other.
    EXPECT_FALSE(keys->string().isNull());
    EXPECT_EQ(keys->pinYin(), row.pinYin);
    EXPECT_EQ(keys->pinYin().isNull(), row.pinYin.isNull());
    EXPECT_EQ(keys->shortLetter(), row.shortLetter);
    EXPECT_EQ(keys->shortLetter().isNull(), row.shortLetter.isNull());
}

// For "张三" the string is "zhang san", the pinYin its upper-case form "ZHANG SAN" and the short
// letter its first, "Z". Text that starts with no letter gets "#". Empty text has an empty pinYin
// but no short letter; absent text has neither, while its string is still empty and not null.
INSTANTIATE_TEST_SUITE_P(
    Keys, ChineseStringTable,
    ::testing::Values(KeysRow{"ChineseName", "张三", "zhang san", "ZHANG SAN", "Z"},
                      KeysRow{"SurnameWithoutSpecialReading", "单", "dan", "DAN", "D"},
                      KeysRow{"AsciiKeepsItsSpelling", "Tom Lee", "Tom Lee", "TOM LEE", "T"},
                      KeysRow{"Digits", "123", "123", "123", "#"},
                      KeysRow{"Sign", "+86", "+86", "+86", "#"},
                      KeysRow{"Empty", "", "", "", QString()},
                      KeysRow{"Absent", QString(), "", QString(), QString()}),
    [](const auto& info) { return std::string(info.param.name); });

// The title must be exactly one character from A to Z. "AB" fails by length, "a" by case, and "#",
// the short letter given to digits and signs, does not count as a letter.
TEST(NormalLetter, OnlyOneUpperCaseLetter)
{
    EXPECT_TRUE(NSStringPinyin::isNormalLetter("A"));
    EXPECT_TRUE(NSStringPinyin::isNormalLetter("Z"));
    for (const char* text : {"a", "AB", "", "#", "1"})
        EXPECT_FALSE(NSStringPinyin::isNormalLetter(QString::fromUtf8(text))) << text;
}

// --- Emoji and character classes -------------------------------------------

struct EmojiRow {
    const char* name;
    QString text;
    bool emoji;
};

void PrintTo(const EmojiRow& row, std::ostream* os)
{
    *os << row.name;
}

class EmojiTable : public ::testing::TestWithParam<EmojiRow> {};

TEST_P(EmojiTable, Detects)
{
    EXPECT_EQ(ZQLetChaNumUntil::stringContainsEmoji(GetParam().text), GetParam().emoji);
}

// U+1F600 is stored as the two units D83D DE00, so D83D alone is only half a character and does
// not count. U+1F900 is a whole pair, D83E DD00, and is still not detected, so being a pair is not
// enough. The keycap is found although an ordinary digit stands before U+20E3.
INSTANTIATE_TEST_SUITE_P(
    Emoji, EmojiTable,
    ::testing::Values(EmojiRow{"GrinningFace", QString::fromUcs4(U"名\U0001F600字"), true},
                      EmojiRow{"Sun", QStringLiteral("\u2600"), true},
                      EmojiRow{"Keycap", QStringLiteral("1\u20E3"), true},
                      EmojiRow{"Copyright", QStringLiteral("\u00A9"), true},
                      EmojiRow{"Star", QStringLiteral("ab\u2B50"), true},
                      EmojiRow{"LatinLetters", QStringLiteral("Alice"), false},
                      EmojiRow{"ChineseCharacters", QStringLiteral("张三"), false},
                      EmojiRow{"HeartWithVariationSelector", QStringLiteral("\u2764\uFE0F"), false},
                      EmojiRow{"LoneHighSurrogate", QString(QChar(0xD83D)), false},
                      EmojiRow{"BeyondTheRange", QString::fromUcs4(U"\U0001F900"), false},
                      EmojiRow{"Empty", QString(), false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CharacterClasses, LettersDigitsAndChinese)
{
    using namespace NSStringZQAddition;
    // 龥 is U+9FA5, the last character of the pinyin table tested above, and it still counts as
    // Chinese here.
    EXPECT_TRUE(isChineseOrEnglistCharactorOrNumberString("abc123中文龥"));
    EXPECT_FALSE(isChineseOrEnglistCharactorOrNumberString(""));
    EXPECT_FALSE(isChineseOrEnglistCharactorOrNumberString("a b"));
    EXPECT_FALSE(isChineseOrEnglistCharactorOrNumberString("一")); // the range's bounds are outside

    // This check is the wider one: blanks and empty text, which the check above refuses, pass
    // here. A hyphen or an emoji still fails.
    EXPECT_TRUE(ZQLetChaNumUntil::isLetCharactumber("abc 123_中文\t"));
    EXPECT_TRUE(ZQLetChaNumUntil::isLetCharactumber(""));
    EXPECT_FALSE(ZQLetChaNumUntil::isLetCharactumber("a-b"));
    EXPECT_FALSE(ZQLetChaNumUntil::isLetCharactumber(QString::fromUcs4(U"\U0001F600")));
}

TEST(Numbers, PureIntegerAndDecimal)
{
    using namespace NSStringZQAddition;
    // Blanks around the number and one leading sign are allowed. The whole text has to be used up,
    // so "12a" and "1.5" fail below, and a sign without digits is no number.
    for (const char* text : {"12", " -3 ", "+7", "0\n"})
        EXPECT_TRUE(isPureInt(text)) << text;
    for (const char* text : {"", "1.5", "12a", "-", " "})
        EXPECT_FALSE(isPureInt(text)) << text;
    // Digits on one side of the point are enough, as in "-.5" and "2.". An exponent needs digits
    // of its own, so "1e3" passes and "1e" does not.
    for (const char* text : {"1.5", "-.5", "1e3", "3", "2.", " 4.0E-2 "})
        EXPECT_TRUE(isPureFloat(text)) << text;
    for (const char* text : {"", ".", "1e", "abc", "1.2.3"})
        EXPECT_FALSE(isPureFloat(text)) << text;
}

// --- Digest, percent-encoding, Base64 ----------------------------------------

TEST(Md5, DigestOfTheUtf8Bytes)
{
    EXPECT_EQ(NSStringZQAddition::md5("abc"), QStringLiteral("900150983cd24fb0d6963f7d28e17f72"));
    // The digest is taken over the six UTF-8 bytes E4 B8 AD E6 96 87 and not over the two UTF-16
    // units QString holds.
    EXPECT_EQ(NSStringZQAddition::md5("中文"), QStringLiteral("a7bac2239fcdcb3a067903d8077c4a07"));
    // The bytes end at the first zero byte.
    EXPECT_EQ(NSStringZQAddition::md5(QString::fromUtf16(u"a\0b", 3)),
              QStringLiteral("0cc175b9c0f1b6a831c399e269772661"));
    // Empty and absent text give a null string instead of the digest of zero bytes, so callers
    // have to expect null.
    EXPECT_TRUE(NSStringZQAddition::md5("").isNull());
    EXPECT_TRUE(NSStringZQAddition::md5(QString()).isNull());
}

struct UrlRow {
    const char* name;
    QString text;
    QString encoded;
};

void PrintTo(const UrlRow& row, std::ostream* os)
{
    *os << row.name;
}

class UrlTable : public ::testing::TestWithParam<UrlRow> {};

TEST_P(UrlTable, EncodesAndDecodesBack)
{
    const UrlRow& row = GetParam();
    EXPECT_EQ(NSStringURL::URLEncodedString(row.text), row.encoded);
    // Existing escapes are kept when encoding, so text with a percent sign does not come back
    // unchanged: "100%25" encodes to itself but decodes to "100%".
    if (!row.text.contains(u'%')) {
        EXPECT_EQ(NSStringURL::URLDecodedString(row.encoded), row.text);
    }
}

// A space becomes %20, the slash stays, and 中 becomes its three UTF-8 bytes E4 B8 AD. The percent
// sign is left alone, so text that is already encoded is not encoded twice.
INSTANTIATE_TEST_SUITE_P(
    Url, UrlTable,
    ::testing::Values(UrlRow{"SpaceSlashAndChinese", "a b/中", "a%20b/%E4%B8%AD"},
                      UrlRow{"EscapeKept", "100%25", "100%25"},
                      UrlRow{"KeptSigns", "!$&'()*+,-./:;=?@_~#[]", "!$&'()*+,-./:;=?@_~#[]"},
                      UrlRow{"OtherSigns", "\"<>\\^`{|}", "%22%3C%3E%5C%5E%60%7B%7C%7D"},
                      UrlRow{"Empty", "", ""},
                      // A leading U+FEFF is a character of the text, not a mark to drop.
                      UrlRow{"LeadingByteOrderMarkKept", QStringLiteral("\uFEFFa"), "%EF%BB%BFa"},
                      UrlRow{"OnlyAByteOrderMark", QStringLiteral("\uFEFF"), "%EF%BB%BF"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(UrlDecoding, MalformedEscapesAndInvalidUtf8GiveNothing)
{
    EXPECT_EQ(NSStringURL::URLDecodedString("%e4%b8%ad%2f"), QStringLiteral("中/"));
    // "%E4%B8" holds two bytes of a three-byte character, "%zz" has no hex digits, and the last
    // two break off inside an escape. The result is null, which callers can tell from empty text.
    for (const char* text : {"%E4%B8", "%zz", "abc%", "%4"})
        EXPECT_TRUE(NSStringURL::URLDecodedString(text).isNull()) << text;
}

struct Base64Row {
    const char* name;
    QString text;
    // No value means the text could not be decoded. An empty array means it was decoded and held
    // no bytes.
    std::optional<QByteArray> bytes;
};

void PrintTo(const Base64Row& row, std::ostream* os)
{
    *os << row.name;
}

class Base64DecodingTable : public ::testing::TestWithParam<Base64Row> {};

TEST_P(Base64DecodingTable, Decodes)
{
    EXPECT_EQ(NSStringZQAddition::dataWithBase64EncodedString(GetParam().text), GetParam().bytes);
}

// Each character carries six bits. "TQ" has twelve: eight make "M" and four are left over. In
// "TWFuT" the last unit has only six, too few for a byte, so the whole text is refused. Blanks and
// "=" are skipped wherever they stand, so decoding goes on after the padding and gives "ManMan".
INSTANTIATE_TEST_SUITE_P(
    Base64, Base64DecodingTable,
    ::testing::Values(Base64Row{"FullUnit", "TWFu", QByteArray("Man")},
                      Base64Row{"TwoCharactersPadded", "TQ==", QByteArray("M")},
                      Base64Row{"TwoCharactersUnpadded", "TQ", QByteArray("M")},
                      Base64Row{"ThreeCharacters", "TWE", QByteArray("Ma")},
                      Base64Row{"SpaceAndPaddingSkipped", "TW\nFu =TWFu", QByteArray("ManMan")},
                      Base64Row{"Empty", "", QByteArray()},
                      Base64Row{"OneCharacterUnit", "TWFuT", std::nullopt},
                      Base64Row{"OutsideTheAlphabet", "TW*u", std::nullopt},
                      Base64Row{"NonAscii", "TWF中", std::nullopt},
                      Base64Row{"Absent", QString(), std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Base64, TextRoundTripAndEdges)
{
    using namespace NSStringZQAddition;
    EXPECT_EQ(base64EncodedStringFrom("Man"), QStringLiteral("TWFu"));
    EXPECT_EQ(base64EncodedStringFrom(QByteArray()), QStringLiteral(""));
    EXPECT_FALSE(base64EncodedStringFrom(QByteArray()).isNull());
    EXPECT_EQ(base64StringFromText("中文"), QStringLiteral("5Lit5paH"));
    EXPECT_EQ(textFromBase64String("5Lit5paH"), QStringLiteral("中文"));
    EXPECT_EQ(base64StringFromText(QString()), QStringLiteral(""));
    EXPECT_EQ(textFromBase64String(""), QStringLiteral(""));
    // Absent text gives empty text here, although dataWithBase64EncodedString answers the same
    // input with no value. Null is kept for text that cannot be decoded, as in the next two
    // checks.
    EXPECT_FALSE(textFromBase64String(QString()).isNull());
    EXPECT_TRUE(textFromBase64String("/w==").isNull()); // the byte 0xFF is no UTF-8
    EXPECT_TRUE(textFromBase64String("T").isNull());
    // A leading U+FEFF is a character of the text, not a mark to drop.
    for (const QString& text : {QStringLiteral("\uFEFF中文"), QStringLiteral("\uFEFF"),
                                QStringLiteral("\uFEFF\uFEFFx")}) {
        // A decoder that drops a byte order mark would lose the first character. The text of a
        // mark alone would then come back empty, and the one with two marks would lose one.
        EXPECT_EQ(textFromBase64String(base64StringFromText(text)), text);
    }

    EXPECT_EQ(unNilString(QString()), QStringLiteral(""));
    EXPECT_FALSE(unNilString(QString()).isNull());
    EXPECT_EQ(unNilString("x"), QStringLiteral("x"));
}

} // namespace
