/*
 * Reads and changes view geometry through free functions. Most setters go through changeFrame,
 * which copies the frame, edits one part and sets the whole frame again, so each call is a full
 * setFrame on the view. The centre setters use the view's centre instead.
 */
#include "toolkit/views/UIViewExtension.h"

#include "ui/UIView.h"

namespace {

// Changes the frame through `change` and sets it back.
template <typename Change>
void changeFrame(UIView* view, Change change)
{
    // This is a copy; nothing reaches the view until setFrame.
    QRectF frame = view->frame();
    change(frame);
    view->setFrame(frame);
}

} // namespace

namespace UIViewExtension {

double x(const UIView* view) { return view->frame().x(); }
double y(const UIView* view) { return view->frame().y(); }
double left(const UIView* view) { return x(view); }
double top(const UIView* view) { return y(view); }
double width(const UIView* view) { return view->frame().width(); }
double height(const UIView* view) { return view->frame().height(); }
QSizeF size(const UIView* view) { return view->frame().size(); }
QPointF origin(const UIView* view) { return view->frame().topLeft(); }
double centerX(const UIView* view) { return view->center().x(); }
double centerY(const UIView* view) { return view->center().y(); }
double right(const UIView* view) { return x(view) + width(view); }
double bottom(const UIView* view) { return y(view) + height(view); }
QPointF bottomRight(const UIView* view) { return {right(view), bottom(view)}; }
QPointF bottomLeft(const UIView* view) { return {x(view), bottom(view)}; }
QPointF topRight(const UIView* view) { return {right(view), y(view)}; }

void setX(UIView* view, double x)
{
    // moveLeft shifts the rectangle and keeps its width, where QRectF::setLeft would hold the
    // right edge and resize it.
    changeFrame(view, [x](QRectF& f) { f.moveLeft(x); });
}

void setY(UIView* view, double y)
{
    changeFrame(view, [y](QRectF& f) { f.moveTop(y); });
}

void setLeft(UIView* view, double left) { setX(view, left); }
void setTop(UIView* view, double top) { setY(view, top); }

void setWidth(UIView* view, double width)
{
    // The left edge stays, so the right edge moves: x 10 and width 100 set to 150 moves right from
    // 110 to 160.
    changeFrame(view, [width](QRectF& f) { f.setWidth(width); });
}

void setHeight(UIView* view, double height)
{
    changeFrame(view, [height](QRectF& f) { f.setHeight(height); });
}

void setSize(UIView* view, const QSizeF& size)
{
    changeFrame(view, [size](QRectF& f) { f.setSize(size); });
}

void setOrigin(UIView* view, const QPointF& origin)
{
    changeFrame(view, [origin](QRectF& f) { f.moveTopLeft(origin); });
}

void setCenterX(UIView* view, double centerX)
{
    view->setCenter(QPointF(centerX, view->center().y()));
}

void setCenterY(UIView* view, double centerY)
{
    view->setCenter(QPointF(view->center().x(), centerY));
}

void setRight(UIView* view, double right)
{
    // The width stays: for width 100, a right edge of 200 gives x 100.
    changeFrame(view, [right](QRectF& f) { f.moveLeft(right - f.width()); });
}

void setBottom(UIView* view, double bottom)
{
    // For height 40, a bottom of 300 gives y 260.
    changeFrame(view, [bottom](QRectF& f) { f.moveTop(bottom - f.height()); });
}

} // namespace UIViewExtension
