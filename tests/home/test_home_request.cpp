// The home page's requests: the summary's cache rules and the notice
// records as they go out and come back.
#include "../kits/crmrequests/CrmFacadeTest.h"
#include "NotificationSpy.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/SessionEvents.h"
#include "server/ZQDBTool.h"

#include <QJsonDocument>
#include <gtest/gtest.h>

namespace {

// The path comes out of the request class as Latin-1 text and is turned into a QString once, as
// every route, hold and log lookup for the summary here takes it in that form.
const QString kSummaryPath = QString::fromLatin1(ZQHomeRequest::kSummaryPath);
// The two marks tell the sources apart: a summary marked "old" was put there by seedCache(), one
// marked "fresh" came from the fake back end.
const QString kOld = QStringLiteral("old");
const QString kFresh = QStringLiteral("fresh");

// A summary told apart by the timestamp of its feed page.
QJsonObject homeSummary(const QString& mark)
{
    // Only the timestamp varies between two summaries, so a test that compares marks knows which
    // summary it holds without comparing the rest.
    return QJsonObject{{"records", QJsonObject{{"timestamp", mark}, {"count", "0"}, {"list", QJsonArray()}}},
                       {"notice", QJsonArray{QJsonObject{{"box", "1"}, {"count", "2"}}}}};
}

// The cached summary is mapped from the same JSON that a reply carries, so the cache entry and the
// answer have the same shape.
std::shared_ptr<ZQHomeDRInfoResult> summaryRecord(const QString& mark)
{
    return ZQRecordMapper::recordFromKeyValues<ZQHomeDRInfoResult>(homeSummary(mark).toVariantMap());
}

QString markOf(const std::shared_ptr<ZQHomeDRInfoResult>& summary)
{
    // A missing summary and one without a feed page both give an empty mark. That lets a table row
    // write "" for a cache entry that isn't there, but a test that must prove absence has to
    // compare the record with nullptr.
    return summary && summary->records() ? summary->records()->timestamp() : QString();
}

// A record of another type casts to null and so gives the empty mark.
QString markOf(const RecordPtr& record) { return markOf(std::dynamic_pointer_cast<ZQHomeDRInfoResult>(record)); }

std::shared_ptr<ZQFrontPageParamModel> summaryParam(const QString& type, bool scoped = false)
{
    auto param = std::make_shared<ZQFrontPageParamModel>();
    param->setType(type);
    // Without a scope the sub record stays unset, which is what lets the test look for the absence
    // of "sub" in the request.
    if (scoped) {
        auto sub = std::make_shared<ZQFrontPageParamSubModel>();
        sub->setType(QStringLiteral("1"));
        sub->setID(QStringLiteral("u-9"));
        param->setSub(sub);
    }
    return param;
}

class HomeRequest : public CrmFacadeTest {
protected:
    // Both cache entries hold the "old" summary.
    void seedCache()
    {
        ZQDBTool::saveHomeRecord(summaryRecord(kOld));
        ZQDBTool::saveHomeDynamicData(summaryRecord(kOld));
        // The pump comes after both saves, so a test's own request starts after they have had time
        // to go through.
        pump(20);
    }
};

// One request can give two marks in `answered`: the cached summary first, then the one from the
// network.
struct SummaryCase {
    const char* name;
    const char* type;
    bool cached;
    bool scoped;
    bool fails;
    QStringList answered;       // the marks of the successes, in order
    bool failed;                // a failure came last
    QString recordsCache;       // what "homeRecord" holds afterwards
    QString dynamicsCache;      // what "homeDynamic" holds afterwards
    QStringList notifications;  // the "changeButtonStatus" objects
};

TEST_F(HomeRequest, SummaryCacheRules)
{
    // Take the second row: type "1" with both entries seeded answers "old", then "fresh";
    // "homeRecord" ends as "fresh", "homeDynamic" keeps "old", and one notification goes out with
    // the object "0". Type "2" mirrors this on the other entry, with the object "1".
    const QList<SummaryCase> cases{
        {"no cache, one success", "1", false, false, false, {kFresh}, false, kFresh, "", {"0"}},
        {"records: cached then fresh", "1", true, false, false, {kOld, kFresh}, false, kFresh, kOld, {"0"}},
        {"dynamics: cached then fresh", "2", true, false, false, {kOld, kFresh}, false, kOld, kFresh, {"1"}},
        {"failure after the cached one", "1", true, false, true, {kOld}, true, kOld, kOld, {}},
        {"another type touches no cache", "3", true, false, false, {kFresh}, false, kOld, kOld, {}},
        {"a scope reads and writes none", "1", true, true, false, {kFresh}, false, kOld, kOld, {}},
    };
    for (const SummaryCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The rounds share one fixture, so each has to start from an empty store or it would read
        // what the last one cached.
        ZQDBTool::deleteDB();
        if (c.cached)
            seedCache();
        backend.onPost(kSummaryPath, c.fails ? FakeBackend::crmEnvelope(500, QStringLiteral("服务器繁忙"))
                                             : crmReply(homeSummary(kFresh)));
        // The spy is made after the seeding and before the request, so its entries are those
        // posted from here on.
        NotificationSpy stored(QString::fromLatin1(Events::HomeFeedStored::kName));
        Answers answers;
        ZQHomeRequest::getHomePageDRInfoWithParam(summaryParam(QString::fromLatin1(c.type), c.scoped),
                                                  onSuccess(answers), onFailure(answers));
        // This follows the call directly, before the event loop runs again, because beforeReturn
        // must tell the answers given inside the call from those that came later.
        returned(answers);
        ASSERT_TRUE(settle());
        // The store is read further down, so the reply must be in and its write finished first;
        // reading earlier could still find "old".
        waitForCacheWrites();
        pump(20);
        QStringList marks;
        // The index runs over all answers, failures included, since record(i) counts in the same
        // list; only the successes add a mark.
        for (int i = 0; i < answers.all.size(); ++i) {
            if (answers.all[i].success)
                marks.append(markOf(answers.record(i)));
        }
        EXPECT_EQ(marks, c.answered);
        // A cached summary arrives before the request leaves.
        if (c.cached && !c.scoped && QString::fromLatin1(c.type) != QLatin1String("3")) {
            // value(0) gives a default entry when no answer came, so an empty list fails the check
            // instead of reading out of bounds.
            EXPECT_TRUE(answers.all.value(0).beforeReturn);
        }
        // The test for an empty list guards last(), and no answer at all counts as no failure.
        EXPECT_EQ(!answers.all.isEmpty() && !answers.all.last().success, c.failed);
        EXPECT_EQ(markOf(ZQDBTool::getHomeRecord()), c.recordsCache);
        EXPECT_EQ(markOf(ZQDBTool::getHomeDynamicData()), c.dynamicsCache);
        QStringList objects;
        for (const NotificationSpy::Entry& entry : stored.entries())
            objects.append(entry.object.toString());
        // Whole lists are compared, so a second notification fails the row just as a missing one
        // does.
        EXPECT_EQ(objects, c.notifications);
        // The scope goes out with the request.
        const QJsonObject sent = posted(backend.requests().last()).toObject();
        EXPECT_EQ(sent.contains("sub"), c.scoped);
        // Without this, a round that sent nothing would read the previous round's request as its
        // own.
        backend.clearLog();
    }
}

TEST_F(HomeRequest, TheReplyIsStoredUnderTheTypeAskedFor)
{
    ZQDBTool::deleteDB();
    // The delay leaves time to change the parameter while the request is still under way.
    backend.onPost(kSummaryPath, crmReply(homeSummary(kFresh)).withDelay(100));
    const auto param = summaryParam(QStringLiteral("1"));
    Answers answers;
    ZQHomeRequest::getHomePageDRInfoWithParam(param, onSuccess(answers), onFailure(answers));
    // The caller still shares the parameter object, so the type is now "2" when the reply arrives.
    // The reply must nevertheless land in "homeRecord", the entry for the "1" that was asked.
    param->setType(QStringLiteral("2"));
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(markOf(ZQDBTool::getHomeRecord()), kFresh);
    // The record itself is compared, as markOf() would give the same empty mark for an entry that
    // exists but has no feed page.
    EXPECT_EQ(ZQDBTool::getHomeDynamicData(), nullptr);
}

TEST_F(HomeRequest, OfTwoRecordsRequestsTheLaterOnesReplyStaysStored)
{
    ZQDBTool::deleteDB();
    int asked = 0;
    // The first request is answered last.
    backend.onPost(kSummaryPath, [&asked](const RecordedRequest&) {
        ++asked;
        return asked == 1 ? crmReply(homeSummary(QStringLiteral("first")))
                          : crmReply(homeSummary(QStringLiteral("second")));
    });
    FakeHold* replies = backend.hold(kSummaryPath);
    Answers first;
    Answers second;
    ZQHomeRequest::getHomePageDRInfoWithParam(summaryParam(QStringLiteral("1")), onSuccess(first), onFailure(first));
    // The second request goes out only when the first one's reply is held, so "first" surely
    // belongs to the first caller.
    ASSERT_TRUE(replies->waitHeld(1));
    ZQHomeRequest::getHomePageDRInfoWithParam(summaryParam(QStringLiteral("1")), onSuccess(second),
                                              onFailure(second));
    ASSERT_TRUE(replies->waitHeld(2));
    // Index 1 is the second of the two held replies; the first stays back.
    replies->releaseOne(1);
    ASSERT_TRUE(pumpUntil([&] { return second.successes() == 1; }));
    // The older reply now comes last. Its caller still gets its answer, but the store must keep
    // "second".
    replies->release();
    ASSERT_TRUE(settle());
    waitForCacheWrites();
    EXPECT_EQ(first.successes(), 1);
    EXPECT_EQ(second.successes(), 1);
    EXPECT_EQ(markOf(ZQDBTool::getHomeRecord()), QStringLiteral("second"));
}

TEST_F(HomeRequest, NoticeRecordsGoOutAndComeBackTyped)
{
    // The reply mixes numbers and text on purpose: "Ico" is text but is read as the number 3, and
    // "unread" holds both kinds. "textHeight" is sent as 99 to show that it isn't taken over.
    const QJsonObject reply{
        {"timestamp", "nts-2"},
        {"box", "3"},
        {"count", 4},
        {"unread", QJsonArray{"1", 2, "0", 7}},
        {"list", QJsonArray{QJsonObject{
                     {"ID", 12},
                     {"Ico", "3"},
                     {"IsRead", 0},
                     {"Content", QStringLiteral("客户 华东机电 已分配给你")},
                     {"textHeight", 99},
                     {"RelUsers", QJsonArray{QJsonObject{{"ID", "u-1"}, {"Name", QStringLiteral("王经理")}}}},
                     {"OwnerID", QJsonObject{{"ID", "u-2"}, {"Name", QStringLiteral("赵销售")}}},
                 }}},
    };
    backend.onPost(QString::fromLatin1(ZQHomeRequest::kNoticeListPath), crmReply(reply));
    auto param = std::make_shared<ZQTarnNoticeParamsModel>();
    param->setPage(2);
    param->setRowsPerPage(25);
    param->setBox(QStringLiteral("3"));
    param->setTimestamp(QStringLiteral("nts-1"));
    Answers answers;
    ZQHomeRequest::getTarnNoticeListWithParam(param, onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    const QJsonObject sent = posted(backend.requests().last()).toObject();
    // Page and row count must leave as JSON numbers, while box and timestamp stay text; toInt()
    // alone would not name the type.
    EXPECT_TRUE(sent.value("page").isDouble());
    EXPECT_EQ(sent.value("page").toInt(), 2);
    EXPECT_TRUE(sent.value("rowsPerPage").isDouble());
    EXPECT_EQ(sent.value("box"), QJsonValue("3"));
    EXPECT_EQ(sent.value("timestamp"), QJsonValue("nts-1"));

    ASSERT_EQ(answers.successes(), 1);
    const auto result = std::dynamic_pointer_cast<ZQTarnNoticeResultModel>(answers.record(0));
    ASSERT_TRUE(result);
    EXPECT_EQ(result->count(), 4);
    EXPECT_EQ(result->timestamp(), QStringLiteral("nts-2"));
    ASSERT_TRUE(result->unread());
    ASSERT_EQ(result->unread()->size(), 4);
    // The unread entries keep the type they came with: "1" stays a string and 2 doesn't become
    // one.
    EXPECT_EQ(result->unread()->at(0).typeId(), QMetaType::QString);
    EXPECT_NE(result->unread()->at(1).typeId(), QMetaType::QString);
    EXPECT_EQ(result->unread()->at(3).toInt(), 7);
    ASSERT_TRUE(result->list());
    // The list holds variants, so value(0) on an empty list gives an invalid one, and the
    // assertion after the cast stops the test there.
    const auto notice = recordCast<ZQTarnNoticeListModel>(result->list()->value(0));
    ASSERT_TRUE(notice);
    EXPECT_EQ(notice->ID(), 12);
    EXPECT_EQ(notice->Ico(), 3);
    EXPECT_EQ(notice->IsRead(), 0);
    // The height belongs to this side only: the 99 from the reply is dropped, and the 40 set below
    // doesn't go out either.
    EXPECT_EQ(notice->textHeight(), 0);
    ASSERT_TRUE(notice->RelUsers());
    EXPECT_TRUE(recordCast<ZQPersonModel>(notice->RelUsers()->value(0)));
    ASSERT_TRUE(notice->OwnerID());
    EXPECT_EQ(notice->OwnerID()->Name(), QStringLiteral("赵销售"));
    notice->setTextHeight(40);
    EXPECT_FALSE(jsonOf(notice).contains("textHeight"));
}

TEST_F(HomeRequest, CountAndReadAll)
{
    backend.onPost(QString::fromLatin1(ZQHomeRequest::kNoticeCountPath), crmReply(QJsonObject{{"count", 98}}));
    backend.onPost(QString::fromLatin1(ZQHomeRequest::kNoticeReadAllPath), crmReply(QJsonObject{{"ok", "1"}}));
    auto countParam = std::make_shared<ZQTarnNoticeParamsModel>();
    countParam->setPage(1);
    Answers count;
    ZQHomeRequest::getTarnNoticeCountWithParam(countParam, onSuccess(count), onFailure(count));
    auto readParam = std::make_shared<ZQTarnNoticeParamsModel>();
    readParam->setTimestamp(QStringLiteral("nts-2"));
    Answers read;
    ZQHomeRequest::setNoticeAllReadWithParam(readParam, onSuccess(read), onFailure(read));
    // Both requests may be under way together, so the count request is looked up by its path and
    // not as the last one in the log.
    ASSERT_TRUE(settle());
    EXPECT_EQ(posted(backend.requestsTo(QString::fromLatin1(ZQHomeRequest::kNoticeCountPath)).last())
                  .toObject()
                  .value("page"),
              QJsonValue(1));
    const auto counted = std::dynamic_pointer_cast<ZQTarnNoticeResultModel>(count.record(0));
    ASSERT_TRUE(counted);
    EXPECT_EQ(counted->count(), 98);
    ASSERT_EQ(read.successes(), 1);
    // The caller learns only that the call succeeded; the {"ok": "1"} of the reply isn't handed
    // on.
    EXPECT_FALSE(read.all[0].value.isValid());
}

} // namespace
