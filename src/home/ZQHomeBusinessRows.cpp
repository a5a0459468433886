/*
 * Makes and fills deal rows and answers taps on them. The two free functions do the work; the
 * controller base looks up the record of a row in dataArray and hands it over with its own filling
 * and DelayedSteps. Row count, cell and tap all read that same array, so a subclass only has to
 * keep it filled.
 */
#include "home/ZQHomeBusinessRows.h"

#include "kits/cells/ZQBusinessListCell.h"
#include "records/ZQCustomerModel.h"
#include "routes/DetailRoutes.h"
#include "toolkit/base/DelayedSteps.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>

namespace {

constexpr double kFeedbackSeconds = 0.5;

} // namespace

namespace ZQHomeBusinessRows {

UITableViewCell* cellFor(UITableView* table, const std::shared_ptr<ZQBuinessListModel>& deal, Filling filling)
{
    auto* cell = qobject_cast<ZQBusinessListCell*>(
        table ? table->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQBusinessListCell::kReuseIdentifier))
              : nullptr);
    // A cell is loaded when the table is null or has none to reuse. If loading fails as well, a
    // bare cell goes back, so the caller never gets null.
    if (!cell)
        cell = ZQBusinessListCell::load();
    if (!cell)
        return new UITableViewCell;
    // Set on every pass, because a dequeued cell still carries the values of its last use.
    cell->iBusinessType = 0;
    if (deal) {
        if (filling == Filling::HomePage)
            cell->homePageHandleData(deal);
        else
            cell->cellForDataSource(deal);
    }
    cell->setSeparatorInset(QMarginsF());
    cell->setLayoutMargins(QMarginsF());
    return cell;
}

void openDeal(UIViewController* list, UITableView* table, const IndexPath& indexPath,
              const std::shared_ptr<ZQBuinessListModel>& deal, DelayedSteps& steps)
{
    if (!deal)
        return;
    if (auto* cell = qobject_cast<ZQBusinessListCell*>(table ? table->cellForRowAtIndexPath(indexPath) : nullptr)) {
        cell->iNameLabel()->setTextColor(Style::titleColor());
        cell->iPriceLabel()->setHighlighted(true);
        cell->iCompanyNameLabel()->setHighlighted(true);
        // Cell and table may be gone when the delayed step runs, so both are held weakly. The deal
        // is held by shared pointer, which keeps its name and stage readable even if the list has
        // been cleared by then.
        QPointer<ZQBusinessListCell> tapped(cell);
        QPointer<UITableView> guardedTable(table);
        steps.after(kFeedbackSeconds, [tapped, guardedTable, indexPath, deal] {
            if (guardedTable)
                guardedTable->deselectRowAtIndexPath(indexPath, false);
            if (!tapped)
                return;
            tapped->changeLabel(deal->Name(), ZQBusinessListCell::stageText(deal->Stage()));
            tapped->iPriceLabel()->setHighlighted(false);
            tapped->iCompanyNameLabel()->setHighlighted(false);
        });
    }
    // The push does not wait for the feedback: the row is reset behind the opened detail. Without
    // a navigation stack only the feedback happens.
    UINavigationController* navigation = list ? list->navigationController() : nullptr;
    if (!navigation)
        return;
    DetailRoutes::openDealDetail(navigation, deal->ID());
}

} // namespace ZQHomeBusinessRows

ZQHomeDealListController::ZQHomeDealListController(ZQHomeBusinessRows::Filling filling, QObject* parent)
    : ZQListViewController(parent), filling_(filling)
{
}

ZQHomeDealListController::~ZQHomeDealListController() = default;

int ZQHomeDealListController::numberOfRowsInSection(UITableView*, int) { return int(dataArray()->size()); }

double ZQHomeDealListController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQBusinessListCell::kRowHeight;
}

UITableViewCell* ZQHomeDealListController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // value() gives an invalid QVariant for a row past the end, where at() would assert.
    return ZQHomeBusinessRows::cellFor(table, recordCast<ZQBuinessListModel>(dataArray()->value(indexPath.row)), filling_);
}

void ZQHomeDealListController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    ZQHomeBusinessRows::openDeal(this, table, indexPath, recordCast<ZQBuinessListModel>(dataArray()->value(indexPath.row)),
                                 steps_);
}
