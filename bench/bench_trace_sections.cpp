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

void BM_TraceSortSection(benchmark::State& state)
{
    const QVariantList rows = traces(traceDates());
    ZQTraceListViewController list;
    for (auto _ : state) {
        list.sortSection(rows);
        benchmark::DoNotOptimize(list.sections.size());
    }
}
BENCHMARK(BM_TraceSortSection)->Unit(benchmark::kMicrosecond);

void BM_TraceBareCollatorSort(benchmark::State& state)
{
    const QStringList dates = traceDates();
    QCollator collator{QLocale()};
    for (auto _ : state) {
        QStringList sorted = dates;
        std::sort(sorted.begin(), sorted.end(), [&collator](const QString& a, const QString& b) {
            return collator.compare(b, a) < 0;
        });
        benchmark::DoNotOptimize(sorted.size());
    }
}
BENCHMARK(BM_TraceBareCollatorSort)->Unit(benchmark::kMicrosecond);

} // namespace
