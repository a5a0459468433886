/*
 * Builds bar button items as a plain image, plain text or a custom button view, and returns each
 * as a newly allocated object. The button form goes through title(), which assembles a UIButton
 * from whichever of text, image and action it is given. setBarItemTitle() can later retitle an
 * item without the caller knowing which form it holds.
 */
#include "shell/messenger/UIBarButtonItemNav.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

namespace UIBarButtonItemNav {

namespace {
constexpr double kButtonWidth = 34;
constexpr double kButtonHeight = 28;
} // namespace

UIBarButtonItem* initWithImageName(const QString& imageName, QObject* target, UIBarButtonItem::Action action)
{
    return new UIBarButtonItem(UIImage::imageNamed(imageName), UIBarButtonItem::ItemStyle::Plain, target,
                               std::move(action));
}

UIBarButtonItem* initWithButtonImageName(const QString& imageName, QObject* target, UIBarButtonItem::Action action)
{
    // The empty title makes title() skip the label setup, so only the image and the action are
    // applied.
    UIButton* button = title(QString(), imageName, QRectF(0, 0, kButtonWidth, kButtonHeight), target, std::move(action));
    auto* item = new UIBarButtonItem(button);
    item->setTintColor(UIColorRGBA::colorWith255Red(50, 150, 225, 1));
    return item;
}

UIBarButtonItem* initWithTitle(const QString& title, QObject* target, UIBarButtonItem::Action action)
{
    return new UIBarButtonItem(title, UIBarButtonItem::ItemStyle::Plain, target, std::move(action));
}

void setBarItemTitle(UIBarButtonItem* item, const QString& title)
{
    if (!item)
        return;
    item->setTitle(title);
    // When the item's view is not a button the cast gives null, and only the item's own title
    // changes.
    if (auto* button = qobject_cast<UIButton*>(item->customView()))
        button->setTitle(title, UIControl::StateNormal);
}

UIButton* title(const QString& title, const QString& imageName, const QRectF& frame, QObject* target,
                UIBarButtonItem::Action action)
{
    auto* button = new UIButton(UIButton::ButtonType::Custom);
    button->setFrame(frame);
    if (!title.isEmpty()) {
        button->titleLabel()->setNumberOfLines(2);
        button->titleLabel()->setTextAlignment(NSTextAlignment::Center);
        button->setTitle(title, UIControl::StateNormal);
        button->setTitleColor(Qt::white, UIControl::StateNormal);
        button->titleLabel()->setFont(Style::systemFont(15));
    }
    if (action)
        button->addTarget(target, std::move(action), UIControl::TouchUpInside);
    // An unknown image name is skipped, so the button keeps its frame and handler but gets no
    // picture.
    if (!imageName.isEmpty() && UIImage::hasImageNamed(imageName)) {
        const UIImage image = UIImage::imageNamed(imageName).stretchableImage(0, 0);
        // Both states share one image, so the picture stays the same while the button is pressed.
        button->setImage(image, UIControl::StateNormal);
        button->setImage(image, UIControl::StateHighlighted);
    }
    return button;
}

} // namespace UIBarButtonItemNav
