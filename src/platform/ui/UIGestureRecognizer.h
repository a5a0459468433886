#pragma once

#include "ui/UITouch.h"

#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <functional>
#include <optional>

class UIView;
class UIGestureRecognizer;

// Decides whether a recogniser may see a touch, begin, or work together with another.
class UIGestureRecognizerDelegate {
public:
    virtual ~UIGestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer);
    virtual bool gestureRecognizerShouldReceiveTouch(UIGestureRecognizer* recognizer, const UITouch& touch);
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer* recognizer,
                                                                UIGestureRecognizer* other);
};

// Recognises a gesture in the touches of its view and of the view's subviews,
// then calls its actions. Discrete gestures (tap, swipe) call them once when
// recognised; continuous ones (long press, pan) on began, every change and end.
// The screen display feeds the touches; recognisers never see raw mouse events.
class UIGestureRecognizer : public QObject {
    Q_OBJECT
public:
    enum class State { Possible, Began, Changed, Ended, Cancelled, Failed };
    static constexpr State Recognized = State::Ended;
    using Action = std::function<void(UIGestureRecognizer* recognizer)>;

    explicit UIGestureRecognizer(QObject* parent = nullptr);
    // An action tied to `target`: dropped when the target is destroyed (null: untied).
    UIGestureRecognizer(QObject* target, Action action);
    ~UIGestureRecognizer() override;

    void addTarget(QObject* target, Action action);
    void removeTargets(QObject* target);

    UIView* view() const;
    State state() const;
    bool isEnabled() const;
    void setEnabled(bool enabled);           // disabling cancels a gesture in progress
    UIGestureRecognizerDelegate* delegate() const;
    void setDelegate(UIGestureRecognizerDelegate* delegate);
    // When true (the default) the touched view gets touchesCancelled once the gesture is recognised.
    bool cancelsTouchesInView() const;
    void setCancelsTouchesInView(bool cancels);

    // This gesture is recognised only once `other` failed: while `other`
    // still follows the touch or waits for a further tap, the recognition is
    // held; it goes ahead when `other` fails and is dropped when `other`
    // recognises (a single tap that waits for a double tap).
    void requireGestureRecognizerToFail(UIGestureRecognizer* other);

    QPointF locationInView(const UIView* view) const;   // of the last touch
    int numberOfTouches() const;

    // Fed by the screen display.
    virtual void touchBegan(const UITouch& touch);
    virtual void touchMoved(const UITouch& touch);
    virtual void touchEnded(const UITouch& touch);
    virtual void touchCancelled(const UITouch& touch);
    // Back to Possible, forgetting the gesture in progress.
    virtual void reset();
    // True while the recogniser waits for a further touch of the same gesture (a second tap).
    virtual bool isWaiting() const;
    // True for tap recognisers: controls keep single taps for themselves.
    virtual bool isTapRecognizer() const;

Q_SIGNALS:
    void stateChanged(UIGestureRecognizer::State state);

protected:
    // Moves to `state`; Began, Changed, Ended and Cancelled call the actions.
    // Began and Ended from Possible first ask the delegate and the view; a veto
    // fails the gesture instead.
    void setState(State state);
    const UITouch& lastTouch() const;
    void rememberTouch(const UITouch& touch);

private:
    friend class UIView;
    void attach(UIView* view);
    bool mayBegin();

    struct Target {
        QPointer<QObject> target;
        bool tied = false;
        Action action;
    };
    QList<Target> targets_;
    QPointer<UIView> view_;
    State state_ = State::Possible;
    bool enabled_ = true;
    bool cancelsTouches_ = true;
    bool touching_ = false;
    UIGestureRecognizerDelegate* delegate_ = nullptr;
    UITouch touch_;
    QPointer<UIGestureRecognizer> requiredToFail_;
    std::optional<State> held_;          // a recognition waiting for requiredToFail_
};
