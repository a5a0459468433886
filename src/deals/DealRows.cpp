/*
 * Helpers through which the deal list screens read answers, keep late answers out and move on to a
 * deal or a new deal form. An answer first passes the number check of newestOnly and is then
 * unpacked by listOf, timestampOf or countOf, which give an empty value or 0 when it does not cast
 * to a list result. The functions keep no state of their own: the request counter belongs to the
 * calling screen.
 */
#include "deals/DealRows.h"

#include "deals/ZQCreatBusiInputViewController.h"
#include "foundation/Error.h"
#include "kits/addressbook/CustomerNameFilter.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DetailRoutes.h"
#include "shell/ZQListViewController.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int kDealFlashMs = 500;

} // namespace

namespace DealRows {

QVariantList listOf(const QVariant& result)
{
    const auto reply = recordCast<ZQBuinessListResult>(result);
    if (!reply || !reply->list())
        return {};
    const QVariantList list = *reply->list();
    // The cast reaches the record that the row holds, so setName changes the returned rows
    // although `list` is const. A name of "Pump", a line break and "North" reads "Pump North"
    // afterwards. Rows of another type stay in the list untouched.
    for (const QVariant& row : list)
        if (const auto deal = recordCast<ZQBuinessListModel>(row); deal && deal->Name().contains(QLatin1Char('\n')))
            deal->setName(QString(deal->Name()).replace(QLatin1Char('\n'), QLatin1Char(' ')));
    return list;
}

QString timestampOf(const QVariant& result)
{
    const auto reply = recordCast<ZQBuinessListResult>(result);
    return reply ? reply->timestamp() : QString();
}

QVariantList filterByName(const QVariantList& rows, const QString& text)
{
    QVariantList found;
    // The typed text is folded once for all rows. The check for empty comes after the folding, so
    // a text that folds to nothing finds nothing either.
    const QString wanted = CustomerNameFilter::folded(text);
    if (wanted.isEmpty())
        return found;
    QString scratch;
    for (const QVariant& row : rows) {
        const auto deal = recordCast<ZQBuinessListModel>(row);
        if (!deal)
            continue;
        const QString name = deal->Name();
        if (!name.isEmpty() && CustomerNameFilter::foldedContains(name, wanted, scratch))
            found.append(row);
    }
    return found;
}

qint64 countOf(const QVariant& result)
{
    const auto reply = recordCast<ZQBuinessListResult>(result);
    return reply ? reply->count().toLongLong() : 0;
}

void openDeal(UIViewController* list, UITableView* table, const IndexPath& indexPath,
              const std::shared_ptr<ZQBuinessListModel>& deal)
{
    if (auto* cell = qobject_cast<ZQBusinessListCell*>(table ? table->cellForRowAtIndexPath(indexPath) : nullptr)) {
        cell->iCompanyNameLabel()->setHighlighted(true);
        cell->iPriceLabel()->setHighlighted(true);
        QPointer<ZQBusinessListCell> flashed(cell);
        QPointer<UITableView> guardedTable(table);
        // `list` is the timer's context, so nothing runs once it is destroyed. The cell and the
        // table can go before that, which is why both are held by guarded pointers and tested
        // separately.
        QTimer::singleShot(kDealFlashMs, list, [flashed, guardedTable, indexPath, deal] {
            if (guardedTable)
                guardedTable->deselectRowAtIndexPath(indexPath, true);
            if (!flashed)
                return;
            flashed->cellForDataSource(deal);
            flashed->iCompanyNameLabel()->setHighlighted(false);
            flashed->iPriceLabel()->setHighlighted(false);
        });
    }
    // The push waits neither for the timer nor for a cell: a row without a ZQBusinessListCell
    // opens its detail without the flash.
    UINavigationController* navigation = list ? list->navigationController() : nullptr;
    if (!navigation || !deal)
        return;
    DetailRoutes::openDealDetail(navigation, deal->ID());
}

NewestOnly newestOnly(ZQListViewController* screen, quint64* counter, std::function<void(const QVariant&)> answered)
{
    // Raising the counter here already outdates the earlier handlers, before the new request is
    // sent. With the counter at 4 this request becomes 5; a further call makes it 6, and the
    // answer to 5 is then dropped.
    const quint64 number = ++*counter;
    QPointer<ZQListViewController> self(screen);
    NewestOnly handlers;
    handlers.success = [self, counter, number, answered = std::move(answered)](const QVariant& result) {
        // `self` is tested first because `counter` points into the screen and must not be read
        // after it is gone. The number stays valid after an answer, so a second answer to the same
        // request passes too.
        if (self && *counter == number)
            answered(result);
    };
    handlers.failure = [self, counter, number](const std::optional<Error>&) {
        if (!self || *counter != number)
            return;
        HudToast::hideHUD();
        HudToast::hideHUDForView(self->view());
        self->endRefresh();
    };
    return handlers;
}

void pushNewDealForm(UIViewController* opener, const QVariantMap& customer)
{
    UINavigationController* navigation = opener ? opener->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* form = ResourceRegistry::shared().make<ZQCreatBusiInputViewController>();
    if (!form)
        return;
    form->setCanNotSlideToPop(true);
    form->iCustomerDic = customer;
    navigation->pushViewController(form, true);
}

void startBelowBars(UITableView* table)
{
    if (!table)
        return;
    table->setContentInset(QMarginsF(0, Style::kTopBarsHeight, 0, 0));
    table->setScrollIndicatorInsets(QMarginsF(0, Style::kTopBarsHeight, 0, 0));
    // With an inset of h, an offset of -h puts the first row h below the table's top edge, just
    // under the bars.
    table->setContentOffset(QPointF(0, -Style::kTopBarsHeight));
}

void setBarTranslucent(UINavigationController* navigation, bool translucent)
{
    if (navigation)
        navigation->navigationBar()->setTranslucent(translucent);
}

} // namespace DealRows
