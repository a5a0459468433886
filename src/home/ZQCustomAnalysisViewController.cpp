/*
 * Shows a paged list of customers for one cycle type, loaded through the CRM tool. A pull down
 * starts a new list at page 1 and a pull up asks for the page after the last one that arrived;
 * both go through requestData. Its reply handler updates the paging state and the shared row
 * array, then the footer and the empty-list background. Replies carry the number of the list they
 * belong to, so one for an abandoned list changes nothing.
 */
#include "home/ZQCustomAnalysisViewController.h"

#include "kits/cells/ZQMyCustomerTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DetailRoutes.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQCustomAnalysisViewController::kResourceName),
                                                         [] { return new ZQCustomAnalysisViewController; });

} // namespace

ZQCustomAnalysisViewController::ZQCustomAnalysisViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomAnalysisViewController::~ZQCustomAnalysisViewController() = default;

void ZQCustomAnalysisViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // The row count and the reply handler use this array without a null check, so it has to exist
    // before rows are asked for.
    setDataArray(std::make_shared<QVariantList>());
    const QRectF screen = UIScreen::mainScreen().bounds();
    UITableView* table = tableView();
    table->setFrame(QRectF(0, Style::kTopBarsHeight, screen.width(), screen.height() - Style::kTopBarsHeight));
    // The reply handler puts this view behind the table and takes it away again as the list
    // empties and fills, so it has to outlive its removal.
    iNothingView()->setKeptByOwner(true);
    setupHeaderRefresh(true, true);
    hideExtraCellLineForTableView(table);
}

void ZQCustomAnalysisViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The bar is translucent only while this screen shows; viewWillDisappear sets it back to
    // opaque. Without a navigation controller both steps are skipped.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQCustomAnalysisViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQCustomAnalysisViewController::headerRefreshing()
{
    // The timestamp belongs to the old list; the first page's reply brings the one for the new
    // list.
    h_timestamp_.clear();
    requestData(1);
}

void ZQCustomAnalysisViewController::footerRefreshing()
{
    // A last page shorter than kRowsPerPage was the end of the list: after 12 rows of a possible
    // 25 nothing is requested and the footer is closed. The count starts at 0, so a pull up before
    // a first page has arrived also ends here.
    if (h_currentPageCount_ < kRowsPerPage) {
        endRefresh();
        if (RefreshFooter* footer = tableView() ? tableView()->refreshFooter() : nullptr)
            footer->noticeNoMoreData();
        return;
    }
    requestData(h_currentPage_ + 1);
}

void ZQCustomAnalysisViewController::requestData(qint64 page)
{
    // Only a first page opens a new number; later pages share it. If page 2 was asked under number
    // 3 and a pull down then makes it 4, the late page 2 still carries 3 and is dropped instead of
    // landing in the new list.
    if (page == 1)
        ++listNumber_;
    const quint64 number = listNumber_;
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QString::number(page));
    param->setScope(QStringLiteral("7"));
    param->setCycleType(QString::number(cycleType_));
    // Later pages send back the timestamp from the previous reply; a first page goes without one.
    if (page > 1 && !h_timestamp_.isEmpty())
        param->setTimestamp(h_timestamp_);
    param->setSub(subModel_);
    QPointer<ZQCustomAnalysisViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        param,
        [self, number, page](const QVariant& result) {
            if (!self || self->listNumber_ != number)
                return;
            const auto reply = recordCast<ZQCustomerResult>(result);
            self->h_currentPage_ = page;
            // A result that is no customer reply counts as zero rows, so the next pull up stops
            // instead of asking on.
            self->h_currentPageCount_ = reply ? reply->count().toLongLong() : 0;
            self->h_timestamp_ = reply ? reply->timestamp() : QString();
            const std::shared_ptr<QVariantList> rows = self->dataArray();
            if (page == 1)
                rows->clear();
            if (reply && reply->list())
                rows->append(*reply->list());
            self->endRefresh();
            UITableView* table = self->tableView();
            RefreshFooter* footer = table->refreshFooter();
            // The previous list may have closed the footer at its end; a new list has to open it
            // again.
            if (page == 1 && footer)
                footer->resetNoMoreData();
            table->setBackgroundView(rows->isEmpty() ? self->iNothingView() : nullptr);
        },
        [self, number](const std::optional<Error>&) {
            // A failure from an abandoned list must not end the refresh of the current one. Rows
            // and page counter stay as they were.
            if (self && self->listNumber_ == number)
                self->endRefresh();
        },
        this);
}

void ZQCustomAnalysisViewController::buttonAction(QObject*) {}

int ZQCustomAnalysisViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()); }

double ZQCustomAnalysisViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQMyCustomerTableViewCell::kRowHeight;
}

UITableViewCell* ZQCustomAnalysisViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    auto* cell = ResourceRegistry::shared().makeView<ZQMyCustomerTableViewCell>();
    // When the registry yields no cell, one is constructed directly, so the table still gets a
    // row.
    if (!cell)
        cell = new ZQMyCustomerTableViewCell;
    cell->handleData(variantRecord(dataArray()->value(indexPath.row)));
    return cell;
}

void ZQCustomAnalysisViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    // A row beyond the array gives an empty value and thus no customer, and the tap then opens
    // nothing. The row has been deselected by then in either case.
    const auto customer = recordCast<ZQCustomerModel>(dataArray()->value(indexPath.row));
    UINavigationController* navigation = navigationController();
    if (!customer || !navigation)
        return;
    DetailRoutes::openCustomerDetail(navigation, customer->ID());
}
