/*
 * Implements the CRM operations on top of CrmRequestCommon. Most are a single post generated by a
 * macro; the customer list, the summaries and the web links go through postCacheFirst, which pairs
 * a reader and a writer of ZQDBTool with the request. The region list decides for itself between
 * the reply and the cached copy. Parameter records are shared with the caller, so code that runs
 * at reply time sees what the caller has changed in them since, unless a value was copied
 * beforehand. The applause at the end is separate from the requests and is ended by a timer.
 */
#include "kits/crmrequests/ZQCRMTool.h"

#include "device/SoundPlayer.h"
#include "kits/crmrequests/CrmRequestCommon.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/CallerCallbacks.h"
#include "server/ZQDBTool.h"
#include "toolkit/base/TimerClock.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIScreen.h"

using CrmRequestCommon::Call;

namespace {

const QString kCustomerListPath = QStringLiteral("/rest/tarnAccount/getList");
const QString kRegionPath = QStringLiteral("/rest/tarnLBS/getXzqh");
const QString kWebUrlPath = QStringLiteral("/rest/tarnUser/getUserJumpUrl");
const QString kRegionLoading = QStringLiteral("加载省市区数据……");
// The two values of a summary's type that have cache tables; with another type the summary is
// posted without a cached answer.
const QString kRecordsTab = QStringLiteral("1");
const QString kDynamicsTab = QStringLiteral("2");
// Sent as the version when no region list is cached, in place of whatever the caller's record
// holds.
const QString kNoVersion = QStringLiteral("0");

// Serves both as the length of one pass through the frames and as the delay before removal, so the
// frames run through about once: 0.6 s over 14 frames is roughly 0.043 s a frame. Change one use
// without the other and the applause is cut short or starts over.
constexpr double kApplaudSeconds = 0.6;
constexpr int kApplaudFrames = 14;
constexpr double kApplaudSide = 200;
// Both bar heights come off the screen height before the image is centred, which moves it up by
// half their sum, 56.5.
constexpr double kTabBarHeight = 49;
constexpr double kTopBarsHeight = 64;

// The first page of all customers, as the customer list asks for it (the
// name search excluded); such a request goes out without "listType".
bool isCacheableCustomerPage(const ZQCustomerParamer& param)
{
    // Looser than the cache test below: a first page with a condition other than the name search
    // passes here and loses its "listType", yet does not touch the cache.
    return param.listType() == QLatin1String("0") && param.page() == CrmRequestCommon::kFirstPage &&
           param.scope() == CrmRequestCommon::kAllScope &&
           !CrmRequestCommon::isNameSearch(param.conds());
}

// Whether that page is the one the cache holds: not narrowed by a scope
// record, a life-cycle kind or any condition.
bool isUnnarrowedCustomerPage(const ZQCustomerParamer& param)
{
    // The list type is deliberately left out of this test: it is repeated when the reply arrives,
    // and by then the request has cleared "listType", so a check for "0" would keep every reply
    // out of the cache.
    return param.page() == CrmRequestCommon::kFirstPage &&
           param.scope() == CrmRequestCommon::kAllScope && !param.sub() &&
           param.cycleType().isEmpty() && CrmRequestCommon::hasNoConditions(param.conds());
}

// The cache tables of one kind of summary.
struct SummaryCache {
    // Plain function pointers, so a table set can be copied into a reply handler at no cost. The
    // readers get the whole parameter record, the writers the reply; a reader may return null,
    // which means no cached answer is delivered.
    std::shared_ptr<ZQDRInfoResult> (*readRecords)(const std::shared_ptr<ZQDRInfoParamer>&);
    std::shared_ptr<ZQDRInfoResult> (*readDynamics)(const std::shared_ptr<ZQDRInfoParamer>&);
    void (*saveRecords)(const std::shared_ptr<ZQDRInfoResult>&);
    void (*saveDynamics)(const std::shared_ptr<ZQDRInfoResult>&);
};

// The initializers follow the member order: read records, read dynamics, save records, save
// dynamics. The readers share one signature and so do the writers, so the compiler would accept a
// swapped pair and the two tabs would exchange their caches.
const SummaryCache kCustomerSummary{
    &ZQDBTool::getCustomerRecordWithParam, &ZQDBTool::getCustomerDynamicDataWithParam,
    &ZQDBTool::saveCustomerRecord, &ZQDBTool::saveCustomerDynamicData};
const SummaryCache kBusinessSummary{
    &ZQDBTool::getBusinessRecordWithParam, &ZQDBTool::getBusinessDynamicDataWithParam,
    &ZQDBTool::saveBusinessRecord, &ZQDBTool::saveBusinessDynamicData};
const SummaryCache kContactSummary{&ZQDBTool::getContactRecordWithParam,
                                   &ZQDBTool::getContactDynamicDataWithParam,
                                   &ZQDBTool::saveContactRecord, &ZQDBTool::saveContactDynamicData};

// Common body of the three summary operations, which differ in path and table set alone. A null
// param gives an empty type, so neither table is read and the request still goes out.
void summary(const QString& path, const SummaryCache& cache,
             const std::shared_ptr<ZQDRInfoParamer>& param, ZQCRMTool::Success success,
             ZQCRMTool::Failure failure, QObject* context)
{
    const QString type = param ? param->type() : QString();
    // The first lambda may capture by reference because postCacheFirst calls it before returning.
    // The second lives until the reply, long after this frame is gone, so it holds its own copies
    // of param and the table set.
    CrmRequestCommon::postCacheFirst<ZQDRInfoResult>(
        path, param,
        [&]() -> std::shared_ptr<ZQDRInfoResult> {
            if (type == kRecordsTab)
                return cache.readRecords(param);
            if (type == kDynamicsTab)
                return cache.readDynamics(param);
            return nullptr;
        },
        [param, cache](const std::shared_ptr<ZQDRInfoResult>& fresh) {
            // The caller may have switched the tab of its record meanwhile.
            const QString typeNow = param ? param->type() : QString();
            if (typeNow == kRecordsTab)
                CrmRequestCommon::queueCacheWrite(fresh, cache.saveRecords);
            else if (typeNow == kDynamicsTab)
                CrmRequestCommon::queueCacheWrite(fresh, cache.saveDynamics);
        },
        std::move(success), std::move(failure), context);
}

} // namespace

void ZQCRMTool::getCustomerListWithParam(const std::shared_ptr<ZQCustomerParamer>& param,
                                         Success success, Failure failure, QObject* context)
{
    // Both tests have to run before the list type is cleared below, since the first one looks for
    // "0". The second builds on the first, so cached also implies that param is not null.
    const bool cacheable = param && isCacheableCustomerPage(*param);
    const bool cached = cacheable && isUnnarrowedCustomerPage(*param);
    // This changes the caller's own record, and the change stays after the call. To get the
    // cache-first path again with the same record, the caller has to set "listType" back to "0";
    // otherwise the next call is a plain post.
    if (cacheable)
        param->setListType(QString());
    // Covers null params, later pages, name searches and narrowed first pages: they get one
    // answer, from the service, and leave the stored list as it is.
    if (!cached) {
        CrmRequestCommon::post(kCustomerListPath, param, ZQCustomerResult::staticMetaObject,
                             std::move(success), std::move(failure), context);
        return;
    }
    CrmRequestCommon::postCacheFirst<ZQCustomerResult>(
        kCustomerListPath, param, &ZQDBTool::getCustomerList,
        [param](const std::shared_ptr<ZQCustomerResult>& fresh) {
            // Checked again on the shared record, after the success callback has run. If the
            // caller has moved the record on to page "2" or added a condition by then, nothing is
            // written. The dereference is sound because this path is reached with a non-null param
            // alone.
            if (isUnnarrowedCustomerPage(*param))
                CrmRequestCommon::queueCacheWrite(fresh, &ZQDBTool::saveCustomerList);
        },
        std::move(success), std::move(failure), context);
}

void ZQCRMTool::getAccountInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                        Success success, Failure failure, QObject* context)
{
    // Path and table set have to name the same kind of object; the reply class is the same for all
    // three summaries, so a mismatch would compile and fill another kind's tables.
    summary(QStringLiteral("/rest/tarnAccount/summary"), kCustomerSummary, param,
            std::move(success), std::move(failure), context);
}

void ZQCRMTool::getBusinessInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                         Success success, Failure failure, QObject* context)
{
    summary(QStringLiteral("/rest/tarnOpportunity/summary"), kBusinessSummary, param,
            std::move(success), std::move(failure), context);
}

void ZQCRMTool::getContactInfoWithParam(const std::shared_ptr<ZQDRInfoParamer>& param,
                                        Success success, Failure failure, QObject* context)
{
    summary(QStringLiteral("/rest/tarnContact/summary"), kContactSummary, param, std::move(success),
            std::move(failure), context);
}

// From here to getSiblingDeptsByDeptID each operation is one post without a cache, and the context
// is handed to the request tool as it is. The last argument picks the call kind: the two
// operations that save a customer or a record, and the duplicate search, use Multipart because
// their records can carry files. getSaleAnalysisListWithParam and getSaleAnalysisMoreListWithParam
// post to the same path and differ in the class the reply is mapped onto, so a path change has to
// be made in both.
CRM_REQUEST_OPERATION(ZQCRMTool, getRecordListWithParam, ZQRecordListParamer,
                      "/rest/tarnRecord/getList", ZQCustomRecordListModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getRecordDetailWithParam, ZQDRInfoParamer, "/rest/tarnRecord/get",
                      ZQCustomRecordModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getDynamicListWithParam, ZQRecordListParamer,
                      "/rest/tarnDynamic/getList", ZQCustomRecordListModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, saveLikeWithParam, ZQRecordOperParamer,
                      "/rest/tarnRecord/saveLike", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, saveCommentWithParam, ZQRecordOperParamer,
                      "/rest/tarnRecord/saveComment", ZQCommentModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, delCommentWithParam, ZQRecordOperParamer,
                      "/rest/tarnRecord/deleteComment", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, delRecordWithParam, ZQRecordOperParamer, "/rest/tarnRecord/delete",
                      ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, customSignWithParam, ZQSignParamer, "/rest/tarnAccount/sign",
                      ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, modifyStageWithParam, ZQModifyStageParamer,
                      "/rest/tarnOpportunity/modifyStage", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, resumeBuinessWithParam, ZQModifyStageParamer,
                      "/rest/tarnOpportunity/resume", ZQDRInfoResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, suspendBuinessWithParam, ZQModifyStageParamer,
                      "/rest/tarnOpportunity/suspend", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, disableBuinessWithParam, ZQModifyStageParamer,
                      "/rest/tarnOpportunity/disable", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getTarnCompanyContactListWithParam, ZQCompanyContactListParameter,
                      "/rest/tarnUser/getAll", ZQCompanyContactListResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, saveTarnCustomerWithParam, ZQCustomerSaveRequestModel,
                      "/rest/tarnAccount/save", ZQCustomerRequestModel, Multipart)

CRM_REQUEST_OPERATION(ZQCRMTool, searchDupListWithParams, ZQSearchDupModel,
                      "/rest/tarnAccount/searchDup", ZQSearchDupResultModel, Multipart)

CRM_REQUEST_OPERATION(ZQCRMTool, getCustomerDetailWithParam, ZQCustomerRequestModel,
                      "/rest/tarnAccount/get", ZQCustomerRequestModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getTarnLBSListWithParam, ZQLBSListParam, "/rest/tarnLBS/getList",
                      ZQLBSListResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getTarnUserSummaryWithParam, ZQPersonModel,
                      "/rest/tarnUser/summary", ZQCRMUserDetailResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, saveWithParam, ZQSaveListParamer, "/rest/tarnRecord/save",
                      ZQBaseResult, Multipart)

CRM_REQUEST_OPERATION(ZQCRMTool, getSaleAnalysisWithParam, ZQSaleAnalysisParamer,
                      "/rest/tarnOpportunity/getOptntyAbilityAnalysis", ZQSaleAnalysisResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getSaleAnalysisListWithParam, ZQSaleAnalysisParamer,
                      "/rest/tarnOpportunity/getOptAbiAnaUserList", ZQSaleAnalysisListModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getSaleAnalysisMoreListWithParam, ZQSaleAnalysisParamer,
                      "/rest/tarnOpportunity/getOptAbiAnaUserList", ZQSaleAnalysisResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getLifeCycleWithParam, ZQSaleAnalysisParamer,
                      "/rest/tarnAccount/lifeCycleAnalysis", ZQLifeCycleListResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getTraceListWithParam, ZQTraceListParams,
                      "/rest/tarnUser/getTrace", ZQTraceResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, deleteTraceWithParam, ZQTraceDeleteParams,
                      "/rest/tarnUser/deleteTrace", ZQBaseResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getBusinessAnalysisWithParam,
                      ZQBusinessStateAnalysisSectionParamsModel,
                      "/rest/tarnOpportunity/getOptntyAnalysis",
                      ZQBusinessStateAnalysisSectionResultModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getBusinessAnalysisExpandWithParam,
                      ZQBusinessStateAnalysisRowParamsModel,
                      "/rest/tarnOpportunity/getOptntyAnalysisExpand",
                      ZQBusinessStateAnalysisRowResultModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getAnalysisListWithParam, ZQBusinessStateAnalysisRowParamsModel,
                      "/rest/tarnOpportunity/getOptntyAnalysisList", ZQBuinessListResult, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getUsersAndSubDeptsByDeptID, ZQDeptParamModel,
                      "/rest/tarnUser/getUsersAndSubDeptsByDeptID", ZQDeptContactResultModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getSubUsersAndDeptsByDeptID, ZQDeptParamModel,
                      "/rest/tarnUser/getSubUsersAndDepts", ZQDeptContactResultModel, Plain)

CRM_REQUEST_OPERATION(ZQCRMTool, getSiblingDeptsByDeptID, ZQDeptParamModel,
                      "/rest/tarnUser/getSiblingDepts", ZQDeptContactResultModel, Plain)

void ZQCRMTool::getWebUrl(const std::shared_ptr<ZQGetWebURLListParam>& param, Success success,
                          Failure failure, QObject* context)
{
    // Only the latest request's links are kept: an answer from before a
    // company switch must not enter the new company's cache.
    static quint64 latest = 0;
    // Each call takes its own number. With calls 1 and 2 under way, latest is 2, so reply 1 still
    // reaches its caller but is not stored, whichever arrives first. The counter has no lock and
    // relies on calls and replies staying on the main thread.
    const quint64 asked = ++latest;
    CrmRequestCommon::postCacheFirst<ZQWebURLListResult>(
        kWebUrlPath, param, &ZQDBTool::getCrmMenuData,
        [asked](const std::shared_ptr<ZQWebURLListResult>& fresh) {
            if (asked == latest)
                CrmRequestCommon::queueCacheWrite(fresh, &ZQDBTool::saveCrmMenuData);
        },
        std::move(success), std::move(failure), context);
}

void ZQCRMTool::getScanInfo(const QString& url, const std::shared_ptr<ZQSaveListParamer>& withParam,
                            Success success, Failure failure, QObject* context)
{
    // The url is passed on unchanged, without a path lookup, and Call::Scan selects the post meant
    // for a complete address.
    CrmRequestCommon::post(url, withParam, ZQScanPersonInfoResult::staticMetaObject,
                         std::move(success), std::move(failure), context, Call::Scan);
}

void ZQCRMTool::getObjNumberWithObjType(const QString& objType, Success success, Failure failure,
                                        QObject* context)
{
    // Only a single digit is converted. toUInt returns 0 for text it cannot read, which would pick
    // the customer path, so such text is mapped to 3, one past the last entry. "1" gives the deal
    // path, while "", "12" and "x" give 3 and, like "7", end with an empty path.
    const QString path = CrmRequestCommon::pathOfKind(
        {"/rest/tarnAccount/getListNum", "/rest/tarnOpportunity/getListNum",
         "/rest/tarnContact/getListNum"},
        objType.size() == 1 && objType.at(0).isDigit() ? objType.toUInt() : 3U);
    if (path.isEmpty()) {
        CrmRequestCommon::failWithoutPath(failure);
        return;
    }
    CrmRequestCommon::post(path, nullptr, ZQObjNumModel::staticMetaObject, std::move(success),
                         std::move(failure), context);
}

void ZQCRMTool::feachSSQLbsWithParam(const std::shared_ptr<ZQSSQLbsParamModel>& param,
                                     Success success, Failure failure, QObject* context)
{
    // Without a cached list there is nothing to fall back on, so the list is
    // asked for whole whatever version the caller last stored.
    auto sent = std::make_shared<ZQSSQLbsParamModel>();
    // The fields go into a separate record so that forcing the version below leaves the caller's
    // record alone. Without a param the request carries a fresh record.
    if (param)
        ZQRecord::assignFields(*param, *sent);
    if (!ZQDBTool::getSSQResultData())
        sent->setVersion(kNoVersion);
    // Taken after the override, so the reply is compared with the version that really went out,
    // and a later change to a record cannot affect the comparison.
    const QString sentVersion = sent->version();
    // The callbacks are tied to the context here and the post itself gets a null context. The
    // reply handler therefore still runs and stores a new list after the screen is gone; just the
    // delivery is skipped.
    const auto done = callerCallback(context, std::move(success));
    CrmRequestCommon::post(
        kRegionPath, sent, ZQSSQLbsResultModel::staticMetaObject,
        [done, sentVersion](const QVariant& result) {
            // With "5" sent, a non-empty list of version "6" is stored and delivered. Version "5"
            // again, or "6" with an empty list, leads to the cached copy instead. The versions are
            // compared as text for being different, not for being newer, so a lower one is adopted
            // too.
            const auto fresh = recordCast<ZQSSQLbsResultModel>(result);
            if (fresh && fresh->list() && !fresh->list()->isEmpty() &&
                fresh->version() != sentVersion) {
                // The request path hides the progress panel once this call returns.
                HudToast::showMessage(kRegionLoading);
                // Queued before the delivery: the key/values are taken during this call, so
                // whatever the success callback does to the record does not reach the cache.
                CrmRequestCommon::queueCacheWrite(fresh, &ZQDBTool::saveSSQResultData);
                done(result);
                return;
            }
            // Read anew at reply time, so a list stored while the request was under way is found.
            // With none, success still gets called, with an invalid QVariant that callers have to
            // expect.
            const auto cached = ZQDBTool::getSSQResultData();
            done(cached ? recordVariant(cached) : QVariant());
        },
        callerCallback(context, std::move(failure)), nullptr);
}

void ZQCRMTool::showApplaudWithSuperView(UIView* superView, Finish finish)
{
    SoundPlayer::playResource(QStringLiteral("鼓掌"), QStringLiteral("m4a"));
    const QRectF screen = UIScreen::mainScreen().bounds();
    // Centres a square of side 200 in what the bars leave. On a 375 by 667 screen, x is (375 -
    // 200) / 2 = 87.5 and y is (667 - 200 - 49 - 64) / 2 = 177.
    auto* imageView = new UIImageView(
        QRectF((screen.width() - kApplaudSide) / 2,
               (screen.height() - kApplaudSide - kTabBarHeight - kTopBarsHeight) / 2, kApplaudSide,
               kApplaudSide));
    imageView->setUserInteractionEnabled(true);
    // The tag is how unShowApplaud finds the view again, as no pointer to it is kept for the
    // timer.
    imageView->setTag(kApplaudTag);
    QList<UIImage> frames;
    // The frame images are numbered from 1, so the names run from pic_applaud1 to pic_applaud14.
    for (int i = 1; i <= kApplaudFrames; ++i)
        frames.append(UIImage::imageNamed(QStringLiteral("pic_applaud%1").arg(i)));
    imageView->setAnimationImages(frames);
    // Zero means repeating without end, as in UIKit; the animation stops being shown when the
    // timer has the view removed.
    imageView->setAnimationRepeatCount(0);
    imageView->setAnimationDuration(kApplaudSeconds);
    imageView->startAnimating();
    // Without a superview nothing would take the image view over, so it is scheduled for deletion
    // here. The timer below is still set, and the finish block is called as usual.
    if (superView)
        superView->addSubview(imageView);
    else
        imageView->deleteLater();
    // The view is held through a QPointer, which turns null if the superview is destroyed during
    // the 0.6 s, so the timer does not keep it alive or reach a dead view.
    ApplaudTimer timer{QPointer<UIView>(superView), std::move(finish)};
    TimerClock::current().scheduleOnce(kApplaudSeconds, [timer] { unShowApplaud(timer); });
}

void ZQCRMTool::unShowApplaud(const ApplaudTimer& timer)
{
    // The block comes before the view test, so a caller waiting for the end is told even when the
    // view is gone. The QPointer is read after it, which covers a block that destroys the view
    // itself.
    if (timer.block)
        timer.block(QStringLiteral("1"));
    if (!timer.view)
        return;
    // Removes one match per call. Two overlapping applauses put two views with the same tag on the
    // superview, and each of the two timers takes one away.
    if (UIView* applause = timer.view->viewWithTag(kApplaudTag))
        applause->removeFromSuperview();
}
