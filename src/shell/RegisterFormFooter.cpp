/*
 * Builds a form footer with a single button that calls a method of its owner by name. Four
 * registrations differ only in title, method name and button position, and share one factory
 * helper. The name travels from the registration through the factory to the constructor, and is
 * looked up on the owner when the button is tapped.
 */
#include "shell/RegisterFormFooter.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"

#include <QByteArray>
#include <QMetaObject>
#include <QPointer>

namespace {

constexpr double kSideMargin = 20;
constexpr double kButtonHeight = 40;
constexpr double kBottomSpace = 20;
constexpr double kFontSize = 17;
constexpr double kRegisterButtonTop = 56;
constexpr double kButtonTop = 30;

// The title is copied into the factory but the action is kept as a bare pointer, so it must point
// to text that lives as long as the registration; the string literals below do.
ResourceRegistry::ViewFactory footerFactory(const QString& title, const char* action,
                                            double buttonTop)
{
    return [title, action, buttonTop](QObject* owner) -> UIView* {
        return new RegisterFormFooter(owner, title, action, buttonTop);
    };
}

// Must stay above the registrations: objects at namespace scope are initialized in the order they
// are defined in the file, and three of them copy this title.
const QString kNextStep = QStringLiteral("下一步");

const ResourceRegistry::ViewRegistration kRegisterFooter(QStringLiteral("RegisterTableFooterView"),
                                                         footerFactory(kNextStep, "nextStep",
                                                                       kRegisterButtonTop));
const ResourceRegistry::ViewRegistration kUnicodeFooter(QStringLiteral("UnicodeTableFooterView"),
                                                        footerFactory(kNextStep, "nextStep",
                                                                      kButtonTop));
const ResourceRegistry::ViewRegistration
    kSelfMessageFooter(QStringLiteral("SelfMessageTableFooterView"),
                       footerFactory(kNextStep, "nextStep", kButtonTop));
const ResourceRegistry::ViewRegistration
    kChangePasswordFooter(QStringLiteral("ChangePasswordFooterView"),
                          footerFactory(QStringLiteral("提交"), "submit", kButtonTop));

} // namespace

// The height follows from the button's position: 56 + 40 + 20 = 116 for the registration footer,
// 30 + 40 + 20 = 90 for the others.
RegisterFormFooter::RegisterFormFooter(QObject* owner, const QString& title, const char* action,
                                       double buttonTop)
    : UIView(QRectF(0, 0, Style::kScreenWidth, buttonTop + kButtonHeight + kBottomSpace))
{
    button_ = new UIButton(
        QRectF(kSideMargin, buttonTop, Style::kScreenWidth - 2 * kSideMargin, kButtonHeight), this);
    button_->setTitle(title);
    button_->setTitleColor(Style::whiteColor());
    button_->titleLabel()->setFont(Style::systemFont(kFontSize));
    button_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("register_btn_next_n")));
    button_->setBackgroundImage(UIImage::imageNamed(QStringLiteral("register_btn_next_h")),
                                UIControl::StateHighlighted);
    // A footer loaded without an owner still shows its button, but a tap does nothing.
    if (!owner)
        return;
    // The owner's action runs only while the owner lives.
    const QByteArray method(action);
    QPointer<QObject> target(owner);
    button_->addTarget(
        owner,
        [target, method] {
            // The method has to be a slot or invokable without arguments. A misspelt name is not
            // caught by the compiler; the call merely fails at run time.
            if (target)
                QMetaObject::invokeMethod(target.data(), method.constData());
        },
        UIControl::TouchUpInside);
}

RegisterFormFooter::~RegisterFormFooter() = default;
