#pragma once

#include "briefing/CustomDatePickerView.h"
#include "briefing/UIPopupOverlayView.h"
#include "ui/UIView.h"

#include <QPointer>
#include <QSizeF>

class UIPopupOverlayView;

// The bottom sheet in which a briefing's period is picked: one period picker
// in label mode. show() dims the key window with a new overlay and slides
// the sheet from the frame it has to the window's bottom edge; a touch on
// the dimmed area dismisses it without calling either picker callback. The
// picker's Cancel and Done close nothing themselves: the owner's callbacks
// call dismiss(). dismiss() only takes sheet and overlay off the window; the
// sheet stays with its owner and can be shown again, its picker back on the
// current period.
//
// Ownership: the sheet belongs to `owner` (or, without one, to the caller,
// who deletes it). When the sheet is destroyed, by its owner's end or
// otherwise, it leaves the window together with its overlay. A sheet must
// not be deleted from inside its own picker's callbacks; use deleteLater().
// Main thread.
class UIPopupView final : public UIView {
    Q_OBJECT
public:
    // The platform's default duration of a view animation.
    static constexpr double kSlideDuration = 0.2;
    // How far the period label may shrink to show a week's whole label.
    static constexpr double kLabelMinimumScale = 0.7;

    UIPopupView(const QSizeF& size, qint64 type, CustomDatePickerView::CancelPicker cancelPicker,
                CustomDatePickerView::DonePicker donePiker, QObject* owner = nullptr, QWidget* parent = nullptr);
    ~UIPopupView() override;

    static UIPopupView* initWithSize(const QSizeF& size, qint64 type, CustomDatePickerView::CancelPicker cancelPicker,
                                     CustomDatePickerView::DonePicker donePiker, QObject* owner = nullptr);

    void show();
    void dismiss();
    // Replaces the overlay of the last presentation by a new one on top of
    // the key window. The first step of show().
    void createAndAttachOverlayView();
    // True when the touch lies outside the sheet.
    bool shouldBeDismissedWithTouches(const UITouch& touch) const;

    UIPopupOverlayView* overlayView() const { return overlayView_.data(); }
    CustomDatePickerView* pickerView() const { return pickerView_.data(); }
    QSizeF viewSize() const { return viewSize_; }

private:
    QPointer<UIPopupOverlayView> overlayView_;
    QPointer<CustomDatePickerView> pickerView_;
    QSizeF viewSize_;
};
