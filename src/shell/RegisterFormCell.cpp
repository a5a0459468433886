/*
 * Builds the rows of the registration and password forms from a Look description and registers one
 * factory per row resource. The constructor creates the controls the Look asks for, and
 * layoutSubviews shares the width among them. Whether button_ is null carries the choice between a
 * row with and without a button from the one to the other.
 */
#include "shell/RegisterFormCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

namespace {

constexpr double kMargin = 15;
constexpr double kTitleWidth = 70;
constexpr double kGap = 5;
constexpr double kButtonWidth = 80;
constexpr double kButtonHeight = 30;
constexpr double kFontSize = 15;
constexpr double kButtonFontSize = 13;

// The look is captured by value because the registrations below pass temporaries, while the
// factory may run much later and more than once.
ResourceRegistry::ViewFactory cellFactory(const RegisterFormCell::Look& look)
{
    return [look](QObject*) -> UIView* { return new RegisterFormCell(look); };
}

// The cells of the forms, made by name like the other interface resources.
const ResourceRegistry::ViewRegistration kMobileCell(
    QStringLiteral("RegisterMobileCell"),
    cellFactory(
        {QStringLiteral("手机号"), QStringLiteral("请输入手机号"), 2043, false, true, {}, 0}));
// The one row here with a button. The values follow the order of Look's fields: title,
// placeholder, field tag, secure, digits, button title, button tag.
const ResourceRegistry::ViewRegistration
    kUnicodeCell(QStringLiteral("RegisterUnicodeCell"),
                 cellFactory({QStringLiteral("验证码"), QStringLiteral("请输入验证码"), 1448, false,
                              true, QStringLiteral("重新发送"), 1611}));
const ResourceRegistry::ViewRegistration kNameCell(
    QStringLiteral("SelfMessageNameCell"),
    cellFactory(
        {QStringLiteral("姓名"), QStringLiteral("请输入真实姓名"), 1906, false, false, {}, 0}));
const ResourceRegistry::ViewRegistration kPasswordCell(
    QStringLiteral("SelfMessagePasswordCell"),
    cellFactory({QStringLiteral("密码"), QStringLiteral("6-16位密码"), 1907, true, false, {}, 0}));
const ResourceRegistry::ViewRegistration kPasswordConfirmCell(
    QStringLiteral("SelfMessagePassword2Cell"),
    cellFactory(
        {QStringLiteral("确认密码"), QStringLiteral("请再次输入密码"), 1908, true, false, {}, 0}));

} // namespace

RegisterFormCell::RegisterFormCell(const Look& look, QWidget* parent)
    : UITableViewCell(CellStyle::Default, {}, parent)
{
    setSelectionStyle(SelectionStyle::None);
    titleLabel_ = new UILabel(contentView());
    titleLabel_->setText(look.title);
    titleLabel_->setFont(Style::systemFont(kFontSize));
    titleLabel_->setTextColor(Style::titleColor());

    field_ = new UITextField(contentView());
    field_->setTag(look.fieldTag);
    field_->setPlaceholder(look.placeholder);
    field_->setFont(Style::systemFont(kFontSize));
    field_->setSecureTextEntry(look.secure);
    // Rows without the digits flag keep the text field's own default keyboard.
    if (look.digits)
        field_->setKeyboardType(UITextField::KeyboardType::NumberPad);

    // With an empty title button_ stays null, and layoutSubviews then gives the space to the
    // field.
    if (!look.buttonTitle.isEmpty()) {
        button_ = new UIButton(contentView());
        button_->setTag(look.buttonTag);
        button_->setTitle(look.buttonTitle);
        button_->setTitleColor(Style::whiteColor());
        button_->titleLabel()->setFont(Style::systemFont(kButtonFontSize));
        button_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("register_btn_code_n")));
        button_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("register_btn_code_d")),
                                    UIControl::StateDisabled);
    }
}

RegisterFormCell::~RegisterFormCell() = default;

void RegisterFormCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    titleLabel_->setFrame(QRectF(kMargin, 0, kTitleWidth, bounds.height()));
    // Without a button the field runs up to the right margin.
    double fieldEnd = bounds.width() - kMargin;
    if (button_) {
        // The button keeps its height and is centred: in a row 47 high its top is (47 - 30) / 2 =
        // 8.5.
        button_->setFrame(QRectF(bounds.width() - kMargin - kButtonWidth,
                                 (bounds.height() - kButtonHeight) / 2, kButtonWidth,
                                 kButtonHeight));
        fieldEnd = button_->frame().left() - kGap;
    }
    const double fieldX = kMargin + kTitleWidth + kGap;
    // At a width of 320 the field starts at 15 + 70 + 5 = 90. Without a button it ends at 305 and
    // is 215 wide; with one, the button starts at 225, the field ends at 220 and is 130 wide.
    field_->setFrame(QRectF(fieldX, 0, fieldEnd - fieldX, bounds.height()));
}
