/*
 * Slides a two-button strip out beside a row's action button and back again. showAtView adds the
 * strip to the given view and animates its frame; dismiss shrinks the frame and then removes the
 * strip. A button press goes through operationDidClicked, which dismisses first and then hands the
 * button's tag to the completion. shouldShowed_ changes when an animation is requested, not when
 * it ends, and this lets a new show overrule a shrink still under way.
 */
#include "kits/timeline/WFPopView.h"

#include "ui/UIButton.h"
#include "ui/UIImage.h"

#include <QPainter>

namespace {

const char* const kBackgroundImage = "bg_img_10";
const char* const kLikeNormal = "btn_img_110_n";
const char* const kLikeHighlighted = "btn_img_110_h";
const char* const kReplyNormal = "btn_img_111_n";
const char* const kReplyHighlighted = "btn_img_111_h";
constexpr double kShowSeconds = 0.2;
constexpr double kDismissSeconds = 0.25;

} // namespace

// The frame can stay empty here because showAtView sets position and size on each slide-out.
WFPopView* WFPopView::initailzerWFOperationView()
{
    return new WFPopView(QRectF());
}

WFPopView::WFPopView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    // The owner adds the same strip again on every show.
    setKeptByOwner(true);
    // The buttons keep fixed frames while the strip's width animates, so clipping is what reveals
    // and hides them.
    setClipsToBounds(true);
    setCornerRadius(5);
    addSubview(likeButton());
    addSubview(replyButton());
}

WFPopView::~WFPopView() = default;

UIButton* WFPopView::makeButton(int tag, const QRectF& frame, const QString& normal,
                                const QString& highlighted)
{
    auto* button = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    button->setTag(tag);
    button->setFrame(frame);
    button->setImage(UIImage::imageNamed(normal), UIButton::StateNormal);
    button->setImage(UIImage::imageNamed(highlighted), UIButton::StateHighlighted);
    button->addTarget(this, [this](UIControl* sender) { operationDidClicked(qobject_cast<UIButton*>(sender)); },
                      UIControl::TouchUpInside);
    return button;
}

// Built on first use, which is in the constructor, and reused afterwards. The left half of the
// strip is 156 / 2 = 78 points wide.
UIButton* WFPopView::likeButton()
{
    // One point above the top edge, as the artwork expects.
    if (!likeButton_)
        likeButton_ = makeButton(kLikeTag, QRectF(0, -1, kWidth / 2, kHeight), QString::fromLatin1(kLikeNormal),
                                 QString::fromLatin1(kLikeHighlighted));
    return likeButton_;
}

UIButton* WFPopView::replyButton()
{
    if (!replyButton_)
        replyButton_ = makeButton(kReplyTag, QRectF(kWidth / 2, 1, kWidth / 2, kHeight),
                                  QString::fromLatin1(kReplyNormal), QString::fromLatin1(kReplyHighlighted));
    return replyButton_;
}

void WFPopView::drawRect(QPainter& painter, const QRectF& rect)
{
    UIView::drawRect(painter, rect);
    // The background image as a pattern: tiled from the top left corner.
    const UIImage tile = UIImage::imageNamed(QString::fromLatin1(kBackgroundImage));
    const QSizeF size = tile.size();
    // A tile dimension of zero would leave a loop below with no step and no end.
    if (size.width() < 1 || size.height() < 1)
        return;
    for (double y = 0; y < bounds().height(); y += size.height())
        for (double x = 0; x < bounds().width(); x += size.width())
            tile.draw(painter, QRectF(QPointF(x, y), size));
}

void WFPopView::showAtView(UIView* view, const QRectF& rect, bool isFavour)
{
    // Stored before the early return, so that a show while shown still moves the place dismiss
    // shrinks to.
    targetRect_ = rect;
    if (shouldShowed_ || !view)
        return;
    view->addSubview(this);
    // Starts with no width at the rectangle's left edge and grows leftwards. With rect at (300,
    // 100) the frame goes from x 300, width 0 to x 144, width 156, both at y 95.
    setFrame(QRectF(rect.x(), rect.y() - 5, 0, kHeight));
    setShouldShowed(true);
    // The completion runs later and checks this guarded pointer in case the strip has been
    // destroyed by then.
    QPointer<WFPopView> self = this;
    UIView::animate(
        kShowSeconds, 0, UIView::CurveEaseIn,
        [this, rect] { setFrame(QRectF(rect.x() - kWidth, rect.y() - 5, kWidth, kHeight)); },
        [self, isFavour](bool) {
            if (!self)
                return;
            // The like state is shown by swapping the normal-state image, and only once the
            // slide-out has ended.
            self->likeButton()->setImage(
                UIImage::imageNamed(QString::fromLatin1(isFavour ? kLikeHighlighted : kLikeNormal)),
                UIButton::StateNormal);
        });
}

void WFPopView::dismiss()
{
    if (!shouldShowed_)
        return;
    // Cleared before the animation, so a show during the shrink is accepted and sets it again; the
    // completion then sees that and skips the removal.
    setShouldShowed(false);
    QPointer<WFPopView> self = this;
    UIView::animate(
        kDismissSeconds, [this] { setFrame(QRectF(targetRect_.x(), targetRect_.y() - 5, 0, kHeight)); },
        [self](bool) {
            // A show that started meanwhile keeps the strip where it is.
            if (self && !self->shouldShowed_)
                self->removeFromSuperview();
        });
}

void WFPopView::operationDidClicked(UIButton* button)
{
    // Dismissing first means the completion already finds shouldShowed_ false and may show the
    // strip again.
    dismiss();
    if (completion_ && button)
        completion_(button->tag());
}

bool WFPopView::shouldShowed() const { return shouldShowed_; }
void WFPopView::setShouldShowed(bool shown) { shouldShowed_ = shown; }
WFPopView::OperationCompletion WFPopView::didSelectedOperationCompletion() const { return completion_; }
void WFPopView::setDidSelectedOperationCompletion(OperationCompletion completion)
{
    completion_ = std::move(completion);
}
QRectF WFPopView::targetRect() const { return targetRect_; }
void WFPopView::setTargetRect(const QRectF& rect) { targetRect_ = rect; }
