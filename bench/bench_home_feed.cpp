// The home feed with 500 records loaded (20 pages of 25): the feed's own
// like or comment lays out one row again (one setMessageBody, one height;
// beside the bare layout of that row's one line),
// while a like or comment reported back from a record's detail rebuilds
// every row (loadTextData); each beside bare QTextLayout line breaking of
// the same texts. And the feed scrolled to its end, page after page of 25,
// at 10 and at 100 pages: a page's cost must not grow with the pages before;
// and that feed let go.
// And one record row of a table of rows filled again and again (as the
// table reuses it) with a record of 10 and of 100 comments: a fill must cost
// in proportion to its comments.
#include "BareTextLayout.h"
#include "PostedEvents.h"

#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/YMTableViewCell.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <memory>

namespace {

constexpr int kHomeRecords = 500;
constexpr float kHomeWidth = 320;

QString homeRecordText(int i)
{
    return QStringLiteral("第%1条记录 [em:3:] 拜访客户，确认了报价和交付时间 [em:8:] ").arg(i).repeated(1 + i % 4);
}

QString homeCommentText(int i, int c) { return QStringLiteral("好的 [em:5:] 跟进%1-%2").arg(i).arg(c); }

DetailTimeline loadedFeed()
{
    auto list = ZQRecord::newList();
    for (int i = 0; i < kHomeRecords; ++i) {
        QJsonArray comments;
        for (int c = 0; c < i % 3; ++c)
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("m%1-%2").arg(i).arg(c)},
                                        {QStringLiteral("Content"), homeCommentText(i, c)},
                                        {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u2")},
                                                                                {QStringLiteral("Name"), QStringLiteral("李四")}}}});
        const QJsonObject json{
            {QStringLiteral("ID"), QStringLiteral("h%1").arg(i)},
            {QStringLiteral("Content"), homeRecordText(i)},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")}, {QStringLiteral("Name"), QStringLiteral("张三")}}},
            {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("2016-03-%1 10:00").arg(28 - i / 20, 2, 10, QLatin1Char('0'))},
                                                 {QStringLiteral("Week"), QStringLiteral("星期一")}}},
            {QStringLiteral("Like"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("u3")}, {QStringLiteral("Name"), QStringLiteral("王五")}}}},
            {QStringLiteral("Comment"), comments}};
        list->append(recordVariant(ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(json.toVariantMap())));
    }
    DetailTimeline feed(DetailTimeline::Screen::Home);
    feed.appendRecords(list, true);
    feed.loadTextData(false, kHomeWidth);
    return feed;
}

void BM_HomeFeedOwnLikeOneRow(benchmark::State& state)
{
    DetailTimeline feed = loadedFeed();
    const auto row = feed.rowOfRecord(QStringLiteral("h250"));
    for (auto _ : state) {
        row->setMessageBody(row->messageBody());
        DetailTimeline::remeasure(*row, false, kHomeWidth);
        benchmark::DoNotOptimize(row->favourHeight());
    }
}
BENCHMARK(BM_HomeFeedOwnLikeOneRow)->Unit(benchmark::kMicrosecond);

void BM_HomeFeedOwnCommentOneRow(benchmark::State& state)
{
    DetailTimeline feed = loadedFeed();
    const auto row = feed.rowOfRecord(QStringLiteral("h250"));
    for (auto _ : state) {
        row->setMessageBody(row->messageBody());
        DetailTimeline::remeasure(*row, true, kHomeWidth);
        benchmark::DoNotOptimize(row->replyHeight());
    }
}
BENCHMARK(BM_HomeFeedOwnCommentOneRow)->Unit(benchmark::kMicrosecond);

// The bare side of the two pairs above: the one line each lays out again
// (the likers' line, or the row's one comment), as the row shows it, in the
// comment font at the comments' width, with bare QTextLayout.
constexpr float kCommentFont = 13;
constexpr float kCommentWidth = kHomeWidth - 57;

void homeFeedBareLine(benchmark::State& state, bool comment)
{
    DetailTimeline feed = loadedFeed();
    const auto row = feed.rowOfRecord(QStringLiteral("h250"));
    const auto replies = row->completionReplySource();
    const QStringList texts(comment ? (replies ? replies->value(0).toString() : QString()) : row->completionFavour());
    if (texts.first().isEmpty())
        state.SkipWithError("the row has no such line");
    const QFont font = TimelineTextLayout::helvetica(kCommentFont);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, kCommentWidth));
}

void BM_HomeFeedBareLikeLine(benchmark::State& state) { homeFeedBareLine(state, false); }
BENCHMARK(BM_HomeFeedBareLikeLine)->Unit(benchmark::kMicrosecond);

void BM_HomeFeedBareCommentLine(benchmark::State& state) { homeFeedBareLine(state, true); }
BENCHMARK(BM_HomeFeedBareCommentLine)->Unit(benchmark::kMicrosecond);

void BM_HomeFeedNotificationRebuild(benchmark::State& state)
{
    DetailTimeline feed = loadedFeed();
    auto liker = std::make_shared<WXClickModel>();
    liker->setID(QStringLiteral("u9"));
    liker->setName(QStringLiteral("赵六"));
    const QVariantMap like{{QStringLiteral("h250"), recordVariant(liker)}};
    for (auto _ : state) {
        feed.addLiker(QStringLiteral("h250"), like.value(QStringLiteral("h250")));
        feed.loadTextData(false, kHomeWidth);
        feed.removeLiker(QStringLiteral("h250"), like.value(QStringLiteral("h250")));
        benchmark::DoNotOptimize(feed.sections.size());
    }
    state.SetItemsProcessed(state.iterations() * kHomeRecords);
}
BENCHMARK(BM_HomeFeedNotificationRebuild)->Unit(benchmark::kMillisecond);

void BM_HomeFeedBareRebuild(benchmark::State& state)
{
    QStringList texts;
    for (int i = 0; i < kHomeRecords; ++i) {
        texts.append(homeRecordText(i));
        for (int c = 0; c < i % 3; ++c)
            texts.append(QStringLiteral("李四：") + homeCommentText(i, c));
    }
    const QFont font = TimelineTextLayout::helvetica(15);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, kHomeWidth - 30));
    state.SetItemsProcessed(state.iterations() * kHomeRecords);
}
BENCHMARK(BM_HomeFeedBareRebuild)->Unit(benchmark::kMillisecond);

// --- The feed scrolled to its end ---------------------------------------------

constexpr int kPageRows = 25;

QString pagedText(int i) { return QStringLiteral("第%1条 [em:2:] 电话回访，约了下周演示").arg(i).repeated(1 + i % 3); }

// Page `page` of the feed as the server sends it, parsed: newest first,
// eight records a day, a comment on every third.
QVariantList feedReply(int page)
{
    QVariantList reply;
    const QJsonObject owner{{QStringLiteral("ID"), QStringLiteral("u1")}, {QStringLiteral("Name"), QStringLiteral("张三")}};
    for (int i = page * kPageRows; i < (page + 1) * kPageRows; ++i) {
        QJsonArray comments;
        if (i % 3 == 0)
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c%1").arg(i)},
                                        {QStringLiteral("Content"), homeCommentText(i, 0)},
                                        {QStringLiteral("OwnerID"), owner}});
        const QString date = QDate(2016, 3, 28).addDays(-i / 8).toString(Qt::ISODate) +
                             QStringLiteral(" %1:00").arg(20 - i % 8, 2, 10, QLatin1Char('0'));
        const QJsonObject json{{QStringLiteral("ID"), QStringLiteral("f%1").arg(i)},
                               {QStringLiteral("Content"), pagedText(i)},
                               {QStringLiteral("OwnerID"), owner},
                               {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), date},
                                                                    {QStringLiteral("Week"), QStringLiteral("星期一")}}},
                               {QStringLiteral("Comment"), comments}};
        reply.append(json.toVariantMap());
    }
    return reply;
}

// The first page, then every further page as the feed takes its answer,
// each page read from its reply's text and its records made just before, as
// the screen reads and makes them when the reply comes (a long feed's
// replies are not all read, and out of the cache, before the first page is
// shown).
std::unique_ptr<DetailTimeline> pagedFeed(const QList<QByteArray>& pages)
{
    auto feed = std::make_unique<DetailTimeline>(DetailTimeline::Screen::Home);
    bool first = true;
    for (const QByteArray& reply : pages) {
        auto page = ZQRecord::newList();
        for (const QVariant& item : ReplyDecoding::parseJson(reply).toList())
            page->append(recordVariant(ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(item)));
        feed->appendRecords(page, true);
        if (first)
            feed->loadTextData(false, kHomeWidth);
        else
            feed->loadPageTextData(false, kHomeWidth);
        first = false;
    }
    return feed;
}

// The feed's replies, as their text comes.
QList<QByteArray> feedPages(qint64 count)
{
    QList<QByteArray> pages;
    for (int page = 0; page < count; ++page)
        pages.append(QJsonDocument(QJsonArray::fromVariantList(feedReply(page))).toJson(QJsonDocument::Compact));
    return pages;
}

// Scrolling to the end. The feed is let go untimed: closing the screen is
// no part of paging, and costs more per row in a long feed (its rows are
// out of the cache by then); BM_HomeFeedLetGoAfterPaging times it.
void BM_HomeFeedPagedToTheEnd(benchmark::State& state)
{
    const QList<QByteArray> pages = feedPages(state.range(0));
    for (auto _ : state) {
        auto feed = pagedFeed(pages);
        benchmark::DoNotOptimize(feed->sections.size());
        state.PauseTiming();
        feed.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPageRows);
}
BENCHMARK(BM_HomeFeedPagedToTheEnd)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The feed scrolled to its end let go, as the screen does when it closes
// (the paging untimed). A fixed count of iterations: the untimed paging
// costs far more than the timed part.
void BM_HomeFeedLetGoAfterPaging(benchmark::State& state)
{
    const QList<QByteArray> pages = feedPages(state.range(0));
    double heapBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t heapBefore = mallinfo2().uordblks;
        auto feed = pagedFeed(pages);
        heapBytes = double(mallinfo2().uordblks) - double(heapBefore);
        state.ResumeTiming();
        feed.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPageRows);
    // What a row of the feed keeps on the heap: the more it keeps, the more
    // of a long feed falls out of the cache while it pages.
    state.counters["heap_bytes_per_row"] = heapBytes / double(state.range(0) * kPageRows);
}
BENCHMARK(BM_HomeFeedLetGoAfterPaging)->Arg(10)->Arg(100)->Iterations(40)->Unit(benchmark::kMillisecond);

void BM_HomeFeedPagedToTheEndBare(benchmark::State& state)
{
    QStringList texts;
    for (int i = 0; i < state.range(0) * kPageRows; ++i) {
        texts.append(pagedText(i));
        if (i % 3 == 0)
            texts.append(QStringLiteral("张三：") + homeCommentText(i, 0));
    }
    const QFont font = TimelineTextLayout::helvetica(15);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, kHomeWidth - 30));
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPageRows);
}
BENCHMARK(BM_HomeFeedPagedToTheEndBare)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// --- One row refilled -----------------------------------------------------------

void BM_RecordRowRefilledWithComments(benchmark::State& state)
{
    QJsonArray comments;
    for (int c = 0; c < state.range(0); ++c)
        comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("r%1").arg(c)},
                                    {QStringLiteral("Content"), homeCommentText(0, c)},
                                    {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u2")},
                                                                            {QStringLiteral("Name"), QStringLiteral("李四")}}}});
    const QJsonObject json{
        {QStringLiteral("ID"), QStringLiteral("r")},
        {QStringLiteral("Content"), homeRecordText(1)},
        {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")}, {QStringLiteral("Name"), QStringLiteral("张三")}}},
        {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("2016-03-28 10:00")},
                                             {QStringLiteral("Week"), QStringLiteral("星期一")}}},
        {QStringLiteral("Like"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("u3")}, {QStringLiteral("Name"), QStringLiteral("王五")}}}},
        {QStringLiteral("Comment"), comments}};
    auto list = ZQRecord::newList();
    list->append(recordVariant(ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(json.toVariantMap())));
    DetailTimeline feed(DetailTimeline::Screen::Home);
    feed.takePage(list, true, false, true, kHomeWidth);
    const std::shared_ptr<YMTextData> row = feed.tableDataSource.first();
    // The row sits in its table beside the other rows the screen shows.
    UIView table(QRectF(0, 0, kHomeWidth, 568));
    for (int i = 0; i < 4; ++i) {
        auto* other = new YMTableViewCell;
        other->setHomePageYMViewWith(row);
        table.addSubview(other);
    }
    auto* cell = new YMTableViewCell;
    cell->setHomePageYMViewWith(row);
    table.addSubview(cell);
    deliverPostedEvents();
    for (auto _ : state) {
        cell->setHomePageYMViewWith(row);
        deliverPostedEvents();
        benchmark::DoNotOptimize(cell->ymTextArray().size());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RecordRowRefilledWithComments)->Arg(10)->Arg(100)->Unit(benchmark::kMicrosecond);

} // namespace
