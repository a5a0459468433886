/*
 * Keeps a page count and a current page and draws them as a centred row of dots. The setters clamp
 * and repaint silently, while a tap ends in endTracking(), which sends ValueChanged. Drawing and
 * tapping both take positions from dotRect(), so they agree on where a dot is.
 */
#include "ui/UIPageControl.h"

#include "ui/Style.h"

#include <QPainter>

namespace {

constexpr qreal kDot = 7;
constexpr qreal kDotSpacing = 9;
constexpr qreal kHeight = 37;

} // namespace

UIPageControl::UIPageControl(QWidget* parent) : UIControl(parent) {}

UIPageControl::UIPageControl(const QRectF& frame, QWidget* parent) : UIControl(frame, parent) {}

UIPageControl::~UIPageControl() = default;

int UIPageControl::numberOfPages() const { return pages_; }

void UIPageControl::setNumberOfPages(int pages)
{
    pages_ = qMax(0, pages);
    // Page 4 of 5 becomes page 2 when the count drops to 3. The inner qMax keeps the upper bound
    // at 0 when there are no pages, as qBound needs a range that is not reversed.
    current_ = qBound(0, current_, qMax(0, pages_ - 1));
    update();
}

int UIPageControl::currentPage() const { return current_; }

void UIPageControl::setCurrentPage(int page)
{
    current_ = qBound(0, page, qMax(0, pages_ - 1));
    update();
}

bool UIPageControl::hidesForSinglePage() const { return hidesForSinglePage_; }

void UIPageControl::setHidesForSinglePage(bool hides)
{
    hidesForSinglePage_ = hides;
    update();
}

QColor UIPageControl::pageIndicatorTintColor() const
{
    // An invalid colour stands for the default, so setting QColor() brings the default back.
    return dotTint_.isValid() ? dotTint_ : QColor(255, 255, 255, 90);
}

void UIPageControl::setPageIndicatorTintColor(const QColor& color)
{
    dotTint_ = color;
    update();
}

QColor UIPageControl::currentPageIndicatorTintColor() const
{
    return currentTint_.isValid() ? currentTint_ : Style::whiteColor();
}

void UIPageControl::setCurrentPageIndicatorTintColor(const QColor& color)
{
    currentTint_ = color;
    update();
}

QSizeF UIPageControl::sizeForNumberOfPages(int pages) const
{
    // There is one gap fewer than dots: 3 pages take 3 * 7 + 2 * 9 = 39. Without the test, 0 pages
    // would give a width of -9.
    return QSizeF(pages > 0 ? pages * kDot + (pages - 1) * kDotSpacing : 0, kHeight);
}

QSizeF UIPageControl::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size)
    return sizeForNumberOfPages(pages_);
}

QRectF UIPageControl::dotRect(int page) const
{
    // In a view 100 wide, 3 pages start at (100 - 39) / 2 = 30.5, and page 1 at 46.5.
    const QSizeF all = sizeForNumberOfPages(pages_);
    const qreal left = (bounds().width() - all.width()) / 2;
    return QRectF(left + page * (kDot + kDotSpacing), (bounds().height() - kDot) / 2, kDot, kDot);
}

void UIPageControl::endTracking(const UITouch& touch)
{
    if (pages_ < 2) return;
    const QPointF p = touch.locationInView(this);
    if (!pointInside(p)) return;
    const int next = p.x() < dotRect(current_).center().x() ? current_ - 1 : current_ + 1;
    if (next < 0 || next >= pages_) return;
    // Stored before the event goes out, so a handler that asks for currentPage() gets the new
    // page.
    current_ = next;
    update();
    sendActionsForControlEvents(ValueChanged);
}

void UIPageControl::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    if (pages_ == 0 || (pages_ == 1 && hidesForSinglePage_)) return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < pages_; ++i) {
        painter.setBrush(i == current_ ? currentPageIndicatorTintColor() : pageIndicatorTintColor());
        painter.drawEllipse(dotRect(i));
    }
    painter.restore();
}
