// The text cuts of the inputs: for any text and limit the cut is a prefix
// that fits the limit and never splits a surrogate pair.
#include "FuzzInput.h"
#include "toolkit/text/ZQLength.h"

#include <cstdlib>

namespace {

void expectWholePrefix(const QString& text, const QString& cut)
{
    if (!text.startsWith(cut))
        std::abort();
    if (cut.size() < text.size() && text.at(cut.size()).isLowSurrogate() && !cut.isEmpty()
        && cut.back().isHighSurrogate())
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const qint64 limit = data[0] % 64;
    const QString text = FuzzInput::utf16(data + 1, size - 1);

    const QString byWeight = ZQLength::prefixWithinWeight(text, limit);
    expectWholePrefix(text, byWeight);
    if (ZQLength::weightedLength(byWeight) > limit)
        std::abort();
    if (ZQLength::weightedLength(text) <= limit && byWeight != text)
        std::abort();

    const QString byUnits = ZQLength::prefixWithinUnits(text, limit);
    expectWholePrefix(text, byUnits);
    if (byUnits.size() > limit)
        std::abort();

    if (const auto limited = ZQLength::limitedText(text, QString::number(limit), false))
        expectWholePrefix(text, *limited);
    ZQLength::changeStr(text);
    return 0;
}
