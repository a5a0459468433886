/*
 * Lays out a row of buttons in one bubble and paints the bubble and its arrow behind them. The
 * constructor sizes the items and the bubble from their titles at the origin; placeAtTarget() then
 * moves both and decides the arrow's side and position, which drawRect() reads. It has to run
 * before the menu is seen.
 */
#include "ui/UIMenuView.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

namespace {

constexpr double kFontSize = 14;
constexpr double kItemPadding = 14;
constexpr double kCornerRadius = 7;
constexpr double kArrowHalfWidth = 7;
// Keeps the bubble off the window's edges and the status bar.
constexpr double kEdgeMargin = 6;
const QColor kBubbleColor(0x22, 0x22, 0x22, 0xEB);
const QColor kDividerColor(0x55, 0x55, 0x55);
// The title of an item under the finger.
const QColor kPressedColor(0xAA, 0xAA, 0xAA);

} // namespace

UIMenuView::UIMenuView(UIView* window, const QStringList& titles, std::function<void(int)> itemTapped,
                       std::function<void()> touchedOutside)
    : UIView(window), touchedOutside_(std::move(touchedOutside))
{
    setFrame(window->bounds());
    setBackgroundColor(Qt::transparent);
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    const QFont font = Style::systemFont(kFontSize);
    const QFontMetricsF metrics(font);
    double x = 0;
    for (int i = 0; i < titles.size(); ++i) {
        const double width = std::ceil(metrics.horizontalAdvance(titles.at(i))) + 2 * kItemPadding;
        auto* item = new UIButton(this);
        item->setTitle(titles.at(i));
        item->setTitleColor(Qt::white);
        item->titleLabel()->setFont(font);
        item->setTitleColor(kPressedColor, UIControl::StateHighlighted);
        item->setFrame(QRectF(x, 0, width, kBubbleHeight));
        item->addTarget(this, [itemTapped, i] { itemTapped(i); }, UIControl::TouchUpInside);
        items_.append(item);
        // One point is left between items for the hairline. Two items 56 wide end with x at 114,
        // so the bubble is 113 wide once the last gap is taken off.
        x += width + 1;
    }
    bubble_ = QRectF(0, 0, qMax(0.0, x - 1), kBubbleHeight);
}

void UIMenuView::placeAtTarget(const QRectF& target)
{
    const QRectF area = bounds().adjusted(kEdgeMargin, Style::kStatusBarHeight, -kEdgeMargin, -kEdgeMargin);
    QRectF shown = target.intersected(bounds());
    // A target that is empty or wholly outside the window shrinks to its centre point, so there is
    // still something to place the bubble against.
    if (shown.isEmpty())
        shown = QRectF(target.center(), QSizeF(0, 0));
    const double height = kBubbleHeight + kArrowHeight;
    double top = 0;
    placedInside_ = false;
    // For a target top of 100, the bubble starts at 57 and ends at 93, and the arrow's tip touches
    // 100.
    if (shown.top() - height >= area.top()) {
        arrowDown_ = true;
        top = shown.top() - height;
    } else if (shown.bottom() + height <= area.bottom()) {
        arrowDown_ = false;
        top = shown.bottom() + kArrowHeight;
    } else {
        // A target filling the screen: the bubble sits at the top of its
        // visible part, without an arrow.
        placedInside_ = true;
        top = qMax(area.top(), shown.top()) + kEdgeMargin;
    }
    const double width = bubble_.width();
    // The upper limit is kept at or above the lower one, so a bubble wider than the area starts at
    // its left edge. In a window 320 wide, a 56 wide bubble for a centre at 300 would start at 272
    // and is moved to 258.
    const double left = qBound(area.left(), shown.center().x() - width / 2, qMax(area.left(), area.right() - width));
    bubble_ = QRectF(left, top, width, kBubbleHeight);
    // Keeps the arrow's base clear of the rounded corners while it points at the target's centre
    // as nearly as it can.
    arrowX_ = qBound(left + kCornerRadius + kArrowHalfWidth, shown.center().x(),
                     left + width - kCornerRadius - kArrowHalfWidth);
    double x = left;
    for (UIView* item : std::as_const(items_)) {
        item->setFrame(QRectF(x, top, item->frame().width(), kBubbleHeight));
        x += item->frame().width() + 1;
    }
    setNeedsDisplay();
}

void UIMenuView::touchesBegan(const UITouch& touch)
{
    // The arrow is not part of bubble_, so a touch on it counts as outside.
    if (bubble_.contains(touch.locationInView(this)))
        return;
    if (touchedOutside_)
        touchedOutside_();
}

void UIMenuView::drawRect(QPainter& painter, const QRectF&)
{
    if (bubble_.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(bubble_, kCornerRadius, kCornerRadius);
    if (!placedInside_) {
        // The base reaches half a point into the bubble so that the two shapes join without a
        // seam. They are united before filling because the colour is translucent and an overlap
        // painted twice would show darker.
        const double base = arrowDown_ ? bubble_.bottom() - 0.5 : bubble_.top() + 0.5;
        const double tip = arrowDown_ ? bubble_.bottom() + kArrowHeight : bubble_.top() - kArrowHeight;
        QPainterPath arrow;
        arrow.moveTo(arrowX_ - kArrowHalfWidth, base);
        arrow.lineTo(arrowX_, tip);
        arrow.lineTo(arrowX_ + kArrowHalfWidth, base);
        arrow.closeSubpath();
        path = path.united(arrow);
    }
    painter.save();
    painter.setClipPath(path);
    painter.fillPath(path, kBubbleColor);
    // Hairlines between the items.
    for (int i = 1; i < items_.size(); ++i) {
        // The divider fills the one-point gap left before each item but the first.
        const double x = items_.at(i)->frame().left() - 1;
        painter.fillRect(QRectF(x, bubble_.top() + 8, 1, bubble_.height() - 16), kDividerColor);
    }
    painter.restore();
}
