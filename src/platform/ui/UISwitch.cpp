/*
 * A two-state control of fixed size that flips when a touch is released over it and paints its
 * track and thumb directly from the current state. Only the user's flip sends ValueChanged;
 * setOn() just stores and repaints.
 */
#include "ui/UISwitch.h"

#include "ui/Style.h"

#include <QPainter>

namespace {

constexpr qreal kWidth = 51;
constexpr qreal kHeight = 31;
constexpr qreal kThumbInset = 2;

} // namespace

UISwitch::UISwitch(QWidget* parent) : UIControl(parent) { init(); }

// Only the frame's origin is used; its size is replaced by the fixed one.
UISwitch::UISwitch(const QRectF& frame, QWidget* parent)
    : UIControl(QRectF(frame.topLeft(), QSizeF(kWidth, kHeight)), parent)
{
    init();
}

UISwitch::~UISwitch() = default;

void UISwitch::init()
{
    onTint_ = Style::themeColor();
    thumbTint_ = Style::whiteColor();
    // Needed for the constructor that takes no frame; after the other one the size normally
    // matches already.
    if (frame().size() != QSizeF(kWidth, kHeight)) setFrame(QRectF(frame().topLeft(), QSizeF(kWidth, kHeight)));
}

bool UISwitch::isOn() const { return on_; }

void UISwitch::setOn(bool on, bool animated)
{
    Q_UNUSED(animated)
    on_ = on;
    update();
}

QColor UISwitch::onTintColor() const { return onTint_; }

void UISwitch::setOnTintColor(const QColor& color)
{
    onTint_ = color;
    update();
}

QColor UISwitch::thumbTintColor() const { return thumbTint_; }

void UISwitch::setThumbTintColor(const QColor& color)
{
    thumbTint_ = color;
    update();
}

QSizeF UISwitch::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size)
    return QSizeF(kWidth, kHeight);
}

void UISwitch::endTracking(const UITouch& touch)
{
    // Releasing outside the switch leaves its value alone and sends nothing.
    if (!pointInside(touch.locationInView(this))) return;
    // Flipped before the action goes out, so handlers read the new value from isOn().
    on_ = !on_;
    update();
    sendActionsForControlEvents(ValueChanged);
}

void UISwitch::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    const QRectF track = bounds().adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = track.height() / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled()) painter.setOpacity(0.5);
    painter.setPen(on_ ? QPen(onTint_, 1) : QPen(Style::separatorColor(), 1));
    painter.setBrush(on_ ? onTint_ : Style::whiteColor());
    painter.drawRoundedRect(track, radius, radius);
    // At a height of 31 the thumb is 31 - 4 = 27 across; its left edge is at 2 when off and at 51
    // - 2 - 27 = 22 when on.
    const qreal d = bounds().height() - 2 * kThumbInset;
    const qreal x = on_ ? bounds().width() - kThumbInset - d : kThumbInset;
    painter.setPen(QPen(Style::separatorColor(), 0.5));
    painter.setBrush(thumbTint_);
    painter.drawEllipse(QRectF(x, kThumbInset, d, d));
    painter.restore();
}
