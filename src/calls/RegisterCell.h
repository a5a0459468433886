#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <functional>

class UIButton;
class UIImageView;
class UILabel;
class UITextField;

// The one row of the account form: a left label (the dialling prefix or
// "邮箱"), the text field, a button over the prefix that starts the country
// choice, a small clear control at the field's end and a hairline along the
// bottom edge across the screen. The form finds the label and the field by
// their tags.
class RegisterCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kIdentifier = "RegisterCell";
    static constexpr int kLabelTag = 1;
    static constexpr int kFieldTag = 2;

    explicit RegisterCell(const QString& reuseIdentifier = QString::fromLatin1(kIdentifier));
    ~RegisterCell() override;

    QPointer<UILabel> regLeftLabel;
    QPointer<UITextField> regTextField;
    QPointer<UIButton> actionButton;
    QPointer<UIImageView> avatarImageView;
    // Empties the field; shown while the field is edited and holds text.
    QPointer<UIButton> clearButton;

    // Runs after the clear control emptied the field.
    std::function<void()> onCleared;
    // Whether the prefix button shows and takes taps (phone rows only).
    void setChoosesCountry(bool chooses);
    // Shows the clear control when the field is edited and holds text.
    void updateClearButton();

    void layoutSubviews() override;
};
