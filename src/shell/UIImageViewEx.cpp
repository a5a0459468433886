/*
 * Makes an avatar tappable: both constructors run the same setup, which attaches one tap
 * recogniser, and a tap reads the controller and user ID stored at that moment to open the
 * profile.
 */
#include "shell/UIImageViewEx.h"

#include "records/ZQCustomerModel.h"
#include "routes/ProfileRoutes.h"
#include "ui/Style.h"
#include "ui/UINavigationController.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIViewController.h"

#include <memory>

UIImageViewEx::UIImageViewEx(QWidget* parent) : UIImageView(parent)
{
    init();
}

UIImageViewEx::UIImageViewEx(const QRectF& frame, QWidget* parent) : UIImageView(frame, parent)
{
    init();
}

void UIImageViewEx::init()
{
    setBackgroundColor(Style::clearColor());
    setUserInteractionEnabled(true);
    addGestureRecognizer(new UITapGestureRecognizer(this, [this](UIGestureRecognizer* r) { headClicked(r); }));
}

QString UIImageViewEx::user_id() const { return userId_; }
void UIImageViewEx::setUser_id(const QString& userId) { userId_ = userId; }
UIViewController* UIImageViewEx::controller() const { return controller_; }
void UIImageViewEx::setController(UIViewController* controller) { controller_ = controller; }

void UIImageViewEx::headClicked(UIGestureRecognizer*)
{
    // The QPointer reads as null once the controller has been destroyed, so a late tap ends here
    // just like a tap with no navigation stack.
    UINavigationController* navigation = controller_ ? controller_->navigationController() : nullptr;
    if (!navigation)
        return;
    ProfileRoutes::openProfileOfUser(navigation, userId_);
}
