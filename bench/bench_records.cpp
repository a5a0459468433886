// Mapping a customer-list reply of 1,000 customers (about 1 MB of JSON) to
// records and back, beside the same JSON parsed by QJsonDocument alone.
#include "records/ZQCustomerParamer.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

// Builds both the participants and the owner of a customer. IDs travel as strings, while IsMaster
// (0 to 2) and Gender (1 or 2) are numbers derived from the id. The mobile number pads the id to
// eight digits, so 20000 gives "13800020000".
QJsonObject person(int id, const QString& name)
{
    return QJsonObject{{"ID", QString::number(id)},
                       {"Name", name},
                       {"Title", QStringLiteral("客户经理")},
                       {"Dept", QStringLiteral("华东区销售二部")},
                       {"Avatar", QStringLiteral("https://img.example.com/avatar/%1_middle.jpg").arg(id)},
                       {"Mobile", QStringLiteral("138%1").arg(id, 8, 10, QChar(u'0'))},
                       {"IsMaster", id % 3},
                       {"Gender", 1 + id % 2}};
}

// One page of the customer list as the server sends it.
const QByteArray& customerListReply()
{
    // The reply is built on the first call and then handed out by reference, so the benchmarks
    // read identical bytes. They fetch it before their loops, which keeps the building out of the
    // measured time.
    static const QByteArray reply = [] {
        QJsonArray customers;
        for (int i = 0; i < 1000; ++i) {
            QJsonArray participants;
            // Three ids are set aside per customer, so no participant repeats: customer 0 has
            // 20000 to 20002, customer 999 has 22997 to 22999.
            for (int j = 0; j < 3; ++j)
                participants.append(person(20000 + i * 3 + j, QStringLiteral("参与人%1").arg(j)));
            // Value types are mixed: Scale is a number written as a string, Lng and Lat are real
            // JSON numbers. The owner is the same person, id 5501, for the whole list, and
            // RelUsers nests the participants one level deeper.
            customers.append(QJsonObject{
                {"ID", QString::number(100000 + i)},
                {"Name", QStringLiteral("上海某某信息科技有限公司第%1分公司").arg(i)},
                {"Phone", QStringLiteral("021-5555%1").arg(i, 4, 10, QChar(u'0'))},
                {"Mobile", QStringLiteral("139%1").arg(i, 8, 10, QChar(u'0'))},
                {"ThumbPath", QStringLiteral("https://img.example.com/customer/%1_s.jpg").arg(i)},
                {"ImgPath", QStringLiteral("https://img.example.com/customer/%1.jpg").arg(i)},
                {"Address", QStringLiteral("上海市浦东新区张江高科技园区碧波路%1号").arg(i)},
                {"WebSite", QStringLiteral("https://www.example%1.com").arg(i)},
                {"Scale", QString::number(i % 5)},
                {"Lng", 121.5 + i / 10000.0},
                {"Lat", 31.2 + i / 10000.0},
                {"CreatedTime", QStringLiteral("2015-01-05 10:30")},
                {"State", "310000"},
                {"City", "310100"},
                {"District", "310115"},
                {"OwnerID", person(5501, QStringLiteral("李雷"))},
                {"RelUsers", participants}});
        }
        // "count" is a literal of its own and does not follow the loop bound above, so the two
        // have to be changed together.
        return QJsonDocument(QJsonObject{{"count", 1000}, {"timestamp", "1420000000"}, {"list", customers}})
            .toJson(QJsonDocument::Compact);
    }();
    return reply;
}

// The baseline for the reading benchmarks below: text to a JSON tree, with no key/values and no
// records.
void BM_CustomerListParsedByQJsonDocument(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        // The document lives inside the loop body, so freeing the tree is timed along with the
        // parse.
        QJsonDocument document = QJsonDocument::fromJson(reply);
        benchmark::DoNotOptimize(document);
    }
    // Throughput is counted in bytes of reply text. The round trips use the same measure and leave
    // out the bytes they write, so the rates in this group can be compared directly.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListParsedByQJsonDocument)->Unit(benchmark::kMillisecond);

// The same reply parsed and written back as compact text by QJsonDocument
// alone: the library's own round trip, beside the records' round trips below.
void BM_CustomerListParsedAndWrittenByQJsonDocument(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        QByteArray json = QJsonDocument::fromJson(reply).toJson(QJsonDocument::Compact);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListParsedAndWrittenByQJsonDocument)->Unit(benchmark::kMillisecond);

// The reply as the request road hands it to the mapper: the key/values the
// HTTP tool decodes a reply body (or its inflated "data") into.
QVariantMap replyKeyValues(const QByteArray& reply)
{
    // toMap() gives an empty map when the value is not a map, so a reply that did not decode to an
    // object would reach the mapper as no keys at all.
    return ReplyDecoding::parse(reply).value.toMap();
}

// Stops at the key/values. Subtracting its time from BM_CustomerListMappedToRecords leaves roughly
// what the mapping itself costs.
void BM_CustomerListParsedToKeyValues(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        QVariantMap keyValues = replyKeyValues(reply);
        benchmark::DoNotOptimize(keyValues);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListParsedToKeyValues)->Unit(benchmark::kMillisecond);

// Adds the mapping to the decoding measured above. The key/values are made anew in the loop, so an
// iteration pays for both steps and for releasing the map and the records.
void BM_CustomerListMappedToRecords(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        const QVariantMap keyValues = replyKeyValues(reply);
        // The record type is chosen by its name at run time. The string has to match the type that
        // describes this reply, since the compiler cannot check it.
        RecordPtr result = ZQRecordMapper::recordFromKeyValues(QStringLiteral("ZQCustomerResult"), keyValues);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListMappedToRecords)->Unit(benchmark::kMillisecond);

// The request road, then the records back to JSON text: reply to records,
// records to compact JSON.
void BM_CustomerListMappedToRecordsAndBack(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        const QVariantMap keyValues = replyKeyValues(reply);
        const RecordPtr result = ZQRecordMapper::recordFromKeyValues(QStringLiteral("ZQCustomerResult"), keyValues);
        // The dereference relies on the mapping having produced a record. toJson() walks the
        // finished records, so the key/values play no part in the writing.
        QByteArray json = ZQRecordMapper::toJson(*result);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListMappedToRecordsAndBack)->Unit(benchmark::kMillisecond);

// The reply mapped straight from the parsed JSON, without key/values.
void BM_CustomerListMappedFromJson(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        // object() returns an empty object if the text did not parse, so the mapper is handed an
        // object either way. The tree is built in full before the mapping starts, which the
        // reading from text further down is measured against.
        const QJsonObject object = QJsonDocument::fromJson(reply).object();
        RecordPtr result = ZQRecordMapper::recordFromJson(QStringLiteral("ZQCustomerResult"), object);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListMappedFromJson)->Unit(benchmark::kMillisecond);

// Differs from BM_CustomerListMappedToRecordsAndBack only in the way to the records, a QJsonObject
// in place of a QVariantMap. The writing step is the same call, so a gap between the two comes
// from the reading half.
void BM_CustomerListMappedFromJsonAndBack(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        const QJsonObject object = QJsonDocument::fromJson(reply).object();
        const RecordPtr result = ZQRecordMapper::recordFromJson(QStringLiteral("ZQCustomerResult"), object);
        QByteArray json = ZQRecordMapper::toJson(*result);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListMappedFromJsonAndBack)->Unit(benchmark::kMillisecond);

// The JSON cache's read: the records straight from the text, as
// recordFromJson() reads a cache entry.
void BM_CustomerListReadFromText(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        // Passing the QByteArray picks the overload that takes text. With a QJsonObject the same
        // name would run the path of BM_CustomerListMappedFromJson, so the argument's type decides
        // what is measured here.
        RecordPtr result = ZQRecordMapper::recordFromJson(QStringLiteral("ZQCustomerResult"), reply);
        benchmark::DoNotOptimize(result);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListReadFromText)->Unit(benchmark::kMillisecond);

// The counterpart of BM_CustomerListParsedAndWrittenByQJsonDocument: both go from text to compact
// text, here by way of records and there by way of a JSON tree.
void BM_CustomerListReadFromTextAndBack(benchmark::State& state)
{
    const QByteArray& reply = customerListReply();
    for (auto _ : state) {
        const RecordPtr result = ZQRecordMapper::recordFromJson(QStringLiteral("ZQCustomerResult"), reply);
        QByteArray json = ZQRecordMapper::toJson(*result);
        benchmark::DoNotOptimize(json);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * reply.size());
}
BENCHMARK(BM_CustomerListReadFromTextAndBack)->Unit(benchmark::kMillisecond);

} // namespace
