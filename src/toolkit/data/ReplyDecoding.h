#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QtGlobal>

// Decoding of server replies: the compressed "data" member of the CRM
// envelope (Base64 text of a gzip- or zlib-compressed JSON document) and
// JSON bodies. Stateless; any thread.
namespace ReplyDecoding {

// Inflating stops here: a reply that would grow beyond it is refused rather
// than allowed to exhaust memory.
inline constexpr qint64 kInflateLimit = qint64(32) * 1024 * 1024;

// A JSON document costs far more memory as values than as text ("0," is two
// bytes but a value of its own): a document with more values (members and
// elements) or deeper nesting than these is refused as too large before it
// is parsed.
inline constexpr qint64 kValueLimit = qint64(1) << 20;
inline constexpr int kDepthLimit = 128;

enum class Status {
    Ok,
    BadBase64,   // the text is not standard Base64
    Damaged,     // not a complete gzip or zlib stream
    TooLarge,    // inflates to more than the limit, or holds too many values
    NotJson,     // the inflated bytes are not a JSON object or array
};

struct Result {
    Status status = Status::Ok;
    QVariant value;   // QVariantMap or QVariantList when Ok (invalid for empty input)
};

// Inflates a gzip or zlib stream (the header is recognised by itself) in
// memory. An empty input passes through unchanged. Damaged, truncated or
// over-limit streams give the matching status and no bytes.
Status inflate(const QByteArray& compressed, QByteArray& out, qint64 limit = kInflateLimit);

// A JSON document with containers as QVariantMap / QVariantList (JSON null
// becomes a QVariant holding nullptr): Ok with the value, NotJson for
// anything else (a bare scalar included), TooLarge past kValueLimit or
// kDepthLimit.
Result parse(const QByteArray& bytes);
// The value of parse(); invalid when it is not Ok.
QVariant parseJson(const QByteArray& bytes);

// The CRM "data" member: Base64, inflate, JSON. An empty text decodes to
// nothing (Ok with an invalid value), as an empty stream passes through.
Result decodeData(const QString& base64Text, qint64 limit = kInflateLimit);

// A short English description of a failed status, for error objects.
QString describe(Status status);

} // namespace ReplyDecoding
