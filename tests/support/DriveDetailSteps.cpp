// Steps of crm-drive for the detail screens:
//   tap segment 2                    segment 2 (counted from 1) of the front shown segment switch
//   tap status bar                   what a tap on the status bar does: the shown table scrolls to the top
//   tap span "大单0"                  the clickable span showing that text in a shown timeline text
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "timeline/WFTextView.h"
#include "ui/NSAttributedString.h"
#include "ui/UIApplication.h"
#include "ui/UIScrollView.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIWindow.h"

namespace {

const DriveSteps::Registration kTapSegment(
    QStringLiteral("tap segment"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool ok = false;
        const int number = w.value(2).toInt(&ok);
        if (w.size() != 3 || !ok || number < 1) {
            *error = QStringLiteral("use: tap segment N (from 1)");
            return false;
        }
        UISegmentedControl* segments = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                segments = qobject_cast<UISegmentedControl*>(driver.findFirst([](UIView* v) {
                    return qobject_cast<UISegmentedControl*>(v) && ScreenDriver::isShown(v);
                }));
                return segments && segments->isUserInteractionEnabled();
            },
            DriveSteps::kWaitMs);
        if (!segments || number > segments->numberOfSegments()) {
            *error = QStringLiteral("no shown segment switch with segment %1").arg(number);
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(segments, segments->rectForSegmentAtIndex(number - 1).center()));
        ScreenDriver::pump(50);
        if (segments && segments->selectedSegmentIndex() != number - 1) {
            *error = QStringLiteral("segment %1 did not take the tap").arg(number);
            return false;
        }
        return true;
    });

const DriveSteps::Registration kTapStatusBar(
    QStringLiteral("tap status bar"), [](ScreenDriver&, const QStringList& w, QString* error) {
        if (w.size() != 3) {
            *error = QStringLiteral("use: tap status bar");
            return false;
        }
        if (!UIScrollView::scrollToTopInView(UIApplication::sharedApplication().keyWindow())) {
            *error = QStringLiteral("no single shown scroll view scrolls to the top");
            return false;
        }
        ScreenDriver::pump(50);
        return true;
    });

const DriveSteps::Registration kTapSpan(
    QStringLiteral("tap span"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3 || w.at(2).isEmpty()) {
            *error = QStringLiteral("use: tap span \"text\"");
            return false;
        }
        const QString text = w.at(2);
        WFTextView* view = nullptr;
        QList<QRectF> rects;
        ScreenDriver::pumpUntil(
            [&] {
                rects.clear();
                view = qobject_cast<WFTextView*>(driver.findFirst([&text](UIView* v) {
                    auto* t = qobject_cast<WFTextView*>(v);
                    return t && ScreenDriver::isShown(t) && t->newString().contains(text);
                }));
                if (!view)
                    return false;
                const int at = int(view->newString().indexOf(text));
                rects = view->getSelectedCGRectWithClickRange(NSRange{at, int(text.size())});
                return !rects.isEmpty();
            },
            DriveSteps::kWaitMs);
        if (!view || rects.isEmpty()) {
            *error = QStringLiteral("no shown timeline text with \"%1\"").arg(text);
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(view, rects.first().center()));
        ScreenDriver::pump(50);
        return true;
    });

} // namespace
