/*
 * Replaces the platform's tab buttons with four image buttons of its own. The constructor creates
 * them through configButtons, and each tap goes to btnClick, which moves the selection and then
 * informs the delegate. layoutSubviews spaces the buttons out and hides the platform's items at
 * every layout pass.
 */
#include "shell/ZQTabBar.h"

#include "shell/ZQTabBarButton.h"

void ZQTabBarDelegate::tabBarDidClickBtn(ZQTabBar*, UIButton*) {}

ZQTabBar::ZQTabBar(const QRectF& frame, QWidget* parent) : UITabBar(parent)
{
    setFrame(frame);
    setTranslucent(false);
    configButtons();
}

ZQTabBarButton* ZQTabBar::customerBtn() const { return customerBtn_; }
ZQTabBarButton* ZQTabBar::messageBtn() const { return messageBtn_; }
ZQTabBarButton* ZQTabBar::reportBtn() const { return reportBtn_; }
ZQTabBarButton* ZQTabBar::profileBtn() const { return profileBtn_; }
ZQTabBarButton* ZQTabBar::selectedBtn() const { return selectedBtn_; }

void ZQTabBar::configButtons()
{
    customerBtn_ = getButtonWithNormalImage(QStringLiteral("tab-client-n"), QStringLiteral("tab-client-h"));
    customerBtn_->setTag(0);
    messageBtn_ = getButtonWithNormalImage(QStringLiteral("tab-talk-n"), QStringLiteral("tab-talk-h"));
    messageBtn_->setTag(1);
    reportBtn_ = getButtonWithNormalImage(QStringLiteral("tab-report-n"), QStringLiteral("tab-report-h"));
    reportBtn_->setTag(2);
    profileBtn_ = getButtonWithNormalImage(QStringLiteral("tab-individual-n"), QStringLiteral("tab-individual-h"));
    profileBtn_->setTag(3);
    // The first selection is set directly, not through btnClick, so no delegate call is made for
    // it.
    customerBtn_->setSelected(true);
    selectedBtn_ = customerBtn_;
}

ZQTabBarButton* ZQTabBar::getButtonWithNormalImage(const QString& normalImage, const QString& selectedImage)
{
    auto* button = new ZQTabBarButton();
    button->setBackgroundImage(UIImage::imageNamed(normalImage), UIControl::StateNormal);
    button->setBackgroundImage(UIImage::imageNamed(selectedImage), UIControl::StateSelected);
    // The button takes the size of its normal picture; only its centre is changed later, in
    // layoutSubviews.
    button->setFrame(QRectF(QPointF(0, 0), button->currentBackgroundImage().size()));
    QPointer<ZQTabBarButton> guard(button);
    button->addTarget(this, [this, guard] {
        if (guard)
            btnClick(guard);
    }, UIControl::TouchUpInside);
    // The order of adding matters: layoutSubviews places the buttons from left to right in subview
    // order.
    addSubview(button);
    return button;
}

void ZQTabBar::btnClick(ZQTabBarButton* button)
{
    // A tap on the button already selected changes nothing and is not reported.
    if (!button || button == selectedBtn_)
        return;
    if (selectedBtn_)
        selectedBtn_->setSelected(false);
    selectedBtn_ = button;
    button->setSelected(true);
    // A delegate that is only a UITabBarDelegate fails the cast and is not told.
    if (auto* listener = dynamic_cast<ZQTabBarDelegate*>(delegate()))
        listener->tabBarDidClickBtn(this, button);
}

void ZQTabBar::tabBarDidClickBtn(UIButton*) {}

void ZQTabBar::layoutSubviews()
{
    UITabBar::layoutSubviews();
    const QRectF b = bounds();
    int k = 1;
    for (UIView* view : subviews()) {
        if (auto* button = qobject_cast<ZQTabBarButton*>(view)) {
            // Centres lie at 1, 3, 5 and 7 eighths of the width: 40, 120, 200 and 280 for a width
            // of 320.
            button->setCenter(QPointF(b.width() / 8 * k, b.height() / 2));
            k += 2;
        }
    }
    // Only the four custom buttons show.
    for (UIView* platformButton : itemViews())
        platformButton->setHidden(true);
}
