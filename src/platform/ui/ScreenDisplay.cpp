/*
 * Holds the app's windows as stacked child widgets and turns desktop mouse events into touches. A
 * filter on the whole application catches mouse events meant for the display or a widget inside it
 * and hands them to routeMouse(). A left press picks the hit view, the raw target widget and the
 * interested gesture recognisers, and later moves and the release reuse that choice. Recognisers
 * are fed before the target, so one that takes the touch cancels the view and keeps the event from
 * it. The view, target and recognisers are held in QPointers, since handlers may destroy them in
 * mid-touch.
 */
#include "ui/ScreenDisplay.h"

#include "ui/StatusBarView.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UIWindow.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

ScreenDisplay::ScreenDisplay(QWidget* parent) : QWidget(parent)
{
    setFixedSize(int(Style::kScreenWidth), int(Style::kScreenHeight));
    setAttribute(Qt::WA_NoSystemBackground);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Style::blackColor());
    setPalette(pal);
    setWindowTitle(QCoreApplication::applicationName());
    statusBar_ = new StatusBarView(this);
    statusBar_->setGeometry(0, 0, width(), int(Style::kStatusBarHeight));
    statusBar_->show();
    connect(&UIApplication::sharedApplication(), &UIApplication::statusBarChanged, this, [this] {
        statusBar_->setVisible(!UIApplication::sharedApplication().isStatusBarHidden());
    });
    qApp->installEventFilter(this);
}

ScreenDisplay::~ScreenDisplay()
{
    // The filter goes before the members it reads are destroyed.
    qApp->removeEventFilter(this);
}

QList<UIWindow*> ScreenDisplay::windows() const
{
    QList<UIWindow*> result;
    for (const auto& w : windows_) {
        // Entries of destroyed windows have turned null. They are only skipped here, as the method
        // is const; restack() drops them.
        if (w)
            result.append(w);
    }
    return result;
}

void ScreenDisplay::addWindow(UIWindow* window)
{
    if (!window || windows_.contains(window))
        return;
    if (window->parentWidget() != this) {
        // setParent() hides a widget, so its state is read first and put back afterwards.
        const bool hidden = window->isHidden();
        window->setParent(this);
        window->setVisible(!hidden);
    }
    windows_.append(window);
    restack();
}

void ScreenDisplay::removeWindow(UIWindow* window)
{
    windows_.removeAll(window);
    // The key role passes to the front-most window that is not hidden, or to none. With A, B, C
    // from back to front and B hidden, removing key window C makes A key. The removed window stays
    // a child of the display.
    if (key_ == window) {
        key_ = nullptr;
        const QList<UIWindow*> list = windows();
        for (auto it = list.crbegin(); it != list.crend(); ++it) {
            if (!(*it)->isHidden()) {
                key_ = *it;
                break;
            }
        }
    }
}

void ScreenDisplay::restack()
{
    // Must come before the sort, whose comparison dereferences both entries.
    windows_.removeAll(nullptr);
    // Stable: windows of one level keep the order they were added in.
    std::stable_sort(windows_.begin(), windows_.end(), [](const QPointer<UIWindow>& a, const QPointer<UIWindow>& b) {
        return a->windowLevel() < b->windowLevel();
    });
    bool statusBarPlaced = false;
    for (const auto& w : std::as_const(windows_)) {
        // Each raise() puts a widget on top of its siblings, so the order of calls becomes the
        // stacking. The bar goes in just before the first window of a higher level; a window
        // exactly at kLevelStatusBar stays under it.
        if (!statusBarPlaced && w->windowLevel() > UIWindow::kLevelStatusBar) {
            statusBar_->raise();
            statusBarPlaced = true;
        }
        w->raise();
    }
    if (!statusBarPlaced)
        statusBar_->raise();
}

UIWindow* ScreenDisplay::keyWindow() const { return key_; }

void ScreenDisplay::setKeyWindow(UIWindow* window) { key_ = window; }

StatusBarView* ScreenDisplay::statusBar() const { return statusBar_; }

UIView* ScreenDisplay::hitTest(const QPointF& point) const
{
    const QList<UIWindow*> list = windows();
    for (auto it = list.crbegin(); it != list.crend(); ++it) {
        UIWindow* w = *it;
        if (w->isHidden())
            continue;
        // Pending layout is done first so the hit is judged on current frames.
        w->layoutIfNeeded();
        // From display to window coordinates: the frame's origin is taken off and the bounds'
        // origin added. With the frame at (0, 20) and bounds at (0, 0), the point (100, 80)
        // becomes (100, 60). A window that returns null lets the search go on to the one behind.
        const QPointF local = point - w->frame().topLeft() + w->bounds().topLeft();
        if (UIView* hit = w->hitTest(local))
            return hit;
    }
    return nullptr;
}

QImage ScreenDisplay::snapshot(double scale)
{
    for (UIWindow* w : windows())
        w->layoutIfNeeded();
    // At scale 2 the 320x568 display gives 640x1136 pixels; the device pixel ratio set next lets
    // render() go on working in points.
    QImage image((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    // render() is asked for the children only, not the display's own background, so the black is
    // filled in by hand.
    image.fill(Style::blackColor());
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void ScreenDisplay::cancelTouches()
{
    if (!touchView_ || touchCancelled_)
        return;
    // Set before the view is told, so a nested call from its handler returns at once and the view
    // hears of the cancel once per touch. The touch members stay set, so recognisers still get the
    // moves and the release.
    touchCancelled_ = true;
    UITouch touch;
    touch.phase = UITouch::Phase::Cancelled;
    touch.view = touchView_;
    touchView_->touchesCancelled(touch);
}

void ScreenDisplay::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange)
        Q_EMIT windowStateChangedTo(windowState());
}

void ScreenDisplay::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    statusBar_->setGeometry(0, 0, width(), int(Style::kStatusBarHeight));
}

bool ScreenDisplay::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::MouseButtonRelease:
        break;
    default:
        return false;
    }
    // While deliver() is sending its copy, mouse events pass untouched; otherwise the copy would
    // be routed again without end.
    if (routing_ > 0 || !watched->isWidgetType())
        return false;
    auto* receiver = static_cast<QWidget*>(watched);
    // Widgets of other top-level windows keep Qt's normal mouse handling.
    if (receiver != this && !isAncestorOf(receiver))
        return false;
    return routeMouse(receiver, static_cast<QMouseEvent*>(event));
}

namespace {

// The widget under `point` (display coordinates) that should get the raw
// event: the hit view itself, or a plain Qt widget inside it (a line edit in a
// text field), but never a widget that belongs to a deeper view.
QWidget* rawTarget(UIView* hit, QWidget* display, const QPointF& point)
{
    // Climbs from the deepest child towards the hit view. Meeting another UIView on the way means
    // the child belongs to that view, so the hit view gets the event; it also does when there is
    // no child at the point.
    QWidget* child = hit->childAt(hit->mapFrom(display, point).toPoint());
    for (QWidget* w = child; w && w != hit; w = w->parentWidget()) {
        if (qobject_cast<UIView*>(w))
            return hit;
    }
    return child ? child : hit;
}

// `point` (display coordinates) in the coordinates of the window of `view`.
QPointF windowPoint(UIView* view, QWidget* display, const QPointF& point)
{
    UIWindow* window = view ? view->uiWindow() : nullptr;
    return window ? window->mapFrom(display, point) + window->bounds().topLeft() : point;
}

// Collects from the hit view outwards, so recognisers of inner views come first in the list and
// are fed first. Disabled ones and those whose delegate declines the touch are left out.
QList<UIGestureRecognizer*> recognizersFor(UIView* hit, const UITouch& touch)
{
    QList<UIGestureRecognizer*> result;
    bool controlBelow = false;
    for (UIView* v = hit; v; v = v->superview()) {
        for (UIGestureRecognizer* r : v->gestureRecognizers()) {
            if (!r->isEnabled())
                continue;
            // A control keeps single taps from the recognisers of its superviews.
            if (controlBelow && r->isTapRecognizer())
                continue;
            if (r->delegate() && !r->delegate()->gestureRecognizerShouldReceiveTouch(r, touch))
                continue;
            result.append(r);
        }
        // Set only after the control's own recognisers were gathered, so its own tap recognisers
        // still work.
        if (v->isControl())
            controlBelow = true;
    }
    return result;
}

} // namespace

bool ScreenDisplay::routeMouse(QWidget* receiver, QMouseEvent* event)
{
    const QPointF point = receiver->mapTo(this, event->position());
    const QEvent::Type type = event->type();
    event->accept();

    // Qt reports the second press of a double click as MouseButtonDblClick in place of a press, so
    // both start a touch.
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
        if (event->button() != Qt::LeftButton)
            return true;
        UIView* hit = hitTest(point);
        touchView_ = hit;
        touchCancelled_ = false;
        // Recognisers of the last touch are kept past its release; the ones not taking part in
        // this touch are reset below.
        const QList<QPointer<UIGestureRecognizer>> previous = touchRecognizers_;
        touchRecognizers_.clear();
        if (!hit) {
            touchTarget_ = nullptr;
            for (const auto& r : previous) {
                if (r)
                    r->reset();
            }
            return true;
        }
        touchTarget_ = rawTarget(hit, this, point);
        UITouch touch;
        touch.phase = UITouch::Phase::Began;
        touch.view = hit;
        touch.windowLocation = touch.previousWindowLocation = windowPoint(hit, this, point);
        touch.tapCount = type == QEvent::MouseButtonDblClick ? 2 : 1;
        touch.timestamp = UITouch::timeOf(event);
        const QList<UIGestureRecognizer*> recognizers = recognizersFor(hit, touch);
        // A recogniser waiting for a further tap forgets it when the touch lands elsewhere.
        for (const auto& r : previous) {
            if (r && !recognizers.contains(r.data()))
                r->reset();
        }
        for (UIGestureRecognizer* r : recognizers) {
            touchRecognizers_.append(r);
            // A recogniser takes part in many touches; the unique connection keeps its slot from
            // running several times for one change.
            connect(r, &UIGestureRecognizer::stateChanged, this, &ScreenDisplay::recognizerStateChanged,
                    Qt::UniqueConnection);
        }
        // Runs before the view gets the press: a recogniser that takes the touch at once sets
        // touchCancelled_, and the target then sees nothing of it.
        feedRecognizers(event, point);
        if (!touchCancelled_)
            deliver(touchTarget_, event, point);
        return true;
    }

    if (!touchView_ && !touchTarget_) {
        // Hovering without a touch: nothing to route.
        return type == QEvent::MouseMove ? false : true;
    }
    // A move with no button held is hovering, left to Qt's own delivery.
    if (type == QEvent::MouseMove && event->buttons() == Qt::NoButton)
        return false;
    feedRecognizers(event, point);
    if (!touchCancelled_ && touchTarget_)
        deliver(touchTarget_, event, point);
    if (type == QEvent::MouseButtonRelease) {
        touchView_ = nullptr;
        touchTarget_ = nullptr;
    }
    return true;
}

void ScreenDisplay::feedRecognizers(QMouseEvent* event, const QPointF& point)
{
    if (touchRecognizers_.isEmpty())
        return;
    UITouch touch;
    touch.view = touchView_;
    touch.windowLocation = windowPoint(touchView_, this, point);
    touch.tapCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    touch.timestamp = UITouch::timeOf(event);
    // Iterates over a copy because recognizerStateChanged() can replace touchRecognizers_ while a
    // recogniser is handling the touch.
    const QList<QPointer<UIGestureRecognizer>> recognizers = touchRecognizers_;
    for (const auto& r : recognizers) {
        // Skipped once another recogniser took the touch.
        if (!r || !touchRecognizers_.contains(r))
            continue;
        switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
            touch.phase = UITouch::Phase::Began;
            r->touchBegan(touch);
            break;
        case QEvent::MouseMove:
            touch.phase = UITouch::Phase::Moved;
            r->touchMoved(touch);
            break;
        default:
            touch.phase = UITouch::Phase::Ended;
            r->touchEnded(touch);
            break;
        }
    }
}

void ScreenDisplay::recognizerStateChanged(UIGestureRecognizer::State s)
{
    auto* recognizer = qobject_cast<UIGestureRecognizer*>(sender());
    if (!recognizer || !touchRecognizers_.contains(recognizer) || !recognizer->cancelsTouchesInView()
        || (s != UIGestureRecognizer::State::Began && s != UIGestureRecognizer::Recognized))
        return;
    // The gesture took the touch (also from a timer, as a long press does): the
    // view learns it is cancelled, and the other recognisers (unless they may
    // recognise along) stop.
    const QList<QPointer<UIGestureRecognizer>> others = touchRecognizers_;
    // The list is narrowed before anything else is called, so state changes the others report
    // while being stopped are ignored by the check above. If a pan begins beside a tap and a
    // pinch, and its delegate allows the pinch, the tap is reset and the list ends as pan and
    // pinch.
    touchRecognizers_ = {recognizer};
    cancelTouches();
    for (const auto& other : others) {
        if (other && other != recognizer
            && !(recognizer->delegate()
                 && recognizer->delegate()->gestureRecognizerShouldRecognizeSimultaneously(recognizer, other)))
            other->reset();
        else if (other && other != recognizer)
            touchRecognizers_.append(other);
    }
}

void ScreenDisplay::deliver(QWidget* target, QMouseEvent* event, const QPointF& point)
{
    // A view that left the display during the touch (its screen closed on
    // the press) gets nothing more of it.
    if (!target || !isAncestorOf(target))
        return;
    // Setting the focus below runs other handlers, which may delete the target; the guard is then
    // null and nothing is sent.
    QPointer<QWidget> guard = target;
    const QPointF local = target->mapFrom(this, point);
    QMouseEvent copy(event->type(), local, event->scenePosition(), event->globalPosition(), event->button(),
                     event->buttons(), event->modifiers(), event->pointingDevice());
    // The target may differ from the widget Qt addressed, so click focus is given here, before the
    // press arrives.
    if ((event->type() == QEvent::MouseButtonPress) && (target->focusPolicy() & Qt::ClickFocus)
        && !target->hasFocus())
        target->setFocus(Qt::MouseFocusReason);
    ++routing_;
    if (guard)
        QApplication::sendEvent(target, &copy);
    --routing_;
}
