/*
 * Percent-encodes text and decodes it again, byte by byte over its UTF-8 form, with null giving
 * null in both directions. Encoding leaves the percent sign alone, so decoding is not its exact
 * inverse.
 */
#include "server/NSStringURL.h"

#include "server/NSStringZQAddition.h"

#include <QByteArray>

namespace {

// Since "%" is kept, "a%20b" is not encoded a second time.
constexpr char kKept[] = "!$&'()*+,-./:;=?@_~%#[]";

bool kept(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    for (const char* k = kKept; *k; ++k) {
        if (*k == c)
            return true;
    }
    return false;
}

int hexValue(char16_t c)
{
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace

namespace NSStringURL {

QString URLEncodedString(const QString& text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    if (text.isNull())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QString out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        if (kept(c)) {
            out.append(QLatin1Char(c));
        } else {
            // The unsigned cast keeps the shift from giving a negative index for bytes above 0x7F:
            // "é" is C3 A9 and becomes "%C3%A9".
            const auto byte = static_cast<unsigned char>(c);
            out.append(QLatin1Char('%'))
                .append(QLatin1Char(kHex[byte >> 4]))
                .append(QLatin1Char(kHex[byte & 0xF]));
        }
    }
    // Keeps an empty result distinct from null.
    return out.isEmpty() ? QStringLiteral("") : out;
}

QString URLDecodedString(const QString& text)
{
    if (text.isNull())
        return {};
    const QByteArray utf8 = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        if (utf8.at(i) != '%') {
            bytes.append(utf8.at(i));
            continue;
        }
        // Both digits must lie inside the text, so a trailing "%4" makes the whole result null,
        // while "%41" gives 4 * 16 + 1 = 65, the letter "A".
        const int high = i + 2 < utf8.size() ? hexValue(char16_t(uchar(utf8.at(i + 1)))) : -1;
        const int low = high >= 0 ? hexValue(char16_t(uchar(utf8.at(i + 2)))) : -1;
        if (low < 0)
            return {};
        bytes.append(char(high * 16 + low));
        i += 2;
    }
    return NSStringZQAddition::textFromUtf8(bytes);
}

} // namespace NSStringURL
