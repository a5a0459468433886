// Cutting 5,000 colleagues into pinyin letter sections (case-blind order,
// digit runs by value) next to a bare sort of their pinyins that ignores case.
#include "toolkit/text/PinyinSections.h"

#include <QVariantMap>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kSectionedColleagues = 5000;

QStringList sectionedPinyins()
{
    // "Li" and "Chen" are capitalised on purpose of the comparison: an order that minds case would
    // put them ahead of the lowercase names.
    static const QStringList family{"wang", "Li", "zhang", "liu", "Chen", "yang", "huang", "zhao", "wu", "zhou"};
    static const QStringList given{"wei", "fang", "na", "min", "jing", "li", "qiang", "lei", "jun", "yang"};
    QStringList pinyins;
    pinyins.reserve(kSectionedColleagues);
    for (int i = 0; i < kSectionedColleagues; ++i) {
        // Multiples of 50 give 100 names that end in digits, "user0" to "user4950". The rest
        // combine three picks: i = 23 takes "liu", then 23 / 7 = 3 for "min" and 23 / 3 = 7 for
        // "lei", giving "liuminlei".
        if (i % 50 == 0)
            pinyins.append(QStringLiteral("user%1").arg(i));
        else
            pinyins.append(family.at(i % family.size()) + given.at((i / 7) % given.size()) +
                           given.at((i / 3) % given.size()));
    }
    return pinyins;
}

void BM_PinyinSections(benchmark::State& state)
{
    QVariantList people;
    for (const QString& pinyin : sectionedPinyins())
        people.append(QVariantMap{{QStringLiteral("pinyin"), pinyin}, {QStringLiteral("name"), pinyin}});
    for (auto _ : state)
        benchmark::DoNotOptimize(PinyinSections::sectioned(people));
    state.SetItemsProcessed(state.iterations() * kSectionedColleagues);
}
BENCHMARK(BM_PinyinSections)->Unit(benchmark::kMillisecond);

void BM_PinyinBareSort(benchmark::State& state)
{
    const QStringList pinyins = sectionedPinyins();
    for (auto _ : state) {
        // Sorting needs a fresh copy, or later iterations would get a list already in order. The
        // strings are shared, but the list detaches when the sort starts, so that copy is timed
        // too.
        QStringList sorted = pinyins;
        // Digits are compared here as characters, so "user100" comes before "user50".
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString& a, const QString& b) { return QString::compare(a, b, Qt::CaseInsensitive) < 0; });
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * kSectionedColleagues);
}
BENCHMARK(BM_PinyinBareSort)->Unit(benchmark::kMillisecond);

} // namespace
