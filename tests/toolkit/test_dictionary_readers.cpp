/*
 * Checks how dictionary entries are read as 32-bit numbers, 64-bit numbers and text, and how JSON
 * bytes become the variants those readers receive. One parameterised test runs each entry through
 * all three readers. Further tests decode real bytes first, print nested containers and try
 * malformed input. The central rule is that a default replaces only a missing or null entry; text
 * without digits reads as 0.
 */
#include "CrmTest.h"
#include "toolkit/data/NSDataJSON.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <QJsonDocument>
#include <limits>

namespace {

using namespace NSDictionaryGetValue;

// The limits at which the readers clamp instead of wrapping around.
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();

// One entry read by all three readers with the defaults 7, 7 and "dflt".
struct ReaderCase {
    // Also becomes the test's name, so labels must stay distinct after other characters are
    // replaced by underscores.
    const char* label;
    QVariant entry;          // invalid: the key is missing
    int asInt;
    qint64 asInteger;
    QString asString;
};

class DictionaryReaders : public CrmTest, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(DictionaryReaders, ReadsTheEntry)
{
    const ReaderCase& c = GetParam();
    // The unrelated entry keeps the dictionary from being empty, so a missing "k" is a failed
    // lookup in a filled map.
    QVariantMap dict{{QStringLiteral("other"), 1}};
    // An invalid entry is left out altogether, while a null entry is valid and does get inserted.
    // That keeps the missing and null cases apart.
    if (c.entry.isValid())
        dict.insert(QStringLiteral("k"), c.entry);
    EXPECT_EQ(intValue(dict, 7, QStringLiteral("k")), c.asInt);
    EXPECT_EQ(integerValue(dict, 7, QStringLiteral("k")), c.asInteger);
    EXPECT_EQ(stringValueDefault(dict, QStringLiteral("dflt"), QStringLiteral("k")), c.asString);
}

// A valid variant holding nullptr, the form in which a decoded JSON null arrives.
const QVariant kNull = QVariant::fromValue(nullptr);

class JsonDataTest : public CrmTest {};

// Numbers in text are read as C does it: skip blanks, take a sign and digits, stop at the first
// other character. " 42 " gives 42, "4 2" gives 4 and "-" gives 0. 3000000000 exceeds 2147483647,
// so it clamps as int but fits as qint64. The text reader returns strings unchanged, blanks
// included, and prints containers as a description.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, DictionaryReaders,
    ::testing::Values(
        ReaderCase{"missing key gives the default", QVariant(), 7, 7, "dflt"},
        ReaderCase{"JSON null gives the default", kNull, 7, 7, "dflt"},
        ReaderCase{"JSON null kept as a JSON value gives the default", QVariant(QJsonValue()), 7, 7, "dflt"},
        ReaderCase{"empty text reads 0, not the default", QString(""), 0, 0, ""},
        ReaderCase{"number", 12, 12, 12, "12"},
        ReaderCase{"3000000000 clamps to 32 bits only", qlonglong(3000000000LL), kIntMax,
                   3000000000LL, "3000000000"},
        ReaderCase{"-3000000000 clamps to the smallest", qlonglong(-3000000000LL), kIntMin,
                   -3000000000LL, "-3000000000"},
        ReaderCase{"text beyond 64 bits clamps", QString("99999999999999999999"), kIntMax,
                   kInt64Max, "99999999999999999999"},
        ReaderCase{"negative text beyond 64 bits clamps", QString("-99999999999999999999"),
                   kIntMin, kInt64Min, "-99999999999999999999"},
        ReaderCase{"smallest 32-bit value exactly", QString("-2147483648"), kIntMin,
                   -2147483648LL, "-2147483648"},
        ReaderCase{"blanks around 42", QString(" 42 "), 42, 42, " 42 "},
        ReaderCase{"4 blank 2 reads 4", QString("4 2"), 4, 4, "4 2"},
        ReaderCase{"letters read 0 whatever the default", QString("abc"), 0, 0, "abc"},
        ReaderCase{"leading number of 12abc", QString("12abc"), 12, 12, "12abc"},
        ReaderCase{"explicit plus sign", QString("+5"), 5, 5, "+5"},
        ReaderCase{"minus sign", QString("-17x"), -17, -17, "-17x"},
        ReaderCase{"sign without digits", QString("-"), 0, 0, "-"},
        ReaderCase{"newline and tab are blanks", QString("\n\t 8"), 8, 8, "\n\t 8"},
        ReaderCase{"decimal number reads its integer part", 1.5, 1, 1, "1.5"},
        ReaderCase{"text 1.5", QString("1.5"), 1, 1, "1.5"},
        ReaderCase{"flag true is 1", true, 1, 1, "1"},
        ReaderCase{"flag false is 0", false, 0, 0, "0"},
        ReaderCase{"dictionary is its description", QVariantMap{{"a", 1}, {"b", "x y"}}, 0, 0,
                   "{\n    a = 1;\n    b = \"x y\";\n}"},
        ReaderCase{"list is its description", QVariantList{1, "two"}, 0, 0,
                   "(\n    1,\n    two\n)"}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) {
        // Test names may hold only letters, digits and underscores, so "text 1.5" becomes
        // "text_1_5".
        QString name = QString::fromUtf8(info.param.label);
        for (QChar& c : name) {
            if (!c.isLetterOrNumber())
                c = u'_';
        }
        return name.toStdString();
    });

TEST_F(JsonDataTest, JsonNullFromDecodedBytesGivesTheDefault)
{
    // Takes the path of real data, where the decoder chooses the variant types: null must still
    // give the default, the large count must still clamp, and true must still read as "1".
    const QVariantMap dict =
        NSDataJSON::toJson(R"({"success":null,"count":3000000000,"flag":true})").toMap();
    EXPECT_EQ(intValue(dict, 9, QStringLiteral("success")), 9);
    EXPECT_EQ(stringValueDefault(dict, QStringLiteral("none"), QStringLiteral("success")),
              QStringLiteral("none"));
    EXPECT_EQ(intValue(dict, 0, QStringLiteral("count")), kIntMax);
    EXPECT_EQ(integerValue(dict, 0, QStringLiteral("count")), 3000000000LL);
    EXPECT_EQ(stringValueDefault(dict, QString(), QStringLiteral("flag")), QStringLiteral("1"));
}

TEST_F(JsonDataTest, NestedContainersPrintLikeTheirDescription)
{
    // Puts a map inside a list inside a map, so that indentation is checked over several levels.
    // QVariantMap sorts its keys, so "list" comes before "sub".
    const QVariantMap dict{
        {QStringLiteral("k"),
         QVariantMap{{QStringLiteral("list"), QVariantList{QVariantMap{{"a", 1}}, kNull}},
                     {QStringLiteral("sub"), QVariantMap{{"b", QString()}}}}}};
    // A nested opening bracket repeats the indentation of its own level. After "list = " come four
    // more spaces, and the map in the list gets 8 + 8 = 16, while its closing brace gets only 8.
    // Null and empty text are printed in quotes.
    EXPECT_EQ(stringValueDefault(dict, QString(), QStringLiteral("k")),
              QStringLiteral("{\n"
                             "    list =     (\n"
                             "                {\n"
                             "            a = 1;\n"
                             "        },\n"
                             "        \"<null>\"\n"
                             "    );\n"
                             "    sub =     {\n"
                             "        b = \"\";\n"
                             "    };\n"
                             "}"));
}

struct JsonCase {
    const char* bytes;
    QMetaType::Type type;   // UnknownType: nothing decoded
};

TEST_F(JsonDataTest, ToJsonDecodesDictionariesAndListsOnly)
{
    // Blank, cut-off and malformed bytes decode to nothing, and so do a bare number and a bare
    // string, although both are valid JSON values. Empty containers do count as decoded.
    const JsonCase cases[] = {
        {"", QMetaType::UnknownType},
        {"   ", QMetaType::UnknownType},
        {"nul", QMetaType::UnknownType},
        {"{\"a\":1", QMetaType::UnknownType},
        {"5", QMetaType::UnknownType},
        {"\"text\"", QMetaType::UnknownType},
        {"{}", QMetaType::QVariantMap},
        {"{\"a\":[1,{\"b\":null}]}", QMetaType::QVariantMap},
        {"[1,2]", QMetaType::QVariantList},
        {"[]", QMetaType::QVariantList},
    };
    for (const JsonCase& c : cases) {
        const QVariant v = NSDataJSON::toJson(QByteArray(c.bytes));
        // An invalid QVariant has the type id UnknownType, so this one comparison covers failures
        // as well.
        EXPECT_EQ(v.typeId(), int(c.type)) << c.bytes;
    }
    const QVariantMap decoded = NSDataJSON::toJson("{\"a\":[1,{\"b\":null}]}").toMap();
    const QVariantMap inner = decoded.value("a").toList().value(1).toMap();
    // A nested null stays in the map as a nullptr value. The key is present, and it is left to the
    // readers to turn it into their default.
    EXPECT_EQ(inner.value("b").typeId(), int(QMetaType::Nullptr));
}

} // namespace
