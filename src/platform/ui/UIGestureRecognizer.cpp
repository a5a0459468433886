/*
 * Turns the touches fed to a recogniser into state changes and runs the registered actions. The
 * touch methods here only remember the last touch and whether a finger is down; recognition itself
 * starts with a call to setState. That call may hold the recognition back for another recogniser,
 * then lets the delegate and the view veto it, and only then emits stateChanged and calls the
 * actions. A held recognition resumes or fails through the other recogniser's stateChanged signal.
 */
#include "ui/UIGestureRecognizer.h"

#include "ui/UIView.h"

bool UIGestureRecognizerDelegate::gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }

bool UIGestureRecognizerDelegate::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch&)
{
    return true;
}

bool UIGestureRecognizerDelegate::gestureRecognizerShouldRecognizeSimultaneously(UIGestureRecognizer*,
                                                                                 UIGestureRecognizer*)
{
    return false;
}

UIGestureRecognizer::UIGestureRecognizer(QObject* parent) : QObject(parent) {}

UIGestureRecognizer::UIGestureRecognizer(QObject* target, Action action)
{
    addTarget(target, std::move(action));
}

UIGestureRecognizer::~UIGestureRecognizer() = default;

void UIGestureRecognizer::addTarget(QObject* target, Action action)
{
    // An empty action is dropped, so setState can call each stored one unchecked. The flag records
    // that a target was given, since a destroyed target later reads as null too.
    if (action)
        targets_.append({target, target != nullptr, std::move(action)});
}

void UIGestureRecognizer::removeTargets(QObject* target)
{
    // Passing null removes the untied actions, and also those whose target has since been
    // destroyed.
    targets_.removeIf([target](const Target& t) { return t.target == target; });
}

UIView* UIGestureRecognizer::view() const { return view_; }
UIGestureRecognizer::State UIGestureRecognizer::state() const { return state_; }
bool UIGestureRecognizer::isEnabled() const { return enabled_; }

void UIGestureRecognizer::setEnabled(bool enabled)
{
    if (enabled_ == enabled)
        return;
    enabled_ = enabled;
    if (!enabled) {
        if (state_ == State::Began || state_ == State::Changed)
            setState(State::Cancelled);
        reset();
    }
}

UIGestureRecognizerDelegate* UIGestureRecognizer::delegate() const { return delegate_; }
// Kept as a plain pointer that is not owned, so clear it before the delegate is destroyed.
void UIGestureRecognizer::setDelegate(UIGestureRecognizerDelegate* delegate) { delegate_ = delegate; }
bool UIGestureRecognizer::cancelsTouchesInView() const { return cancelsTouches_; }
void UIGestureRecognizer::setCancelsTouchesInView(bool cancels) { cancelsTouches_ = cancels; }

QPointF UIGestureRecognizer::locationInView(const UIView* view) const { return touch_.locationInView(view); }
int UIGestureRecognizer::numberOfTouches() const { return touching_ ? 1 : 0; }

void UIGestureRecognizer::attach(UIView* view)
{
    view_ = view;
    // The view becomes the QObject parent and so deletes the recogniser with itself.
    setParent(view);
    reset();
}

void UIGestureRecognizer::touchBegan(const UITouch& touch)
{
    // A gesture that ended or failed starts over with a new touch.
    if (state_ != State::Possible && state_ != State::Began && state_ != State::Changed)
        state_ = State::Possible;
    rememberTouch(touch);
    touching_ = true;
}

void UIGestureRecognizer::touchMoved(const UITouch& touch) { rememberTouch(touch); }

void UIGestureRecognizer::touchEnded(const UITouch& touch)
{
    rememberTouch(touch);
    touching_ = false;
}

void UIGestureRecognizer::touchCancelled(const UITouch& touch)
{
    rememberTouch(touch);
    touching_ = false;
    if (state_ == State::Began || state_ == State::Changed)
        setState(State::Cancelled);
    reset();
}

void UIGestureRecognizer::reset()
{
    // Written directly rather than through setState, so a reset emits no signal and calls no
    // action.
    state_ = State::Possible;
    touching_ = false;
    held_.reset();
}

void UIGestureRecognizer::requireGestureRecognizerToFail(UIGestureRecognizer* other)
{
    // Without this the former recogniser could still release or fail a held recognition.
    if (requiredToFail_)
        disconnect(requiredToFail_, &UIGestureRecognizer::stateChanged, this, nullptr);
    requiredToFail_ = other;
    if (!other || other == this)
        return;
    connect(other, &UIGestureRecognizer::stateChanged, this, [this](State otherState) {
        if (!held_)
            return;
        const State held = *held_;
        if (otherState == State::Failed) {
            held_.reset();
            // The other recogniser stores Failed before it emits, so this call is not held again;
            // the veto is asked now.
            setState(held);
        } else if (otherState == State::Began || otherState == State::Ended) {
            held_.reset();
            setState(State::Failed);
        }
    });
}

bool UIGestureRecognizer::isWaiting() const { return false; }
bool UIGestureRecognizer::isTapRecognizer() const { return false; }
const UITouch& UIGestureRecognizer::lastTouch() const { return touch_; }
void UIGestureRecognizer::rememberTouch(const UITouch& touch) { touch_ = touch; }

bool UIGestureRecognizer::mayBegin()
{
    if (delegate_ && !delegate_->gestureRecognizerShouldBegin(this))
        return false;
    return !view_ || view_->gestureRecognizerShouldBegin(this);
}

void UIGestureRecognizer::setState(State state)
{
    if (state_ == State::Possible && (state == State::Began || state == State::Ended) && requiredToFail_
        && requiredToFail_->state_ == State::Possible
        && (requiredToFail_->touching_ || requiredToFail_->isWaiting())) {
        // The state stays Possible meanwhile. For example, a single tap reaching Ended while a
        // double tap is waiting stores Ended here; the double tap's Failed delivers it, its Ended
        // turns it into Failed.
        held_ = state;
        return;
    }
    // A veto still emits Failed below, which releases any recogniser waiting for this one.
    if (state_ == State::Possible && (state == State::Began || state == State::Ended) && !mayBegin())
        state = State::Failed;
    state_ = state;
    Q_EMIT stateChanged(state);
    if (state == State::Failed || state == State::Possible)
        return;
    // Copy: an action may add targets or destroy the recogniser's view.
    const QList<Target> targets = targets_;
    // An action may delete this recogniser, so the loop checks before it goes on.
    QPointer<UIGestureRecognizer> self = this;
    for (const Target& t : targets) {
        if (t.tied && !t.target)
            continue;
        t.action(this);
        if (!self)
            return;
    }
}
