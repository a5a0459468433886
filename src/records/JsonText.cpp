#include "records/JsonText.h"

#include <QCborValue>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

char hexDigit(unsigned value)
{
    return static_cast<char>(value < 10 ? '0' + value : 'a' + value - 10);
}

char* writeEscape(char* to, char16_t unit)
{
    *to++ = '\\';
    *to++ = 'u';
    *to++ = hexDigit(unit >> 12 & 0xf);
    *to++ = hexDigit(unit >> 8 & 0xf);
    *to++ = hexDigit(unit >> 4 & 0xf);
    *to++ = hexDigit(unit & 0xf);
    return to;
}

// The text as a quoted JSON string in UTF-8 at `to`, which has room for
// jsonStringRoom(text) bytes; returns the end of what was written.
char* writeJsonString(char* to, QStringView text)
{
    *to++ = '"';
    const char16_t* at = text.utf16();
    const char16_t* const end = at + text.size();
    while (at != end) {
        const char16_t unit = *at++;
        if (unit < 0x80) {
            if (unit >= 0x20 && unit != u'"' && unit != u'\\') {
                *to++ = static_cast<char>(unit);
                continue;
            }
            *to++ = '\\';
            switch (unit) {
            case u'"': *to++ = '"'; break;
            case u'\\': *to++ = '\\'; break;
            case u'\b': *to++ = 'b'; break;
            case u'\f': *to++ = 'f'; break;
            case u'\n': *to++ = 'n'; break;
            case u'\r': *to++ = 'r'; break;
            case u'\t': *to++ = 't'; break;
            default: to = writeEscape(to - 1, unit); break;
            }
        } else if (unit < 0x800) {
            *to++ = char(0xc0 | unit >> 6);
            *to++ = char(0x80 | (unit & 0x3f));
        } else if (unit == 0xfeff && at == text.utf16() + 1) {
            to = writeEscape(to, unit);
        } else if (!QChar::isSurrogate(unit)) {
            *to++ = char(0xe0 | unit >> 12);
            *to++ = char(0x80 | (unit >> 6 & 0x3f));
            *to++ = char(0x80 | (unit & 0x3f));
        } else if (QChar::isHighSurrogate(unit) && at != end && QChar::isLowSurrogate(*at)) {
            const char32_t point = QChar::surrogateToUcs4(unit, *at++);
            *to++ = char(0xf0 | point >> 18);
            *to++ = char(0x80 | (point >> 12 & 0x3f));
            *to++ = char(0x80 | (point >> 6 & 0x3f));
            *to++ = char(0x80 | (point & 0x3f));
        } else {
            // A surrogate without its pair has no UTF-8 form.
            to = writeEscape(to, unit);
        }
    }
    *to++ = '"';
    return to;
}

// The most bytes writeJsonString() writes for a text: its quotes and six
// bytes a code unit (an escape; UTF-8 takes at most three).
qsizetype jsonStringRoom(QStringView text)
{
    return 2 + 6 * text.size();
}

} // namespace

namespace JsonText {

void Out::grow(qsizetype size)
{
    const qsizetype used = at_ ? at_ - bytes_.constData() : 0;
    bytes_.resize(std::max({used + size, 2 * bytes_.size(), qsizetype(256)}));
    at_ = bytes_.data() + used;
    end_ = bytes_.data() + bytes_.size();
}

QByteArray Out::take()
{
    bytes_.resize(at_ ? at_ - bytes_.constData() : 0);
    at_ = end_ = nullptr;
    return std::exchange(bytes_, QByteArray());
}

// The string is written straight into the output's room.
void appendJsonString(Out& out, QStringView text)
{
    out.advance(writeJsonString(out.room(jsonStringRoom(text)), text));
}

// Written in place, without a block of its own: most of a record's numbers
// are whole ones.
void appendInteger(Out& out, qint64 value)
{
    constexpr qsizetype kDigits = 20;
    char* const to = out.room(kDigits);
    out.advance(std::to_chars(to, to + kDigits, value).ptr);
}

void appendJsonKey(Out& out, bool& first, QStringView key)
{
    if (!first)
        out.append(',');
    first = false;
    appendJsonString(out, key);
    out.append(':');
}

void appendJsonValue(Out& out, const QJsonValue& value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        out.append(value.toBool() ? "true" : "false");
        return;
    case QJsonValue::Double: {
        // A JSON number is kept as a whole number when it is one.
        const QCborValue number = QCborValue::fromJsonValue(value);
        if (number.isInteger())
            appendInteger(out, number.toInteger());
        else if (const double real = number.toDouble(); std::isfinite(real))
            out.append(QByteArray::number(real, 'g', QLocale::FloatingPointShortest));
        else
            out.append("null");
        return;
    }
    case QJsonValue::String:
        appendJsonString(out, value.toString());
        return;
    case QJsonValue::Array: {
        appendJsonArray(out, value.toArray(), [&](const QJsonValue& element) { appendJsonValue(out, element); });
        return;
    }
    case QJsonValue::Object: {
        out.append('{');
        bool first = true;
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            appendJsonKey(out, first, it.key());
            appendJsonValue(out, it.value());
        }
        out.append('}');
        return;
    }
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        out.append("null");
        return;
    }
}

} // namespace JsonText
