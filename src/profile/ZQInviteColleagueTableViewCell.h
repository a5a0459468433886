#pragma once

#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UITableViewCell.h"

#include <QPointer>

class UIImageView;
class UILabel;

// A way to invite of the hub: its picture, title and line, on a light grey
// when selected. Made from its resource "ZQInviteColleagueTableViewCell".
class ZQInviteColleagueTableViewCell final : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kResourceName = "ZQInviteColleagueTableViewCell";

    explicit ZQInviteColleagueTableViewCell(QWidget* parent = nullptr);
    ~ZQInviteColleagueTableViewCell() override;

    UIImageView* img() const { return img_; }
    UILabel* titleLable() const { return titleLable_; }
    UILabel* contentLable() const { return contentLable_; }

private:
    QPointer<UIImageView> img_;
    QPointer<UILabel> titleLable_;
    QPointer<UILabel> contentLable_;
};
