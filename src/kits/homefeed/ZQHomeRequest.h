#pragma once

#include "server/ZQRequestTool.h"

#include <memory>

class QObject;
class ZQDynamicParamsModel;
class ZQFrontPageParamModel;
class ZQTarnNoticeParamsModel;

// The home page's requests: the summary (dashboard figures, notice counts
// and the first feed page) and the notice endpoints. Class operations only;
// completions arrive on the main thread, and a caller's callbacks are
// dropped once `context` is gone.
//
// The summary answers from the cache first, for the own view only: a
// request with a `sub` (a chosen scope) neither reads nor writes the cache,
// so a manager's look at a colleague never replaces the own dashboard shown
// at the next start. Of several own-view requests of one type, only the
// reply to the latest one is stored.
class ZQHomeRequest final {
public:
    using Success = ZQRequestTool::Success;
    using Failure = ZQRequestTool::Failure;

    ZQHomeRequest() = delete;

    static constexpr const char* kSummaryPath = "/rest/tarnFrontPage/summary";
    static constexpr const char* kDynamicListPath = "/rest/tarnDynamic/getList";
    static constexpr const char* kNoticeListPath = "/rest/tarnNotice/getList";
    static constexpr const char* kNoticeReadAllPath = "/rest/tarnNotice/readAll";
    static constexpr const char* kNoticeCountPath = "/rest/tarnNotice/getNum";

    // `type` "1" records (cache "homeRecord"), "2" dynamics ("homeDynamic");
    // any other type touches no cache. A cached summary reaches `success`
    // before this returns; the fresh one follows and is then stored under
    // the type asked here, whatever the record says by then.
    static void getHomePageDRInfoWithParam(const std::shared_ptr<ZQFrontPageParamModel>& param, Success success,
                                           Failure failure, QObject* context = nullptr);
    static void getDynamicListWithParam(const std::shared_ptr<ZQDynamicParamsModel>& param, Success success,
                                        Failure failure, QObject* context = nullptr);
    static void getTarnNoticeListWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param, Success success,
                                           Failure failure, QObject* context = nullptr);
    // Success gets no record.
    static void setNoticeAllReadWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param, Success success,
                                          Failure failure, QObject* context = nullptr);
    static void getTarnNoticeCountWithParam(const std::shared_ptr<ZQTarnNoticeParamsModel>& param, Success success,
                                            Failure failure, QObject* context = nullptr);
};
