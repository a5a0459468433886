// The own records feed with 250 records (ten pages) when the next page of
// 25 arrives: the page's rows are appended, built, measured and placed into
// their days (the rows shown keep theirs), as a reply does; beside bare
// QTextLayout line breaking of the same page's texts. And the feed scrolled
// to its end, page by page, at 10 and at 100 pages: ten times the pages must
// cost ten times as much, no more; and that feed let go.
#include "BareTextLayout.h"

#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineTextLayout.h"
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

constexpr int kLoaded = 250;
constexpr int kPage = 25;
constexpr float kFeedWidth = 320;

QString ownText(int i)
{
    return QStringLiteral("今天第%1次拜访 [em:2:] 客户说下周给答复，先把样品寄过去").arg(i).repeated(1 + i % 3);
}

// Records `first` to `first + count - 1` as the reply brings them, parsed:
// a day holding ten, one comment on every other.
QVariantList ownReply(int first, int count)
{
    QVariantList reply;
    const QJsonObject me{{QStringLiteral("ID"), QStringLiteral("u1")}, {QStringLiteral("Name"), QStringLiteral("赵销售")}};
    for (int i = first; i < first + count; ++i) {
        QJsonArray comments;
        if (i % 2 == 0)
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("c%1").arg(i)},
                                        {QStringLiteral("Content"), QStringLiteral("收到，明天跟进 [em:5:]")},
                                        {QStringLiteral("OwnerID"), me}});
        const QString day = QDate(2016, 3, 1).addDays(-i / 10).toString(Qt::ISODate);
        const QJsonObject json{{QStringLiteral("ID"), QStringLiteral("p%1").arg(i)},
                               {QStringLiteral("Content"), ownText(i)},
                               {QStringLiteral("OwnerID"), me},
                               {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), day + QStringLiteral(" 10:00")},
                                                                    {QStringLiteral("Week"), QStringLiteral("星期二")}}},
                               {QStringLiteral("Comment"), comments}};
        reply.append(json.toVariantMap());
    }
    return reply;
}

// A parsed reply's records, as the feed takes them.
ListPtr recordsOf(const QVariantList& reply)
{
    auto list = ZQRecord::newList();
    for (const QVariant& item : reply)
        list->append(recordVariant(ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(item)));
    return list;
}

ListPtr ownPage(int first, int count)
{
    return recordsOf(ownReply(first, count));
}

void BM_PersonalFeedNextPage(benchmark::State& state)
{
    DetailTimeline loaded(DetailTimeline::Screen::Home);
    loaded.takePage(ownPage(0, kLoaded), true, false, true, kFeedWidth);
    const ListPtr next = ownPage(kLoaded, kPage);
    for (auto _ : state) {
        state.PauseTiming();
        DetailTimeline feed = loaded;
        // The copy's own lists, as the screen's feed has them.
        feed.contentDataSource.detach();
        feed.tableDataSource.detach();
        feed.dataDict.detach();
        feed.sections.detach();
        state.ResumeTiming();
        feed.takePage(next, false, false, true, kFeedWidth);
        benchmark::DoNotOptimize(feed.sections.size());
    }
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_PersonalFeedNextPage)->Unit(benchmark::kMillisecond);

// The texts of records `first` to `first + count - 1` as the rows show them:
// the record's text and, on every other record, its comment line.
QStringList ownTexts(int first, int count)
{
    QStringList texts;
    for (int i = first; i < first + count; ++i) {
        texts.append(ownText(i));
        if (i % 2 == 0)
            texts.append(QStringLiteral("赵销售：收到，明天跟进 [em:5:]"));
    }
    return texts;
}

void BM_PersonalFeedNextPageBare(benchmark::State& state)
{
    const QStringList texts = ownTexts(kLoaded, kPage);
    const QFont font = TimelineTextLayout::helvetica(15);
    for (auto _ : state)
        benchmark::DoNotOptimize(layOutBareAll(texts, font, kFeedWidth - 30));
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_PersonalFeedNextPageBare)->Unit(benchmark::kMillisecond);

// The replies of a feed `pages` pages long, as their text comes.
QList<QByteArray> ownPages(qint64 pages)
{
    QList<QByteArray> list;
    for (int page = 0; page < pages; ++page)
        list.append(QJsonDocument(QJsonArray::fromVariantList(ownReply(page * kPage, kPage))).toJson(QJsonDocument::Compact));
    return list;
}

// The feed of `pages`: the first page, then every further page as the feed
// takes it, each page read from its reply's text and its records made just
// before, as the screen reads and makes them when the reply comes (a long
// feed's replies are not all read, and out of the cache, before the first
// page is shown).
std::unique_ptr<DetailTimeline> pagedFeed(const QList<QByteArray>& pages)
{
    auto feed = std::make_unique<DetailTimeline>(DetailTimeline::Screen::Home);
    for (qsizetype page = 0; page < pages.size(); ++page)
        feed->takePage(recordsOf(ReplyDecoding::parseJson(pages.at(page)).toList()), page == 0, false, true, kFeedWidth);
    return feed;
}

// Scrolling to the end. The feed is let go untimed: closing the screen is
// no part of paging, and costs more per row in a long feed (its rows are
// out of the cache by then); BM_PersonalFeedLetGoAfterPaging times it.
void BM_PersonalFeedPagedToTheEnd(benchmark::State& state)
{
    const QList<QByteArray> pages = ownPages(state.range(0));
    for (auto _ : state) {
        auto feed = pagedFeed(pages);
        benchmark::DoNotOptimize(feed->sections.size());
        state.PauseTiming();
        feed.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPage);
}
BENCHMARK(BM_PersonalFeedPagedToTheEnd)->Arg(10)->Arg(100)->Unit(benchmark::kMillisecond);

// The feed scrolled to its end let go, as the screen does when it closes
// (the paging untimed). A fixed count of iterations: the untimed paging
// costs far more than the timed part.
void BM_PersonalFeedLetGoAfterPaging(benchmark::State& state)
{
    const QList<QByteArray> pages = ownPages(state.range(0));
    double heapBytes = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t heapBefore = mallinfo2().uordblks;
        auto feed = pagedFeed(pages);
        heapBytes = double(mallinfo2().uordblks) - double(heapBefore);
        state.ResumeTiming();
        feed.reset();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0) * kPage);
    // What a row of the feed keeps on the heap: the more it keeps, the more
    // of a long feed falls out of the cache while it pages.
    state.counters["heap_bytes_per_row"] = heapBytes / double(state.range(0) * kPage);
}
BENCHMARK(BM_PersonalFeedLetGoAfterPaging)->Arg(10)->Arg(100)->Iterations(40)->Unit(benchmark::kMillisecond);

} // namespace
