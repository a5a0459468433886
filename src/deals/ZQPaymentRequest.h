#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class ZQAddPaymentParamsModel;
class ZQAvailStageParamsModel;
class ZQListParamsModel;
class ZQPaymentListParamsModel;

// The payment requests of the CRM service, one post each, never answered
// from the cache. Each sends its record as it is given and hands the
// success callback the reply mapped onto the operation's reply record;
// failures arrive after the request path has shown them. Callbacks run on
// the main thread while `context` lives (no context: always).
class ZQPaymentRequest final {
public:
    using Success = std::function<void(const QVariant& result)>;
    using Failure = std::function<void(const std::optional<Error>& error)>;

    ZQPaymentRequest() = delete;

    // A page of the payments of a deal: a ZQListResultModel.
    static void getPaymentLis(const std::shared_ptr<ZQListParamsModel>& param, Success success, Failure failure,
                              QObject* context = nullptr);
    // A page of the payments of a user: a ZQPaymentListResultModel.
    static void getPaymentListByUser(const std::shared_ptr<ZQPaymentListParamsModel>& param, Success success,
                                     Failure failure, QObject* context = nullptr);
    // The saved payment: a ZQAddPaymentResultDataModel.
    static void addPayment(const std::shared_ptr<ZQAddPaymentParamsModel>& param, Success success, Failure failure,
                           QObject* context = nullptr);
    // The next instalment: a ZQAvailStageResultModel.
    static void getAvailStage(const std::shared_ptr<ZQAvailStageParamsModel>& param, Success success,
                              Failure failure, QObject* context = nullptr);
    // One payment: a ZQAddPaymentResultDataModel.
    static void getPaymentBasicInfo(const std::shared_ptr<ZQAvailStageParamsModel>& param, Success success,
                                    Failure failure, QObject* context = nullptr);
    // A deletion: a ZQPaymentModel (the envelope's code and text when the
    // reply carries no "data").
    static void deletePayment(const std::shared_ptr<ZQAvailStageParamsModel>& param, Success success,
                              Failure failure, QObject* context = nullptr);
};
