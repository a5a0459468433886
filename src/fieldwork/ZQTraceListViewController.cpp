/*
 * Loads a check-in history page by page and shows it grouped by day. Pull-down, pull-up, the
 * status-bar tap and a finished check-in all lead to requestPage(), whose reply goes to
 * applyPage(); that stores the flat list in dataArray() and has sortSection() derive `dataDict`
 * and `sections` from it. The row callbacks read that derived pair, so a change of the rows must
 * be regrouped before the table reloads. Deletion runs from the swipe through an alert to
 * deleteTrace(), which filters the flat list and regroups likewise. `userID` has to be set before
 * viewDidLoad(), which chooses title and button by it and starts loading.
 */
#include "fieldwork/ZQTraceListViewController.h"

#include "fieldwork/ZQTraceTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/ZQCheckTool.h"
#include "records/DaySections.h"
#include "records/ZQBaseModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/MasterFlag.h"
#include "shell/UIBarButtonItemExtension.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration
kRegistration(QString::fromLatin1(ZQTraceListViewController::kResourceName),
              []() -> UIViewController* { return new ZQTraceListViewController; });

// A reply with exactly this count leaves the pull-up active; applyPage() ends the paging on any
// other.
constexpr qint64 kFullPage = 25;
constexpr double kBadgeWidth = 109;
constexpr double kBadgeHeight = 16;

// Key function handed to DaySections for grouping and sorting. A null trace, or one without a
// time, yields an empty string instead of a null dereference.
QString dateOf(const ZQTraceListViewController::Trace& trace)
{
    return trace && trace->Time() ? trace->Time()->Date() : QString();
}

} // namespace

ZQTraceListViewController::ZQTraceListViewController(QObject* parent) : ZQListViewController(parent)
{
}

ZQTraceListViewController::~ZQTraceListViewController() = default;

// Created on first use and then reused, which lets the tool notice a second start while a check-in
// is running. The member is a QPointer, so if the tool is destroyed the next call makes a new one.
ZQCheckTool* ZQTraceListViewController::checkTool()
{
    if (!checkTool_)
        checkTool_ = new ZQCheckTool(this);
    return checkTool_;
}

void ZQTraceListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    initData();
    initView();
}

// requestPage() calls this too when `params` is null, so a load started before viewDidLoad() still
// has an object to fill.
void ZQTraceListViewController::initData()
{
    params = std::make_shared<ZQTraceListParams>();
    dataDict.clear();
}

void ZQTraceListViewController::initView()
{
    UITableView* table = tableView();
    if (userID.isEmpty()) {
        setTitle(QStringLiteral("我的轨迹"));
        // The button's closure keeps only a guarded pointer, so a tap delivered after the screen
        // is gone does nothing.
        QPointer<ZQTraceListViewController> self(this);
        navigationItem()->setRightBarButtonItem(UIBarButtonItemExtension::itemWithTarget(
            this,
            [self] {
                if (self)
                    self->rightButtonAction();
            },
            QStringLiteral("nav_img_21_n"), QStringLiteral("nav_img_21_h")));
    }
    if (table) {
        hideExtraCellLineForTableView(table);
        table->setSeparatorColor(Style::clearColor());
    }
    // Starts the header at once: page 1 loads as the screen opens.
    setupHeaderRefresh(true, true);
    // No page has come yet: should the first fail, a pull-up asks for page 1.
    currentPage = 0;
}

// A completed check-in takes the same path as a pull-down: page 1 is fetched afresh and replaces
// the list, so the new entry comes from the server and is not inserted locally.
void ZQTraceListViewController::rightButtonAction()
{
    QPointer<ZQTraceListViewController> self(this);
    // The tool ignores a second start while one check-in runs.
    checkTool()->checkCompleteSuccess([self] {
        if (self)
            self->headerRefreshing();
    });
}

void ZQTraceListViewController::headerRefreshing()
{
    requestPage(1);
}

// The page number advances only in applyPage(), once a page has arrived. With currentPage at 2, a
// failed page 3 is therefore asked for again by the next pull-up and not skipped.
void ZQTraceListViewController::footerRefreshing()
{
    requestPage(currentPage + 1);
}

// Starting the header is preferred because it also shows the refresh indicator. With no header, or
// one already refreshing, page 1 is requested directly, and that load supersedes the one still
// running.
void ZQTraceListViewController::scrollViewDidScrollToTop(UIScrollView*)
{
    UITableView* table = tableView();
    RefreshHeader* header = table ? table->refreshHeader() : nullptr;
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

// Lifts the end-of-data mark that applyPage() may have put on the footer, so that pull-up works
// again after a fresh first page.
void ZQTraceListViewController::setAllStateClear()
{
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter())
            footer->resetNoMoreData();
}

// currentPage is 0 until a page has arrived; the clamp makes that a request for page 1.
void ZQTraceListViewController::requestWorkPath()
{
    requestPage(currentPage < 1 ? 1 : currentPage);
}

// Sends one page request and ties its reply to the present value of firstPageLoads_. Only
// first-page loads raise the counter, so a later page shares the number of the first page it
// extends. For example, page 3 asked for at count 1 is dropped if a pull-down has raised the count
// to 2 before it arrives.
void ZQTraceListViewController::requestPage(qint64 page)
{
    if (!params)
        initData();
    // The counter must rise before it is captured below: this load then carries the new number,
    // and replies to all earlier loads become stale.
    if (page <= 1) {
        page = 1;
        ++firstPageLoads_;
    }
    params->setPage(QString::number(page));
    // For the user's own list no user is set on the request.
    if (!userID.isEmpty())
        params->setUser(userID);
    // One progress message however many loads overlap: the newest reply hides it.
    HudToast::hideHUDForView(view());
    HudToast::showMessage(QStringLiteral("加载中…"), view());
    // Copied now, so the callbacks can compare it with the counter as it stands when the reply
    // comes.
    const quint64 asked = firstPageLoads_;
    QPointer<ZQTraceListViewController> self(this);
    ZQCRMTool::getTraceListWithParam(
        params,
        [self, asked, page](const QVariant& result) {
            if (!self)
                return;
            if (asked != self->firstPageLoads_) {
                // Rows of an older load would mix with the newer first page.
                return;
            }
            self->applyPage(result, page);
        },
        [self, asked](const std::optional<Error>&) {
            if (!self)
                return;
            HudToast::hideHUDForView(self->view());
            // A stale failure must not stop the newer load's indicators.
            if (asked == self->firstPageLoads_)
                self->endRefresh();
        },
        this);
}

// Turns an accepted reply into table content. Page 1 replaces the rows and a later page is
// appended; grouping, footer and empty view are then brought into line before the single reload at
// the end. A reply that does not convert to ZQTraceResult, or has no list, counts as an empty
// page.
void ZQTraceListViewController::applyPage(const QVariant& result, qint64 page)
{
    HudToast::hideHUDForView(view());
    endRefresh();
    const auto reply = recordCast<ZQTraceResult>(result);
    const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
    // Gathered in a new list, so the one held until now is not edited in place.
    auto rows = std::make_shared<QVariantList>();
    if (page == 1) {
        *rows = list;
    } else {
        *rows = *dataArray();
        rows->append(list);
    }
    setDataArray(rows);
    currentPage = page;
    sortSection(*rows);
    // Has to come before the count check below: it clears the end mark of an earlier load, and the
    // check may set the mark again for this page.
    if (page == 1)
        setAllStateClear();
    UITableView* table = tableView();
    RefreshFooter* footer = table ? table->refreshFooter() : nullptr;
    // Judged on all rows so far, not on this page alone: an empty page 3 keeps the table visible
    // and goes on to the footer check.
    if (rows->isEmpty()) {
        if (table)
            table->setBackgroundView(iNothingView());
    } else {
        if (table)
            table->setBackgroundView(nullptr);
        if (footer) {
            // Any count other than a full page ends the paging.
            const QVariant count = reply ? reply->count() : QVariant();
            bool ok = false;
            // Parsed through text, so a number and a numeric string are treated alike. 25 keeps
            // the footer active, while 24, 0 or a missing count ends the paging.
            const qint64 value = count.toString().toLongLong(&ok);
            if (!ok || value != kFullPage)
                footer->endRefreshingWithNoMoreData();
        }
    }
    if (table)
        table->reloadData();
}

// The row goes only after the server has answered with error_code "0"; any other answer leaves the
// list untouched. Rows are matched by ID and not by position, because a page may have arrived
// since the swipe.
void ZQTraceListViewController::deleteTrace(const QString& traceID)
{
    auto param = std::make_shared<ZQTraceDeleteParams>();
    param->setID(traceID);
    QPointer<ZQTraceListViewController> self(this);
    // The deletion goes out and is answered also when the list closes meanwhile.
    ZQCRMTool::deleteTraceWithParam(
        param,
        [self, traceID](const QVariant& result) {
            const auto reply = recordCast<ZQBaseResult>(result);
            if (!reply || reply->error_code() != QLatin1String("0"))
                return;
            // On the list while it stands: the alert's window may still be closing.
            HudToast::showSuccess(QStringLiteral("删除成功"), self ? self->view() : nullptr);
            if (!self)
                return;
            auto rows = std::make_shared<QVariantList>();
            for (const QVariant& row : *self->dataArray()) {
                const auto trace = recordCast<ZQTraceModel>(row);
                // An entry that does not convert to a trace is kept, as nothing shows it to be the
                // deleted one.
                if (!trace || trace->ID() != traceID)
                    rows->append(row);
            }
            self->setDataArray(rows);
            self->sortSection(*rows);
            if (UITableView* table = self->tableView())
                table->reloadData();
        },
        [self](const std::optional<Error>&) {
            if (self)
                HudToast::hideHUDForView(self->view());
        });
}

// Regroups the whole flat list by day. Entries that are not a ZQTraceModel are skipped: they stay
// in dataArray() but get no row. Call it after setDataArray() and before reloadData(), or the
// table goes on showing the former rows.
void ZQTraceListViewController::sortSection(const QVariantList& traces)
{
    QList<Trace> rows;
    rows.reserve(traces.size());
    for (const QVariant& value : traces)
        if (auto trace = recordCast<ZQTraceModel>(value))
            rows.append(trace);
    DaySections::group(rows, dateOf, dataDict, sections);
}

// Orders by the same dateOf() key that sortSection() groups by.
QList<ZQTraceListViewController::Trace>
ZQTraceListViewController::sortMyTraceByDate(const QList<Trace>& traces)
{
    return DaySections::sortedByDate(traces, dateOf, DaySections::dateCollator());
}

QStringList ZQTraceListViewController::sortKeyByDate(const QStringList& keys)
{
    return DaySections::sortedKeys(keys, DaySections::dateCollator());
}

// Both indices are checked because an index path can outlive the rows it was made for. A day
// missing from `dataDict` reads as an empty list, which also ends in null.
ZQTraceListViewController::Trace ZQTraceListViewController::traceAt(int section, int row) const
{
    if (section < 0 || section >= sections.size())
        return nullptr;
    const QList<Trace> day = dataDict.value(sections.at(section));
    return row >= 0 && row < day.size() ? day.at(row) : nullptr;
}

// A flag that is present outranks the owner of the list: switched off it blocks deletion even in
// the user's own list, and switched on it allows deletion in another user's.
bool ZQTraceListViewController::canDelete(const ZQTraceModel& trace) const
{
    const QVariant flag = trace.CanDel();
    if (!flag.isValid() || flag.isNull())
        return userID.isEmpty();
    return MasterFlag::isOn(flag);
}

// Counts `dataDict`, while rows and headers are looked up through `sections`, so the two must hold
// the same days.
int ZQTraceListViewController::numberOfSectionsInTableView(UITableView*)
{
    return int(dataDict.size());
}

int ZQTraceListViewController::numberOfRowsInSection(UITableView*, int section)
{
    if (section < 0 || section >= sections.size())
        return 0;
    return int(dataDict.value(sections.at(section)).size());
}

// Tries a reusable cell, then the layout resource, then plain construction, so the table gets a
// cell even if the first two yield null.
UITableViewCell* ZQTraceListViewController::cellForRowAtIndexPath(UITableView* table,
                                                                  const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQTraceTableViewCell*>(table->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(ZQTraceTableViewCell::kReuseIdentifier)));
    if (!cell)
        cell = ZQTraceTableViewCell::fromResource();
    if (!cell)
        cell = new ZQTraceTableViewCell;
    cell->handleDataWithModel(traceAt(indexPath.section, indexPath.row));
    return cell;
}

double ZQTraceListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return kRowHeight;
}

double ZQTraceListViewController::heightForHeaderInSection(UITableView*, int)
{
    return kHeaderHeight;
}

// Builds a new view on each call, with picture and label sharing one centred frame. At a width of
// 375 the badge starts at x = (375 - 109) / 2 = 133 and y = (36 - 16) / 2 = 10.
UIView* ZQTraceListViewController::viewForHeaderInSection(UITableView*, int section)
{
    const double width = view()->bounds().width();
    auto* header = new UIView;
    header->setFrame(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#efeef4")));
    header->setBorderWidth(0.5);
    header->setBorderColor(Style::rgba(229, 229, 229, 1));
    const QRectF badge((width - kBadgeWidth) / 2, (kHeaderHeight - kBadgeHeight) / 2, kBadgeWidth,
                       kBadgeHeight);
    auto* picture = new UIImageView(header);
    picture->setFrame(badge);
    picture->setImage(UIImage::imageNamed(QStringLiteral("bg_img_21")));
    // Created after the picture so that the text lies above it.
    auto* label = new UILabel(header);
    label->setFrame(badge);
    label->setBackgroundColor(Style::clearColor());
    label->setTextAlignment(NSTextAlignment::Center);
    label->setFont(Style::systemFont(10));
    label->setTextColor(Style::whiteColor());
    const QString key = sections.value(section);
    // The rows of a section share one date, so the first one can supply the weekday. Without a
    // time the weekday stays empty and the key stands alone.
    const Trace newest = traceAt(section, 0);
    const QString week = newest && newest->Time() ? newest->Time()->Week() : QString();
    label->setText(QStringLiteral("%1  %2").arg(key, week));
    return header;
}

bool ZQTraceListViewController::shouldHighlightRowAtIndexPath(UITableView*, const IndexPath&)
{
    return true;
}

// Passes the highlight on as selection, so that the cell's setSelected() colours the name while
// the finger is down; didUnhighlightRowAtIndexPath() takes it back.
void ZQTraceListViewController::didHighlightRowAtIndexPath(UITableView* table,
                                                           const IndexPath& indexPath)
{
    if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
        cell->setSelected(true);
}

void ZQTraceListViewController::didUnhighlightRowAtIndexPath(UITableView* table,
                                                             const IndexPath& indexPath)
{
    if (UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath))
        cell->setSelected(false);
}

// A tap opens nothing, so the selection is dropped at once and the row does not stay marked.
void ZQTraceListViewController::didSelectRowAtIndexPath(UITableView* table,
                                                        const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
}

// Decides whether the swipe is offered. commitEditingStyle() asks canDelete() again, since the
// rows may have changed in between.
bool ZQTraceListViewController::canEditRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    const Trace trace = traceAt(indexPath.section, indexPath.row);
    return trace && canDelete(*trace);
}

UITableViewCell::EditingStyle
ZQTraceListViewController::editingStyleForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return UITableViewCell::EditingStyle::Delete;
}

QString
ZQTraceListViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView*,
                                                                             const IndexPath&)
{
    return QStringLiteral("删除");
}

void ZQTraceListViewController::commitEditingStyle(UITableView*, UITableViewCell::EditingStyle,
                                                   const IndexPath& indexPath)
{
    const Trace trace = traceAt(indexPath.section, indexPath.row);
    if (!trace || !canDelete(*trace))
        return;
    // The trace is fixed now: a page arriving while the alert shows may
    // move rows, and "确定" must still delete the one swiped.
    const QString traceID = trace->ID();
    QPointer<ZQTraceListViewController> self(this);
    UIAlertView::showWithTitle(
        QString(), QStringLiteral("确认删除签到信息?"), QStringLiteral("取消"),
        {QStringLiteral("确定")}, [self, traceID, indexPath](int buttonIndex) {
            if (!self)
                return;
            if (buttonIndex == 0) {
                if (UITableView* table = self->tableView()) {
                    // Rows may have been replaced while the alert was up, so the old path is
                    // checked before use. The section test comes first because the row count is
                    // asked for that section.
                    if (indexPath.section < table->numberOfSections() &&
                        indexPath.row < table->numberOfRowsInSection(indexPath.section))
                        table->reloadRowsAtIndexPaths({indexPath}, UITableView::RowAnimation::None);
                    table->hideDeleteConfirmation(false);
                }
                return;
            }
            self->deleteTrace(traceID);
        });
}
