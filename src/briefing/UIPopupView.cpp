#include "briefing/UIPopupView.h"

#include "briefing/UIPopupOverlayView.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"
#include "ui/UIWindow.h"

UIPopupView::UIPopupView(const QSizeF& size, qint64 type, CustomDatePickerView::CancelPicker cancelPicker,
                         CustomDatePickerView::DonePicker donePiker, QObject* owner, QWidget* parent)
    : UIView(parent), viewSize_(size)
{
    // Dismissing takes the sheet off the window; its owner keeps it.
    setKeptByOwner(true);
    auto* picker = new CustomDatePickerView(QRectF(QPointF(0, 0), size), type, std::move(cancelPicker),
                                            std::move(donePiker), false);
    // A week's label ("2015.03.02-2015.03.08") is wider than the toolbar's
    // 160-point label in the default font; it shrinks rather than lose its end.
    if (UILabel* label = picker->displayLabel()) {
        label->setAdjustsFontSizeToFitWidth(true);
        label->setMinimumScaleFactor(kLabelMinimumScale);
    }
    addSubview(picker);
    pickerView_ = picker;
    if (owner)
        connect(owner, &QObject::destroyed, this, [this] { delete this; });
}

namespace {

// Takes an overlay off the window and releases it. Later, not at once: the
// overlay may be inside its own touch handler.
void releaseOverlay(UIPopupOverlayView* overlay)
{
    if (!overlay)
        return;
    overlay->touch = nullptr;
    if (overlay->superview())
        overlay->removeFromSuperview();
    else
        overlay->deleteLater();
}

} // namespace

UIPopupView::~UIPopupView()
{
    // The overlay lives in the window, not in the sheet: it goes with it.
    releaseOverlay(overlayView_.data());
}

UIPopupView* UIPopupView::initWithSize(const QSizeF& size, qint64 type, CustomDatePickerView::CancelPicker cancelPicker,
                                       CustomDatePickerView::DonePicker donePiker, QObject* owner)
{
    return new UIPopupView(size, type, std::move(cancelPicker), std::move(donePiker), owner);
}

void UIPopupView::createAndAttachOverlayView()
{
    releaseOverlay(overlayView_.data());
    overlayView_.clear();
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    QPointer<UIPopupView> self(this);
    auto* overlay = new UIPopupOverlayView(window->frame(), [self](const UITouch& touch) {
        if (self && self->shouldBeDismissedWithTouches(touch))
            self->dismiss();
    });
    window->addSubview(overlay);
    overlayView_ = overlay;
}

void UIPopupView::show()
{
    createAndAttachOverlayView();
    UIWindow* window = UIApplication::sharedApplication().keyWindow();
    if (!window)
        return;
    const QRectF windowFrame = window->frame();
    const QRectF target(0, windowFrame.top() + windowFrame.height() - viewSize_.height(), viewSize_.width(),
                        viewSize_.height());
    UIView::animate(kSlideDuration, 0, UIView::CurveEaseInOut, [this, window, target] {
        if (superview() == window) {
            setFrame(target);
            // Shown again without a dismiss: the new overlay went on top, and
            // under it the sheet would take no touch.
            window->bringSubviewToFront(this);
        } else {
            setFrame(target);
            window->addSubview(this);
        }
        if (pickerView_)
            pickerView_->reloadData();
    });
}

void UIPopupView::dismiss()
{
    releaseOverlay(overlayView_.data());
    overlayView_.clear();
    removeFromSuperview();
}

bool UIPopupView::shouldBeDismissedWithTouches(const UITouch& touch) const
{
    const QPointF point = touch.locationInView(this);
    return !bounds().contains(point);
}
