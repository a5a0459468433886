// Steps of crm-drive for the detail screens:
//   tap segment 2                    segment 2 (counted from 1) of the front shown segment switch
//   tap status bar                   what a tap on the status bar does: the shown table scrolls to the top
//   tap span "大单0"                  the clickable span showing that text in a shown timeline text
//   tap record delete                the delete button of the first shown record row that has one
//   tap record picture 2             picture 2 (from 1) of the first shown record row with pictures
//   tap comment "text"               the shown comment line with that text, outside its names
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTableViewCell.h"
#include "ui/NSAttributedString.h"
#include "ui/UIApplication.h"
#include "ui/UIScrollView.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIWindow.h"

#include <algorithm>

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
        // The screen's list may still be coming up: wait for it.
        const bool scrolled = ScreenDriver::pumpUntil(
            [] { return UIScrollView::scrollToTopInView(UIApplication::sharedApplication().keyWindow()); },
            DriveSteps::kWaitMs);
        if (!scrolled) {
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

// The shown record rows, top first.
// Scrolls the nearest scroll view around `view` so that the view shows below
// its content inset, clear of a tab bar laid over the scroll view's foot (a
// finger pushes what it wants well into view); true when it moved.
bool revealInScrollView(UIView* view)
{
    constexpr double kBarClearance = 60;
    for (UIView* up = view->superview(); up; up = up->superview()) {
        auto* scrollView = qobject_cast<UIScrollView*>(up);
        if (!scrollView) continue;
        const QPointF before = scrollView->contentOffset();
        const QRectF inContent(view->mapTo(scrollView, QPointF(0, 0)) + scrollView->bounds().topLeft(),
                               view->frame().size());
        scrollView->scrollRectToVisible(inContent.adjusted(0, 0, 0, kBarClearance), false);
        scrollView->layoutIfNeeded();
        return scrollView->contentOffset() != before;
    }
    return false;
}

QList<YMTableViewCell*> shownRecordRows(ScreenDriver& driver)
{
    QList<YMTableViewCell*> rows;
    for (UIView* view : driver.findAll([](UIView* v) { return qobject_cast<YMTableViewCell*>(v) && ScreenDriver::isShown(v); }))
        rows.append(qobject_cast<YMTableViewCell*>(view));
    std::sort(rows.begin(), rows.end(), [](YMTableViewCell* a, YMTableViewCell* b) {
        return ScreenDriver::screenPointOf(a).y() < ScreenDriver::screenPointOf(b).y();
    });
    return rows;
}

const DriveSteps::Registration kTapRecordDelete(
    QStringLiteral("tap record delete"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3) {
            *error = QStringLiteral("use: tap record delete");
            return false;
        }
        YMButton* button = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                // A row under the bar or a day's header shows its button where no finger reaches it.
                for (YMTableViewCell* row : shownRecordRows(driver))
                    if (DriveSteps::showsAboveBottomBar(row->delButton()) && ScreenDriver::reaches(row->delButton()))
                        return (button = row->delButton()) != nullptr;
                return false;
            },
            DriveSteps::kWaitMs);
        if (!button || !driver.tap(button)) {
            *error = QStringLiteral("no shown record row has a delete button");
            return false;
        }
        return true;
    });

const DriveSteps::Registration kTapRecordPicture(
    QStringLiteral("tap record picture"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        bool number = false;
        const int index = w.value(3).toInt(&number) - 1;
        if (w.size() != 4 || !number || index < 0) {
            *error = QStringLiteral("use: tap record picture N (from 1)");
            return false;
        }
        UIView* picture = nullptr;
        ScreenDriver::pumpUntil(
            [&] {
                for (YMTableViewCell* row : shownRecordRows(driver))
                    if (!row->imageArray().isEmpty())
                        return (picture = row->imageArray().value(index)) != nullptr;
                return false;
            },
            DriveSteps::kWaitMs);
        if (!picture) {
            *error = QStringLiteral("no shown record row has picture %1").arg(index + 1);
            return false;
        }
        // A picture further down is scrolled up into view first, as a finger would.
        revealInScrollView(picture);
        if (!driver.tap(picture)) {
            *error = QStringLiteral("picture %1 does not take a tap").arg(index + 1);
            return false;
        }
        return true;
    });

const DriveSteps::Registration kTapComment(
    QStringLiteral("tap comment"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
        if (w.size() != 3 || w.at(2).isEmpty()) {
            *error = QStringLiteral("use: tap comment \"text\"");
            return false;
        }
        const QString text = w.at(2);
        WFTextView* line = nullptr;
        QList<QRectF> rects;
        const auto findLine = [&] {
            line = nullptr;
            rects.clear();
            for (YMTableViewCell* row : shownRecordRows(driver))
                for (WFTextView* comment : row->ymTextArray())
                    if (!line && ScreenDriver::isShown(comment) && comment->newString().contains(text))
                        line = comment;
            if (!line)
                return false;
            // A line reads "name: text" or "name回复name: text": the
            // finger goes on the part of the match after the names.
            const QString shown = line->newString();
            const int at = int(shown.indexOf(text));
            const int content = int(shown.indexOf(QStringLiteral(": "))) + 2;
            const int first = content > 1 && content < at + int(text.size()) ? qMax(at, content)
                                                                               : at + int(text.size()) - 1;
            rects = line->getSelectedCGRectWithClickRange(NSRange{first, 1});
            return !rects.isEmpty();
        };
        ScreenDriver::pumpUntil(findLine, DriveSteps::kWaitMs);
        // A line below the screen's edge (or under the bar) is scrolled into
        // view first, as a person would, and looked up again.
        if (line && revealInScrollView(line)) {
            ScreenDriver::pump(50);
            ScreenDriver::pumpUntil(findLine, DriveSteps::kWaitMs);
        }
        if (!line || rects.isEmpty()) {
            *error = QStringLiteral("no shown comment line with \"%1\"").arg(text);
            return false;
        }
        driver.tapAt(ScreenDriver::screenPointOf(line, rects.first().center()));
        ScreenDriver::pump(50);
        return true;
    });

} // namespace
