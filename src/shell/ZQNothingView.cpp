#include "shell/ZQNothingView.h"

#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UIScreen.h"

ZQNothingView::ZQNothingView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    const UIImage picture = UIImage::imageNamed(QStringLiteral("img_87"));
    imageView_ = new UIImageView(QRectF(QPointF(0, 0), picture.size()));
    imageView_->setImage(picture);
    addSubview(imageView_);
    imageView_->setCenter(QPointF(UIScreen::mainScreen().bounds().width() / 2,
                                  frame.height() / 2 - Style::kTabBarHeight));
}

UIImageView* ZQNothingView::iMageView() const
{
    return imageView_;
}
