#pragma once

#include "ui/UITableViewCell.h"

#include <memory>

class UIButton;
class UIImageView;
class UILabel;
class ZQPersonModel;

// A candidate of the payment owner picker, made from the cell resource
// "ZQJoinPersonListTableViewCell": the round avatar, the name, "department|
// title" and a check mark (the selected state of `selectedButton`).
class ZQJoinPersonListTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQJoinPersonListTableViewCell";
    static constexpr double kAvatarSize = 40;

    explicit ZQJoinPersonListTableViewCell(QWidget* parent = nullptr);
    ~ZQJoinPersonListTableViewCell() override;

    static ZQJoinPersonListTableViewCell* load();

    UIImageView* photoImg() const { return photoImg_; }
    UILabel* nameLable() const { return nameLable_; }
    UILabel* contentLable() const { return contentLable_; }
    UIButton* selectedButton() const { return selectedButton_; }

    // `shownName` is what the name label reads (a nameless person is shown
    // as "#" without his record changing).
    void handleData(const std::shared_ptr<ZQPersonModel>& person, const QString& shownName);

    void layoutSubviews() override;

private:
    UIImageView* photoImg_ = nullptr;
    UILabel* nameLable_ = nullptr;
    UILabel* contentLable_ = nullptr;
    UIButton* selectedButton_ = nullptr;
};
