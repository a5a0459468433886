// Steps of crm-drive for the tab bar, free drags, clearing a field, the
// front list's place, the front screen and reading the front alert or toast
// without judging it.
#include "DriveApp.h"
#include "DriveSteps.h"
#include "ScreenDriver.h"
#include "ScreenDriverTables.h"

#include "ui/UINavigationBar.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"
#include "ui/UITextView.h"
#include "ui/UIViewController.h"

#include <QPointF>
#include <cstdio>

namespace {

// Hands back false in every case, so a step can end with `return fail(...)` or chain it as
// `condition || fail(...)`.
bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

// A tab counted from 1, as a person counts them.
bool tabIndex(const QString& word, int count, int* index, QString* error)
{
    // toInt() clears ok for a word that is no number. With four tabs "4" gives index 3, while "0",
    // "5" and "x" are refused and leave *index as it was.
    bool ok = false;
    const int number = word.toInt(&ok);
    if (!ok || number < 1 || number > count)
        return fail(error, QStringLiteral("no tab %1 (the tab bar has %2)").arg(word).arg(count));
    *index = number - 1;
    return true;
}

// The shown tab bar and the index of the tab the step names (word 3, counted
// from 1), or null with the reason.
UITabBar* shownTab(ScreenDriver& driver, const QStringList& w, int* index, QString* error)
{
    // The result of the wait is dropped on purpose: the lookup after it both decides and supplies
    // the pointer.
    ScreenDriver::pumpUntil([&] { return driver.find<UITabBar>() != nullptr; }, DriveSteps::kWaitMs);
    auto* bar = driver.find<UITabBar>();
    if (!bar) {
        fail(error, QStringLiteral("no tab bar shows"));
        return nullptr;
    }
    return tabIndex(w.value(2), int(bar->items().size()), index, error) ? bar : nullptr;
}


QString frontScreenName()
{
    // className() gives the most derived class that carries Q_OBJECT, so a screen class without
    // that macro reports its nearest base that has it. With no front screen the name is empty.
    const UIViewController* screen = DriveApp::frontScreen();
    return screen ? QString::fromLatin1(screen->metaObject()->className()) : QString();
}

void print(const QString& line)
{
    std::printf("%s\n", qPrintable(line));
    // Output to a pipe is block-buffered, so without the flush the reader would get the line late.
    std::fflush(stdout);
}

const DriveSteps::Registration kTapTab(QStringLiteral("tap tab"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    // The words include the step's own name: "tap tab 3" is three words and the number is w[2].
    if (w.size() != 3)
        return fail(error, QStringLiteral("use: tap tab N (counted from 1)"));
    int index = 0;
    UITabBar* bar = shownTab(driver, w, &index, error);
    // Without a bar the chain stops at once and keeps the reason shownTab set; fail() runs only
    // when the tap itself is refused.
    return bar && (driver.tap(bar->itemViews().value(index)) || fail(error, QStringLiteral("tab %1 does not take a tap").arg(w[2])));
});

const DriveSteps::Registration kExpectBadge(QStringLiteral("expect badge"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    if (w.size() != 4)
        return fail(error, QStringLiteral("use: expect badge N \"text\" (\"\" for none)"));
    int index = 0;
    UITabBar* bar = shownTab(driver, w, &index, error);
    if (!bar)
        return false;
    // Read anew at each look, as the badge may change while the events are pumped.
    const auto badge = [&] { return bar->items().at(index)->badgeValue(); };
    // The outcome is judged below by one more read, so the message quotes the badge as it stands
    // after the wait. An absent badge (a null string) equals the "" of the script.
    ScreenDriver::pumpUntil([&] { return badge() == w[3]; }, DriveSteps::kWaitMs);
    return badge() == w[3] || fail(error, QStringLiteral("the badge of tab %1 reads \"%2\"").arg(w[2], badge()));
});

// "tap at X,Y": a tap where a person sees a button without text or tag.
const DriveSteps::Registration kTapAt(QStringLiteral("tap at"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    QPointF at;
    if (w.size() != 3 || !DriveSteps::screenPoint(w[2], &at))
        return fail(error, QStringLiteral("use: tap at X,Y (a point of the screen)"));
    // Neither waits nor checks what lies at the point: the step succeeds as soon as the tap has
    // been sent.
    driver.tapAt(at);
    return true;
});

const DriveSteps::Registration kDrag(QStringLiteral("drag"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    QPointF from, to;
    if (w.size() != 3 || !DriveSteps::screenPoint(w[1], &from) || !DriveSteps::screenPoint(w[2], &to))
        return fail(error, QStringLiteral("use: drag X,Y X,Y (points of the screen)"));
    // Both points were parsed before anything moves, so a malformed second point leaves the screen
    // untouched. "drag 160,400 160,100" goes from y 400 to y 100.
    driver.drag(from, to);
    return true;
});

// The text typed into a field or text view (not its placeholder).
QString typedText(const UIView* input)
{
    // qobject_cast of null is null, so a null input falls through both casts and yields an empty
    // text.
    if (const auto* field = qobject_cast<const UITextField*>(input))
        return field->text();
    if (const auto* view = qobject_cast<const UITextView*>(input))
        return view->text();
    return {};
}

// "erase tag:1906": the field's text deleted key by key, as a person clears
// a field that kept what was typed before (the sign-in's account).
const DriveSteps::Registration kErase(QStringLiteral("erase"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    // ok does double duty: without the "tag:" prefix toInt() is skipped and ok stays false,
    // otherwise toInt() sets it from what follows the four characters.
    bool ok = w.size() == 2 && w[1].startsWith(QLatin1String("tag:"));
    const int tag = ok ? w[1].mid(4).toInt(&ok) : 0;
    if (!ok)
        return fail(error, QStringLiteral("use: erase tag:N"));
    ScreenDriver::pumpUntil([&] { return driver.findByTag(tag) != nullptr; }, DriveSteps::kWaitMs);
    UIView* input = driver.findByTag(tag);
    // This covers both a tag nothing carries (null) and a view of another kind.
    if (!qobject_cast<UITextField*>(input) && !qobject_cast<UITextView*>(input))
        return fail(error, QStringLiteral("no field or text view with tag %1 shows").arg(tag));
    // The number of presses is fixed by the length at the start, so the loop ends even when a key
    // deletes nothing; the check after it then reports what is left.
    for (qsizetype left = typedText(input).size(); left > 0; --left)
        if (!driver.pressBackspace(input))
            return fail(error, QStringLiteral("the field with tag %1 took no key").arg(tag));
    return typedText(input).isEmpty()
           || fail(error, QStringLiteral("the field with tag %1 still holds \"%2\"").arg(tag).arg(typedText(input)));
});

// "expect list top": the front list rests at its top with its first row
// right below the shown navigation bar (no band between them).
// "expect list offset Y": the front list rests at that offset (points).
const DriveSteps::Registration kExpectList(QStringLiteral("expect list"), [](ScreenDriver& driver, const QStringList& w, QString* error) {
    bool ok = w.size() == 3 && w[2] == QLatin1String("top");
    const double wanted = w.size() == 4 && w[2] == QLatin1String("offset") ? w[3].toDouble(&ok) : 0;
    if (!ok)
        return fail(error, QStringLiteral("use: expect list top | expect list offset Y"));
    const bool atTop = w.size() == 3;
    // Holds the last measurement, which becomes the failure message. A look that returns early
    // leaves the earlier text in place.
    QString seen = QStringLiteral("no list shows");
    const auto placed = [&] {
        UITableView* table = ScreenDriverTables::frontTable(driver);
        // A moving list is not judged, or an offset it merely passes through would count as its
        // resting place.
        if (!table || table->isDragging() || table->isDecelerating())
            return false;
        const double offset = table->contentOffset().y();
        if (!atTop) {
            seen = QStringLiteral("the list rests at %1").arg(offset);
            // Half a point of tolerance absorbs rounding: for a wanted 120, 120.3 passes and 120.5
            // does not.
            return qAbs(offset - wanted) < 0.5;
        }
        // The predicate admits navigation bars alone, which is what makes the static_cast valid;
        // no match stays null.
        auto* bar = static_cast<UINavigationBar*>(driver.findFirst([](UIView* v) {
            return qobject_cast<UINavigationBar*>(v) && ScreenDriver::isShown(v);
        }));
        if (!bar)
            return false;
        const double barBottom = ScreenDriver::screenPointOf(bar, QPointF(0, bar->bounds().height())).y();
        // Where the first row's top falls on the screen: a table at y 0 with offset -64 has its
        // content start at 64.
        const double contentTop = ScreenDriver::screenPointOf(table, QPointF()).y() - offset;
        seen = QStringLiteral("the list's top at %1 on the screen, the bar's bottom at %2 (offset %3, inset %4)")
                   .arg(contentTop).arg(barBottom).arg(offset).arg(table->contentInset().top());
        // Two separate conditions: the list is scrolled to its very top (offset equals minus the
        // inset), and that top meets the bar. With a bar bottom at 64, an inset of 84 and offset
        // -84 satisfy the first, but the content starts at 84 and the 20-point band fails the
        // second.
        return qAbs(offset + table->contentInset().top()) < 0.5 && qAbs(contentTop - barBottom) < 0.5;
    };
    return ScreenDriver::pumpUntil(placed, DriveSteps::kWaitMs) || fail(error, seen);
});

const DriveSteps::Registration kExpectScreen(QStringLiteral("expect screen"), [](ScreenDriver&, const QStringList& w, QString* error) {
    if (w.size() != 3)
        return fail(error, QStringLiteral("use: expect screen CLASSNAME"));
    ScreenDriver::pumpUntil([&] { return frontScreenName() == w[2]; }, DriveSteps::kWaitMs);
    // Read once after the wait, so the comparison and the message speak of the same screen.
    const QString shown = frontScreenName();
    return shown == w[2] || fail(error, QStringLiteral("the front screen is %1").arg(shown.isEmpty() ? QStringLiteral("none") : shown));
});

const DriveSteps::Registration kPrintAlert(QStringLiteral("print alert"), [](ScreenDriver& driver, const QStringList&, QString*) {
    // Looks once, without a wait: an alert still on its way prints as none, and the step succeeds
    // either way.
    if (!driver.topAlert())
        print(QStringLiteral("alert: none"));
    else
        print(QStringLiteral("alert: \"%1\" \"%2\" [%3]")
                  .arg(driver.alertTitle(), driver.alertMessage(), driver.alertButtons().join(QStringLiteral(", "))));
    return true;
});

const DriveSteps::Registration kPrintToast(QStringLiteral("print toast"), [](ScreenDriver& driver, const QStringList&, QString*) {
    const QString text = driver.toastText();
    // An empty text stands for no toast, so a toast without text would print the same line.
    print(text.isEmpty() ? QStringLiteral("toast: none") : QStringLiteral("toast: \"%1\"").arg(text));
    return true;
});

} // namespace
