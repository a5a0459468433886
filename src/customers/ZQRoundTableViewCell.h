#pragma once

#include "ui/UITableViewCell.h"

#include <QPointer>
#include <memory>

class UIButton;
class UILabel;
class ZQLBSLocationModel;

// A row of the nearby places: the place's name (tag 20) and address (tag
// 21), and two buttons, create a customer there and sign in there. The row
// keeps its place, so the buttons find it through the row.
class ZQRoundTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kReuseIdentifier = "surroundCell";
    static constexpr int kNameTag = 20;
    static constexpr int kAddressTag = 21;
    static constexpr int kCreateTag = 9101;
    static constexpr int kSignTag = 9102;

    ZQRoundTableViewCell();
    ~ZQRoundTableViewCell() override;

    std::shared_ptr<ZQLBSLocationModel> locationModel;

    UIButton* createButton() const;
    UIButton* signButton() const;
    UILabel* nameLabel() const;
    UILabel* addressLabel() const;

    // Shows the place and keeps it.
    void showPlace(const std::shared_ptr<ZQLBSLocationModel>& place);
    void layoutSubviews() override;

private:
    QPointer<UIButton> create_;
    QPointer<UIButton> sign_;
    QPointer<UIButton> cover_;
    QPointer<UILabel> name_;
    QPointer<UILabel> address_;
};
