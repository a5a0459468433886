#pragma once

#include "ui/UITableViewCell.h"
#include "ui/UITextField.h"

#include <QString>
#include <functional>
#include <memory>

class UIImageView;
class UILabel;
class UISwitch;
struct Notification;
class ZQAddPaymentResultDataModel;

// One of the payment form's first five rows (date, instalment, invoice,
// amount, method), made from the cell resource "ZQCreateRefundTableViewCell":
// an icon, a label, a switch, a text field (tagged 100 + row) and a
// disclosure arrow, of which each row shows its own. The amount row groups
// its digits while typing; the end of editing hands the trimmed text back.
class ZQCreateRefundTableViewCell final : public UITableViewCell, public UITextFieldDelegate {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQCreateRefundTableViewCell";
    static constexpr int kFieldTagBase = 100;
    static constexpr int kAmountTag = 103;
    using SwitchOn = std::function<void(bool on)>;
    using TextFieldEndEdit = std::function<void(const QString& text, int tag)>;

    explicit ZQCreateRefundTableViewCell(QWidget* parent = nullptr);
    ~ZQCreateRefundTableViewCell() override;

    static ZQCreateRefundTableViewCell* load();

    UIImageView* h_imgview() const { return h_imgview_; }
    UILabel* h_lable() const { return h_lable_; }
    UISwitch* h_switch() const { return h_switch_; }
    UIImageView* h_arrow() const { return h_arrow_; }
    UITextField* h_textFiled() const { return h_textFiled_; }

    // Lays the cell out for row 0 to 4 of the payment.
    void showData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, int row);
    static QString getType(qint64 code);

    void returnSwitchState(SwitchOn block) { switchOn_ = std::move(block); }
    void returnText(TextFieldEndEdit block) { textFieldEndEdit_ = std::move(block); }

    void switchAction();
    void textFiledEditChanged(const Notification& notification);
    // The amount rule: at most nine whole digits and two decimals, grouped
    // by thousands.
    static void buildTextField(UITextField* textField);

    void textFieldDidEndEditing(UITextField* textField) override;
    bool textFieldShouldReturn(UITextField* textField) override;
    void layoutSubviews() override;

private:
    UIImageView* h_imgview_ = nullptr;
    UILabel* h_lable_ = nullptr;
    UISwitch* h_switch_ = nullptr;
    UIImageView* h_arrow_ = nullptr;
    UITextField* h_textFiled_ = nullptr;
    SwitchOn switchOn_;
    TextFieldEndEdit textFieldEndEdit_;
};
