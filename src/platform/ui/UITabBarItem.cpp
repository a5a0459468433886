/*
 * Holds what one tab displays and emits `changed` from its setters, which makes the tab's button
 * refresh itself. The selected image and its rendering fall back together to the normal ones while
 * none is set. Title attributes shared by all items live in one static table, handed to the base
 * class through appearanceTable().
 */
#include "ui/UITabBarItem.h"

namespace {

UIBarItem::AttributeTable& appearanceAttributes()
{
    static UIBarItem::AttributeTable attributes;
    return attributes;
}

} // namespace

UITabBarItem::UITabBarItem(QObject* parent) : UIBarItem(parent) {}

UITabBarItem::UITabBarItem(const QString& title, const UIImage& image, const UIImage& selectedImage, QObject* parent)
    : UIBarItem(parent), image_(image)
{
    setTitle(title);
    if (!selectedImage.isNull()) {
        selectedImage_ = selectedImage;
        hasSelectedImage_ = true;
    }
}

UITabBarItem::~UITabBarItem() = default;

UIImage UITabBarItem::image() const { return image_; }

void UITabBarItem::setImage(const UIImage& image, Rendering rendering)
{
    image_ = image;
    imageRendering_ = rendering;
    Q_EMIT changed();
}

UITabBarItem::Rendering UITabBarItem::imageRendering() const { return imageRendering_; }

UIImage UITabBarItem::selectedImage() const { return hasSelectedImage_ ? selectedImage_ : image_; }

void UITabBarItem::setSelectedImage(const UIImage& image, Rendering rendering)
{
    selectedImage_ = image;
    // A null image clears the selected image, and the rendering passed with it then has no effect.
    hasSelectedImage_ = !image.isNull();
    selectedRendering_ = rendering;
    Q_EMIT changed();
}

UITabBarItem::Rendering UITabBarItem::selectedImageRendering() const
{
    // Follows the image actually returned by selectedImage(): an Original image used for both
    // states must not be tinted when selected.
    return hasSelectedImage_ ? selectedRendering_ : imageRendering_;
}

QString UITabBarItem::badgeValue() const { return badge_; }

void UITabBarItem::setBadgeValue(const QString& value)
{
    // Setting the same badge again sends no signal and so costs no refresh.
    if (badge_ == value)
        return;
    badge_ = value;
    Q_EMIT changed();
}

QMarginsF UITabBarItem::imageInsets() const { return imageInsets_; }

void UITabBarItem::setImageInsets(const QMarginsF& insets)
{
    imageInsets_ = insets;
    Q_EMIT changed();
}

QPointF UITabBarItem::titlePositionAdjustment() const { return titleOffset_; }

void UITabBarItem::setTitlePositionAdjustment(const QPointF& offset)
{
    titleOffset_ = offset;
    Q_EMIT changed();
}

const UIBarItem::AttributeTable& UITabBarItem::appearanceTable() const { return appearanceAttributes(); }

void UITabBarItem::setAppearanceTitleTextAttributes(const Attributes& attributes, UIControl::State state)
{
    // No `changed` is sent here, so buttons already shown wait for their next refresh, such as the
    // one from UITabBar::appearanceChanged().
    appearanceAttributes().insert(int(state), attributes);
}

UITabBarItem::Attributes UITabBarItem::appearanceTitleTextAttributes(UIControl::State state)
{
    return appearanceAttributes().value(int(state));
}

void UITabBarItem::resetAppearance() { appearanceAttributes().clear(); }
