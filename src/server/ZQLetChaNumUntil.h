#pragma once

#include <QString>

// Character checks of typed names. Class operations only; any thread.
class ZQLetChaNumUntil final {
public:
    ZQLetChaNumUntil() = delete;

    // True when the whole text is word characters of any script, digits,
    // "_" and white space ("^[\w\s]*$"); "" passes.
    static bool isLetCharactumber(const QString& text);

    // True when any composed character (a character with its combining marks,
    // or a surrogate pair) of the text is an emoji: a supplementary code point
    // from U+1D000 to U+1F77F; a lone unit among the symbol ranges the phone
    // keyboard offers (U+2100 to U+27FF, arrows, U+00A9, U+00AE, ...); or a
    // character whose second unit is the keycap U+20E3. "" gives false.
    static bool stringContainsEmoji(const QString& text);
};
