/*
 * Lays out and drives a bar with two tappable title buttons, and defines a separate button with an
 * arrow after its title. The bar makes its buttons with empty frames and one shared action;
 * layoutSubviews then gives each a width computed from its title, and a new title goes through the
 * same layout again. A tap reaches selectDateButton, which picks the callback by tag and passes on
 * the button's current title. The offsets in OptionLimitButton and the sum in buttonWidthFor use
 * the same constants and must change together.
 */
#include "briefing/OptionLimitView.h"

#include "briefing/SizeUtil.h"
#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QFontMetricsF>

namespace {

constexpr double kDropdownImageWidth = 18;
// Covers the 18-point arrow plus 3.6 points to spare: a text 100 points wide asks for 121.6, of
// which titleRectForContentRect leaves 103.6 to the title.
constexpr double kDropdownExtraWidth = 21.6;

QColor hex(const char* text) { return UIColorRGBA::colorWithHexStringToColor(QString::fromLatin1(text)); }

} // namespace

// --- OptionLimitButton ---------------------------------------------------------------

OptionLimitButton::OptionLimitButton(const QRectF& frame, QWidget* parent) : UIButton(frame, parent) {}

QRectF OptionLimitButton::imageRectForContentRect(const QRectF&) const
{
    // Works from the bounds and ignores the rectangle passed in. In a button 25 points high the
    // icon starts at x 8 and y 3.5.
    const QRectF b = bounds();
    return QRectF(b.x() + kBFOptionLimitBtnLeftMargin, b.y() + (b.height() - kBFOptionLimitBtnImageWidth) / 2,
                  kBFOptionLimitBtnImageWidth, kBFOptionLimitBtnImageWidth);
}

QRectF OptionLimitButton::titleRectForContentRect(const QRectF&) const
{
    const QRectF b = bounds();
    // The title starts 8 + 18 + 5 = 31 points in. A button 86 points wide leaves it 86 - 31 - 15 =
    // 40; the lower bound of 0 matters while a title change has the frame emptied.
    const double left = kBFOptionLimitBtnLeftMargin + kBFOptionLimitBtnImageWidth + kBFOptionLimitBtnTitleMargin;
    return QRectF(b.x() + left, b.y(), qMax(0.0, b.width() - left - OptionLimitView::kTitleRightMargin), b.height());
}

// --- DropdownButton ------------------------------------------------------------------

DropdownButton::DropdownButton(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    titleLabel()->setTextAlignment(NSTextAlignment::Center);
    titleLabel()->setLineBreakMode(NSLineBreakMode::TruncatingTail);
    titleLabel()->setFont(Style::boldSystemFont(20));
    setContentHorizontalAlignment(ContentHorizontalAlignment::Center);
    setContentVerticalAlignment(ContentVerticalAlignment::Fill);
    setAdjustsImageWhenHighlighted(false);
}

double DropdownButton::textSizeWidthWithText(const QString& text)
{
    // Must stay the same font as the one set in the constructor, or the width no longer fits the
    // title drawn.
    return QFontMetricsF(Style::boldSystemFont(20)).horizontalAdvance(text) + kDropdownExtraWidth;
}

QRectF DropdownButton::titleRectForContentRect(const QRectF&) const
{
    const QRectF b = bounds();
    return QRectF(b.x(), b.y(), qMax(0.0, b.width() - kDropdownImageWidth), b.height());
}

QRectF DropdownButton::imageRectForContentRect(const QRectF&) const
{
    const QRectF b = bounds();
    // The arrow follows the title label's present width, so its x is right only once the label has
    // its frame; without a label it falls back to the left edge.
    const double titleWidth = titleLabel() ? titleLabel()->frame().width() : 0;
    return QRectF(b.x() + titleWidth, b.y(), kDropdownImageWidth, kDropdownImageWidth);
}

void DropdownButton::layoutSubviews()
{
    // The base layout comes first, because the correction below reads the title's centre.
    // imageRectForContentRect puts the arrow at the top edge; only its vertical position is
    // changed here.
    UIButton::layoutSubviews();
    // The arrow sits on the title's vertical centre, selected or not.
    if (UIImageView* arrow = imageView())
        arrow->setCenter(QPointF(arrow->center().x(), titleLabel()->center().y()));
}

// --- OptionLimitView -----------------------------------------------------------------

OptionLimitView::OptionLimitView(const QRectF& frame, const QString& dateTitle, const QString& limitTitle,
                                 const QString& dateImage, const QString& limitImage, Select dateSelect_,
                                 Select limitSelect_, QWidget* parent)
    : UIView(frame, parent), dateSelect(std::move(dateSelect_)), limitSelect(std::move(limitSelect_))
{
    setBackgroundColor(Style::whiteColor());
    // The empty frame is a placeholder until layoutSubviews runs. The tag decides which callback a
    // tap reaches.
    dateButton_ = makeButtonWithFrame(QRectF(), dateTitle, dateImage, Style::clearColor(), this, kDateButtonTag);
    addSubview(dateButton_);
    limitButton_ = makeButtonWithFrame(QRectF(), limitTitle, limitImage, Style::clearColor(), this, kLimitButtonTag);
    addSubview(limitButton_);
    // Only the disabled icon differs between the two buttons; title colours and backgrounds are
    // shared.
    const struct {
        OptionLimitButton* button;
        const char* disabledIcon;
    } buttons[] = {{dateButton_, "btn_220_nn"}, {limitButton_, "btn_203_nn"}};
    for (const auto& [button, disabledIcon] : buttons) {
        button->setTitleColor(hex("05a57f"), UIControl::StateNormal);
        button->setTitleColor(hex("898989"), UIControl::StateDisabled);
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_103_h")), UIControl::StateNormal);
        button->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_102_h")), UIControl::StateDisabled);
        button->setImage(UIImage::imageNamed(QString::fromLatin1(disabledIcon)), UIControl::StateDisabled);
    }
    lineView_ = new UIView(QRectF());
    lineView_->setBackgroundColor(hex("adb0a7"));
    addSubview(lineView_);
    setNeedsLayout();
}

OptionLimitView::~OptionLimitView()
{
    // The QPointers turn null when a part has been destroyed elsewhere, so such a part is skipped
    // and not deleted a second time.
    for (UIView* part : {static_cast<UIView*>(lineView_.data()), static_cast<UIView*>(dateButton_.data()),
                         static_cast<UIView*>(limitButton_.data())}) {
        if (part) {
            part->removeFromSuperview();
            delete part;
        }
    }
}

// Returns a button without a parent, which the caller has to put into a view. With a null target
// it gets no action.
OptionLimitButton* OptionLimitView::makeButtonWithFrame(const QRectF& frame, const QString& title,
                                                        const QString& imageName, const QColor& backgroundColor,
                                                        OptionLimitView* target, int tag)
{
    auto* button = new OptionLimitButton(frame);
    button->setCornerRadius(kBFOptionLimitBtnCornerRadius);
    button->setClipsToBounds(true);
    button->setBackgroundColor(backgroundColor);
    button->setImage(UIImage::imageNamed(imageName), UIControl::StateNormal);
    button->setTitle(title, UIControl::StateNormal);
    if (target) {
        // The action holds a guarded pointer, so a tap on a button that outlives its bar does
        // nothing.
        QPointer<OptionLimitView> bar(target);
        button->addTarget(
            target,
            [bar](UIControl* sender) {
                if (bar)
                    bar->selectDateButton(sender);
            },
            UIControl::TouchUpInside);
    }
    UILabel* label = button->titleLabel();
    label->setTextColor(hex("05a57f"));
    label->setFont(Style::systemFont(kBFOptionLimitBtnTitleFont));
    label->setTextAlignment(NSTextAlignment::Center);
    label->setLineBreakMode(NSLineBreakMode::TruncatingTail);
    button->setTag(tag);
    return button;
}

void OptionLimitView::selectDateButton(UIControl* sender)
{
    if (!sender)
        return;
    // A sender with any other tag is ignored. Each callback is tested first, as calling an empty
    // std::function throws.
    if (sender->tag() == kDateButtonTag) {
        if (dateSelect)
            dateSelect(getDateButtonTitle());
    } else if (sender->tag() == kLimitButtonTag) {
        if (limitSelect)
            limitSelect(getLimitButtonTitle());
    }
}

void OptionLimitView::setDateButtonTitle(const QString& title)
{
    dateButton_->setTitle(title, UIControl::StateNormal);
    // The emptied frame lasts only until layoutIfNeeded below, where layoutSubviews sets the whole
    // rectangle anew. Callers can therefore read the new width as soon as this returns.
    dateButton_->setFrame(QRectF());
    setNeedsLayout();
    layoutIfNeeded();
}

void OptionLimitView::setLimitButtonTitle(const QString& title)
{
    limitButton_->setTitle(title, UIControl::StateNormal);
    limitButton_->setFrame(QRectF());
    setNeedsLayout();
    layoutIfNeeded();
}

void OptionLimitView::setDateButtonEnabled(bool enabled) { dateButton_->setEnabled(enabled); }

void OptionLimitView::setLimitButtonEnabled(bool enabled) { limitButton_->setEnabled(enabled); }

QString OptionLimitView::getDateButtonTitle() const { return dateButton_->titleForState(UIControl::StateNormal); }

QString OptionLimitView::getLimitButtonTitle() const { return limitButton_->titleForState(UIControl::StateNormal); }

double OptionLimitView::buttonWidthFor(const OptionLimitButton* button) const
{
    // The fixed part is 18 + 5 + 8 = 31, which leaves the text at most 130 - 31 = 99 points. A
    // text of 40 gives 40 + 31 + 15 = 86, an empty title 46, and a long one stops at 99 + 31 + 15
    // = 145 and is cut at its tail.
    const double fixed = kBFOptionLimitBtnImageWidth + kBFOptionLimitBtnTitleMargin + kBFOptionLimitBtnLeftMargin;
    const double textLimit = kTitleMeasureLimit - fixed;
    // Measured against the button's standing height: a title change zeroes
    // the frame, and a zero height must not change the width.
    const QSizeF measured = SizeUtil::getTheSizeWithString(button->titleForState(UIControl::StateNormal),
                                                           Style::systemFont(kBFOptionLimitBtnTitleFont),
                                                           QSizeF(textLimit, kButtonHeight));
    return qMin(measured.width(), textLimit) + fixed + kTitleRightMargin;
}

void OptionLimitView::layoutSubviews()
{
    UIView::layoutSubviews();
    const double w = bounds().width();
    const double h = bounds().height();
    // Centres the buttons in the space above the hairline: a bar 45.5 points high gives (45.5 -
    // 0.5 - 25) / 2 = 10.
    const double top = (h - kLineHeight - kButtonHeight) / 2;
    if (dateButton_)
        dateButton_->setFrame(QRectF(kMargin, top, buttonWidthFor(dateButton_), kButtonHeight));
    if (limitButton_) {
        const double width = buttonWidthFor(limitButton_);
        // The right edge is the fixed one, so a longer title grows to the left. In a bar 375
        // points wide, a button of 86 starts at 375 - 10 - 86 = 279.
        limitButton_->setFrame(QRectF(w - kMargin - width, top, width, kButtonHeight));
    }
    if (lineView_)
        lineView_->setFrame(QRectF(0, h - kLineHeight, w, kLineHeight));
}
