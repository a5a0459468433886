#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <optional>

class UITextField;

// Length rules every text input shares: the weighted length (an ASCII code
// unit weighs 1, any other UTF-16 unit 2, so a limit of N admits N Latin
// letters or N / 2 Chinese characters), the amount-input rule and the
// thousands grouping of amounts.
//
// Every cut keeps whole characters: a surrogate pair, an emoji sequence or a
// letter with its combining marks is kept or dropped as one.
//
// Stateless; decimalLimit() changes a field and runs on the main thread, the
// rest on any thread.
class ZQLength final {
public:
    ZQLength() = delete;

    // [ASCII units, other units], each as an unsigned decimal text.
    static QStringList asciiLengthOfString(const QString& text);

    // Corrects an amount field after each change: no point first, no digit
    // after a leading zero, one point, at most `limit` digits after it and
    // `thelength - limit` before it. `string` is the field's text with every
    // "," removed; the field's text is replaced when a rule applies.
    static void decimalLimit(int limit, qint64 thelength, UITextField* textField, const QString& string);

    // The amount with its integer part grouped by thousands with "," whatever
    // the system's locale ("1234567.891" → "1,234,567.891"), every digit kept
    // however long; the fraction is kept as it is.
    static QString changeStr(const QString& text);

    // --- The one weighted-length helper of the inputs.
    // ASCII units + 2 × other units.
    static qint64 weightedLength(const QString& text);
    // The longest prefix of whole characters whose weighted length is at most `limit`.
    static QString prefixWithinWeight(const QString& text, qint64 limit);
    // The longest prefix of whole characters of at most `units` UTF-16 units.
    static QString prefixWithinUnits(const QString& text, qint64 units);
    // What a length-limited input shows after a change of its own text: the
    // cut text, or none when nothing changes (within the limit, or while a
    // Simplified Chinese input method still composes: the cut follows the
    // commit). `limitCount` is read as a leading integer; none counts as 0.
    static std::optional<QString> limitedText(const QString& text, const QString& limitCount,
                                              bool composingChinese);
};
