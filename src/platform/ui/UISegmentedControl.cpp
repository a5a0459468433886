/*
 * Keeps a list of titles and one selected index, and paints them as segments of equal width.
 * rectForSegmentAtIndex() supplies the geometry for both drawing and hit testing, so a tap lands
 * on the segment seen under it. Each edit of the list leaves the selection either at kNoSegment or
 * on an existing title, which drawing relies on. Edits ask for a repaint but don't resize the
 * control.
 */
#include "ui/UISegmentedControl.h"

#include "ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr double kTitleFontSize = 13;
constexpr double kCornerRadius = 4;
constexpr double kBorderWidth = 1;
constexpr double kTitlePadding = 10;

} // namespace

UISegmentedControl::UISegmentedControl(const QStringList& items, QWidget* parent)
    : UIControl(parent), titles_(items)
{
    sizeToFit();
}

UISegmentedControl::UISegmentedControl(const QRectF& frame, const QStringList& items, QWidget* parent)
    : UIControl(frame, parent), titles_(items)
{
}

UISegmentedControl::~UISegmentedControl() = default;

int UISegmentedControl::numberOfSegments() const
{
    return int(titles_.size());
}

void UISegmentedControl::insertSegmentWithTitle(const QString& title, int index, bool)
{
    // With three titles, index 9 becomes 3 and appends, and -2 becomes 0.
    index = qBound(0, index, int(titles_.size()));
    titles_.insert(index, title);
    // Keeps the same title selected: with 1 selected, inserting at 1 moves the selection to 2,
    // while inserting at 2 leaves it. kNoSegment is below any clamped index and so never moves.
    if (selected_ >= index) ++selected_;
    update();
}

void UISegmentedControl::removeSegmentAtIndex(int index, bool)
{
    if (index < 0 || index >= titles_.size()) return;
    titles_.removeAt(index);
    // Removing the selected title clears the selection rather than passing it to a neighbour. With
    // 2 selected, removing 0 moves the selection to 1.
    if (selected_ == index) selected_ = kNoSegment;
    else if (selected_ > index) --selected_;
    update();
}

void UISegmentedControl::removeAllSegments()
{
    titles_.clear();
    selected_ = kNoSegment;
    update();
}

QString UISegmentedControl::titleForSegmentAtIndex(int index) const
{
    // An index out of range gives an empty string.
    return titles_.value(index);
}

void UISegmentedControl::setTitle(const QString& title, int index)
{
    if (index < 0 || index >= titles_.size()) return;
    titles_[index] = title;
    update();
}

int UISegmentedControl::selectedSegmentIndex() const
{
    return selected_;
}

void UISegmentedControl::setSelectedSegmentIndex(int index)
{
    selected_ = index >= 0 && index < titles_.size() ? index : kNoSegment;
    update();
}

void UISegmentedControl::setTitleTextAttributes(const NSAttributedString::Attributes& attributes, State state)
{
    // Replaces the whole set stored for that state; attributes from an earlier call aren't merged
    // in.
    attributes_.insert(int(state), attributes);
    update();
}

NSAttributedString::Attributes UISegmentedControl::titleTextAttributes(State state) const
{
    return attributes_.value(int(state));
}

QRectF UISegmentedControl::rectForSegmentAtIndex(int index) const
{
    // This check also keeps an empty list from reaching the division by zero. At 300 wide with
    // three titles, index 2 gives left 200 and width 100.
    if (index < 0 || index >= titles_.size()) return {};
    const double width = bounds().width() / titles_.size();
    return QRectF(index * width, 0, width, bounds().height());
}

QSizeF UISegmentedControl::sizeThatFits(const QSizeF&) const
{
    // Each title is measured in both fonts, so selecting one doesn't need more room. A widest
    // title of 40 with three segments gives (40 + 20) * 3 = 180; no titles give width 0.
    double widest = 0;
    for (int i = 0; i < titles_.size(); ++i) {
        const double normal = QFontMetricsF(titleFont(false)).horizontalAdvance(titles_[i]);
        const double selected = QFontMetricsF(titleFont(true)).horizontalAdvance(titles_[i]);
        widest = qMax(widest, qMax(normal, selected));
    }
    return QSizeF((widest + 2 * kTitlePadding) * titles_.size(), kDefaultHeight);
}

void UISegmentedControl::touchesEnded(const UITouch& touch)
{
    const QPointF point = touch.locationInView(this);
    const bool inside = QRectF(QPointF(0, 0), bounds().size()).contains(point);
    // The base class gets every touch end, including those outside the control or while it is
    // disabled.
    UIControl::touchesEnded(touch);
    if (!inside || !isEnabled()) return;
    for (int index = 0; index < titles_.size(); ++index) {
        // A rectangle contains its edges, so a point on a shared border goes to the left segment,
        // the first to match.
        if (!rectForSegmentAtIndex(index).contains(point)) continue;
        if (index == selected_) return;
        // Stored before the action is sent, so a handler reading the index gets the new one.
        selected_ = index;
        update();
        sendActionsForControlEvents(ValueChanged);
        return;
    }
}

QFont UISegmentedControl::titleFont(bool selected) const
{
    // A state or attribute that was never set yields an invalid variant, which fails the type test
    // and falls through to the defaults.
    const QVariant own = attributes_.value(int(selected ? StateSelected : StateNormal))
                             .value(QLatin1String(kFontAttributeName));
    if (own.metaType() == QMetaType::fromType<QFont>()) return own.value<QFont>();
    // A selected title without a font of its own uses the normal one.
    const QVariant normal = attributes_.value(int(StateNormal)).value(QLatin1String(kFontAttributeName));
    return normal.metaType() == QMetaType::fromType<QFont>() ? normal.value<QFont>() : Style::systemFont(kTitleFontSize);
}

QColor UISegmentedControl::titleColor(bool selected) const
{
    const QVariant own = attributes_.value(int(selected ? StateSelected : StateNormal))
                             .value(QLatin1String(kForegroundColorAttributeName));
    if (own.metaType() == QMetaType::fromType<QColor>()) return own.value<QColor>();
    // Unlike the font, the colour of a selected title doesn't fall back to the normal state's:
    // white stands out on the tint fill.
    return selected ? Style::whiteColor() : tintColor();
}

void UISegmentedControl::drawRect(QPainter& painter, const QRectF&)
{
    const QColor tint = isEnabled() ? tintColor() : Style::lightGrayColor();
    // The pen is centred on its path, so insetting by half the border width keeps the whole stroke
    // within the bounds.
    const QRectF outline = QRectF(QPointF(0, 0), bounds().size())
                               .adjusted(kBorderWidth / 2, kBorderWidth / 2, -kBorderWidth / 2, -kBorderWidth / 2);
    QPainterPath shape;
    shape.addRoundedRect(outline, kCornerRadius, kCornerRadius);
    painter.setRenderHint(QPainter::Antialiasing);

    if (selected_ != kNoSegment) {
        painter.save();
        // The clip stops the fill of the first or last segment from showing outside the rounded
        // corners. It is undone before the outline is drawn over the fill.
        painter.setClipPath(shape);
        painter.fillRect(rectForSegmentAtIndex(selected_), tint);
        painter.restore();
    }
    painter.setPen(QPen(tint, kBorderWidth));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(shape);
    // Starts at 1 because dividers lie only between segments: three segments get two.
    for (int index = 1; index < titles_.size(); ++index) {
        const double x = rectForSegmentAtIndex(index).left();
        painter.drawLine(QPointF(x, outline.top()), QPointF(x, outline.bottom()));
    }
    for (int index = 0; index < titles_.size(); ++index) {
        const bool selected = index == selected_;
        painter.setFont(titleFont(selected));
        // A disabled control ignores custom title colours.
        painter.setPen(isEnabled() ? titleColor(selected) : (selected ? Style::whiteColor() : tint));
        const QRectF rect = rectForSegmentAtIndex(index).adjusted(2, 0, -2, 0);
        painter.drawText(rect, Qt::AlignCenter,
                         QFontMetricsF(painter.font()).elidedText(titles_[index], Qt::ElideRight, rect.width()));
    }
}
