#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QString>
#include <QtGlobal>
#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

// The lexical side of reading JSON text straight into values, shared by the
// readers that skip the parsed document (records from the JSON cache's
// text, key/values of a reply). It takes a plain, strict form of JSON (no
// byte-order mark, no control characters, lone surrogates or non-characters
// in strings, no deep nesting) and reports anything else as unread, so that
// its readers hand such text to Qt's parser: what it accepts, it reads as
// the parser does (strings, numbers, literals).
class JsonTextScanner {
public:
    JsonTextScanner(const char* begin, const char* end) : at_(begin), end_(end) {}

    // A number as the parser keeps it: a whole number that a 64-bit integer
    // holds as an integer, any other as a double.
    struct Number {
        bool whole = false;
        qint64 integer = 0;
        double real = 0;
    };

protected:
    // Far below the parser's own limit, so that a reader never accepts what
    // the parser refuses.
    static constexpr int kMaxDepth = 64;

    void skipSpace()
    {
        while (at_ != end_ && (*at_ == ' ' || *at_ == '\n' || *at_ == '\r' || *at_ == '\t'))
            ++at_;
    }

    bool take(char c)
    {
        skipSpace();
        if (at_ == end_ || *at_ != c)
            return false;
        ++at_;
        return true;
    }

    bool literal(const char* word, qsizetype length)
    {
        if (end_ - at_ < length || std::memcmp(at_, word, size_t(length)) != 0)
            return false;
        at_ += length;
        return true;
    }

    // One UTF-8 sequence starting at a byte of 0x80 or more: well-formed,
    // no surrogate, no non-character and no byte-order mark (the parser
    // drops some of those; all rare, and left to it).
    bool skipUtf8Sequence()
    {
        const auto byte = [&](qsizetype i) { return static_cast<unsigned char>(at_[i]); };
        const unsigned char lead = byte(0);
        qsizetype length = 0;
        char32_t point = 0;
        if (lead >= 0xc2 && lead <= 0xdf) {
            length = 2;
            point = lead & 0x1f;
        } else if (lead >= 0xe0 && lead <= 0xef) {
            length = 3;
            point = lead & 0x0f;
        } else if (lead >= 0xf0 && lead <= 0xf4) {
            length = 4;
            point = lead & 0x07;
        } else {
            return false;
        }
        if (end_ - at_ < length)
            return false;
        for (qsizetype i = 1; i < length; ++i) {
            if ((byte(i) & 0xc0) != 0x80)
                return false;
            point = point << 6 | (byte(i) & 0x3f);
        }
        const char32_t least = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (point < least || point > 0x10ffff || (point >= 0xd800 && point <= 0xdfff)
            || (point >= 0xfdd0 && point <= 0xfdef) || (point & 0xfffe) == 0xfffe || point == 0xfeff)
            return false;
        at_ += length;
        return true;
    }

    static void appendUtf8(QByteArray& out, char32_t point)
    {
        if (point < 0x80) {
            out.append(char(point));
        } else if (point < 0x800) {
            out.append(char(0xc0 | point >> 6));
            out.append(char(0x80 | (point & 0x3f)));
        } else if (point < 0x10000) {
            out.append(char(0xe0 | point >> 12));
            out.append(char(0x80 | (point >> 6 & 0x3f)));
            out.append(char(0x80 | (point & 0x3f)));
        } else {
            out.append(char(0xf0 | point >> 18));
            out.append(char(0x80 | (point >> 12 & 0x3f)));
            out.append(char(0x80 | (point >> 6 & 0x3f)));
            out.append(char(0x80 | (point & 0x3f)));
        }
    }

    bool readHex4(char16_t& unit)
    {
        if (end_ - at_ < 4)
            return false;
        unit = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *at_++;
            unit <<= 4;
            if (c >= '0' && c <= '9')
                unit |= char16_t(c - '0');
            else if (c >= 'a' && c <= 'f')
                unit |= char16_t(c - 'a' + 10);
            else if (c >= 'A' && c <= 'F')
                unit |= char16_t(c - 'A' + 10);
            else
                return false;
        }
        return true;
    }

    // One escape after its backslash, appended to `out` as UTF-8.
    bool readEscape(QByteArray& out)
    {
        if (at_ == end_)
            return false;
        switch (*at_++) {
        case '"': out.append('"'); return true;
        case '\\': out.append('\\'); return true;
        case '/': out.append('/'); return true;
        case 'b': out.append('\b'); return true;
        case 'f': out.append('\f'); return true;
        case 'n': out.append('\n'); return true;
        case 'r': out.append('\r'); return true;
        case 't': out.append('\t'); return true;
        case 'u': break;
        default: return false;
        }
        char16_t unit = 0;
        if (!readHex4(unit))
            return false;
        if (!QChar::isSurrogate(unit)) {
            appendUtf8(out, unit);
            return true;
        }
        char16_t low = 0;
        if (!QChar::isHighSurrogate(unit) || !literal("\\u", 2) || !readHex4(low) || !QChar::isLowSurrogate(low))
            return false;
        appendUtf8(out, QChar::surrogateToUcs4(unit, low));
        return true;
    }

    // A string after its opening quote up to and past its closing quote:
    // its bytes in the text when it has no escape (`escaped` stays empty),
    // else its UTF-8 in `escaped`.
    bool readStringBytes(QByteArrayView& plain, QByteArray& escaped, bool& hasEscape)
    {
        const char* const start = at_;
        hasEscape = false;
        for (;;) {
            // Most of a string is printable ASCII, passed over in one run.
            const char* const run = at_;
            while (at_ != end_ && isPlainAscii(*at_))
                ++at_;
            if (hasEscape)
                escaped.append(run, at_ - run);
            if (at_ == end_)
                return false;
            const auto c = static_cast<unsigned char>(*at_);
            if (c == '"') {
                if (!hasEscape)
                    plain = QByteArrayView(start, at_ - start);
                ++at_;
                return true;
            }
            if (c < 0x20)
                return false;
            if (c == '\\') {
                if (!hasEscape) {
                    escaped = QByteArray(start, at_ - start);
                    hasEscape = true;
                }
                ++at_;
                if (!readEscape(escaped))
                    return false;
                continue;
            }
            const char* const from = at_;
            if (!skipUtf8Sequence())
                return false;
            if (hasEscape)
                escaped.append(from, at_ - from);
        }
    }

    static bool isPlainAscii(char c)
    {
        const auto byte = static_cast<unsigned char>(c);
        return byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\';
    }

    // A string after its opening quote; never a null text ("" for an empty one).
    bool readString(QString& out)
    {
        QByteArrayView plain;
        QByteArray escaped;
        bool hasEscape = false;
        if (!readStringBytes(plain, escaped, hasEscape))
            return false;
        out = textOf(hasEscape ? QByteArrayView(escaped) : plain);
        if (out.isNull())
            out = QStringLiteral("");
        return true;
    }

    // The text of UTF-8 bytes. QString::fromUtf8() drops a byte-order mark
    // at the start, which an escape in a JSON string writes as a character
    // of the text (a mark as UTF-8 bytes never gets here).
    static QString textOf(QByteArrayView utf8)
    {
        constexpr QByteArrayView kMark("\xef\xbb\xbf");
        qsizetype marks = 0;
        while (utf8.sliced(marks * kMark.size()).startsWith(kMark))
            ++marks;
        if (marks == 0)
            return QString::fromUtf8(utf8);
        return QString(marks, QChar(0xfeff)) + QString::fromUtf8(utf8.sliced(marks * kMark.size()));
    }

    bool readNumber(Number& out)
    {
        const char* const start = at_;
        if (at_ != end_ && *at_ == '-')
            ++at_;
        const auto digits = [&] {
            const char* const from = at_;
            while (at_ != end_ && *at_ >= '0' && *at_ <= '9')
                ++at_;
            return at_ - from;
        };
        if (at_ == end_ || *at_ < '0' || *at_ > '9')
            return false;
        if (*at_ == '0') {
            ++at_;
            if (at_ != end_ && *at_ >= '0' && *at_ <= '9')
                return false;
        } else {
            digits();
        }
        bool whole = true;
        if (at_ != end_ && *at_ == '.') {
            ++at_;
            whole = false;
            if (digits() == 0)
                return false;
        }
        if (at_ != end_ && (*at_ == 'e' || *at_ == 'E')) {
            ++at_;
            whole = false;
            if (at_ != end_ && (*at_ == '+' || *at_ == '-'))
                ++at_;
            if (digits() == 0)
                return false;
        }
        if (whole) {
            qint64 integer = 0;
            const auto [end, error] = std::from_chars(start, at_, integer);
            if (error == std::errc() && end == at_) {
                out = {true, integer, 0};
                return true;
            }
        }
        double real = 0;
        const auto [end, error] = std::from_chars(start, at_, real);
        // Out of range or below the normal doubles: left to the parser.
        if (error != std::errc() || end != at_ || !std::isfinite(real) || (real != 0 && std::fabs(real) < DBL_MIN))
            return false;
        if (real == 0 && std::any_of(start, at_, [](char c) { return c >= '1' && c <= '9'; })
            && std::find_if(start, at_, [](char c) { return c == 'e' || c == 'E'; }) != at_)
            return false;
        if (std::trunc(real) == real && real >= -9223372036854775808.0 && real < 9223372036854775808.0)
            out = {true, static_cast<qint64>(real), 0};
        else
            out = {false, 0, real};
        return true;
    }

    // A string after its opening quote, checked and passed over.
    bool skipString()
    {
        QByteArrayView plain;
        QByteArray escaped;
        bool hasEscape = false;
        return readStringBytes(plain, escaped, hasEscape);
    }

    // The elements of an array or the members of an object, `at_` on its
    // opening bracket: each read by `each`, then past `close`. `each` is
    // told whether a comma came before its element.
    template <class Each>
    bool readSequence(char close, Each&& each)
    {
        if (++depth_ > kMaxDepth)
            return false;
        ++at_;
        if (!take(close)) {
            bool afterComma = false;
            do {
                if (!each(afterComma))
                    return false;
                afterComma = true;
            } while (take(','));
            if (!take(close))
                return false;
        }
        --depth_;
        return true;
    }

    // Any value, checked and passed over.
    bool skipValue()
    {
        skipSpace();
        if (at_ == end_)
            return false;
        switch (*at_) {
        case '"':
            ++at_;
            return skipString();
        case '{':
            return readSequence('}', [this](bool) { return take('"') && skipString() && take(':') && skipValue(); });
        case '[':
            return readSequence(']', [this](bool) { return skipValue(); });
        case 't':
            return literal("true", 4);
        case 'f':
            return literal("false", 5);
        case 'n':
            return literal("null", 4);
        default: {
            Number number;
            return readNumber(number);
        }
        }
    }

    const char* at_;
    const char* const end_;
    int depth_ = 0;
};
