#pragma once

#include "ui/UIView.h"

#include <QFlags>
#include <QList>
#include <QPointer>
#include <functional>

// The base of views that answer touches with actions: buttons, switches,
// page controls and text inputs. It tracks a touch (highlighted while the
// finger is on it) and sends the actions registered for each control event.
//
// A disabled control is passed over by hit testing, so its touches reach
// the views behind it, as on the phone.
class UIControl : public UIView {
    Q_OBJECT
public:
    enum StateFlag {
        StateNormal = 0,
        StateHighlighted = 1 << 0,
        StateDisabled = 1 << 1,
        StateSelected = 1 << 2,
    };
    Q_DECLARE_FLAGS(State, StateFlag)

    enum EventFlag {
        TouchDown = 1 << 0,
        TouchDownRepeat = 1 << 1,
        TouchDragInside = 1 << 2,
        TouchDragOutside = 1 << 3,
        TouchDragEnter = 1 << 4,
        TouchDragExit = 1 << 5,
        TouchUpInside = 1 << 6,
        TouchUpOutside = 1 << 7,
        TouchCancel = 1 << 8,
        ValueChanged = 1 << 12,
        EditingDidBegin = 1 << 16,
        EditingChanged = 1 << 17,
        EditingDidEnd = 1 << 18,
        EditingDidEndOnExit = 1 << 19,
        AllTouchEvents = 0x0FFF,
        AllEditingEvents = 0x000F0000,
        AllEvents = 0xFFFFFFFF,
    };
    Q_DECLARE_FLAGS(Events, EventFlag)

    enum class ContentHorizontalAlignment { Center, Left, Right, Fill };
    enum class ContentVerticalAlignment { Center, Top, Bottom, Fill };

    using Action = std::function<void()>;
    using SenderAction = std::function<void(UIControl* sender)>;

    explicit UIControl(QWidget* parent = nullptr);
    explicit UIControl(const QRectF& frame, QWidget* parent = nullptr);
    ~UIControl() override;

    // Calls `action` for each of `events`. The action belongs to `target`: it
    // is dropped when the target is destroyed (null: kept for the control's life).
    void addTarget(QObject* target, Action action, Events events);
    void addTarget(QObject* target, SenderAction action, Events events);
    // Removes `target`'s actions for `events` (null target: every target's).
    void removeTarget(QObject* target, Events events = AllEvents);
    bool hasActions(Events events) const;
    // Sends the actions of `events` now, as a touch would.
    void sendActionsForControlEvents(Events events);

    bool isEnabled() const;
    virtual void setEnabled(bool enabled);
    bool isSelected() const;
    virtual void setSelected(bool selected);
    bool isHighlighted() const;
    virtual void setHighlighted(bool highlighted);
    State state() const;
    bool isTracking() const;
    bool isTouchInside() const;

    ContentHorizontalAlignment contentHorizontalAlignment() const;
    void setContentHorizontalAlignment(ContentHorizontalAlignment alignment);
    ContentVerticalAlignment contentVerticalAlignment() const;
    void setContentVerticalAlignment(ContentVerticalAlignment alignment);

    // Widens (negative values) or narrows the area that takes touches,
    // relative to the bounds: (-10, -10, -10, -10) adds 10 points all round.
    QMarginsF hitTestEdgeInsets() const;
    void setHitTestEdgeInsets(const QMarginsF& insets);

    UIView* hitTest(const QPointF& point) override;
    bool pointInside(const QPointF& point) const override;
    bool isControl() const override;

    void touchesBegan(const UITouch& touch) override;
    void touchesMoved(const UITouch& touch) override;
    void touchesEnded(const UITouch& touch) override;
    void touchesCancelled(const UITouch& touch) override;

protected:
    // Tracking hooks for subclasses; returning false from begin/continue
    // stops tracking.
    virtual bool beginTracking(const UITouch& touch);
    virtual bool continueTracking(const UITouch& touch);
    virtual void endTracking(const UITouch& touch);
    virtual void cancelTracking();
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange();

private:
    struct Target {
        QPointer<QObject> target;
        bool tied = false;
        SenderAction action;
        Events events;
    };
    bool touchInside(const UITouch& touch) const;

    QList<Target> targets_;
    State state_ = StateNormal;
    bool tracking_ = false;
    bool touchInside_ = false;
    ContentHorizontalAlignment hAlign_ = ContentHorizontalAlignment::Center;
    ContentVerticalAlignment vAlign_ = ContentVerticalAlignment::Center;
    QMarginsF hitInsets_;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(UIControl::State)
Q_DECLARE_OPERATORS_FOR_FLAGS(UIControl::Events)
