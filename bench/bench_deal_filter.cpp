// The deal list's typed filter (case and diacritics ignored) over 5,000
// loaded deals, next to a bare case-insensitive QString::contains loop over
// the same rows.
#include "deals/DealRows.h"
#include "records/ZQCustomerModel.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kLoadedDeals = 5000;

QVariantList loadedDeals()
{
    static const QStringList words = {QStringLiteral("年度采购"), QStringLiteral("Café"), QStringLiteral("ABC销售"),
                                      QStringLiteral("设备"), QStringLiteral("Nord"), QStringLiteral("续约")};
    QVariantList rows;
    rows.reserve(kLoadedDeals);
    for (int i = 0; i < kLoadedDeals; ++i) {
        auto deal = std::make_shared<ZQBuinessListModel>();
        // The indexes advance at different rates, so the words pair up differently, and the number
        // keeps each name distinct: i = 7 gives "CaféCafé7", i = 8 "ABC销售Café8". Twelve of every
        // 42 names hold "Café".
        deal->setName(words.at(i % words.size()) + words.at((i / 7) % words.size()) + QString::number(i));
        deal->setStage(QString::number(i % 7));
        rows.append(recordVariant(deal));
    }
    return rows;
}

void BM_DealFilterIgnoringCaseAndDiacritics(benchmark::State& state)
{
    // Built before the timed loop, so making the records stays out of the measured time.
    const QVariantList rows = loadedDeals();
    for (auto _ : state)
        benchmark::DoNotOptimize(DealRows::filterByName(rows, QStringLiteral("cafe")));
}
BENCHMARK(BM_DealFilterIgnoringCaseAndDiacritics)->Unit(benchmark::kMillisecond);

void BM_DealFilterWithBareContains(benchmark::State& state)
{
    const QVariantList rows = loadedDeals();
    for (auto _ : state) {
        // Ignoring case does not make é equal e, so "cafe" matches none of these names and this
        // list stays empty: the time covers cast and search, no appends.
        QVariantList found;
        for (const QVariant& row : rows)
            if (recordCast<ZQBuinessListModel>(row)->Name().contains(QStringLiteral("cafe"), Qt::CaseInsensitive))
                found.append(row);
        // Keeps the compiler from discarding the loop's result as unused.
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_DealFilterWithBareContains)->Unit(benchmark::kMillisecond);

} // namespace
