// Every request operation of both facades against the fake back end: the
// path, the call kind, what was posted and the reply record handed back;
// then the same rows with a server error and offline.
#include "CrmFacadeTest.h"
#include "device/Reachability.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/ZQDBTool.h"

#include <QMetaProperty>
#include <gtest/gtest.h>

namespace {

using Success = ZQCRMTool::Success;
using Failure = ZQCRMTool::Failure;
using Send = std::function<void(const RecordPtr& param, Success, Failure)>;

// How a request body is expected to look: Plain is a url-encoded form, Multipart is form data that
// can carry files beside the record. The test reads it to choose the media type and to decide
// where the file list should turn up.
enum class Kind { Plain, Multipart };

// Describes one operation so that a single test can run it: where it posts, which record kinds go
// in and come out, and a function that calls it with a generic record.
struct OpRow {
    const char* name;
    QString path; // empty: the kind has no endpoint
    Kind kind;
    // Null for an operation without a record kind of its own; the test then passes no record and
    // expects a JSON null to be posted.
    const QMetaObject* paramKind;
    const QMetaObject* replyKind;
    // Takes the generic record pointer and casts it to the operation's own kind, so operations
    // with different parameter types fit into one table.
    Send send;
};

// Keeps failure messages short: GoogleTest prints the row's name and not its contents.
void PrintTo(const OpRow& row, std::ostream* os)
{
    *os << row.name;
}

// Builds a row from the operation itself, so the test name, the metadata of both kinds and the
// call cannot drift apart. The name joins facade and operation with an underscore, as in
// "ZQCRMTool_getWebUrl", because GoogleTest accepts only letters, digits and underscores there.
// The lambda captures nothing; all that varies is pasted in by the macro.
#define FACADE_ROW(Facade, op, Param, Reply, path, kind)                                           \
    OpRow                                                                                          \
    {                                                                                              \
#Facade "_" #op, QStringLiteral(path), Kind::kind, &Param::staticMetaObject,               \
            &Reply::staticMetaObject,                                                              \
            [](const RecordPtr& p, Success s,                                                      \
               Failure f) { Facade::op(recordCast<Param>(p), std::move(s), std::move(f)); }        \
    }
#define CRM_ROW(op, Param, Reply, path) FACADE_ROW(ZQCRMTool, op, Param, Reply, path, Plain)
#define CRM_FILE_ROW(op, Param, Reply, path)                                                       \
    FACADE_ROW(ZQCRMTool, op, Param, Reply, path, Multipart)
#define CONTACT_ROW(op, Param, Reply, path)                                                        \
    FACADE_ROW(ZQContactRequest, op, Param, Reply, path, Plain)
// For operations that take a number choosing the endpoint. The number is used twice, as an
// argument of the call and as the end of the row's name, which keeps the rows of one operation
// distinct.
#define KIND_ROW_OF(op, number, Param, Reply, path, kind)                                          \
    OpRow                                                                                          \
    {                                                                                              \
        "ZQContactRequest_" #op "_kind" #number, QStringLiteral(path), Kind::kind,                 \
            &Param::staticMetaObject, &Reply::staticMetaObject,                                    \
            [](const RecordPtr& p, Success s, Failure f) {                                         \
                ZQContactRequest::op(recordCast<Param>(p), number, std::move(s), std::move(f));    \
            }                                                                                      \
    }
#define KIND_ROW(op, number, Param, Reply, path) KIND_ROW_OF(op, number, Param, Reply, path, Plain)

// One row for each path an operation can take. Numbered operations have a row for each number
// tried, and an empty path marks a number for which nothing may be sent, such as 2 for saving a
// contact or 1 for the opportunities list. Two rows can share a path and still differ in the reply
// kind, as the two sale analysis lists do.
std::vector<OpRow> operationRows()
{
    return {
        // The cache-first operations, asked for something the cache does not serve.
        CRM_ROW(getCustomerListWithParam, ZQCustomerParamer, ZQCustomerResult,
                "/rest/tarnAccount/getList"),
        CRM_ROW(getAccountInfoWithParam, ZQDRInfoParamer, ZQDRInfoResult,
                "/rest/tarnAccount/summary"),
        CRM_ROW(getBusinessInfoWithParam, ZQDRInfoParamer, ZQDRInfoResult,
                "/rest/tarnOpportunity/summary"),
        CRM_ROW(getContactInfoWithParam, ZQDRInfoParamer, ZQDRInfoResult,
                "/rest/tarnContact/summary"),
        CRM_ROW(getWebUrl, ZQGetWebURLListParam, ZQWebURLListResult,
                "/rest/tarnUser/getUserJumpUrl"),
        CRM_ROW(getRecordListWithParam, ZQRecordListParamer, ZQCustomRecordListModel,
                "/rest/tarnRecord/getList"),
        CRM_ROW(getRecordDetailWithParam, ZQDRInfoParamer, ZQCustomRecordModel,
                "/rest/tarnRecord/get"),
        CRM_ROW(getDynamicListWithParam, ZQRecordListParamer, ZQCustomRecordListModel,
                "/rest/tarnDynamic/getList"),
        CRM_ROW(saveLikeWithParam, ZQRecordOperParamer, ZQBaseResult, "/rest/tarnRecord/saveLike"),
        CRM_ROW(saveCommentWithParam, ZQRecordOperParamer, ZQCommentModel,
                "/rest/tarnRecord/saveComment"),
        CRM_ROW(delCommentWithParam, ZQRecordOperParamer, ZQBaseResult,
                "/rest/tarnRecord/deleteComment"),
        CRM_ROW(delRecordWithParam, ZQRecordOperParamer, ZQBaseResult, "/rest/tarnRecord/delete"),
        CRM_ROW(customSignWithParam, ZQSignParamer, ZQBaseResult, "/rest/tarnAccount/sign"),
        CRM_ROW(modifyStageWithParam, ZQModifyStageParamer, ZQBaseResult,
                "/rest/tarnOpportunity/modifyStage"),
        CRM_ROW(resumeBuinessWithParam, ZQModifyStageParamer, ZQDRInfoResult,
                "/rest/tarnOpportunity/resume"),
        CRM_ROW(suspendBuinessWithParam, ZQModifyStageParamer, ZQBaseResult,
                "/rest/tarnOpportunity/suspend"),
        CRM_ROW(disableBuinessWithParam, ZQModifyStageParamer, ZQBaseResult,
                "/rest/tarnOpportunity/disable"),
        CRM_ROW(getTarnCompanyContactListWithParam, ZQCompanyContactListParameter,
                ZQCompanyContactListResult, "/rest/tarnUser/getAll"),
        CRM_FILE_ROW(saveTarnCustomerWithParam, ZQCustomerSaveRequestModel, ZQCustomerRequestModel,
                     "/rest/tarnAccount/save"),
        CRM_FILE_ROW(searchDupListWithParams, ZQSearchDupModel, ZQSearchDupResultModel,
                     "/rest/tarnAccount/searchDup"),
        CRM_ROW(getCustomerDetailWithParam, ZQCustomerRequestModel, ZQCustomerRequestModel,
                "/rest/tarnAccount/get"),
        CRM_ROW(getTarnLBSListWithParam, ZQLBSListParam, ZQLBSListResult, "/rest/tarnLBS/getList"),
        CRM_ROW(getTarnUserSummaryWithParam, ZQPersonModel, ZQCRMUserDetailResult,
                "/rest/tarnUser/summary"),
        CRM_FILE_ROW(saveWithParam, ZQSaveListParamer, ZQBaseResult, "/rest/tarnRecord/save"),
        CRM_ROW(getSaleAnalysisWithParam, ZQSaleAnalysisParamer, ZQSaleAnalysisResult,
                "/rest/tarnOpportunity/getOptntyAbilityAnalysis"),
        CRM_ROW(getSaleAnalysisListWithParam, ZQSaleAnalysisParamer, ZQSaleAnalysisListModel,
                "/rest/tarnOpportunity/getOptAbiAnaUserList"),
        CRM_ROW(getSaleAnalysisMoreListWithParam, ZQSaleAnalysisParamer, ZQSaleAnalysisResult,
                "/rest/tarnOpportunity/getOptAbiAnaUserList"),
        CRM_ROW(getLifeCycleWithParam, ZQSaleAnalysisParamer, ZQLifeCycleListResult,
                "/rest/tarnAccount/lifeCycleAnalysis"),
        CRM_ROW(getTraceListWithParam, ZQTraceListParams, ZQTraceResult, "/rest/tarnUser/getTrace"),
        CRM_ROW(deleteTraceWithParam, ZQTraceDeleteParams, ZQBaseResult,
                "/rest/tarnUser/deleteTrace"),
        CRM_ROW(getBusinessAnalysisWithParam, ZQBusinessStateAnalysisSectionParamsModel,
                ZQBusinessStateAnalysisSectionResultModel,
                "/rest/tarnOpportunity/getOptntyAnalysis"),
        CRM_ROW(getBusinessAnalysisExpandWithParam, ZQBusinessStateAnalysisRowParamsModel,
                ZQBusinessStateAnalysisRowResultModel,
                "/rest/tarnOpportunity/getOptntyAnalysisExpand"),
        CRM_ROW(getAnalysisListWithParam, ZQBusinessStateAnalysisRowParamsModel,
                ZQBuinessListResult, "/rest/tarnOpportunity/getOptntyAnalysisList"),
        CRM_ROW(getUsersAndSubDeptsByDeptID, ZQDeptParamModel, ZQDeptContactResultModel,
                "/rest/tarnUser/getUsersAndSubDeptsByDeptID"),
        CRM_ROW(getSubUsersAndDeptsByDeptID, ZQDeptParamModel, ZQDeptContactResultModel,
                "/rest/tarnUser/getSubUsersAndDepts"),
        CRM_ROW(getSiblingDeptsByDeptID, ZQDeptParamModel, ZQDeptContactResultModel,
                "/rest/tarnUser/getSiblingDepts"),

        CONTACT_ROW(getCustomerListWithParam, ZQBusinessListParamer, ZQBuinessListResult,
                    "/rest/tarnOpportunity/getList"),
        CONTACT_ROW(getTarnOpportunityGetWithParam, ZQContactGetParamer, ZQBusinessIntroGetParamer,
                    "/rest/tarnOpportunity/get"),
        CONTACT_ROW(saveCustomerWithParam, ZQBusinessSaveParamer, ZQBusinessIntroGetParamer,
                    "/rest/tarnOpportunity/save"),
        KIND_ROW_OF(getContactSaveWithParam, 0, ZQPostCotaceParmamer, ZQNewContactGetResult,
                    "/rest/tarnContact/save", Multipart),
        KIND_ROW_OF(getContactSaveWithParam, 1, ZQPostCotaceParmamer, ZQNewContactGetResult,
                    "/rest/tarnOpportunity/addContact", Multipart),
        KIND_ROW_OF(getContactSaveWithParam, 2, ZQPostCotaceParmamer, ZQNewContactGetResult, "",
                    Multipart),
        CONTACT_ROW(getContactListWithParam, ZQContactListParamer, ZQContactListResult,
                    "/rest/tarnContact/getList"),
        CONTACT_ROW(getContactGetWithParam, ZQContactGetParamer, ZQNewContactGetResult,
                    "/rest/tarnContact/get"),
        KIND_ROW(getTarnAccountDeleteRelUserWithParam, 0, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnAccount/deleteRelUser"),
        KIND_ROW(getTarnAccountDeleteRelUserWithParam, 1, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnOpportunity/deleteRelUser"),
        KIND_ROW(getTarnAccountDeleteRelUserWithParam, 2, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnContact/deleteRelUser"),
        KIND_ROW(getTarnAccountDeleteRelUserWithParam, 3, ZQContactDeleteParamer, ZQBaseResult, ""),
        KIND_ROW(getTarnAccountGetContactsRelUserWithParam, 0, ZQContactGetParamer,
                 ZQNewContactResult, "/rest/tarnAccount/getContacts"),
        KIND_ROW(getTarnAccountGetContactsRelUserWithParam, 1, ZQContactGetParamer,
                 ZQNewContactResult, "/rest/tarnOpportunity/getContacts"),
        KIND_ROW(getTarnAccountGetContactsRelUserWithParam, 2, ZQContactGetParamer,
                 ZQNewContactResult, ""),
        KIND_ROW(getTarnAccountGetRelUserWithParam, 0, ZQContactGetParamer, ZQGetRelUsersResult,
                 "/rest/tarnAccount/getRelUsers"),
        KIND_ROW(getTarnAccountGetRelUserWithParam, 1, ZQContactGetParamer, ZQGetRelUsersResult,
                 "/rest/tarnOpportunity/getRelUsers"),
        KIND_ROW(getTarnAccountGetRelUserWithParam, 2, ZQContactGetParamer, ZQGetRelUsersResult,
                 "/rest/tarnContact/getRelUsers"),
        KIND_ROW(getTarnAccountModifyOwnerWithParam, 0, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnAccount/modifyOwner"),
        KIND_ROW(getTarnAccountModifyOwnerWithParam, 1, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnOpportunity/modifyOwner"),
        KIND_ROW(getTarnAccountModifyOwnerWithParam, 2, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnContact/modifyOwner"),
        KIND_ROW(getTarnAccountAddRelUsersWithParam, 0, ZQBaseModel, ZQBaseResult,
                 "/rest/tarnAccount/addRelUsers"),
        KIND_ROW(getTarnAccountAddRelUsersWithParam, 1, ZQBaseModel, ZQBaseResult,
                 "/rest/tarnOpportunity/addRelUsers"),
        KIND_ROW(getTarnAccountAddRelUsersWithParam, 2, ZQBaseModel, ZQBaseResult,
                 "/rest/tarnContact/addRelUsers"),
        KIND_ROW(getTarnAccountModifyRelUsersWithParam, 0, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnAccount/modifyRelUsers"),
        KIND_ROW(getTarnAccountModifyRelUsersWithParam, 1, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnOpportunity/modifyRelUsers"),
        KIND_ROW(getTarnAccountModifyRelUsersWithParam, 2, ZQContactDeleteParamer, ZQBaseResult,
                 "/rest/tarnContact/modifyRelUsers"),
        CONTACT_ROW(getTarnAccountProfileWithParam, ZQContactGetParamer,
                    ZQTarnAccountProfileParamer, "/rest/tarnAccount/profile"),
        KIND_ROW(getTarnAccountGetOpportunitiesWithParam, 0, ZQUCustomerBusinessListParamer,
                 ZQBuinessListResult, "/rest/tarnAccount/getOpportunities"),
        KIND_ROW(getTarnAccountGetOpportunitiesWithParam, 1, ZQUCustomerBusinessListParamer,
                 ZQBuinessListResult, ""),
        KIND_ROW(getTarnAccountGetOpportunitiesWithParam, 2, ZQUCustomerBusinessListParamer,
                 ZQBuinessListResult, "/rest/tarnContact/getOpportunities"),
        CONTACT_ROW(getTarnOpportunityAttachContactWithParam, ZQAssociatContactParamer,
                    ZQBaseResult, "/rest/tarnOpportunity/attachContact"),
        CONTACT_ROW(getTarnOpportunityDeleteContactWithParam, ZQBusDeleteContactParamer,
                    ZQBaseResult, "/rest/tarnOpportunity/deleteContact"),
        CONTACT_ROW(getTarnUserGetWithParam, ZQContactGetParamer, ZQCRMUserModel,
                    "/rest/tarnUser/get"),
        CONTACT_ROW(saveTarnUserWithParam, ZQUserSaveRequestModel, ZQCRMUserModel,
                    "/rest/tarnUser/save"),
        CONTACT_ROW(getTarnUserGetHonorListWithParam, ZQGetHonorListParam, ZQGetHonorListRequest,
                    "/rest/tarnUser/getHonorList"),
        OpRow{"ZQContactRequest_getTarnContactCallWithParam_call",
              QStringLiteral("/rest/tarnContact/call"), Kind::Plain,
              &ZQTarnContactCallTextModel::staticMetaObject, &ZQBaseResult::staticMetaObject,
              [](const RecordPtr& p, Success s, Failure f) {
                  // The flag chooses the endpoint: true posts to the call path, and false, in the
                  // next row, to the text path. The row names are written out because the macros
                  // have no place for such an argument.
                  ZQContactRequest::getTarnContactCallWithParam(
                      recordCast<ZQTarnContactCallTextModel>(p), true, std::move(s), std::move(f));
              }},
        OpRow{"ZQContactRequest_getTarnContactCallWithParam_text",
              QStringLiteral("/rest/tarnContact/text"), Kind::Plain,
              &ZQTarnContactCallTextModel::staticMetaObject, &ZQBaseResult::staticMetaObject,
              [](const RecordPtr& p, Success s, Failure f) {
                  ZQContactRequest::getTarnContactCallWithParam(
                      recordCast<ZQTarnContactCallTextModel>(p), false, std::move(s), std::move(f));
              }},
        OpRow{"ZQContactRequest_getRestTarnCardCanScan", QStringLiteral("/rest/tarnCard/canScan"),
              Kind::Plain, nullptr, &ZQCanScanModel::staticMetaObject,
              [](const RecordPtr& p, Success s, Failure f) {
                  // The record is handed on without a cast. The row has no parameter kind, so the
                  // record is null when the test runs it.
                  ZQContactRequest::getRestTarnCardCanScan(p, std::move(s), std::move(f));
              }},
    };
}

// The first field of a record kind of the given type.
QString firstField(const QMetaObject& kind, QMetaType type)
{
    // Starts behind the properties of QObject itself. Its objectName is a text property too and
    // would otherwise be found first for every kind.
    for (int i = QObject::staticMetaObject.propertyCount(); i < kind.propertyCount(); ++i) {
        const QMetaProperty property = kind.property(i);
        // The type must match exactly, and the property must be writable, since the tests fill the
        // field they find. Properties inherited from a record base class come first, as Qt numbers
        // them before those of the derived class.
        if (property.metaType() == type && property.isWritable())
            return QString::fromLatin1(property.name());
    }
    // An empty name tells the caller that the kind has no such field; the tests check for it
    // before they rely on the name.
    return {};
}

QString firstTextField(const QMetaObject& kind)
{
    return firstField(kind, QMetaType::fromType<QString>());
}

bool hasField(const QMetaObject& kind, const char* name)
{
    // Qt returns -1 for an unknown name. Inherited properties are found as well.
    return kind.indexOfProperty(name) >= 0;
}

// A parameter record of the kind with its first text field set, and two
// files when it carries a file list.
RecordPtr sampleParam(const QMetaObject* kind)
{
    // A row without a parameter kind is run with a null record, which the test handles as a case
    // of its own.
    if (!kind)
        return nullptr;
    // Only one field is filled. That is enough to see the record arrive, and it leaves out the
    // type, page and scope values that would let the cache-first operations answer from the cache.
    const RecordPtr param = ZQRecordMapper::recordFromKeyValues(
        *kind, QVariantMap{{firstTextField(*kind), QStringLiteral("p-1")}});
    if (param && hasField(*kind, "file")) {
        // The property holds a shared pointer to a list, so the value is wrapped in that exact
        // type. Two entries are used because the request must name them apart, as "file" and
        // "file1".
        param->setProperty("file", QVariant::fromValue(std::make_shared<QVariantList>(QVariantList{
                                       QByteArray("\xff\xd8one"), QByteArray("\xff\xd8two")})));
    }
    return param;
}

// What the request meets: a normal reply, an error envelope, or no network at all. Every row is
// run in all three.
enum class Mode { Answered, ServerError, Offline };

class FacadeOperation : public CrmFacadeTest,
                        public ::testing::WithParamInterface<std::tuple<OpRow, Mode>> {};

// Sends one row in one mode and checks both ends, what the back end received and what the caller
// was told. Rows without an endpoint and offline runs share one early outcome and finish before
// the checks of the request.
TEST_P(FacadeOperation, PostsItsRecordAndHandsOnTheReply)
{
    const auto& [row, mode] = GetParam();
    // A reply told apart by its first text field, or else its first list.
    const QString replyText = firstTextField(*row.replyKind);
    // Some reply kinds have no text field to mark. For those an empty list is sent, and its
    // presence in the record serves as the mark.
    const QString replyList = firstField(*row.replyKind, QMetaType::fromType<ListPtr>());
    // With neither a text nor a list field, the reply could not be recognised, so such a row has
    // to fail here instead of passing without having shown anything.
    ASSERT_FALSE(replyText.isEmpty() && replyList.isEmpty());
    const QJsonObject replyData = replyText.isEmpty() ? QJsonObject{{replyList, QJsonArray{}}}
                                                      : QJsonObject{{replyText, "r-1"}};
    // A row without an endpoint registers no reply; it goes on to show that nothing is sent in any
    // of the three modes.
    if (!row.path.isEmpty()) {
        backend.onPost(row.path, mode == Mode::ServerError
                                     ? FakeBackend::crmEnvelope(5001, QStringLiteral("记录不存在"))
                                     : crmReply(replyData));
    }
    if (mode == Mode::Offline)
        Reachability::setForcedReachable(false);

    const RecordPtr param = sampleParam(row.paramKind);
    Answers answers;
    row.send(param, onSuccess(answers), onFailure(answers));
    // Called before settling, so that the failures given during the call can be told from answers
    // that came with a reply.
    returned(answers);
    ASSERT_TRUE(settle());

    // With nowhere to send to, or no network, the caller gets one failure without an error value,
    // and gets it before the call returns. An unsupported number therefore looks just like being
    // offline.
    if (row.path.isEmpty() || mode == Mode::Offline) {
        EXPECT_TRUE(backend.requests().isEmpty());
        ASSERT_EQ(answers.all.size(), 1);
        EXPECT_FALSE(answers.all[0].success);
        EXPECT_FALSE(answers.all[0].error.has_value());
        EXPECT_TRUE(answers.all[0].beforeReturn);
        return;
    }

    const QList<RecordedRequest> sent = backend.requestsTo(row.path);
    ASSERT_EQ(sent.size(), 1);
    const RecordedRequest& request = sent.first();
    // The posted record is compared with the JSON form of the one passed in, so a field that is
    // lost, renamed or added on the way fails the test.
    QJsonObject expected = jsonOf(param);
    if (row.kind == Kind::Multipart) {
        EXPECT_EQ(request.mediaType(), "multipart/form-data");
        // Being multipart does not imply files. Where the parameter kind has no file field,
        // neither part may be present.
        const bool files = row.paramKind && hasField(*row.paramKind, "file");
        EXPECT_EQ(request.part(QStringLiteral("file")).has_value(), files);
        EXPECT_EQ(request.part(QStringLiteral("file1")).has_value(), files);
        // Files travel as parts of their own, not inside the posted record, so the field is taken
        // out of the expected JSON.
        expected.remove(QStringLiteral("file"));
    } else {
        EXPECT_EQ(request.mediaType(), "application/x-www-form-urlencoded");
    }
    if (param) {
        const QString field = firstTextField(*row.paramKind);
        if (!field.isEmpty()) {
            // Checks the expectation itself. If the sample had lost its text, both sides of the
            // next comparison could lack it and still be equal.
            EXPECT_EQ(expected.value(field).toString(), QStringLiteral("p-1"));
        }
        EXPECT_EQ(posted(request), QJsonValue(expected));
    } else {
        // Without a record the field is still posted, holding JSON null, and is not left out.
        EXPECT_EQ(posted(request), QJsonValue(QJsonValue::Null));
    }

    // One request gives one answer. With the cache empty and the sample asking for nothing cached,
    // the cache-first operations must keep to this too.
    ASSERT_EQ(answers.all.size(), 1);
    const auto& answer = answers.all.first();
    EXPECT_FALSE(answer.beforeReturn);
    EXPECT_TRUE(answer.onMainThread);
    if (mode == Mode::ServerError) {
        EXPECT_FALSE(answer.success);
        ASSERT_TRUE(answer.error.has_value());
        // The server's message arrives as the domain of the error and its number as the code, so
        // 5001 must come through unchanged.
        EXPECT_EQ(answer.error->domain, QStringLiteral("记录不存在"));
        EXPECT_EQ(answer.error->code, 5001);
        // The request path's own alert, and nothing from the facade.
        ASSERT_EQ(alerts().size(), 1);
        EXPECT_EQ(alerts().first()->message(), QStringLiteral("记录不存在"));
        return;
    }
    ASSERT_TRUE(answer.success);
    const RecordPtr reply = answers.record(0);
    ASSERT_TRUE(reply);
    // The class name is compared because the text field alone could exist on another record kind
    // as well.
    EXPECT_EQ(reply->kind(), QString::fromLatin1(row.replyKind->className()));
    if (replyText.isEmpty())
        EXPECT_TRUE(reply->property(replyList.toLatin1().constData()).value<ListPtr>());
    else
        EXPECT_EQ(reply->property(replyText.toLatin1().constData()).toString(),
                  QStringLiteral("r-1"));
    EXPECT_TRUE(alerts().isEmpty());
}

// Pairs every row with every mode, so one new row in the table adds three tests.
INSTANTIATE_TEST_SUITE_P(Rows, FacadeOperation,
                         ::testing::Combine(::testing::ValuesIn(operationRows()),
                                            ::testing::Values(Mode::Answered, Mode::ServerError,
                                                              Mode::Offline)),
                         [](const auto& info) {
                             // Adds the mode to the row's name, as in
                             // "ZQCRMTool_getWebUrl_offline". Without it the three runs of a row
                             // would have the same name, and GoogleTest requires unique ones.
                             const Mode mode = std::get<1>(info.param);
                             return std::string(std::get<0>(info.param).name) +
                                    (mode == Mode::Answered      ? "_answered"
                                     : mode == Mode::ServerError ? "_serverError"
                                                                 : "_offline");
                         });

// --- Operations outside the common shape ---------------------------------------

struct CountRow {
    // The object type selects the path and appears nowhere in the request body; the test expects a
    // posted null.
    const char* objType;
    const char* path;
};

class ListCounts : public CrmFacadeTest, public ::testing::WithParamInterface<CountRow> {};

// These counts take a plain text instead of a record, so they do not fit the table above and get a
// small one of their own.
TEST_P(ListCounts, PostNullToTheirCountPath)
{
    const CountRow& row = GetParam();
    backend.onPost(QString::fromLatin1(row.path),
                   crmReply(QJsonObject{{"all", "12"}, {"isMaster", "1"}}));
    Answers answers;
    ZQCRMTool::getObjNumberWithObjType(QString::fromLatin1(row.objType), onSuccess(answers),
                                       onFailure(answers));
    returned(answers);
    ASSERT_TRUE(settle());
    const auto sent = backend.requestsTo(QString::fromLatin1(row.path));
    ASSERT_EQ(sent.size(), 1);
    // The raw form value is compared here, so the field has to be present with the text null; a
    // request without the field would not pass.
    EXPECT_EQ(sent.first().formField(QStringLiteral("param")), QStringLiteral("null"));
    ASSERT_EQ(answers.successes(), 1);
    const auto counts = recordCast<ZQObjNumModel>(answers.record(0));
    ASSERT_TRUE(counts);
    EXPECT_EQ(counts->all(), QStringLiteral("12"));
    EXPECT_EQ(counts->isMaster(), QStringLiteral("1"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, ListCounts,
                         ::testing::Values(CountRow{"0", "/rest/tarnAccount/getListNum"},
                                           CountRow{"1", "/rest/tarnOpportunity/getListNum"},
                                           CountRow{"2", "/rest/tarnContact/getListNum"}),
                         [](const auto& info) {
                             // Gives names such as "objType0", so a failing kind can be read from
                             // the test name.
                             return std::string("objType") + info.param.objType;
                         });

TEST_F(CrmFacadeTest, ListCountsOfAnUnknownKindSendNothingAndFail)
{
    // The whole text must match: "10" begins with the known type "1" and still has to be refused.
    for (const QString& objType : {QStringLiteral("3"), QStringLiteral(""), QStringLiteral("10")}) {
        Answers answers;
        ZQCRMTool::getObjNumberWithObjType(objType, onSuccess(answers), onFailure(answers));
        returned(answers);
        ASSERT_EQ(answers.all.size(), 1) << objType.toStdString();
        EXPECT_FALSE(answers.all[0].success);
        EXPECT_FALSE(answers.all[0].error.has_value());
        EXPECT_TRUE(answers.all[0].beforeReturn);
    }
    // Settling first gives a request sent by mistake the time to reach the back end before the
    // list of requests is checked.
    ASSERT_TRUE(settle());
    EXPECT_TRUE(backend.requests().isEmpty());
}

// The table runs this operation with an object as the reply. Here the reply is an array, and
// success must then hand over a list of records instead of a single one.
TEST_F(CrmFacadeTest, TheDealStateAnalysisHandsOnAListReply)
{
    backend.onPost(QStringLiteral("/rest/tarnOpportunity/getOptntyAnalysis"),
                   crmReply(QJsonArray{QJsonObject{{"stage", 1}, {"per", "40%"}},
                                       QJsonObject{{"stage", 5}, {"per", "60%"}}}));
    Answers answers;
    ZQCRMTool::getBusinessAnalysisWithParam(nullptr, onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.successes(), 1);
    // The answer is read as a list, not through the record helper, because the value is a shared
    // list and not a record.
    const ListPtr list = answers.all[0].value.value<ListPtr>();
    ASSERT_TRUE(list);
    ASSERT_EQ(list->size(), 2);
    // The second entry is checked, so the elements must have been turned into records of the right
    // kind and kept their order: index 1 holds "60%".
    const auto last = recordCast<ZQBusinessStateAnalysisSectionResultModel>(list->at(1));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->per(), QStringLiteral("60%"));
}

TEST_F(CrmFacadeTest, TheCardScanPostsThePhotoToTheGivenAddress)
{
    const QString path = QStringLiteral("/BCRService/BCR_VCF2");
    // A bare JSON reply without the envelope used for the other operations, since this request
    // goes to an address the caller supplies.
    backend.onPost(path, FakeBackend::jsonReply(QJsonObject{}));
    auto param = std::make_shared<ZQSaveListParamer>();
    // The literal is split because a hex escape takes in every hex digit that follows: written in
    // one piece, the c and a of "card" would become part of the last escape.
    param->setFile(std::make_shared<QVariantList>(QVariantList{QByteArray("\xff\xd8" "card")}));
    Answers answers;
    // The address is complete, with root and query. The reply is registered under the path alone,
    // so the query plays no part in finding it.
    ZQCRMTool::getScanInfo(backend.httpRoot() + path + QStringLiteral("?json=1"), param,
                           onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    const auto sent = backend.requestsTo(path);
    ASSERT_EQ(sent.size(), 1);
    // The photo goes under its own part name, "myfiles", not "file" as in the other uploads, and
    // its bytes must arrive unchanged.
    const auto photo = sent.first().part(QStringLiteral("myfiles"));
    ASSERT_TRUE(photo.has_value());
    EXPECT_EQ(photo->bytes, QByteArray("\xff\xd8" "card"));
    ASSERT_EQ(answers.successes(), 1);
    // An empty object still has to yield a record of the result kind, not a null one.
    EXPECT_TRUE(recordCast<ZQScanPersonInfoResult>(answers.record(0)));
}

TEST_F(CrmFacadeTest, TheAvatarUploadIsMultipartAndAnswersADictionary)
{
    const QString path = QStringLiteral("/rest/user/selfinfo");
    backend.onPost(path, crmReply(QJsonObject{{"avatar", "https://img.example.com/a.png"}}));
    auto param = std::make_shared<ZQSaveListParamer>();
    param->setID(QStringLiteral("u-9"));
    param->setFile(std::make_shared<QVariantList>(QVariantList{QByteArray("\x89PNG")}));
    // The success callback gets a map instead of a record, so it needs its own collector. The
    // usual one is used for failures alone, which makes its being empty at the end the sign that
    // none came.
    QList<QVariantMap> replies;
    Answers failures;
    ZQContactRequest::saveTarnUserAvatarWithParam(
        param, [&replies](const QVariantMap& reply) { replies.append(reply); },
        onFailure(failures));
    ASSERT_TRUE(settle());
    const auto sent = backend.requestsTo(path);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent.first().mediaType(), "multipart/form-data");
    // A single file is sent under the plain name "file"; the numbered name is seen only when there
    // is a second one.
    EXPECT_TRUE(sent.first().part(QStringLiteral("file")).has_value());
    ASSERT_EQ(replies.size(), 1);
    EXPECT_EQ(replies.first().value(QStringLiteral("avatar")).toString(),
              QStringLiteral("https://img.example.com/a.png"));
    EXPECT_TRUE(failures.all.isEmpty());
}

TEST_F(CrmFacadeTest, AClosedScreenGetsNoAnswer)
{
    backend.onPost(QStringLiteral("/rest/tarnRecord/saveLike"),
                   crmReply(QJsonObject{{"error_code", "0"}}));
    backend.onPost(QStringLiteral("/rest/tarnUser/getUserJumpUrl"),
                   crmReply(QJsonObject{{"HXurl", "https://a"}}));
    // A plain object is enough to play the screen: the facade receives it as the last argument,
    // and its lifetime decides whether answers are still delivered.
    auto* screenObject = new QObject;
    Answers answers;
    ZQCRMTool::saveLikeWithParam(nullptr, onSuccess(answers), onFailure(answers), screenObject);
    ZQCRMTool::getWebUrl(nullptr, onSuccess(answers), onFailure(answers), screenObject);
    // Deleted after both calls but before the replies are handled, so the callbacks are still
    // pending when their owner goes.
    delete screenObject;
    ASSERT_TRUE(settle());
    // The like still went out, and the fresh addresses were still stored.
    EXPECT_EQ(backend.requestsTo(QStringLiteral("/rest/tarnRecord/saveLike")).size(), 1);
    // No success and no failure either: a closed screen is not told that anything was cancelled.
    EXPECT_TRUE(answers.all.isEmpty());
    waitForCacheWrites();
    // Storing does not depend on the screen. The next one to ask can be served from the cache
    // although nobody saw this reply.
    const auto stored = ZQDBTool::getCrmMenuData();
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->HXurl(), QStringLiteral("https://a"));
}

// Passes empty callbacks along each way an answer can take: a reply from the server, a number
// without an endpoint, an unknown object type, and finally a cached answer followed by an offline
// failure. Calling an empty std::function would throw, so each path has to test it first.
TEST_F(CrmFacadeTest, MissingCallbacksAreSkipped)
{
    backend.onPost(QStringLiteral("/rest/tarnUser/getUserJumpUrl"),
                   crmReply(QJsonObject{{"HXurl", "https://b"}}));
    ZQCRMTool::getWebUrl(nullptr, nullptr, nullptr);
    ZQContactRequest::getTarnAccountGetContactsRelUserWithParam(nullptr, 2, nullptr, nullptr);
    ZQCRMTool::getObjNumberWithObjType(QStringLiteral("9"), nullptr, nullptr);
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    // Shows that the first request ran its full course without callbacks. It also makes sure that
    // there are stored addresses for the last call.
    ASSERT_TRUE(ZQDBTool::getCrmMenuData());
    Reachability::setForcedReachable(false);
    // With the cache filled and the network off, this one call reaches both the success and the
    // failure side, each with nothing to call.
    ZQCRMTool::getWebUrl(nullptr, nullptr, nullptr);
}

} // namespace
