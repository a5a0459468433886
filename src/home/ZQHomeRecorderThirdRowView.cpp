/*
 * Lays out a 17-point icon at x 5 and a label from x 25, and leaves both empty for the owner to
 * fill through the accessors.
 */
#include "home/ZQHomeRecorderThirdRowView.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

ZQHomeRecorderThirdRowView::ZQHomeRecorderThirdRowView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    h_leftImg_ = new UIImageView(QRectF(5, 0, 17, 17));
    addSubview(h_leftImg_);
    h_rightLable_ = new UILabel(QRectF(25, 5, 100, 10));
    h_rightLable_->setBackgroundColor(Style::clearColor());
    h_rightLable_->setFont(Style::systemFont(12));
    h_rightLable_->setTextColor(Style::rgba(35, 24, 21));
    addSubview(h_rightLable_);
}

ZQHomeRecorderThirdRowView::~ZQHomeRecorderThirdRowView() = default;
