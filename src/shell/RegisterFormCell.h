#pragma once

#include "ui/UITableViewCell.h"

class UIButton;
class UILabel;
class UITextField;

// A row of the registration and password-reset forms: a title on the left
// and a text field with the resource's tag after it, optionally a button at
// the right edge. Made by the cell resources "RegisterMobileCell",
// "RegisterUnicodeCell", "SelfMessageNameCell", "SelfMessagePasswordCell"
// and "SelfMessagePassword2Cell".
class RegisterFormCell final : public UITableViewCell {
    Q_OBJECT
public:
    struct Look {
        QString title;
        QString placeholder;
        int fieldTag = 0;
        bool secure = false;
        bool digits = false; // a number pad
        QString buttonTitle; // empty: no button
        int buttonTag = 0;
    };

    explicit RegisterFormCell(const Look& look, QWidget* parent = nullptr);
    ~RegisterFormCell() override;

    UILabel* titleLabel() const { return titleLabel_; }
    UITextField* field() const { return field_; }
    // Null when the row has no button.
    UIButton* button() const { return button_; }

    void layoutSubviews() override;

private:
    UILabel* titleLabel_ = nullptr;
    UITextField* field_ = nullptr;
    UIButton* button_ = nullptr;
};
