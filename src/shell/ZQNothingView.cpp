#include "shell/ZQNothingView.h"

#include "ui/UIImageView.h"

ZQNothingView::ZQNothingView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const UIImage picture = UIImage::imageNamed(QStringLiteral("img_87"));
    imageView_ = new UIImageView(QRectF(QPointF(0, 0), picture.size()));
    imageView_->setImage(picture);
    addSubview(imageView_);
    imageView_->setCenter(bounds().center());
}

UIImageView* ZQNothingView::iMageView() const
{
    return imageView_;
}

void ZQNothingView::layoutSubviews()
{
    UIView::layoutSubviews();
    // A screen that replaced the picture (and its size) has it centred too.
    imageView_->setCenter(bounds().center());
}
