/*
 * Checks typed text in two independent, stateless ways. One hands the whole text to an ICU regular
 * expression. The other walks it from the front, cutting off one code point with its combining
 * marks at a time, and judges each piece by its length and units. Lengths and offsets count UTF-16
 * units, not visible characters.
 */
#include "server/ZQLetChaNumUntil.h"

#include <unicode/regex.h>
#include <unicode/unistr.h>

namespace {

bool isMark(char32_t codePoint)
{
    switch (QChar::category(codePoint)) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
        return true;
    default:
        return false;
    }
}

// The length in UTF-16 units of the code point starting at `i` (a lone
// surrogate counts as one).
qsizetype codePointLength(const QString& text, qsizetype i)
{
    return text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
               ? 2
               : 1;
}

// The composed character starting at `i`: a code point and the combining
// marks after it.
qsizetype composedLength(const QString& text, qsizetype i)
{
    // The first code point is taken whatever it is, so the result is never 0 and the caller's loop
    // always moves on; a mark at the very start forms a piece of its own.
    qsizetype end = i + codePointLength(text, i);
    while (end < text.size()) {
        const qsizetype length = codePointLength(text, end);
        const char32_t codePoint = length == 2
                                       ? QChar::surrogateToUcs4(text.at(end), text.at(end + 1))
                                       : text.at(end).unicode();
        if (!isMark(codePoint))
            break;
        end += length;
    }
    return end - i;
}

bool isEmojiUnit(char16_t h)
{
    return (h >= 0x2100 && h <= 0x27FF) || (h >= 0x2B05 && h <= 0x2B07) ||
           (h >= 0x2934 && h <= 0x2935) || (h >= 0x3297 && h <= 0x3299) || h == 0x00A9 ||
           h == 0x00AE || h == 0x303D || h == 0x3030 || h == 0x2B55 || h == 0x2B1C || h == 0x2B1B ||
           h == 0x2B50;
}

bool isEmoji(QStringView sequence)
{
    const char16_t h = sequence.at(0).unicode();
    if (h >= 0xD800 && h <= 0xDBFF) {
        if (sequence.size() < 2)
            return false;
        // Joins the surrogate pair: D83D DE00 gives 0x3D * 0x400 + 0x200 + 0x10000 = 0x1F600,
        // which lies inside the range below.
        const char32_t codePoint =
            ((h - 0xD800) * 0x400) + (sequence.at(1).unicode() - 0xDC00) + 0x10000;
        return codePoint >= 0x1D000 && codePoint <= 0x1F77F;
    }
    // A longer piece is judged by its second unit alone: "1" with U+20E3 counts, "e" with U+0301
    // does not.
    if (sequence.size() >= 2)
        return sequence.at(1).unicode() == 0x20E3;
    return isEmojiUnit(h);
}

} // namespace

bool ZQLetChaNumUntil::isLetCharactumber(const QString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    UParseError parseError{};
    const icu::UnicodeString input(reinterpret_cast<const UChar*>(text.utf16()),
                                   int32_t(text.size()));
    // matches() succeeds only when the pattern covers the entire input; an ICU error gives false,
    // the same answer as a mismatch.
    const bool matches =
        icu::RegexPattern::matches(icu::UnicodeString(u"^[\\w\\s]*$"), input, parseError, status);
    return U_SUCCESS(status) && matches;
}

bool ZQLetChaNumUntil::stringContainsEmoji(const QString& text)
{
    bool found = false;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = composedLength(text, i);
        found = isEmoji(QStringView(text).mid(i, length)) || found;
        i += length;
    }
    return found;
}
