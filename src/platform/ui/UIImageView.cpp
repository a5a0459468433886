/*
 * Draws one image chosen from three sources: the current animation frame, the highlighted image or
 * the plain image. The setters store their value and, where it affects the picture, ask for a
 * repaint; drawRect then takes displayedImage and places it through drawImage. Frame animation
 * runs on a timer created at the first start: startAnimating shows frame 0, nextFrame moves on,
 * and stopAnimating sets the frame index to -1, which brings the still image back. A shared list
 * of playing views lets finishAllFrameAnimations reach them.
 */
#include "ui/UIImageView.h"

#include <QPainter>
#include <QPointer>
#include <QTimer>

namespace {

// Where an image of `size` goes in `bounds` for a content mode.
QRectF placeImage(const QSizeF& size, const QRectF& bounds, UIView::ContentMode mode)
{
    using M = UIView::ContentMode;
    if (size.isEmpty()) return {};
    switch (mode) {
    case M::ScaleToFill:
    case M::Redraw:
        return bounds;
    case M::ScaleAspectFit:
    case M::ScaleAspectFill: {
        const qreal sx = bounds.width() / size.width();
        const qreal sy = bounds.height() / size.height();
        // For a 100 x 50 image in 200 x 200 bounds the factors are 2 and 4: fit gives 200 x 100,
        // fill gives 400 x 200 and sticks out 100 on each side.
        const qreal s = mode == M::ScaleAspectFit ? qMin(sx, sy) : qMax(sx, sy);
        QRectF r(QPointF(0, 0), size * s);
        r.moveCenter(bounds.center());
        return r;
    }
    default:
        break;
    }
    // The remaining modes keep the image's own size. It starts centred and only the named edges
    // move, so Top stays centred across and an unlisted mode stays in the middle.
    QRectF r(QPointF(0, 0), size);
    r.moveCenter(bounds.center());
    switch (mode) {
    case M::Top: r.moveTop(bounds.top()); break;
    case M::Bottom: r.moveBottom(bounds.bottom()); break;
    case M::Left: r.moveLeft(bounds.left()); break;
    case M::Right: r.moveRight(bounds.right()); break;
    case M::TopLeft: r.moveTopLeft(bounds.topLeft()); break;
    case M::TopRight: r.moveTopRight(bounds.topRight()); break;
    case M::BottomLeft: r.moveBottomLeft(bounds.bottomLeft()); break;
    case M::BottomRight: r.moveBottomRight(bounds.bottomRight()); break;
    default: break;
    }
    return r;
}

// The image views playing frames now.
QList<QPointer<UIImageView>>& animating()
{
    static QList<QPointer<UIImageView>> list;
    return list;
}

} // namespace

UIImageView::UIImageView(QWidget* parent) : UIView(parent) { init(); }

UIImageView::UIImageView(const QRectF& frame, QWidget* parent) : UIView(frame, parent) { init(); }

UIImageView::UIImageView(const UIImage& image, QWidget* parent)
    : UIView(QRectF(QPointF(0, 0), image.size()), parent)
{
    init();
    image_ = image;
}

UIImageView::~UIImageView() = default;

void UIImageView::init()
{
    setUserInteractionEnabled(false);
}

UIImage UIImageView::image() const { return image_; }

void UIImageView::setImage(const UIImage& image)
{
    image_ = image;
    update();
}

UIImage UIImageView::highlightedImage() const { return highlightedImage_; }

void UIImageView::setHighlightedImage(const UIImage& image)
{
    highlightedImage_ = image;
    update();
}

bool UIImageView::isHighlighted() const { return highlighted_; }

void UIImageView::setHighlighted(bool highlighted)
{
    highlighted_ = highlighted;
    update();
}

QList<UIImage> UIImageView::animationImages() const { return frames_; }

void UIImageView::setAnimationImages(const QList<UIImage>& images)
{
    frames_ = images;
    // With images left, a running animation goes on with the new list at its old interval.
    if (frames_.isEmpty()) stopAnimating();
}

double UIImageView::animationDuration() const { return duration_; }
void UIImageView::setAnimationDuration(double seconds) { duration_ = qMax(0.0, seconds); }
int UIImageView::animationRepeatCount() const { return repeatCount_; }
void UIImageView::setAnimationRepeatCount(int count) { repeatCount_ = qMax(0, count); }

void UIImageView::startAnimating()
{
    if (frames_.isEmpty()) return;
    if (!timer_) {
        timer_ = new QTimer(this);
        connect(timer_, &QTimer::timeout, this, [this] { nextFrame(); });
    }
    // The interval is worked out only here, so a new duration waits for the next start. Ten frames
    // over 1 second give 100 ms each; a duration of 0 gives 33 ms.
    const double perFrame = duration_ > 0 ? duration_ / frames_.size() : 1.0 / 30;
    frame_ = 0;
    // Frame 0 is already on show before the first tick, so it counts as shown.
    framesShown_ = 1;
    update();
    // A counted animation jumps to its end when tests finish animations at once.
    if (repeatCount_ > 0 && UIView::animationsFinishImmediately()) {
        stopAnimating();
        return;
    }
    // At least 1 ms, since a zero interval would fire on every pass of the event loop.
    timer_->start(qMax(1, qRound(perFrame * 1000)));
    animating().removeAll(nullptr);
    if (!animating().contains(this)) animating().append(this);
}

void UIImageView::stopAnimating()
{
    if (timer_) timer_->stop();
    animating().removeAll(this);
    frame_ = -1;
    update();
}

bool UIImageView::isAnimating() const { return timer_ && timer_->isActive(); }

void UIImageView::finishAllFrameAnimations()
{
    // Works on a copy, because stopAnimating removes the view from the shared list during the
    // loop.
    const QList<QPointer<UIImageView>> list = animating();
    for (const QPointer<UIImageView>& view : list) {
        if (view && view->repeatCount_ > 0) view->stopAnimating();
    }
}

void UIImageView::nextFrame()
{
    if (frames_.isEmpty()) {
        stopAnimating();
        return;
    }
    // Three frames played twice make 6 showings: one at the start, five by ticks, and the sixth
    // tick stops, so the last frame also gets its full time.
    if (repeatCount_ > 0 && framesShown_ >= repeatCount_ * frames_.size()) {
        stopAnimating();
        return;
    }
    frame_ = (frame_ + 1) % frames_.size();
    ++framesShown_;
    update();
}

UIImage UIImageView::displayedImage() const
{
    // The upper check matters when a shorter list replaces the frames during play: until the next
    // tick wraps the index, a still image shows.
    if (frame_ >= 0 && frame_ < frames_.size()) return frames_[frame_];
    if (highlighted_ && !highlightedImage_.isNull()) return highlightedImage_;
    return image_;
}

// Measures the plain image alone, whatever frame or highlighted image is on show.
QSizeF UIImageView::sizeThatFits(const QSizeF& size) const
{
    Q_UNUSED(size)
    return image_.size();
}

void UIImageView::drawRect(QPainter& painter, const QRectF& rect)
{
    Q_UNUSED(rect)
    drawImage(painter, displayedImage(), bounds(), contentMode());
}

void UIImageView::drawImage(QPainter& painter, const UIImage& image, const QRectF& bounds, ContentMode mode)
{
    if (image.isNull()) return;
    // A stretchable image fills the bounds whatever the mode.
    const QRectF target = image.isStretchable() ? bounds : placeImage(image.size(), bounds, mode);
    painter.save();
    // Cuts off what an aspect fill or an oversized image puts outside the bounds; save and restore
    // give the caller its painter state back.
    painter.setClipRect(bounds);
    image.draw(painter, target);
    painter.restore();
}
