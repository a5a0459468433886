/*
 * Shows a column of titles and turns touches on it into title positions. A touch goes through
 * choose, which maps it with indexAt and calls the handler; drawRect places the titles with
 * rectForIndex. Both directions rest on lineHeight and firstTop, so what is touched matches what
 * is drawn as long as neither computes its own metrics.
 */
#include "ui/UITableViewIndex.h"

#include "ui/Style.h"

#include <QPainter>

namespace {

constexpr double kLineHeight = 14;
constexpr double kFontSize = 11;

} // namespace

UITableViewIndex::UITableViewIndex(QWidget* parent) : UIView(parent)
{
    setBackgroundColor(Style::clearColor());
}

UITableViewIndex::~UITableViewIndex() = default;

QStringList UITableViewIndex::titles() const { return titles_; }

void UITableViewIndex::setTitles(const QStringList& titles)
{
    titles_ = titles;
    update();
}

// An invalid colour means unset, so setting a default QColor brings the tint colour back.
QColor UITableViewIndex::textColor() const { return textColor_.isValid() ? textColor_ : tintColor(); }

void UITableViewIndex::setTextColor(const QColor& color)
{
    textColor_ = color;
    update();
}

QColor UITableViewIndex::indexBackgroundColor() const { return background_; }

void UITableViewIndex::setIndexBackgroundColor(const QColor& color)
{
    background_ = color;
    update();
}

QColor UITableViewIndex::trackingBackgroundColor() const { return trackingBackground_; }

void UITableViewIndex::setTrackingBackgroundColor(const QColor& color)
{
    trackingBackground_ = color;
    update();
}

bool UITableViewIndex::isTracking() const { return tracking_; }

void UITableViewIndex::setSelectionHandler(std::function<void(int)> handler) { handler_ = std::move(handler); }

double UITableViewIndex::lineHeight() const
{
    if (titles_.isEmpty())
        return kLineHeight;
    // Titles shrink their lines to fit: 20 titles in a height of 200 get 10 each instead of 14.
    // The empty case returns earlier because it would divide by zero.
    return qMin(kLineHeight, bounds().height() / titles_.size());
}

double UITableViewIndex::firstTop() const
{
    // Centres the stack: 5 titles in a height of 200 take 70, so the first starts at 65.
    return (bounds().height() - lineHeight() * titles_.size()) / 2;
}

int UITableViewIndex::indexAt(double y) const
{
    if (titles_.isEmpty())
        return -1;
    // With those numbers y = 100 gives 35 / 14 = 2.5, so title 2. Touches above or below the stack
    // are clamped to the first or last title.
    const int index = int((y - firstTop()) / lineHeight());
    return qBound(0, index, int(titles_.size()) - 1);
}

QRectF UITableViewIndex::rectForIndex(int index) const
{
    if (index < 0 || index >= titles_.size())
        return {};
    return QRectF(0, firstTop() + index * lineHeight(), bounds().width(), lineHeight());
}

void UITableViewIndex::choose(const UITouch& touch)
{
    const int index = indexAt(touch.locationInView(this).y());
    // The handler hears of a title once on entering it; moving within the same title stays silent.
    if (index < 0 || index == lastIndex_)
        return;
    lastIndex_ = index;
    if (handler_)
        handler_(index);
}

void UITableViewIndex::touchesBegan(const UITouch& touch)
{
    tracking_ = true;
    // Forgets the previous gesture, so touching the same title again reports it again.
    lastIndex_ = -1;
    update();
    choose(touch);
}

void UITableViewIndex::touchesMoved(const UITouch& touch) { choose(touch); }

void UITableViewIndex::touchesEnded(const UITouch&)
{
    tracking_ = false;
    update();
}

void UITableViewIndex::touchesCancelled(const UITouch& touch) { touchesEnded(touch); }

void UITableViewIndex::drawRect(QPainter& painter, const QRectF& rect)
{
    // The tracking colour applies only during a touch and only if set; otherwise the normal
    // background stays.
    const QColor fill = tracking_ && trackingBackground_.isValid() ? trackingBackground_ : background_;
    if (fill.isValid() && fill.alpha() > 0)
        painter.fillRect(rect, fill);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(Style::boldSystemFont(kFontSize));
    painter.setPen(textColor());
    for (int i = 0; i < titles_.size(); ++i) {
        const QRectF r = rectForIndex(i);
        if (titles_[i] == QLatin1String(kSearchTitle)) {
            // A magnifying glass.
            const double d = qMin(r.height(), 9.0);
            // The circle takes three quarters of d and sits up and to the left, leaving room for
            // the handle at the lower right.
            const QRectF lens(r.center().x() - d / 2, r.center().y() - d / 2, d * 0.75, d * 0.75);
            painter.setPen(QPen(textColor(), 1.3));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(lens);
            painter.drawLine(lens.bottomRight() - QPointF(1, 1), QPointF(lens.right() + d * 0.3, lens.bottom() + d * 0.3));
            // Restores the pen for the text titles that follow.
            painter.setPen(textColor());
        } else {
            painter.drawText(r, Qt::AlignCenter, titles_[i]);
        }
    }
}
