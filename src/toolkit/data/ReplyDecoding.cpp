/*
 * Turns the compressed text of a server reply into Qt values in three stages: Base64 to bytes,
 * bytes through zlib to JSON text, JSON text to a map or list. Each stage runs only when the one
 * before it succeeded, and its Status travels out in a Result. Memory is bounded twice: inflating
 * stops at a byte limit, and the number and nesting of JSON values are limited as well. Nothing is
 * kept between calls.
 */
#include "toolkit/data/ReplyDecoding.h"

#include "records/JsonKeyValues.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <zlib.h>

namespace ReplyDecoding {

namespace {

// For zlib, 15 is the largest window and adding 32 makes it detect a gzip or zlib header by
// itself.
constexpr int kGzipOrZlibWindowBits = 15 + 32;
constexpr qsizetype kChunk = 64 * 1024;

// One pass over the text, before any value is built: counts the values a
// parser would make (each container and each separator starts one) and the
// nesting. Text inside strings does not count. Malformed text is left to
// the parser.
bool withinShapeLimits(const QByteArray& bytes)
{
    qint64 values = 0;
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : bytes) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            // A container of n elements has n - 1 commas, so its bracket stands for the remaining
            // one: [[1,2],3] has two brackets and two commas and counts 4, the inner array and
            // three numbers. An empty container still counts one.
            if (++depth > kDepthLimit || ++values > kValueLimit)
                return false;
            break;
        case ']':
        case '}':
            --depth;
            break;
        case ',':
            if (++values > kValueLimit)
                return false;
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace

Status inflate(const QByteArray& compressed, QByteArray& out, qint64 limit)
{
    // Cleared before anything can fail, so a caller that reuses a buffer does not find old bytes
    // beside an error status.
    out.clear();
    if (compressed.isEmpty())
        return Status::Ok;

    z_stream stream{};
    if (inflateInit2(&stream, kGzipOrZlibWindowBits) != Z_OK)
        return Status::Damaged;
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    stream.avail_in = static_cast<uInt>(compressed.size());

    // At the default limit 1,000 input bytes reserve 65,536, 100,000 reserve 800,000, and 5 MiB
    // would ask for 40 MiB but gets 32 MiB.
    QByteArray result;
    // A typical JSON reply compresses about tenfold; start near that.
    result.reserve(qMin<qint64>(qMax<qint64>(compressed.size() * 8, kChunk), limit));
    int rc = Z_OK;
    Status status = Status::Ok;
    while (rc != Z_STREAM_END) {
        // A stream whose output is exactly the limit is still valid, yet zlib may not have
        // reported its end. Offering a single spare byte tells the cases apart: if it gets filled
        // the output is too large, if it stays empty the end or an error follows.
        if (result.size() >= limit) {
            // Full up to the limit: one more byte of output means too large.
            char probe = 0;
            stream.next_out = reinterpret_cast<Bytef*>(&probe);
            stream.avail_out = 1;
            rc = ::inflate(&stream, Z_NO_FLUSH);
            if (stream.avail_out == 0) {
                status = Status::TooLarge;
                break;
            }
            if (rc == Z_STREAM_END)
                break;
            if (rc == Z_OK)
                continue; // consumed input without output (the stream's trailer)
            status = Status::Damaged;
            break;
        }
        const qsizetype before = result.size();
        // The output never grows past the limit here, because the last chunk shrinks to what is
        // left.
        const qsizetype room = qMin<qint64>(kChunk, limit - before);
        result.resize(before + room);
        stream.next_out = reinterpret_cast<Bytef*>(result.data() + before);
        stream.avail_out = static_cast<uInt>(room);
        rc = ::inflate(&stream, Z_NO_FLUSH);
        // Drops the part of the chunk zlib left unused: 65,536 bytes before, a room of 65,536 and
        // 1,536 unused leave 129,536.
        result.resize(before + room - stream.avail_out);
        if (rc == Z_STREAM_END)
            break;
        if (rc == Z_BUF_ERROR && stream.avail_in == 0) {
            status = Status::Damaged; // truncated: input ended before the stream did
            break;
        }
        // Z_BUF_ERROR only means that no progress was possible and is not fatal in zlib. Any other
        // code ends the loop, including the request for a preset dictionary, which is not
        // supplied.
        if (rc != Z_OK && rc != Z_BUF_ERROR) {
            status = Status::Damaged;
            break;
        }
    }
    // Every exit from the loop leads here, so zlib's state is released on failure too. Keep new
    // exits as breaks, not returns.
    inflateEnd(&stream);
    if (status == Status::Ok)
        out = std::move(result);
    return status;
}

Result parse(const QByteArray& bytes)
{
    // Most replies are read straight into key/values; the parsed document
    // is built only for text the direct reader leaves to Qt's parser.
    QVariant value;
    switch (JsonKeyValues::read(bytes, {kValueLimit, kDepthLimit}, value)) {
    case JsonKeyValues::Outcome::Read:
        return {Status::Ok, std::move(value)};
    case JsonKeyValues::Outcome::OverLimits:
        return {Status::TooLarge, {}};
    case JsonKeyValues::Outcome::Unread:
        break;
    }
    // Must come before fromJson, which builds the whole document in memory and so would already
    // have spent what the limits protect.
    if (!withinShapeLimits(bytes))
        return {Status::TooLarge, {}};
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        return {Status::NotJson, {}};
    if (document.isObject())
        return {Status::Ok, document.object().toVariantMap()};
    if (document.isArray())
        return {Status::Ok, document.array().toVariantList()};
    return {Status::NotJson, {}};
}

QVariant parseJson(const QByteArray& bytes)
{
    // The status is dropped, so a caller that must tell text that is not JSON from a document that
    // is too large needs parse().
    return parse(bytes).value;
}

Result decodeData(const QString& base64Text, qint64 limit)
{
    // Without the abort option Qt skips characters outside the alphabet, and damaged text would
    // show up later as a bad stream, or not at all. With it even a line break inside the text
    // gives BadBase64.
    const auto decoded = QByteArray::fromBase64Encoding(base64Text.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return {Status::BadBase64, {}};
    if (decoded.decoded.isEmpty())
        return {};
    QByteArray json;
    const Status status = inflate(decoded.decoded, json, limit);
    if (status != Status::Ok)
        return {status, {}};
    return parse(json);
}

QString describe(Status status)
{
    // There is no default label, so compilers that check enum switches can point out a Status
    // without a text. The 32 MiB is fixed wording for the default limit and does not follow a
    // limit passed to decodeData.
    switch (status) {
    case Status::Ok:
        return QStringLiteral("No error");
    case Status::BadBase64:
        return QStringLiteral("The reply's data is not Base64 text");
    case Status::Damaged:
        return QStringLiteral("The reply's data could not be inflated");
    case Status::TooLarge:
        return QStringLiteral("The reply's data inflates to more than 32 MiB or holds too many values");
    case Status::NotJson:
        return QStringLiteral("The reply's data is not a JSON document");
    }
    return {};
}

} // namespace ReplyDecoding
