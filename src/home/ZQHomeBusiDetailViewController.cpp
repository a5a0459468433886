/*
 * Shows a list of deals in one of three kinds, chosen by topTen_: an analysis list, a top ten, or
 * a paged list by stage and time type. A pull on the header or footer is routed by that kind to
 * its request, and the replies fill the shared row array, the empty-list background and the
 * refresh controls. The kind and its filters have to be set before the view loads, since the title
 * and the paging footer are decided there. All requests draw on one list number, and a reply or
 * failure whose number is no longer current is ignored.
 */
#include "home/ZQHomeBusiDetailViewController.h"

#include "foundation/Error.h"
#include "home/ZQHomeBusinessRows.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "server/HttpExchange.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <QTimer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQHomeBusiDetailViewController::kResourceName),
                                                         [] { return new ZQHomeBusiDetailViewController; });

// Builds one filter entry in the form that the request's conds list holds: a name, an operator and
// one value.
QVariantMap condition(const QString& name, const QString& op, const QString& value)
{
    return {{QStringLiteral("Name"), name}, {QStringLiteral("Operator"), op}, {QStringLiteral("Value1"), value}};
}

// A result of another type, or a reply without a list, gives no rows, so callers need no null
// checks.
QVariantList rowsOf(const QVariant& result)
{
    const auto reply = recordCast<ZQBuinessListResult>(result);
    return reply && reply->list() ? *reply->list() : QVariantList();
}

// This is the count the reply states, not the length of its list; requestKind uses it to judge
// whether a page was full.
qint64 countOf(const QVariant& result)
{
    const auto reply = recordCast<ZQBuinessListResult>(result);
    return reply ? reply->count().toLongLong() : 0;
}

} // namespace

ZQHomeBusiDetailViewController::ZQHomeBusiDetailViewController(QObject* parent)
    : ZQHomeDealListController(ZQHomeBusinessRows::Filling::List, parent)
{
}

ZQHomeBusiDetailViewController::~ZQHomeBusiDetailViewController() = default;

// Joins the period and the kind of deal: time type 2 with stage type 3 gives "本季输单生意". A code
// outside 1 to 3 adds nothing, so two unknown codes give an empty title.
QString ZQHomeBusiDetailViewController::configTitle(const QString& timeType, const QString& stageType)
{
    const QString period = timeType == QLatin1String("1")   ? QStringLiteral("本月")
                           : timeType == QLatin1String("2") ? QStringLiteral("本季")
                           : timeType == QLatin1String("3") ? QStringLiteral("本年")
                                                            : QString();
    const QString kind = stageType == QLatin1String("1")   ? QStringLiteral("生意")
                         : stageType == QLatin1String("2") ? QStringLiteral("赢单生意")
                         : stageType == QLatin1String("3") ? QStringLiteral("输单生意")
                                                           : QString();
    return period + kind;
}

// Gives the text to show for a failed request, which is carried in the error's domain. An empty
// result means that no toast is due, as for a missing error or one from the two HTTP domains.
QString ZQHomeBusiDetailViewController::failureToast(const std::optional<Error>& error)
{
    if (!error)
        return {};
    const QString& domain = error->domain;
    if (domain == QLatin1String(HttpExchange::kOwnDomain) || domain == QLatin1String(HttpExchange::kClientDomain))
        return {};
    return domain;
}

void ZQHomeBusiDetailViewController::viewDidLoad()
{
    ZQHomeDealListController::viewDidLoad();
    // Only the list by stage and time type has further pages, so only that one gets a paging
    // footer.
    const bool paged = topTen_ != kAnalysisList && topTen_ != kTopTenList;
    const QString title = topTen_ == kTopTenList      ? QStringLiteral("最有价值的生意")
                          : topTen_ == kAnalysisList ? QStringLiteral("生意列表")
                                                     : configTitle(timeType_, stageType_);
    setTitle(title);
    navigationItem()->setTitle(title);
    UITableView* table = tableView();
    table->setTableFooterView(new UIView);
    const QRectF screen = UIScreen::mainScreen().bounds();
    table->setFrame(QRectF(0, 0, screen.width(), screen.height()));
    // The margins are left, top, right and bottom. The table fills the whole screen, and the top
    // inset of 64 starts its rows lower, clear of the translucent bar.
    table->setContentInset(QMarginsF(0, 64, 0, 0));
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    // Shown as the table's background while the list is empty; kept between times.
    iNothingView()->setKeptByOwner(true);
    // Despite its name this is the next page a pull up asks for. Page 1 comes from the header, so
    // it starts at 2.
    totalPage = 2;
    setupHeaderRefresh(true, paged);
}

void ZQHomeBusiDetailViewController::viewWillAppear(bool animated)
{
    ZQHomeDealListController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQHomeBusiDetailViewController::viewWillDisappear(bool animated)
{
    ZQHomeDealListController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQHomeBusiDetailViewController::headerRefreshing()
{
    if (topTen_ == kTopTenList)
        topTenRefresh();
    else if (topTen_ == kAnalysisList)
        requestAnalysisList();
    else
        requestKind(true);
}

void ZQHomeBusiDetailViewController::footerRefreshing()
{
    // These two lists come in a single reply, so a pull up just ends the refresh.
    if (topTen_ == kTopTenList || topTen_ == kAnalysisList) {
        endRefresh();
        return;
    }
    requestKind(false);
}

void ZQHomeBusiDetailViewController::requestAnalysisList()
{
    // Each call starts a new list, so of several quick refreshes only the reply to the last one is
    // taken.
    const quint64 number = ++listNumber_;
    auto param = std::make_shared<ZQBusinessStateAnalysisRowParamsModel>();
    // The time type is kept as text and this request wants a number; text that is not a number
    // becomes 0.
    param->setTimeType(timeType_.toLongLong());
    param->setStage(stage_);
    param->setStatus(status_);
    param->setSub(sub_);
    QPointer<ZQHomeBusiDetailViewController> self(this);
    ZQCRMTool::getAnalysisListWithParam(
        param,
        [self, number](const QVariant& result) {
            if (self && self->listNumber_ == number)
                self->takeRows(rowsOf(result), false);
        },
        [self, number](const std::optional<Error>& error) {
            // A failure of an older request must not hide the progress panel or end the refresh of
            // a newer one.
            if (!self || self->listNumber_ != number)
                return;
            HudToast::hideHUD();
            self->endRefresh();
            // A transport failure or no connection was shown by the request
            // path. The toast goes up after the path has hidden its panels,
            // which would take it down with them.
            if (const QString text = failureToast(error); !text.isEmpty())
                QTimer::singleShot(0, self.data(), [text] { HudToast::showError(text); });
        },
        this);
}

void ZQHomeBusiDetailViewController::topTenRefresh()
{
    // The new number matters twice here, because takeRows appends for this list: if two
    // overlapping replies were both taken, the deals would be listed twice.
    const quint64 number = ++listNumber_;
    auto param = std::make_shared<ZQBusinessListParamer>();
    param->setPage(QStringLiteral("1"));
    param->setScope(QStringLiteral("7"));
    // Sorting by AmountPlan downwards and asking for page 1 with ten rows leaves the choice of the
    // ten to the service; nothing is sorted or cut here.
    param->setSortAttr(QStringLiteral("AmountPlan"));
    param->setSortDir(QStringLiteral("desc"));
    param->setRowsPerPage(QStringLiteral("10"));
    auto conds = ZQRecord::newList();
    conds->append(condition(QStringLiteral("Stage"), QStringLiteral("10"), QStringLiteral("5,6")));
    conds->append(condition(QStringLiteral("Status"), QStringLiteral("4"), QStringLiteral("3")));
    param->setConds(conds);
    QPointer<ZQHomeBusiDetailViewController> self(this);
    ZQContactRequest::getCustomerListWithParam(
        param,
        [self, number](const QVariant& result) {
            if (!self || self->listNumber_ != number)
                return;
            // The ten are final once they came: no more pulling down.
            if (!self->takeRows(rowsOf(result), true))
                self->setNeedHeaderRefresh(false);
        },
        [self, number](const std::optional<Error>&) {
            // The header stays enabled after a failure, so the user can pull again.
            if (!self || self->listNumber_ != number)
                return;
            HudToast::hideHUD();
            self->endRefresh();
        },
        this);
}

// Common end of the two unpaged lists. It returns whether the whole list is empty afterwards, not
// just the page, and topTenRefresh uses that to keep pulling enabled until deals have come.
bool ZQHomeBusiDetailViewController::takeRows(const QVariantList& page, bool append)
{
    HudToast::hideHUD();
    const std::shared_ptr<QVariantList> rows = dataArray();
    if (!append)
        rows->clear();
    rows->append(page);
    // The background has to be decided after the rows are in; null takes the empty-list view away
    // again.
    tableView()->setBackgroundView(rows->isEmpty() ? iNothingView() : nullptr);
    endRefresh();
    return rows->isEmpty();
}

void ZQHomeBusiDetailViewController::requestKind(bool firstPage)
{
    // Only a first page opens a new list number; a following page keeps the current one, so a
    // refresh begun in the meantime makes its reply stale and its rows are not mixed into the new
    // list.
    if (firstPage)
        ++listNumber_;
    const quint64 number = listNumber_;
    auto param = std::make_shared<ZQBusinessListParamer>();
    // Following pages use the stored counter, which moves only in the success handler: after page
    // 2 arrives it is 3, and if page 3 fails it is still 3.
    param->setPage(firstPage ? QStringLiteral("1") : QString::number(totalPage));
    param->setScope(QStringLiteral("7"));
    param->setStageType(stageType_);
    param->setTimeType(timeType_);
    QPointer<ZQHomeBusiDetailViewController> self(this);
    ZQContactRequest::getCustomerListWithParam(
        param,
        [self, number, firstPage](const QVariant& result) {
            if (!self || self->listNumber_ != number)
                return;
            HudToast::hideHUD();
            const std::shared_ptr<QVariantList> rows = self->dataArray();
            const QVariantList page = rowsOf(result);
            // The old rows stay visible until the new first page is here, so a failed refresh does
            // not empty the list.
            if (firstPage)
                rows->clear();
            rows->append(page);
            self->endRefresh();
            UITableView* table = self->tableView();
            RefreshFooter* footer = table->refreshFooter();
            // A full page suggests that another may follow. If the total is an exact multiple of
            // the page size, it takes one more request, with a short or empty reply, to find the
            // end.
            const bool more = countOf(result) >= kRowsPerPage;
            if (firstPage) {
                // Reopening the footer has to come before the check below, so that a first page
                // which is already short can close it again.
                if (footer)
                    footer->resetNoMoreData();
                self->totalPage = 2;
                table->setBackgroundView(rows->isEmpty() ? self->iNothingView() : nullptr);
            } else {
                ++self->totalPage;
            }
            // The footer is closed after a short page, but not for an empty list, where the
            // background view is what the user sees.
            if (footer && !more && !rows->isEmpty())
                footer->noticeNoMoreData();
        },
        [self, number](const std::optional<Error>&) {
            if (!self || self->listNumber_ != number)
                return;
            // The page stays: the next pull asks for it again.
            HudToast::hideHUD();
            self->endRefresh();
        },
        this);
}
