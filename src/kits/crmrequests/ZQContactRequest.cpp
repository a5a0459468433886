/*
 * Posts the CRM service's requests for deals, contacts, related users and the user's own details,
 * and hands the replies to the caller's callbacks. An operation that only ties a request record to
 * a path and a reply type is a macro line; the written-out ones choose a path, keep the reply as a
 * map or work with the local cache. Of the two cached lists, the deal list leaves the cache-first
 * answer to postCacheFirst, while the contact list runs its own cache read beside the request and
 * settles the race with a flag. Both store a fresh reply only if the request record is still
 * unnarrowed when it arrives.
 */
#include "kits/crmrequests/ZQContactRequest.h"

#include "foundation/Dispatch.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/CallerCallbacks.h"
#include "server/TarnUserManager.h"
#include "server/ZQDBTool.h"
#include "server/ZQHttpTool.h"

using CrmRequestCommon::Call;

namespace {

const QString kDealListPath = QStringLiteral("/rest/tarnOpportunity/getList");
const QString kContactListPath = QStringLiteral("/rest/tarnContact/getList");

// The one stored hook, built on first use. It is returned by reference so that the setter at the
// end can assign to it in place.
std::function<void()>& contactCacheReadHook()
{
    static std::function<void()> hook;
    return hook;
}

// The deal list's own first page of all deals (the name search excluded);
// such a request goes out without "dbFlag".
bool isCacheableDealPage(const ZQBusinessListParamer& param)
{
    return TarnUserManager::inTarnReadsTrue(param.dbFlag()) &&
           param.page() == CrmRequestCommon::kFirstPage &&
           param.scope() == CrmRequestCommon::kAllScope &&
           !CrmRequestCommon::isNameSearch(param.conds());
}

// Whether that page is the one the cache holds: no scope record, no condition.
bool isUnnarrowedDealPage(const ZQBusinessListParamer& param)
{
    // dbFlag is left out on purpose: getCustomerListWithParam empties it before sending, and the
    // reply handler asks this question again afterwards.
    return param.page() == CrmRequestCommon::kFirstPage &&
           param.scope() == CrmRequestCommon::kAllScope && !param.sub() &&
           CrmRequestCommon::hasNoConditions(param.conds());
}

// Unlike the deal test this one looks at no page, as the contact list is fetched whole. The record
// must not be null; callers test that first.
bool isUnnarrowedContactList(const ZQContactListParamer& param)
{
    return param.scope() == CrmRequestCommon::kAllScope && !param.sub() &&
           CrmRequestCommon::hasNoConditions(param.conds());
}

} // namespace

void ZQContactRequest::getCustomerListWithParam(const std::shared_ptr<ZQBusinessListParamer>& param,
                                                Success success, Failure failure, QObject* context)
{
    // Has to be worked out before dbFlag is emptied below, since isCacheableDealPage reads it. A
    // null record counts as not cacheable and goes straight to the plain post.
    const bool cacheable = param && isCacheableDealPage(*param);
    // The two answers can differ: a first page of all deals with a scope record set is cacheable
    // but not cached, so it loses dbFlag and still bypasses the cache.
    const bool cached = cacheable && isUnnarrowedDealPage(*param);
    // The record is shared with the caller, who will find dbFlag emptied after the call.
    if (cacheable)
        param->setDbFlag(QString());
    if (!cached) {
        CrmRequestCommon::post(kDealListPath, param, ZQBuinessListResult::staticMetaObject,
                             std::move(success), std::move(failure), context);
        // The callbacks have been moved into post by now, so control must not reach the second use
        // of them below.
        return;
    }
    CrmRequestCommon::postCacheFirst<ZQBuinessListResult>(
        kDealListPath, param, &ZQDBTool::getBusinessList,
        [param](const std::shared_ptr<ZQBuinessListResult>& fresh) {
            // The caller holds the same record and may have changed it while the request was
            // running, so it is tested again before the page is stored.
            if (isUnnarrowedDealPage(*param))
                CrmRequestCommon::queueCacheWrite(fresh, &ZQDBTool::saveBusinessList);
        },
        std::move(success), std::move(failure), context);
}

// The record type before the path is the request, the one after it the reply.
// ZQBusinessIntroGetParamer is therefore what the answer is read into, here and in
// saveCustomerWithParam, whatever its name suggests.
CRM_REQUEST_OPERATION(ZQContactRequest, getTarnOpportunityGetWithParam, ZQContactGetParamer,
                      "/rest/tarnOpportunity/get", ZQBusinessIntroGetParamer, Plain)

CRM_REQUEST_OPERATION(ZQContactRequest, saveCustomerWithParam, ZQBusinessSaveParamer,
                      "/rest/tarnOpportunity/save", ZQBusinessIntroGetParamer, PlainOne)

CRM_KIND_OPERATION(ZQContactRequest, getContactSaveWithParam, ZQPostCotaceParmamer,
                   ZQNewContactGetResult, Multipart, "/rest/tarnContact/save",
                   "/rest/tarnOpportunity/addContact")

void ZQContactRequest::getContactListWithParam(const std::shared_ptr<ZQContactListParamer>& param,
                                               Success success, Failure failure, QObject* context)
{
    // Wrapped once and copied into both handlers, because success can run twice for one call: with
    // the cached list, then with the fresh one.
    const auto done = callerCallback(context, std::move(success));
    const bool cached = param && isUnnarrowedContactList(*param);
    // Main thread only: whether this call's fresh list has been delivered,
    // after which a late cached list would replace it on the screen.
    const auto freshDelivered = std::make_shared<bool>(false);
    if (cached) {
        // The hook is copied here, on the calling thread, so the background thread never touches
        // the shared static. The flag belongs to this call alone, so overlapping calls do not
        // suppress each other's cached lists.
        Dispatch::background([done, freshDelivered, hook = contactCacheReadHook()] {
            if (hook)
                hook();
            const auto list = ZQDBTool::getContactList();
            // With nothing cached the caller simply waits for the reply; no empty list is
            // delivered.
            if (!list)
                return;
            Dispatch::async([done, freshDelivered, list] {
                // Tested here and not on the background thread, because the fresh reply may arrive
                // between the cache read and this step. A failed request leaves the flag false, so
                // the cached list can still be delivered after the failure callback.
                if (!*freshDelivered)
                    done(recordVariant(list));
            });
        });
    }
    // The context is already tied to both callbacks by callerCallback, so post gets none and the
    // cache write in the reply handler does not hang on it.
    CrmRequestCommon::post(
        kContactListPath, param, ZQContactListResult::staticMetaObject,
        [done, param, cached, freshDelivered](const QVariant& result) {
            *freshDelivered = true;
            done(result);
            // Testing cached first also guards the dereference, as it is false for a null record.
            // The write comes after done, so the caller has the list before storing is queued.
            if (cached && isUnnarrowedContactList(*param))
                CrmRequestCommon::queueCacheWrite(recordCast<ZQContactListResult>(result),
                                                &ZQDBTool::saveContactList);
        },
        callerCallback(context, std::move(failure)), nullptr);
}

// The kind-switched operations below list their paths in kind order, so deleteRelUser with kind 1
// goes to the tarnOpportunity path. The empty text in getOpportunities holds the place of kind 1;
// removing it would move the contact path from kind 2 to kind 1.
CRM_REQUEST_OPERATION(ZQContactRequest, getContactGetWithParam, ZQContactGetParamer,
                      "/rest/tarnContact/get", ZQNewContactGetResult, Plain)

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountDeleteRelUserWithParam, ZQContactDeleteParamer,
                   ZQBaseResult, Plain, "/rest/tarnAccount/deleteRelUser",
                   "/rest/tarnOpportunity/deleteRelUser", "/rest/tarnContact/deleteRelUser")

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountGetContactsRelUserWithParam, ZQContactGetParamer,
                   ZQNewContactResult, Plain, "/rest/tarnAccount/getContacts",
                   "/rest/tarnOpportunity/getContacts")

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountGetRelUserWithParam, ZQContactGetParamer,
                   ZQGetRelUsersResult, Plain, "/rest/tarnAccount/getRelUsers",
                   "/rest/tarnOpportunity/getRelUsers", "/rest/tarnContact/getRelUsers")

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountModifyOwnerWithParam, ZQContactDeleteParamer,
                   ZQBaseResult, Plain, "/rest/tarnAccount/modifyOwner",
                   "/rest/tarnOpportunity/modifyOwner", "/rest/tarnContact/modifyOwner")

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountAddRelUsersWithParam, ZQRecord, ZQBaseResult,
                   Plain, "/rest/tarnAccount/addRelUsers", "/rest/tarnOpportunity/addRelUsers",
                   "/rest/tarnContact/addRelUsers")

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountModifyRelUsersWithParam, ZQContactDeleteParamer,
                   ZQBaseResult, Plain, "/rest/tarnAccount/modifyRelUsers",
                   "/rest/tarnOpportunity/modifyRelUsers", "/rest/tarnContact/modifyRelUsers")

CRM_REQUEST_OPERATION(ZQContactRequest, getTarnAccountProfileWithParam, ZQContactGetParamer,
                      "/rest/tarnAccount/profile", ZQTarnAccountProfileParamer, Plain)

CRM_KIND_OPERATION(ZQContactRequest, getTarnAccountGetOpportunitiesWithParam,
                   ZQUCustomerBusinessListParamer, ZQBuinessListResult, Plain,
                   "/rest/tarnAccount/getOpportunities", "", "/rest/tarnContact/getOpportunities")

CRM_REQUEST_OPERATION(ZQContactRequest, getTarnOpportunityAttachContactWithParam,
                      ZQAssociatContactParamer, "/rest/tarnOpportunity/attachContact", ZQBaseResult,
                      Plain)

CRM_REQUEST_OPERATION(ZQContactRequest, getTarnOpportunityDeleteContactWithParam,
                      ZQBusDeleteContactParamer, "/rest/tarnOpportunity/deleteContact",
                      ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQContactRequest, getTarnUserGetWithParam, ZQContactGetParamer,
                      "/rest/tarnUser/get", ZQCRMUserModel, Plain)

CRM_REQUEST_OPERATION(ZQContactRequest, saveTarnUserWithParam, ZQUserSaveRequestModel,
                      "/rest/tarnUser/save", ZQCRMUserModel, Plain)

void ZQContactRequest::saveTarnUserAvatarWithParam(const std::shared_ptr<ZQRecord>& param,
                                                   MapSuccess success, Failure failure,
                                                   QObject* context)
{
    // The reply stays a dictionary: there is no record of it.
    ZQHttpTool::postTarnDataRequestWithPath(
        QStringLiteral("/rest/user/selfinfo"), ZQRecordMapper::keyValues(param),
        [success = std::move(success)](const QVariant& reply) {
            // Calling an empty std::function throws, so a caller that wants no reply may pass
            // none.
            if (success)
                success(reply.toMap());
        },
        std::move(failure), context);
}

// ZQGetHonorListRequest stands in the reply's place; the request is ZQGetHonorListParam.
CRM_REQUEST_OPERATION(ZQContactRequest, getTarnUserGetHonorListWithParam, ZQGetHonorListParam,
                      "/rest/tarnUser/getHonorList", ZQGetHonorListRequest, Plain)

void ZQContactRequest::getTarnContactCallWithParam(
    const std::shared_ptr<ZQTarnContactCallTextModel>& param, bool isCall, Success success,
    Failure failure, QObject* context)
{
    // Both endpoints take the same record and answer with ZQBaseResult, so isCall decides nothing
    // but the path.
    CrmRequestCommon::post(isCall ? QStringLiteral("/rest/tarnContact/call")
                                : QStringLiteral("/rest/tarnContact/text"),
                         param, ZQBaseResult::staticMetaObject, std::move(success),
                         std::move(failure), context);
}

CRM_REQUEST_OPERATION(ZQContactRequest, getRestTarnCardCanScan, ZQRecord, "/rest/tarnCard/canScan",
                      ZQCanScanModel, Plain)

void ZQContactRequest::setContactCacheReadHookForTesting(std::function<void()> hook)
{
    // Affects later calls only: a cache read already queued keeps the copy it took.
    contactCacheReadHook() = std::move(hook);
}
