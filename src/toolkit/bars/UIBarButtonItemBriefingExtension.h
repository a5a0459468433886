#pragma once

#include "ui/UIBarButtonItem.h"

#include <QObject>

class UIButton;
class UIView;

// Bar items of the briefing screens' tool bars. Actions belong to their
// target: they are dropped when it is destroyed.
namespace UIBarButtonItemBriefingExtension {

using Action = UIBarButtonItem::Action;

// A custom button showing `image` as its background (and `highlightedImage`
// while pressed), as large as the image, sending `action` on a tap.
UIButton* imageButton(const UIImage& image, const UIImage& highlightedImage, QObject* target, Action action);

// The image button at the left of a container 5 points wider than the image.
UIBarButtonItem* customBarItemWithImage(const UIImage& image, QObject* target, Action action);
UIBarButtonItem* customBarItemWithImage(const UIImage& image, const UIImage& highlightedImage, QObject* target,
                                        Action action);
// A plain image item.
UIBarButtonItem* customBarItemWithImage(const UIImage& image, UIBarButtonItem::ItemStyle style, QObject* target,
                                        Action action);
UIBarButtonItem* customBarItemWithTitle(const QString& title, UIBarButtonItem::ItemStyle style, QObject* target,
                                        Action action);
UIBarButtonItem* customBarItemWithSystemType(UIBarButtonItem::SystemItem type);
UIBarButtonItem* customBarItemWithSystemType(UIBarButtonItem::SystemItem type, QObject* target, Action action);
UIBarButtonItem* customBarItemWithCustomView(UIView* view);
UIBarButtonItem* customBarFlexibleSpaceItem();
UIBarButtonItem* customBarSpaceItemWithWidth(double width);

} // namespace UIBarButtonItemBriefingExtension
