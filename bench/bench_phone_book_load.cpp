// Loading 2,000 address-book entries into the phone-book chooser (the book
// read, each name transcribed to Latin letters, one record per number, then
// the letter sections), next to the bare ICU transliteration of the same
// names that the transcription rests on.
#include "SyntheticAddressBook.h"
#include "device/ABAddressBook.h"
#include "foundation/AppFolders.h"
#include "im/choosers/UIABContactsViewController.h"
#include "toolkit/text/PinyinSections.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>
#include <unicode/translit.h>
#include <unicode/unistr.h>

namespace {

constexpr int kEntries = 2000;

ABPerson entry(int i) { return syntheticPerson(i, QStringLiteral("139-%1-%2")); }

// A data folder holding the address book, used while a benchmark runs; the
// folder another benchmark set is given back afterwards.
class BookFolder {
public:
    BookFolder() : previous_(AppFolders::dataRoot())
    {
        AppFolders::setDataRoot(folder_.path());
        ABAddressBook::setAccessGranted(true);
        ABAddressBook book;
        for (int i = 0; i < kEntries; ++i)
            book.addRecord(entry(i));
        book.save();
    }
    ~BookFolder()
    {
        ABAddressBook::setAccessGranted(std::nullopt);
        AppFolders::setDataRoot(previous_);
    }

private:
    QString previous_;
    QTemporaryDir folder_;
};

void BM_PhoneBookLoad2000Entries(benchmark::State& state)
{
    BookFolder folder;
    for (auto _ : state) {
        const QVariantList records = UIABContactsViewController::addressBookRecords();
        benchmark::DoNotOptimize(PinyinSections::sectioned(records));
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PhoneBookLoad2000Entries)->Unit(benchmark::kMillisecond);

// The bare work: the same names through one ICU transliterator, made once.
void BM_PhoneBookBareIcuTransliteration2000Names(benchmark::State& state)
{
    QStringList names;
    for (int i = 0; i < kEntries; ++i) {
        const ABPerson person = entry(i);
        names.append(person.lastName + person.middleName + person.firstName);
    }
    UErrorCode status = U_ZERO_ERROR;
    const std::unique_ptr<icu::Transliterator> transform(icu::Transliterator::createInstance(
        icu::UnicodeString("Han-Latin; NFD; [:Nonspacing Mark:] Remove; NFC", -1, US_INV), UTRANS_FORWARD, status));
    if (U_FAILURE(status) || !transform) {
        state.SkipWithError("no Han-Latin transform");
        return;
    }
    for (auto _ : state) {
        for (const QString& name : names) {
            icu::UnicodeString buffer(reinterpret_cast<const UChar*>(name.utf16()), int32_t(name.size()));
            transform->transliterate(buffer);
            benchmark::DoNotOptimize(buffer.length());
        }
    }
    state.SetItemsProcessed(state.iterations() * kEntries);
}
BENCHMARK(BM_PhoneBookBareIcuTransliteration2000Names)->Unit(benchmark::kMillisecond);

} // namespace
