/*
 * Draws a thin line at the bottom of a given frame. The constructors and setFrame record the
 * frame, and layoutSubviews computes the line from that record.
 */
#include "toolkit/views/UISeparatorView.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/UIScreen.h"

namespace {

constexpr double kHairline = 0.5;

} // namespace

UISeparatorView::UISeparatorView(QWidget* parent) : UIView(parent)
{
    initUser();
}

UISeparatorView::UISeparatorView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    initUser();
}

void UISeparatorView::initUser()
{
    originFrame_ = frame();
}

QRectF UISeparatorView::originFrame() const
{
    return originFrame_;
}

void UISeparatorView::setOriginFrame(const QRectF& frame)
{
    originFrame_ = frame;
}

void UISeparatorView::setFrame(const QRectF& frame)
{
    UIView::setFrame(frame);
    originFrame_ = frame;
}

void UISeparatorView::layoutSubviews()
{
    UIView::layoutSubviews();
    setBackgroundColor(UIColorRGBA::colorWith255Red(230, 230, 230, 1));
    // The views have no layout constraints: the line always places itself.
    setFrame(QRectF(originFrame_.x(), originFrame_.y() + originFrame_.height() - kHairline,
                    UIScreen::mainScreen().bounds().width(), kHairline));
}
