/*
 * Holds the tables that map script words to steps and "Class.key" names to screen inputs, along
 * with helpers the steps share. Registration and InputRegistration objects fill the tables as they
 * are constructed; find() then picks the step for a line's words, and setInputs() applies
 * key=value pairs to a screen. tapWhenReached() taps a view once it is at rest and can be hit, and
 * askRunner() puts a question to the process that started this one.
 */
#include "DriveSteps.h"
#include "ScreenDriver.h"

#include "ui/ScreenDisplay.h"
#include "ui/UIScreen.h"
#include "ui/UIScrollView.h"
#include "ui/UIWindow.h"

#include <QHash>
#include <QMetaProperty>
#include <QObject>
#include <QPointF>
#include <QVariant>
#include <cstdio>
#include <optional>

namespace {

// A static inside the function is built on first use. Registrations in other source files run
// during static initialisation in no fixed order, so a plain global might not exist yet when they
// insert.
QHash<QString, DriveSteps::Step>& steps()
{
    static QHash<QString, DriveSteps::Step> registered;
    return registered;
}

QHash<QString, DriveSteps::Input>& inputs()
{
    static QHash<QString, DriveSteps::Input> registered;
    return registered;
}

QString inputName(const QString& className, const QString& key) { return className + QLatin1Char('.') + key; }

} // namespace

namespace DriveSteps {

bool showsAboveBottomBar(UIView* view)
{
    // Judges the single point screenPointOf() gives, not the whole frame: on a screen 667 high, y
    // 618 passes and 619 does not.
    return ScreenDriver::isShown(view)
        && ScreenDriver::screenPointOf(view).y() <= UIScreen::mainScreen().bounds().height() - 49;
}

bool screenPoint(const QString& word, QPointF* at)
{
    const QStringList parts = word.split(QLatin1Char(','));
    bool okX = false, okY = false;
    // "10,20" gives the point (10, 20). Without exactly two parts both flags stay false and *at is
    // untouched; "10,x" also fails, but has already written to *at.
    if (parts.size() == 2)
        *at = QPointF(parts[0].toDouble(&okX), parts[1].toDouble(&okY));
    return okX && okY;
}

// Polls until the view is shown, at rest and hit by a touch at its point, then taps. find() is
// called on each look, so a view replaced meanwhile is picked up. `seen` keeps the latest obstacle
// for the error message.
bool tapWhenReached(ScreenDriver& driver, const std::function<UIView*()>& find,
                    const std::function<QPointF(UIView*)>& at, QString* error)
{
    ScreenDisplay& display = UIScreen::mainScreen().display();
    UIView* target = nullptr;
    QPointF point;
    std::optional<QPointF> lastPoint;
    QString seen = QStringLiteral("it does not show");
    const auto reached = [&] {
        UIView* view = find();
        if (!ScreenDriver::isShown(view)) {
            // Forgetting the point makes a view that comes back prove itself still again.
            lastPoint.reset();
            seen = QStringLiteral("it does not show");
            return false;
        }
        // A pending layout could move the view after its point is measured, so it is done first.
        if (UIWindow* window = view->uiWindow())
            window->layoutIfNeeded();
        for (QWidget* up = view; up; up = up->parentWidget()) {
            auto* scroller = qobject_cast<UIScrollView*>(up);
            if (scroller && (scroller->isTracking() || scroller->isDragging() || scroller->isDecelerating())) {
                lastPoint.reset();
                seen = QStringLiteral("its list still moves");
                return false;
            }
        }
        point = ScreenDriver::screenPointOf(view, at(view));
        // Needs the same point on two looks in a row: with y at 300, 280, 280 the first has
        // nothing to compare, the second differs and the third passes.
        const bool still = lastPoint && *lastPoint == point;
        lastPoint = point;
        if (!still) {
            seen = QStringLiteral("it still moves");
            return false;
        }
        // A view that takes no touches itself (a label) passes the tap to the
        // nearest holder that does: a hit on that holder reaches it too.
        UIView* hit = display.hitTest(point);
        UIView* taker = view;
        while (taker && !taker->isUserInteractionEnabled())
            taker = taker->superview();
        // The hit counts when it is the view, something inside it, or exactly the taker. A sibling
        // inside the taker does not count, as it would take the touch itself. With no hit the loop
        // is skipped, so a null taker cannot match a null hit.
        for (UIView* up = hit; up; up = up->superview())
            if (up == view || hit == taker) {
                target = view;
                return true;
            }
        seen = hit ? QStringLiteral("a %1 lies over it").arg(QString::fromLatin1(hit->metaObject()->className()))
                   : QStringLiteral("nothing takes a tap there");
        return false;
    };
    if (!ScreenDriver::pumpUntil(reached, kWaitMs)) {
        *error = QStringLiteral("a tap at %1,%2 does not reach it: %3").arg(point.x()).arg(point.y()).arg(seen);
        return false;
    }
    driver.tapAt(ScreenDriver::screenPointOf(target, at(target)));
    return true;
}

QString askRunner(const QString& name, const QString& arg)
{
    printf("ask: %s %s\n", qPrintable(name), qPrintable(arg));
    // Stdout to a pipe is buffered: without the flush the question could stay here while both
    // processes wait for each other.
    fflush(stdout);
    char line[512];
    // End of input gives "", the same as an empty answer line, so callers cannot tell the two
    // apart.
    if (!fgets(line, sizeof line, stdin))
        return {};
    return QString::fromUtf8(line).trimmed();
}

// A second step under the same verb replaces the first.
void registerStep(const QString& verb, Step step) { steps().insert(verb, std::move(step)); }

// Tries the longest verb first, so a specific step beats a general one: "tap record action" misses
// as three words and then matches "tap record". The result points into the table, and registering
// another step may invalidate it.
const Step* find(const QStringList& words)
{
    const auto& all = steps();
    if (words.size() >= 3) {
        const auto it = all.constFind(words.mid(0, 3).join(QLatin1Char(' ')));
        if (it != all.cend())
            return &it.value();
    }
    if (words.size() >= 2) {
        const auto it = all.constFind(words[0] + QLatin1Char(' ') + words[1]);
        if (it != all.cend())
            return &it.value();
    }
    if (!words.isEmpty()) {
        const auto it = all.constFind(words[0]);
        if (it != all.cend())
            return &it.value();
    }
    return nullptr;
}

Registration::Registration(const QString& verb, Step step) { registerStep(verb, std::move(step)); }

void registerInput(const QString& className, const QString& key, Input input)
{
    inputs().insert(inputName(className, key), std::move(input));
}

// Applies the pairs in order and stops at the first failure; those before it stay set.
bool setInputs(QObject* screen, const QStringList& pairs, QString* error)
{
    const QMetaObject* meta = screen->metaObject();
    // The screen's own class name is looked up, so an input registered for a base class is not
    // found for a derived one.
    const QString className = QString::fromLatin1(meta->className());
    for (const QString& pair : pairs) {
        const qsizetype equals = pair.indexOf(QLatin1Char('='));
        // Refuses a missing "=" and an empty key alike. Only the first "=" splits: "a=b=c" sets a
        // to "b=c".
        if (equals <= 0) {
            *error = QStringLiteral("\"%1\" is not key=value").arg(pair);
            return false;
        }
        const QString key = pair.left(equals);
        const QString value = pair.mid(equals + 1);
        const auto it = inputs().constFind(inputName(className, key));
        // A registered input goes before a property of the same name and writes its own error.
        if (it != inputs().cend()) {
            if (!(*it)(screen, value, error))
                return false;
            continue;
        }
        // Only declared properties: a typo must not become a silent dynamic one.
        const int index = meta->indexOfProperty(key.toLatin1().constData());
        // setProperty() converts the string to the property's type and returns false when it
        // cannot, so a value of the wrong kind ends in this error too.
        if (index < 0 || !meta->property(index).isWritable() || !screen->setProperty(key.toLatin1().constData(), value)) {
            *error = QStringLiteral("%1 has no input \"%2\"").arg(className, key);
            return false;
        }
    }
    return true;
}

InputRegistration::InputRegistration(const QString& className, const QString& key, Input input)
{
    registerInput(className, key, std::move(input));
}

} // namespace DriveSteps
