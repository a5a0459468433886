// Steps of crm-drive for the briefing feed: "tap counter "记录"" taps the
// first shown counter of a briefing card with that caption (its caption and
// value are labels of one control, so a text alone may name either);
// "tap briefing action|edit|delete" taps that button of the first card that
// shows it (the like/comment button, the edit or the delete button);
// "tap briefing card" taps that card's time line, opening its briefing;
// "tap reply row N" taps the N-th (from 1) comment row of the briefing
// detail on its free right end, away from the names; "turn wheel -1" drags
// the first shown wheel that many rows from the one it rests on (a period
// earlier or later, whatever today is). In the briefing editor, "tap toolbar
// "btn_220_nn"" taps the shown keyboard-toolbar item drawn with that image;
// "expect bars raised|rest" waits until the shown keyboard toolbar stands on
// the keyboard (at least 270 high) or rests 44 high, down to the bottom of
// its screen, with the option bar right on top of it.
#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ScreenDriverPickers.h"

#include "briefing/BriefingInputView.h"
#include "briefing/OptionLimitView.h"
#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UITableView.h"
#include "ui/UIToolbar.h"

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
                              which != QLatin1String("delete") && which != QLatin1String("card"))) {
            *error = QStringLiteral("use: tap briefing action|edit|delete|card");
            return false;
        }
        const auto buttonOf = [&which](ZQTheBriefingCell* card) -> UIView* {
            if (which == QLatin1String("edit"))
                return card->iEditBtn();
            if (which == QLatin1String("delete"))
                return card->iDeleteBtn();
            if (which == QLatin1String("card"))
                return card->iTimeLabel();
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
            const auto shownButtonAt = [table, path, &buttonOf]() -> UIView* {
                auto* shown = qobject_cast<ZQTheBriefingCell*>(table->cellForRowAtIndexPath(path));
                return shown ? buttonOf(shown) : nullptr;
            };
            const auto centre = [](UIView* v) { return QPointF(v->bounds().width() / 2, v->bounds().height() / 2); };
            if (DriveSteps::tapWhenReached(driver, shownButtonAt, centre, error))
                return true;
            *error = QStringLiteral("the briefing card's %1 button: %2").arg(which, *error);
            return false;
        }
        if (button && driver.tap(button))
            return true;
        *error = QStringLiteral("no briefing card shows its %1 button").arg(which);
        return false;
    });

const DriveSteps::Registration kTapReplyRow(
    QStringLiteral("tap reply"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool number = false;
        const int n = w.value(3).toInt(&number);
        if (w.size() != 4 || w[2] != QLatin1String("row") || !number || n < 1) {
            *error = QStringLiteral("use: tap reply row N");
            return false;
        }
        // The N-th comment row of the table that shows comment rows.
        UITableView* table = nullptr;
        ScreenDriver::pumpUntil([&] {
            UIView* reply = driver.findFirst(
                [](UIView* v) { return qobject_cast<YMReplyCell*>(v) != nullptr && ScreenDriver::isShown(v); });
            for (QWidget* up = reply; up && !table; up = up->parentWidget())
                table = qobject_cast<UITableView*>(up);
            return table != nullptr;
        }, DriveSteps::kWaitMs);
        // Each row in turn is brought to the middle, as a person scrolls to it.
        int seen = 0;
        for (int row = 1; table && row < table->numberOfRowsInSection(0); ++row) {
            table->scrollToRowAtIndexPath(IndexPath(0, row), UITableView::ScrollPosition::Middle, false);
            if (!qobject_cast<YMReplyCell*>(table->cellForRowAtIndexPath(IndexPath(0, row))) || ++seen != n)
                continue;
            // The finger lands once nothing lies over the row any more: the
            // answer bar's shade until it has sent, the wait panel until the
            // service answered.
            const auto cell = [table, row]() -> UIView* {
                return qobject_cast<YMReplyCell*>(table->cellForRowAtIndexPath(IndexPath(0, row)));
            };
            const auto freeEnd = [](UIView* v) { return QPointF(v->bounds().width() - 20, v->bounds().height() - 8); };
            if (DriveSteps::tapWhenReached(driver, cell, freeEnd, error))
                return true;
            *error = QStringLiteral("reply row %1: %2").arg(n).arg(*error);
            return false;
        }
        *error = QStringLiteral("no reply row %1 shows").arg(n);
        return false;
    });

const DriveSteps::Registration kTurnWheel(
    QStringLiteral("turn wheel"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool number = false;
        const int by = w.value(2).toInt(&number);
        if (w.size() != 3 || !number) {
            *error = QStringLiteral("use: turn wheel -1");
            return false;
        }
        const auto shownWheel = [&]() -> UIPickerView* {
            return static_cast<UIPickerView*>(driver.findFirst(
                [](UIView* v) { return qobject_cast<UIPickerView*>(v) != nullptr && ScreenDriver::isShown(v); }));
        };
        ScreenDriver::pumpUntil([&] { return shownWheel() != nullptr; }, DriveSteps::kWaitMs);
        UIPickerView* wheel = shownWheel();
        if (wheel && ScreenDriverPickers::pick(driver, wheel, wheel->selectedRowInComponent(0) + by, 0))
            return true;
        *error = QStringLiteral("no shown wheel turns %1 rows").arg(by);
        return false;
    });

BriefingInputView* shownEditorToolbar(ScreenDriver& driver)
{
    return static_cast<BriefingInputView*>(driver.findFirst(
        [](UIView* v) { return qobject_cast<BriefingInputView*>(v) != nullptr && ScreenDriver::isShown(v); }));
}

const DriveSteps::Registration kTapToolbarItem(
    QStringLiteral("tap toolbar"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3) {
            *error = QStringLiteral("use: tap toolbar \"IMAGE\"");
            return false;
        }
        const auto itemView = [&]() -> UIView* {
            BriefingInputView* bar = shownEditorToolbar(driver);
            if (!bar || !bar->toolBar())
                return nullptr;
            for (UIBarButtonItem* item : bar->toolBar()->items())
                if (item && item->image().name() == w[2])
                    return bar->toolBar()->viewForItem(item);
            return nullptr;
        };
        ScreenDriver::pumpUntil([&] { return itemView() != nullptr; }, DriveSteps::kWaitMs);
        UIView* target = itemView();
        if (target && driver.tap(target))
            return true;
        *error = QStringLiteral("no shown toolbar item is drawn with \"%1\"").arg(w[2]);
        return false;
    });

const DriveSteps::Registration kExpectBars(
    QStringLiteral("expect bars"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        const QString how = w.value(2);
        if (w.size() != 3 || (how != QLatin1String("raised") && how != QLatin1String("rest"))) {
            *error = QStringLiteral("use: expect bars raised|rest");
            return false;
        }
        const bool raised = how == QLatin1String("raised");
        QString seen = QStringLiteral("no keyboard toolbar shows");
        const auto placed = [&] {
            BriefingInputView* bar = shownEditorToolbar(driver);
            UIView* screen = bar ? bar->superview() : nullptr;
            auto* option = screen ? static_cast<OptionLimitView*>(driver.findFirst([screen](UIView* v) {
                return qobject_cast<OptionLimitView*>(v) && v->superview() == screen && ScreenDriver::isShown(v);
            }))
                                  : nullptr;
            if (!option)
                return false;
            const QRectF frame = bar->frame();
            seen = QStringLiteral("toolbar %1 high at %2 of %3, option bar at %4")
                       .arg(frame.height())
                       .arg(frame.top())
                       .arg(screen->bounds().height())
                       .arg(option->frame().top());
            const bool high = raised ? frame.height() >= 270 : frame.height() == 44;
            return high && frame.bottom() == screen->bounds().bottom() &&
                   option->frame().bottom() == frame.top();
        };
        if (ScreenDriver::pumpUntil(placed, DriveSteps::kWaitMs))
            return true;
        *error = QStringLiteral("the bars are not %1: %2").arg(how, seen);
        return false;
    });

} // namespace
