// Decoding a CRM reply whose "data" holds about 1 MB of JSON (a customer-list
// page): the whole road (envelope, Base64, inflate, JSON, records) beside the
// bare inflate and the bare JSON parse of the same bytes.
#include "records/ZQCustomerParamer.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>
#include <zlib.h>

namespace {

constexpr int kCustomers = 1700;
// For zlib, 15 is the largest window, and adding 16 asks for a gzip header and trailer in place of
// the zlib ones.
constexpr int kGzipWindowBits = 15 + 16;

// Compresses in one deflate() call, which works because the output buffer is sized for the worst
// case beforehand.
QByteArray gzip(const QByteArray& data)
{
    z_stream stream{};
    deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, kGzipWindowBits, 8, Z_DEFAULT_STRATEGY);
    // deflateBound() is asked after deflateInit2() because the bound depends on the stream's
    // settings. With that much room, Z_FINISH can complete without a second call.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(data.size()))), '\0');
    // The cast only satisfies the type of next_in; deflate() reads the input and does not write to
    // it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.constData()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    deflate(&stream, Z_FINISH);
    // Cuts the buffer from the bound down to the bytes written. total_out is read while the stream
    // is still open, before deflateEnd() releases its state.
    out.resize(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    return out;
}

// One payload at three stages, so a benchmark can start at the step it measures: the parse takes
// `json`, the inflate takes `compressed`, and the whole road takes `body`.
struct Reply {
    QByteArray json;        // the "data" payload, inflated
    QByteArray compressed;  // gzip of it
    QByteArray body;        // the envelope as the server sends it
};

const Reply& customerListReply()
{
    static const Reply reply = [] {
        QJsonArray customers;
        for (int i = 0; i < kCustomers; ++i) {
            QJsonArray users;
            for (int j = 0; j < 3; ++j) {
                users.append(QJsonObject{{"ID", QString::number(20000 + i * 3 + j)},
                                         {"Name", QStringLiteral("参与人%1").arg(j)},
                                         {"Title", QStringLiteral("客户经理")},
                                         {"Dept", QStringLiteral("华东区销售二部")},
                                         {"Mobile", QStringLiteral("138%1").arg(i * 3 + j, 8, 10, QChar(u'0'))}});
            }
            // The width of 4 pads but never cuts, and the highest index, 1699, just fills it:
            // "021-55551699".
            customers.append(QJsonObject{
                {"ID", QString::number(100000 + i)},
                {"Name", QStringLiteral("上海某某信息科技有限公司第%1分公司").arg(i)},
                {"Phone", QStringLiteral("021-5555%1").arg(i, 4, 10, QChar(u'0'))},
                {"Address", QStringLiteral("上海市浦东新区张江高科技园区碧波路%1号").arg(i)},
                {"ImgPath", QStringLiteral("https://img.example.com/customer/%1.jpg").arg(i)},
                {"Lng", "121.5903"},
                {"Lat", "31.2033"},
                {"RelUsers", users}});
        }
        Reply r;
        r.json = QJsonDocument(QJsonObject{{"count", kCustomers}, {"list", customers}, {"timestamp", "1418450000"}})
                     .toJson(QJsonDocument::Compact);
        r.compressed = gzip(r.json);
        // JSON strings cannot hold raw gzip bytes, so they go in as Base64. That text is plain
        // ASCII, which makes the Latin-1 conversion lossless.
        r.body = QJsonDocument(QJsonObject{{"error_code", 0},
                                           {"error_description", ""},
                                           {"data", QString::fromLatin1(r.compressed.toBase64())}})
                     .toJson(QJsonDocument::Compact);
        return r;
    }();
    return reply;
}

// The whole road of a reply body to the reply record.
void BM_CrmReplyToRecords(benchmark::State& state)
{
    const Reply& reply = customerListReply();
    for (auto _ : state) {
        const QVariantMap envelope = ReplyDecoding::parseJson(reply.body).toMap();
        // Takes the Base64 text out of the envelope and gives back the parsed payload, so the
        // envelope and the payload are two separate JSON parses.
        const ReplyDecoding::Result data = ReplyDecoding::decodeData(envelope.value("data").toString());
        auto record = ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(data.value);
        benchmark::DoNotOptimize(record);
    }
    state.counters["json_bytes"] = static_cast<double>(reply.json.size());
    // Counts the inflated JSON and not the shorter body, so this rate can be set against those of
    // the inflate and the parse.
    state.SetBytesProcessed(state.iterations() * reply.json.size());
}
BENCHMARK(BM_CrmReplyToRecords)->Unit(benchmark::kMillisecond);

void BM_CrmReplyBase64(benchmark::State& state)
{
    // Encoding happens once before the loop; only the decoding is timed. No byte count is set, so
    // this one reports time without a rate.
    const QByteArray text = customerListReply().compressed.toBase64();
    for (auto _ : state)
        benchmark::DoNotOptimize(QByteArray::fromBase64(text));
}
BENCHMARK(BM_CrmReplyBase64)->Unit(benchmark::kMillisecond);

void BM_CrmReplyInflate(benchmark::State& state)
{
    const Reply& reply = customerListReply();
    for (auto _ : state) {
        // A new array per iteration keeps an earlier result's memory from being reused, so the
        // growth of the output is part of the measured cost.
        QByteArray out;
        benchmark::DoNotOptimize(ReplyDecoding::inflate(reply.compressed, out));
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * reply.json.size());
}
BENCHMARK(BM_CrmReplyInflate)->Unit(benchmark::kMillisecond);

void BM_CrmReplyParse(benchmark::State& state)
{
    const Reply& reply = customerListReply();
    for (auto _ : state)
        benchmark::DoNotOptimize(ReplyDecoding::parseJson(reply.json));
    state.SetBytesProcessed(state.iterations() * reply.json.size());
}
BENCHMARK(BM_CrmReplyParse)->Unit(benchmark::kMillisecond);

} // namespace
