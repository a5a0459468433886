// Steps of crm-drive for the profile screens:
//   tap text segment 2               segment 2 (counted from 1) of the front shown text segment
//                                    bar (the honour titles' "棒棒哒" / "羞羞哒")
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "toolkit/WJSegmentedControl.h"

namespace {

const DriveSteps::Registration kTapTextSegment(
    QStringLiteral("tap text segment"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int number = w.value(3).toInt(&ok);
        if (w.size() != 4 || !ok || number < 1) {
            *error = QStringLiteral("use: tap text segment N (from 1)");
            return false;
        }
        WJSegmentedControl* bar = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                bar = qobject_cast<WJSegmentedControl*>(driver.findFirst([](UIView* v) {
                    return qobject_cast<WJSegmentedControl*>(v) && ScreenDriver::isShown(v);
                }));
                return bar != nullptr;
            },
            DriveSteps::kWaitMs);
        const int count = bar ? static_cast<int>(bar->sectionTitles().size()) : 0;
        if (!bar || number > count) {
            *error = QStringLiteral("no shown text segment bar with segment %1").arg(number);
            return false;
        }
        const QRectF bounds = bar->bounds();
        const double width = bounds.width() / count;
        driver.tapAt(ScreenDriver::screenPointOf(bar, QPointF(width * (number - 0.5), bounds.height() / 2)));
        ScreenDriver::pump(50);
        if (bar && bar->selectedSegmentIndex() != number - 1) {
            *error = QStringLiteral("segment %1 did not take the tap").arg(number);
            return false;
        }
        return true;
    });

} // namespace
