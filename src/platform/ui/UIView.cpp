/*
 * Builds a view with fractional frames, a scrollable bounds origin, touches, layout and animation
 * on top of QWidget. Animatable setters store the final value and offer the change to
 * UIViewAnimation::record; if that declines, the value is presented at once. Painting and widget
 * geometry use the presented values, hit testing the final ones. setNeedsLayout posts an event
 * that leads to layoutIfNeeded, which works down the tree. Mouse events become touches that climb
 * the superviews until an override stops them. applyingGeometry_ tells placements made here from
 * those made with QWidget's own calls, which adoptGeometry turns into frames.
 */
#include "ui/UIView.h"

#include "ui/RoundedCut.h"
#include "ui/Style.h"
#include "ui/UIGestureRecognizer.h"
#include "ui/UIImageView.h"
#include "ui/UIViewAnimation.h"
#include "ui/UIViewController.h"
#include "ui/UIViewTransitionOverlay.h"
#include "ui/UIWindow.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

// Registered with Qt so that the number does not clash with another custom event type.
const QEvent::Type kLayoutEvent = QEvent::Type(QEvent::registerEventType());

// Rounds a frame to whole pixels edge by edge, so adjacent views stay adjacent.
// A view thinner than a point (a half-point separator) keeps one pixel: it
// draws within its fractional bounds, and must not vanish by rounding.
QRect pixelRect(const QRectF& r)
{
    // Two views spanning 0 to 10.4 and 10.4 to 20.8 become 0 to 10 and 10 to 21: the shared edge
    // rounds the same way for both.
    const int left = qRound(r.left());
    const int top = qRound(r.top());
    // A line at x 10 that is 0.4 wide has both edges rounded to 10, a difference of 0, so the
    // minimum of 1 applies. A width of exactly zero stays zero.
    const int width = qMax(r.width() > 0 ? 1 : 0, qRound(r.right()) - left);
    const int height = qMax(r.height() > 0 ? 1 : 0, qRound(r.bottom()) - top);
    return QRect(left, top, width, height);
}

using Property = UIViewAnimation::Property;

} // namespace

UIView::UIView(QWidget* parent) : UIView(QRectF(), parent) {}

UIView::UIView(const QRectF& frame, QWidget* parent) : QWidget(parent)
{
    // paintEvent fills the background itself, so Qt need not erase the widget first.
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
    frame_ = frame;
    applyGeometry(frame);
    // Qt leaves a child hidden when it is added to a parent already on screen, so it is shown
    // here. Without a parent, showing it would open a desktop window.
    if (parentWidget())
        QWidget::setVisible(true);
    setNeedsLayout();
}

UIView::~UIView() = default;

// --- Geometry -------------------------------------------------------------

QRectF UIView::frame() const { return frame_; }

void UIView::setFrame(const QRectF& frame)
{
    const QRectF old = frame_;
    frame_ = frame;
    // The animation starts from the presented frame, so a change made while another is running
    // continues from where the view appears to be.
    if (!UIViewAnimation::record(this, Property::Frame, presentedFrame_, frame))
        applyGeometry(frame);
    // Subviews are resized against the final size straight away, even when the frame itself is
    // animated.
    if (old.size() != frame.size())
        boundsSizeChanged(old.size());
}

QRectF UIView::bounds() const { return QRectF(boundsOrigin_, frame_.size()); }

void UIView::setBounds(const QRectF& bounds)
{
    if (bounds.topLeft() != boundsOrigin_) {
        boundsOrigin_ = bounds.topLeft();
        // Scrolling leaves the subviews' frames as they are and moves just their widgets: with the
        // origin at y 100, a subview whose frame starts at y 120 stands at widget y 20.
        for (UIView* sub : subviews())
            sub->applyGeometry(sub->presentedFrame_);
        update();
    }
    if (bounds.size() != frame_.size()) {
        // A new size grows or shrinks the view about its centre. A frame at (0, 0) of 100 by 100
        // given bounds of 60 by 40 becomes (20, 30) with 60 by 40.
        const QPointF c = center();
        setFrame(QRectF(c.x() - bounds.width() / 2, c.y() - bounds.height() / 2, bounds.width(),
                        bounds.height()));
    }
}

QPointF UIView::center() const { return frame_.center(); }

void UIView::setCenter(const QPointF& center)
{
    QRectF f = frame_;
    f.moveCenter(center);
    setFrame(f);
}

QTransform UIView::transform() const { return transform_; }

void UIView::setTransform(const QTransform& transform)
{
    transform_ = transform;
    if (!UIViewAnimation::record(this, Property::Transform, QVariant::fromValue(presentedTransform_),
                                 QVariant::fromValue(transform)))
        setPresentationTransform(transform);
}

UIView::AutoresizingMask UIView::autoresizingMask() const { return autoresizing_; }
void UIView::setAutoresizingMask(AutoresizingMask mask) { autoresizing_ = mask; }
bool UIView::autoresizesSubviews() const { return autoresizesSubviews_; }
void UIView::setAutoresizesSubviews(bool autoresizes) { autoresizesSubviews_ = autoresizes; }

// Puts the widget where the given frame appears on screen: shifted by the superview's bounds
// origin and by a pure translation, then rounded to pixels. The fractional frame is kept in
// presentedFrame_, and frame_ is left untouched, which lets an animation call this for each step.
void UIView::applyGeometry(const QRectF& frame)
{
    presentedFrame_ = frame;
    QRectF onScreen = frame;
    if (auto* sv = superview())
        onScreen.translate(-sv->boundsOrigin_);
    // A moving transform moves the view with its subviews, as on the phone;
    // painting it inside the view's own rectangle would cut it off.
    if (presentedTransform_.type() == QTransform::TxTranslate)
        onScreen.translate(presentedTransform_.dx(), presentedTransform_.dy());
    // setGeometry can send move and resize events before it returns; the flag keeps their handlers
    // from taking this placement for one made from outside.
    applyingGeometry_ = true;
    setGeometry(pixelRect(onScreen));
    applyingGeometry_ = false;
}

// Hands the change in size to the subviews according to their masks, then asks for a layout. It
// must run after frame_ holds the new size, as the difference is taken from there. Growing from an
// empty frame counts as a change too: a subview with flexible width gains the whole new width.
void UIView::boundsSizeChanged(const QSizeF& oldSize)
{
    if (autoresizesSubviews_ && oldSize.isValid()) {
        const double dw = frame_.width() - oldSize.width();
        const double dh = frame_.height() - oldSize.height();
        for (UIView* sub : subviews()) {
            const AutoresizingMask m = sub->autoresizing_;
            if (m == AutoresizingNone)
                continue;
            QRectF f = sub->frame_;
            // The change is split equally among the flexible parts of one axis. If the width grows
            // by 30 and the left margin and the width are flexible, the subview moves right by 15
            // and widens by 15. A flexible right margin takes its part without any step of its
            // own, since that much is left over beside the view.
            const auto share = [](double delta, bool a, bool b, bool c) {
                const int parts = int(a) + int(b) + int(c);
                return parts ? delta / parts : 0.0;
            };
            const double sx = share(dw, m & FlexibleLeftMargin, m & FlexibleWidth, m & FlexibleRightMargin);
            if (m & FlexibleLeftMargin)
                f.translate(sx, 0);
            if (m & FlexibleWidth)
                f.setWidth(f.width() + sx);
            const double sy = share(dh, m & FlexibleTopMargin, m & FlexibleHeight, m & FlexibleBottomMargin);
            if (m & FlexibleTopMargin)
                f.translate(0, sy);
            if (m & FlexibleHeight)
                f.setHeight(f.height() + sy);
            sub->setFrame(f);
        }
    }
    setNeedsLayout();
}

// Goes through global coordinates, so the two views need not be related. Bounds coordinates
// include the scroll offset and widget coordinates do not, hence the origin is subtracted on the
// way out and the target's added on the way in. A null view means the enclosing UIWindow or,
// without one, Qt's top-level widget.
QPointF UIView::convertPointToView(const QPointF& point, const UIView* view) const
{
    const QWidget* top = uiWindow() ? static_cast<const QWidget*>(uiWindow()) : window();
    const QPointF global = mapToGlobal(point - boundsOrigin_);
    if (view)
        return view->mapFromGlobal(global) + view->boundsOrigin_;
    if (auto* w = qobject_cast<const UIView*>(top))
        return top->mapFromGlobal(global) + w->boundsOrigin_;
    return top->mapFromGlobal(global);
}

// With a view given, this is the other conversion with the roles swapped. With null, the steps run
// in reverse: the top's origin comes off first and this view's origin is added last.
QPointF UIView::convertPointFromView(const QPointF& point, const UIView* view) const
{
    if (view)
        return view->convertPointToView(point, this);
    const QWidget* top = uiWindow() ? static_cast<const QWidget*>(uiWindow()) : window();
    QPointF topPoint = point;
    if (auto* w = qobject_cast<const UIView*>(top))
        topPoint -= w->boundsOrigin_;
    return mapFromGlobal(top->mapToGlobal(topPoint)) + boundsOrigin_;
}

QRectF UIView::convertRectToView(const QRectF& rect, const UIView* view) const
{
    // The size is carried over as it is; scaling or rotation of either view plays no part.
    return QRectF(convertPointToView(rect.topLeft(), view), rect.size());
}

QRectF UIView::convertRectFromView(const QRectF& rect, const UIView* view) const
{
    return QRectF(convertPointFromView(rect.topLeft(), view), rect.size());
}

// --- Identity and look ------------------------------------------------------

int UIView::tag() const { return tag_; }
void UIView::setTag(int tag) { tag_ = tag; }

// Searches depth first, starting with this view and going through the subviews from back to front,
// so among duplicate tags the first one met wins.
UIView* UIView::viewWithTag(int tag)
{
    if (tag_ == tag)
        return this;
    for (UIView* sub : subviews()) {
        if (UIView* found = sub->viewWithTag(tag))
            return found;
    }
    return nullptr;
}

bool UIView::isHidden() const { return hidden_; }

void UIView::setVisible(bool visible)
{
    // The wish is kept apart from QWidget's own state, which Qt changes by itself when the parent
    // changes. For a view without a parent it is just remembered, and attachTo shows the view
    // later.
    hidden_ = !visible;
    // A view outside any hierarchy stays a plain object: never a desktop window.
    if (parentWidget() || !visible)
        QWidget::setVisible(visible);
}

double UIView::alpha() const { return alpha_; }

void UIView::setAlpha(double alpha)
{
    // Limited before it is stored, so the final value and the animation's target both stay within
    // 0 and 1.
    alpha = qBound(0.0, alpha, 1.0);
    alpha_ = alpha;
    if (!UIViewAnimation::record(this, Property::Alpha, presentedAlpha_, alpha))
        setPresentationAlpha(alpha);
}

QColor UIView::backgroundColor() const { return background_; }

void UIView::setBackgroundColor(const QColor& color)
{
    background_ = color;
    if (!UIViewAnimation::record(this, Property::Background, presentedBackground_, color))
        setPresentationBackgroundColor(color);
}

double UIView::cornerRadius() const { return cornerRadius_; }
void UIView::setCornerRadius(double radius) { cornerRadius_ = qMax(0.0, radius); update(); }
double UIView::borderWidth() const { return borderWidth_; }
void UIView::setBorderWidth(double width) { borderWidth_ = qMax(0.0, width); update(); }
QColor UIView::borderColor() const { return border_.isValid() ? border_ : Style::blackColor(); }
void UIView::setBorderColor(const QColor& color) { border_ = color; update(); }
bool UIView::clipsToBounds() const { return clips_; }
void UIView::setClipsToBounds(bool clips) { clips_ = clips; update(); }
UIView::ContentMode UIView::contentMode() const { return contentMode_; }
void UIView::setContentMode(ContentMode mode) { contentMode_ = mode; update(); }

QColor UIView::tintColor() const
{
    for (const UIView* v = this; v; v = v->superview()) {
        if (v->tint_.isValid())
            return v->tint_;
    }
    return Style::systemTintColor();
}

void UIView::setTintColor(const QColor& color)
{
    tint_ = color;
    tintColorDidChange();
}

void UIView::tintColorDidChange()
{
    update();
    // A subview with its own tint ends the walk on its branch, because the views below it find
    // that tint before they reach this one.
    for (UIView* sub : subviews()) {
        if (!sub->hasOwnTintColor())
            sub->tintColorDidChange();
    }
}

bool UIView::hasOwnTintColor() const { return tint_.isValid(); }

bool UIView::isUserInteractionEnabled() const { return interactive_; }
void UIView::setUserInteractionEnabled(bool enabled) { interactive_ = enabled; }
bool UIView::isMultipleTouchEnabled() const { return multipleTouch_; }
void UIView::setMultipleTouchEnabled(bool enabled) { multipleTouch_ = enabled; }
bool UIView::isExclusiveTouch() const { return exclusiveTouch_; }
void UIView::setExclusiveTouch(bool exclusive) { exclusiveTouch_ = exclusive; }

// --- Hierarchy -------------------------------------------------------------

UIView* UIView::superview() const { return qobject_cast<UIView*>(parentWidget()); }

// Qt keeps children in stacking order, so the list runs from back to front. Plain widgets and
// children that are windows are left out, so an index here is not an index into children(). The
// list is a copy, which lets callers restack or remove views while they loop over it.
QList<UIView*> UIView::subviews() const
{
    QList<UIView*> result;
    for (QObject* child : children()) {
        if (auto* v = qobject_cast<UIView*>(child); v && !v->isWindow())
            result.append(v);
    }
    return result;
}

// Moves the view under a superview, or restacks it if it is already there. The superview must not
// be null, nor this view or one of its descendants; addSubview and insertSubview check that. The
// steps depend on each other: the old place is read before the parent changes, the frame is
// applied once the new superview's origin counts, and the callbacks come last, when the view is in
// place.
void UIView::attachTo(UIView* superview, int index)
{
    UIView* old = this->superview();
    if (old && old != superview)
        old->willRemoveSubview(this);
    if (parentWidget() != superview) {
        // A place given with QWidget's own calls before the move is the frame.
        adoptGeometry();
        // The move shows the view (event()), and Qt then sends it the moves
        // and resizes it missed while hidden. They tell the place the view
        // had before, not one given by someone: read against the new
        // superview's bounds origin they would shift the frame by the
        // superview's scroll offset. The frame is applied below.
        applyingGeometry_ = true;
        setParent(superview);   // event() keeps the hidden flag across the move
        applyingGeometry_ = false;
    }
    // At the front only this view moves: one raise keeps the others' order
    // (restacking every sibling, or even listing them, makes adding n views
    // cost n squared). A negative index is the front. A view that just moved
    // in is already there, as the last child Qt appended; raise() would
    // still look for it among all its siblings, so it is left out then.
    if (index < 0) {
        if (superview->children().constLast() != this)
            raise();
    } else {
        // The index counts the siblings without this view. Moving A to index 2 among A, B, C
        // leaves B, C and gives B, C, A; that is the front, so a single raise is enough.
        QList<UIView*> order = superview->subviews();
        order.removeAll(this);
        index = qBound(0, index, int(order.size()));
        order.insert(index, this);
        if (index == int(order.size()) - 1)
            raise();
        else
            superview->restackSubviews(order);
    }
    applyGeometry(presentedFrame_);
    // Qt can leave a reparented child of a shown widget hidden even after its
    // ParentChange event; a view not hidden on purpose shows in its
    // superview, where its frame now puts it.
    if (!hidden_ && QWidget::isHidden())
        QWidget::setVisible(true);
    // A screen back in a hierarchy does the layout it put off, before it is
    // drawn; one still off screen passes the wait on to its new root.
    if (layoutWaits_) {
        layoutWaits_ = false;
        if (UIView* root = rootOfOffscreenChildScreen())
            root->layoutWaits_ = true;
        else
            layoutIfNeeded();
    }
    // Restacking within the same superview tells nobody. The controller hears of an attachment
    // just when the view had no superview before, not on a move from one to another.
    if (old != superview) {
        didMoveToSuperview();
        superview->didAddSubview(this);
        if (controller_ && !old)
            controller_->viewAttachmentChanged(true);
    }
}

void UIView::restackSubviews(const QList<UIView*>& order)
{
    // raise() moves a child to the front: raising in order gives the order.
    for (UIView* v : order)
        v->raise();
}

void UIView::addSubview(UIView* view)
{
    // Adding one of this view's own ancestors would close the hierarchy into a loop, so it is
    // ignored, like null and the view itself.
    if (!view || view == this || isDescendantOfView(view))
        return;
    view->attachTo(this, -1);
}

void UIView::insertSubview(UIView* view, int index)
{
    if (!view || view == this || isDescendantOfView(view))
        return;
    view->attachTo(this, index);
}

void UIView::insertSubviewBelow(UIView* view, UIView* sibling)
{
    // Without a valid sibling to go by, the view goes to the front.
    if (!sibling || sibling->superview() != this)
        return addSubview(view);
    if (view == sibling)
        return;
    QList<UIView*> order = subviews();
    // The view is taken out before the position is looked up, because attachTo counts without it.
    // Putting A below C in A, B, C finds C at 1 and gives B, A, C.
    order.removeAll(view);
    insertSubview(view, int(order.indexOf(sibling)));
}

void UIView::insertSubviewAbove(UIView* view, UIView* sibling)
{
    if (!sibling || sibling->superview() != this)
        return addSubview(view);
    if (view == sibling)
        return;
    QList<UIView*> order = subviews();
    order.removeAll(view);
    // One past the sibling's place: putting A above B in A, B, C finds B at 0, inserts at 1 and
    // gives B, A, C.
    insertSubview(view, int(order.indexOf(sibling)) + 1);
}

void UIView::bringSubviewToFront(UIView* view)
{
    if (view && view->superview() == this)
        view->raise();
}

void UIView::sendSubviewToBack(UIView* view)
{
    if (view && view->superview() == this)
        view->lower();
}

void UIView::exchangeSubviews(int index1, int index2)
{
    QList<UIView*> order = subviews();
    if (index1 < 0 || index2 < 0 || index1 >= order.size() || index2 >= order.size())
        return;
    order.swapItemsAt(index1, index2);
    restackSubviews(order);
}

// Detaches the view and, unless its owner keeps it, schedules its deletion. A view meant to be
// used again needs setKeptByOwner(true) before this call. The superview and the controller are
// told while the view is still attached, didMoveToSuperview after it has left.
void UIView::removeFromSuperview()
{
    UIView* old = superview();
    if (!old)
        return;
    old->willRemoveSubview(this);
    if (controller_)
        controller_->viewAttachmentChanged(false);
    // Calls QWidget's version, so hidden_ still holds what was asked for and the view can show
    // again when it is added later.
    QWidget::setVisible(false);
    setParent(nullptr);
    didMoveToSuperview();
    // Deletion waits for the event loop, so a view can remove itself from within one of its own
    // handlers.
    if (!keptByOwner_)
        deleteLater();
}

bool UIView::isKeptByOwner() const { return keptByOwner_; }
void UIView::setKeptByOwner(bool kept) { keptByOwner_ = kept; }

// A view counts as its own descendant. The walk follows superviews, so a plain widget in between
// ends it.
bool UIView::isDescendantOfView(const UIView* view) const
{
    if (!view)
        return false;
    for (const UIView* v = this; v; v = v->superview()) {
        if (v == view)
            return true;
    }
    return false;
}

UIWindow* UIView::uiWindow() const
{
    // Walks all parent widgets and not just superviews, so a plain widget in between does not hide
    // the window.
    for (QWidget* w = const_cast<UIView*>(this); w; w = w->parentWidget()) {
        if (auto* window = qobject_cast<UIWindow*>(w))
            return window;
    }
    return nullptr;
}

UIViewController* UIView::viewController() const { return controller_; }

UIViewController* UIView::enclosingViewController() const
{
    for (QWidget* w = const_cast<UIView*>(this); w; w = w->parentWidget()) {
        if (auto* v = qobject_cast<UIView*>(w); v && v->controller_)
            return v->controller_;
    }
    return nullptr;
}

void UIView::setController(UIViewController* controller) { controller_ = controller; }

// --- Layout ----------------------------------------------------------------

void UIView::layoutSubviews() {}

// Requests made before the event arrives share one event. The two flags are separate because
// layoutIfNeeded may do the work earlier; the event then finds this view clean and merely passes
// through.
void UIView::setNeedsLayout()
{
    needsLayout_ = true;
    if (!layoutPosted_) {
        layoutPosted_ = true;
        QCoreApplication::postEvent(this, new QEvent(kLayoutEvent));
    }
}

void UIView::layoutIfNeeded()
{
    if (needsLayout_ && !inLayout_) {
        // Cleared before the layout runs, so a request made from within layoutSubviews is kept for
        // a later pass. inLayout_ stops a nested call from entering layoutSubviews again.
        needsLayout_ = false;
        inLayout_ = true;
        layoutSubviews();
        inLayout_ = false;
    }
    // Subviews come after their superview, whose layout may have given them new frames. The walk
    // goes on below a clean view, since one further down may still be waiting.
    for (UIView* sub : subviews())
        sub->layoutIfNeeded();
}

UIView* UIView::rootOfOffscreenChildScreen()
{
    // Climbs to the topmost view. It is returned if it has no parent widget and its controller
    // sits inside another controller; null tells the caller to lay out as usual.
    UIView* root = this;
    while (UIView* up = root->superview())
        root = up;
    if (root->parentWidget() || !root->controller_ || !root->controller_->parentViewController())
        return nullptr;
    return root;
}

QSizeF UIView::sizeThatFits(const QSizeF&) const { return frame_.size(); }

void UIView::sizeToFit()
{
    // The base sizeThatFits returns the current size, so this changes nothing until a subclass
    // overrides it. The top left corner stays put.
    const QSizeF size = sizeThatFits(frame_.size());
    setFrame(QRectF(frame_.topLeft(), size));
}

void UIView::setNeedsDisplay() { update(); }
void UIView::didMoveToSuperview() {}
void UIView::didAddSubview(UIView*) {}
void UIView::willRemoveSubview(UIView*) {}

// --- Touches ---------------------------------------------------------------

UIView* UIView::hitTest(const QPointF& point)
{
    // A miss here rules out the subviews too, so a part of a subview that sticks out of these
    // bounds gets no touch. The alpha tested is the final one: a view fading out stops taking
    // touches as soon as the fade is set.
    if (hidden_ || !interactive_ || alpha_ < 0.01 || !pointInside(point))
        return nullptr;
    const QList<UIView*> subs = subviews();
    // The last subview is drawn on top, so the search runs backwards and the frontmost hit wins.
    for (auto it = subs.crbegin(); it != subs.crend(); ++it) {
        UIView* sub = *it;
        // From these bounds into the subview's: the point (50, 120) in a subview framed at (40,
        // 100) and scrolled by 30 is (10, 50). This uses the final frame, so an animated view is
        // hit where it will end up.
        const QPointF local = point - sub->frame_.topLeft() + sub->boundsOrigin_;
        if (UIView* hit = sub->hitTest(local))
            return hit;
    }
    return this;
}

bool UIView::pointInside(const QPointF& point) const
{
    const QRectF b = bounds();
    // The right and bottom edges are outside, so a point on the edge shared by two adjacent views
    // belongs to one of them.
    return point.x() >= b.left() && point.y() >= b.top() && point.x() < b.right() && point.y() < b.bottom();
}

void UIView::touchesBegan(const UITouch& touch)
{
    if (UIView* sv = superview())
        sv->touchesBegan(touch);
}

void UIView::touchesMoved(const UITouch& touch)
{
    if (UIView* sv = superview())
        sv->touchesMoved(touch);
}

void UIView::touchesEnded(const UITouch& touch)
{
    if (UIView* sv = superview())
        sv->touchesEnded(touch);
}

void UIView::touchesCancelled(const UITouch& touch)
{
    if (UIView* sv = superview())
        sv->touchesCancelled(touch);
}

bool UIView::isControl() const { return false; }
bool UIView::gestureRecognizerShouldBegin(UIGestureRecognizer*) { return true; }

void UIView::addGestureRecognizer(UIGestureRecognizer* recognizer)
{
    if (!recognizer || recognizers_.contains(recognizer))
        return;
    // A recognizer serves one view at a time, so it leaves the old view's list before it is
    // attached here.
    if (UIView* old = recognizer->view(); old && old != this)
        old->recognizers_.removeAll(recognizer);
    recognizers_.append(recognizer);
    recognizer->attach(this);
}

// Removing a recognizer also destroys it, once the event loop runs. One that is not on this view
// is left alone.
void UIView::removeGestureRecognizer(UIGestureRecognizer* recognizer)
{
    if (!recognizer || !recognizers_.removeAll(recognizer))
        return;
    recognizer->attach(nullptr);
    recognizer->deleteLater();
}

QList<UIGestureRecognizer*> UIView::gestureRecognizers() const
{
    QList<UIGestureRecognizer*> result;
    for (const auto& r : recognizers_) {
        if (r)
            result.append(r);
    }
    return result;
}

UITouch UIView::touchFromEvent(QMouseEvent* event, UITouch::Phase phase) const
{
    UITouch touch;
    touch.phase = phase;
    touch.view = const_cast<UIView*>(this);
    // Qt gives the position in widget coordinates; adding the bounds origin makes it the bounds
    // coordinates that convertPointToView expects.
    touch.windowLocation = convertPointToView(event->position() + boundsOrigin_, nullptr);
    // A new touch has no earlier point, so both locations are the same. Later phases use
    // lastTouchPoint_, which the press and move handlers update after building their touch, not
    // before.
    touch.previousWindowLocation = phase == UITouch::Phase::Began ? touch.windowLocation : lastTouchPoint_;
    touch.tapCount = event->type() == QEvent::MouseButtonDblClick ? 2 : 1;
    touch.timestamp = UITouch::timeOf(event);
    return touch;
}

void UIView::mousePressEvent(QMouseEvent* event)
{
    const UITouch touch = touchFromEvent(event, UITouch::Phase::Began);
    lastTouchPoint_ = touch.windowLocation;
    touchesBegan(touch);
    event->accept();
}

// Qt sends this event in place of the second press, so it has to begin a touch as well;
// touchFromEvent sees the type and sets a tap count of 2.
void UIView::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void UIView::mouseMoveEvent(QMouseEvent* event)
{
    // Without a button down the pointer merely hovers, which is no touch.
    if (event->buttons() == Qt::NoButton)
        return QWidget::mouseMoveEvent(event);
    const UITouch touch = touchFromEvent(event, UITouch::Phase::Moved);
    lastTouchPoint_ = touch.windowLocation;
    touchesMoved(touch);
    event->accept();
}

void UIView::mouseReleaseEvent(QMouseEvent* event)
{
    const UITouch touch = touchFromEvent(event, UITouch::Phase::Ended);
    touchesEnded(touch);
    event->accept();
}

// --- First responder ---------------------------------------------------------

bool UIView::endEditing(bool)
{
    // With the focus outside this view there is nothing to end, which counts as success.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || (focus != this && !isAncestorOf(focus)))
        return true;
    // Asks the nearest view around the focus that can be first responder, so its override may
    // refuse, and the answer goes back to the caller. This view is asked too, but none above it.
    for (QWidget* w = focus; w; w = w->parentWidget()) {
        if (auto* v = qobject_cast<UIView*>(w); v && v->canBecomeFirstResponder())
            return v->resignFirstResponder();
        if (w == this)
            break;
    }
    // No responder was found, so the focus is in a plain widget or view and is simply dropped.
    focus->clearFocus();
    return true;
}

bool UIView::canBecomeFirstResponder() const { return false; }

bool UIView::becomeFirstResponder()
{
    if (!canBecomeFirstResponder())
        return false;
    setFocus(Qt::OtherFocusReason);
    return true;
}

bool UIView::resignFirstResponder()
{
    QWidget* focus = QApplication::focusWidget();
    if (focus && (focus == this || isAncestorOf(focus)))
        focus->clearFocus();
    return true;
}

bool UIView::isFirstResponder() const
{
    QWidget* focus = QApplication::focusWidget();
    // Focus in a descendant counts when that widget is this view's focus proxy, such as an inner
    // editor. Otherwise a superview would claim to be first responder whenever one of its subviews
    // is.
    return focus && (focus == this || (isAncestorOf(focus) && focusProxy() == focus));
}

// --- Animations --------------------------------------------------------------

void UIView::animate(double duration, const Block& animations, const Completion& completion)
{
    animate(duration, 0, AnimationNone, animations, completion);
}

void UIView::animate(double duration, double delay, AnimationOptions options, const Block& animations,
                     const Completion& completion)
{
    UIViewAnimation::Timing timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    UIViewAnimation::run(timing, animations, completion);
}

void UIView::animateWithSpring(double duration, double delay, double dampingRatio, double,
                               AnimationOptions options, const Block& animations,
                               const Completion& completion)
{
    UIViewAnimation::Timing timing;
    timing.duration = duration;
    timing.delay = delay;
    timing.options = options;
    timing.spring = true;
    timing.damping = dampingRatio;
    UIViewAnimation::run(timing, animations, completion);
}

void UIView::transition(UIView* view, double duration, AnimationOptions options, const Block& animations,
                        const Completion& completion)
{
    // With nothing to show, the changes still happen and completion still hears true, both before
    // this call returns.
    if (!view || duration <= 0 || animationsFinishImmediately() || !view->isVisible()) {
        performWithoutAnimation(animations);
        if (completion)
            completion(true);
        return;
    }
    // The order matters: the first picture is taken before the changes, the second after. The
    // changes run without animation, so the second picture shows their final state and not the
    // start of a movement.
    const QImage before = view->snapshot(2);
    performWithoutAnimation(animations);
    const QImage after = view->snapshot(2);
    // The overlay lies over the view in its parent, or inside a view without one.
    QWidget* host = view->parentWidget() ? view->parentWidget() : view;
    // The area is in the host's coordinates: the view's own rectangle when it hosts the overlay
    // itself, else its place in the parent.
    const QRect area = host == view ? view->rect() : view->geometry();
    auto* overlay = new UIViewTransitionOverlay(host, area, before, after, options);
    overlay->run(duration, [completion] {
        if (completion)
            completion(true);
    });
}

void UIView::transitionFromView(UIView* fromView, UIView* toView, double duration, AnimationOptions options,
                                const Completion& completion)
{
    UIView* superview = fromView ? fromView->superview() : nullptr;
    // Without both views and a superview nothing is changed, and completion hears false.
    if (!superview || !toView) {
        if (completion)
            completion(false);
        return;
    }
    transition(superview, duration, options, [=] {
        toView->setFrame(toView->frame());
        // The new view goes in first because fromView marks the place. fromView is then removed,
        // which destroys it unless its owner keeps it.
        superview->insertSubviewAbove(toView, fromView);
        fromView->removeFromSuperview();
    }, completion);
}

void UIView::performWithoutAnimation(const Block& actions) { UIViewAnimation::withoutAnimation(actions); }
void UIView::setAnimationsFinishImmediately(bool immediately) { UIViewAnimation::setFinishImmediately(immediately); }
bool UIView::animationsFinishImmediately() { return UIViewAnimation::finishImmediately(); }
void UIView::finishAllAnimations() { UIViewAnimation::finishAll(); }

// --- Presentation ------------------------------------------------------------

QRectF UIView::presentationFrame() const { return presentedFrame_; }
double UIView::presentationAlpha() const { return presentedAlpha_; }
QTransform UIView::presentationTransform() const { return presentedTransform_; }

void UIView::setPresentationFrame(const QRectF& frame) { applyGeometry(frame); }

void UIView::setPresentationAlpha(double alpha)
{
    presentedAlpha_ = alpha;
    updateOpacityEffect();
}

void UIView::setPresentationTransform(const QTransform& transform)
{
    // The old transform counts as well as the new one: going from a translation back to none must
    // move the widget back. Other kinds are applied in paintEvent and need just a repaint.
    const bool moves = presentedTransform_.type() == QTransform::TxTranslate ||
                       transform.type() == QTransform::TxTranslate;
    presentedTransform_ = transform;
    if (moves)
        applyGeometry(presentedFrame_);
    update();
}

void UIView::setPresentationBackgroundColor(const QColor& color)
{
    presentedBackground_ = color;
    update();
}

void UIView::updateOpacityEffect()
{
    // At full opacity the effect is taken off altogether, since Qt draws a widget with an effect
    // by way of an extra pixmap.
    if (presentedAlpha_ >= 1.0) {
        if (opacity_) {
            setGraphicsEffect(nullptr);   // deletes the effect
            opacity_ = nullptr;
        }
        return;
    }
    if (!opacity_) {
        opacity_ = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(opacity_);
    }
    opacity_->setOpacity(presentedAlpha_);
}

// --- Drawing -----------------------------------------------------------------

void UIView::drawRect(QPainter&, const QRectF&) {}

QPainterPath UIView::boundsPath() const
{
    QPainterPath path;
    const QRectF b = bounds();
    if (cornerRadius_ > 0) {
        // The radius is limited to half the shorter side: 50 on a view of 40 by 20 becomes 10,
        // which gives fully round ends.
        const double r = qMin(cornerRadius_, qMin(b.width(), b.height()) / 2);
        path.addRoundedRect(b, r, r);
    } else {
        path.addRect(b);
    }
    return path;
}

void UIView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // From here on painting is in bounds coordinates, so drawRect need not know the scroll offset.
    painter.translate(-boundsOrigin_);
    const QRectF b = bounds();
    // A translation already moved the view (applyGeometry).
    if (presentedTransform_.type() > QTransform::TxTranslate) {
        // Moving the centre to the origin and back makes the view scale or turn about its middle
        // and not about its corner.
        const QPointF c = b.center();
        painter.translate(c);
        painter.setTransform(presentedTransform_, true);
        painter.translate(-c);
    }
    const QPainterPath shape = boundsPath();
    if (presentedBackground_.isValid() && presentedBackground_.alpha() > 0)
        painter.fillPath(shape, presentedBackground_);

    if (clips_ && cornerRadius_ > 0) {
        // Draw the content apart and cut it with an antialiased rounded mask.
        // A plain image view shows the same cut pixels wherever its picture,
        // placement, size and shape are the same, so its cut is kept; a
        // subclass may draw more than the image.
        std::optional<RoundedCut::ImageKey> key;
        if (metaObject() == &UIImageView::staticMetaObject)
            key = RoundedCut::keyOfImage(static_cast<const UIImageView*>(this)->displayedImage(), int(contentMode_), b,
                                         painter.device()->devicePixelRatioF(), shape);
        RoundedCut::draw(painter, b, shape, key, [&](QPainter& p) { drawRect(p, b); });
    } else {
        // Restored before the border is drawn, so neither the clip nor what drawRect does to the
        // painter reaches it.
        painter.save();
        if (clips_)
            painter.setClipRect(b);
        drawRect(painter, b);
        painter.restore();
    }

    if (borderWidth_ > 0) {
        // A pen paints half its width on each side of the line. With a border of 2 the line runs 1
        // inside the bounds, and the stroke covers 0 to 2 without being cut off.
        const double inset = borderWidth_ / 2;
        const QRectF r = b.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(borderColor(), borderWidth_));
        painter.setBrush(Qt::NoBrush);
        // The line's corner shrinks by the same inset, so the outer edge of the border follows the
        // background's corner: radius 8 with a border of 2 draws at 7.
        const double radius = qMax(0.0, qMin(cornerRadius_, qMin(b.width(), b.height()) / 2) - inset);
        if (radius > 0)
            painter.drawRoundedRect(r, radius, radius);
        else
            painter.drawRect(r);
    }
}

QImage UIView::snapshot(double scale)
{
    // A layout still waiting is done first, so the picture shows the views in their current
    // places.
    layoutIfNeeded();
    // A view of 100 by 50 at scale 2 gives 200 by 100 pixels. An empty view still gets one pixel,
    // because Qt cannot paint on a null image.
    const QSize pixels = (QSizeF(width(), height()) * scale).toSize();
    QImage image(pixels.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    // The window background is left out of the flags, so places no view paints stay transparent.
    render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// --- Events ------------------------------------------------------------------

bool UIView::event(QEvent* event)
{
    if (event->type() == kLayoutEvent) {
        // Cleared before the layout, so a request made while it runs posts a new event and is not
        // lost.
        layoutPosted_ = false;
        // The screens a container holds outside any hierarchy (the tabs not
        // chosen) are laid out when they are put on screen, not on every
        // turn that asks: a start lays out the chosen tab only. Their root
        // remembers that a layout waits. (A screen under a pushed one stays
        // in the hierarchy, hidden, and is laid out as before.)
        if (UIView* root = rootOfOffscreenChildScreen()) {
            root->layoutWaits_ = true;
            return true;
        }
        layoutIfNeeded();
        return true;
    }
    // Qt hides a widget that changes parents (and then forgets that the hide
    // was explicit); such a view shows again in its new superview, while a
    // view hidden on purpose stays hidden.
    if (event->type() == QEvent::ParentChange && parentWidget()) {
        if (!testAttribute(Qt::WA_WState_ExplicitShowHide))
            hidden_ = false;
        if (!hidden_ && QWidget::isHidden())
            QWidget::setVisible(true);
    }
    return QWidget::event(event);
}

void UIView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Geometry set by applyGeometry is already known; anything else came through QWidget's own
    // calls.
    if (!applyingGeometry_)
        adoptGeometry();
}

void UIView::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    if (!applyingGeometry_)
        adoptGeometry();
}

void UIView::adoptGeometry()
{
    // Someone placed the widget with QWidget's own calls: take that as the frame.
    QRectF g = QRectF(geometry());
    if (auto* sv = superview())
        g.translate(sv->boundsOrigin_);
    // The widget stands where a moving transform puts it (applyGeometry); the
    // frame is where it stands without one. Taking the widget's place as the
    // frame would move the view twice over.
    if (presentedTransform_.type() == QTransform::TxTranslate)
        g.translate(-presentedTransform_.dx(), -presentedTransform_.dy());
    // The same pixels mean that nothing really moved. Taking the widget's place then would lose
    // the fraction: a frame at x 10.4 stands at pixel 10 and would become 10.
    if (pixelRect(presentedFrame_) == pixelRect(g))
        return;
    const QSizeF old = frame_.size();
    // The final and the presented frame are set together. The widget already stands there, so no
    // geometry is applied, and subviews and layout follow just when the size differs.
    frame_ = presentedFrame_ = g;
    if (old != g.size())
        boundsSizeChanged(old);
}
