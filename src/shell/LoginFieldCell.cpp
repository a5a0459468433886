/*
 * Builds one login row, for the phone number or the password, and registers a factory for each
 * under its resource name. The kind given to the constructor decides the caption, tag, placeholder
 * and input mode, and layoutSubviews places the two controls from the current width.
 */
#include "shell/LoginFieldCell.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UITextField.h"

namespace {

constexpr double kInset = 15;
constexpr double kCaptionWidth = 56;
constexpr double kFontSize = 15;

// Namespace-scope objects, so both names are registered during static initialization; the
// factories ignore the owner they are passed.
const ResourceRegistry::ViewRegistration kUserNameRegistration(
    QString::fromLatin1(LoginFieldCell::kUserNameResource),
    [](QObject*) -> UIView* { return new LoginFieldCell(LoginFieldCell::Kind::UserName); });
const ResourceRegistry::ViewRegistration kPasswordRegistration(
    QString::fromLatin1(LoginFieldCell::kPasswordResource),
    [](QObject*) -> UIView* { return new LoginFieldCell(LoginFieldCell::Kind::Password); });

} // namespace

LoginFieldCell::LoginFieldCell(Kind kind, QWidget* parent)
    : UITableViewCell(CellStyle::Default, {}, parent),
      caption_(new UILabel(contentView())),
      field_(new UITextField(contentView()))
{
    setSelectionStyle(SelectionStyle::None);
    const bool userName = kind == Kind::UserName;
    caption_->setText(userName ? QStringLiteral("账号") : QStringLiteral("密码"));
    caption_->setFont(Style::systemFont(kFontSize));
    caption_->setTextColor(Style::titleColor());

    field_->setTag(userName ? kUserNameFieldTag : kPasswordFieldTag);
    field_->setFont(Style::systemFont(kFontSize));
    field_->setPlaceholder(userName ? QStringLiteral("请输入手机号") : QStringLiteral("请输入密码"));
    if (userName)
        field_->setKeyboardType(UITextField::KeyboardType::PhonePad);
    else
        field_->setSecureTextEntry(true);
}

void LoginFieldCell::layoutSubviews()
{
    UITableViewCell::layoutSubviews();
    const QRectF bounds = contentView()->bounds();
    caption_->setFrame(QRectF(kInset, 0, kCaptionWidth, bounds.height()));
    const double fieldX = kInset + kCaptionWidth;
    // In a content view 320 wide the field starts at 15 + 56 = 71 and is 320 - 71 - 15 = 234 wide.
    // Below 86 the width is held at 0 instead of going negative.
    field_->setFrame(QRectF(fieldX, 0, qMax(0.0, bounds.width() - fieldX - kInset), bounds.height()));
}
