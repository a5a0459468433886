/*
 * Runs the deal-state screen: a period header, a table of expandable stages and a won and lost
 * footer. requestData() fetches the stages for the current period and scope, and handleResult()
 * splits them between footer and table. A tap on a section toggles it and loads its rows when it
 * has none yet; a tap on a row or footer half opens the matching deals. currentTimeType_ and sub_
 * hold the filter shared by these requests, and generation_ lets late replies be dropped. Section
 * and row state lives in the records in h_array_, and the table is reloaded from them.
 */
#include "crm/ZQBusinessStateAnalysisViewController.h"

#include "crm/ZQBusinessAnalysisTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/HomeRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQBusinessStateAnalysisViewController::kResourceName),
    [] { return new ZQBusinessStateAnalysisViewController; });

constexpr qint64 kNotStartedStage = 0;
// These two stages are shown in the footer and never become table sections.
constexpr qint64 kWonStage = 5;
constexpr qint64 kLostStage = 6;

// Whether a share ("45%", "0%", "0.0%") counts any deal: the stages 1 to 4
// stand as a funnel even when empty, the stage before them only when deals
// sit in it. A share that is no number is shown as it came.
bool hasShare(const QString& per)
{
    QString number = per.trimmed();
    if (number.endsWith(QLatin1Char('%')))
        number.chop(1);
    bool ok = false;
    const double value = number.toDouble(&ok);
    // "45%" gives 45 and counts, "0.0%" gives 0 and does not. An empty text fails to parse and
    // does not count, while "--" fails too but counts because it is not empty.
    return ok ? value > 0 : !number.isEmpty();
}

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

ZQBusinessStateAnalysisViewController::ZQBusinessStateAnalysisViewController(QObject* parent)
    : ZQListViewController(parent)
{
}

ZQBusinessStateAnalysisViewController::~ZQBusinessStateAnalysisViewController() = default;

void ZQBusinessStateAnalysisViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(text("生意状态分析"));
    navigationItem()->setTitle(text("生意状态分析"));
    UITableView* table = tableView();
    table->setSeparatorColor(Style::clearColor());
    table->setTableFooterView(new UIView);
    initTopView();
}

// Places the three parts and then starts the first request. The footer must exist before a reply
// arrives, since handleResult() writes into it.
void ZQBusinessStateAnalysisViewController::initTopView()
{
    const QRectF screen = UIScreen::mainScreen().bounds();
    headerView_ = new ZQBusinessAnalysisHeaderView(QRectF(0, 0, screen.width(), ZQBusinessAnalysisHeaderView::kHeight));
    headerView_->setDelegate(this);
    view()->addSubview(headerView_);
    // Header, table and footer share this height. With 600, the footer starts at 600 - 56 = 544,
    // and the table starts at 37 with a height of 600 - 37 - 56 = 507, ending where the footer
    // begins.
    const double below = heightBelowTopBars();
    h_footerView_ = new ZQBusinessAnalysisFooterView(
        QRectF(0, below - ZQBusinessAnalysisFooterView::kHeight, screen.width(), ZQBusinessAnalysisFooterView::kHeight));
    h_footerView_->setDelegate(this);
    view()->addSubview(h_footerView_);
    // Matches the button that the period header marks as selected at the start.
    currentTimeType_ = 1;
    h_array_.clear();
    dataArray()->clear();
    tableView()->setFrame(QRectF(0, ZQBusinessAnalysisHeaderView::kHeight, screen.width(),
                                 below - ZQBusinessAnalysisHeaderView::kHeight - ZQBusinessAnalysisFooterView::kHeight));
    requestData(1);
}

void ZQBusinessStateAnalysisViewController::requestData(qint64 timeType)
{
    QPointer<ProgressHUD> hud = HudToast::showMessage(text("正在加载..."));
    // Called first in both callbacks, before the checks, so that a request takes down its own wait
    // even when its reply is outdated or the screen is gone.
    const auto hide = [hud] {
        if (hud)
            hud->hide(true);
    };
    auto param = std::make_shared<ZQBusinessStateAnalysisSectionParamsModel>();
    param->setTimeType(timeType);
    param->setSub(sub_);
    // Each request takes a new number, and a reply counts only if its number is still the latest.
    // If request 4 is followed by request 5, the reply to 4 is dropped even if it comes last.
    const quint64 asked = ++generation_;
    QPointer<ZQBusinessStateAnalysisViewController> self(this);
    ZQCRMTool::getBusinessAnalysisWithParam(
        param,
        [self, hide, asked](const QVariant& result) {
            hide();
            if (!self || asked != self->generation_)
                return;
            if (result.metaType() == QMetaType::fromType<ListPtr>()) {
                // A bare array of stages leaves the scope button as it is.
                const ListPtr entries = result.value<ListPtr>();
                // The entries go into a new list, so later changes to the screen's list leave the
                // reply's own list alone. A missing list becomes an empty one.
                self->setDataArray(std::make_shared<QVariantList>(entries ? *entries : QVariantList()));
            } else {
                const auto reply = recordCast<ZQBusinessStateAnalysisSectionResultModel>(result);
                const ListPtr entries = reply ? reply->list() : ListPtr();
                self->setDataArray(std::make_shared<QVariantList>(entries ? *entries : QVariantList()));
                // Without a readable reply the flag is empty, which buildRightView() treats as not
                // "1".
                self->buildRightView(reply ? reply->isMaster() : QString());
            }
            // handleResult() appends, so the old sections must be cleared first or they would show
            // twice.
            self->h_array_.clear();
            self->handleResult();
            self->tableView()->reloadData();
        },
        [self, hide, asked](const std::optional<Error>&) {
            hide();
            if (!self || asked != self->generation_)
                return;
            // A failed request empties the table instead of leaving stages of the earlier period
            // under the new choice.
            self->h_array_.clear();
            self->tableView()->reloadData();
        },
        this);
}

// Sends stage 5 and 6 to the footer and appends the rest to h_array_ in the order received. Stage
// 0 with "0%" is left out, while stage 3 with "0%" stays. Because of this, a section's index need
// not equal its stage number.
void ZQBusinessStateAnalysisViewController::handleResult()
{
    for (const QVariant& value : *dataArray()) {
        const auto entry = recordCast<ZQBusinessStateAnalysisSectionResultModel>(value);
        if (!entry)
            continue;
        if (entry->stage() == kWonStage)
            h_footerView_->handleWonData(entry->per());
        else if (entry->stage() == kLostStage)
            h_footerView_->handleLostData(entry->per());
        else if (entry->stage() != kNotStartedStage || hasShare(entry->per()))
            h_array_.append(value);
    }
}

// Only the exact text "1" asks for the button to be shown.
void ZQBusinessStateAnalysisViewController::buildRightView(const QString& isMaster)
{
    QPointer<ZQBusinessStateAnalysisViewController> self(this);
    CrmAnalysisLook::showScopeButton(this, isMaster == QLatin1String("1"), QStringLiteral("nav_103"), [self] {
        if (self)
            self->selectSection();
    });
}

// The choice is kept in sub_, which the later stage, row and deal requests carry along. The stages
// are then asked for again with the period unchanged.
void ZQBusinessStateAnalysisViewController::selectSection()
{
    QPointer<ZQBusinessStateAnalysisViewController> self(this);
    CrmAnalysisLook::pushScopePicker(this, false, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        self->sub_ = choice;
        self->navigationItem()->setTitle(choice ? choice->name() : QString());
        self->requestData(self->currentTimeType_);
    });
}

// value() gives an invalid QVariant for an index outside the list, negative ones included, where
// operator[] would not be allowed. Callers test the result for null.
std::shared_ptr<ZQBusinessStateAnalysisSectionResultModel> ZQBusinessStateAnalysisViewController::sectionAt(int section) const
{
    return recordCast<ZQBusinessStateAnalysisSectionResultModel>(h_array_.value(section));
}

// Undoes the offset set in viewForHeaderInSection(): tag 102 is section 2. A tag that matches no
// section is ignored.
void ZQBusinessStateAnalysisViewController::sectionTagWithView(int tag)
{
    const auto tapped = sectionAt(tag - ZQBusinessAnalysisSectionView::kTagBase);
    if (!tapped)
        return;
    // At most one section is open: the tapped one flips, the others close. The comparison is by
    // pointer, so it relies on recordCast() giving the same object for the same entry.
    for (const QVariant& value : h_array_) {
        const auto entry = recordCast<ZQBusinessStateAnalysisSectionResultModel>(value);
        if (entry)
            entry->setH_isSelected(entry == tapped ? !entry->h_isSelected() : false);
    }
    // The reload shows the new arrow at once; the rows follow when their reply arrives. They are
    // then kept on the entry, so opening it again needs no request until the stages are fetched
    // anew.
    tableView()->reloadData();
    if (!tapped->list())
        requestRowData(tapped->stage());
}

void ZQBusinessStateAnalysisViewController::requestRowData(qint64 stage)
{
    auto param = std::make_shared<ZQBusinessStateAnalysisRowParamsModel>();
    param->setTimeType(currentTimeType_);
    param->setStage(stage);
    param->setSub(sub_);
    // Takes the current number without raising it. Row requests for several stages can thus run
    // side by side, and a new requestData() makes them outdated together.
    const quint64 asked = generation_;
    QPointer<ZQBusinessStateAnalysisViewController> self(this);
    ZQCRMTool::getBusinessAnalysisExpandWithParam(
        param,
        [self, asked, stage](const QVariant& result) {
            if (!self || asked != self->generation_)
                return;
            const auto reply = recordCast<ZQBusinessStateAnalysisRowResultModel>(result);
            // The rows belong to the section of the stage asked for, wherever it stands.
            for (const QVariant& value : self->h_array_) {
                const auto entry = recordCast<ZQBusinessStateAnalysisSectionResultModel>(value);
                if (!entry || entry->stage() != stage || !reply)
                    continue;
                // Row 0 is the reply itself, which carries the stage's total, followed by its
                // statuses: a reply with 3 statuses gives 4 rows. cellForRowAtIndexPath() and
                // didSelectRowAtIndexPath() depend on this order.
                ListPtr rows = ZQRecord::newList();
                rows->append(recordVariant(reply));
                if (reply->list())
                    rows->append(*reply->list());
                entry->setList(rows);
                break;
            }
            self->tableView()->reloadData();
        },
        [self, asked](const std::optional<Error>&) {
            if (self && asked == self->generation_)
                self->tableView()->reloadData();
        },
        this);
}

// The period is stored as well as requested, because row requests, scope changes and openDeals()
// read it later.
void ZQBusinessStateAnalysisViewController::scrollToIndex(int period)
{
    currentTimeType_ = period;
    requestData(period);
}

// Any tag other than kWonTag counts as lost. Both halves ask for the statuses "1,2", unlike the
// table's rows, which pass a single one.
void ZQBusinessStateAnalysisViewController::lookForBusiness(int tag)
{
    openDeals(tag == ZQBusinessAnalysisFooterView::kWonTag ? kWonStage : kLostStage, QStringLiteral("1,2"));
}

// Adds the period and scope on screen, so the deals opened match the figures tapped.
void ZQBusinessStateAnalysisViewController::openDeals(qint64 stage, const QString& status)
{
    UINavigationController* navigation = navigationController();
    HomeRoutes::openAnalysisDeals(navigation, QString::number(currentTimeType_), sub_, stage, status);
}

int ZQBusinessStateAnalysisViewController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(h_array_.size());
}

// An open section has no rows until its list has arrived, so it shows just its header meanwhile.
int ZQBusinessStateAnalysisViewController::numberOfRowsInSection(UITableView*, int section)
{
    const auto entry = sectionAt(section);
    return entry && entry->h_isSelected() && entry->list() ? static_cast<int>(entry->list()->size()) : 0;
}

double ZQBusinessStateAnalysisViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQBusinessAnalysisTableViewCell::kRowHeight;
}

double ZQBusinessStateAnalysisViewController::heightForHeaderInSection(UITableView*, int)
{
    return ZQBusinessAnalysisSectionView::kHeight;
}

// A new header is built at each call, so nothing may be kept in the view: the open state is read
// from the entry. The tag must be set here, as it is how a tap finds its section.
UIView* ZQBusinessStateAnalysisViewController::viewForHeaderInSection(UITableView*, int section)
{
    auto* header = new ZQBusinessAnalysisSectionView(
        QRectF(0, 0, UIScreen::mainScreen().bounds().width(), ZQBusinessAnalysisSectionView::kHeight));
    header->setDelegate(this);
    header->setTag(section + ZQBusinessAnalysisSectionView::kTagBase);
    const auto entry = sectionAt(section);
    header->setH_isSelected(entry && entry->h_isSelected());
    header->handleData(entry);
    return header;
}

UITableViewCell* ZQBusinessStateAnalysisViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString reuse = QString::fromLatin1(ZQBusinessAnalysisTableViewCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQBusinessAnalysisTableViewCell*>(table->dequeueReusableCellWithIdentifier(reuse));
    // Without a cell to reuse, one is made through the registry. If that gives none either, a
    // plain cell is returned so the table still gets one.
    if (!cell)
        cell = ResourceRegistry::shared().makeView<ZQBusinessAnalysisTableViewCell>(this);
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, reuse);
    const auto entry = sectionAt(indexPath.section);
    const QVariant row = entry && entry->list() ? entry->list()->value(indexPath.row) : QVariant();
    // Row 0 holds a different record type from the rows after it, so the cast has to follow the
    // row number.
    if (indexPath.row == 0)
        cell->handleListModel(recordCast<ZQBusinessStateAnalysisRowResultModel>(row));
    else
        cell->handleData(recordCast<ZQBusinessStateAnalysisRowListModel>(row));
    return cell;
}

// Used to turn the arrow to its selected picture while the row is pressed;
// didUnhighlightRowAtIndexPath() turns it back. The cast also covers the plain fallback cell,
// which has no arrow.
bool ZQBusinessStateAnalysisViewController::shouldHighlightRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (auto* cell = qobject_cast<ZQBusinessAnalysisTableViewCell*>(table->cellForRowAtIndexPath(indexPath)))
        cell->h_arrowButton()->setSelected(true);
    return true;
}

void ZQBusinessStateAnalysisViewController::didUnhighlightRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (auto* cell = qobject_cast<ZQBusinessAnalysisTableViewCell*>(table->cellForRowAtIndexPath(indexPath)))
        cell->h_arrowButton()->setSelected(false);
}

void ZQBusinessStateAnalysisViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    const auto entry = sectionAt(indexPath.section);
    if (!entry)
        return;
    // "0" stands for the total row, and is also used when the row's record cannot be read. A
    // status row passes its own status.
    QString status = QStringLiteral("0");
    if (indexPath.row > 0 && entry->list()) {
        if (const auto row = recordCast<ZQBusinessStateAnalysisRowListModel>(entry->list()->value(indexPath.row)))
            status = row->status();
    }
    openDeals(entry->stage(), status);
}
