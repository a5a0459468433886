/*
 * Sends the home page's requests through CrmRequestCommon, pairing each with its path and the
 * record type for its reply. The list, count and read-all requests are plain posts; the summary is
 * a cache-first post, for which a read and a store function are built when the request qualifies.
 * Two file-wide counters, one per cached type, let a store function see whether a newer request
 * has been made since its own.
 */
#include "kits/homefeed/ZQHomeRequest.h"

#include "kits/crmrequests/CrmRequestCommon.h"
#include "kits/homefeed/ZQHomeModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/ZQDBTool.h"

namespace {

using HomeSummaryPtr = std::shared_ptr<ZQHomeDRInfoResult>;

// The number of the latest own-view summary request of each cached type
// (main thread only).
quint64 latestRecordsSummary = 0;
// Counted apart from the records summaries, so that asking for dynamics does not make a pending
// records reply stale.
quint64 latestDynamicsSummary = 0;

} // namespace

void ZQHomeRequest::getHomePageDRInfoWithParam(const std::shared_ptr<ZQFrontPageParamModel>& param, Success success,
                                               Failure failure, QObject* context)
{
    // Both stay empty when the request may not use the cache, including when `param` is null.
    std::function<HomeSummaryPtr()> cached;
    std::function<void(const HomeSummaryPtr&)> store;
    const QString type = param ? param->type() : QString();
    if (param && !param->sub() && (type == QLatin1String("1") || type == QLatin1String("2"))) {
        const bool records = type == QLatin1String("1");
        quint64& latest = records ? latestRecordsSummary : latestDynamicsSummary;
        // Numbers this request within its type. If requests 1 and 2 are both pending, the reply to
        // 1 finds the counter at 2 and is not stored, even when it arrives last.
        const quint64 asked = ++latest;
        cached = records ? &ZQDBTool::getHomeRecord : &ZQDBTool::getHomeDynamicData;
        // Captures the flag and the number by value, because this function may have returned by
        // the time it runs.
        store = [records, asked](const HomeSummaryPtr& fresh) {
            if (asked != (records ? latestRecordsSummary : latestDynamicsSummary))
                return;
            // The same flag picks the read and the save function, so a summary goes back to the
            // cache it was read from.
            CrmRequestCommon::queueCacheWrite(fresh, records ? &ZQDBTool::saveHomeRecord : &ZQDBTool::saveHomeDynamicData);
        };
    }
    CrmRequestCommon::postCacheFirst<ZQHomeDRInfoResult>(QString::fromLatin1(kSummaryPath), param, cached,
                                                       std::move(store), std::move(success), std::move(failure),
                                                       context);
}

void ZQHomeRequest::getDynamicListWithParam(const std::shared_ptr<ZQDynamicParamsModel>& param, Success success,
                                            Failure failure, QObject* context)
{
    CrmRequestCommon::post(QString::fromLatin1(kDynamicListPath), param, ZQDynamicResultModel::staticMetaObject,
                         std::move(success), std::move(failure), context);
}

void ZQHomeRequest::getTarnNoticeListWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param,
                                               Success success, Failure failure, QObject* context)
{
    CrmRequestCommon::post(QString::fromLatin1(kNoticeListPath), param, ZQTarnNoticeResultModel::staticMetaObject,
                         std::move(success), std::move(failure), context);
}

void ZQHomeRequest::setNoticeAllReadWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param, Success success,
                                              Failure failure, QObject* context)
{
    // Hides the reply record from the caller by passing an empty QVariant. An empty callback stays
    // empty: a wrapper around it would look callable and then call nothing valid.
    Success bare = success ? Success([success](const QVariant&) { success(QVariant()); }) : Success();
    CrmRequestCommon::post(QString::fromLatin1(kNoticeReadAllPath), param, ZQHomeModel::staticMetaObject, std::move(bare),
                         std::move(failure), context);
}

void ZQHomeRequest::getTarnNoticeCountWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param,
                                                Success success, Failure failure, QObject* context)
{
    // The count reply is read into the same record type as the notice list.
    CrmRequestCommon::post(QString::fromLatin1(kNoticeCountPath), param, ZQTarnNoticeResultModel::staticMetaObject,
                         std::move(success), std::move(failure), context);
}
