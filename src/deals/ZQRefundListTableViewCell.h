#pragma once

#include "ui/UITableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;
class ZQAddPaymentResultDataModel;

// One payment of the payment lists, made from the cell resource
// "ZQRefundListTableViewCell", 65 high: "date | invoice word" over
// "instalment | method", the amount on the right, over the row's
// background picture (a line between rows; the user's list hides it).
class ZQRefundListTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQRefundListTableViewCell";
    static constexpr double kRowHeight = 65;

    explicit ZQRefundListTableViewCell(QWidget* parent = nullptr);
    ~ZQRefundListTableViewCell() override;

    static ZQRefundListTableViewCell* load();

    UILabel* h_titleLable() const { return h_titleLable_; }
    UILabel* h_contentLable() const { return h_contentLable_; }
    UILabel* h_moneyLable() const { return h_moneyLable_; }
    UIImageView* backGroundViewImg() const { return backGroundViewImg_; }

    // Fills the three labels from the payment; nothing for none.
    void handleData(const std::shared_ptr<ZQAddPaymentResultDataModel>& payment);
    // The method text of a payment method code.
    static QString getType(qint64 code);

    void layoutSubviews() override;

private:
    UILabel* h_titleLable_ = nullptr;
    UILabel* h_contentLable_ = nullptr;
    UILabel* h_moneyLable_ = nullptr;
    UIImageView* backGroundViewImg_ = nullptr;
    UIView* rowLine_ = nullptr;
};
