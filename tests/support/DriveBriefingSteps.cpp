// Steps of crm-drive for the briefing feed: "tap counter "记录"" taps the
// first shown counter of a briefing card with that caption (its caption and
// value are labels of one control, so a text alone may name either);
// "tap briefing action|edit|delete" taps that button of the first card that
// shows it (the like/comment button, the edit or the delete button).
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

namespace {

const DriveSteps::Registration kTapCounter(
    QStringLiteral("tap counter"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3) {
            *error = QStringLiteral("use: tap counter \"caption\"");
            return false;
        }
        const auto shownCounter = [&]() -> UIView* {
            return driver.findFirst([&](UIView* v) {
                auto* counter = qobject_cast<ZQBrienfingSummaryView*>(v);
                return counter && ScreenDriver::isShown(counter) && counter->textLabel()->text() == w[2];
            });
        };
        ScreenDriver::pumpUntil([&] { return shownCounter() != nullptr; }, DriveSteps::kWaitMs);
        UIView* counter = shownCounter();
        if (counter && driver.tap(counter))
            return true;
        *error = QStringLiteral("no counter \"%1\" shows").arg(w[2]);
        return false;
    });

const DriveSteps::Registration kTapBriefingButton(
    QStringLiteral("tap briefing"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        const QString which = w.value(2);
        if (w.size() != 3 || (which != QLatin1String("action") && which != QLatin1String("edit") &&
                              which != QLatin1String("delete"))) {
            *error = QStringLiteral("use: tap briefing action|edit|delete");
            return false;
        }
        const auto buttonOf = [&which](ZQTheBriefingCell* card) -> UIView* {
            if (which == QLatin1String("edit"))
                return card->iEditBtn();
            if (which == QLatin1String("delete"))
                return card->iDeleteBtn();
            return card->replyBtn();
        };
        // The button of the card of the lowest row among those on screen.
        const auto shownButton = [&]() -> UIView* {
            ZQTheBriefingCell* first = nullptr;
            for (UIView* v : driver.findAll([](UIView* v) { return qobject_cast<ZQTheBriefingCell*>(v) != nullptr; })) {
                auto* card = static_cast<ZQTheBriefingCell*>(v);
                if (!ScreenDriver::isShown(card) || !ScreenDriver::isShown(buttonOf(card)) || !card->stampPath)
                    continue;
                if (!first || card->stampPath->row < first->stampPath->row)
                    first = card;
            }
            return first ? buttonOf(first) : nullptr;
        };
        ScreenDriver::pumpUntil([&] { return shownButton() != nullptr; }, DriveSteps::kWaitMs);
        UIView* button = shownButton();
        // A card is taller than the screen: its buttons below are scrolled
        // up to the middle of the screen first, as a person would.
        auto* card = button ? qobject_cast<ZQTheBriefingCell*>(button->parentWidget()) : nullptr;
        for (QWidget* up = button; up && !card; up = up->parentWidget())
            card = qobject_cast<ZQTheBriefingCell*>(up);
        UITableView* table = nullptr;
        for (QWidget* up = card; up && !table; up = up->parentWidget())
            table = qobject_cast<UITableView*>(up);
        if (card && table && card->stampPath) {
            const IndexPath path = *card->stampPath;
            const double top = table->rectForRowAtIndexPath(path).top() +
                               button->convertRectToView(button->bounds(), card).top();
            table->setContentOffset(QPointF(0, qMax(0.0, top - 250)));
            ScreenDriver::pump(50);
            if (auto* shown = qobject_cast<ZQTheBriefingCell*>(table->cellForRowAtIndexPath(path)))
                button = buttonOf(shown);
        }
        if (button && driver.tap(button))
            return true;
        *error = QStringLiteral("no briefing card shows its %1 button").arg(which);
        return false;
    });

} // namespace
