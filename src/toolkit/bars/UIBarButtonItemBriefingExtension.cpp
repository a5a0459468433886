/*
 * Makes bar items in two ways: image items with a highlighted picture wrap a button in a container
 * view, while the others pass their arguments straight to a UIBarButtonItem constructor. The short
 * overloads fill in the missing arguments and forward to the longer ones. Each call makes a new
 * object and keeps no reference to it.
 */
#include "toolkit/bars/UIBarButtonItemBriefingExtension.h"

#include "ui/UIButton.h"

namespace {

constexpr double kContainerExtraWidth = 5;

} // namespace

namespace UIBarButtonItemBriefingExtension {

UIButton* imageButton(const UIImage& image, const UIImage& highlightedImage, QObject* target, Action action)
{
    auto* button = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    button->setBackgroundImage(image, UIControl::StateNormal);
    // Without a highlighted image the pressed state is left unset instead of being given an empty
    // picture.
    if (!highlightedImage.isNull())
        button->setBackgroundImage(highlightedImage, UIControl::StateHighlighted);
    // Comes after the background is set, since the size is read back from the button.
    button->setFrame(QRectF(QPointF(0, 0), button->currentBackgroundImage().size()));
    // An empty action is not registered, so such a button simply does nothing on a tap.
    if (action)
        button->addTarget(target, std::move(action), UIControl::TouchUpInside);
    return button;
}

UIBarButtonItem* customBarItemWithImage(const UIImage& image, QObject* target, Action action)
{
    // The null UIImage selects the overload with a highlighted image and means that there is none.
    return customBarItemWithImage(image, UIImage(), target, std::move(action));
}

UIBarButtonItem* customBarItemWithImage(const UIImage& image, const UIImage& highlightedImage, QObject* target,
                                        Action action)
{
    UIButton* button = imageButton(image, highlightedImage, target, std::move(action));
    const QSizeF size = image.size();
    // A 20 by 20 image gives a container of 25 by 20 with the button at its left, so the 5 extra
    // points are empty space on the right and lie outside the button.
    auto* container = new UIView(QRectF(0, 0, size.width() + kContainerExtraWidth, size.height()));
    button->setFrame(QRectF(QPointF(0, 0), size));
    container->addSubview(button);
    return new UIBarButtonItem(container);
}

UIBarButtonItem* customBarItemWithImage(const UIImage& image, UIBarButtonItem::ItemStyle style, QObject* target,
                                        Action action)
{
    return new UIBarButtonItem(image, style, target, std::move(action));
}

UIBarButtonItem* customBarItemWithTitle(const QString& title, UIBarButtonItem::ItemStyle style, QObject* target,
                                        Action action)
{
    return new UIBarButtonItem(title, style, target, std::move(action));
}

UIBarButtonItem* customBarItemWithSystemType(UIBarButtonItem::SystemItem type)
{
    // No target and an empty action: meant for items that are not tapped, such as the spaces
    // below.
    return new UIBarButtonItem(type, nullptr, {});
}

UIBarButtonItem* customBarItemWithSystemType(UIBarButtonItem::SystemItem type, QObject* target, Action action)
{
    return new UIBarButtonItem(type, target, std::move(action));
}

UIBarButtonItem* customBarItemWithCustomView(UIView* view)
{
    return new UIBarButtonItem(view);
}

UIBarButtonItem* customBarFlexibleSpaceItem()
{
    return customBarItemWithSystemType(UIBarButtonItem::SystemItem::FlexibleSpace);
}

UIBarButtonItem* customBarSpaceItemWithWidth(double width)
{
    UIBarButtonItem* item = customBarItemWithSystemType(UIBarButtonItem::SystemItem::FixedSpace);
    // A fixed space has no width argument in its constructor, so the width is set afterwards.
    item->setWidth(width);
    return item;
}

} // namespace UIBarButtonItemBriefingExtension
