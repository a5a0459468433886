#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

struct IndexPath;
class UINavigationController;
class UITableView;
class UIViewController;
class ZQBuinessListModel;
class ZQListViewController;
struct Error;

// What the deal lists share: reading a page of deals and opening a tapped one.
namespace DealRows {

// The deals of a page answer, their names on one line (line breaks become
// spaces in the records, so that the typed filter sees what rows show).
QVariantList listOf(const QVariant& result);
QString timestampOf(const QVariant& result);
// The deals among `rows` whose name contains `text`, regardless of case and
// diacritics, in order; an empty text matches nothing.
QVariantList filterByName(const QVariantList& rows, const QString& text);
// The page limit an answer gives (its `count`; 0 without one).
qint64 countOf(const QVariant& result);
// The tapped row shows its highlight for half a second, then reads as
// before; the deal's detail is pushed at once.
void openDeal(UIViewController* list, UITableView* table, const IndexPath& indexPath,
              const std::shared_ptr<ZQBuinessListModel>& deal);

// Pushes a new deal form on `opener`'s stack, the swipe back off, with
// `customer` ({"ID", "Name"}) as the deal's customer when it has entries.
void pushNewDealForm(UIViewController* opener, const QVariantMap& customer = {});

// The deal lists show under a translucent bar, which the platform does not
// inset a table for: `table`'s rows start below the bars. Set before a
// pull-down starts, which adds its own height to the inset and gives back
// only that.
void startBelowBars(UITableView* table);
// The bar of `navigation` translucent (the list coming into view) or opaque again.
void setBarTranslucent(UINavigationController* navigation, bool translucent);

// The handlers of a numbered request of `screen`: `counter` (a member of
// the screen) is raised, and the handlers act only while no later request
// has raised it again. The answer goes to `answered`; a failure hides the
// overlay and ends both indicators (the rows stay).
struct NewestOnly {
    std::function<void(const QVariant& result)> success;
    std::function<void(const std::optional<Error>& error)> failure;
};
NewestOnly newestOnly(ZQListViewController* screen, quint64* counter, std::function<void(const QVariant&)> answered);

} // namespace DealRows
