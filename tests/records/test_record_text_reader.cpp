// Records read from JSON text (the JSON cache's entries) are the records the
// parsed document gives, for every record kind and every kind of value:
// texts with escapes and any UTF-8, whole and fractional numbers at the
// integer limits, nested records, record lists with odd elements, plain
// lists, and text the parser refuses or reads in its own way. Key/values
// read from text (a reply's) are the parsed document's key/values, and the
// reader refuses a document over its limits as the count over the text does.
#include "CrmTest.h"

#include "records/JsonKeyValues.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaProperty>
#include <cmath>

namespace {

using Mapper = ZQRecordMapper;

// Equal key/values down to the type of every value (a whole number is no
// double, a text no number), which a JSON comparison would not tell apart.
bool strictlyEqual(const QVariant& a, const QVariant& b, QString& where, const QString& path)
{
    if (a.metaType() != b.metaType()) {
        where = path + QStringLiteral(": ") + QString::fromLatin1(a.typeName()) + QStringLiteral(" / ") +
                QString::fromLatin1(b.typeName());
        return false;
    }
    // Records and shared lists that setters made are compared by what they hold.
    if (a.metaType() == QMetaType::fromType<RecordPtr>()) {
        const RecordPtr x = variantRecord(a);
        const RecordPtr y = variantRecord(b);
        if (!x || !y) {
            if (!x && !y)
                return true;
            where = path + QStringLiteral(": one record missing");
            return false;
        }
        return strictlyEqual(Mapper::keyValues(*x), Mapper::keyValues(*y), where, path);
    }
    if (a.metaType() == QMetaType::fromType<ListPtr>()) {
        const ListPtr x = a.value<ListPtr>();
        const ListPtr y = b.value<ListPtr>();
        if (!x || !y) {
            if (!x && !y)
                return true;
            where = path + QStringLiteral(": one list missing");
            return false;
        }
        return strictlyEqual(QVariant(*x), QVariant(*y), where, path);
    }
    if (a.metaType().id() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap();
        const QVariantMap y = b.toMap();
        if (x.keys() != y.keys()) {
            where = path + QStringLiteral(": keys ") + x.keys().join(u',') + QStringLiteral(" / ") + y.keys().join(u',');
            return false;
        }
        for (auto it = x.constBegin(); it != x.constEnd(); ++it)
            if (!strictlyEqual(it.value(), y.value(it.key()), where, path + u'.' + it.key()))
                return false;
        return true;
    }
    if (a.metaType().id() == QMetaType::QVariantList) {
        const QVariantList x = a.toList();
        const QVariantList y = b.toList();
        if (x.size() != y.size()) {
            where = path + QStringLiteral(": length");
            return false;
        }
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!strictlyEqual(x.at(i), y.at(i), where, path + QStringLiteral("[%1]").arg(i)))
                return false;
        return true;
    }
    if (a.metaType().id() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        if (x == y && std::signbit(x) == std::signbit(y))
            return true;
    } else if (a.metaType().id() == QMetaType::QString) {
        // An empty text and no text are told apart too.
        if (a == b && a.toString().isNull() == b.toString().isNull())
            return true;
    } else if (a == b) {
        return true;
    }
    where = path + QStringLiteral(": ") + QString::fromLatin1(a.typeName()) + u' ' + a.toString() +
            QStringLiteral(" / ") + b.toString();
    return false;
}

// The record the parsed document gives for the text.
RecordPtr parsedWay(const QString& kind, const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return Mapper::recordFromJson(kind, document.object());
}

// "" when reading the text gives the parsed document's record, else where they differ.
QString difference(const QString& kind, const QByteArray& text)
{
    const RecordPtr read = Mapper::recordFromJson(kind, text);
    const RecordPtr parsed = parsedWay(kind, text);
    if (!read || !parsed)
        return !read == !parsed ? QString() : QStringLiteral("one way gave no record");
    if (read->kind() != parsed->kind())
        return QStringLiteral("kinds differ");
    QString where;
    strictlyEqual(Mapper::keyValues(*read), Mapper::keyValues(*parsed), where, QStringLiteral("$"));
    return where;
}

// The JSON keys of a kind's fields.
QStringList fieldNames(const QString& kind)
{
    QStringList names;
    const RecordPtr record = ZQRecordRegistry::create(kind);
    const QMetaObject* meta = record->metaObject();
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
        names.append(QString::fromLatin1(meta->property(i).name()));
    return names;
}

// One object giving every field of the kind (and a key that is no field) the same value.
QByteArray everyFieldSetTo(const QStringList& names, const QByteArray& value)
{
    QByteArray text = "{";
    for (const QString& name : names)
        text += '"' + name.toUtf8() + "\":" + value + ',';
    return text + "\"notAField\":" + value + '}';
}

// Values of every kind, in forms the parser takes and forms it refuses.
QList<QByteArray> valueTexts()
{
    return {
        // texts
        R"("客户甲")", R"("")", R"("12")", R"(" 7 ")", R"("y")", R"("0.5")", R"("abc")",
        R"("\u00e9\/\n\t\"\\\b\f\r")", R"("\ud83d\ude00 \u0000")", "\"青禾 😀 Café\"",
        R"("\ufeff\ud83d\ude00")", R"("\ufffe")", "\"\xef\xbb\xbf\"", "\"a\xef\xbb\xbf\"", R"("\ufeff\ufeffa\ufeff")", R"("\ud800")", R"("\udc00x")", R"("\q")", "\"\x01\"", "\"\xff\"", "\"\xc0\x80\"", "\"\xed\xa0\x80\"",
        "\"\xef\xbf\xbf\"", "\"\xf4\x90\x80\x80\"", "\"abc",
        // numbers
        "0", "12", "-0", "-0.0", "1.0", "1.5", "2.5", "-2.5", "1e5", "1E2", "1e-2", "121.50001",
        "9007199254740993", "9223372036854775807", "9223372036854775808", "-9223372036854775808",
        "-9223372036854775809", "12345678901234567890123", "1e18", "9.3e18", "1e-300", "4.9e-324",
        "1e400", "2e-400", "1e308", "-1.7976931348623157e308", "1.7976931348623159e308", "1.", ".5", "+1", "01", "-", "1e",
        // other values
        "true", "false", "null", "tru", "{}", R"({"ID":"x","Name":"乙"})", "[]",
        R"([1,"a",{"ID":"p","Name":"丙"},null,[2],{"ID":"q"}])", R"([{"ID":"1"},{"ID":"1","ID":"2"}])",
        R"({"a":{"b":[1,{"c":null}]}})", "[1,]", R"({"ID":1,})",
    };
}

// A customer of the list, with fields of odd shapes.
const QByteArray kCustomer = R"({"ID":"1","Name":"甲","OwnerID":{"ID":"9","Name":"李雷"},)"
                             R"("RelUsers":[{"ID":"2"},3,"x",null,{"ID":"4","Gender":2}],"Lng":121.5,"Lat":31})";

// Whole texts of every shape: blanks, scalars, broken syntax, byte-order
// marks, escaped and repeated keys, lists of records and of odd elements.
QList<QByteArray> documentTexts()
{
    return {
        "{}", " \n\t{ } \r\n", "", "   ", "[]", "[{}]", "\"text\"", "12", "null",
        "{} x", "{}{}", "{", "}", R"({"count":1,})", R"({"count" 1})", R"({count:1})", R"({'count':1})",
        "\xef\xbb\xbf{\"count\":3}", R"({"count":3})" "\x0c", R"({"cou\u006et":3})",
        R"({"count":1,"count":2})", R"({"count":1,"count":null})", R"({"x":1,"x":2,"count":5})",
        R"({"list":[)" + kCustomer + "," + kCustomer + R"(],"count":2,"timestamp":"1420000000"})",
        R"({"list":[)" + kCustomer + R"(,{"ID":"1","ID":"2"}],"count":2})",
        R"({"list":[1,2,"x",[],{}],"timestamp":null})",
        R"({"list":{"ID":"1"},"count":"3"})",
        R"({"list":"none","count":true,"timestamp":12.5})",
        R"({"ID":0,"Gender":1e308,"Name":"\ufeff\ud83d\ude00","count":-0})",
    };
}

// The same object nested `depth` lists deep inside a customer list.
QByteArray nestedText(int depth)
{
    return R"({"list":[{"ID":"1","RelUsers":)" + QByteArray(depth, '[') + "1" + QByteArray(depth, ']') + "}]}";
}

const QList<int> kDepths = {3, 63, 64, 65, 200, 1100};

class RecordTextReader : public CrmTest {};

TEST_F(RecordTextReader, EveryKindReadsEveryKindOfValueAsTheParsedDocumentGivesIt)
{
    const QList<QByteArray> values = valueTexts();
    const QStringList kinds = ZQRecordRegistry::kinds();
    ASSERT_FALSE(kinds.isEmpty());
    for (const QString& kind : kinds) {
        const QStringList names = fieldNames(kind);
        for (const QByteArray& value : values) {
            const QByteArray text = everyFieldSetTo(names, value);
            const QString found = difference(kind, text);
            EXPECT_TRUE(found.isEmpty()) << kind.toStdString() << " with " << value.toStdString() << ": "
                                         << found.toStdString();
        }
    }
}

TEST_F(RecordTextReader, TextsOfEveryShapeGiveTheParsedDocumentsRecordOrNone)
{
    const QList<QByteArray> texts = documentTexts();
    const QStringList kinds = ZQRecordRegistry::kinds();
    for (const QByteArray& text : texts) {
        for (const QString& kind : kinds) {
            const QString found = difference(kind, text);
            EXPECT_TRUE(found.isEmpty()) << kind.toStdString() << " from " << text.toStdString() << ": "
                                         << found.toStdString();
        }
    }

    // Nesting beyond what the reader takes itself, and beyond what the parser takes.
    for (const int depth : kDepths) {
        const QString found = difference(QStringLiteral("ZQCustomerResult"), nestedText(depth));
        EXPECT_TRUE(found.isEmpty()) << "depth " << depth << ": " << found.toStdString();
    }

    // An unknown kind gives no record either way.
    EXPECT_FALSE(Mapper::recordFromJson(QStringLiteral("ZQNoSuchModel"), QByteArray("{}")));
}

// A field's value comes from the text, in declaration order after the
// record's own initial values, and a null keeps what the record starts with.
TEST_F(RecordTextReader, ACustomerListReadsIntoItsRecords)
{
    const RecordPtr record = Mapper::recordFromJson(
        QStringLiteral("ZQCustomerResult"),
        QByteArray(R"({"count":2,"timestamp":"1420000000","list":[)"
                   R"({"ID":"100","Name":"上海某某信息科技有限公司","Lng":121.5,"Lat":31,"Phone":null,)"
                   R"("OwnerID":{"ID":"5501","Name":"李雷"},"RelUsers":[{"ID":"2","Name":"韩梅梅"}]},)"
                   R"("skipped",{"ID":"101","Name":"\u9752\u79be"}]})"));
    const auto result = recordCast<ZQCustomerResult>(record);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->count(), QVariant(qint64(2)));
    ASSERT_TRUE(result->list());
    ASSERT_EQ(result->list()->size(), 2);
    const auto first = recordCast<ZQCustomerRequestModel>(result->list()->at(0));
    ASSERT_TRUE(first);
    EXPECT_EQ(first->Name(), QStringLiteral("上海某某信息科技有限公司"));
    EXPECT_EQ(first->Lng(), QStringLiteral("122"));   // a number in a text field: whole, halves to even
    EXPECT_EQ(first->Lat(), QStringLiteral("31"));
    EXPECT_TRUE(first->Phone().isNull());
    ASSERT_TRUE(first->OwnerID());
    EXPECT_EQ(first->OwnerID()->Name(), QStringLiteral("李雷"));
    ASSERT_TRUE(first->RelUsers());
    ASSERT_EQ(first->RelUsers()->size(), 1);
    const auto second = recordCast<ZQCustomerRequestModel>(result->list()->at(1));
    ASSERT_TRUE(second);
    EXPECT_EQ(second->Name(), QStringLiteral("青禾"));
}

// The JSON cache keeps every character of a text, also a U+FEFF at its
// start, which the JSON parser drops when it comes as UTF-8 bytes.
TEST_F(RecordTextReader, TextsStartingWithAByteOrderMarkKeepItThroughTheCache)
{
    for (const QString& name : {QStringLiteral("\uFEFF青禾"), QStringLiteral("\uFEFF\uFEFF"), QStringLiteral("青\uFEFF禾"),
                                QStringLiteral("\uFEFF")}) {
        auto person = std::make_shared<ZQPersonModel>();
        person->setName(name);
        const QByteArray text = Mapper::toJson(*person);
        for (const RecordPtr& back :
             {Mapper::recordFromJson(QStringLiteral("ZQPersonModel"), text),
              Mapper::recordFromJson(QStringLiteral("ZQPersonModel"), QJsonDocument::fromJson(text).object())}) {
            const auto read = recordCast<ZQPersonModel>(back);
            ASSERT_TRUE(read) << text.toStdString();
            EXPECT_EQ(read->Name(), name) << text.toStdString();
        }
    }
}

// The key/values of the parsed document; none when the parser refuses the
// text or it holds no object or array.
QVariant parsedKeyValues(const QByteArray& text)
{
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError)
        return {};
    if (document.isObject())
        return document.object().toVariantMap();
    if (document.isArray())
        return document.array().toVariantList();
    return {};
}

using KeyValuesOutcome = JsonKeyValues::Outcome;
const JsonKeyValues::Limits kRoomy{qint64(1) << 40, 1 << 20};

// "" when the reader gives the parsed document's key/values for the text or
// leaves it to the parser, else what went wrong.
QString keyValuesDifference(const QByteArray& text)
{
    QVariant read = QStringLiteral("left over");
    const KeyValuesOutcome outcome = JsonKeyValues::read(text, kRoomy, read);
    const QVariant parsed = parsedKeyValues(text);
    if (outcome == KeyValuesOutcome::OverLimits)
        return QStringLiteral("over roomy limits");
    if (outcome == KeyValuesOutcome::Unread)
        return read == QVariant(QStringLiteral("left over")) ? QString() : QStringLiteral("unread text gave a value");
    if (!parsed.isValid())
        return QStringLiteral("read what the parser refuses");
    QString where;
    strictlyEqual(read, parsed, where, QStringLiteral("$"));
    return where;
}

class KeyValuesTextReader : public CrmTest {};

TEST_F(KeyValuesTextReader, EveryValueReadsAsTheParsedDocumentsKeyValues)
{
    for (const QByteArray& value : valueTexts()) {
        const QList<QByteArray> texts = {
            "[" + value + "]",
            R"({"a":)" + value + R"(,"b":[)" + value + "," + value + R"(],"c":{"d":)" + value + "}}",
            R"({"z":)" + value + R"(,"a":)" + value + R"(,"z":)" + value + "}",
        };
        for (const QByteArray& text : texts) {
            const QString found = keyValuesDifference(text);
            EXPECT_TRUE(found.isEmpty()) << text.toStdString() << ": " << found.toStdString();
        }
    }
    for (const QByteArray& text : documentTexts()) {
        const QString found = keyValuesDifference(text);
        EXPECT_TRUE(found.isEmpty()) << text.toStdString() << ": " << found.toStdString();
    }
    for (const int depth : kDepths) {
        const QString found = keyValuesDifference(nestedText(depth));
        EXPECT_TRUE(found.isEmpty()) << "depth " << depth << ": " << found.toStdString();
    }
}

// Replies of the usual forms are read without the parser, keys in any order.
TEST_F(KeyValuesTextReader, RepliesOfTheUsualFormsAreReadStraight)
{
    const QList<QByteArray> texts = {
        R"({"list":[)" + kCustomer + "," + kCustomer + R"(],"count":2,"timestamp":"1420000000"})",
        R"({"timestamp":"1420000000","count":2,"list":[{"Name":"\u9752\u79be\n","ID":"7"}]})",
        R"([{"b":1.5,"a":-3},[true,false,null],"",-0,1e5])",
        " {\r\n \"a\" : [ ] ,\t\"b\" : { } } ",
    };
    for (const QByteArray& text : texts) {
        QVariant read;
        EXPECT_EQ(JsonKeyValues::read(text, kRoomy, read), KeyValuesOutcome::Read) << text.toStdString();
        QString where;
        EXPECT_TRUE(strictlyEqual(read, parsedKeyValues(text), where, QStringLiteral("$")))
            << text.toStdString() << ": " << where.toStdString();
    }
}

// The elements of a list repeat many of their texts: a text equal to the
// one read last at the same place (same member of the elements, same list)
// is the same string, shared; any other text, or a text with escapes, is
// its own. Every document still reads as the parser reads it.
TEST_F(KeyValuesTextReader, ATextReadAgainAtItsPlaceIsSharedAndReadsAsTheParserReadsIt)
{
    struct Row {
        QByteArray text;
        QString first;   // path of two texts, then whether they are one string
        QString second;
        bool shared;
    };
    const auto element = [](const QVariant& root, const QString& path) {
        QVariant at = root;
        for (const QString& step : path.split(u'/')) {
            bool index = false;
            const int i = step.toInt(&index);
            at = index ? at.toList().value(i) : at.toMap().value(step);
        }
        return at.toString();
    };
    const QList<Row> rows = {
        {R"([{"Dept":"华东区","ID":"1"},{"Dept":"华东区","ID":"2"}])", "0/Dept", "1/Dept", true},
        {R"([{"Dept":"华东区","ID":"1"},{"Dept":"华东区","ID":"2"}])", "0/ID", "1/ID", false},
        {R"(["same","same","other","same"])", "0", "1", true},
        {R"(["same","same","other","same"])", "1", "2", false},
        {R"(["same","same","other","same"])", "0", "3", false},
        {R"([{"a":"x","b":"x"}])", "0/a", "0/b", false},
        {R"([{"a":"x"},{"b":"y","a":"x"}])", "0/a", "1/a", false},
        {R"([{"o":{"Name":"李雷"}},{"o":{"Name":"李雷"}}])", "0/o/Name", "1/o/Name", true},
        {R"(["\u674e\u96f7","\u674e\u96f7"])", "0", "1", false},
        {R"(["李雷","\u674e\u96f7","李雷"])", "0", "2", true},
        {R"(["李雷","李雷x","李雷"])", "0", "1", false},
        {R"(["abc","abd"])", "0", "1", false},
    };
    for (const Row& row : rows) {
        QVariant read;
        ASSERT_EQ(JsonKeyValues::read(row.text, kRoomy, read), KeyValuesOutcome::Read) << row.text.toStdString();
        QString where;
        EXPECT_TRUE(strictlyEqual(read, parsedKeyValues(row.text), where, QStringLiteral("$")))
            << row.text.toStdString() << ": " << where.toStdString();
        const QString first = element(read, row.first);
        const QString second = element(read, row.second);
        EXPECT_EQ(first.isSharedWith(second), row.shared)
            << row.text.toStdString() << " " << row.first.toStdString() << " " << row.second.toStdString();
        EXPECT_FALSE(first.isNull()) << row.text.toStdString();
    }
}

// Every container and every element after a comma counts one value; text
// inside strings counts nothing. A text over the limits is refused as over
// them even when it breaks off later, and a break before the limits are
// reached leaves it to the parser.
TEST_F(KeyValuesTextReader, DocumentsOverTheLimitsAreRefused)
{
    const JsonKeyValues::Limits limits{5, 3};
    struct Row {
        QByteArray text;
        KeyValuesOutcome outcome;
    };
    const QList<Row> rows = {
        {"[1,2,3,4,5]", KeyValuesOutcome::Read},
        {"[1,2,3,4,5,6]", KeyValuesOutcome::OverLimits},
        {R"({"a":1,"b":[2,3],"c":4})", KeyValuesOutcome::Read},
        {R"({"a":1,"b":[2,3],"c":{}})", KeyValuesOutcome::OverLimits},
        {R"(["a,b,c,d,e,f","[[[[{{{{"])", KeyValuesOutcome::Read},
        {"[[[1]]]", KeyValuesOutcome::Read},
        {"[[[[1]]]]", KeyValuesOutcome::OverLimits},
        {"[1,2,3,4,5,6,", KeyValuesOutcome::OverLimits},
        {"[[[[x", KeyValuesOutcome::OverLimits},
        {"[1,2,x,3,4,5,6]", KeyValuesOutcome::Unread},
    };
    for (const Row& row : rows) {
        QVariant read;
        EXPECT_EQ(JsonKeyValues::read(row.text, limits, read), row.outcome) << row.text.toStdString();
        EXPECT_EQ(read.isValid(), row.outcome == KeyValuesOutcome::Read) << row.text.toStdString();
    }
}

} // namespace
