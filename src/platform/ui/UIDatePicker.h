#pragma once

#include "ui/UIControl.h"

#include <QDateTime>
#include <QStringList>
#include <memory>

class UIPickerView;
class DatePickerWheels;

// Picks a moment with wheels, in local time and Chinese labels:
//   Date:         year ("2015年"), month ("3月"), day ("7日")
//   Time:         hour (0-23), minute (00-59)
//   DateAndTime:  day ("3月7日 周六", "今天"), hour, minute
// The wheels change only the parts they show; the rest of the date stays.
//
// A date the user turns to outside the minimum or maximum is brought back
// to that limit (the wheels turn back). Each change the user makes sends
// ValueChanged; setDate() from code sends nothing.
class UIDatePicker : public UIControl {
    Q_OBJECT
public:
    enum class Mode { Time, Date, DateAndTime };

    explicit UIDatePicker(QWidget* parent = nullptr);
    explicit UIDatePicker(const QRectF& frame, QWidget* parent = nullptr);
    ~UIDatePicker() override;

    Mode datePickerMode() const;
    void setDatePickerMode(Mode mode);

    // Now, when the picker is made.
    QDateTime date() const;
    // Kept within the minimum and the maximum.
    void setDate(const QDateTime& date, bool animated = false);
    // Invalid: no limit.
    QDateTime minimumDate() const;
    void setMinimumDate(const QDateTime& date);
    QDateTime maximumDate() const;
    void setMaximumDate(const QDateTime& date);

    // The wheels (drivers turn them as a person would), and the row titles
    // they show for `date`, one per wheel.
    UIPickerView* wheels() const;
    QStringList titlesForDate(const QDateTime& date) const;

    void layoutSubviews() override;
    QSizeF sizeThatFits(const QSizeF& size) const override;

private:
    friend class DatePickerWheels;
    void init();
    QDateTime clamped(const QDateTime& date) const;
    // The user turned a wheel: the new date, kept within the limits.
    void userChanged(const QDateTime& date);

    std::unique_ptr<DatePickerWheels> columns_;
    UIPickerView* wheels_ = nullptr;
    Mode mode_ = Mode::DateAndTime;
    QDateTime date_;
    QDateTime minimum_;
    QDateTime maximum_;
};
