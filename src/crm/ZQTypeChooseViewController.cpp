/*
 * Shows a table of scopes that drops over a host list, and reports the tapped row. showIn sets the
 * inputs and then loads the view; viewDidLoad fills plain rows and asks for counts, which later
 * replace them in the same order. viewWillAppear makes the bar opaque and springs the table in, a
 * tap slides it out and then calls chosen_, and viewWillDisappear settles the bar's translucency.
 * resting_ tells the layout callback whether the table may be moved to its resting place. Delayed
 * work holds guarded pointers, since the filter may be destroyed while it waits.
 */
#include "crm/ZQTypeChooseViewController.h"

#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/scopelist/ScopeMenu.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQRecord.h"
#include "server/MasterFlag.h"
#include "ui/RefreshHeader.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UILayoutReportingView.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UIView.h"

#include <algorithm>
#include <utility>

namespace {

constexpr double kHiddenAbove = 64;       // the table starts this far above its own height
// A table of four rows is 176 points high, so this centre puts its bottom edge at 0, the top of
// the view.
constexpr double kSlideUpCentreY = -88;
constexpr double kSlideInDuration = 0.6;
constexpr double kSlideInDamping = 0.7;
constexpr double kSlideInVelocity = 10;
constexpr double kSlideUpDuration = 0.3;
constexpr double kResetAfterSeconds = 1.0;
constexpr double kRefreshEndSeconds = 1.0;
constexpr double kRowFontSize = 14;
constexpr double kDimmingAlpha = 0.2;
constexpr double kTableAlpha = 0.5;

const QString kThemeHex = QStringLiteral("1cbf9b");
const QString kResetHex = QStringLiteral("000000");
const QString kTappedHex = QStringLiteral("#f2f2f2");

bool countsKind(quint64 objType) { return objType <= 2; }

} // namespace

ZQTypeChooseViewController::ZQTypeChooseViewController(QObject* parent) : UIViewController(parent) {}

// Pending colour resets and refresh ends go with the filter (steps_).
ZQTypeChooseViewController::~ZQTypeChooseViewController() = default;

bool ZQTypeChooseViewController::showsDepartmentRow() const { return countsKind(objType) && isMaster; }

// The position of a row matters as well as its text: didSelectRowAtIndexPath hands the index to
// chosen_, and getObjNum builds the same order with counts. A kind above 4 gets no rows.
QStringList ZQTypeChooseViewController::rowsWithoutCounts() const
{
    if (objType == 3)
        return {QStringLiteral("我的简报"), QStringLiteral("提交给我的简报"), QStringLiteral("按人员查看")};
    if (objType == 4)
        return {QStringLiteral("我的部门"), QStringLiteral("兄弟部门")};
    if (!countsKind(objType))
        return {};
    const QString n = noun;
    QStringList rows{QStringLiteral("全部%1").arg(n), QStringLiteral("我负责的%1").arg(n),
                     QStringLiteral("我参与的%1").arg(n), QStringLiteral("我下属的%1").arg(n)};
    if (showsDepartmentRow())
        rows.append(QStringLiteral("按部门查看"));
    return rows;
}

// Has to agree with the number of rows built for the kind, since the table's frame is sized from
// it: customers take 5 * 44 = 220 points for a manager and 4 * 44 = 176 for others.
double ZQTypeChooseViewController::tableHeight() const
{
    if (objType == 3)
        return 3 * kRowHeight;
    if (objType == 4)
        return 2 * kRowHeight;
    return (isMaster ? 5 : 4) * kRowHeight;
}

// With the bar's bottom at 64 and four rows, the centre is 64 + 88 = 152.
double ZQTypeChooseViewController::shownCentreY() const { return restingTop() + tableHeight() / 2; }

double ZQTypeChooseViewController::restingTop() const
{
    // viewIfLoaded keeps a mere question about the place from loading the view. Without a view, a
    // navigation controller or a visible bar the table rests at the top, 0.
    UIView* own = viewIfLoaded();
    UINavigationController* navigation = navigationController();
    if (!own || !navigation || navigation->isNavigationBarHidden())
        return 0;
    UINavigationBar* bar = navigation->navigationBar();
    if (bar->isHidden())
        return 0;
    // Measured on screen, so it holds whether the host's view starts under the
    // bar (translucent) or below it (opaque).
    const double barBottom = bar->convertPointToView(QPointF(0, bar->bounds().height()), own).y();
    // Under a translucent bar ending at 64 the result is 64; where the view starts at the bar's
    // bottom it is 0, and a view lying lower is held at 0.
    return std::max(0.0, barBottom);
}

// Runs when the cover reports a layout. Before the first slide-in and during the slide-up resting_
// is false, so a layout then does not move the table.
void ZQTypeChooseViewController::keepTableAtRest()
{
    if (!resting_ || !tableView_)
        return;
    const QPointF centre(tableView_->center().x(), shownCentreY());
    // An unchanged place leaves a running slide-in alone.
    if (tableView_->center() != centre)
        tableView_->setCenter(centre);
}

UITableView* ZQTypeChooseViewController::tableView()
{
    if (!tableView_) {
        const double height = tableHeight();
        // The table starts out of sight: at a height of 176 its top is at -240 and its bottom at
        // -64.
        auto* table = new UITableView(QRectF(0, -(height + kHiddenAbove), view()->frame().width(), height),
                                      UITableView::Style::Plain);
        table->setTableFooterView(new UIView(QRectF()));
        table->setDelegate(this);
        table->setDataSource(this);
        table->setBackgroundColor(Style::rgba(255, 255, 255, kTableAlpha));
        tableView_ = table;
    }
    return tableView_;
}

void ZQTypeChooseViewController::loadView()
{
    QPointer<ZQTypeChooseViewController> self(this);
    // The dimmed cover tells the filter when it has been laid out anew, so the
    // table can follow the bar.
    setView(new UILayoutReportingView(
        [self] {
            if (self)
                self->keepTableAtRest();
        },
        UIScreen::mainScreen().bounds()));
}

void ZQTypeChooseViewController::viewDidLoad()
{
    UIViewController::viewDidLoad();
    // Read before the table is made, because its height and the department row depend on isMaster.
    isMaster = MasterFlag::loginUserIsMaster();
    view()->addSubview(tableView());
    view()->setBackgroundColor(Style::rgba(0, 0, 0, kDimmingAlpha));
    getObjNum();
    // Rows without counts are shown while the request runs, and they stay if no usable reply
    // comes.
    dataArray = rowsWithoutCounts();
    tableView_->reloadData();

    QPointer<ZQTypeChooseViewController> self(this);
    auto* header = new RefreshHeader(this, [self] {
        if (self)
            self->headerRefreshing();
    });
    header->lastUpdatedTimeLabel()->setHidden(true);
    tableView_->setRefreshHeader(header);
}

void ZQTypeChooseViewController::getObjNum()
{
    if (!countsKind(objType))
        return;
    QPointer<ZQTypeChooseViewController> self(this);
    ZQCRMTool::getObjNumberWithObjType(
        QString::number(objType),
        [self](const QVariant& result) {
            const auto counts = recordCast<ZQObjNumModel>(result);
            if (!self || !counts)
                return;
            const QString n = self->noun;
            // A count the reply leaves out is not shown, rather than shown empty.
            const auto withCount = [](const QString& row, const QString& count) {
                // The row "全部客户" with the count "12" becomes "全部客户（12）".
                return count.isNull() ? row : QStringLiteral("%1（%2）").arg(row, count);
            };
            QStringList rows{withCount(QStringLiteral("全部%1").arg(n), counts->all()),
                             withCount(QStringLiteral("我负责的%1").arg(n), counts->own()),
                             withCount(QStringLiteral("我参与的%1").arg(n), counts->rel()),
                             withCount(QStringLiteral("我下属的%1").arg(n), counts->sub())};
            // The reply's own manager flag is not asked: the login user decides.
            if (self->showsDepartmentRow())
                rows.append(withCount(QStringLiteral("按部门查看"), counts->dept()));
            self->dataArray = rows;
            if (self->tableView_)
                self->tableView_->reloadData();
        },
        {}, this);
}

void ZQTypeChooseViewController::headerRefreshing()
{
    ZQLog(QStringLiteral("刷新"));
    QPointer<ZQTypeChooseViewController> self(this);
    steps_.after(kRefreshEndSeconds, [self] {
        if (self && self->tableView_)
            if (RefreshHeader* header = self->tableView_->refreshHeader())
                header->endRefreshing();
    });
}

void ZQTypeChooseViewController::makeBarOpaque()
{
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQTypeChooseViewController::viewWillAppear(bool animated)
{
    UIViewController::viewWillAppear(animated);
    // Read before makeBarOpaque; after it the stored value would be false whatever the list had.
    if (UINavigationController* navigation = navigationController())
        barWasTranslucent_ = navigation->navigationBar()->isTranslucent();
    makeBarOpaque();
    // The opaque bar moves the host's view down at once, so the slide-in aims
    // at the place the table keeps, not at one measured under the old bar.
    if (UINavigationController* navigation = navigationController())
        navigation->view()->layoutIfNeeded();
    // Set only after the forced layout: if it were true earlier, that layout would put the table
    // in place at once and leave the spring nothing to move.
    resting_ = true;
    QPointer<UITableView> table(tableView());
    const QPointF centre(view()->frame().width() / 2, shownCentreY());
    UIView::animateWithSpring(kSlideInDuration, 0, kSlideInDamping, kSlideInVelocity, {}, [table, centre] {
        if (table)
            table->setCenter(centre);
    });
}

void ZQTypeChooseViewController::viewWillDisappear(bool animated)
{
    UIViewController::viewWillDisappear(animated);
    // Closed over its list, which stays: the bar goes back as the list had it,
    // so the list's rows keep their place right below the bar (a list under a
    // translucent bar holds an inset of the bar's height, which an opaque bar
    // would turn into an empty band). Under a pushed screen it stays opaque.
    UINavigationController* navigation = navigationController();
    UIViewController* host = parentViewController();
    const std::optional<bool> was = std::exchange(barWasTranslucent_, std::nullopt);
    // The saved value comes back only while the host is still the parent and the top screen.
    // Cutting the parent link before the view disappears makes host null and leaves the bar
    // opaque.
    if (navigation && host && was && navigation->topViewController() == host)
        navigation->navigationBar()->setTranslucent(*was);
    else
        makeBarOpaque();
}

int ZQTypeChooseViewController::numberOfRowsInSection(UITableView*, int) { return int(dataArray.size()); }

double ZQTypeChooseViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQTypeChooseViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    // The tap background is made once per cell; font, text and colour below are set each time,
    // since a reused cell may hold those of another row.
    if (!cell) {
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
        auto* tapped = new UIView(cell->bounds());
        tapped->setBackgroundColor(Style::colorFromHex(kTappedHex));
        cell->setSelectedBackgroundView(tapped);
    }
    UILabel* label = cell->textLabel();
    label->setFont(Style::systemFont(kRowFontSize));
    label->setBackgroundColor(Style::clearColor());
    const QString text = dataArray.value(indexPath.row);
    label->setText(text);
    // Counts follow the scope's name, so the current scope stays marked once they arrive.
    const bool current = ScopeMenu::scopeOfRowText(text) == currentType;
    label->setTextColor(current ? Style::colorFromHex(kThemeHex) : Style::blackColor());
    return cell;
}

// Marks the row, slides the table up in 0.3 seconds and then reports the choice; the row's look is
// reset 1 second after the tap, if the filter still lives.
void ZQTypeChooseViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
        cell->textLabel()->setTextColor(Style::colorFromHex(kThemeHex));

    QPointer<ZQTypeChooseViewController> self(this);
    QPointer<UITableView> guardedTable(table);
    const double centreX = table->center().x();
    const qint64 row = indexPath.row;
    // Cleared before the animation starts, or a layout during it would have keepTableAtRest bring
    // the table back down.
    resting_ = false;
    UIView::animate(
        kSlideUpDuration,
        [guardedTable, centreX] {
            if (guardedTable)
                guardedTable->setCenter(QPointF(centreX, kSlideUpCentreY));
        },
        [self, row](bool) {
            if (!self)
                return;
            // The row's text as it reads now, with its count when it has one.
            const QString title = self->dataArray.value(row);
            // A copy: the answer may discard this filter.
            if (const CrmRoutes::TypeChosen chosen = self->chosen_)
                chosen(row, title);
        });

    // The cell is looked up anew by its index path, because the one tapped may by then serve
    // another row or be gone.
    steps_.after(kResetAfterSeconds, [guardedTable, indexPath] {
        if (!guardedTable)
            return;
        if (UITableViewCell* cell = guardedTable->cellForRowAtIndexPath(indexPath))
            cell->textLabel()->setTextColor(Style::colorFromHex(kResetHex));
        guardedTable->deselectRowAtIndexPath(indexPath, true);
    });
}

ZQTypeChooseViewController* ZQTypeChooseViewController::showIn(UIViewController* host, quint64 objType,
                                                               const QString& noun, const QString& currentType,
                                                               CrmRoutes::TypeChosen chosen)
{
    auto* chooser = new ZQTypeChooseViewController;
    // These are set before view() is called below, because loading the view runs viewDidLoad,
    // which reads the kind and the noun.
    chooser->objType = objType;
    chooser->noun = noun;
    chooser->currentType = currentType;
    chooser->setChosen(std::move(chosen));
    // The filter becomes a child before its view is added, so that navigationController(), read in
    // viewWillAppear, can be found through the host as in UIKit.
    host->addChildViewController(chooser);
    UIView* hostView = host->view();
    UIView* cover = chooser->view();
    cover->setFrame(hostView->bounds());
    cover->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    hostView->addSubview(cover);
    chooser->didMoveToParentViewController(host);
    return chooser;
}
