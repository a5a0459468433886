#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Digest, Base64 and character-class helpers on texts. A null QString is
// "nothing" (no text); "" is a text. Stateless; any thread.
namespace NSStringZQAddition {

// MD5 (RFC 1321) of the text's UTF-8 bytes up to the first zero byte, as 32
// lower-case hexadecimal digits; nothing for a null or empty text.
QString md5(const QString& text);

// Base64 (standard alphabet, "=" padding, no line breaks) of the UTF-8 bytes;
// "" for a null or empty text.
QString base64StringFromText(const QString& text);
// The UTF-8 text that Base64 text encodes; "" for a null or empty argument,
// nothing when the Base64 is invalid or the bytes are not UTF-8.
QString textFromBase64String(const QString& base64);
// Base64 text to bytes. White space and "=" are skipped wherever they stand;
// a final unit of two or three characters gives one or two bytes. Nothing
// for a null text, a non-ASCII character, another character outside the
// alphabet, or a final unit of one character. "" gives empty bytes.
std::optional<QByteArray> dataWithBase64EncodedString(const QString& base64);
// Bytes to Base64 text; empty bytes give "".
QString base64EncodedStringFrom(const QByteArray& data);

// The text that UTF-8 bytes encode, a leading U+FEFF kept as a character
// (a decoder would drop it as a byte-order mark and break round trips); ""
// for empty bytes, nothing when the bytes are not UTF-8.
QString textFromUtf8(const QByteArray& bytes);

// The text, or "" for nothing.
QString unNilString(const QString& text);

// The whole text reads as one integer (one decimal number), white space and
// line breaks around it allowed; false for "".
bool isPureInt(const QString& text);
bool isPureFloat(const QString& text);

// Not empty, and every UTF-16 unit is an ASCII letter or digit or lies
// strictly between U+4E00 and U+9FFF.
bool isChineseOrEnglistCharactorOrNumberString(const QString& text);

} // namespace NSStringZQAddition
