/*
 * Creates separator lines and rounded boxes as plain views that the caller has to place, since no
 * parent is passed. Both line overloads share line(), and the Width or Height argument picks the
 * direction: Width{320} gives 320 by 0.5, Height{44} gives 0.5 by 44.
 */
#include "toolkit/views/UIViewSeparator.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIView.h"

namespace {

constexpr double kHairline = 0.5;

UIView* line(const QRectF& frame)
{
    auto* view = new UIView(frame);
    view->setBackgroundColor(UIColorRGBA::colorWith255Red(220, 220, 220, 1));
    return view;
}

} // namespace

namespace UIViewSeparator {

UIView* initWithX(double x, double y, Width width)
{
    return line(QRectF(x, y, width.value, kHairline));
}

UIView* initWithX(double x, double y, Height height)
{
    return line(QRectF(x, y, kHairline, height.value));
}

UIView* initCornerWithFrame(const QRectF& frame, double cornerRadius)
{
    auto* view = new UIView(frame);
    view->setBackgroundColor(Style::grayColor());
    view->setCornerRadius(cornerRadius);
    view->setClipsToBounds(false);
    return view;
}

} // namespace UIViewSeparator
