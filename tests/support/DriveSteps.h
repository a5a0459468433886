#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QObject;
class QPointF;
class ScreenDriver;
class UIView;

// Steps that other files add to crm-drive's script language. A step is
// registered under one, two or three leading words ("pull", "tap row") and gets the
// whole line's words; the longest registered prefix of a line wins over the
// built-in steps.
namespace DriveSteps {

// How long a step waits for what it looks for to show (a reply may be on its
// way, and other tests may load the machine). A step ends as soon as what it
// waits for holds, so only a failing step waits this long: it is generous, as a
// machine under a full suite and other builds answers in tens of seconds.
constexpr int kWaitMs = 30000;

// Asks the test running the script one question ("ask: NAME ARG" on the
// output) and reads its one-line answer from the input; the script waits.
QString askRunner(const QString& name, const QString& arg);

// True when `view` shows and its centre is above the bottom bar's 49
// points, where a finger can reach it.
bool showsAboveBottomBar(UIView* view);

// "X,Y" in points of the screen; false when the word is no such point.
bool screenPoint(const QString& word, QPointF* at);

// Taps the point `at` gives (in the view's coordinates) of the view `find`
// gives, once a finger put there would land on it: the view shows, its
// window is laid out, no scroll view around it moves and it stands where it
// stood at the last look, and no panel, toast, overlay or bar of any window
// lies over the point. `find` is asked again at each look, since a reloaded
// list may show the row in another cell. Waits up to kWaitMs; false (and
// what lies over the point) when a tap there never reaches the view.
bool tapWhenReached(ScreenDriver& driver, const std::function<UIView*()>& find,
                    const std::function<QPointF(UIView*)>& at, QString* error);

using Step = std::function<bool(ScreenDriver& driver, const QStringList& words, QString* error)>;

void registerStep(const QString& verb, Step step);
// The step for a line's words, or null.
const Step* find(const QStringList& words);
// Registers a step when a static object of this type is made.
struct Registration {
    Registration(const QString& verb, Step step);
};

// Inputs of a pushed screen (`push "NAME" key=value ...`), set before it is
// pushed. A screen whose inputs are plain members registers a setter per
// class name and key; other keys go to the Qt property of that name.
using Input = std::function<bool(QObject* screen, const QString& value, QString* error)>;

void registerInput(const QString& className, const QString& key, Input input);
// Sets each "key=value" on `screen`, in order; false (and why) at the first
// word without "=", or a key the screen neither registers nor has a property for.
bool setInputs(QObject* screen, const QStringList& pairs, QString* error);
struct InputRegistration {
    InputRegistration(const QString& className, const QString& key, Input input);
};

} // namespace DriveSteps
