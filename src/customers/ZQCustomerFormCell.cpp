/*
 * Builds one form row from a Look and lays it out. The constructor creates just the views that the
 * row's kind, button title and arrow tag call for; the other pointers stay null, and the later
 * methods test them to learn what the row has. Layout runs from the right edge inwards, so the
 * arrow and the button take their room first and the content gets the rest. For the participants,
 * the strip's drag recognizer moves to the content view with this cell as its delegate, which ties
 * the constructor to gestureRecognizerShouldBegin.
 */
#include "customers/ZQCustomerFormCell.h"

#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIPanGestureRecognizer.h"
#include "ui/UIScrollView.h"
#include "ui/UITextField.h"

namespace {

constexpr double kMargin = 15;
constexpr double kTitleWidth = 70;
constexpr double kGap = 5;
constexpr double kArrowWidth = 8;
constexpr double kArrowHeight = 14;
constexpr double kButtonWidth = 44;
constexpr double kButtonHeight = 28;
constexpr double kAvatarSide = 30;
constexpr double kPictureSide = 70;
constexpr double kFontSize = 15;
constexpr double kButtonFontSize = 13;

} // namespace

ZQCustomerFormCell::ZQCustomerFormCell(const Look& look, QWidget* parent)
    : UITableViewCell(CellStyle::Default, {}, parent), look_(look)
{
    setSelectionStyle(SelectionStyle::None);
    titleLabel_ = new UILabel(contentView());
    titleLabel_->setText(look.title);
    titleLabel_->setFont(Style::systemFont(kFontSize));
    titleLabel_->setTextColor(Style::titleColor());

    switch (look.kind) {
    case Kind::Field:
        field_ = new UITextField(contentView());
        field_->setTag(look.tag);
        field_->setPlaceholder(look.placeholder);
        field_->setFont(Style::systemFont(kFontSize));
        field_->setEnabled(look.editable);
        break;
    case Kind::Owner:
        picture_ = new UIImageView(contentView());
        picture_->setTag(look.tag);
        valueLabel_ = new UILabel(contentView());
        valueLabel_->setTag(look.labelTag);
        valueLabel_->setFont(Style::systemFont(kFontSize));
        break;
    case Kind::Participants:
        strip_ = new UIScrollView(contentView());
        strip_->setTag(look.tag);
        strip_->setShowsHorizontalScrollIndicator(false);
        // Taps on the strip reach the row; its drag is moved onto the row.
        strip_->setUserInteractionEnabled(false);
        // The strip takes no touches itself, so its recognizer needs a view that does; without
        // this move the pictures could not be dragged.
        if (UIPanGestureRecognizer* pan = strip_->panGestureRecognizer()) {
            contentView()->addGestureRecognizer(pan);
            pan->setDelegate(this);
        }
        placeholder_ = new UILabel(contentView());
        placeholder_->setText(look.placeholder);
        placeholder_->setTag(look.labelTag);
        placeholder_->setFont(Style::systemFont(kFontSize));
        placeholder_->setTextColor(Style::lightGrayColor());
        break;
    case Kind::Picture:
        picture_ = new UIImageView(contentView());
        picture_->setTag(look.tag);
        break;
    }
    // The button does not depend on the kind: a row of whichever kind gets one as soon as the Look
    // has a title for it.
    if (!look.buttonTitle.isEmpty()) {
        button_ = new UIButton(contentView());
        button_->setTag(look.buttonTag);
        button_->setTitle(look.buttonTitle);
        button_->setTitleColor(Style::titleColor());
        button_->setTitle(look.buttonTitle, UIControl::StateSelected);
        button_->titleLabel()->setFont(Style::systemFont(kButtonFontSize));
    }
    if (look.arrowTag != 0) {
        arrow_ = new UIImageView(UIImage::imageNamed(QStringLiteral("customer_form_arrow")), contentView());
        arrow_->setTag(look.arrowTag);
    }
}

ZQCustomerFormCell::~ZQCustomerFormCell() = default;

void ZQCustomerFormCell::setEditingOffered(bool offered)
{
    // Rows without an arrow or a button are normal here, so each is tested by itself.
    if (arrow_)
        arrow_->setHidden(!offered);
    if (button_)
        button_->setHidden(!offered);
}

void ZQCustomerFormCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    const double height = bounds.height();
    // The title is at most 47 high, which keeps it in the top part of a tall row instead of
    // centring it beside the picture.
    titleLabel_->setFrame(QRectF(kMargin, 0, kTitleWidth, qMin(height, 47.0)));
    // Right end of the free room, moved left by each view placed. In a row 320 wide it goes from
    // 305 to 292 after the arrow and to 243 after the button; with x at 90 a field is then 153
    // wide.
    double end = bounds.width() - kMargin;
    // Existence is tested, not visibility: a hidden arrow or button keeps its room, so the content
    // does not shift when setEditingOffered is called.
    if (arrow_) {
        arrow_->setFrame(QRectF(end - kArrowWidth, (height - kArrowHeight) / 2, kArrowWidth, kArrowHeight));
        end -= kArrowWidth + kGap;
    }
    if (button_) {
        button_->setFrame(QRectF(end - kButtonWidth, (height - kButtonHeight) / 2, kButtonWidth, kButtonHeight));
        end -= kButtonWidth + kGap;
    }
    const double x = kMargin + kTitleWidth + kGap;
    if (field_)
        field_->setFrame(QRectF(x, 0, end - x, height));
    if (strip_) {
        // The hint and the strip share one frame, so either can stand in the other's place.
        strip_->setFrame(QRectF(x, 0, end - x, height));
        placeholder_->setFrame(QRectF(x, 0, end - x, height));
    }
    // The value label exists for the owner alone and so tells the two uses of picture_ apart: a
    // 30-point avatar at the left with the name from x + 35, or a 70-point picture at the right
    // end.
    if (valueLabel_) {
        picture_->setFrame(QRectF(x, (height - kAvatarSide) / 2, kAvatarSide, kAvatarSide));
        const double labelX = x + kAvatarSide + kGap;
        valueLabel_->setFrame(QRectF(labelX, 0, end - labelX, height));
    } else if (picture_) {
        picture_->setFrame(QRectF(end - kPictureSide, (height - kPictureSide) / 2, kPictureSide, kPictureSide));
    }
}

bool ZQCustomerFormCell::gestureRecognizerShouldBegin(UIGestureRecognizer* recognizer)
{
    if (!strip_ || recognizer != strip_->panGestureRecognizer())
        return UITableViewCell::gestureRecognizerShouldBegin(recognizer);
    // As this cell is the recognizer's delegate, the question has to be handed on for the strip to
    // have its say. A hidden strip refuses the drag.
    return !strip_->isHidden() && strip_->gestureRecognizerShouldBegin(recognizer);
}
