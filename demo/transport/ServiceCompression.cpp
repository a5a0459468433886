/*
 * Compresses and inflates whole byte arrays in memory through zlib. Both directions share one loop
 * that grows the output until the stream ends; they differ in the step passed to it and in the
 * window bits, which pick the container.
 */
#include "ServiceCompression.h"

#include <zlib.h>

namespace ServiceCompression {
namespace {

// Adding 16 to the window bits selects the gzip wrapper; adding 32 makes inflating detect gzip or
// zlib.
constexpr int kGzipWindowBits = 15 + 16;
constexpr int kZlibWindowBits = 15;
constexpr int kAutoDetectWindowBits = 15 + 32;
constexpr int kChunk = 64 * 1024;

// Feeds all of `data` through a set-up stream; the output, or a null array
// when the stream does not reach its end.
template <typename Step> QByteArray runStream(z_stream& stream, const QByteArray& data, Step step)
{
    QByteArray out("");
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    int status = Z_OK;
    while (status == Z_OK) {
        const qsizetype used = out.size();
        out.resize(used + kChunk);
        stream.next_out = reinterpret_cast<Bytef*>(out.data() + used);
        stream.avail_out = kChunk;
        status = step(&stream);
        // Cuts off the unused tail: with 100 bytes written, avail_out is 65436 and the size
        // becomes used + 100.
        out.resize(used + kChunk - stream.avail_out);
        if (status == Z_BUF_ERROR && stream.avail_in == 0)
            break; // the input ended before the stream did
    }
    return status == Z_STREAM_END ? out : QByteArray();
}

QByteArray deflateWith(const QByteArray& data, int windowBits)
{
    z_stream stream{};
    if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, windowBits, 8, Z_DEFAULT_STRATEGY) !=
        Z_OK)
        return {};
    // All input is present from the start, so every call passes Z_FINISH; deflate returns Z_OK
    // while it needs more output space.
    QByteArray out = runStream(stream, data, [](z_stream* s) { return ::deflate(s, Z_FINISH); });
    deflateEnd(&stream);
    return out;
}

} // namespace

QByteArray gzip(const QByteArray& data)
{
    return deflateWith(data, kGzipWindowBits);
}

QByteArray zlib(const QByteArray& data)
{
    return deflateWith(data, kZlibWindowBits);
}

QByteArray compress(const QByteArray& data, Compression compression)
{
    switch (compression) {
    case Compression::Gzip:
        return gzip(data);
    case Compression::Zlib:
        return zlib(data);
    case Compression::None:
        break;
    }
    return data;
}

QByteArray inflate(const QByteArray& data)
{
    // Without this, zlib could make no progress and the result would be null, as for a truncated
    // stream.
    if (data.isEmpty())
        return QByteArray("");
    z_stream stream{};
    if (inflateInit2(&stream, kAutoDetectWindowBits) != Z_OK)
        return {};
    QByteArray out = runStream(stream, data, [](z_stream* s) { return ::inflate(s, Z_NO_FLUSH); });
    inflateEnd(&stream);
    return out;
}

} // namespace ServiceCompression
