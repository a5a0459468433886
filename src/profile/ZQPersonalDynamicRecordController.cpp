#include "profile/ZQPersonalDynamicRecordController.h"

#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kPersonalDynamicRecordRegistration(
    QString::fromLatin1(ZQPersonalDynamicRecordController::kResourceName),
    []() -> UIViewController* { return new ZQPersonalDynamicRecordController; });

// Both lists ask the user's own feed by this type.
constexpr const char* kOwnFeedType = "2";

} // namespace

ZQPersonalDynamicRecordController::ZQPersonalDynamicRecordController(QObject* parent)
    : ZQListViewController(parent), TimelineRowsHost(this, feed_)
{
    rowActions_.setRules(rowRules());
}

ZQPersonalDynamicRecordController::~ZQPersonalDynamicRecordController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // A page still on its way is dropped with the screen: its wait panel
    // would otherwise stay and hold every touch.
    if (loading_)
        HudToast::hideHUD();
}

void ZQPersonalDynamicRecordController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    setTitle(showTitle);
    navigationItem()->setTitle(showTitle);
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    table->setScrollsToTop(true);
    hideExtraCellLineForTableView(table);
    replyIndex = -1;
    RefreshFlagTool::instance().setReloadMyRecordData(true);
    rowActions_.observeRecordChanges();
}

void ZQPersonalDynamicRecordController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    if (RefreshFlagTool::instance().reloadMyRecordData())
        setupHeaderRefresh(true, true);
}

void ZQPersonalDynamicRecordController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
    rowActions_.stopVoice();
    rowActions_.dismissPopOut();
}

// --- Pages -------------------------------------------------------------------------------

void ZQPersonalDynamicRecordController::headerRefreshing()
{
    if (dynamics())
        getMyDynamicData(true);
    else
        getMyRecordData(true);
}

void ZQPersonalDynamicRecordController::footerRefreshing()
{
    if (dynamics())
        getMyDynamicData(false);
    else
        getMyRecordData(false);
}

void ZQPersonalDynamicRecordController::getMyRecordData(bool isFirstPage) { requestPage(isFirstPage); }

void ZQPersonalDynamicRecordController::getMyDynamicData(bool isFirstPage) { requestPage(isFirstPage); }

void ZQPersonalDynamicRecordController::requestPage(bool isFirstPage)
{
    const qint64 page = isFirstPage ? 1 : nextPage_;
    auto param = std::make_shared<ZQRecordListParamer>();
    param->setType(QString::fromLatin1(kOwnFeedType));
    param->setRowsPerPage(QString::number(kRowsPerPage));
    param->setPage(QString::number(page));
    if (!isFirstPage && !timestamp_.isEmpty())
        param->setTimestamp(timestamp_);
    if (!user.isEmpty())
        param->setUser(user);
    HudToast::showMessage(QStringLiteral("加载中…"));
    loading_ = true;
    const quint64 number = ++lastRequest_;
    QPointer<ZQPersonalDynamicRecordController> self(this);
    auto success = [self, number, isFirstPage, page](const QVariant& result) {
        if (!self)
            return;
        if (number != self->lastRequest_) {
            // Overtaken by a later request: only its control ends.
            self->endWait(isFirstPage);
            return;
        }
        self->loading_ = false;
        self->takePage(result, isFirstPage, page);
    };
    auto failure = [self, number, isFirstPage](const std::optional<Error>&) {
        if (!self)
            return;
        if (number == self->lastRequest_)
            self->loading_ = false;
        self->endWait(isFirstPage);
    };
    if (dynamics())
        ZQCRMTool::getDynamicListWithParam(param, success, failure, this);
    else
        ZQCRMTool::getRecordListWithParam(param, success, failure, this);
}

void ZQPersonalDynamicRecordController::endWait(bool isFirstPage)
{
    if (UITableView* table = tableView()) {
        if (RefreshHeader* header = table->refreshHeader(); header && isFirstPage)
            header->endRefreshing();
        if (RefreshFooter* footer = table->refreshFooter(); footer && !isFirstPage)
            footer->endRefreshing();
    }
    HudToast::hideHUD();
}

void ZQPersonalDynamicRecordController::takePage(const QVariant& result, bool isFirstPage, qint64 page)
{
    RefreshFlagTool::instance().setReloadMyRecordData(false);
    const auto reply = recordCast<ZQCustomRecordListModel>(result);
    const ListPtr list = reply ? reply->list() : nullptr;
    timestamp_ = reply ? reply->timestamp() : QString();
    // A further page adds its own rows: the rows shown keep their layout, so
    // scrolling to the end costs each row once.
    feed_.takePage(list, isFirstPage, dynamics(), true, float(view()->frame().width()));
    if (isFirstPage)
        setAllStateClear();
    endWait(isFirstPage);
    nextPage_ = page + 1;
    if (!isFirstPage && reply && reply->count().toLongLong() < kRowsPerPage)
        if (RefreshFooter* footer = tableView()->refreshFooter())
            footer->noticeNoMoreData();
    showEmptyState();
    tableView()->reloadData();
}

void ZQPersonalDynamicRecordController::showEmptyState()
{
    UITableView* table = tableView();
    const bool empty = feed_.tableDataSource.isEmpty();
    table->setBackgroundView(empty ? iNothingView() : nullptr);
}

void ZQPersonalDynamicRecordController::setAllStateClear()
{
    if (RefreshFooter* footer = tableView() ? tableView()->refreshFooter() : nullptr)
        footer->resetNoMoreData();
}

void ZQPersonalDynamicRecordController::loadTextData()
{
    feed_.loadTextData(dynamics(), float(view()->frame().width()));
    tableView()->reloadData();
}

void ZQPersonalDynamicRecordController::sortSection() { feed_.sortSection(); }
