// A detail screen's timeline as its pages arrive: ten pages of 25 records
// (texts with emoticons, likes and comments), each page appended and the
// whole timeline laid out and grouped into days again, as loadTextData does;
// next to bare QTextLayout line breaking of the same texts, as often.
#include "BareTextLayout.h"

#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineTextLayout.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordMapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// Times a DetailTimeline filled page by page against plain layout of matching strings. The two
// text helpers feed both sides: detailPage maps their strings into records, while the bare
// benchmark lays them out directly. Both go over the earlier rows again after each page, so one
// iteration covers 25 + 50 + ... + 250 = 1375 record rows, while the items processed count the 250
// distinct records.
constexpr int kDetailPages = 10;
constexpr int kDetailPageRows = 25;
constexpr float kDetailWidth = 320;

// The number goes in before the text is repeated, so each copy carries it: i = 7 gives 1 + 7 % 5 =
// 3 copies.
QString detailRecordText(int i)
{
    return QStringLiteral("第%1次拜访 [em:3:] 和采购经理确认了报价，下周再约演示 [em:12:] ").arg(i).repeated(1 + i % 5);
}

QString detailCommentText(int i, int c) { return QStringLiteral("收到 [em:5:] 继续跟进%1-%2").arg(i).arg(c); }

// Records are numbered across pages, which keeps their IDs distinct: page 2, row 3 is i = 53, with
// 53 % 4 = 1 comment and day 28 - 53 / 10 = 23. Ten records share a date, so records 20 to 29 put
// one day on two pages and the grouping has to join them.
ListPtr detailPage(int page)
{
    auto list = ZQRecord::newList();
    for (int row = 0; row < kDetailPageRows; ++row) {
        const int i = page * kDetailPageRows + row;
        QJsonArray comments;
        for (int c = 0; c < i % 4; ++c)
            comments.append(QJsonObject{{QStringLiteral("ID"), QStringLiteral("m%1-%2").arg(i).arg(c)},
                                        {QStringLiteral("Content"), detailCommentText(i, c)},
                                        {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u2")},
                                                                                {QStringLiteral("Name"), QStringLiteral("李四")}}}});
        const QJsonObject json{
            {QStringLiteral("ID"), QStringLiteral("r%1").arg(i)},
            {QStringLiteral("Content"), detailRecordText(i)},
            {QStringLiteral("OwnerID"), QJsonObject{{QStringLiteral("ID"), QStringLiteral("u1")}, {QStringLiteral("Name"), QStringLiteral("张三")}}},
            {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("2016-03-%1").arg(28 - i / 10, 2, 10, QLatin1Char('0'))},
                                                 {QStringLiteral("Week"), QStringLiteral("星期一")}}},
            {QStringLiteral("Like"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("u3")}, {QStringLiteral("Name"), QStringLiteral("王五")}}}},
            {QStringLiteral("Comment"), comments}};
        list->append(recordVariant(ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(json.toVariantMap())));
    }
    return list;
}

void BM_DetailLoadTextDataTenPages(benchmark::State& state)
{
    // Built before the timed loop, so mapping the JSON to records is not measured.
    QList<ListPtr> pages;
    for (int page = 0; page < kDetailPages; ++page)
        pages.append(detailPage(page));
    for (auto _ : state) {
        DetailTimeline timeline(DetailTimeline::Screen::Customer);
        for (const ListPtr& page : pages) {
            timeline.appendRecords(page, false);
            timeline.loadTextData(false, kDetailWidth);
        }
        benchmark::DoNotOptimize(timeline.sections.size());
    }
    state.SetItemsProcessed(state.iterations() * kDetailPages * kDetailPageRows);
}
BENCHMARK(BM_DetailLoadTextDataTenPages)->Unit(benchmark::kMillisecond);

void BM_DetailBareQTextLayoutTenPages(benchmark::State& state)
{
    QStringList texts;
    for (int i = 0; i < kDetailPages * kDetailPageRows; ++i) {
        texts.append(detailRecordText(i));
        // The comment count must follow detailPage's i % 4, or the two benchmarks would lay out
        // different texts.
        for (int c = 0; c < i % 4; ++c)
            texts.append(QStringLiteral("李四：") + detailCommentText(i, c));
    }
    const QFont font = TimelineTextLayout::helvetica(15);
    for (auto _ : state) {
        double height = 0;
        // Every page lays out the rows of all pages so far again.
        qsizetype upTo = 0;
        for (int page = 1; page <= kDetailPages; ++page) {
            // Takes a share of the texts, not the exact rows of a page: of 623 texts, page 1 takes
            // 62. Multiplying before dividing lets page 10 reach all 623.
            upTo = texts.size() * page / kDetailPages;
            for (qsizetype t = 0; t < upTo; ++t) {
                QTextLayout layout(texts.at(t), font);
                height += layOutBare(layout, kDetailWidth - 30);
            }
        }
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * kDetailPages * kDetailPageRows);
}
BENCHMARK(BM_DetailBareQTextLayoutTenPages)->Unit(benchmark::kMillisecond);

} // namespace
