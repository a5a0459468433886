#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

class ZQAssociatContactParamer;
class ZQBusDeleteContactParamer;
class ZQBusinessListParamer;
class ZQBusinessSaveParamer;
class ZQContactDeleteParamer;
class ZQContactGetParamer;
class ZQContactListParamer;
class ZQGetHonorListParam;
class ZQPostCotaceParmamer;
class ZQRecord;
class ZQTarnContactCallTextModel;
class ZQUCustomerBusinessListParamer;
class ZQUserSaveRequestModel;

// The second request path to the CRM service, for deals, contacts, related users,
// the customer portrait and the user's own details; the conventions of
// ZQCRMTool hold (callbacks, context, cache-first answers, main thread).
//
// Kind-switched operations take `customerOrBuniess` (0 customer, 1 deal,
// 2 contact); a kind the operation has no endpoint for sends nothing and
// fails with no error object before the call returns.
class ZQContactRequest final {
public:
    using Success = std::function<void(const QVariant& result)>;
    using Failure = std::function<void(const std::optional<Error>& error)>;
    // The avatar upload's reply, as the service sent it (empty when it sent
    // no object).
    using MapSuccess = std::function<void(const QVariantMap& reply)>;

    ZQContactRequest() = delete;

    // One page of deals. Cache-first for the deal list's own first page of
    // all deals ("dbFlag" "1", page "1", scope "7", no name search), which
    // then goes out without "dbFlag"; the cache itself is read and written
    // only when that page has no scope record and no condition.
    static void getCustomerListWithParam(const std::shared_ptr<ZQBusinessListParamer>& param,
                                         Success success, Failure failure,
                                         QObject* context = nullptr);
    static void getTarnOpportunityGetWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                               Success success, Failure failure,
                                               QObject* context = nullptr);
    static void saveCustomerWithParam(const std::shared_ptr<ZQBusinessSaveParamer>& param,
                                      Success success, Failure failure, QObject* context = nullptr);
    // Saves a contact by itself (0) or adds it to a deal (1).
    static void getContactSaveWithParam(const std::shared_ptr<ZQPostCotaceParmamer>& param,
                                        unsigned customerOrBuniess, Success success,
                                        Failure failure, QObject* context = nullptr);
    // The whole contact list. For all contacts (scope "7", no scope record,
    // no condition) the cached list is read on a background thread while
    // the request is under way and handed over on the main thread, only
    // while this call's fresh reply has not been delivered.
    static void getContactListWithParam(const std::shared_ptr<ZQContactListParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void getContactGetWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                       Success success, Failure failure,
                                       QObject* context = nullptr);
    static void
    getTarnAccountDeleteRelUserWithParam(const std::shared_ptr<ZQContactDeleteParamer>& param,
                                         unsigned customerOrBuniess, Success success,
                                         Failure failure, QObject* context = nullptr);
    // Customers (0) and deals (1) only.
    static void
    getTarnAccountGetContactsRelUserWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                              unsigned customerOrBuniess, Success success,
                                              Failure failure, QObject* context = nullptr);
    static void getTarnAccountGetRelUserWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                                  unsigned customerOrBuniess, Success success,
                                                  Failure failure, QObject* context = nullptr);
    static void
    getTarnAccountModifyOwnerWithParam(const std::shared_ptr<ZQContactDeleteParamer>& param,
                                       unsigned customerOrBuniess, Success success, Failure failure,
                                       QObject* context = nullptr);
    // Any record: the service's parameters are not settled.
    static void getTarnAccountAddRelUsersWithParam(const std::shared_ptr<ZQRecord>& param,
                                                   unsigned customerOrBuniess, Success success,
                                                   Failure failure, QObject* context = nullptr);
    static void
    getTarnAccountModifyRelUsersWithParam(const std::shared_ptr<ZQContactDeleteParamer>& param,
                                          unsigned customerOrBuniess, Success success,
                                          Failure failure, QObject* context = nullptr);
    static void getTarnAccountProfileWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                               Success success, Failure failure,
                                               QObject* context = nullptr);
    // Customers (0) and contacts (2) only.
    static void getTarnAccountGetOpportunitiesWithParam(
        const std::shared_ptr<ZQUCustomerBusinessListParamer>& param, unsigned customerOrBuniess,
        Success success, Failure failure, QObject* context = nullptr);
    static void
    getTarnOpportunityAttachContactWithParam(const std::shared_ptr<ZQAssociatContactParamer>& param,
                                             Success success, Failure failure,
                                             QObject* context = nullptr);
    static void getTarnOpportunityDeleteContactWithParam(
        const std::shared_ptr<ZQBusDeleteContactParamer>& param, Success success, Failure failure,
        QObject* context = nullptr);
    static void getTarnUserGetWithParam(const std::shared_ptr<ZQContactGetParamer>& param,
                                        Success success, Failure failure,
                                        QObject* context = nullptr);
    static void saveTarnUserWithParam(const std::shared_ptr<ZQUserSaveRequestModel>& param,
                                      Success success, Failure failure, QObject* context = nullptr);
    // Any record, posted as a multipart request (its "file" list as parts).
    static void saveTarnUserAvatarWithParam(const std::shared_ptr<ZQRecord>& param,
                                            MapSuccess success, Failure failure,
                                            QObject* context = nullptr);
    static void getTarnUserGetHonorListWithParam(const std::shared_ptr<ZQGetHonorListParam>& param,
                                                 Success success, Failure failure,
                                                 QObject* context = nullptr);
    // Logs a call (isCall) or a text message to a contact.
    static void
    getTarnContactCallWithParam(const std::shared_ptr<ZQTarnContactCallTextModel>& param,
                                bool isCall, Success success, Failure failure,
                                QObject* context = nullptr);
    // Callers pass no record: "param" then carries "null".
    static void getRestTarnCardCanScan(const std::shared_ptr<ZQRecord>& param, Success success,
                                       Failure failure, QObject* context = nullptr);

    // Tests: runs on the background thread right before the contact cache
    // is read (null: none). Set and cleared on the main thread while no
    // contact list is being read.
    static void setContactCacheReadHookForTesting(std::function<void()> hook);
};
