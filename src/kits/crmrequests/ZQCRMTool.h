#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class UIView;
class ZQAssociatContactParamer;
class ZQBusinessStateAnalysisRowParamsModel;
class ZQBusinessStateAnalysisSectionParamsModel;
class ZQCompanyContactListParameter;
class ZQCustomerParamer;
class ZQCustomerRequestModel;
class ZQCustomerSaveRequestModel;
class ZQDRInfoParamer;
class ZQDeptParamModel;
class ZQGetWebURLListParam;
class ZQLBSListParam;
class ZQModifyStageParamer;
class ZQPersonModel;
class ZQRecordListParamer;
class ZQRecordOperParamer;
class ZQSSQLbsParamModel;
class ZQSaleAnalysisParamer;
class ZQSaveListParamer;
class ZQSearchDupModel;
class ZQSignParamer;
class ZQTraceDeleteParams;
class ZQTraceListParams;

// The request path of the CRM screens to the CRM service: one operation per
// endpoint, a parameter record out, the reply mapped onto its reply record
// back. Class operations only; no state between calls.
//
// Success receives what the request tool delivers: a record (read with
// recordCast), a list of records for an array reply, or nothing. Failure
// receives the server's error (its text as domain, its code), a transport
// error, or no error object when the device is offline; the request path has shown
// the failure already. A missing callback is skipped. `context`, when given,
// is the screen the callbacks belong to: once it is destroyed they are
// skipped, while the facade's own steps (cache writes) still run.
//
// Cache-first operations answer from the JSON reply cache before the
// request leaves (the cached record, when there is one), then with the
// fresh reply, which is then stored on a serial background queue in reply
// order. Every callback runs on the main thread.
class ZQCRMTool final {
public:
    using Success = std::function<void(const QVariant& result)>;
    using Failure = std::function<void(const std::optional<Error>& error)>;
    using Finish = std::function<void(const QString& flag)>;

    ZQCRMTool() = delete;

    // One page of customers. Cache-first for the first page of all
    // customers ("listType" "0", page "1", scope "7", no name search), which
    // then goes out without "listType"; the cache itself is read and written
    // only when that page has no scope record, life-cycle kind or condition.
    static void getCustomerListWithParam(const std::shared_ptr<ZQCustomerParamer>& param,
                                         Success success, Failure failure,
                                         QObject* context = nullptr);
    // The summaries of a customer, deal or contact with the first page of
    // their records (type "1") or dynamics (type "2"), cache-first per ID
    // for those two types.
    static void getAccountInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void getBusinessInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                         Success success, Failure failure,
                                         QObject* context = nullptr);
    static void getContactInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);

    static void getRecordListWithParam(const std::shared_ptr<ZQRecordListParamer>& param,
                                       Success success, Failure failure,
                                       QObject* context = nullptr);
    static void getRecordDetailWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                         Success success, Failure failure,
                                         QObject* context = nullptr);
    static void getDynamicListWithParam(const std::shared_ptr<ZQRecordListParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void saveLikeWithParam(const std::shared_ptr<ZQRecordOperParamer>& param,
                                  Success success, Failure failure, QObject* context = nullptr);
    static void saveCommentWithParam(const std::shared_ptr<ZQRecordOperParamer>& param,
                                     Success success, Failure failure, QObject* context = nullptr);
    static void delCommentWithParam(const std::shared_ptr<ZQRecordOperParamer>& param,
                                    Success success, Failure failure, QObject* context = nullptr);
    static void delRecordWithParam(const std::shared_ptr<ZQRecordOperParamer>& param,
                                   Success success, Failure failure, QObject* context = nullptr);
    static void customSignWithParam(const std::shared_ptr<ZQSignParamer>& param, Success success,
                                    Failure failure, QObject* context = nullptr);
    static void modifyStageWithParam(const std::shared_ptr<ZQModifyStageParamer>& param,
                                     Success success, Failure failure, QObject* context = nullptr);
    static void resumeBuinessWithParam(const std::shared_ptr<ZQModifyStageParamer>& param,
                                       Success success, Failure failure,
                                       QObject* context = nullptr);
    static void suspendBuinessWithParam(const std::shared_ptr<ZQModifyStageParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void disableBuinessWithParam(const std::shared_ptr<ZQModifyStageParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void
    getTarnCompanyContactListWithParam(const std::shared_ptr<ZQCompanyContactListParameter>& param,
                                       Success success, Failure failure,
                                       QObject* context = nullptr);
    static void saveTarnCustomerWithParam(const std::shared_ptr<ZQCustomerSaveRequestModel>& param,
                                          Success success, Failure failure,
                                          QObject* context = nullptr);
    static void searchDupListWithParams(const std::shared_ptr<ZQSearchDupModel>& params,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void getCustomerDetailWithParam(const std::shared_ptr<ZQCustomerRequestModel>& param,
                                           Success success, Failure failure,
                                           QObject* context = nullptr);
    static void getTarnLBSListWithParam(const std::shared_ptr<ZQLBSListParam>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void getTarnUserSummaryWithParam(const std::shared_ptr<ZQPersonModel>& param,
                                            Success success, Failure failure,
                                            QObject* context = nullptr);
    static void saveWithParam(const std::shared_ptr<ZQSaveListParamer>& param, Success success,
                              Failure failure, QObject* context = nullptr);
    static void getSaleAnalysisWithParam(const std::shared_ptr<ZQSaleAnalysisParamer>& param,
                                         Success success, Failure failure,
                                         QObject* context = nullptr);
    static void getSaleAnalysisListWithParam(const std::shared_ptr<ZQSaleAnalysisParamer>& param,
                                             Success success, Failure failure,
                                             QObject* context = nullptr);
    static void
    getSaleAnalysisMoreListWithParam(const std::shared_ptr<ZQSaleAnalysisParamer>& param,
                                     Success success, Failure failure, QObject* context = nullptr);
    static void getLifeCycleWithParam(const std::shared_ptr<ZQSaleAnalysisParamer>& param,
                                      Success success, Failure failure, QObject* context = nullptr);
    static void getTraceListWithParam(const std::shared_ptr<ZQTraceListParams>& param,
                                      Success success, Failure failure, QObject* context = nullptr);
    static void deleteTraceWithParam(const std::shared_ptr<ZQTraceDeleteParams>& param,
                                     Success success, Failure failure, QObject* context = nullptr);
    // One record or a list of them, as the service answers.
    static void getBusinessAnalysisWithParam(
        const std::shared_ptr<ZQBusinessStateAnalysisSectionParamsModel>& param, Success success,
        Failure failure, QObject* context = nullptr);
    static void getBusinessAnalysisExpandWithParam(
        const std::shared_ptr<ZQBusinessStateAnalysisRowParamsModel>& param, Success success,
        Failure failure, QObject* context = nullptr);
    static void
    getAnalysisListWithParam(const std::shared_ptr<ZQBusinessStateAnalysisRowParamsModel>& param,
                             Success success, Failure failure, QObject* context = nullptr);
    static void getUsersAndSubDeptsByDeptID(const std::shared_ptr<ZQDeptParamModel>& param,
                                            Success success, Failure failure,
                                            QObject* context = nullptr);
    static void getSubUsersAndDeptsByDeptID(const std::shared_ptr<ZQDeptParamModel>& param,
                                            Success success, Failure failure,
                                            QObject* context = nullptr);
    static void getSiblingDeptsByDeptID(const std::shared_ptr<ZQDeptParamModel>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    // The addresses of the linked web applications, cache-first every time.
    static void getWebUrl(const std::shared_ptr<ZQGetWebURLListParam>& param, Success success,
                          Failure failure, QObject* context = nullptr);
    // A business card recognised by the service at `url` (complete, with
    // its query); the record's file list holds the card photo.
    static void getScanInfo(const QString& url, const std::shared_ptr<ZQSaveListParamer>& withParam,
                            Success success, Failure failure, QObject* context = nullptr);
    // The list counts of customers ("0"), deals ("1") or contacts ("2"),
    // posted with "param" "null". Another kind sends nothing and fails with
    // no error object before the call returns.
    static void getObjNumberWithObjType(const QString& objType, Success success, Failure failure,
                                        QObject* context = nullptr);
    // Provinces, cities and districts. With no region list cached, "0" is
    // sent whatever param holds. A reply with a non-empty list and a version
    // other than the one sent is adopted (shown as "加载省市区数据……" until
    // delivered, stored, delivered); otherwise the cached list, or nothing,
    // is delivered and the reply dropped.
    static void feachSSQLbsWithParam(const std::shared_ptr<ZQSSQLbsParamModel>& param,
                                     Success success, Failure failure, QObject* context = nullptr);

    // What the applause timer carries to its end.
    struct ApplaudTimer {
        QPointer<UIView> view;
        Finish block;
    };
    // Plays the sound "鼓掌" and the applause frames over superView; after
    // 0.6 s (on TimerClock::current()) unShowApplaud ends it. Main thread.
    static void showApplaudWithSuperView(UIView* superView, Finish finish);
    // Calls the finish block once with "1" (whether or not the view still
    // lives), then removes one applause view (tag 88888) from the view.
    static void unShowApplaud(const ApplaudTimer& timer);

    static constexpr int kApplaudTag = 88888;
};
