#pragma once

#include "ui/UIView.h"

class UIButton;

// The footer of a registration or password-reset form: one wide button that
// sends an action of the screen that loaded the footer (its owner), by the
// action's name, as a resource's button does. Made by the view resources
// "RegisterTableFooterView", "UnicodeTableFooterView",
// "SelfMessageTableFooterView" ("下一步", nextStep) and
// "ChangePasswordFooterView" ("提交", submit).
class RegisterFormFooter final : public UIView {
    Q_OBJECT
public:
    // `buttonTop`: where the button starts (the registration footer leaves
    // room above it for the agreement notice).
    RegisterFormFooter(QObject* owner, const QString& title, const char* action, double buttonTop);
    ~RegisterFormFooter() override;

    UIButton* button() const { return button_; }

private:
    UIButton* button_ = nullptr;
};
