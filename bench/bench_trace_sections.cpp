// Grouping 2,000 check-ins into day sections, newest first, next to the bare
// work underneath: sorting their date texts with QCollator.
#include "fieldwork/ZQTraceListViewController.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQFrontPageParamModel.h"

#include <QCollator>
#include <QDateTime>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kTraces = 2000;

// Server order: newest first, a handful a day, with a few days out of order.
QStringList traceDates()
{
    QStringList dates;
    dates.reserve(kTraces);
    const QDateTime start(QDate(2016, 12, 31), QTime(18, 0));
    for (int i = 0; i < kTraces; ++i)
        dates.append(start.addSecs(-qint64(i) * 7 * 3600 + (i % 13 == 0 ? 86400 : 0))
                         .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    return dates;
}

// The same dates in no order: the sort that profits from the server's order
// must cost no more than a sort when there is none.
QStringList shuffledTraceDates()
{
    QStringList dates = traceDates();
    for (qsizetype i = dates.size() - 1; i > 0; --i)
        dates.swapItemsAt(i, (i * 7919 + 13) % (i + 1));
    return dates;
}

QVariantList traces(const QStringList& dates)
{
    QVariantList rows;
    rows.reserve(dates.size());
    int id = 0;
    for (const QString& date : dates) {
        auto time = std::make_shared<ZQTimeModel>();
        time->setDate(date);
        time->setTime(date.mid(11, 5));
        time->setWeek(QStringLiteral("星期一"));
        auto trace = std::make_shared<ZQTraceModel>();
        trace->setID(QString::number(++id));
        trace->setTime(time);
        rows.append(QVariant::fromValue<RecordPtr>(trace));
    }
    return rows;
}

void sortSections(benchmark::State& state, const QStringList& dates)
{
    const QVariantList rows = traces(dates);
    ZQTraceListViewController list;
    for (auto _ : state) {
        list.sortSection(rows);
        benchmark::DoNotOptimize(list.sections.size());
    }
}
void BM_TraceSortSection(benchmark::State& state) { sortSections(state, traceDates()); }
BENCHMARK(BM_TraceSortSection)->Unit(benchmark::kMicrosecond);
void BM_TraceSortSectionShuffled(benchmark::State& state) { sortSections(state, shuffledTraceDates()); }
BENCHMARK(BM_TraceSortSectionShuffled)->Unit(benchmark::kMicrosecond);

void bareCollatorSort(benchmark::State& state, const QStringList& dates)
{
    QCollator collator{QLocale()};
    for (auto _ : state) {
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) {
            return collator.compare(b, a) < 0;
        });
        benchmark::DoNotOptimize(sorted.size());
    }
}
void BM_TraceBareCollatorSort(benchmark::State& state) { bareCollatorSort(state, traceDates()); }
BENCHMARK(BM_TraceBareCollatorSort)->Unit(benchmark::kMicrosecond);
void BM_TraceBareCollatorSortShuffled(benchmark::State& state) { bareCollatorSort(state, shuffledTraceDates()); }
BENCHMARK(BM_TraceBareCollatorSortShuffled)->Unit(benchmark::kMicrosecond);

} // namespace
