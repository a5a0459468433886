#pragma once

#include "kits/cells/ContactFormCell.h"
#include "ui/UITextField.h"

#include <optional>

class UIImageView;
class UITextFieldLimit;

// A row of the contact form's basic block: 0 gender and 1 birthday (shown;
// chosen through the form's sheet and wheels), 2 interests (typed, 40
// weighted units, tag 527, no arrow).
class ZQContentSexCell final : public ContactFormCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQContentSexCell";
    static constexpr const char* kReuseIdentifier = "contentSexCell";
    static constexpr int kInterestTag = 527;
    static constexpr int kGenderTag = 4321;
    static constexpr int kBirthdayTag = 4322;
    static constexpr int kInterestLimit = 40;

    ZQContentSexCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                     QWidget* parent = nullptr);
    ~ZQContentSexCell() override;

    // 0 gender, 1 birthday, 2 interests.
    quint64 iContentSexType = 0;

    UIImageView* iPIcIV() const { return iPIcIV_; }
    UITextFieldLimit* iTextField() const { return iTextField_; }
    UIImageView* iRoleIV() const { return iRoleIV_; }

    void cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record);
    void isHidden(bool hidden) override;
    // The gender's text: 1 "男", 2 "女", 0 or none "", 3 "未知"; null for
    // any other value (the field keeps what it shows).
    static std::optional<QString> genderText(const QString& gender);

    void textFieldDidEndEditing(UITextField* textField) override;
    void layoutSubviews() override;

private:
    UIImageView* iPIcIV_ = nullptr;
    UITextFieldLimit* iTextField_ = nullptr;
    UIImageView* iRoleIV_ = nullptr;
    bool arrowHidden_ = false;
};
