#pragma once

#include "ui/UITableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;
class ZQAddPaymentResultDataModel;

// A text row of the payment detail, made from the cell resource
// "ZQPaymentInfoTableViewCell": the row's icon and its text.
class ZQPaymentInfoTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQPaymentInfoTableViewCell";
    // The text's left edge; the remark wraps within the screen width less 70.
    static constexpr double kTextLeft = 45;
    static constexpr double kTextInset = 70;
    static constexpr double kTextSize = 14;

    explicit ZQPaymentInfoTableViewCell(QWidget* parent = nullptr);
    ~ZQPaymentInfoTableViewCell() override;

    static ZQPaymentInfoTableViewCell* load();

    UIImageView* h_imgview() const { return h_imgview_; }
    UILabel* h_lable() const { return h_lable_; }

    // Row `index` of the detail (0 instalment, 1 invoice, 2 amount, 3 method,
    // 5 remark): its icon and text. Nothing for no payment, the owner's
    // row 4 or an index above 5.
    void showData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment, qint64 index);
    // The icon of row `index` alone, for the rows before the payment is known.
    void showIcon(qint64 index);
    static QString getType(qint64 code);

    void layoutSubviews() override;

private:
    UIImageView* h_imgview_ = nullptr;
    UILabel* h_lable_ = nullptr;
};
