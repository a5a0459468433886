// Reading 5,000 address-book persons for the invitation screens (names
// joined, numbers cleaned, filed under index letters, keys sorted) and
// searching them, next to the bare work underneath: a digit filter with a
// QCollator sort of the same names, and a plain QString::contains.
#include "SyntheticAddressBook.h"
#include "profile/ZQInviteHandleContact.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

// Used both to size the book and to scale the item counts, so the reported rates stay per person
// if it changes.
constexpr int kPersons = 5000;

// The number pattern carries a plus sign, spaces, brackets and a dash, so the digit cleaning has
// characters to drop for every person.
QList<ABPerson> persons()
{
    QList<ABPerson> book;
    book.reserve(kPersons);
    for (int i = 0; i < kPersons; ++i)
        book.append(syntheticPerson(i, QStringLiteral("+86 (139) %1-%2")));
    return book;
}

void BM_InviteContactsRead(benchmark::State& state)
{
    // Built before the loop, so making the synthetic persons is not timed.
    const QList<ABPerson> book = persons();
    for (auto _ : state) {
        // Each step takes the result of the one before: records, then sections, then the sorted
        // index keys. All three are timed together.
        const ZQInviteContactList records = ZQInviteHandleContact::handleContacts(book);
        const ZQInviteContactSections sections = ZQInviteHandleContact::getContactBySorted(records);
        benchmark::DoNotOptimize(ZQInviteHandleContact::sortedFirstCharacter(sections));
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_InviteContactsRead)->Unit(benchmark::kMillisecond);

// The bare work: the digits of each number and a locale sort of the names.
void BM_InviteContactsBareDigitsAndSort(benchmark::State& state)
{
    const QList<ABPerson> book = persons();
    // A default-constructed QLocale is the one main() sets, Chinese (China), so the names sort by
    // that locale's rules. The collator is made once, outside the timing.
    const QCollator collator{QLocale()};
    for (auto _ : state) {
        QStringList names;
        QStringList numbers;
        names.reserve(book.size());
        numbers.reserve(book.size());
        for (const ABPerson& person : book) {
            names.append(person.lastName + person.middleName + person.firstName);
            QString digits;
            // Only the first number is read, and first() needs a list that is not empty. The
            // pattern's fixed part "+86 (139) " leaves "86139".
            for (const QChar c : person.phones.first().value)
                if (c.isDigit())
                    digits.append(c);
            numbers.append(digits);
        }
        // The collator itself is the less-than comparison. Only the names move, so afterwards
        // names and numbers no longer match by index.
        std::sort(names.begin(), names.end(), collator);
        benchmark::DoNotOptimize(names);
        benchmark::DoNotOptimize(numbers);
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_InviteContactsBareDigitsAndSort)->Unit(benchmark::kMillisecond);

void BM_InviteContactsSearch(benchmark::State& state)
{
    // The records are prepared untimed, leaving only the search in the loop.
    const ZQInviteContactList records = ZQInviteHandleContact::handleContacts(persons());
    for (auto _ : state)
        benchmark::DoNotOptimize(ZQInviteHandleContact::filterContentForSearchText(QStringLiteral("138"), records));
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_InviteContactsSearch)->Unit(benchmark::kMicrosecond);

void BM_InviteContactsBareContains(benchmark::State& state)
{
    const ZQInviteContactList records = ZQInviteHandleContact::handleContacts(persons());
    for (auto _ : state) {
        int found = 0;
        // The phone is tested only when the name does not match, so a record matching in both
        // counts once.
        for (const ZQInviteContactPersonPtr& record : records)
            if (record->name.contains(QStringLiteral("138"), Qt::CaseInsensitive)
                || record->phone.contains(QStringLiteral("138"), Qt::CaseInsensitive))
                ++found;
        // Without this use of the count the compiler could drop the whole scan.
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * kPersons);
}
BENCHMARK(BM_InviteContactsBareContains)->Unit(benchmark::kMicrosecond);

} // namespace
