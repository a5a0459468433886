// The fixture tables of tests/records/data: replies as the server sends them,
// the conversion cases of the mapping, requests as the screens fill them and
// the messenger's key tables.
#include "CrmTest.h"
#include "ImTestRecords.h"
#include "RecordJson.h"

#include "im/store/BaseModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"

#include <QJsonDocument>
#include <QMetaProperty>

// gtest names a failing case by its fixture name.
void PrintTo(const QJsonObject& testCase, std::ostream* out)
{
    *out << testCase.value(QStringLiteral("name")).toString().toStdString();
}

namespace {

// Runs while gtest registers the parameterized suites, before any fixture's SetUp or
// SetUpTestSuite, so nothing those prepare is available here.
std::vector<QJsonObject> casesOf(const char* fileName)
{
    std::vector<QJsonObject> cases;
    // An element that is no JSON object becomes an empty object and still counts as a case.
    for (const QJsonValue value : RecordJson::loadCases(QString::fromLatin1(fileName)))
        cases.push_back(value.toObject());
    return cases;
}

// gtest needs each suffix to be unique within its instantiation and made of letters, digits and
// underscores, so the case's index is handed over along with the case.
std::string nameOf(const ::testing::TestParamInfo<QJsonObject>& info)
{
    return RecordJson::caseName(info.param, static_cast<int>(info.index));
}

// QJsonDocument takes only an object or an array at the top, so the value is wrapped in a
// one-element list: 5 becomes [5]. When two values are compared through this, both sides carry the
// same brackets.
QString text(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// A reply record: what it holds after mapping, and that its key/values,
// written as JSON text and read back (as the JSON cache does), give an equal record.
// The record's JSON text is written directly; it must be exactly what Qt
// writes for the record's JSON object.
void expectJsonTextAsQtWritesIt(const RecordPtr& record)
{
    const QJsonObject object = ZQRecordMapper::jsonValue(recordVariant(record)).toObject();
    // The comparison is byte for byte. QJsonObject keeps its keys sorted, so the direct writer has
    // to put out the keys in that order too, with the same escapes and number forms.
    EXPECT_EQ(ZQRecordMapper::toJson(*record).toStdString(), QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString());
}

// An ASSERT that fails in here returns only from this helper; the calling test goes on and must
// check the record itself before using it.
void checkReplyRecord(const QString& kind, const RecordPtr& record, const QJsonValue& expected)
{
    ASSERT_TRUE(record) << "no record of kind " << kind.toStdString();
    const QJsonObject described = RecordJson::describe(*record);
    // An empty string means the expectation is met; otherwise the text says what differs, and the
    // whole description is printed beside it.
    EXPECT_EQ(RecordJson::subsetMismatch(expected, described).toStdString(), "") << text(described).toStdString();

    expectJsonTextAsQtWritesIt(record);
    const RecordPtr back = ZQRecordMapper::recordFromJson(kind, ZQRecordMapper::toJson(*record));
    ASSERT_TRUE(back);
    EXPECT_TRUE(ZQRecordMapper::sameKeyValues(record, back));
    // The description is compared whole here, not as a subset, so a field the fixture doesn't
    // mention must survive the round trip as well.
    EXPECT_EQ(RecordJson::describe(*back), described);
}

// Instantiated twice below, so both tests of this fixture run over the reply file and over the
// conversion file.
class ReplyRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {};

TEST_P(ReplyRecords, MapFromTheReplyAndBackFromTheirKeyValues)
{
    const QJsonObject testCase = GetParam();
    const QString kind = testCase.value(QStringLiteral("kind")).toString();
    const QJsonValue reply = testCase.value(QStringLiteral("reply"));
    const QJsonValue expected = testCase.value(QStringLiteral("expect"));

    if (reply.isArray()) {
        // toVariantList turns the JSON into plain variants first, which keeps this test on the
        // key/values path; the JSON path is compared with it in the other test.
        const ListPtr records = ZQRecordMapper::recordsFromList(kind, reply.toArray().toVariantList());
        ASSERT_TRUE(records);
        const QJsonArray want = expected.toArray();
        // Must stop on a difference, since the loop indexes the records by the expected list's
        // length.
        ASSERT_EQ(records->size(), want.size());
        for (int i = 0; i < want.size(); ++i)
            checkReplyRecord(kind, variantRecord(records->at(i)), want.at(i));
        return;
    }
    const RecordPtr record = ZQRecordMapper::recordFromKeyValues(kind, reply.toObject().toVariantMap());
    checkReplyRecord(kind, record, expected);
    // The record is tested again because a failed ASSERT in checkReplyRecord does not end this
    // test.
    if (record && testCase.contains(QStringLiteral("keyValues"))) {
        const QJsonValue keyValues = RecordJson::describeValue(ZQRecordMapper::keyValues(*record));
        EXPECT_EQ(RecordJson::subsetMismatch(testCase.value(QStringLiteral("keyValues")), keyValues).toStdString(), "");
    }
}

// The JSON entry reads the parsed reply in place; it must make exactly the
// records the key/values of the same reply make.
void expectSameRecords(const RecordPtr& fromKeyValues, const RecordPtr& fromJson)
{
    // Either both ways give a record or neither does; two missing records count as agreement, and
    // the return below then avoids dereferencing them.
    ASSERT_EQ(!fromKeyValues, !fromJson);
    if (!fromKeyValues)
        return;
    EXPECT_TRUE(ZQRecordMapper::sameKeyValues(fromKeyValues, fromJson));
    expectJsonTextAsQtWritesIt(fromJson);
    EXPECT_EQ(text(RecordJson::describe(*fromJson)).toStdString(), text(RecordJson::describe(*fromKeyValues)).toStdString());
}

void expectJsonEntryAgrees(const QString& kind, const QJsonValue& reply)
{
    if (reply.isArray()) {
        const ListPtr fromKeyValues = ZQRecordMapper::recordsFromList(kind, reply.toArray().toVariantList());
        const ListPtr fromJson = ZQRecordMapper::recordsFromJson(kind, reply.toArray());
        ASSERT_TRUE(fromKeyValues);
        ASSERT_TRUE(fromJson);
        // Both ways must also agree on which elements yield a record, otherwise the pairs compared
        // by index below would not belong together.
        ASSERT_EQ(fromJson->size(), fromKeyValues->size());
        for (qsizetype i = 0; i < fromJson->size(); ++i)
            expectSameRecords(variantRecord(fromKeyValues->at(i)), variantRecord(fromJson->at(i)));
        return;
    }
    // The record made from plain key/values is the reference; the three JSON forms of the same
    // reply are each compared with it.
    const RecordPtr fromKeyValues = ZQRecordMapper::recordFromKeyValues(kind, reply.toObject().toVariantMap());
    expectSameRecords(fromKeyValues, ZQRecordMapper::recordFromJson(kind, reply.toObject()));
    // A JSON object or value handed in a QVariant takes the JSON entry as well.
    expectSameRecords(fromKeyValues, ZQRecordMapper::recordFromKeyValues(kind, QVariant(reply.toObject())));
    // Here the variant holds a QJsonValue, while the call before wraps a QJsonObject; these are
    // different variant types.
    expectSameRecords(fromKeyValues, ZQRecordMapper::recordFromKeyValues(kind, QVariant(reply)));
}

// Uses the same cases without their expected values: only the agreement of the two ways is
// checked.
TEST_P(ReplyRecords, MapFromParsedJsonAsFromItsKeyValues)
{
    const QJsonObject testCase = GetParam();
    expectJsonEntryAgrees(testCase.value(QStringLiteral("kind")).toString(), testCase.value(QStringLiteral("reply")));
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyRecords, ::testing::ValuesIn(casesOf("reply_records.json")), nameOf);
INSTANTIATE_TEST_SUITE_P(Conversions, ReplyRecords, ::testing::ValuesIn(casesOf("conversion_cases.json")), nameOf);

// Values of the wrong shape for their field, nulls, and lists with and
// without an element kind: the JSON entry treats each as the key/values do.
class JsonEntry : public CrmTest {};

TEST_F(JsonEntry, ValuesOfEveryShapeInEveryKindOfFieldAgree)
{
    // Some values sit at edges of their type: 9007199254740993.0 is 2^53 + 1, which a double can't
    // hold and rounds to 9007199254740992, and the text built from QChars contains only unpaired
    // surrogates around an "a".
    const QJsonArray shapes{QJsonValue(), QJsonValue(QJsonValue::Undefined), true, false, 0, 1, -7, 2.5, 1e20,
                            QStringLiteral(""), QStringLiteral(" 42 "), QStringLiteral("3.5"), QStringLiteral("yes"),
                            QJsonObject{{"ID", "x1"}, {"Name", "王"}}, QJsonObject{},
                            QJsonArray{QJsonObject{{"ID", "e1"}}, 5, QStringLiteral("e2"), QJsonValue(),
                                       QJsonArray{1}, QJsonObject{{"ID", 3}}},
                            QJsonArray{},
                            // Texts and numbers the JSON text escapes or formats.
                            QString::fromUtf16(u"\"\\/\b\f\n\r\t\x01\x1f\x7f é中\u2028\ufeff😀"),
                            QString(QChar(0xd800)) + u'a' + QChar(0xdc00) + QChar(0xd83d),
                            1e6, 0.1, -0.0, 1e-7, 9007199254740993.0, 1.7976931348623157e308,
                            QJsonObject{{"z", 1}, {"A", QJsonArray{QJsonValue(), 2.5}}, {"é", "x"}}};
    for (const QString& kind : ZQRecordRegistry::kinds()) {
        const RecordPtr probe = ZQRecordRegistry::create(kind);
        ASSERT_TRUE(probe);
        const QMetaObject* meta = probe->metaObject();
        for (const QJsonValue shape : shapes) {
            // Failures are reported from inside the shared helpers, so the trace is what tells
            // which kind and shape were being tried.
            SCOPED_TRACE(kind.toStdString() + " " + text(shape).toStdString());
            QJsonObject reply;
            // Property indexes count inherited ones first, so starting at ZQRecord's own count
            // leaves just the fields added by the record's kind.
            for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i)
                reply.insert(QString::fromLatin1(meta->property(i).name()), shape);
            expectJsonEntryAgrees(kind, reply);
            // The shape now also stands as a list element itself, between two ordinary replies:
            // for 5 the list is [reply, 5, reply].
            expectJsonEntryAgrees(kind, QJsonArray{reply, shape, reply});
        }
    }
}

class RequestRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {};

TEST_P(RequestRecords, PostExactlyTheKeyValuesOfWhatTheScreenSet)
{
    const QJsonObject testCase = GetParam();
    const RecordPtr record = ZQRecordRegistry::create(testCase.value(QStringLiteral("kind")).toString());
    ASSERT_TRUE(record);
    // Filling must return an empty list, which a failure would print with its entries.
    EXPECT_EQ(RecordJson::fill(*record, testCase.value(QStringLiteral("fill")).toObject()), QStringList());

    const QJsonValue posted = RecordJson::describeValue(ZQRecordMapper::keyValues(*record));
    // Compared as whole texts, so an extra key fails as much as a missing one. The order of keys
    // in the fixture does not matter, because QJsonObject sorts them.
    EXPECT_EQ(text(posted).toStdString(), text(testCase.value(QStringLiteral("post"))).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestRecords, ::testing::ValuesIn(casesOf("request_records.json")), nameOf);

class ImRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {
protected:
    // Runs once before the suite's first case, so that the registry can create this kind by name
    // when a fixture asks for it.
    static void SetUpTestSuite() { ZQRecordRegistry::registerKind<MemberTestModel>(); }
};

TEST_P(ImRecords, FillThroughTheirKeyTables)
{
    const QJsonObject testCase = GetParam();
    const auto record = recordCast<BaseModel>(ZQRecordRegistry::create(testCase.value(QStringLiteral("kind")).toString()));
    ASSERT_TRUE(record);
    const auto content = testCase.constFind(QStringLiteral("content"));
    // A case without content passes an invalid QVariant, which is distinct from a case whose
    // content is a JSON null.
    record->initWithContent(content == testCase.constEnd() ? QVariant() : content->toVariant());

    // Each of the three checks runs only if the case has its key. This one accepts a subset of the
    // fields, while toJson below must match in full.
    if (testCase.contains(QStringLiteral("expect"))) {
        const QJsonObject described = RecordJson::describe(*record);
        EXPECT_EQ(RecordJson::subsetMismatch(testCase.value(QStringLiteral("expect")), described).toStdString(), "")
            << text(described).toStdString();
    }
    if (testCase.contains(QStringLiteral("success"))) {
        EXPECT_EQ(record->isSuccessed(), testCase.value(QStringLiteral("success")).toBool());
    }
    if (testCase.contains(QStringLiteral("toJson"))) {
        EXPECT_EQ(text(QJsonObject::fromVariantMap(record->toJsonObject())).toStdString(),
                  text(testCase.value(QStringLiteral("toJson"))).toStdString());
    }
}

INSTANTIATE_TEST_SUITE_P(Messenger, ImRecords, ::testing::ValuesIn(casesOf("im_records.json")), nameOf);

// An empty fixture file would silently run nothing.
TEST(RecordTables, FixturesAreRead)
{
    // Covers each file handed to casesOf above; a new fixture file needs its own line here.
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("reply_records.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("conversion_cases.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("request_records.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("im_records.json")).isEmpty());
}

} // namespace
