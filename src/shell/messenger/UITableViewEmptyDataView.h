#pragma once

#include "ui/UIView.h"

class UIAvatarImageView;
class UILabel;

// What a messenger list shows when a load brought nothing: a picture above a
// grey line of text. The list's table shows it as its background, in the room
// below its header; the picture and the text are centred there as one block,
// so neither goes under the header however little room is left.
class UITableViewEmptyDataView : public UIView {
    Q_OBJECT
public:
    static constexpr const char* kDefaultImage = "app_topic_image_cry";
    static constexpr const char* kDefaultText = "暂时没有内容哦，稍后再来试试吧~~";

    explicit UITableViewEmptyDataView(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~UITableViewEmptyDataView() override;

    UIAvatarImageView* tipImageView() const { return tipImageView_; }
    UILabel* tipLabel() const { return tipLabel_; }

    void layoutSubviews() override;

private:
    UIAvatarImageView* tipImageView_ = nullptr;
    UILabel* tipLabel_ = nullptr;
};
