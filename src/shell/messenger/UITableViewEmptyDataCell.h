#pragma once

#include "ui/UITableViewCell.h"

class UIAvatarImageView;
class UILabel;

// The row a messenger list shows when a load brought nothing: a picture
// above a grey line of text, centred a little above the row's middle.
class UITableViewEmptyDataCell : public UITableViewCell {
    Q_OBJECT
public:
    static constexpr const char* kDefaultImage = "app_topic_image_cry";
    static constexpr const char* kDefaultText = "暂时没有内容哦，稍后再来试试吧~~";

    explicit UITableViewEmptyDataCell(CellStyle style = CellStyle::Default, const QString& reuseIdentifier = {},
                                      QWidget* parent = nullptr);
    ~UITableViewEmptyDataCell() override;

    UIAvatarImageView* tipImageView() const { return tipImageView_; }
    UILabel* tipLabel() const { return tipLabel_; }

    void layoutSubviews() override;

private:
    void setup();

    UIAvatarImageView* tipImageView_ = nullptr;
    UILabel* tipLabel_ = nullptr;
};
