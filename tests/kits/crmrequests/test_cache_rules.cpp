// The cache-first rules of both facades: which answers arrive and in what
// order, what goes out on the wire, and what the cache holds afterwards.
#include "CrmFacadeTest.h"
#include "device/Reachability.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/ZQDBTool.h"
#include "ui/ProgressHUD.h"

#include <QSemaphore>
#include <QThreadPool>
#include <gtest/gtest.h>

namespace {

// Pins down when list, summary, web address and region requests answer from the local cache, and
// when a reply may overwrite it. A test usually seeds the cache with a record marked "old", queues
// a reply marked "fresh" on the fake back end, calls a facade and collects the answers in order.
// It then lets the request settle and waits for the cache writes before it compares the answers,
// the posted fields and the stored record. Most rules are tables of rows run through one test
// body; the contact list, whose cache is read in the background, also has tests that hold replies
// or reads back to force an order.
const QString kCustomerPath = QStringLiteral("/rest/tarnAccount/getList");
const QString kDealPath = QStringLiteral("/rest/tarnOpportunity/getList");
const QString kContactPath = QStringLiteral("/rest/tarnContact/getList");
const QString kRegionPath = QStringLiteral("/rest/tarnLBS/getXzqh");
const QString kOld = QStringLiteral("old");
const QString kFresh = QStringLiteral("fresh");

// A list reply told apart by one text field.
QJsonObject listReply(const char* field, const QString& mark)
{
    // The caller picks the field because the records differ: customers and deals are told apart by
    // "timestamp", contacts by "version". The list carries one row, so the reply never counts as
    // an empty one.
    return QJsonObject{{field, mark},
                       {"list", QJsonArray{QJsonObject{{"ID", "1"}, {"Name", mark}}}}};
}

std::shared_ptr<ZQFrontPageParamSubModel> department()
{
    // Its presence is what matters to the rules: with a department set, the customer and deal
    // lists answer from the network alone and leave the cache as it was, even on the first page.
    auto sub = std::make_shared<ZQFrontPageParamSubModel>();
    sub->setType(QStringLiteral("3"));
    sub->setID(QStringLiteral("d-1"));
    return sub;
}

// --- The customer list -----------------------------------------------------------

enum class Narrowing { None, NameSearch, Owner, EmptyConditions, Sub, CycleType };

// One combination of seeded cache and request settings, followed by what must come of it. The
// first six fields are input, the rest are expectations.
struct CustomerRow {
    const char* name;
    // True seeds the cache with a list marked "old" before the request; false starts with nothing
    // stored.
    bool filled;
    const char* listType; // nullptr: not set
    const char* page;
    const char* scope;
    Narrowing narrowing;
    QStringList answers; // the "timestamp" of each success, in order
    // Compared with the first answer only. It is true when the cached list was handed over before
    // the facade call returned, so it goes with rows whose answers start with "old".
    bool cachedBeforeReturn;
    // Whether the field reaches the wire, which is not the same as whether the caller set it:
    // "FirstPageFilled" sets "0" and nothing is posted, while "SecondPage" sets "0" and it is.
    bool listTypePosted;
    const char* cacheAfter; // the stored "timestamp", nullptr: nothing stored
};

// GoogleTest finds this overload by argument lookup and prints the row's name in failure messages
// instead of a dump of its bytes.
void PrintTo(const CustomerRow& row, std::ostream* os)
{
    *os << row.name;
}

// Adds at most one restriction to a request that is otherwise left alone, so a row that stops
// using the cache can be traced to that restriction.
void narrow(ZQCustomerParamer& param, Narrowing narrowing)
{
    switch (narrowing) {
    case Narrowing::None:
        break;
    case Narrowing::NameSearch:
        // This operator and the one for Owner both bypass the cache, yet they differ on the wire:
        // with "19" the list type is still posted, with "3" it is dropped.
        param.setConds(CrmFacadeTest::conditions(QStringLiteral("19")));
        break;
    case Narrowing::Owner:
        param.setConds(CrmFacadeTest::conditions(QStringLiteral("3")));
        break;
    case Narrowing::EmptyConditions:
        // A list that exists but holds nothing must behave like no list at all: its row expects
        // the same answers and the same stored result as "FirstPageFilled".
        param.setConds(std::make_shared<QVariantList>());
        break;
    case Narrowing::Sub:
        param.setSub(department());
        break;
    case Narrowing::CycleType:
        param.setCycleType(QStringLiteral("4"));
        break;
    }
}

class CustomerListRule : public CrmFacadeTest, public ::testing::WithParamInterface<CustomerRow> {};

// Runs one row from seeding to stored result. Whatever the cache does, exactly one request must go
// out, so a cached answer never stands in for asking the server.
TEST_P(CustomerListRule, AnswersAndStoresAsTheRuleSays)
{
    const CustomerRow& row = GetParam();
    if (row.filled)
        ZQDBTool::saveCustomerList(ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(
            listReply("timestamp", kOld).toVariantMap()));
    backend.onPost(kCustomerPath, crmReply(listReply("timestamp", kFresh)));

    auto param = std::make_shared<ZQCustomerParamer>();
    if (row.listType)
        param->setListType(QString::fromLatin1(row.listType));
    param->setPage(QString::fromLatin1(row.page));
    param->setScope(QString::fromLatin1(row.scope));
    narrow(*param, row.narrowing);

    Answers answers;
    ZQCRMTool::getCustomerListWithParam(param, onSuccess(answers), onFailure(answers));
    // Marks the point where the facade call has come back. Answers already collected count as
    // given before the return, later ones do not.
    returned(answers);
    ASSERT_TRUE(settle());
    // The reply can be answered before its record is stored, so the stored list is read only after
    // pending writes are done.
    waitForCacheWrites();

    EXPECT_EQ(answers.texts("timestamp"), row.answers);
    EXPECT_EQ(answers.failures(), 0);
    if (!answers.all.isEmpty()) {
        // The guard keeps first() off an empty list; a run without answers has already failed the
        // comparison of texts above.
        EXPECT_EQ(answers.all.first().beforeReturn, row.cachedBeforeReturn);
    }
    for (const auto& answer : answers.all)
        EXPECT_TRUE(answer.onMainThread);
    const auto sent = backend.requestsTo(kCustomerPath);
    ASSERT_EQ(sent.size(), 1);
    // The local name hides the fixture's helper of the same name, hence the qualified call.
    const QJsonObject posted = CrmFacadeTest::posted(sent.first()).toObject();
    EXPECT_EQ(posted.contains(QStringLiteral("listType")), row.listTypePosted);
    EXPECT_EQ(posted.value(QStringLiteral("page")).toString(), QString::fromLatin1(row.page));
    const auto stored = ZQDBTool::getCustomerList();
    // A null expectation means that nothing may be stored. That differs from "old", where a list
    // was seeded and must have survived the reply.
    if (row.cacheAfter) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->timestamp(), QString::fromLatin1(row.cacheAfter));
    } else {
        EXPECT_FALSE(stored);
    }
}

const QStringList kCachedThenFresh{QStringLiteral("old"), QStringLiteral("fresh")};
const QStringList kFreshOnly{QStringLiteral("fresh")};

// Two rows show the rule's ends. "FirstPageFilled" answers "old" and then "fresh" and stores
// "fresh". "DepartmentEmptyCache" answers "fresh" but stores nothing, so an empty cache alone is
// no reason to store a narrowed list. The other rows change one setting at a time, and apart from
// the empty condition list each such change leaves "old" in place.
INSTANTIATE_TEST_SUITE_P(
    Rows, CustomerListRule,
    ::testing::Values(CustomerRow{"FirstPageFilled", true, "0", "1", "7", Narrowing::None,
                                  kCachedThenFresh, true, false, "fresh"},
                      CustomerRow{"FirstPageEmpty", false, "0", "1", "7", Narrowing::None,
                                  kFreshOnly, false, false, "fresh"},
                      CustomerRow{"EmptyConditionList", true, "0", "1", "7",
                                  Narrowing::EmptyConditions, kCachedThenFresh, true, false,
                                  "fresh"},
                      CustomerRow{"NameSearch", true, "0", "1", "7", Narrowing::NameSearch,
                                  kFreshOnly, false, true, "old"},
                      CustomerRow{"SecondPage", true, "0", "2", "7", Narrowing::None, kFreshOnly,
                                  false, true, "old"},
                      CustomerRow{"OwnScope", true, "0", "1", "1", Narrowing::None, kFreshOnly,
                                  false, true, "old"},
                      CustomerRow{"NoListType", true, nullptr, "1", "7", Narrowing::None,
                                  kFreshOnly, false, false, "old"},
                      CustomerRow{"OtherListType", true, "1", "1", "7", Narrowing::None, kFreshOnly,
                                  false, true, "old"},
                      CustomerRow{"Department", true, "0", "1", "7", Narrowing::Sub, kFreshOnly,
                                  false, false, "old"},
                      CustomerRow{"LifeCycle", true, "0", "1", "7", Narrowing::CycleType,
                                  kFreshOnly, false, false, "old"},
                      CustomerRow{"OwnerCondition", true, "0", "1", "7", Narrowing::Owner,
                                  kFreshOnly, false, false, "old"},
                      CustomerRow{"DepartmentEmptyCache", false, "0", "1", "7", Narrowing::Sub,
                                  kFreshOnly, false, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// The request that uses the cache both ways, the same settings as the "FirstPageFilled" row: type
// "0", page "1", scope "7" and no restriction.
std::shared_ptr<ZQCustomerParamer> firstCustomerPage()
{
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setListType(QStringLiteral("0"));
    param->setPage(QStringLiteral("1"));
    param->setScope(QStringLiteral("7"));
    return param;
}

TEST_F(CrmFacadeTest, AFailedCustomerListLeavesTheCache)
{
    ZQDBTool::saveCustomerList(ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(
        listReply("timestamp", kOld).toVariantMap()));
    // A server error still comes second, after the cached list, and carries its code. The seeded
    // record must outlive it, so storing may happen on success only.
    backend.onPost(kCustomerPath, FakeBackend::crmEnvelope(500, QStringLiteral("服务器繁忙")));
    Answers answers;
    ZQCRMTool::getCustomerListWithParam(firstCustomerPage(), onSuccess(answers),
                                        onFailure(answers));
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    ASSERT_EQ(answers.all.size(), 2);
    EXPECT_TRUE(answers.all[0].success);
    EXPECT_FALSE(answers.all[1].success);
    ASSERT_TRUE(answers.all[1].error);
    EXPECT_EQ(answers.all[1].error->code, 500);
    EXPECT_EQ(ZQDBTool::getCustomerList()->timestamp(), kOld);
}

TEST_F(CrmFacadeTest, OfflineTheCachedCustomersComeBeforeTheFailure)
{
    ZQDBTool::saveCustomerList(ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(
        listReply("timestamp", kOld).toVariantMap()));
    Reachability::setForcedReachable(false);
    Answers answers;
    ZQCRMTool::getCustomerListWithParam(firstCustomerPage(), onSuccess(answers),
                                        onFailure(answers));
    // No settling before the count: with the network forced off, both the cached list and the
    // failure must have arrived by the time the call returns.
    returned(answers);
    ASSERT_EQ(answers.all.size(), 2);
    EXPECT_EQ(answers.texts("timestamp"), QStringList{kOld});
    EXPECT_FALSE(answers.all[1].success);
    // An offline failure carries no error value, which is how a caller can tell it from a server
    // error such as the 500 in the test above.
    EXPECT_FALSE(answers.all[1].error.has_value());
    ASSERT_TRUE(settle());
    EXPECT_TRUE(backend.requests().isEmpty());
}

// --- The summaries -----------------------------------------------------------------

enum class SummaryKind { Customer, Deal, Contact };

// One kind of object combined with one type value; the type decides which stored table, if any,
// the reply goes to.
struct SummaryRow {
    const char* name;
    SummaryKind kind;
    const char* type;
};

void PrintTo(const SummaryRow& row, std::ostream* os)
{
    *os << row.name;
}

// Gathers what differs between the three kinds, so that one test body can drive them all through
// function pointers.
struct SummaryTables {
    QString path;
    // Default arguments are lost when a function is called through a pointer, so callers have to
    // pass the last argument themselves, here as null.
    void (*send)(const std::shared_ptr<ZQDRInfoParamer>&, ZQCRMTool::Success, ZQCRMTool::Failure,
                 QObject*);
    // The lookup that must find a reply stored for type "1"; the one below is its counterpart for
    // type "2".
    std::shared_ptr<ZQDRInfoResult> (*records)(const std::shared_ptr<ZQDRInfoParamer>&);
    std::shared_ptr<ZQDRInfoResult> (*dynamics)(const std::shared_ptr<ZQDRInfoParamer>&);
};

SummaryTables tablesOf(SummaryKind kind)
{
    switch (kind) {
    case SummaryKind::Customer:
        return {QStringLiteral("/rest/tarnAccount/summary"), &ZQCRMTool::getAccountInfoWithParam,
                &ZQDBTool::getCustomerRecordWithParam, &ZQDBTool::getCustomerDynamicDataWithParam};
    case SummaryKind::Deal:
        return {QStringLiteral("/rest/tarnOpportunity/summary"),
                &ZQCRMTool::getBusinessInfoWithParam, &ZQDBTool::getBusinessRecordWithParam,
                &ZQDBTool::getBusinessDynamicDataWithParam};
    case SummaryKind::Contact:
        return {QStringLiteral("/rest/tarnContact/summary"), &ZQCRMTool::getContactInfoWithParam,
                &ZQDBTool::getContactRecordWithParam, &ZQDBTool::getContactDynamicDataWithParam};
    }
    // Reached only with a value outside the enum, as the switch covers all three kinds. The empty
    // result would hold null pointers.
    return {};
}

class SummaryRule : public CrmFacadeTest, public ::testing::WithParamInterface<SummaryRow> {};

// Opens the same summary twice. Type "1" is stored among the records, type "2" among the dynamics
// and type "3" in neither, so the third type sees the network answer alone on both visits.
TEST_P(SummaryRule, StoresUnderTheIdAndShowsItFirstNextTime)
{
    const SummaryRow& row = GetParam();
    const SummaryTables tables = tablesOf(row.kind);
    const QString type = QString::fromLatin1(row.type);
    auto param = std::make_shared<ZQDRInfoParamer>();
    param->setType(type);
    param->setID(QStringLiteral("o-42"));
    // The replies are used in the order of the requests, so the status text shows which of the two
    // visits an answer or a stored record came from.
    backend.onSequence(
        "POST", tables.path,
        {crmReply(QJsonObject{{"obj", QJsonObject{{"ID", "o-42"}}}, {"status", "first"}}),
         crmReply(QJsonObject{{"obj", QJsonObject{{"ID", "o-42"}}}, {"status", "second"}})});

    // Opened the first time: nothing cached to show.
    Answers first;
    tables.send(param, onSuccess(first), onFailure(first), nullptr);
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(first.texts("status"), QStringList{QStringLiteral("first")});
    const auto records = tables.records(param);
    const auto dynamics = tables.dynamics(param);
    // Both tables are checked for each type, so a reply stored in the wrong table fails as well as
    // one not stored at all.
    EXPECT_EQ(records != nullptr, type == QLatin1String("1"));
    EXPECT_EQ(dynamics != nullptr, type == QLatin1String("2"));

    // Opened again: the stored copy first, then the fresh one.
    Answers second;
    tables.send(param, onSuccess(second), onFailure(second), nullptr);
    returned(second);
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    const bool cached = type != QLatin1String("3");
    // For types "1" and "2" the second visit yields "first" from the cache, then "second" from the
    // server. For type "3" it yields "second" only.
    const QStringList expected =
        cached ? QStringList{QStringLiteral("first"), QStringLiteral("second")}
               : QStringList{QStringLiteral("second")};
    EXPECT_EQ(second.texts("status"), expected);
    // Without a cached copy the first answer is the server's, and that one can only come after the
    // call has returned.
    EXPECT_EQ(second.all.first().beforeReturn, cached);
    if (cached) {
        // The second reply must have replaced the first in the table that belongs to this type.
        const auto stored =
            type == QLatin1String("1") ? tables.records(param) : tables.dynamics(param);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->status(), QStringLiteral("second"));
    }
    for (const auto& request : backend.requestsTo(tables.path))
        EXPECT_EQ(posted(request).toObject().value(QStringLiteral("type")).toString(), type);
}

// Builds nine rows from three kinds and three types. Index k picks the kind and t the type, so k =
// 1 and t = 1 give "DealDynamics" with type "2".
std::vector<SummaryRow> summaryRows()
{
    std::vector<SummaryRow> rows;
    static const char* names[3][3] = {{"CustomerRecords", "CustomerDynamics", "CustomerType3"},
                                      {"DealRecords", "DealDynamics", "DealType3"},
                                      {"ContactRecords", "ContactDynamics", "ContactType3"}};
    const SummaryKind kinds[] = {SummaryKind::Customer, SummaryKind::Deal, SummaryKind::Contact};
    const char* types[] = {"1", "2", "3"};
    for (int k = 0; k < 3; ++k)
        for (int t = 0; t < 3; ++t)
            rows.push_back({names[k][t], kinds[k], types[t]});
    return rows;
}

INSTANTIATE_TEST_SUITE_P(KindsAndTypes, SummaryRule, ::testing::ValuesIn(summaryRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The web addresses ---------------------------------------------------------------

TEST_F(CrmFacadeTest, WebAddressesAreStoredAndShownFirstEveryTime)
{
    // Here there is no type or page to choose by: the stored addresses are shown before the return
    // on every later call, and each reply replaces them.
    backend.onSequence("POST", QStringLiteral("/rest/tarnUser/getUserJumpUrl"),
                       {crmReply(QJsonObject{{"HXurl", "https://hx/1"}}),
                        crmReply(QJsonObject{{"HXurl", "https://hx/2"}})});
    Answers first;
    ZQCRMTool::getWebUrl(nullptr, onSuccess(first), onFailure(first));
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(first.texts("HXurl"), QStringList{QStringLiteral("https://hx/1")});

    Answers second;
    ZQCRMTool::getWebUrl(nullptr, onSuccess(second), onFailure(second));
    returned(second);
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(second.texts("HXurl"),
              (QStringList{QStringLiteral("https://hx/1"), QStringLiteral("https://hx/2")}));
    EXPECT_TRUE(second.all.first().beforeReturn);
    // The cached answer during the second call was the first address, so this shows that the
    // second reply was stored afterwards.
    EXPECT_EQ(ZQDBTool::getCrmMenuData()->HXurl(), QStringLiteral("https://hx/2"));
}

// --- The region list -------------------------------------------------------------------

struct RegionRow {
    const char* name;
    // When set, the seeded record always carries a filled list, whatever the reply of the row
    // looks like.
    const char* cachedVersion; // nullptr: nothing cached
    const char* callerVersion;
    const char* replyVersion;
    bool replyHasList;
    // Not always the caller's version. With nothing cached "0" is sent, even if the caller names
    // "12", as in "EmptiedCache"; with a cached list the caller's own value goes out.
    const char* sentVersion;
    const char* deliveredVersion; // nullptr: success with nothing
    const char* cacheAfter;       // nullptr: nothing cached
    // Whether the loading text is up at the moment of the answer. In the rows it goes with
    // adopting a new list, not with merely asking for one.
    bool loadingShown;
};

void PrintTo(const RegionRow& row, std::ostream* os)
{
    *os << row.name;
}

class RegionRule : public CrmFacadeTest, public ::testing::WithParamInterface<RegionRow> {};

// A reply can name a new version and still bring no provinces; that is the case the rows use to
// show that a version number alone does not replace a stored list.
QJsonObject regionReply(const QString& version, bool withList)
{
    QJsonArray provinces;
    if (withList)
        provinces.append(QJsonObject{{"key", "310000"}, {"value", "上海市"}});
    return QJsonObject{{"version", version}, {"list", provinces}};
}

// The region request answers once, after the reply, with either the new list or the stored one.
// There is no early cached answer as with the customer list.
TEST_P(RegionRule, AdoptsOnlyANewFilledList)
{
    const RegionRow& row = GetParam();
    if (row.cachedVersion)
        ZQDBTool::saveSSQResultData(ZQRecordMapper::recordFromKeyValues<ZQSSQLbsResultModel>(
            regionReply(QString::fromLatin1(row.cachedVersion), true).toVariantMap()));
    backend.onPost(kRegionPath,
                   crmReply(regionReply(QString::fromLatin1(row.replyVersion), row.replyHasList)));
    auto param = std::make_shared<ZQSSQLbsParamModel>();
    param->setVersion(QString::fromLatin1(row.callerVersion));

    QStringList delivered;
    QStringList hudTexts;
    ZQCRMTool::feachSSQLbsWithParam(
        param,
        [&](const QVariant& result) {
            // The cast gives null when success is reported without a record, and a marker text
            // stands for that, so it cannot be mistaken for a missing answer.
            const auto regions = recordCast<ZQSSQLbsResultModel>(result);
            delivered.append(regions ? regions->version() : QStringLiteral("<nothing>"));
            // The loading text has to be read inside the callback, because it must be gone again
            // by the time the request has settled.
            const ProgressHUD* hud = ProgressHUD::HUDForView(window.get());
            hudTexts.append(hud && hud->isShowing() ? hud->labelText() : QString());
        },
        nullptr);
    ASSERT_TRUE(settle());
    waitForCacheWrites();

    const auto sent = backend.requestsTo(kRegionPath);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(posted(sent.first()).toObject().value(QStringLiteral("version")).toString(),
              QString::fromLatin1(row.sentVersion));
    EXPECT_EQ(delivered,
              QStringList{row.deliveredVersion ? QString::fromLatin1(row.deliveredVersion)
                                               : QStringLiteral("<nothing>")});
    EXPECT_EQ(hudTexts,
              QStringList{row.loadingShown ? QStringLiteral("加载省市区数据……") : QString()});
    EXPECT_FALSE(progressShowing());
    const auto stored = ZQDBTool::getSSQResultData();
    if (row.cacheAfter) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->version(), QString::fromLatin1(row.cacheAfter));
    } else {
        EXPECT_FALSE(stored);
    }
    // The caller's record is left as it was.
    EXPECT_EQ(param->version(), QString::fromLatin1(row.callerVersion));
}

// "NewVersionEmptyList" has 12 stored and gets 13 without provinces: 12 is delivered and stays.
// "NewerVersion" gets 13 with a list, so 13 is delivered and stored. "SameVersion" gets a filled
// list too but shows no loading text, as nothing new is taken over. With neither a stored nor a
// received list, success arrives with nothing.
INSTANTIATE_TEST_SUITE_P(
    Rows, RegionRule,
    ::testing::Values(RegionRow{"NothingStored", nullptr, "0", "12", true, "0", "12", "12", true},
                      RegionRow{"NewerVersion", "12", "12", "13", true, "12", "13", "13", true},
                      RegionRow{"SameVersion", "12", "12", "12", true, "12", "12", "12", false},
                      RegionRow{"EmptiedCache", nullptr, "12", "12", true, "0", "12", "12", true},
                      RegionRow{"NewVersionEmptyList", "12", "0", "13", false, "0", "12", "12",
                                false},
                      RegionRow{"NothingStoredEmptyList", nullptr, "0", "12", false, "0", nullptr,
                                nullptr, false}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The deal list ---------------------------------------------------------------------

struct DealRow {
    const char* name;
    bool filled;
    // Null leaves the flag unset on the request, which is also what keeps the list out of the
    // cache in the two "HomePageList" rows.
    const char* dbFlag;
    const char* page;
    bool sub;
    QStringList answers;
    // The flag is posted only for the second page; on the first page it steers the use of the
    // cache and is left off the wire.
    bool dbFlagPosted;
    const char* cacheAfter;
};

void PrintTo(const DealRow& row, std::ostream* os)
{
    *os << row.name;
}

class DealListRule : public CrmFacadeTest, public ::testing::WithParamInterface<DealRow> {};

// Despite its name, the operation called here posts to the deal path and stores in the deal list,
// while the customer list of the other facade is a different operation with its own rules.
TEST_P(DealListRule, AnswersAndStoresAsTheRuleSays)
{
    const DealRow& row = GetParam();
    if (row.filled)
        ZQDBTool::saveBusinessList(ZQRecordMapper::recordFromKeyValues<ZQBuinessListResult>(
            listReply("timestamp", kOld).toVariantMap()));
    backend.onPost(kDealPath, crmReply(listReply("timestamp", kFresh)));
    auto param = std::make_shared<ZQBusinessListParamer>();
    if (row.dbFlag)
        param->setDbFlag(QString::fromLatin1(row.dbFlag));
    param->setPage(QString::fromLatin1(row.page));
    // The scope is the same for all rows, so this table says nothing about how other scopes treat
    // the cache.
    param->setScope(QStringLiteral("7"));
    if (row.sub)
        param->setSub(department());

    Answers answers;
    ZQContactRequest::getCustomerListWithParam(param, onSuccess(answers), onFailure(answers));
    returned(answers);
    ASSERT_TRUE(settle());
    waitForCacheWrites();

    EXPECT_EQ(answers.texts("timestamp"), row.answers);
    const auto sent = backend.requestsTo(kDealPath);
    ASSERT_EQ(sent.size(), 1);
    const QJsonObject posted = CrmFacadeTest::posted(sent.first()).toObject();
    EXPECT_EQ(posted.contains(QStringLiteral("dbFlag")), row.dbFlagPosted);
    if (row.dbFlagPosted) {
        EXPECT_EQ(posted.value(QStringLiteral("dbFlag")).toString(),
                  QString::fromLatin1(row.dbFlag));
    }
    const auto stored = ZQDBTool::getBusinessList();
    if (row.cacheAfter) {
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->timestamp(), QString::fromLatin1(row.cacheAfter));
    } else {
        EXPECT_FALSE(stored);
    }
}

// "FirstPageFilled" answers "old", then "fresh", and stores "fresh". Taking away the flag, adding
// a department or asking for page "2" each leaves a single fresh answer and the old list in place.
// "HomePageListEmptyCache" shows that such a request does not fill an empty cache either.
INSTANTIATE_TEST_SUITE_P(
    Rows, DealListRule,
    ::testing::Values(
        DealRow{"FirstPageFilled", true, "1", "1", false, kCachedThenFresh, false, "fresh"},
        DealRow{"FirstPageEmpty", false, "1", "1", false, kFreshOnly, false, "fresh"},
        DealRow{"Department", true, "1", "1", true, kFreshOnly, false, "old"},
        DealRow{"SecondPage", true, "1", "2", false, kFreshOnly, true, "old"},
        DealRow{"HomePageList", true, nullptr, "1", false, kFreshOnly, false, "old"},
        DealRow{"HomePageListEmptyCache", false, nullptr, "1", false, kFreshOnly, false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// --- The contact list ------------------------------------------------------------------

struct ContactRow {
    const char* name;
    const char* scope;
    // Even on the widest scope used here, "7", one condition is enough to keep the request away
    // from the cache.
    const char* op; // a condition's operator, nullptr: none
};

void PrintTo(const ContactRow& row, std::ostream* os)
{
    *os << row.name;
}

class ContactListNarrowed : public CrmFacadeTest,
                            public ::testing::WithParamInterface<ContactRow> {};

// The cache is seeded in all rows, so the single fresh answer shows that it was passed over, not
// that it was empty. The seeded list must also still be there afterwards.
TEST_P(ContactListNarrowed, AnswersOnceWithoutTheCache)
{
    const ContactRow& row = GetParam();
    ZQDBTool::saveContactList(ZQRecordMapper::recordFromKeyValues<ZQContactListResult>(
        listReply("version", kOld).toVariantMap()));
    backend.onPost(kContactPath, crmReply(listReply("version", kFresh)));
    auto param = std::make_shared<ZQContactListParamer>();
    param->setScope(QString::fromLatin1(row.scope));
    if (row.op)
        param->setConds(conditions(QString::fromLatin1(row.op)));
    Answers answers;
    ZQContactRequest::getContactListWithParam(param, onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    pump(50); // a cached answer would be on its way by now
    waitForCacheWrites();
    EXPECT_EQ(answers.texts("version"), kFreshOnly);
    EXPECT_EQ(ZQDBTool::getContactList()->version(), kOld);
}

INSTANTIATE_TEST_SUITE_P(Rows, ContactListNarrowed,
                         ::testing::Values(ContactRow{"OwnScope", "1", nullptr},
                                           ContactRow{"NameSearch", "7", "19"},
                                           ContactRow{"OwnerCondition", "7", "3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Scope "7" without conditions, the request for which the contact cache is both read and written.
std::shared_ptr<ZQContactListParamer> allContacts()
{
    auto param = std::make_shared<ZQContactListParamer>();
    param->setScope(QStringLiteral("7"));
    return param;
}

class ContactListCache : public CrmFacadeTest {
protected:
    void SetUp() override
    {
        CrmFacadeTest::SetUp();
        // Seeded after the base set-up has run, so that the base class cannot undo it.
        ZQDBTool::saveContactList(ZQRecordMapper::recordFromKeyValues<ZQContactListResult>(
            listReply("version", kOld).toVariantMap()));
    }
    void TearDown() override
    {
        // The hook outlives a single test, so it is taken off here; a later test would otherwise
        // run its background reads through a leftover one.
        ZQContactRequest::setContactCacheReadHookForTesting(nullptr);
        CrmFacadeTest::TearDown();
    }
};

// Unlike the customer list, the contact list is read from the cache on a background thread. The
// cached answer therefore arrives on the main thread after the call has returned, never before it.
TEST_F(ContactListCache, TheCachedListComesFirstWhileTheReplyIsOnItsWay)
{
    // The reply is held until the background read has landed.
    backend.onPost(kContactPath, crmReply(listReply("version", kFresh)));
    FakeHold* reply = backend.hold(kContactPath);
    Answers answers;
    ZQContactRequest::getContactListWithParam(allContacts(), onSuccess(answers),
                                              onFailure(answers));
    returned(answers);
    ASSERT_TRUE(reply->waitHeld());
    // The single answer arrives while the reply is still held, so it can only be the cached list.
    ASSERT_TRUE(pumpUntil([&] { return answers.all.size() == 1; }));
    reply->release();
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(answers.texts("version"), kCachedThenFresh);
    for (const auto& answer : answers.all) {
        EXPECT_TRUE(answer.onMainThread);
        EXPECT_FALSE(answer.beforeReturn);
    }
    EXPECT_EQ(ZQDBTool::getContactList()->version(), kFresh);
    // Lets background work end before the fixture is torn down.
    drainBackground();
}

TEST_F(ContactListCache, ALateCachedListNeverReplacesTheFreshOne)
{
    // Shared with the hook: a failed assertion below must not leave the
    // reading thread on a destroyed semaphore.
    const auto release = std::make_shared<QSemaphore>();
    // Makes the cache read wait until the test releases it, for at most 5000 milliseconds, so a
    // test that stops early does not leave the thread blocked for good.
    ZQContactRequest::setContactCacheReadHookForTesting(
        [release] { release->tryAcquire(1, 5000); });
    backend.onPost(kContactPath, crmReply(listReply("version", kFresh)));
    Answers answers;
    ZQContactRequest::getContactListWithParam(allContacts(), onSuccess(answers),
                                              onFailure(answers));
    // The fresh list must be in before the read is released. The other way round, the cached list
    // would be early and rightly delivered.
    ASSERT_TRUE(pumpUntil([&] { return answers.successes() == 1; }));
    // Let the held-back read finish and hand its list over; it is dropped.
    release->release();
    // Once the read has ended and handed over, the answers must still hold "fresh" alone: a list
    // shown to the user is not replaced by an older one.
    drainBackground();
    waitForCacheWrites();
    EXPECT_EQ(answers.texts("version"), kFreshOnly);
}

// The order is the reverse of the offline customer list. The failure is reported before the call
// returns, while the cached contacts still have to come from the background thread.
TEST_F(ContactListCache, OfflineTheFailureComesFirstThenTheCachedList)
{
    Reachability::setForcedReachable(false);
    Answers answers;
    ZQContactRequest::getContactListWithParam(allContacts(), onSuccess(answers),
                                              onFailure(answers));
    returned(answers);
    ASSERT_TRUE(pumpUntil([&] { return answers.all.size() == 2; }));
    EXPECT_FALSE(answers.all[0].success);
    EXPECT_FALSE(answers.all[0].error.has_value());
    EXPECT_TRUE(answers.all[0].beforeReturn);
    EXPECT_EQ(answers.texts("version"), QStringList{kOld});
    EXPECT_TRUE(answers.all[1].onMainThread);
    EXPECT_TRUE(backend.requests().isEmpty());
}

TEST_F(ContactListCache, TwoQuickRepliesAreStoredInReplyOrder)
{
    // The first request is answered last: its list is the one that stays.
    backend.onSequence("POST", kContactPath,
                       {crmReply(listReply("version", QStringLiteral("slow"))),
                        crmReply(listReply("version", QStringLiteral("quick")))});
    FakeHold* replies = backend.hold(kContactPath);
    Answers first;
    Answers second;
    ZQContactRequest::getContactListWithParam(allContacts(), onSuccess(first), onFailure(first));
    // Waiting for the first request to be held before sending the second fixes which one gets
    // "slow" and which one "quick".
    ASSERT_TRUE(replies->waitHeld(1));
    ZQContactRequest::getContactListWithParam(allContacts(), onSuccess(second), onFailure(second));
    ASSERT_TRUE(replies->waitHeld(2));
    // Lets the second request through alone, as the wait for "quick" in its answers shows, while
    // the first stays held until the release below.
    replies->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return second.texts("version").contains(QStringLiteral("quick")); }));
    replies->release();
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    // The last text is compared because the cached list may have been delivered ahead of the
    // reply.
    EXPECT_EQ(first.texts("version").last(), QStringLiteral("slow"));
    EXPECT_EQ(second.texts("version").last(), QStringLiteral("quick"));
    // The later reply wins, even though it belongs to the earlier request.
    EXPECT_EQ(ZQDBTool::getContactList()->version(), QStringLiteral("slow"));
    drainBackground();
}

} // namespace
