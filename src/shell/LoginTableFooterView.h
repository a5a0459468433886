#pragma once

#include "ui/UIView.h"

class UIButton;
class ZQLoginViewController;

// The footer of the login form (resource "LoginTableFooterView"): the login
// button and the forgotten-password link. Loaded with a login screen as its
// owner, the buttons send that screen's login and forgetPassword.
class LoginTableFooterView final : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "LoginTableFooterView";

    explicit LoginTableFooterView(ZQLoginViewController* owner, QWidget* parent = nullptr);

    UIButton* loginButton() const { return loginButton_; }
    UIButton* forgetPasswordButton() const { return forgetPasswordButton_; }

private:
    UIButton* loginButton_;
    UIButton* forgetPasswordButton_;
};
