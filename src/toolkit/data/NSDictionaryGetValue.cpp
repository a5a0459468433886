/*
 * Reads numbers and texts from loosely typed dictionaries in two steps: textForm turns the entry
 * into text or reports it missing, and readLeadingInteger parses that text within given limits.
 * The default is used only when the first step finds nothing, so an entry "abc" reads as the
 * number 0.
 */
#include "toolkit/data/NSDictionaryGetValue.h"

#include "foundation/DebugLog.h"

#include <QJsonValue>
#include <limits>
#include <optional>

namespace {

// The entry's text form, or nothing for a missing entry or a JSON null.
std::optional<QString> textForm(const QVariantMap& dict, const QString& key)
{
    const auto it = dict.constFind(key);
    if (it == dict.cend() || !it->isValid() || it->typeId() == QMetaType::Nullptr)
        return std::nullopt;
    // A null can also arrive wrapped in a QJsonValue, where the variant itself is valid, so it is
    // looked for inside.
    if (it->typeId() == QMetaType::QJsonValue) {
        const QJsonValue json = it->toJsonValue();
        if (json.isNull() || json.isUndefined())
            return std::nullopt;
    }
    return DebugLog::describe(*it);
}

// C-style leading-integer reading of `text`, clamped to [low, high].
qint64 readLeadingInteger(const QString& text, qint64 low, qint64 high)
{
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    bool negative = false;
    // One sign at most: in "+-5" the second sign ends the digits and the result is 0.
    if (i < text.size() && (text.at(i) == u'+' || text.at(i) == u'-')) {
        negative = text.at(i) == u'-';
        ++i;
    }
    // Accumulate towards the sign's side so the smallest value fits.
    qint64 value = 0;
    for (; i < text.size(); ++i) {
        const ushort c = text.at(i).unicode();
        if (c < '0' || c > '9')
            break;
        const int digit = c - '0';
        if (negative) {
            // Checked before multiplying, so value never overflows. With the 32-bit low of
            // -2147483648 and value -214748364, digit 8 gives a limit of -214748364 and fits
            // exactly; digit 9 gives -214748363 and returns low.
            if (value < (low + digit) / 10)
                return low;
            value = value * 10 - digit;
        } else {
            if (value > (high - digit) / 10)
                return high;
            value = value * 10 + digit;
        }
    }
    return value;
}

} // namespace

namespace NSDictionaryGetValue {

int intValue(const QVariantMap& dict, int defaultValue, const QString& key)
{
    const std::optional<QString> text = textForm(dict, key);
    if (!text)
        return defaultValue;
    return static_cast<int>(readLeadingInteger(*text, std::numeric_limits<int>::min(),
                                           std::numeric_limits<int>::max()));
}

qint64 integerValue(const QVariantMap& dict, qint64 defaultValue, const QString& key)
{
    const std::optional<QString> text = textForm(dict, key);
    if (!text)
        return defaultValue;
    return leadingInteger(*text);
}

qint64 leadingInteger(const QString& text)
{
    return readLeadingInteger(text, std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max());
}

QString stringValueDefault(const QVariantMap& dict, const QString& defaultValue, const QString& key)
{
    return textForm(dict, key).value_or(defaultValue);
}

} // namespace NSDictionaryGetValue
