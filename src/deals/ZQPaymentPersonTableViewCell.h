#pragma once

#include "ui/UITableViewCell.h"

#include <memory>

class UIImageView;
class UILabel;
class ZQContactModel;

// The owner row of the payment detail and of the payment form, made from
// the cell resource "ZQPaymentPersonTableViewCell": the row's icon, the
// caption "负责人", the owner's round avatar and a disclosure arrow (the
// detail hides it, the form shows it).
class ZQPaymentPersonTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQPaymentPersonTableViewCell";
    static constexpr double kAvatarSize = 30;
    static constexpr double kAvatarRadius = 15;

    explicit ZQPaymentPersonTableViewCell(QWidget* parent = nullptr);
    ~ZQPaymentPersonTableViewCell() override;

    static ZQPaymentPersonTableViewCell* load();

    UIImageView* h_imgview() const { return h_imgview_; }
    UIImageView* h_photoImg() const { return h_photoImg_; }
    UILabel* h_lable() const { return h_lable_; }
    UIImageView* h_arrow() const { return h_arrow_; }

    // The icon, and the person's avatar over the placeholder "bg_img_44";
    // without a person only the icon and the placeholder.
    void showData(const std::shared_ptr<ZQContactModel>& person);

    void layoutSubviews() override;

private:
    UIImageView* h_imgview_ = nullptr;
    UIImageView* h_photoImg_ = nullptr;
    UILabel* h_lable_ = nullptr;
    UIImageView* h_arrow_ = nullptr;
};
