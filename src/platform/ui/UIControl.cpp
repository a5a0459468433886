/*
 * Turns touches into highlight state and control events, and calls the actions registered for
 * those events. The touch handlers update tracking and highlight before they send, so an action
 * finds both already current. An action may destroy the control, so code that runs after a send
 * must check that the control still exists. The setters for enabled, selected and highlighted
 * return early when nothing changes, so stateDidChange() hears only of real changes.
 */
#include "ui/UIControl.h"

namespace {

// How far outside its bounds a finger may drift and still count as inside.
constexpr qreal kDragTolerance = 70;

} // namespace

UIControl::UIControl(QWidget* parent) : UIView(parent) {}

UIControl::UIControl(const QRectF& frame, QWidget* parent) : UIView(frame, parent) {}

UIControl::~UIControl() = default;

void UIControl::addTarget(QObject* target, Action action, Events events)
{
    // Checked here because the wrapper below is never empty, so the other overload could not tell
    // that there is nothing to call.
    if (!action) return;
    addTarget(target, SenderAction([action = std::move(action)](UIControl*) { action(); }), events);
}

void UIControl::addTarget(QObject* target, SenderAction action, Events events)
{
    if (!action || !events) return;
    // The flag records that a target was given, since a QPointer reads null both for no target and
    // for a destroyed one.
    targets_.append({QPointer<QObject>(target), target != nullptr, std::move(action), events});
}

void UIControl::removeTarget(QObject* target, Events events)
{
    // Backwards, so that removing an entry does not shift those still to be visited.
    for (int i = static_cast<int>(targets_.size()) - 1; i >= 0; --i) {
        Target& t = targets_[i];
        if (target && t.target != target) continue;
        // An entry for TouchDown | TouchUpInside keeps TouchDown when TouchUpInside is removed; it
        // leaves the list once no event remains.
        t.events &= ~events;
        if (!t.events) targets_.removeAt(i);
    }
}

bool UIControl::hasActions(Events events) const
{
    for (const Target& t : targets_)
        if ((t.events & events) && (!t.tied || t.target)) return true;
    return false;
}

void UIControl::sendActionsForControlEvents(Events events)
{
    // A copy: an action may add or remove targets, or destroy this control.
    const QList<Target> targets = targets_;
    QPointer<UIControl> self(this);
    for (const Target& t : targets) {
        if (!(t.events & events)) continue;
        // The copied QPointer also turns null when an earlier action of this loop destroys the
        // target. An action that was merely removed meanwhile still runs this time.
        if (t.tied && !t.target) continue;
        t.action(this);
        if (!self) return;
    }
}

bool UIControl::isEnabled() const { return !(state_ & StateDisabled); }

void UIControl::setEnabled(bool enabled)
{
    if (enabled == isEnabled()) return;
    state_.setFlag(StateDisabled, !enabled);
    if (!enabled) {
        // Disabling during a touch drops its highlight and tracking here, without calling
        // cancelTracking().
        state_.setFlag(StateHighlighted, false);
        tracking_ = false;
    }
    QWidget::setEnabled(enabled);
    stateDidChange();
    update();
}

bool UIControl::isSelected() const { return state_ & StateSelected; }

void UIControl::setSelected(bool selected)
{
    if (selected == isSelected()) return;
    state_.setFlag(StateSelected, selected);
    stateDidChange();
    update();
}

bool UIControl::isHighlighted() const { return state_ & StateHighlighted; }

void UIControl::setHighlighted(bool highlighted)
{
    if (highlighted == isHighlighted()) return;
    state_.setFlag(StateHighlighted, highlighted);
    stateDidChange();
    update();
}

UIControl::State UIControl::state() const { return state_; }
bool UIControl::isTracking() const { return tracking_; }
bool UIControl::isTouchInside() const { return touchInside_; }

UIControl::ContentHorizontalAlignment UIControl::contentHorizontalAlignment() const { return hAlign_; }

void UIControl::setContentHorizontalAlignment(ContentHorizontalAlignment alignment)
{
    hAlign_ = alignment;
    setNeedsLayout();
}

UIControl::ContentVerticalAlignment UIControl::contentVerticalAlignment() const { return vAlign_; }

void UIControl::setContentVerticalAlignment(ContentVerticalAlignment alignment)
{
    vAlign_ = alignment;
    setNeedsLayout();
}

QMarginsF UIControl::hitTestEdgeInsets() const { return hitInsets_; }
void UIControl::setHitTestEdgeInsets(const QMarginsF& insets) { hitInsets_ = insets; }

UIView* UIControl::hitTest(const QPointF& point)
{
    if (!isEnabled()) return nullptr;
    return UIView::hitTest(point);
}

bool UIControl::pointInside(const QPointF& point) const
{
    if (hitInsets_.isNull()) return UIView::pointInside(point);
    // Removing negative margins grows the rectangle: insets of -10 all round turn a 40 x 40
    // control into a 60 x 60 touch area.
    return bounds().marginsRemoved(hitInsets_).contains(point);
}

bool UIControl::isControl() const { return true; }

bool UIControl::touchInside(const UITouch& touch) const
{
    const QPointF p = touch.locationInView(this);
    // Either area will do, so edge insets that reach further than the tolerance still count during
    // a drag. Without insets, a control 100 wide has x = 165 inside and x = 175 outside.
    return pointInside(p)
           || bounds().adjusted(-kDragTolerance, -kDragTolerance, kDragTolerance, kDragTolerance).contains(p);
}

void UIControl::touchesBegan(const UITouch& touch)
{
    if (!isEnabled()) {
        UIView::touchesBegan(touch);
        return;
    }
    touchInside_ = true;
    tracking_ = beginTracking(touch);
    setHighlighted(true);
    // A repeated tap sends both events in one call, so an action registered for both runs once.
    sendActionsForControlEvents(touch.tapCount > 1 ? Events(TouchDown | TouchDownRepeat) : Events(TouchDown));
}

void UIControl::touchesMoved(const UITouch& touch)
{
    if (!isEnabled()) {
        UIView::touchesMoved(touch);
        return;
    }
    const bool wasInside = touchInside_;
    touchInside_ = touchInside(touch);
    // Once continueTracking() returns false it is not asked again for this touch, but the
    // highlight and the drag events go on.
    if (tracking_) tracking_ = continueTracking(touch);
    setHighlighted(touchInside_);
    Events events = touchInside_ ? TouchDragInside : TouchDragOutside;
    // Crossing the edge adds to the drag event: moving out sends TouchDragOutside and
    // TouchDragExit together.
    if (wasInside != touchInside_) events |= touchInside_ ? TouchDragEnter : TouchDragExit;
    sendActionsForControlEvents(events);
}

void UIControl::touchesEnded(const UITouch& touch)
{
    if (!isEnabled()) {
        UIView::touchesEnded(touch);
        return;
    }
    QPointer<UIControl> self(this);
    touchInside_ = touchInside(touch);
    if (tracking_) endTracking(touch);
    tracking_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(touchInside_ ? TouchUpInside : TouchUpOutside);
    // Cleared only after the send, so that actions can still read isTouchInside(), and only if
    // none of them destroyed the control.
    if (self) touchInside_ = false;
}

// Unlike the other handlers this one does not ask whether the control is enabled, so the touch
// flags are cleared for a disabled control too.
void UIControl::touchesCancelled(const UITouch& touch)
{
    Q_UNUSED(touch)
    if (tracking_) cancelTracking();
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

bool UIControl::beginTracking(const UITouch& touch)
{
    Q_UNUSED(touch)
    return true;
}

bool UIControl::continueTracking(const UITouch& touch)
{
    Q_UNUSED(touch)
    return true;
}

void UIControl::endTracking(const UITouch& touch) { Q_UNUSED(touch) }
void UIControl::cancelTracking() {}
void UIControl::stateDidChange() {}
