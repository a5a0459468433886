/*
 * Converts between texts, UTF-8 bytes, Base64 and MD5 digests, and tests which characters a text
 * is made of. The Base64 functions work on bytes; the text versions wrap them with toUtf8() on the
 * way in and textFromUtf8() on the way out. Decoding looks up each character in a constant table,
 * while the number tests run a small scanner over the text. A null result stands for failure and
 * "" for an empty text, so several functions turn one into the other on purpose.
 */
#include "server/NSStringZQAddition.h"

#include <QCryptographicHash>
#include <QStringDecoder>

#include <array>

namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr quint8 kNotInAlphabet = 0xFF;

constexpr std::array<quint8, 256> decodingTable()
{
    std::array<quint8, 256> table{};
    for (quint8& entry : table)
        entry = kNotInAlphabet;
    // The loop stops at 64 to leave out the zero that ends the string literal. "A" gets 0, "a" 26
    // and "/" 63, so 0xFF cannot clash with a value.
    for (int i = 0; i < 64; ++i)
        table[static_cast<unsigned char>(kAlphabet[i])] = static_cast<quint8>(i);
    return table;
}

constexpr std::array<quint8, 256> kDecoding = decodingTable();

bool isAsciiSpace(char16_t c)
{
    return c == u' ' || (c >= u'\t' && c <= u'\r');
}

// Reads the text the way a number scanner does: white space and line breaks
// are skipped before the number and accepted after it.
class NumberScanner {
public:
    explicit NumberScanner(const QString& text) : text_(text) {}

    // Checks the form only, not the range: " -12" passes, "+" fails, and a number of any length is
    // accepted.
    bool integerThenEnd()
    {
        skipSpace();
        sign();
        if (digits() == 0)
            return false;
        return atEnd();
    }

    bool decimalThenEnd()
    {
        skipSpace();
        sign();
        // Digits on both sides of the point are counted together, so ".5" and "5." pass but "."
        // does not.
        qsizetype mantissa = digits();
        if (pos_ < text_.size() && text_.at(pos_) == u'.') {
            ++pos_;
            mantissa += digits();
        }
        if (mantissa == 0)
            return false;
        if (pos_ < text_.size() && (text_.at(pos_) == u'e' || text_.at(pos_) == u'E')) {
            // Going back to the mark leaves the letter unread, so atEnd() fails. Without it "1e"
            // would end the scan and pass.
            const qsizetype mark = pos_;
            ++pos_;
            sign();
            if (digits() == 0)
                pos_ = mark; // "1e" is the number 1 followed by a letter
        }
        return atEnd();
    }

private:
    void skipSpace()
    {
        while (pos_ < text_.size() && text_.at(pos_).isSpace())
            ++pos_;
    }
    void sign()
    {
        if (pos_ < text_.size() && (text_.at(pos_) == u'+' || text_.at(pos_) == u'-'))
            ++pos_;
    }
    qsizetype digits()
    {
        const qsizetype start = pos_;
        while (pos_ < text_.size() && text_.at(pos_) >= u'0' && text_.at(pos_) <= u'9')
            ++pos_;
        return pos_ - start;
    }
    bool atEnd()
    {
        skipSpace();
        return pos_ == text_.size();
    }

    const QString& text_;
    qsizetype pos_ = 0;
};

} // namespace

namespace NSStringZQAddition {

QString md5(const QString& text)
{
    if (text.isEmpty())
        return {};
    QByteArray bytes = text.toUtf8();
    const qsizetype zero = bytes.indexOf('\0');
    if (zero >= 0)
        bytes.truncate(zero);
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString base64StringFromText(const QString& text)
{
    if (text.isEmpty())
        return QStringLiteral("");
    return base64EncodedStringFrom(text.toUtf8());
}

QString textFromBase64String(const QString& base64)
{
    if (base64.isEmpty())
        return QStringLiteral("");
    const std::optional<QByteArray> bytes = dataWithBase64EncodedString(base64);
    if (!bytes)
        return {};
    return textFromUtf8(*bytes);
}

QString textFromUtf8(const QByteArray& bytes)
{
    // Stateless makes a sequence cut off at the end an error at once, instead of keeping it for a
    // later call.
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    // The conversion happens when the result becomes a QString, so hasError() has to be asked
    // after this line.
    QString text = utf8.decode(bytes);
    if (utf8.hasError())
        return {};
    return text.isNull() ? QStringLiteral("") : text;
}

std::optional<QByteArray> dataWithBase64EncodedString(const QString& base64)
{
    if (base64.isNull())
        return std::nullopt;
    QByteArray out;
    out.reserve(base64.size() * 3 / 4);
    quint32 group = 0;
    int count = 0;
    for (const QChar ch : base64) {
        const char16_t c = ch.unicode();
        // Also keeps the index within the 256 entries of the table.
        if (c > 0x7F)
            return std::nullopt;
        if (c == u'=' || isAsciiSpace(c))
            continue;
        const quint8 value = kDecoding[c];
        if (value == kNotInAlphabet)
            return std::nullopt;
        // Four values of 6 bits make 24 bits, or three bytes: "TWFu" gives 19, 22, 5, 46, which is
        // 0x4D616E, "Man". Each char() keeps the low 8 bits.
        group = (group << 6) | value;
        if (++count == 4) {
            out.append(char(group >> 16)).append(char(group >> 8)).append(char(group));
            group = 0;
            count = 0;
        }
    }
    switch (count) {
    case 1:
        return std::nullopt;
    // Two characters hold 12 bits, of which the last 4 are dropped: "TQ" gives 1232, and 1232 >> 4
    // is 77, "M".
    case 2:
        out.append(char(group >> 4));
        break;
    // Three characters hold 18 bits, so the last 2 are dropped.
    case 3:
        out.append(char(group >> 10)).append(char(group >> 2));
        break;
    default:
        break;
    }
    return out;
}

QString base64EncodedStringFrom(const QByteArray& data)
{
    if (data.isEmpty())
        return QStringLiteral("");
    return QString::fromLatin1(data.toBase64());
}

QString unNilString(const QString& text)
{
    return text.isNull() ? QStringLiteral("") : text;
}

bool isPureInt(const QString& text)
{
    return !text.isEmpty() && NumberScanner(text).integerThenEnd();
}

bool isPureFloat(const QString& text)
{
    return !text.isEmpty() && NumberScanner(text).decimalThenEnd();
}

bool isChineseOrEnglistCharactorOrNumberString(const QString& text)
{
    if (text.isEmpty())
        return false;
    for (const QChar ch : text) {
        const char16_t c = ch.unicode();
        const bool ascii =
            (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9');
        // A character beyond U+FFFF is refused, as its surrogate units lie above this range.
        if (!ascii && !(c > 0x4E00 && c < 0x9FFF))
            return false;
    }
    return true;
}

} // namespace NSStringZQAddition
