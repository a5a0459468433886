/*
 * Lays out a date panel whose label is the one source of its result. Changes in the date picker go
 * through dateChange into the label, and confirming hands that text to backDateStr. The
 * month-and-day picker is not wired to the label here, so its owner must write the text. The two
 * pickers share one frame, and setYearsPickerHiden decides which of them is visible.
 */
#include "kits/objectforms/ZQDatePick.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"

#include <QDateTime>

namespace {

// Registered during static initialisation, so the resource name can be turned into a panel without
// the caller naming the class.
const ResourceRegistry::ViewRegistration kRegistration(QString::fromLatin1(ZQDatePick::kResourceName),
                                                       [](QObject*) -> UIView* { return new ZQDatePick; });

constexpr double kBarHeight = 44;
constexpr double kButtonWidth = 60;
constexpr double kFontSize = 15;

} // namespace

ZQDatePick::ZQDatePick(QWidget* parent) : UIView(parent)
{
    setBackgroundColor(Style::whiteColor());
    cancel_ = new UIButton(this);
    cancel_->setTitle(QStringLiteral("取消"));
    cancel_->setTitleColor(Style::titleColor());
    cancel_->titleLabel()->setFont(Style::systemFont(kFontSize));
    cancel_->addTarget(this, [this] { cancelBtn(); }, UIControl::TouchUpInside);
    determin_ = new UIButton(this);
    determin_->setTitle(QStringLiteral("完成"));
    determin_->setTitleColor(Style::themeColor());
    determin_->titleLabel()->setFont(Style::systemFont(kFontSize));
    determin_->addTarget(this, [this] { determinBtn(); }, UIControl::TouchUpInside);
    iTimeLabel_ = new UILabel(this);
    iTimeLabel_->setTextAlignment(NSTextAlignment::Center);
    iTimeLabel_->setFont(Style::systemFont(kFontSize));
    iTimeLabel_->setTextColor(Style::titleColor());
    iDatePick_ = new UIDatePicker(this);
    iDatePick_->addTarget(this, [this] { dateChange(iDatePick_); }, UIControl::ValueChanged);
    noYearsPicker_ = new UIPickerView(this);
    // Has to come after noYearsPicker_ is created, since it is dereferenced there. It leaves the
    // date picker showing, which matches yearsPickerHiden_ starting as false.
    awakeFromNib();
}

ZQDatePick::~ZQDatePick() = default;

void ZQDatePick::awakeFromNib() { noYearsPicker_->setHidden(true); }

void ZQDatePick::setYearsPickerHiden(bool hidden)
{
    yearsPickerHiden_ = hidden;
    // The two flags are set opposite to each other, so exactly one picker shows after each call.
    iDatePick_->setHidden(hidden);
    noYearsPicker_->setHidden(!hidden);
}

void ZQDatePick::datePickChangeType(int mode)
{
    // Any number other than 0 or 1 selects date and time, not just 2.
    iDatePick_->setDatePickerMode(mode == 0   ? UIDatePicker::Mode::Time
                                  : mode == 1 ? UIDatePicker::Mode::Date
                                              : UIDatePicker::Mode::DateAndTime);
    // Fills the label at once, so confirming before the wheels move returns today's date, such as
    // "2024 03 09", rather than an empty text.
    iTimeLabel_->setText(QDateTime::currentDateTime().toString(QString::fromLatin1(kDateFormat)));
}

void ZQDatePick::dateChange(UIDatePicker* picker)
{
    if (picker)
        iTimeLabel_->setText(picker->date().toString(QString::fromLatin1(kDateFormat)));
}

void ZQDatePick::determinBtn()
{
    // An empty label hands over the same "" as cancel, so a caller cannot tell the two apart.
    if (backDateStr)
        backDateStr(iTimeLabel_->text());
}

void ZQDatePick::cancelBtn()
{
    // The empty text is the sole sign of a cancel; the panel neither hides nor removes itself.
    if (backDateStr)
        backDateStr(QString());
}

void ZQDatePick::layoutSubviews()
{
    UIView::layoutSubviews();
    const QRectF b = bounds();
    cancel_->setFrame(QRectF(0, 0, kButtonWidth, kBarHeight));
    determin_->setFrame(QRectF(b.width() - kButtonWidth, 0, kButtonWidth, kBarHeight));
    // At 320 wide the label gets the 200 between the two 60-wide buttons. At the height of 262 the
    // wheels below the bar get 218.
    iTimeLabel_->setFrame(QRectF(kButtonWidth, 0, b.width() - kButtonWidth * 2, kBarHeight));
    const QRectF wheels(0, kBarHeight, b.width(), b.height() - kBarHeight);
    iDatePick_->setFrame(wheels);
    noYearsPicker_->setFrame(wheels);
}
