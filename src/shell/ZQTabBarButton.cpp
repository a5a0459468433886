/*
 * An image button that carries a small badge picture at a fixed spot, created hidden and switched
 * through isShowBadge.
 */
#include "shell/ZQTabBarButton.h"

#include "ui/UIImageView.h"
#include "ui/UITabBarItem.h"

ZQTabBarButton::ZQTabBarButton(const QRectF& frame, QWidget* parent) : UIButton(ButtonType::Custom, parent)
{
    setFrame(frame);
    badgeImageView_ = new UIImageView(QRectF(38, 4, 8, 8));
    badgeImageView_->setImage(UIImage::imageNamed(QStringLiteral("main_badge_os7")));
    badgeImageView_->setHidden(true);
    addSubview(badgeImageView_);
}

UITabBarItem* ZQTabBarButton::item() const { return item_; }
void ZQTabBarButton::setItem(UITabBarItem* item) { item_ = item; }
UIImageView* ZQTabBarButton::badgeImageView() const { return badgeImageView_; }

void ZQTabBarButton::isShowBadge(bool show)
{
    badgeImageView_->setHidden(!show);
}

// Deliberately empty: the highlight request never reaches UIButton, so pressing does not put the
// button into its highlighted state.
void ZQTabBarButton::setHighlighted(bool) {}
