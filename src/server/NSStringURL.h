#pragma once

#include <QString>

// Percent-encoding of texts (RFC 3986). Stateless; any thread.
namespace NSStringURL {

// Every character other than the ASCII letters and digits and
// "!$&'()*+,-./:;=?@_~%#[]" becomes its UTF-8 bytes as "%XX". "%" stays, so
// escapes already in the text are not encoded twice.
QString URLEncodedString(const QString& text);

// Every "%XX" escape replaced by the character its UTF-8 bytes form. Nothing
// (a null text) when an escape is malformed or the bytes are not UTF-8.
QString URLDecodedString(const QString& text);

} // namespace NSStringURL
