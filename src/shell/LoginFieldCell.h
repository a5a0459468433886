#pragma once

#include "ui/UITableViewCell.h"

class UILabel;
class UITextField;

// One row of the login form: a caption on the left and a text field, found
// by its tag, filling the rest of the row. The resources "LoginUserNameCell"
// (phone, tag 1906) and "LoginPasswordCell" (hidden characters, tag 1907)
// are cells of this class.
class LoginFieldCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kUserNameResource = "LoginUserNameCell";
    static constexpr const char* kPasswordResource = "LoginPasswordCell";
    static constexpr int kUserNameFieldTag = 1906;
    static constexpr int kPasswordFieldTag = 1907;

    enum class Kind { UserName, Password };

    explicit LoginFieldCell(Kind kind, QWidget* parent = nullptr);

    UITextField* field() const { return field_; }

    void layoutSubviews() override;

private:
    UILabel* caption_;
    UITextField* field_;
};
