#pragma once

#include "ui/UIView.h"

#include <QPointer>
#include <QString>
#include <functional>

class UIButton;
class UIDatePicker;
class UILabel;
class UIPickerView;

// The date panel a form lays over its window, loaded as the last object of
// the resource "ZQDatePick": a label with the current choice, a date picker
// with years and, for birthdays, a month-and-day picker whose rows and
// selection the owner supplies. Confirm hands the label's text to
// `backDateStr`, cancel hands ""; the owner removes the panel. Dates read
// "yyyy MM dd". Main thread.
class ZQDatePick final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQDatePick";
    static constexpr const char* kDateFormat = "yyyy MM dd";
    static constexpr double kHeight = 262;
    using BackDateStr = std::function<void(const QString& text)>;

    explicit ZQDatePick(QWidget* parent = nullptr);
    ~ZQDatePick() override;

    UIDatePicker* iDatePick() const { return iDatePick_; }
    UIPickerView* noYearsPicker() const { return noYearsPicker_; }
    UILabel* iTimeLabel() const { return iTimeLabel_; }
    UIButton* determinButton() const { return determin_; }
    UIButton* cancelButton() const { return cancel_; }

    bool yearsPickerHiden() const { return yearsPickerHiden_; }
    // YES shows the month-and-day picker in place of the date picker.
    void setYearsPickerHiden(bool hidden);
    BackDateStr backDateStr;
    // Kept for the owner of the month-and-day picker; the panel reads none.
    QString month;
    QString day;
    qint64 daysCount = 0;

    // Hides the month-and-day picker, as the panel is loaded.
    void awakeFromNib();
    // The date picker's mode in the platform's numbering (0 time, 1 date,
    // 2 date and time); the label shows today.
    void datePickChangeType(int mode);
    // The picker's date into the label.
    void dateChange(UIDatePicker* picker);
    void determinBtn();
    void cancelBtn();

    void layoutSubviews() override;

private:
    UIDatePicker* iDatePick_ = nullptr;
    UIPickerView* noYearsPicker_ = nullptr;
    UILabel* iTimeLabel_ = nullptr;
    UIButton* determin_ = nullptr;
    UIButton* cancel_ = nullptr;
    bool yearsPickerHiden_ = false;
};
