// The cached first page of the customer list, as the CRM facade answers it
// before its request leaves: the cache read with its mapping onto records,
// beside the bare SQLite read and the bare JSON parse of the same entry.
#include "foundation/AppFolders.h"
#include "foundation/SqliteDatabase.h"
#include "foundation/SqliteResultSet.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQRecordMapper.h"
#include "server/ZQDBTool.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

namespace {

constexpr int kCachedCustomers = 1000;

QJsonObject customerPage()
{
    QJsonArray customers;
    for (int i = 0; i < kCachedCustomers; ++i) {
        customers.append(QJsonObject{
            {"ID", QString::number(300000 + i)},
            {"Name", QStringLiteral("杭州某某贸易有限公司第%1门店").arg(i)},
            {"Phone", QStringLiteral("0571-8888%1").arg(i, 4, 10, QChar(u'0'))},
            {"Address", QStringLiteral("浙江省杭州市西湖区文三路%1号").arg(i)},
            {"Lng", "120.1301"},
            {"Lat", "30.2741"},
            {"CreatedTime", "2026-12-01 09:30"},
            {"OwnerID", QJsonObject{{"ID", QString::number(9000 + i % 40)},
                                    {"Name", QStringLiteral("销售%1").arg(i % 40)}}},
        });
    }
    return QJsonObject{
        {"count", kCachedCustomers}, {"timestamp", "1765700000"}, {"list", customers}};
}

// A data folder of its own with the page stored in the reply cache. Other
// benchmarks of the run point the process at their own folders, so each
// benchmark here points it back first (the cache then opens its file again,
// once, before the timing, as a running client has it open).
struct CachedPage {
    QTemporaryDir folder;
    CachedPage()
    {
        AppFolders::setDataRoot(folder.path());
        ZQDBTool::saveCustomerList(
            ZQRecordMapper::recordFromKeyValues<ZQCustomerResult>(customerPage().toVariantMap()));
    }
};

void useCachedPage()
{
    static CachedPage page;
    AppFolders::setDataRoot(page.folder.path());
    benchmark::DoNotOptimize(ZQDBTool::getCustomerList());
}

void BM_CachedCustomerPageAnswer(benchmark::State& state)
{
    useCachedPage();
    for (auto _ : state) {
        const auto page = ZQDBTool::getCustomerList();
        if (!page || !page->list() || page->list()->size() != kCachedCustomers)
            state.SkipWithError("the cached page did not come back whole");
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_CachedCustomerPageAnswer)->Unit(benchmark::kMillisecond);

void BM_CachedCustomerPageBareReadAndParse(benchmark::State& state)
{
    useCachedPage();
    SqliteDatabase database(ZQDBTool::databasePath());
    for (auto _ : state) {
        SqliteResultSet rows = database.query(
            QStringLiteral("SELECT jsonData FROM t_customerlist WHERE listType IS ?;"),
            QVariantList{QStringLiteral("customerList")});
        if (!rows.next()) {
            state.SkipWithError("no cached page");
            break;
        }
        const QJsonDocument document = QJsonDocument::fromJson(rows.dataValue(0));
        if (document.object().value(QStringLiteral("list")).toArray().size() != kCachedCustomers)
            state.SkipWithError("the cached page did not parse whole");
        benchmark::DoNotOptimize(document);
    }
}
BENCHMARK(BM_CachedCustomerPageBareReadAndParse)->Unit(benchmark::kMillisecond);

} // namespace
