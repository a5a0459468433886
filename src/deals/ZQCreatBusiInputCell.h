#pragma once

#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QString>
#include <QStringList>
#include <functional>

class UIButton;
class UIImageView;
class UIView;
struct Notification;

// A text row of the deal form, made from its resource "ZQCreatBusiInputCell"
// and reused as "creatBusiInputCell": `inputType` 0 text (tag 234, at most
// weight 40), 1 amount (tag 235, grouped by thousands, two decimals, nine
// whole digits), 2 date (a button over the disabled field calls
// `backIsShow`), 3 chooser (the form handles the tap). Amount and date rows
// with a value show their title, without "（必填）", as a caption. The row
// only reports: `backText` gets the trimmed text when editing ends.
class ZQCreatBusiInputCell final : public UITableViewCell, public UITextFieldDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreatBusiInputCell";
    static constexpr const char* kReuseIdentifier = "creatBusiInputCell";
    static constexpr int kTextTag = 234;
    static constexpr int kAmountTag = 235;

    ZQCreatBusiInputCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                         QWidget* parent = nullptr);
    ~ZQCreatBusiInputCell() override;

    UIImageView* iPicIV() const { return iPicIV_; }
    UITextField* iTextField() const { return iTextField_; }
    UIButton* iSelectBtn() const { return iSelectBtn_; }
    UIImageView* iArrowIV() const { return iArrowIV_; }
    UITextField* iRightTF() const { return iRightTF_; }

    quint64 inputType = 0;
    std::function<void(bool show)> backIsShow;
    std::function<void(const QString& text)> backText;

    // `dataSource` [image name, title]; nothing happens for an empty one.
    void cellForDataSource(const QStringList& dataSource, const QString& model);
    void isHidden(bool hidden);
    using UITableViewCell::isHidden;
    void selectDate();
    void textFiledEditChanged(const Notification& notification);
    // The amount rules applied to `textField`'s text.
    static void buildTextField(UITextField* textField);

    bool textFieldShouldBeginEditing(UITextField* textField) override;
    void textFieldDidEndEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;

    void layoutSubviews() override;

private:
    UIImageView* iPicIV_ = nullptr;
    UITextField* iTextField_ = nullptr;
    UIButton* iSelectBtn_ = nullptr;
    UIImageView* iArrowIV_ = nullptr;
    UITextField* iRightTF_ = nullptr;
};
