/*
 * Shows the sales ranking as one table of departments followed by colleagues, under a header with
 * the team's own figures. A change of period, ordering or department ends in requestData, which
 * asks for the first page and replaces header and rows; footerRefreshing appends later pages. Both
 * keep departments and colleagues in separate lists, and rebuildRows joins them into the table's
 * data. generation_ ties each reply to the reload it belongs to. The row handlers tell a
 * department from a colleague by comparing the row with the size of deptsArray_.
 */
#include "crm/ZQSaleRankViewController.h"

#include "crm/ZQSaleRankTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSaleRankViewController::kResourceName),
                                                         [] { return new ZQSaleRankViewController; });

constexpr double kHeaderTop = 64;
constexpr double kHeaderHeight = 250;
// Rows in a full page, departments and colleagues counted together: 20 and 5 make a full page, 20
// and 4 a short one that ends the list.
constexpr qsizetype kFullPage = 25;

qsizetype sizeOf(const ListPtr& list) { return list ? list->size() : 0; }

} // namespace

ZQSaleRankViewController::ZQSaleRankViewController(QObject* parent) : ZQListViewController(parent) {}

ZQSaleRankViewController::~ZQSaleRankViewController() = default;

void ZQSaleRankViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    navigationItem()->setTitle(QString::fromUtf8("销售团队排行"));
    QPointer<ZQSaleRankViewController> self(this);
    setLeftBarItemWithImageName(QStringLiteral("nav_img_1_nn"), QStringLiteral("nav_img_1_h"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    const QRectF screen = UIScreen::mainScreen().bounds();
    bgIV_ = new UIImageView(QRectF(0, 0, screen.width(), screen.height()));
    bgIV_->setImage(UIImage::imageNamed(CrmAnalysisLook::backgroundName(0, 0)));
    view()->insertSubview(bgIV_, 0);
    headerView_ = new ZQSaleAnalysisView(QRectF(0, kHeaderTop, screen.width(), kHeaderHeight));
    headerView_->setDelegate(this);
    view()->addSubview(headerView_);
    UITableView* table = tableView();
    // The table takes what the header leaves: on a screen 568 high it starts at 64 + 250 = 314 and
    // is 254 high.
    table->setFrame(QRectF(0, kHeaderTop + kHeaderHeight, screen.width(),
                           screen.height() - kHeaderTop - kHeaderHeight));
    table->setBackgroundColor(Style::clearColor());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    setupHeaderRefresh(false, true);
    deptsArray_.clear();
    usersArray_.clear();
    timeType_ = QStringLiteral("1");
    order_ = QStringLiteral("1");
    requestData();
}

void ZQSaleRankViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    CrmAnalysisLook::enterBar(this);
}

void ZQSaleRankViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    CrmAnalysisLook::leaveBar(this);
}

QString ZQSaleRankViewController::sortCode() const
{
    // With no department chosen the null test stops first and the code is "2".
    return sub_ && sub_->type() == QLatin1String("3") ? QStringLiteral("1") : QStringLiteral("2");
}

// Refills the shared dataArray in place, departments first. That order is a rule: the cell colours
// and the tap handler treat rows below deptsArray_.size() as departments. A later page that brings
// departments therefore pushes the colleague rows down.
void ZQSaleRankViewController::rebuildRows()
{
    const std::shared_ptr<QVariantList> rows = dataArray();
    rows->clear();
    rows->append(deptsArray_);
    rows->append(usersArray_);
    tableView()->reloadData();
}

void ZQSaleRankViewController::requestData()
{
    // Back to page 1, so the next load-more asks for page 2. A footer still refreshing is ended
    // here, because the reply it waits for will be dropped as stale and ends nothing.
    currentPage = 1;
    if (RefreshFooter* footer = tableView()->refreshFooter()) {
        if (footer->isRefreshing())
            footer->endRefreshing();
        footer->resetNoMoreData();
    }
    auto param = std::make_shared<ZQSaleAnalysisParamer>();
    param->setTimeType(timeType_);
    param->setOrder(order_);
    if (sub_)
        param->setDeptID(sub_->ID());
    param->setSort(sortCode());
    // Each reload takes a new number. Once request 5 has gone out, a late reply to request 4 finds
    // generation_ at 5 and is ignored.
    const quint64 asked = ++generation_;
    QPointer<ZQSaleRankViewController> self(this);
    ZQCRMTool::getSaleAnalysisWithParam(
        param,
        [self, asked](const QVariant& result) {
            const auto reply = recordCast<ZQSaleAnalysisResult>(result);
            if (!self || asked != self->generation_ || !reply)
                return;
            self->resetUI(reply);
            // A missing list counts as empty, so rows of the former scope do not stay.
            self->deptsArray_ = reply->depts() ? *reply->depts() : QVariantList();
            self->usersArray_ = reply->users() ? *reply->users() : QVariantList();
            self->rebuildRows();
            if (RefreshFooter* footer = self->tableView()->refreshFooter()) {
                if (sizeOf(reply->depts()) + sizeOf(reply->users()) < kFullPage)
                    footer->noticeNoMoreData();
                else
                    footer->resetNoMoreData();
            }
        },
        [self, asked](const std::optional<Error>& error) {
            if (!self || asked != self->generation_)
                return;
            // Only this error code closes the screen; other errors leave the header and rows as
            // they were.
            if (error && error->code == CrmAnalysisLook::kClosingCode)
                CrmAnalysisLook::closeLater(self);
        },
        this);
}

void ZQSaleRankViewController::footerRefreshing()
{
    // The next page is held locally and currentPage moves only after a full reply, so after a
    // failed request the same page is asked for again.
    const qint64 page = currentPage + 1;
    auto param = std::make_shared<ZQSaleAnalysisParamer>();
    param->setTimeType(timeType_);
    param->setDeptID(sub_ ? sub_->ID() : QStringLiteral("0"));
    param->setPage(QString::number(page));
    param->setRowsPerPage(QString::number(kFullPage));
    param->setSort(sortCode());
    param->setOrder(order_);
    // Copied without taking a new number: load-more belongs to the current reload, and a reload
    // started meanwhile makes this reply stale, so rows of the old period or department are not
    // appended to the new ones.
    const quint64 asked = generation_;
    QPointer<ZQSaleRankViewController> self(this);
    ZQCRMTool::getSaleAnalysisMoreListWithParam(
        param,
        [self, asked, page](const QVariant& result) {
            if (!self || asked != self->generation_)
                return;
            self->endRefresh();
            const auto reply = recordCast<ZQSaleAnalysisResult>(result);
            if (reply && reply->depts())
                self->deptsArray_.append(*reply->depts());
            if (reply && reply->users())
                self->usersArray_.append(*reply->users());
            self->rebuildRows();
            const qsizetype rows = reply ? sizeOf(reply->depts()) + sizeOf(reply->users()) : 0;
            RefreshFooter* footer = self->tableView()->refreshFooter();
            // The counter takes the page only when it came full; a short
            // page ends the list and leaves the counter where it was.
            if (rows >= kFullPage) {
                self->currentPage = page;
                if (footer)
                    footer->resetNoMoreData();
            } else if (footer) {
                footer->noticeNoMoreData();
            }
        },
        [self, asked](const std::optional<Error>&) {
            if (self && asked == self->generation_)
                self->endRefresh();
        },
        this);
}

void ZQSaleRankViewController::resetUI(const std::shared_ptr<ZQSaleAnalysisResult>& reply)
{
    if (!reply)
        return;
    QPointer<ZQSaleRankViewController> self(this);
    CrmAnalysisLook::showScopeButton(this, reply->isMaster() == QLatin1String("1"), QStringLiteral("nav_109"), [self] {
        if (self)
            self->selectSection();
    });
    const QString rank = reply->rank();
    // No rank, like rank "0", leaves nothing to say on the line.
    const bool hideRank = rank.isEmpty() || rank == QLatin1String("0");
    headerView_->teamRankLable()->setHidden(hideRank);
    if (!hideRank)
        headerView_->teamRankLable()->setText(QString::fromUtf8("同级部门中排名N0.%1").arg(rank));
    headerView_->pamentCountLable()->setText(QString::fromUtf8("回款生意数%1笔").arg(reply->paidCount()));
    // Both values go in through one arg call, so a percent sign in the first is not taken for a
    // place marker.
    headerView_->percentLable()->setText(QStringLiteral("%1    %2").arg(reply->payment(), reply->completeRate()));
    // Text that is not a number converts to 0, so an empty rank picks its picture as rank 0.
    bgIV_->setImage(UIImage::imageNamed(CrmAnalysisLook::backgroundName(reply->total().toLongLong(), rank.toLongLong())));
}

void ZQSaleRankViewController::selectSection()
{
    QPointer<ZQSaleRankViewController> self(this);
    // The choice is stored before requestData, which takes the department ID and sort code from
    // it. A null choice removes the department scope.
    CrmAnalysisLook::pushScopePicker(this, true, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        self->sub_ = choice;
        self->navigationItem()->setTitle(choice ? choice->name() : QString());
        self->requestData();
    });
}

void ZQSaleRankViewController::clickedButton1AtIndex(int tag)
{
    // Period buttons carry consecutive tags: the third has position 2 and gives period "3". A tag
    // outside the range keeps the period, yet the list is still reloaded.
    const int position = tag - ZQSaleAnalysisView::kFirstPeriodTag;
    if (position >= 0 && position < ZQSaleAnalysisView::kPeriodCount)
        timeType_ = QString::number(position + 1);
    requestData();
}

void ZQSaleRankViewController::clickedButton2AtIndex(int tag)
{
    if (tag == ZQSaleAnalysisView::kOrderByRateTag)
        order_ = QStringLiteral("2");
    else if (tag == ZQSaleAnalysisView::kOrderByAmountTag)
        order_ = QStringLiteral("1");
    requestData();
}

int ZQSaleRankViewController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double ZQSaleRankViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQSaleRankTableViewCell::kRowHeight;
}

UITableViewCell* ZQSaleRankViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString reuse = QString::fromLatin1(ZQSaleRankTableViewCell::kResourceName);
    // A reusable cell is taken first, then one from the registry; the plain cell is the last
    // resort, so the table does not receive null.
    auto* cell = qobject_cast<ZQSaleRankTableViewCell*>(table->dequeueReusableCellWithIdentifier(reuse));
    if (!cell)
        cell = ResourceRegistry::shared().makeView<ZQSaleRankTableViewCell>(reuse, this);
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, reuse);
    cell->handleData(recordCast<ZQSaleAnalysisModel>(dataArray()->value(indexPath.row)), indexPath.row,
                     static_cast<int>(deptsArray_.size()));
    return cell;
}

void ZQSaleRankViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // With 3 departments, taps on rows 0 to 2 end here and row 3 opens the first colleague.
    if (indexPath.row < deptsArray_.size())
        return;
    if (const auto colleague = recordCast<ZQSaleAnalysisModel>(dataArray()->value(indexPath.row)))
        UIAvatarImageView::toUser(colleague->ID(), this);
}
