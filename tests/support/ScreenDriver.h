#pragma once

#include "EventPump.h"

#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <functional>

class UIPresentable;
class UIView;
class UIWindow;
class QWidget;

// Uses the screens as a person does: finds what is shown, taps it, types
// into it, answers alerts and sheets, goes back, and takes screenshots.
//
// Views are searched in the shown windows, front window first (alerts and
// sheets live in the front alert window), and only views that are visible
// there count. Taps are mouse presses and releases at the view's centre sent
// to the screen display, which routes them through hit testing like a
// finger: a hidden, disabled or covered view does not get them. Typing taps
// the input when it is not being edited and sends key events; marked text
// is an input method's composition (QInputMethodEvent preedit).
//
// While a driver exists, animations finish at once; a failing test saves a
// screenshot "failed-<suite>-<test>.png" under CRM_ARTIFACTS.
class ScreenDriver {
public:
    ScreenDriver();
    ~ScreenDriver();
    ScreenDriver(const ScreenDriver&) = delete;
    ScreenDriver& operator=(const ScreenDriver&) = delete;

    // --- Finding (null / empty when nothing matches).
    // The text a view shows: a label's text, a button's current title, a text
    // input's text (its placeholder while empty); "" for other views.
    static QString textOf(const UIView* view);
    UIView* findByText(const QString& text) const;
    QList<UIView*> findAllByText(const QString& text) const;
    // The first control showing the text, else the first view showing it.
    UIView* findControlByText(const QString& text) const;
    UIView* findByTag(int tag) const;
    // By class name, the class or a subclass ("UIButton").
    UIView* findByClass(const QString& className) const;
    template <typename T>
    T* find() const
    {
        return static_cast<T*>(findFirst([](UIView* v) { return qobject_cast<T*>(v) != nullptr; }));
    }
    UIView* findFirst(const std::function<bool(UIView*)>& match) const;
    QList<UIView*> findAll(const std::function<bool(UIView*)>& match) const;
    // Every text shown, front window first (for messages of failed steps).
    QStringList shownTexts() const;
    // True when the view and its ancestors show on screen.
    static bool isShown(const UIView* view);
    // True when a tap at the view's centre reaches it: it shows and no
    // header, bar or other view of its window lies over that point.
    static bool reaches(UIView* view);

    // --- Touching.
    bool tap(UIView* view);
    bool tap(const QString& text);   // findControlByText
    bool tapTag(int tag);
    // A tap at a point of the screen (points).
    void tapAt(const QPointF& screenPoint);
    // A press, a move to `to` and a release (a swipe or drag).
    void drag(const QPointF& from, const QPointF& to, int steps = 8);
    // A finger put down, moved and lifted in separate steps, so a test can
    // do other things (move a clock) while it is held. Screen points.
    void press(const QPointF& screenPoint);
    void moveTo(const QPointF& screenPoint);
    void release(const QPointF& screenPoint);
    // The held finger rests `ms` milliseconds of the touches' clock (every
    // touch event the driver sends is stamped 16 ms after the one before).
    void holdStill(int ms);
    // The screen point of a point in `view`'s coordinates (default: its centre).
    static QPointF screenPointOf(UIView* view);
    static QPointF screenPointOf(UIView* view, const QPointF& point);
    // A finger held still on the view's centre for `ms` (longer than a long
    // press needs), then lifted.
    bool longPress(UIView* view, int ms = 800);
    // Two taps in quick succession, as a double-tap recogniser wants them.
    bool doubleTap(UIView* view);

    // --- Typing into a UITextField or UITextView (by view, tag or shown text).
    bool type(UIView* input, const QString& text);
    bool type(int tag, const QString& text);
    bool pressReturn(UIView* input);
    bool pressBackspace(UIView* input);
    // The input method composes `preedit` (marked text), then commits `text`.
    bool compose(UIView* input, const QString& preedit);
    bool commit(UIView* input, const QString& text);
    // The input mode's primary language ("zh-Hans"); "" follows the desktop.
    static void setInputLanguage(const QString& language);

    // --- Alerts and sheets (the front one).
    UIPresentable* topAlert() const;
    QString alertTitle() const;
    QString alertMessage() const;
    QStringList alertButtons() const;
    // Taps the button with that title (or index) on the front alert or sheet.
    bool answerAlert(const QString& buttonTitle);
    bool answerAlert(int buttonIndex);
    // The texts of the front toast or HUD ("" when none).
    QString toastText() const;
    // Takes every toast and HUD off the windows at once, as their timers
    // would (a test that starts a new case does not wait for them).
    void dismissToasts();

    // --- Navigation.
    // Taps the back button of the front navigation bar, or its outermost
    // left item when the screen shows its own in place of the back button.
    bool back();

    // --- Time.
    static bool pumpUntil(const std::function<bool()>& condition, int ms = EventPump::kBoundMs);
    static void pump(int ms);

    // --- Pictures.
    // Saves the whole screen (640x1136) as a PNG under CRM_ARTIFACTS (a
    // relative name) or at an absolute path; returns the path, "" on failure.
    static QString screenshot(const QString& fileName);

    // The built crm-drive program ("" when this build has none).
    static QString crmDrivePath();

private:
    QList<UIWindow*> frontWindowsFirst() const;
    bool sendKey(UIView* input, int key, const QString& text);
    QWidget* editorOf(UIView* input) const;
    bool ensureEditing(UIView* input);
    bool animationsWereImmediate_ = false;
};
