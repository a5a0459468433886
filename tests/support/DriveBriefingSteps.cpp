// Steps of crm-drive for the briefing feed: "tap counter "记录"" taps the
// first shown counter of a briefing card with that caption (its caption and
// value are labels of one control, so a text alone may name either).
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "briefing/ZQBriefingDataView.h"
#include "ui/UILabel.h"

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

} // namespace
