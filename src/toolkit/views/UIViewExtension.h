#pragma once

#include <QPointF>
#include <QSizeF>

class UIView;

// Frame accessors on every view (the view as first argument). Each setter
// replaces one value of the frame (or of the centre) and keeps the rest.
// The screen framework's and the briefing screens' accessors are the same
// operations: UIViewExtensionC names this namespace too. Main thread.
namespace UIViewExtension {

double x(const UIView* view);
void setX(UIView* view, double x);
double y(const UIView* view);
void setY(UIView* view, double y);
double left(const UIView* view);             // x
void setLeft(UIView* view, double left);
double top(const UIView* view);              // y
void setTop(UIView* view, double top);
double width(const UIView* view);
void setWidth(UIView* view, double width);
double height(const UIView* view);
void setHeight(UIView* view, double height);
QSizeF size(const UIView* view);
void setSize(UIView* view, const QSizeF& size);
QPointF origin(const UIView* view);
void setOrigin(UIView* view, const QPointF& origin);
double centerX(const UIView* view);
void setCenterX(UIView* view, double centerX);
double centerY(const UIView* view);
void setCenterY(UIView* view, double centerY);
// x + width; the setter moves the view (x = right - width).
double right(const UIView* view);
void setRight(UIView* view, double right);
// y + height; the setter moves the view (y = bottom - height).
double bottom(const UIView* view);
void setBottom(UIView* view, double bottom);
QPointF bottomRight(const UIView* view);
QPointF bottomLeft(const UIView* view);
QPointF topRight(const UIView* view);

} // namespace UIViewExtension

namespace UIViewExtensionC = UIViewExtension;
