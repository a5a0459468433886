#pragma once

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A row of the invitation entry: its picture and its text, on a light grey
// when selected. Made from its resource "ZQInviteMainTableViewCell".
class ZQInviteMainTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteMainTableViewCell";
    static constexpr double kHeight = 60;

    explicit ZQInviteMainTableViewCell(QWidget* parent = nullptr);
    ~ZQInviteMainTableViewCell() override;

    UIImageView* img() const { return img_; }
    UILabel* contentLable() const { return contentLable_; }

private:
    QPointer<UIImageView> img_;
    QPointer<UILabel> contentLable_;
};
