// The demo service's replies once its company has a history: the main reads
// of the client (the home's dashboard and 动态, 我的动态, a profile with its
// honours, a customer's records tab, the home's 记录 feed) and a chat send,
// each with 10,000 or 50,000 acts made through the service's own writes
// (records written on customers and deals, comments, likes, customer edits,
// payments, and a chat message every tenth act), spread over the 120 days
// before now; and the start of a service whose journal holds them.
//
// The 10,000-act store is built in every run; the 50,000-act one only when
// CRM_BENCH_DEMO_LARGE is set (it takes a while to build), so that CI's
// quick run stays quick. Each store is built once and serves every
// benchmark of its size.
#include "DemoDataSet.h"
#include "ServiceCompression.h"
#include "ServiceHost.h"
#include "foundation/AppConfig.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QUrl>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <memory>

namespace {

constexpr int kSmall = 10000;
constexpr int kLarge = 50000;
constexpr int kHistoryDays = 120;

// The service's clock while a store is built: it moves on with each write.
QDateTime& benchClock()
{
    static QDateTime clock;
    return clock;
}

QByteArray form(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' +
                QUrl::toPercentEncoding(value);
    return body;
}

RecordedRequest post(const QString& path, const QString& token, const QByteArray& body)
{
    RecordedRequest request;
    request.method = "POST";
    request.path = path;
    if (!token.isEmpty())
        request.query.addQueryItem(QStringLiteral("access_token"), token);
    request.target =
        (path + (token.isEmpty() ? QString() : QStringLiteral("?access_token=") + token)).toUtf8();
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    request.receivedAt = ServiceHost::now();
    return request;
}

QByteArray paramBody(const QJsonObject& fields)
{
    return form({{QStringLiteral("param"),
                  QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact))}});
}

// The JSON of a CRM reply's "data" (uncompressed or Base64 of zlib/gzip).
QJsonValue crmData(const ServiceHost::Reply& reply)
{
    const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
    const QByteArray text = envelope.value(QStringLiteral("data")).toString().toLatin1();
    const QByteArray packed = QByteArray::fromBase64(text);
    const QByteArray inflated = ServiceCompression::inflate(packed);
    const QJsonDocument document = QJsonDocument::fromJson(inflated.isNull() ? packed : inflated);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

// A demo service laid down kHistoryDays ago, with `acts` acts written since.
struct DemoStore {
    QTemporaryDir folder;
    QString journal;
    // The journal as the store was built: the start replays this copy, so that
    // it holds the store's acts alone, whatever the benchmarks run before it
    // wrote into the live journal (a chat send at each iteration).
    QString builtJournal;
    std::unique_ptr<DemoDataSet> demo = std::make_unique<DemoDataSet>();
    std::unique_ptr<ServiceHost> backend = std::make_unique<ServiceHost>();
    QString token;
    QString customer;  // the customer a record is written on every fourth act
    QString colleague; // the member the chats go to
    int acts = 0;
    int written = 0;               // the writes the service accepted
    QHash<QString, QString> names; // of the objects listed, by ID
    int chatSends = 0;

    ServiceHost::Reply crm(const char* path, const QJsonObject& fields) const
    {
        return backend->answer(post(QString::fromLatin1(path), token, paramBody(fields)));
    }
    ServiceHost::Reply im(const char* command, QList<QPair<QString, QString>> fields) const
    {
        fields.prepend({QStringLiteral("qz_id"), QStringLiteral("1001")});
        fields.prepend({QStringLiteral("access_token"), token});
        return backend->answer(
            post(QStringLiteral("/rest/") + QLatin1String(command), {}, form(fields)));
    }
    QStringList ids(const char* path, const QJsonObject& fields)
    {
        QStringList found;
        for (const QJsonValue& row :
             crmData(crm(path, fields)).toObject().value(QStringLiteral("list")).toArray()) {
            found.append(row.toObject().value(QStringLiteral("ID")).toVariant().toString());
            names.insert(found.last(), row.toObject().value(QStringLiteral("Name")).toString());
        }
        return found;
    }
};

QString dataSetFolder()
{
    return QStringLiteral(CRM_DEMO_DATASET_DIR);
}

// The service's start on `journal`, as a store is built and as a start is
// timed: the data set laid down on `backend` and the journal replayed on it.
// Why the data set does not load, else "" (and nothing is laid down).
QString layDown(DemoDataSet& demo, ServiceHost& backend, const QString& journal)
{
    backend.setRequestLog(ServiceHost::RequestLog::Off);
    if (QString error = demo.load(dataSetFolder()); !error.isEmpty())
        return error;
    demo.readState(journal);
    demo.install(backend);
    demo.replay(journal, backend);
    return {};
}

std::unique_ptr<DemoStore> buildStore(int acts)
{
    auto store = std::make_unique<DemoStore>();
    const QDateTime end = QDateTime::currentDateTime();
    benchClock() = end.addDays(-kHistoryDays);
    ServiceHost::setClock([] { return benchClock(); });
    store->journal = QDir(store->folder.path()).filePath(QStringLiteral("state.jsonl"));
    DemoDataSet& demo = *store->demo;
    ServiceHost& backend = *store->backend;
    if (const QString error = layDown(demo, backend, store->journal); !error.isEmpty()) {
        std::fprintf(stderr, "bench_demo_service: %s\n", qPrintable(error));
        return nullptr;
    }
    demo.openJournal(store->journal, backend);

    const AppConfig& config = AppConfig::shared();
    const ServiceHost::Reply login =
        backend.answer(post(QStringLiteral("/rest/oauth2/loginNewWithDeviceId"), {},
                            form({{"username", demo.accountPhone()},
                                  {"password", demo.accountPassword()},
                                  {"client_id", config.clientId()},
                                  {"client_secret", config.clientSecret()},
                                  {"from_type", config.clientType()},
                                  {"device_id", "bench"},
                                  {"device_name", "bench"},
                                  {"device_model", "x"}})));
    store->token = QJsonDocument::fromJson(login.body)
                       .object()
                       .value(QStringLiteral("data"))
                       .toObject()
                       .value(QStringLiteral("access_token"))
                       .toString();
    const QStringList customers =
        store->ids("/rest/tarnAccount/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}});
    const QStringList deals =
        store->ids("/rest/tarnOpportunity/getList", {{"scope", "7"}, {"rowsPerPage", "-1"}});
    if (store->token.isEmpty() || customers.isEmpty() || deals.isEmpty()) {
        std::fprintf(stderr, "bench_demo_service: no session or objects (%d customers, %d deals)\n",
                     int(customers.size()), int(deals.size()));
        return nullptr;
    }
    store->customer = customers.first();
    store->colleague = QStringLiteral("502");

    // A write may be refused (a payment beyond its deal's amount) and every
    // tenth is a chat message besides: the writes go on until `acts` are
    // accepted.
    const qint64 step = qint64(kHistoryDays) * 24 * 3600 * 1000 / (acts + acts / 4);
    const auto accepted = [](const ServiceHost::Reply& reply) {
        return QJsonDocument::fromJson(reply.body)
                   .object()
                   .value(QStringLiteral("error_code"))
                   .toInt(-1) == 0;
    };
    const auto write = [&](const char* path, const QJsonObject& fields) {
        store->written += accepted(store->crm(path, fields));
    };
    const auto record = [&](const QString& object, const char* objType, const QString& words) {
        write(CrmModel::kRecordSavePath,
              {{"ID", object},
               {"objType", objType},
               {"data", QJsonObject{{"Type", "1"}, {"Content", words}}}});
    };
    QString lastRecord;
    int savedRecords = 0;
    for (int i = 0; store->written < acts && i < 2 * acts; ++i) {
        benchClock() = benchClock().addMSecs(step);
        const QString n = QString::number(i);
        const QString deal = deals.at(i / 10 % deals.size());
        const QString other = customers.at(i / 10 % customers.size());
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
            record(i % 10 == 2   ? deal
                   : i % 10 == 0 ? store->customer
                                 : other,
                   i % 10 == 2 ? "4" : "1", QStringLiteral("拜访记录 ") + n);
            // A fresh service names its saved records "nr1", "nr2", … in turn.
            lastRecord = QStringLiteral("nr%1").arg(++savedRecords);
            break;
        case 3:
        case 4:
            write(CrmModel::kRecordCommentPath,
                  {{"ID", lastRecord}, {"content", QStringLiteral("好的 ") + n}});
            break;
        case 5:
            write(CrmModel::kRecordLikePath, {{"ID", lastRecord}, {"cancel", "0"}});
            break;
        case 6:
            write(CrmModel::kCustomerSavePath,
                  {{"data", QJsonObject{{"ID", other},
                                        {"Name", store->names.value(other)},
                                        {"Remark", QStringLiteral("第%1次编辑").arg(n)}}}});
            break;
        case 7:
            write("/rest/tarnPayment/save",
                  {{"opportunityID", deal},
                   {"data", QJsonObject{{"Amount", "1"},
                                        {"PaymentTime", benchClock().date().toString(Qt::ISODate)},
                                        {"Type", "1"}}}});
            break;
        case 8:
            record(store->customer, "1", QStringLiteral("电话回访 ") + n);
            ++savedRecords;
            break;
        default:
            // A chat message besides the act.
            store->im("im/sendmsg", {{QStringLiteral("fid"), store->colleague},
                                     {QStringLiteral("mtype"), QStringLiteral("0")},
                                     {QStringLiteral("v"), QStringLiteral("消息 ") + n}});
            write(CrmModel::kCustomerSavePath,
                  {{"data", QJsonObject{{"ID", store->customer},
                                        {"Name", store->names.value(store->customer)},
                                        {"Remark", QStringLiteral("备注 ") + n}}}});
            break;
        }
    }
    benchClock() = end;
    store->acts = acts;
    store->builtJournal = QDir(store->folder.path()).filePath(QStringLiteral("built.jsonl"));
    if (!QFile::copy(store->journal, store->builtJournal)) {
        std::fprintf(stderr, "bench_demo_service: the journal could not be copied\n");
        return nullptr;
    }
    return store;
}

DemoStore* storeOf(int acts)
{
    // Left standing at exit: their servers must not outlive the application.
    static auto* const stores = new std::map<int, std::unique_ptr<DemoStore>>;
    auto found = stores->find(acts);
    if (found == stores->end())
        found = stores->emplace(acts, buildStore(acts)).first;
    return found->second.get();
}

// A read of the store of `state.range(0)` acts, answered at each iteration.
template <typename Ask> void readBench(benchmark::State& state, Ask ask)
{
    DemoStore* store = storeOf(int(state.range(0)));
    if (!store) {
        state.SkipWithError("the demo store could not be built");
        return;
    }
    qsizetype bytes = 0;
    for (auto _ : state) {
        const ServiceHost::Reply reply = ask(*store);
        bytes = reply.body.size();
        benchmark::DoNotOptimize(reply);
    }
    state.counters["reply_bytes"] = double(bytes);
    state.counters["writes_accepted"] = double(store->written);
}

void BM_DemoHomeDashboard(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.crm(CrmModel::kHomeSummaryPath, {{"type", "1"}});
    });
}

void BM_DemoHomeDynamics(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.crm(CrmModel::kHomeSummaryPath, {{"type", "2"}});
    });
}

void BM_DemoOwnDynamics(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.crm(CrmModel::kDynamicPagePath,
                     {{"type", "2"}, {"page", "1"}, {"rowsPerPage", "20"}});
    });
}

void BM_DemoProfileWithHonours(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        s.crm("/rest/tarnUser/get", {{"ID", ""}});
        s.crm("/rest/tarnUser/getHonorList", {{"user", ""}, {"type", "1"}});
        return s.crm("/rest/tarnUser/getHonorList", {{"user", ""}, {"type", "2"}});
    });
}

void BM_DemoCustomerRecordsTab(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.crm("/rest/tarnAccount/summary", {{"ID", s.customer}, {"type", "1"}});
    });
}

void BM_DemoHomeRecordsFeedFirstPage(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.crm(CrmModel::kRecordPagePath,
                     {{"type", "1"}, {"page", "1"}, {"rowsPerPage", "20"}});
    });
}

void BM_DemoChatSend(benchmark::State& state)
{
    readBench(state, [](DemoStore& s) {
        return s.im("im/sendmsg",
                    {{QStringLiteral("fid"), s.colleague},
                     {QStringLiteral("mtype"), QStringLiteral("0")},
                     {QStringLiteral("v"), QStringLiteral("再发一条 %1").arg(++s.chatSends)}});
    });
}

// A start on the store's journal: the data set laid down and every line replayed.
void BM_DemoStartReplayingJournal(benchmark::State& state)
{
    DemoStore* store = storeOf(int(state.range(0)));
    if (!store) {
        state.SkipWithError("the demo store could not be built");
        return;
    }
    for (auto _ : state) {
        DemoDataSet demo;
        ServiceHost backend;
        benchmark::DoNotOptimize(layDown(demo, backend, store->builtJournal));
    }
    state.counters["journal_bytes"] = double(QFileInfo(store->builtJournal).size());
}

// The big store only when asked (see the file's head).
void sizes(benchmark::internal::Benchmark* bench)
{
    bench->Arg(kSmall);
    if (qEnvironmentVariableIsSet("CRM_BENCH_DEMO_LARGE"))
        bench->Arg(kLarge);
    bench->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_DemoHomeDashboard)->Apply(sizes);
BENCHMARK(BM_DemoHomeDynamics)->Apply(sizes);
BENCHMARK(BM_DemoOwnDynamics)->Apply(sizes);
BENCHMARK(BM_DemoProfileWithHonours)->Apply(sizes);
BENCHMARK(BM_DemoCustomerRecordsTab)->Apply(sizes);
BENCHMARK(BM_DemoHomeRecordsFeedFirstPage)->Apply(sizes);
BENCHMARK(BM_DemoChatSend)->Apply(sizes);
BENCHMARK(BM_DemoStartReplayingJournal)->Apply(sizes);

} // namespace
