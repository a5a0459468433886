/*
 * Keeps a date within optional limits and shows it on wheels whose columns depend on the mode.
 * DatePickerWheels feeds the picker view and converts both ways: rowFor() turns a date into rows,
 * fromWheels() turns the selected rows into a date. A date set from code is clamped, then
 * configure() rebuilds the ranges and show() turns the wheels. A turn by the user goes from
 * didSelectRow() to userChanged(), which clamps the date and sends ValueChanged if it changed.
 * Rows count from the start of the configured range, so configure() has to come before show() when
 * the mode, a limit or the date is set.
 */
#include "ui/UIDatePicker.h"

#include "ui/Style.h"
#include "ui/UIPickerView.h"

namespace {

// The days a date-and-time wheel offers on each side of its date when no
// limit is set.
constexpr int kUnboundedDays = 1000;
constexpr int kFirstYear = 1900;
constexpr int kLastYear = 2100;

const char16_t* const kWeekdays[] = {u"周一", u"周二", u"周三", u"周四", u"周五", u"周六", u"周日"};

} // namespace

// The wheels' data source and delegate: which columns the mode shows, their
// rows and titles, and the date the selected rows make.
class DatePickerWheels final : public UIPickerViewDataSource, public UIPickerViewDelegate {
public:
    // The class is the header's, so its column kinds are its own too.
    enum class Column { Year, Month, DayOfMonth, Day, Hour, Minute };

    explicit DatePickerWheels(UIDatePicker* owner) : owner_(owner) {}

    void configure()
    {
        const QDateTime& date = owner_->date_;
        switch (owner_->mode_) {
        case UIDatePicker::Mode::Date:
            columns_ = {Column::Year, Column::Month, Column::DayOfMonth};
            break;
        case UIDatePicker::Mode::Time:
            columns_ = {Column::Hour, Column::Minute};
            break;
        case UIDatePicker::Mode::DateAndTime:
            columns_ = {Column::Day, Column::Hour, Column::Minute};
            break;
        }
        // Without a limit the years stretch to take in the date: usually 1900 to 2100, but from
        // 1850 for a date in 1850, so that its row is not negative.
        firstYear_ = owner_->minimum_.isValid() ? owner_->minimum_.date().year() : qMin(kFirstYear, date.date().year());
        lastYear_ = owner_->maximum_.isValid() ? owner_->maximum_.date().year() : qMax(kLastYear, date.date().year());
        // With no limits the date sits at row 1000 of 2001, and the window moves along with each
        // setDate().
        firstDay_ = owner_->minimum_.isValid() ? owner_->minimum_.date() : date.date().addDays(-kUnboundedDays);
        lastDay_ = owner_->maximum_.isValid() ? owner_->maximum_.date() : date.date().addDays(kUnboundedDays);
        owner_->wheels_->reloadAllComponents();
    }

    // Turns every wheel to `date`.
    void show(const QDateTime& date, bool animated)
    {
        UIPickerView* wheels = owner_->wheels_;
        for (int component = 0; component < columns_.size(); ++component) {
            if (columns_[component] == Column::DayOfMonth) {
                // The month has to be known and the wheel reloaded before the row is selected:
                // after a 28-day February, the 31st would have no row yet.
                shownMonth_ = date.date();
                wheels->reloadComponent(component);
            }
            wheels->selectRow(rowFor(columns_[component], date), component, animated);
        }
    }

    // Nothing is turned, and the date may lie outside the range, because titles are computed from
    // the row number: with 1900 as first year, 1890 gives row -10 and still reads "1890年".
    QStringList titlesFor(const QDateTime& date)
    {
        QStringList titles;
        for (int component = 0; component < columns_.size(); ++component)
            titles.append(titleForRow(owner_->wheels_, rowFor(columns_[component], date), component));
        return titles;
    }

    int numberOfComponentsInPickerView(UIPickerView*) override { return int(columns_.size()); }

    int numberOfRowsInComponent(UIPickerView*, int component) override
    {
        switch (columns_.value(component)) {
        case Column::Year: return lastYear_ - firstYear_ + 1;
        case Column::Month: return 12;
        // Follows the month on the wheels, which may be ahead of the owner's date while the user's
        // turn is being handled.
        case Column::DayOfMonth: return monthShown().daysInMonth();
        // Both end days count, hence the one added.
        case Column::Day: return int(firstDay_.daysTo(lastDay_)) + 1;
        case Column::Hour: return 24;
        case Column::Minute: return 60;
        }
        return 0;
    }

    QString titleForRow(UIPickerView*, int row, int component) override
    {
        switch (columns_.value(component)) {
        case Column::Year: return QStringLiteral("%1年").arg(firstYear_ + row);
        case Column::Month: return QStringLiteral("%1月").arg(row + 1);
        case Column::DayOfMonth: return QStringLiteral("%1日").arg(row + 1);
        case Column::Day: {
            const QDate day = firstDay_.addDays(row);
            if (day == QDate::currentDate()) return QStringLiteral("今天");
            // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Saturday, 7 March 2015, takes
            // index 5 and reads "3月7日 周六".
            return QStringLiteral("%1月%2日 %3")
                .arg(day.month())
                .arg(day.day())
                .arg(QString::fromUtf16(kWeekdays[day.dayOfWeek() - 1]));
        }
        case Column::Hour: return QString::number(row);
        case Column::Minute: return QStringLiteral("%1").arg(row, 2, 10, QLatin1Char('0'));
        }
        return {};
    }

    double widthForComponent(UIPickerView* picker, int component) override
    {
        if (owner_->mode_ != UIDatePicker::Mode::DateAndTime) return 0;
        const double width = picker->bounds().width();
        // At a width of 320 the day gets 160 and hour and minute 64 each, which leaves 32 over.
        return columns_.value(component) == Column::Day ? width * 0.5 : width * 0.2;
    }

    void didSelectRow(UIPickerView* picker, int, int component) override
    {
        const Column column = columns_.value(component);
        const int dayComponent = int(columns_.indexOf(Column::DayOfMonth));
        // indexOf() gives -1 in the modes without a day-of-month wheel, where there is no month
        // length to follow.
        if ((column == Column::Year || column == Column::Month) && dayComponent >= 0) {
            // The day wheel follows the month's length.
            shownMonth_ = QDate(firstYear_ + selected(Column::Year), selected(Column::Month) + 1, 1);
            picker->reloadComponent(dayComponent);
        }
        // Read after the reload, so the date is made from the wheels as they now stand.
        owner_->userChanged(fromWheels());
    }

private:
    // The mode must have the column, since indexOf() gives -1 otherwise; callers check this first.
    // A negative row from the picker view counts as the first row.
    int selected(Column column) const
    {
        return qMax(0, owner_->wheels_->selectedRowInComponent(int(columns_.indexOf(column))));
    }

    QDate monthShown() const
    {
        // No month is recorded until show() first meets a day-of-month wheel, yet configure()
        // reloads the wheels before that; the owner's date serves until then.
        return shownMonth_.isValid() ? shownMonth_ : owner_->date_.date();
    }

    // The inverse of fromWheels(), and it must agree with titleForRow(): with 1900 as first year,
    // 7 March 2015 gives rows 115, 2 and 6.
    int rowFor(Column column, const QDateTime& date) const
    {
        switch (column) {
        case Column::Year: return date.date().year() - firstYear_;
        case Column::Month: return date.date().month() - 1;
        case Column::DayOfMonth: return date.date().day() - 1;
        case Column::Day: return int(firstDay_.daysTo(date.date()));
        case Column::Hour: return date.time().hour();
        case Column::Minute: return date.time().minute();
        }
        return 0;
    }

    // The picker's date with the parts the wheels show replaced.
    QDateTime fromWheels() const
    {
        QDate day = owner_->date_.date();
        QTime time = owner_->date_.time();
        if (columns_.contains(Column::Year)) {
            const QDate month(firstYear_ + selected(Column::Year), selected(Column::Month) + 1, 1);
            // The day row may come from a longer month: row 30, the 31st, becomes the 30th when
            // the month is turned to April.
            day = QDate(month.year(), month.month(), qMin(selected(Column::DayOfMonth) + 1, month.daysInMonth()));
        }
        if (columns_.contains(Column::Day)) day = firstDay_.addDays(selected(Column::Day));
        // Seconds and milliseconds have no wheel and are carried over: turning the minute from 15
        // to 16 makes 10:15:42 into 10:16:42.
        if (columns_.contains(Column::Hour))
            time = QTime(selected(Column::Hour), selected(Column::Minute), time.second(), time.msec());
        return QDateTime(day, time, owner_->date_.timeSpec());
    }

    UIDatePicker* owner_;
    QList<Column> columns_;
    int firstYear_ = kFirstYear;
    int lastYear_ = kLastYear;
    QDate firstDay_;
    QDate lastDay_;
    QDate shownMonth_;
};

UIDatePicker::UIDatePicker(QWidget* parent)
    : UIControl(QRectF(0, 0, Style::kScreenWidth, UIPickerView::kDefaultHeight), parent)
{
    init();
}

UIDatePicker::UIDatePicker(const QRectF& frame, QWidget* parent) : UIControl(frame, parent)
{
    init();
}

// Left to the QWidget destructor, the child picker view would outlive the member columns_, its
// data source and delegate.
UIDatePicker::~UIDatePicker()
{
    // The wheels go before the object that feeds them.
    delete wheels_;
    wheels_ = nullptr;
}

void UIDatePicker::init()
{
    date_ = QDateTime::currentDateTime();
    columns_ = std::make_unique<DatePickerWheels>(this);
    wheels_ = new UIPickerView(QRectF(QPointF(0, 0), bounds().size()), this);
    wheels_->setDataSource(columns_.get());
    wheels_->setDelegate(columns_.get());
    // configure() reads the date and reloads the picker view, so both must exist by now; show()
    // then needs the ranges it sets.
    columns_->configure();
    columns_->show(date_, false);
}

UIDatePicker::Mode UIDatePicker::datePickerMode() const
{
    return mode_;
}

void UIDatePicker::setDatePickerMode(Mode mode)
{
    mode_ = mode;
    columns_->configure();
    columns_->show(date_, false);
}

QDateTime UIDatePicker::date() const
{
    return date_;
}

void UIDatePicker::setDate(const QDateTime& date, bool animated)
{
    // An invalid date is ignored and the current one stays.
    if (!date.isValid()) return;
    date_ = clamped(date);
    // The ranges depend on the date where a limit is missing, so they are rebuilt before the
    // wheels turn.
    columns_->configure();
    columns_->show(date_, animated);
}

QDateTime UIDatePicker::minimumDate() const
{
    return minimum_;
}

void UIDatePicker::setMinimumDate(const QDateTime& date)
{
    minimum_ = date;
    // Setting the same date again applies the new limit: the date is moved up to it if need be and
    // the ranges are rebuilt, without ValueChanged.
    setDate(date_);
}

QDateTime UIDatePicker::maximumDate() const
{
    return maximum_;
}

void UIDatePicker::setMaximumDate(const QDateTime& date)
{
    maximum_ = date;
    // Works as for the minimum; an invalid date lifts the limit, and the range end is then derived
    // from the current date.
    setDate(date_);
}

UIPickerView* UIDatePicker::wheels() const
{
    return wheels_;
}

QStringList UIDatePicker::titlesForDate(const QDateTime& date) const
{
    return columns_->titlesFor(date);
}

void UIDatePicker::layoutSubviews()
{
    UIControl::layoutSubviews();
    wheels_->setFrame(QRectF(QPointF(0, 0), bounds().size()));
}

QSizeF UIDatePicker::sizeThatFits(const QSizeF& size) const
{
    return wheels_->sizeThatFits(size);
}

QDateTime UIDatePicker::clamped(const QDateTime& date) const
{
    // Limits are exact moments in every mode. With a minimum of 7 March 10:00, a date of 7 March
    // 09:00 becomes 10:00, even when only the day wheels show.
    if (minimum_.isValid() && date < minimum_) return minimum_;
    if (maximum_.isValid() && date > maximum_) return maximum_;
    return date;
}

void UIDatePicker::userChanged(const QDateTime& date)
{
    const QDateTime kept = clamped(date);
    // Compared before the date is overwritten. Turning past the maximum while already on it
    // changes nothing, so the wheels turn back but no event is sent.
    const bool changed = kept != date_;
    date_ = kept;
    // The wheels already show the user's date, so they are turned only when clamping gave another
    // one.
    if (kept != date) columns_->show(kept, true);
    // Sent last, so that an action reading date() gets the new value.
    if (changed) sendActionsForControlEvents(ValueChanged);
}
