/*
 * Puts a toolbar over one wheel at a time and keeps the picked period as a text. The constructor
 * builds the toolbar and an unfilled wheel; reloadData then computes the rows, the text and the
 * selected row from the reference date. Wheel changes rewrite the text through setSelectionText,
 * and Done reads it back through selectionText, so both modes share one path. A segment change
 * deletes the wheel, builds the one for the new kind and reloads.
 */
#include "briefing/CustomDatePickerView.h"

#include "briefing/BriefingPeriod.h"
#include "briefing/NSDateBriefingExtension.h"
#include "toolkit/look/UIImageBriefingExtension.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIDatePicker.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UISegmentedControl.h"
#include "ui/UIToolbar.h"

namespace {

const char* const kPickerThemeHex = "#1cbf9b";
const char* const kPickerBarTintHex = "#f7f7f7";
const char* const kPickerBarImageHex = "#fbfbfb";
const char* const kPickerTintHex = "#2c221f";
const char* const kPickerLineHex = "#adb0a7";
constexpr double kPickerLabelWidth = 160;
constexpr double kPickerLabelHeight = 32;
constexpr double kPickerEdgeSpace = 20;
constexpr double kPickerSegmentsWidth = 180;

QColor pickerColor(const char* hex) { return Style::colorFromHex(QString::fromLatin1(hex)); }

} // namespace

CustomDatePickerView::CustomDatePickerView(const QRectF& frame, qint64 type, CancelPicker cancelPicker,
                                           DonePicker donePiker, bool showSegment, QWidget* parent)
    : UIView(frame, parent), showSegment_(showSegment), cancelPicker_(std::move(cancelPicker)),
      donePicker_(std::move(donePiker))
{
    setBackgroundColor(Style::whiteColor());
    toolBar_ = new UIToolbar(QRectF(0, 0, frame.width(), kToolbarHeight));
    toolBar_->setBarTintColor(pickerColor(kPickerBarTintHex));
    toolBar_->setBackgroundImage(
        UIImageBriefingExtension::customImageWithColor(pickerColor(kPickerBarImageHex), QSizeF(1, 1)));
    toolBar_->setTintColor(pickerColor(kPickerTintHex));
    auto* cancel = new UIBarButtonItem(UIImage::imageNamed(QStringLiteral("btn_img_6_n")),
                                       UIBarButtonItem::ItemStyle::Plain, this, [this] { clickedCancelItem(); });
    auto* done = new UIBarButtonItem(UIImage::imageNamed(QStringLiteral("btn_img_4_n")),
                                     UIBarButtonItem::ItemStyle::Plain, this, [this] { clickedDoneItem(); });
    // Each call makes a new item, since every space in the bar is an item of its own. The two
    // flexible ones share the free width on both sides of the middle item.
    const auto flexible = [] { return new UIBarButtonItem(UIBarButtonItem::SystemItem::FlexibleSpace, nullptr, {}); };
    const auto fixed = [] {
        auto* space = new UIBarButtonItem(UIBarButtonItem::SystemItem::FixedSpace, nullptr, {});
        space->setWidth(kPickerEdgeSpace);
        return space;
    };
    if (showSegment_) {
        // The segments stand in the order of pickerType, 0 for day to 3 for year, because
        // segmentAction stores the selected index as the type.
        segCtrl_ = new UISegmentedControl(
            QRectF(0, 0, kPickerSegmentsWidth, UISegmentedControl::kDefaultHeight),
            {QStringLiteral("日报"), QStringLiteral("周报"), QStringLiteral("月报"), QStringLiteral("年报")});
        segCtrl_->setSelectedSegmentIndex(0);
        segCtrl_->setTintColor(pickerColor(kPickerThemeHex));
        segCtrl_->addTarget(
            this, [this] { segmentAction(segCtrl_); }, UIControl::ValueChanged);
        toolBar_->setItems({cancel, flexible(), new UIBarButtonItem(segCtrl_), flexible(), done});
        // Gives Done a text to hand over even before the first reloadData.
        selectDate = BriefingPeriod::todayLabel();
    } else {
        displayLabel_ = new UILabel(QRectF(0, 0, kPickerLabelWidth, kPickerLabelHeight));
        displayLabel_->setTextColor(pickerColor(kPickerThemeHex));
        displayLabel_->setTextAlignment(NSTextAlignment::Center);
        toolBar_->setItems(
            {fixed(), cancel, flexible(), new UIBarButtonItem(displayLabel_), flexible(), done, fixed()});
    }
    addSubview(toolBar_);
    lineView_ = new UIView(QRectF(0, kToolbarHeight, frame.width(), kLineHeight));
    lineView_->setBackgroundColor(pickerColor(kPickerLineHex));
    addSubview(lineView_);
    pickerRect_ = QRectF(0, lineView_->frame().bottom(), frame.width(), frame.height() - lineView_->frame().bottom());
    // buildWheel reads both pickerType and pickerRect_, so the two must be set before it runs.
    pickerType = type;
    buildWheel();
    layoutSubviews();
}

CustomDatePickerView::~CustomDatePickerView() = default;

CustomDatePickerView* CustomDatePickerView::initWithFrame(const QRectF& frame, qint64 type, CancelPicker cancelPicker,
                                                          DonePicker donePiker, bool showSegment)
{
    return new CustomDatePickerView(frame, type, std::move(cancelPicker), std::move(donePiker), showSegment);
}

// Creates the wheel for pickerType: a date wheel for 0, a list wheel fed from dateList for any
// other value. It does not remove an earlier wheel, so a caller that switches kinds must delete
// that one first, as segmentAction does.
void CustomDatePickerView::buildWheel()
{
    if (pickerType == 0) {
        auto* wheel = new UIDatePicker(pickerRect_);
        wheel->setDatePickerMode(UIDatePicker::Mode::Date);
        wheel->setMaximumDate(BriefingPeriod::now());
        wheel->addTarget(
            this, [this, wheel] { datePickerDateChanged(wheel); }, UIControl::ValueChanged);
        datePicker_ = wheel;
        addSubview(wheel);
        return;
    }
    auto* wheel = new UIPickerView(pickerRect_);
    wheel->setDataSource(this);
    wheel->setDelegate(this);
    pickerView_ = wheel;
    addSubview(wheel);
}

QString CustomDatePickerView::selectionText() const
{
    // In label mode the label itself stores the selection and selectDate stays untouched;
    // setSelectionText tests the same condition, so reads and writes meet in the same place.
    return showSegment_ || !displayLabel_ ? selectDate : displayLabel_->text();
}

void CustomDatePickerView::setSelectionText(const QString& text)
{
    if (showSegment_ || !displayLabel_)
        selectDate = text;
    else
        displayLabel_->setText(text);
}

QString CustomDatePickerView::selectionOfRow(const QString& row) const
{
    if (pickerType != 2)
        return row;
    // replace and remove edit a string in place, so they work on a copy of the row.
    QString text = row;
    return text.replace(QStringLiteral("年"), QStringLiteral(".")).remove(QStringLiteral("月"));
}

void CustomDatePickerView::reloadData()
{
    // The moment is taken once and kept, so switching kinds reloads around the same date. A caller
    // may set date beforehand to open on another period.
    if (!date.isValid())
        date = BriefingPeriod::now();
    if (pickerType == 0) {
        if (datePicker_)
            datePicker_->setDate(date, true);
        setSelectionText(NSDateBriefingExtension::currentDayDisplayWithDate(date));
        return;
    }
    // The selection text and the list entry of one period can be written differently, so both are
    // fetched: current goes to the selection, currentRow is only searched for in dateList. Years
    // use one form for both.
    QString current;
    QString currentRow;
    if (pickerType == 1) {
        dateList = NSDateBriefingExtension::weeksBeginAndEndWithDate(date);
        current = NSDateBriefingExtension::currentWeekBeginAndEndDisplayWithDate(date);
        currentRow = NSDateBriefingExtension::currentWeekBeginAndEndWithDate(date);
    } else if (pickerType == 2) {
        dateList = NSDateBriefingExtension::monthsWithDate(date);
        current = NSDateBriefingExtension::currentMonthDisplayWithDate(date);
        currentRow = NSDateBriefingExtension::currentMonthWithDate(date);
    } else {
        dateList = NSDateBriefingExtension::yearsWithDate(date);
        current = NSDateBriefingExtension::currentYearWithDate(date);
        currentRow = current;
    }
    setSelectionText(current);
    // indexOf gives -1 when the list lacks the period; the wheel then starts on row 0.
    selectedRow = qMax(qsizetype(0), dateList.indexOf(currentRow));
    if (pickerView_) {
        // The wheel must take in the new dateList before a row of it can be selected.
        pickerView_->reloadAllComponents();
        pickerView_->selectRow(int(selectedRow), 0, true);
    }
}

void CustomDatePickerView::segmentAction(UISegmentedControl* sender)
{
    if (!sender)
        return;
    // Both members are QPointers and turn null on delete. After buildWheel only the new kind's
    // pointer is set, which is what reloadData and layoutSubviews test to find the wheel in use.
    if (pickerView_)
        delete pickerView_.data();
    if (datePicker_)
        delete datePicker_.data();
    // The clamp keeps the type within the four kinds: an index of -1 becomes 0, the day kind.
    pickerType = qBound(0, sender->selectedSegmentIndex(), 3);
    buildWheel();
    reloadData();
}

// Either callback may be empty; the tap then does nothing. The panel stays in place after both
// buttons, so closing it is up to the callbacks.
void CustomDatePickerView::clickedCancelItem()
{
    if (cancelPicker_)
        cancelPicker_();
}

void CustomDatePickerView::clickedDoneItem()
{
    if (donePicker_)
        donePicker_(selectionText(), pickerType);
}

void CustomDatePickerView::datePickerDateChanged(UIDatePicker* sender)
{
    // Only the date wheel now in use may change the selection.
    if (!sender || sender != datePicker_)
        return;
    setSelectionText(NSDateBriefingExtension::currentDayDisplayWithDate(sender->date()));
}

int CustomDatePickerView::numberOfComponentsInPickerView(UIPickerView*) { return 1; }

int CustomDatePickerView::numberOfRowsInComponent(UIPickerView*, int) { return int(dateList.size()); }

// value() returns an empty string for a row outside the list, where at() would require a valid
// index.
QString CustomDatePickerView::titleForRow(UIPickerView*, int row, int) { return dateList.value(row); }

// Takes the row as the selection first, then takes it back if it lies in the future. With the
// present week at row 10, stopping on row 12 scrolls the wheel back to 10 and stores the text of
// row 10.
void CustomDatePickerView::didSelectRow(UIPickerView* wheel, int row, int)
{
    setSelectionText(selectionOfRow(dateList.value(row)));
    // Year rows are accepted as picked; only weeks and months are checked against the present.
    if (pickerType != 1 && pickerType != 2)
        return;
    // Periods after the present one cannot be briefed yet.
    const QString present = pickerType == 1 ? NSDateBriefingExtension::currentWeekBeginAndEndWithDate()
                                            : NSDateBriefingExtension::currentMonthWithDate();
    // The present is looked up afresh, not taken from date, which may be another moment. If the
    // list does not hold it, the result is -1 and no row is refused.
    const qsizetype presentRow = dateList.indexOf(present);
    if (presentRow >= 0 && row > presentRow) {
        if (wheel)
            wheel->selectRow(int(presentRow), 0, true);
        setSelectionText(selectionOfRow(dateList.at(presentRow)));
    }
}

void CustomDatePickerView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().width();
    toolBar_->setFrame(QRectF(0, 0, w, kToolbarHeight));
    lineView_->setFrame(QRectF(0, kToolbarHeight, w, kLineHeight));
    // pickerRect_ is kept current even though the wheel is framed right below, because a later
    // segment change builds its new wheel from it. The wheel starts under toolbar and line, at 44
    // + 0.5 = 44.5.
    pickerRect_ = QRectF(0, lineView_->frame().bottom(), w, bounds().height() - lineView_->frame().bottom());
    if (pickerView_)
        pickerView_->setFrame(pickerRect_);
    if (datePicker_)
        datePicker_->setFrame(pickerRect_);
}
