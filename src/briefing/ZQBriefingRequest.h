#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ZQBriefingApplauseRequestModel;
class ZQBriefingDeleteRequestModel;
class ZQBriefingDetailRequestModel;
class ZQDataSummaryRequestParam;
class ZQSaveBriefingRequestParam;
class ZQBriefingListRequestModel;
class ZQBriefingRequestParam;
class ZQTarnBriefingListAccountParam;

// The briefing requests of the CRM service. Each posts its record and hands
// the success callback the reply mapped onto the operation's result record;
// failures arrive after the request path has shown them. Callbacks run on
// the main thread while `context` lives.
class ZQBriefingRequest final {
public:
    using Success = std::function<void(const QVariant& result)>;
    using Failure = std::function<void(const std::optional<Error>& error)>;

    ZQBriefingRequest() = delete;

    // A page of the feed: a ZQBriefingListResult.
    static void getMyBriefingList(const std::shared_ptr<ZQBriefingListRequestModel>& param, Success success,
                                  Failure failure, QObject* context = nullptr);
    // One stored briefing by its `objID`: a ZQBriefingListResultModel.
    static void getMyBriefing(const std::shared_ptr<ZQBriefingDetailRequestModel>& param, Success success,
                              Failure failure, QObject* context = nullptr);
    // The logged-in user's counters of a period (`objID` ""): a ZQGetMyBriefingDataRequestResult.
    static void getMyBriefingData(const std::shared_ptr<ZQBriefingDetailRequestModel>& param, Success success,
                                  Failure failure, QObject* context = nullptr);
    // A new briefing, or an edit when `data` holds its `ID`: a ZQSaveBriefingRequestResult.
    static void saveBriefing(const std::shared_ptr<ZQSaveBriefingRequestParam>& param, Success success,
                             Failure failure, QObject* context = nullptr);
    // The summed counters of a department: a ZQDataSummaryResultModel.
    static void getTarnBriefingSumBriefing(const std::shared_ptr<ZQDataSummaryRequestParam>& param, Success success,
                                           Failure failure, QObject* context = nullptr);
    // A like, or its withdrawal: a ZQBaseResult.
    static void getTarnBriefingApplause(const std::shared_ptr<ZQBriefingApplauseRequestModel>& param,
                                        Success success, Failure failure, QObject* context = nullptr);
    // The saved comment: a ZQBriefingResultModel.
    static void getTarnBriefingSaveComment(const std::shared_ptr<ZQBriefingRequestParam>& param, Success success,
                                           Failure failure, QObject* context = nullptr);
    static void getTarnBriefingDeleteComment(const std::shared_ptr<ZQBriefingRequestParam>& param,
                                             Success success, Failure failure, QObject* context = nullptr);
    static void getDeleteBriefingPayment(const std::shared_ptr<ZQBriefingDeleteRequestModel>& param,
                                         Success success, Failure failure, QObject* context = nullptr);
    // The customers behind a counter: a ZQCustomerResult.
    static void getTarnBriefingListAccount(const std::shared_ptr<ZQTarnBriefingListAccountParam>& param,
                                           Success success, Failure failure, QObject* context = nullptr);
};
