// The reply decoder against plain zlib: for any input both agree on whether
// it inflates whole (then to the same bytes), is larger than the limit, or is
// damaged. The Base64 and JSON steps of the "data" member are run too.
#include "FuzzInput.h"
#include "toolkit/data/ReplyDecoding.h"

#include <cstdlib>
#include <zlib.h>

namespace {

// A small limit keeps each run fast and makes the limit reachable.
constexpr qint64 kLimit = 64 * 1024;

ReplyDecoding::Status reference(const QByteArray& in, QByteArray& out)
{
    out.clear();
    if (in.isEmpty())
        return ReplyDecoding::Status::Ok;
    z_stream stream{};
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return ReplyDecoding::Status::Damaged;
    QByteArray buffer(kLimit + 1, '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    stream.avail_in = static_cast<uInt>(in.size());
    stream.next_out = reinterpret_cast<Bytef*>(buffer.data());
    stream.avail_out = static_cast<uInt>(buffer.size());
    const int rc = ::inflate(&stream, Z_FINISH);
    const qint64 produced = qint64(stream.total_out);
    inflateEnd(&stream);
    if (rc == Z_STREAM_END && produced <= kLimit) {
        out = buffer.left(produced);
        return ReplyDecoding::Status::Ok;
    }
    if (produced > kLimit)
        return ReplyDecoding::Status::TooLarge;
    return ReplyDecoding::Status::Damaged;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray in = FuzzInput::bytes(data, size);
    QByteArray ours;
    QByteArray theirs;
    const ReplyDecoding::Status a = ReplyDecoding::inflate(in, ours, kLimit);
    const ReplyDecoding::Status b = reference(in, theirs);
    if (a != b || (a == ReplyDecoding::Status::Ok && ours != theirs))
        std::abort();
    if (a != ReplyDecoding::Status::Ok && !ours.isEmpty())
        std::abort();   // a refused stream gives no bytes

    // The whole "data" road: Base64 of the input, and the input as Base64 text.
    ReplyDecoding::decodeData(QString::fromLatin1(in.toBase64()), kLimit);
    ReplyDecoding::decodeData(QString::fromLatin1(in), kLimit);
    ReplyDecoding::parseJson(in);
    return 0;
}
