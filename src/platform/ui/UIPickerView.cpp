/*
 * Draws one wheel per component and turns it by drag, tap, mouse wheel or code. Row counts come
 * from the data source and are cached in components_ when ensureLoaded() first needs them; titles,
 * widths and row heights are asked of the delegate at each use. A drag moves a wheel's fractional
 * offset, and settle() then fixes the selected row, brings the offset to it and reports a user's
 * choice. The two agree at rest but differ while a wheel is dragged or animated.
 */
#include "ui/UIPickerView.h"

#include "ui/Style.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <cmath>

namespace {

constexpr double kRowFontSize = 21;
constexpr double kMinimumRowFontSize = 12;
constexpr double kTextMargin = 4;
constexpr double kTapSlop = 5;      // a touch that moves less than this is a tap
constexpr int kSettleMs = 250;

} // namespace

// --- Defaults of the data source and the delegate.
int UIPickerViewDataSource::numberOfComponentsInPickerView(UIPickerView*) { return 1; }
int UIPickerViewDataSource::numberOfRowsInComponent(UIPickerView*, int) { return 0; }
QString UIPickerViewDelegate::titleForRow(UIPickerView*, int, int) { return {}; }
void UIPickerViewDelegate::didSelectRow(UIPickerView*, int, int) {}
double UIPickerViewDelegate::widthForComponent(UIPickerView*, int) { return 0; }
double UIPickerViewDelegate::rowHeightForComponent(UIPickerView*, int) { return UIPickerView::kDefaultRowHeight; }

// --- The picker.
UIPickerView::UIPickerView(QWidget* parent) : UIView(QRectF(0, 0, Style::kScreenWidth, kDefaultHeight), parent)
{
    init();
}

UIPickerView::UIPickerView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    init();
}

UIPickerView::~UIPickerView() = default;

void UIPickerView::init()
{
    setClipsToBounds(true);
}

UIPickerViewDataSource* UIPickerView::dataSource() const
{
    return dataSource_.get();
}

void UIPickerView::setDataSource(UIPickerViewDataSource* dataSource)
{
    dataSource_.set(dataSource);
    // Only marks the counts as stale; the new source is first asked when something next needs
    // them, such as drawing.
    loaded_ = false;
    update();
}

UIPickerViewDelegate* UIPickerView::delegate() const
{
    return delegate_.get();
}

void UIPickerView::setDelegate(UIPickerViewDelegate* delegate)
{
    delegate_.set(delegate);
    // Nothing from the delegate is cached, so a repaint is enough and no reload is needed.
    update();
}

int UIPickerView::numberOfComponents()
{
    ensureLoaded();
    return int(components_.size());
}

int UIPickerView::numberOfRowsInComponent(int component)
{
    ensureLoaded();
    return component >= 0 && component < components_.size() ? components_[component].rows : 0;
}

QSizeF UIPickerView::rowSizeForComponent(int component)
{
    return QSizeF(componentRect(component).width(), rowHeight(component));
}

QString UIPickerView::titleForRow(int row, int component)
{
    UIPickerViewDelegate* d = delegate_.get();
    return d ? d->titleForRow(this, row, component) : QString();
}

void UIPickerView::reloadAllComponents()
{
    UIPickerViewDataSource* source = dataSource_.get();
    const int count = source ? qMax(0, source->numberOfComponentsInPickerView(this)) : 0;
    // Wheels are removed or added at the end only, so those that remain keep their selected row
    // for loadComponent() to clamp.
    while (components_.size() > count) {
        stopAnimation(components_.last());
        components_.removeLast();
    }
    while (components_.size() < count) components_.append(Component());
    // Set before the row counts are asked for, so a data source that queries the picker from
    // numberOfRowsInComponent() does not start the reload again.
    loaded_ = true;
    for (int component = 0; component < count; ++component) loadComponent(component);
    update();
}

void UIPickerView::reloadComponent(int component)
{
    ensureLoaded();
    if (component < 0 || component >= components_.size()) return;
    loadComponent(component);
    update();
}

void UIPickerView::loadComponent(int component)
{
    UIPickerViewDataSource* source = dataSource_.get();
    Component& c = components_[component];
    stopAnimation(c);
    c.rows = source ? qMax(0, source->numberOfRowsInComponent(this, component)) : 0;
    // Selected row 7 becomes 4 when 5 rows are left, and -1 becomes 0 once there are rows. The
    // offset below stays at 0 for an empty wheel, never -1.
    c.selected = c.rows == 0 ? -1 : qBound(0, c.selected, c.rows - 1);
    c.offset = qMax(0, c.selected);
}

void UIPickerView::ensureLoaded()
{
    if (!loaded_) reloadAllComponents();
}

void UIPickerView::selectRow(int row, int component, bool animated)
{
    ensureLoaded();
    if (component < 0 || component >= components_.size()) return;
    settle(component, row, animated, false);
}

int UIPickerView::selectedRowInComponent(int component)
{
    ensureLoaded();
    return component >= 0 && component < components_.size() ? components_[component].selected : -1;
}

bool UIPickerView::showsSelectionIndicator() const
{
    return showsSelectionIndicator_;
}

void UIPickerView::setShowsSelectionIndicator(bool shows)
{
    showsSelectionIndicator_ = shows;
    update();
}

QRectF UIPickerView::rectForRow(int row, int component)
{
    ensureLoaded();
    if (component < 0 || component >= components_.size() || row < 0 || row >= components_[component].rows)
        return {};
    const QRectF column = componentRect(component);
    const double height = rowHeight(component);
    // The row at the offset is centred. In a view 216 high with rows of 32 and offset 2, row 3
    // starts at 108 + 32 - 16 = 124.
    const double y = bounds().height() / 2 + (row - components_[component].offset) * height - height / 2;
    const QRectF rect(column.left(), y, column.width(), height);
    return rect.intersects(QRectF(QPointF(0, 0), bounds().size())) ? rect : QRectF();
}

QSizeF UIPickerView::sizeThatFits(const QSizeF& size) const
{
    return QSizeF(size.width() > 0 ? size.width() : Style::kScreenWidth, kDefaultHeight);
}

QRectF UIPickerView::componentRect(int component)
{
    ensureLoaded();
    const int count = int(components_.size());
    const double width = bounds().width();
    if (component < 0 || component >= count) return {};
    UIPickerViewDelegate* d = delegate_.get();
    QList<double> widths;
    double total = 0;
    for (int i = 0; i < count; ++i) {
        const double w = d ? d->widthForComponent(this, i) : 0;
        widths.append(w);
        total += qMax(0.0, w);
    }
    // Columns without a width of their own split what the others leave: in 320 points, widths 100,
    // 0, 0 become 100, 110, 110. With 100 and 100 alone, nothing is stretched and the first column
    // starts at 60. If the given widths exceed the view, the share is 0 and the columns start at
    // the left edge.
    const int automatic = int(std::count_if(widths.begin(), widths.end(), [](double w) { return w <= 0; }));
    const double share = automatic > 0 ? qMax(0.0, width - total) / automatic : 0;
    double used = 0;
    for (double& w : widths) {
        if (w <= 0) w = share;
        used += w;
    }
    // Columns of given widths stand together in the middle.
    double x = qMax(0.0, (width - used) / 2);
    for (int i = 0; i < component; ++i) x += widths[i];
    return QRectF(x, 0, widths[component], bounds().height());
}

int UIPickerView::componentAt(const QPointF& point)
{
    for (int component = 0; component < numberOfComponents(); ++component) {
        // QRectF counts its edges as inside, so a point on the line between two columns goes to
        // the left one.
        if (componentRect(component).contains(point)) return component;
    }
    return -1;
}

double UIPickerView::rowHeight(int component)
{
    UIPickerViewDelegate* d = delegate_.get();
    const double height = d ? d->rowHeightForComponent(this, component) : kDefaultRowHeight;
    // Callers divide by this height, so zero or less from the delegate must not get through.
    return height > 0 ? height : kDefaultRowHeight;
}

void UIPickerView::settle(int component, int row, bool animated, bool byUser)
{
    Component& c = components_[component];
    if (c.rows == 0) return;
    row = qBound(0, row, c.rows - 1);
    const int previous = c.selected;
    // The selected row changes at once, while the offset follows during the animation;
    // selectedRowInComponent() therefore gives the target before the wheel gets there.
    c.selected = row;
    // Also drops the pending report of the turn before: moving from row 2 to 3 and on to 4 before
    // the wheel rests reports only 4.
    stopAnimation(c);

    QPointer<UIPickerView> self(this);
    // Puts the offset exactly on the row before telling the delegate, so it finds the wheel at
    // rest. The call comes last because the delegate may reload or select again from within it.
    const auto finish = [self, component, row, previous, byUser] {
        if (!self || component >= self->components_.size()) return;
        self->components_[component].offset = row;
        self->update();
        if (byUser && row != previous) {
            if (UIPickerViewDelegate* d = self->delegate_.get()) d->didSelectRow(self, row, component);
        }
    };
    // qFuzzyCompare is relative and does not work against 0, so both sides are shifted by 1 to
    // make row 0 comparable. A wheel already on its row finishes at once, and a user's new choice
    // is then reported before this returns.
    if (!animated || UIView::animationsFinishImmediately() || qFuzzyCompare(c.offset + 1, row + 1.0)) {
        finish();
        return;
    }
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(c.offset);
    animation->setEndValue(double(row));
    animation->setDuration(kSettleMs);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    connect(animation, &QVariantAnimation::valueChanged, this, [this, component](const QVariant& value) {
        if (component < components_.size()) components_[component].offset = value.toDouble();
        update();
    });
    connect(animation, &QVariantAnimation::finished, this, finish);
    c.animation = animation;
    // The animation deletes itself when it stops, which also clears the QPointer in the component.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void UIPickerView::stopAnimation(Component& component)
{
    if (QVariantAnimation* animation = component.animation) {
        component.animation = nullptr;
        // Disconnected before stopping, so no late value or finish reaches this view: the offset
        // stays where the wheel was caught, and nothing is reported.
        animation->disconnect(this);
        animation->stop();
    }
}

// --- Drawing ------------------------------------------------------------------------

void UIPickerView::drawRect(QPainter& painter, const QRectF&)
{
    ensureLoaded();
    const QSizeF size = bounds().size();
    const double middle = size.height() / 2;
    UIPickerViewDelegate* d = delegate_.get();
    painter.setRenderHint(QPainter::TextAntialiasing);

    for (int component = 0; component < components_.size(); ++component) {
        const Component& c = components_[component];
        const QRectF column = componentRect(component);
        const double height = rowHeight(component);
        const double textWidth = qMax(0.0, column.width() - 2 * kTextMargin);
        // Finds the rows in sight, with one to spare at each end. With offset 10, half height 108
        // and rows of 32, 108 / 32 = 3.375, so rows 5 to 15 are drawn if they exist.
        const int first = qMax(0, int(std::floor(c.offset - middle / height)) - 1);
        const int last = qMin(c.rows - 1, int(std::ceil(c.offset + middle / height)) + 1);
        painter.save();
        painter.setClipRect(column);
        for (int row = first; row <= last; ++row) {
            const QString title = d ? d->titleForRow(this, row, component) : QString();
            if (title.isEmpty()) continue;
            const double distance = std::abs(row - c.offset);
            QColor color = distance < 0.5 ? Style::blackColor() : Style::grayColor();
            // Rows fade with their distance from the middle: 0.7 at two rows away, and never below
            // 0.3.
            color.setAlphaF(qMax(0.3, 1.0 - distance * 0.15));
            // Long titles shrink to fit their column, then are cut with an ellipsis.
            // (Style's fonts are sized in pixels, so the size is counted here.)
            double fontSize = kRowFontSize;
            QFont font = Style::systemFont(fontSize);
            while (fontSize > kMinimumRowFontSize && QFontMetricsF(font).horizontalAdvance(title) > textWidth)
                font = Style::systemFont(--fontSize);
            const QString shown = QFontMetricsF(font).elidedText(title, Qt::ElideRight, textWidth);
            const QRectF rowRect(column.left() + kTextMargin, middle + (row - c.offset) * height - height / 2,
                                 textWidth, height);
            painter.setFont(font);
            painter.setPen(color);
            painter.drawText(rowRect, Qt::AlignCenter, shown);
        }
        painter.restore();
    }

    if (showsSelectionIndicator_ && !components_.isEmpty()) {
        // The band runs across all columns but takes its height from the first one.
        const double height = rowHeight(0);
        painter.setPen(QPen(Style::separatorColor(), 0.5));
        painter.drawLine(QPointF(0, middle - height / 2), QPointF(size.width(), middle - height / 2));
        painter.drawLine(QPointF(0, middle + height / 2), QPointF(size.width(), middle + height / 2));
    }
}

// --- Touches --------------------------------------------------------------------------

void UIPickerView::touchesBegan(const UITouch& touch)
{
    const QPointF point = touch.locationInView(this);
    const int component = componentAt(point);
    // Cleared first, so a touch that hits no wheel, or an empty one, cannot carry on an earlier
    // drag.
    dragComponent_ = -1;
    if (component < 0 || components_[component].rows == 0) return;
    Component& c = components_[component];
    // Touching a turning wheel catches it; the drag then starts from the fractional offset it had
    // reached.
    stopAnimation(c);
    dragComponent_ = component;
    dragStartY_ = point.y();
    dragStartOffset_ = c.offset;
    dragDistance_ = 0;
}

void UIPickerView::touchesMoved(const UITouch& touch)
{
    if (dragComponent_ < 0 || dragComponent_ >= components_.size()) return;
    Component& c = components_[dragComponent_];
    const double dy = touch.locationInView(this).y() - dragStartY_;
    // Keeps the farthest distance rather than the last, so a drag that returns to its start is not
    // taken for a tap.
    dragDistance_ = qMax(dragDistance_, std::abs(dy));
    // Dragging down brings earlier rows to the middle: from offset 4, 48 points down with rows of
    // 32 gives 4 - 1.5 = 2.5. The wheel can be pulled half a row past either end.
    c.offset = qBound(-0.5, dragStartOffset_ - dy / rowHeight(dragComponent_), c.rows - 0.5);
    update();
}

void UIPickerView::touchesEnded(const UITouch& touch)
{
    const int component = dragComponent_;
    dragComponent_ = -1;
    if (component < 0 || component >= components_.size()) return;
    const Component& c = components_[component];
    // At the lower limit this can round past the last row, as 4.5 becomes 5 with 5 rows; settle()
    // clamps it.
    int row = qRound(c.offset);
    if (dragDistance_ < kTapSlop) {
        // A tap on a row above or below the band turns the wheel to it.
        const double fromMiddle = touch.locationInView(this).y() - bounds().height() / 2;
        // With offset 3 and rows of 32, a tap 40 points below the middle gives 3 + 1.25, so row 4.
        const int tapped = qRound(c.offset + fromMiddle / rowHeight(component));
        if (tapped < 0 || tapped >= c.rows) return;
        row = tapped;
    }
    settle(component, row, true, true);
}

void UIPickerView::touchesCancelled(const UITouch&)
{
    const int component = dragComponent_;
    dragComponent_ = -1;
    if (component < 0 || component >= components_.size()) return;
    // A cancelled touch still settles on the nearest row and counts as the user's, so a new row is
    // reported.
    settle(component, qRound(components_[component].offset), true, true);
}

void UIPickerView::wheelEvent(QWheelEvent* event)
{
    // Accepted even when no wheel turns, so the event does not go on to a parent widget.
    event->accept();
    const int component = componentAt(event->position());
    const int steps = event->angleDelta().y() / 120;
    if (component < 0 || steps == 0 || components_[component].rows == 0) return;
    // Counts from the selected row, not the moving offset, so quick notches add up: three single
    // notches down from row 5 lead to row 8 even while the wheel is still turning.
    settle(component, components_[component].selected - steps, true, true);
}
