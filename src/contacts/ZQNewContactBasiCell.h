#pragma once

#include "kits/cells/ContactFormCell.h"
#include "ui/UITextField.h"

#include <functional>

class UIButton;
class UIImageView;
class UITextFieldLimit;
class UIView;

// The first row of the contact form (188 points): the round photo button,
// name, title and department fields and the customer row with its button.
// Name 20, title and department 40 weighted units (ASCII 1, other 2); the
// customer field only shows a chosen customer (one with an id).
class ZQNewContactBasiCell final : public ContactFormCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQNewContactBasiCell";
    static constexpr const char* kReuseIdentifier = "newContactBasiCell";
    enum Tag : int {
        kPhotoTag = 4301,
        kNameTag = 4302,
        kPositionTag = 4303,
        kDepartmentTag = 4304,
        kCompanyTag = 4305,
        kSelectCompanyTag = 4306,
    };
    static constexpr int kNameLimit = 20;
    static constexpr int kTextLimit = 40;
    using BackPicTool = std::function<void(int kind)>;

    ZQNewContactBasiCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                         QWidget* parent = nullptr);
    ~ZQNewContactBasiCell() override;

    UIButton* iHeadPicBtn() const { return iHeadPicBtn_; }
    UITextFieldLimit* iNameTF() const { return iNameTF_; }
    UITextFieldLimit* iPositionTF() const { return iPositionTF_; }
    UITextFieldLimit* iDepartmentTF() const { return iDepartmentTF_; }
    UITextField* iCompanyTF() const { return iCompanyTF_; }
    UIButton* iSelectComBtn() const { return iSelectComBtn_; }
    UIImageView* iRoleIV() const { return iRoleIV_; }
    // The picture the photo button shows.
    UIImageView* photoView() const { return photoView_; }

    // 0 photo, 3 customer.
    BackPicTool backPicTool;

    void cellForDataSource(const std::shared_ptr<ZQNewContactGetResult>& record);
    void isHidden(bool hidden) override;
    void changePic();
    void selectCompayBtn();
    void changSuperViewColor();
    void cancleSuperViewColor();

    void textFieldDidEndEditing(UITextField* textField) override;
    void layoutSubviews() override;

private:
    UITextFieldLimit* makeField(int tag, const QString& placeholder, int limit);

    UIButton* iHeadPicBtn_ = nullptr;
    UIImageView* photoView_ = nullptr;
    UITextFieldLimit* iNameTF_ = nullptr;
    UITextFieldLimit* iPositionTF_ = nullptr;
    UITextFieldLimit* iDepartmentTF_ = nullptr;
    UIView* companyRow_ = nullptr;
    UITextField* iCompanyTF_ = nullptr;
    UIButton* iSelectComBtn_ = nullptr;
    UIImageView* iRoleIV_ = nullptr;
    QList<UIView*> lines_;
};
