#pragma once

#include "ui/UIPickerView.h"
#include "ui/UIView.h"

#include <QDateTime>
#include <QPointer>
#include <QStringList>
#include <functional>

#include "ui/UIDatePicker.h"
class UILabel;
class UISegmentedControl;
class UIToolbar;

// The panel in which a user picks a briefing period: a toolbar (cancel, a
// title area, done) over a wheel. The day kind shows a date wheel up to the
// present day; the week, month and year kinds a list wheel of last year's
// and this year's periods that refuses periods after the present one. In
// segment mode the toolbar's middle switches the kind ("日报", "周报", "月报",
// "年报"); in label mode it shows the chosen period. Done hands the chosen
// period's label and the kind to the caller, cancel hands nothing; the
// picker never removes itself. Main thread.
class CustomDatePickerView final : public UIView, public UIPickerViewDataSource, public UIPickerViewDelegate {
    Q_OBJECT
public:
    static constexpr double kToolbarHeight = 44;
    static constexpr double kLineHeight = 0.5;
    using CancelPicker = std::function<void()>;
    using DonePicker = std::function<void(const QString& text, qint64 type)>;

    CustomDatePickerView(const QRectF& frame, qint64 type, CancelPicker cancelPicker, DonePicker donePiker,
                         bool showSegment, QWidget* parent = nullptr);
    ~CustomDatePickerView() override;

    static CustomDatePickerView* initWithFrame(const QRectF& frame, qint64 type, CancelPicker cancelPicker,
                                               DonePicker donePiker, bool showSegment);

    // Fills the wheel of the current kind for the reference moment (taken at
    // the first reload) and selects the period that holds it.
    void reloadData();
    // Switches to the kind of the control's selected index and reloads.
    void segmentAction(UISegmentedControl* sender);
    void clickedCancelItem();
    void clickedDoneItem();
    void datePickerDateChanged(UIDatePicker* sender);

    bool showSegment() const { return showSegment_; }
    UIToolbar* toolBar() const { return toolBar_; }
    UILabel* displayLabel() const { return displayLabel_; }
    UISegmentedControl* segCtrl() const { return segCtrl_; }
    UIPickerView* pickerView() const { return pickerView_.data(); }
    UIDatePicker* datePicker() const { return datePicker_.data(); }
    UIView* lineView() const { return lineView_; }
    QRectF pickerRect() const { return pickerRect_; }
    // The current selection text: the label's text in label mode.
    QString selectionText() const;

    QStringList dateList;
    qint64 selectedRow = 0;
    qint64 pickerType = 0;
    QString selectDate;
    QDateTime date;

    int numberOfComponentsInPickerView(UIPickerView* pickerView) override;
    int numberOfRowsInComponent(UIPickerView* pickerView, int component) override;
    QString titleForRow(UIPickerView* pickerView, int row, int component) override;
    void didSelectRow(UIPickerView* pickerView, int row, int component) override;

    void layoutSubviews() override;

private:
    void buildWheel();
    void setSelectionText(const QString& text);
    // A row's text as a selection: "2016年3月" → "2016.3"; others unchanged.
    QString selectionOfRow(const QString& row) const;

    bool showSegment_ = false;
    CancelPicker cancelPicker_;
    DonePicker donePicker_;
    UIToolbar* toolBar_ = nullptr;
    UILabel* displayLabel_ = nullptr;
    UISegmentedControl* segCtrl_ = nullptr;
    UIView* lineView_ = nullptr;
    QPointer<UIPickerView> pickerView_;
    QPointer<UIDatePicker> datePicker_;
    QRectF pickerRect_;
};
