// The home screen's first-page loads and the summary they bring.
#include "home/ZQHomePageViewController.h"

#include "home/ZQHomeRecorderView.h"
#include "kits/homefeed/ZQHomeRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/MasterFlag.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

// Page 1 arrives with the summary, so the first further request asks for 2; loadMore then adds one
// after each page it accepts, giving 3, 4 and so on.
constexpr qint64 kNextPage = 2;

} // namespace

void ZQHomePageViewController::headerRefreshing()
{
    // Counts the reloads started by saved records and company switches as well, since their
    // handlers call this method.
    ++firstPageLoads_;
    endRefresh();
    // Every reload goes back to the own view.
    sub_.reset();
    // The request object keeps its own reference to the scope, so clearing sub_ alone would still
    // ask for the chosen scope.
    if (param_)
        param_->setSub(nullptr);
    loadFirstPage(segIndex == 0);
}

void ZQHomePageViewController::footerRefreshing()
{
    if (segIndex == 0)
        getHomePageMoreRecordData();
    else
        getHomePageMoreDynamicData();
}

// The kind is given here and not read from segIndex, yet layout and row heights go by segIndex, so
// both must name the same feed.
void ZQHomePageViewController::getHomePageRecordData() { loadFirstPage(true); }

void ZQHomePageViewController::getHomePageDynamicData() { loadFirstPage(false); }

void ZQHomePageViewController::setAllStateClear()
{
    if (RefreshFooter* footer = tableView()->refreshFooter())
        footer->resetNoMoreData();
    currentPage = kNextPage;
}

// Before viewDidLoad there is no request object, which counts as the own view.
bool ZQHomePageViewController::showLoginUserRecorde() const { return !param_ || !param_->sub(); }

void ZQHomePageViewController::hideToast()
{
    if (toast_)
        toast_->hide(true);
    toast_.clear();
}

void ZQHomePageViewController::endPullDown()
{
    if (RefreshHeader* header = tableView()->refreshHeader())
        header->endRefreshing();
}

// Asks for summary and first page in one request, then rebuilds header, rows, footer and empty
// picture from the reply. Raising loadNumber_ also makes further pages still under way stale, as
// loadMore compares the same number.
void ZQHomePageViewController::loadFirstPage(bool records)
{
    if (!param_)
        return;
    param_->setType(records ? QStringLiteral("1") : QStringLiteral("2"));
    // Replies of superseded loads leave the toast alone, so the earlier toast has to be taken down
    // here.
    hideToast();
    // On the screen's own view: the tabs stay usable while the summary loads.
    toast_ = HudToast::showMessage(QStringLiteral("加载中…"), view());
    // A summary of an earlier load (a scope chosen since, a pull-down) is
    // dropped before it reaches the header, and leaves the toast alone.
    const quint64 load = ++loadNumber_;
    QPointer<ZQHomePageViewController> self(this);
    ZQHomeRequest::getHomePageDRInfoWithParam(
        param_,
        [self, load, records](const QVariant& reply) {
            // If load 3 starts while load 2 is waiting, the reply to 2 finds loadNumber_ at 3 and
            // stops; only the reply to 3 ends the wait.
            if (!self || load != self->loadNumber_)
                return;
            const auto summary = recordCast<ZQHomeDRInfoResult>(reply);
            self->setResult(summary);
            const auto page = summary ? summary->records() : nullptr;
            // A cached first page is replaced whole by the fresh one.
            self->feed_.clear();
            // Kept for loadMore, which sends it with the next page. A reply without a page leaves
            // it empty and the feed without rows.
            self->timestamp = page ? page->timestamp() : QString();
            if (records)
                self->transformRecordDataModelWithArray(page ? page->list() : nullptr);
            else
                self->transformDynamicDataModelWithArray(page ? page->list() : nullptr);
            // Runs after the rows are appended, because it builds layout and days from them.
            self->loadTextData();
            if (records) {
                // Cleared only on success: after a failed load viewWillAppear still finds the flag
                // set and refreshes again.
                RefreshFlagTool::instance().setReloadHomePageRecordData(false);
                self->setAllStateClear();
            } else {
                self->currentPage = kNextPage;
                // The dynamics' footer is settled by the first page's count at once; the records'
                // footer is reopened above and settled by its first further page.
                self->settleFooter(page ? page->count() : QString());
            }
            self->tableView()->reloadData();
            self->showEmptyFeed();
            self->hideToast();
            self->endPullDown();
        },
        [self, load](const std::optional<Error>&) {
            // A failure ends the wait but keeps the rows, header and timestamp already there.
            if (!self || load != self->loadNumber_)
                return;
            self->hideToast();
            self->endPullDown();
        },
        this);
}

void ZQHomePageViewController::setResult(const std::shared_ptr<ZQHomeDRInfoResult>& result)
{
    result_ = result;
    // A summary without the flag changes neither the stored user nor the bar's right items.
    if (result && result->isMaster().isValid() && !result->isMaster().isNull()) {
        TarnUserManager& users = TarnUserManager::shareUserManager();
        if (const auto user = users.getLoginUser()) {
            user->setIsMaster(result->isMaster());
            users.setLoginUser(user);
        }
        buildRightItems(MasterFlag::isOn(result->isMaster()));
    }
    const double width = UIScreen::mainScreen().bounds().width();
    const bool own = showLoginUserRecorde();
    // The height depends on the scope, so an existing header is resized on every summary, not only
    // when first made.
    const QRectF frame(0, 0, width, own ? ZQHomeRecorderView::kOwnViewHeight : ZQHomeRecorderView::kScopeHeight);
    if (headerView_) {
        headerView_->setFrame(frame);
    } else {
        headerView_ = new ZQHomeRecorderView(frame);
        // Kept hidden by the screen's view; only its table is shown.
        headerView_->setHidden(true);
        view()->addSubview(headerView_);
    }
    headerView_->setShowLoginUserRecorde(own);
    headerView_->setController(this);
    headerView_->setH_HomePageResultModel(result);
    // Set again each time, so the feed follows a changed height.
    tableView()->setTableHeaderView(headerView_->h_tableView());
}

void ZQHomePageViewController::settleFooter(const QString& count)
{
    RefreshFooter* footer = tableView()->refreshFooter();
    if (!footer)
        return;
    // The count is text: an empty or unreadable one converts to 0 and ends the paging. A count
    // equal to kRowsPerPage keeps the footer open, one less closes it.
    if (count.toLongLong() < kRowsPerPage)
        footer->endRefreshingWithNoMoreData();
    else
        footer->resetNoMoreData();
}
