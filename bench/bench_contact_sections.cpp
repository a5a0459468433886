// Filing 5,000 contacts under their index letters and filtering them by a
// typed text, next to the bare work underneath: sorting the names with
// QCollator and matching each name with the library's folding and contains.
#include "kits/addressbook/ContactSections.h"
#include "records/ZQCustomerModel.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

constexpr int kContacts = 5000;

QStringList contactNames()
{
    static const QString given = QStringLiteral("伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂");
    static const QString family = QStringLiteral("王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗");
    QStringList names;
    names.reserve(kContacts);
    for (int i = 0; i < kContacts; ++i) {
        if (i % 40 == 0)
            names.append(QStringLiteral("Contact %1").arg(i));
        else if (i % 97 == 0)
            names.append(QString());
        else
            names.append(QString(family.at(i % family.size())) + given.at((i / 7) % given.size()) +
                         given.at((i / 3) % given.size()));
    }
    return names;
}

QVariantList contacts(const QStringList& names)
{
    QVariantList rows;
    rows.reserve(names.size());
    int id = 0;
    for (const QString& name : names) {
        auto contact = std::make_shared<ZQContactModel>();
        contact->setID(QString::number(++id));
        contact->setName(name);
        rows.append(recordVariant(contact));
    }
    return rows;
}

void BM_ContactSections(benchmark::State& state)
{
    const QVariantList rows = contacts(contactNames());
    for (auto _ : state)
        benchmark::DoNotOptimize(ContactSections::group(rows));
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ContactSections)->Unit(benchmark::kMillisecond);

void BM_ContactCollatorSortOnly(benchmark::State& state)
{
    const QStringList names = contactNames();
    const QCollator collator{QLocale()};
    for (auto _ : state) {
        QStringList sorted = names;
        std::sort(sorted.begin(), sorted.end(), collator);
        benchmark::DoNotOptimize(sorted);
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ContactCollatorSortOnly)->Unit(benchmark::kMillisecond);

void BM_ContactFilter(benchmark::State& state)
{
    const QVariantList rows = contacts(contactNames());
    for (auto _ : state)
        benchmark::DoNotOptimize(ContactSections::filter(rows, QStringLiteral("王")));
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ContactFilter)->Unit(benchmark::kMicrosecond);

// The same matching with bare library calls: the filter ignores case and
// diacritics ("zoe" finds "Zoë"), so a plain case-insensitive contains would
// match other keys and is no fair floor. Each name is folded the cheapest
// correct way the library offers (compatibility decomposition, marks
// dropped, case folded) and searched for the folded text; both sides must
// find the same contacts.
void BM_ContactFoldedContains(benchmark::State& state)
{
    const QStringList names = contactNames();
    const QString wanted = QStringLiteral("王").normalized(QString::NormalizationForm_KD).toCaseFolded();
    const qsizetype expected = ContactSections::filter(contacts(names), QStringLiteral("王")).size();
    for (auto _ : state) {
        int found = 0;
        for (const QString& name : names) {
            QString key = name.normalized(QString::NormalizationForm_KD);
            key.removeIf([](QChar c) {
                const QChar::Category category = c.category();
                return category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
                       || category == QChar::Mark_Enclosing;
            });
            found += key.toCaseFolded().contains(wanted) ? 1 : 0;
        }
        if (found != expected)
            state.SkipWithError("the bare loop found other contacts than the filter");
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kContacts);
}
BENCHMARK(BM_ContactFoldedContains)->Unit(benchmark::kMicrosecond);

} // namespace
