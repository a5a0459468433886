// Filing 5,000 colleagues under their pinyin initials (localized sort, then
// one bucket per letter) next to sorting the same names with QCollator alone.
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQCustomerModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Generates one fixed list of names and times two ways of ordering it. One wraps the names in
// contact models, files them by initial and derives the section titles; the other sorts the bare
// strings. The gap between the two is what filing adds to collation.
constexpr int kColleagues = 5000;

QStringList colleagueNames()
{
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    static const QString family = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    QStringList names;
    names.reserve(kColleagues);
    for (int i = 0; i < kColleagues; ++i) {
        // Every 50th name is Latin, which makes 100 of the 5,000. The rest are Chinese: i = 30
        // gives 徐静勇. Some names occur twice, such as 李伟伟 at 1 and 4621.
        if (i % 50 == 0)
            names.append(QStringLiteral("user%1").arg(i));
        else
            names.append(QString(family.at(i % family.size())) + given.at((i / 7) % given.size()) +
                         given.at((i / 3) % given.size()));
    }
    return names;
}

QVariantList colleagues(const QStringList& names)
{
    QVariantList people;
    people.reserve(names.size());
    for (const QString& name : names) {
        auto person = std::make_shared<ZQContactModel>();
        person->setName(name);
        people.append(recordVariant(person));
    }
    return people;
}

void BM_ColleagueSections(benchmark::State& state)
{
    const QVariantList people = colleagues(colleagueNames());
    for (auto _ : state) {
        const auto sections = ZQCompanyContactListController::fileByInitial(people);
        benchmark::DoNotOptimize(ZQCompanyContactListController::sectionTitlesOf(sections));
    }
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_ColleagueSections)->Unit(benchmark::kMillisecond);

void BM_CollatorSortOnly(benchmark::State& state)
{
    const QStringList names = colleagueNames();
    // The same locale the chooser sorts in (the user's), so both sides do the same comparisons.
    const QCollator collator{QLocale()};
    for (auto _ : state) {
        // std::sort works in place, so each pass starts from a fresh copy; otherwise later passes
        // would sort names already in order. The copying is timed too.
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), collator);
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_CollatorSortOnly)->Unit(benchmark::kMillisecond);

} // namespace
