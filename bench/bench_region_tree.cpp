// The region list the customer form reads: 3,500 nodes (provinces, their
// cities, the cities' districts) as JSON text mapped onto region records,
// both as the reply of the service arrives (the request road decodes its
// key/values, then maps them) and as the JSON cache reads its entry (records
// straight from the text), next to parsing the same text alone.
#include "records/ProvinceModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/data/ReplyDecoding.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <benchmark/benchmark.h>

namespace {

constexpr int kProvinces = 31;
constexpr int kCitiesPerProvince = 10;
constexpr int kNodes = 3500;

QJsonObject node(int code, const QString& name)
{
    return QJsonObject{{QStringLiteral("key"), QString::number(code)}, {QStringLiteral("value"), name}};
}

// 31 provinces of 10 cities; the districts fill the tree up to 3,500 nodes.
QByteArray regionTreeJson()
{
    const int cities = kProvinces * kCitiesPerProvince;
    const int districts = kNodes - kProvinces - cities;
    QJsonArray provinces;
    int city = 0;
    for (int p = 0; p < kProvinces; ++p) {
        QJsonObject province = node(110000 + p * 10000, QStringLiteral("省份%1").arg(p));
        QJsonArray citiesOfProvince;
        for (int c = 0; c < kCitiesPerProvince; ++c, ++city) {
            QJsonObject cityNode = node(110100 + p * 10000 + c * 100, QStringLiteral("城市%1").arg(city));
            QJsonArray areas;
            const int count = districts / cities + (city < districts % cities ? 1 : 0);
            for (int d = 0; d < count; ++d)
                areas.append(node(110101 + p * 10000 + c * 100 + d, QStringLiteral("区县%1").arg(d)));
            cityNode.insert(QStringLiteral("sub"), areas);
            citiesOfProvince.append(cityNode);
        }
        province.insert(QStringLiteral("sub"), citiesOfProvince);
        provinces.append(province);
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("version"), QStringLiteral("1")},
                                     {QStringLiteral("list"), provinces}})
        .toJson(QJsonDocument::Compact);
}

void BM_RegionTreeParseOnly(benchmark::State& state)
{
    const QByteArray json = regionTreeJson();
    for (auto _ : state)
        benchmark::DoNotOptimize(QJsonDocument::fromJson(json));
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_RegionTreeParseOnly)->Unit(benchmark::kMillisecond);

bool mapped(const std::shared_ptr<ZQSSQLbsResultModel>& regions)
{
    return regions && regions->list() && regions->list()->size() == kProvinces;
}

// The service's reply on the request road.
void BM_RegionTreeParseAndMap(benchmark::State& state)
{
    const QByteArray json = regionTreeJson();
    for (auto _ : state) {
        const QVariant keyValues = ReplyDecoding::parse(json).value;
        const auto regions = ZQRecordMapper::recordFromKeyValues<ZQSSQLbsResultModel>(keyValues);
        benchmark::DoNotOptimize(regions);
        if (!mapped(regions))
            state.SkipWithError("the tree did not map");
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_RegionTreeParseAndMap)->Unit(benchmark::kMillisecond);

// The JSON cache's entry, as ZQDBTool reads it.
void BM_RegionTreeReadFromText(benchmark::State& state)
{
    const QByteArray json = regionTreeJson();
    for (auto _ : state) {
        const auto regions = recordCast<ZQSSQLbsResultModel>(
            ZQRecordMapper::recordFromJson(QStringLiteral("ZQSSQLbsResultModel"), json));
        benchmark::DoNotOptimize(regions);
        if (!mapped(regions))
            state.SkipWithError("the tree did not map");
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_RegionTreeReadFromText)->Unit(benchmark::kMillisecond);

} // namespace
