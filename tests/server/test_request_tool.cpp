// The record-level request tool: parameter records out, result records back.
#include "ServerTest.h"
#include "records/ZQBaseModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQRecordRegistry.h"
#include "server/ZQRequestTool.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

// Parameter records of an upload, as the save requests build them.
class UploadKindParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(Type, Type)
    ZQ_TEXT(Content, Content)
};

// Covers a text, a list and a nested record in one parameter. In the FileM variant the list's byte
// arrays leave as separate file parts, while the other fields that were set travel as JSON in the
// first part.
class UploadParam final : public ZQRecord {
    Q_OBJECT
    ZQ_TEXT(ID, ID)
    ZQ_LIST(file, File)
    ZQ_RECORD(UploadKindParam, data, Data)
};

namespace {

// Each path is registered with the fake backend and also handed to the tool. The first two go in
// as they are; the scan path has to be turned into a full address by scanAddress() first.
const QString kCrmPath = QStringLiteral("/rest/tarn/customer/detail");
const QString kAccountPath = QStringLiteral("/rest/oauth2/company");
const QString kScanPath = QStringLiteral("/BCRService/BCR_VCF2");

// A value added here needs its own case in send(), which has no default and would otherwise send
// nothing. It also needs a look at the path choice in the table test, where whatever is not Scan
// or PELK gets kCrmPath.
enum class Variant { Tarn, TarnData, FileM, Scan, PELK };
// What the success callback is expected to hand over: a single record, a ListPtr of records, or an
// invalid QVariant. Nothing still counts as a success, not as a failure.
enum class Result { Record, List, Nothing };

struct ToolRow {
    const char* name;
    Variant variant;
    FakeReply reply;
    const QMetaObject* resultClass;
    Result result;
    QStringList ids{};   // IDs of the record or the list's records
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ToolRow. Without it a failing row would be printed as raw bytes instead of its name.
void PrintTo(const ToolRow& row, std::ostream* os) { *os << row.name; }

const QJsonObject kOne{{"ID", "42"}, {"Unknown", "ignored"}};
// Two objects among five elements. The list row expects IDs 1 and 2 in this order, so the number,
// the text and the nested array are dropped without leaving a gap or failing the request.
const QJsonArray kMixed{QJsonObject{{"ID", "1"}}, 5, "text", QJsonObject{{"ID", "2"}}, QJsonArray{}};

// The same two payloads run through different variants to show where they differ: kMixed becomes a
// list in the Tarn variant, but an empty success in TarnData and FileM. The scan reply is built
// without a status code or message, unlike the others.
std::vector<ToolRow> toolRows()
{
    const QMetaObject* item = &ZQBaseModel::staticMetaObject;
    return {
        {"TarnObject", Variant::Tarn, FakeBackend::crmEnvelope(0, "", kOne), item, Result::Record, {"42"}},
        {"TarnListSkipsNonObjects", Variant::Tarn, FakeBackend::crmEnvelope(0, "", kMixed), item, Result::List,
         {"1", "2"}},
        {"TarnDataObject", Variant::TarnData, FakeBackend::crmEnvelope(0, "", kOne), item, Result::Record, {"42"}},
        {"TarnDataListGivesNothing", Variant::TarnData, FakeBackend::crmEnvelope(0, "", kMixed), item,
         Result::Nothing},
        {"FileMObject", Variant::FileM, FakeBackend::crmEnvelope(0, "", kOne), item, Result::Record, {"42"}},
        {"FileMListGivesNothing", Variant::FileM, FakeBackend::crmEnvelope(0, "", kMixed), item, Result::Nothing},
        {"ScanObject", Variant::Scan, FakeBackend::jsonReply(kOne), item, Result::Record, {"42"}},
        {"PELKObject", Variant::PELK, FakeBackend::accountReply(0, "", kOne), item, Result::Record, {"42"}},
    };
}

class ToolTest : public ServerTest {
protected:
    void SetUp() override
    {
        ServerTest::SetUp();
        // The initializer of a static local runs on the first SetUp() of the process and is
        // skipped afterwards, so the two kinds are registered once however many tests use the
        // fixture.
        static const bool registered = [] {
            ZQRecordRegistry::registerKind<UploadKindParam>();
            ZQRecordRegistry::registerKind<UploadParam>();
            return true;
        }();
        Q_UNUSED(registered);
    }
};

class RequestToolTable : public ToolTest, public ::testing::WithParamInterface<ToolRow> {
protected:
    // Built at run time because the address starts with the running backend's root. The reply is
    // registered under the bare path, so the backend has to match it without the query.
    QString scanAddress() const { return backend.httpRoot() + kScanPath + QStringLiteral("?json=1"); }

    // Gives the five request functions one call shape, so that the table test can pick one by
    // value. Scan differs from the rest in taking a full address rather than a path.
    void send(Variant variant, const RecordPtr& param, const QMetaObject& resultClass,
              ZQRequestTool::Success success, ZQRequestTool::Failure failure)
    {
        switch (variant) {
        case Variant::Tarn:
            ZQRequestTool::postTarnRequestWithPath(kCrmPath, param, resultClass, success, failure);
            break;
        case Variant::TarnData:
            ZQRequestTool::postTarnDataRequestWithPath(kCrmPath, param, resultClass, success, failure);
            break;
        case Variant::FileM:
            ZQRequestTool::postTarnDataAndFileMRequestWithPath(kCrmPath, param, resultClass, success, failure);
            break;
        case Variant::Scan:
            ZQRequestTool::postScanImageRequestWithPath(scanAddress(), param, resultClass, success, failure);
            break;
        case Variant::PELK:
            ZQRequestTool::postPELKRequestWithPath(kAccountPath, param, resultClass, success, failure);
            break;
        }
    }
};

TEST_P(RequestToolTable, MapsTheReplyOntoTheResultClass)
{
    const ToolRow& row = GetParam();
    // Has to agree with the path send() uses for the same variant; otherwise the row's reply is
    // registered where no request arrives.
    const QString path = row.variant == Variant::Scan ? kScanPath
                         : row.variant == Variant::PELK ? kAccountPath : kCrmPath;
    backend.onPost(path, row.reply);
    auto param = std::make_shared<UploadParam>();
    param->setID(QStringLiteral("7"));
    // The escape \xd8 ends at the j, which is no hex digit, so the array holds FF, D8 and then the
    // four letters. The variants share this parameter, which gives FileM a file to send.
    param->setFile(std::make_shared<QVariantList>(QVariantList{QByteArray("\xff\xd8jpeg")}));

    Outcome outcome;
    send(row.variant, param, *row.resultClass, successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(settle());
    // Exactly one call is expected, also in the Nothing rows. This is asserted before
    // outcome.value is looked at, since an untouched outcome could otherwise pass for an empty
    // result.
    ASSERT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.failures, 0);

    switch (row.result) {
    case Result::Record: {
        const auto record = recordCast<ZQBaseModel>(outcome.value);
        ASSERT_TRUE(record);
        // The single ID is wrapped in a list so that record and list rows can share the ids
        // column: 42 is compared as {"42"}.
        EXPECT_EQ(QStringList{record->ID()}, row.ids);
        break;
    }
    case Result::List: {
        // Checks the stored type before unpacking, because value<ListPtr>() on another type would
        // just give a null pointer and hide what had arrived.
        ASSERT_EQ(outcome.value.metaType(), QMetaType::fromType<ListPtr>());
        const ListPtr list = outcome.value.value<ListPtr>();
        ASSERT_TRUE(list);
        QStringList ids;
        for (const QVariant& element : *list) {
            const auto record = recordCast<ZQBaseModel>(element);
            ASSERT_TRUE(record);
            ids.append(record->ID());
        }
        EXPECT_EQ(ids, row.ids);
        break;
    }
    case Result::Nothing:
        EXPECT_FALSE(outcome.value.isValid());
        break;
    }
}

// The row names become the last part of the test names, so they have to be unique and limited to
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Tool, RequestToolTable, ::testing::ValuesIn(toolRows()),
                         [](const auto& info) { return std::string(info.param.name); });

class RequestTool : public ToolTest {};

// With no data in the envelope, the result record is filled from the envelope itself: the numeric
// code 0 is read back as the text "0", next to the message.
TEST_F(RequestTool, AnEnvelopeWithoutDataMapsOntoTheBaseResult)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(0, "保存成功"));
    Outcome outcome;
    ZQRequestTool::postTarnRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject,
                                           successInto(outcome), failureInto(outcome));
    ASSERT_TRUE(settle());
    const auto result = recordCast<ZQBaseResult>(outcome.value);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->error_code(), QStringLiteral("0"));
    EXPECT_EQ(result->error_description(), QStringLiteral("保存成功"));
}

TEST_F(RequestTool, ARecordGoesOutAsItsKeyValuesAndNoRecordAsNull)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(0, ""));
    auto param = std::make_shared<ZQBaseModel>();
    param->setID(QStringLiteral("9"));
    ZQRequestTool::postTarnRequestWithPath(kCrmPath, param, ZQBaseResult::staticMetaObject, {}, {});
    ZQRequestTool::postTarnDataRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject, {}, {});
    // Waits for two requests on the same path, since both calls above return without waiting for
    // the network.
    ASSERT_TRUE(backend.waitForRequest(kCrmPath, EventPump::kBoundMs, 2));
    settle();
    const auto requests = backend.requestsTo(kCrmPath);
    QStringList params{*requests.at(0).formField("param"), *requests.at(1).formField("param")};
    // The two requests may arrive in either order. Sorting fixes it: n (0x6E) comes before the
    // opening brace (0x7B), so "null" is first.
    params.sort();
    EXPECT_EQ(params, (QStringList{"null", R"({"ID":"9"})"}));
}

TEST_F(RequestTool, TheUploadRecordSteersTheMultipartPost)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(0, ""));
    auto kind = std::make_shared<UploadKindParam>();
    kind->setType(QStringLiteral("4"));
    auto param = std::make_shared<UploadParam>();
    param->setData(kind);
    param->setFile(std::make_shared<QVariantList>(QVariantList{QByteArray("voice-1"), QByteArray("voice-2")}));
    ZQRequestTool::postTarnDataAndFileMRequestWithPath(kCrmPath, param, ZQBaseResult::staticMetaObject, {}, {});
    const auto request = backend.waitForRequest(kCrmPath);
    ASSERT_TRUE(request);
    settle();
    const auto parts = request->multipartParts();
    ASSERT_EQ(parts.size(), 3);
    // The JSON part holds just the nested kind. ID and Content were not set and are left out, and
    // the file list is missing because its entries follow as parts of their own.
    EXPECT_EQ(QJsonDocument::fromJson(parts.at(0).bytes).object(),
              (QJsonObject{{"data", QJsonObject{{"Type", "4"}}}}));
    // The first file goes out under the plain name and the second with its index appended, so two
    // entries give file and file1 after the JSON part.
    EXPECT_EQ(parts.at(1).name, QStringLiteral("file"));
    // The bytes are plain text, so this type cannot come from inspecting the content.
    EXPECT_EQ(parts.at(1).contentType, QByteArray("audio/mpeg"));
    EXPECT_EQ(parts.at(2).name, QStringLiteral("file1"));
    EXPECT_EQ(parts.at(2).bytes, QByteArray("voice-2"));
}

TEST_F(RequestTool, TheAccountVariantSendsADictionaryUnchangedAndARecordAsKeyValues)
{
    backend.onPost(kAccountPath, FakeBackend::accountReply(0, ""));
    const QVariantMap dictionary{{"qz_id", "3"}, {"access_token", "form-token"}};
    ZQRequestTool::postPELKRequestWithPath(kAccountPath, dictionary, ZQBaseResult::staticMetaObject, {}, {});
    auto record = std::make_shared<ZQBaseModel>();
    record->setID(QStringLiteral("5"));
    ZQRequestTool::postPELKRequestWithPath(kAccountPath, record, ZQBaseResult::staticMetaObject, {}, {});
    ASSERT_TRUE(backend.waitForRequest(kAccountPath, EventPump::kBoundMs, 2));
    settle();
    QList<QList<QPair<QString, QString>>> forms;
    for (const auto& request : backend.requestsTo(kAccountPath))
        forms.append(request.formFields());
    // A QVariantMap iterates in key order, so access_token comes before qz_id although the
    // dictionary above was written the other way round. Whole forms are compared, so an added or
    // replaced field would fail the test.
    const QList<QPair<QString, QString>> fromDictionary{{"access_token", "form-token"}, {"qz_id", "3"}};
    const QList<QPair<QString, QString>> fromRecord{{"ID", "5"}};
    EXPECT_TRUE(forms.contains(fromDictionary));
    EXPECT_TRUE(forms.contains(fromRecord));
}

TEST_F(RequestTool, WithoutCallbacksTheGlobalHandlingStillRuns)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(-115, "客户已被他人领取"));
    // Shown beforehand so that the later check proves the reply handling took the progress display
    // away, rather than that there was none.
    showProgress();
    ZQRequestTool::postTarnDataRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject, {}, {});
    ASSERT_TRUE(settle());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->presentedButtonTitles(), QStringList{QStringLiteral("知道了")});
    EXPECT_FALSE(progressShowing());

    // Registering the path again changes the reply for the second request. This code is expected
    // to end the session, where the first one led to an alert.
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(10001, ""));
    ZQRequestTool::postTarnRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject, {}, {});
    ASSERT_TRUE(settle());
    EXPECT_FALSE(loggedIn());
}

TEST_F(RequestTool, WithoutAFailureCallbackServerErrorsAreStillShown)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(20003, "客户名称重复"));
    Outcome outcome;
    ZQRequestTool::postTarnRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject,
                                           successInto(outcome), {});
    ASSERT_TRUE(settle());
    // Neither callback ran: the success callback must stay silent on a server error, and the alert
    // takes the place of the absent failure callback.
    EXPECT_FALSE(outcome.ended());
    ASSERT_EQ(alerts().size(), 1);
    EXPECT_EQ(alerts().first()->message(), QStringLiteral("客户名称重复"));
}

TEST_F(RequestTool, FailuresArePassedOnUnchanged)
{
    backend.onPost(kCrmPath, FakeBackend::crmEnvelope(20003, "客户名称重复"));
    Outcome server;
    ZQRequestTool::postTarnRequestWithPath(kCrmPath, nullptr, ZQBaseResult::staticMetaObject,
                                           successInto(server), failureInto(server));
    ASSERT_TRUE(settle());
    ASSERT_TRUE(server.error);
    EXPECT_EQ(*server.error, Error(QStringLiteral("客户名称重复"), 20003));

    // Set after the server part, because that part needs a request to get through.
    Reachability::setForcedReachable(false);
    Outcome offline;
    bool returned = false;
    ZQRequestTool::postPELKRequestWithPath(kAccountPath, QVariantMap{}, ZQBaseResult::staticMetaObject,
                                           successInto(offline), failureInto(offline, &returned));
    // The flag turns true only after the call has come back, so a failure callback that saw it
    // false ran inside the call. That is why no settle() is needed before the checks.
    returned = true;
    EXPECT_EQ(offline.failures, 1);
    EXPECT_TRUE(offline.failedBeforeReturn);
    // An offline failure arrives without an error object, which is how a caller can tell it from
    // the server error above.
    EXPECT_FALSE(offline.error.has_value());
}

} // namespace

#include "test_request_tool.moc"
