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

// gtest names a failing case by its fixture name.
void PrintTo(const QJsonObject& testCase, std::ostream* out)
{
    *out << testCase.value(QStringLiteral("name")).toString().toStdString();
}

namespace {

std::vector<QJsonObject> casesOf(const char* fileName)
{
    std::vector<QJsonObject> cases;
    for (const QJsonValue value : RecordJson::loadCases(QString::fromLatin1(fileName)))
        cases.push_back(value.toObject());
    return cases;
}

std::string nameOf(const ::testing::TestParamInfo<QJsonObject>& info)
{
    return RecordJson::caseName(info.param, static_cast<int>(info.index));
}

QString text(const QJsonValue& value)
{
    return QString::fromUtf8(QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact));
}

// A reply record: what it holds after mapping, and that its key/values,
// written as JSON text and read back (as the JSON cache does), give an equal record.
void checkReplyRecord(const QString& kind, const RecordPtr& record, const QJsonValue& expected)
{
    ASSERT_TRUE(record) << "no record of kind " << kind.toStdString();
    const QJsonObject described = RecordJson::describe(*record);
    EXPECT_EQ(RecordJson::subsetMismatch(expected, described).toStdString(), "") << text(described).toStdString();

    const RecordPtr back = ZQRecordMapper::recordFromJson(kind, ZQRecordMapper::toJson(*record));
    ASSERT_TRUE(back);
    EXPECT_TRUE(ZQRecordMapper::sameKeyValues(record, back));
    EXPECT_EQ(RecordJson::describe(*back), described);
}

class ReplyRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {};

TEST_P(ReplyRecords, MapFromTheReplyAndBackFromTheirKeyValues)
{
    const QJsonObject testCase = GetParam();
    const QString kind = testCase.value(QStringLiteral("kind")).toString();
    const QJsonValue reply = testCase.value(QStringLiteral("reply"));
    const QJsonValue expected = testCase.value(QStringLiteral("expect"));

    if (reply.isArray()) {
        const ListPtr records = ZQRecordMapper::recordsFromList(kind, reply.toArray().toVariantList());
        ASSERT_TRUE(records);
        const QJsonArray want = expected.toArray();
        ASSERT_EQ(records->size(), want.size());
        for (int i = 0; i < want.size(); ++i)
            checkReplyRecord(kind, variantRecord(records->at(i)), want.at(i));
        return;
    }
    const RecordPtr record = ZQRecordMapper::recordFromKeyValues(kind, reply.toObject().toVariantMap());
    checkReplyRecord(kind, record, expected);
    if (record && testCase.contains(QStringLiteral("keyValues"))) {
        const QJsonValue keyValues = RecordJson::describeValue(ZQRecordMapper::keyValues(*record));
        EXPECT_EQ(RecordJson::subsetMismatch(testCase.value(QStringLiteral("keyValues")), keyValues).toStdString(), "");
    }
}

INSTANTIATE_TEST_SUITE_P(Replies, ReplyRecords, ::testing::ValuesIn(casesOf("reply_records.json")), nameOf);
INSTANTIATE_TEST_SUITE_P(Conversions, ReplyRecords, ::testing::ValuesIn(casesOf("conversion_cases.json")), nameOf);

class RequestRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {};

TEST_P(RequestRecords, PostExactlyTheKeyValuesOfWhatTheScreenSet)
{
    const QJsonObject testCase = GetParam();
    const RecordPtr record = ZQRecordRegistry::create(testCase.value(QStringLiteral("kind")).toString());
    ASSERT_TRUE(record);
    EXPECT_EQ(RecordJson::fill(*record, testCase.value(QStringLiteral("fill")).toObject()), QStringList());

    const QJsonValue posted = RecordJson::describeValue(ZQRecordMapper::keyValues(*record));
    EXPECT_EQ(text(posted).toStdString(), text(testCase.value(QStringLiteral("post"))).toStdString());
}

INSTANTIATE_TEST_SUITE_P(Requests, RequestRecords, ::testing::ValuesIn(casesOf("request_records.json")), nameOf);

class ImRecords : public CrmTest, public ::testing::WithParamInterface<QJsonObject> {
protected:
    static void SetUpTestSuite() { ZQRecordRegistry::registerKind<MemberTestModel>(); }
};

TEST_P(ImRecords, FillThroughTheirKeyTables)
{
    const QJsonObject testCase = GetParam();
    const auto record = recordCast<BaseModel>(ZQRecordRegistry::create(testCase.value(QStringLiteral("kind")).toString()));
    ASSERT_TRUE(record);
    const auto content = testCase.constFind(QStringLiteral("content"));
    record->initWithContent(content == testCase.constEnd() ? QVariant() : content->toVariant());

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
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("reply_records.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("conversion_cases.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("request_records.json")).isEmpty());
    EXPECT_FALSE(RecordJson::loadCases(QStringLiteral("im_records.json")).isEmpty());
}

} // namespace
