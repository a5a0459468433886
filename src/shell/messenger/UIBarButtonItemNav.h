#pragma once

#include "ui/UIBarButtonItem.h"

#include <QRectF>
#include <QString>

class UIButton;

// The messenger's bar items: image and text items, and custom buttons.
namespace UIBarButtonItemNav {

// A plain item showing the named image.
UIBarButtonItem* initWithImageName(const QString& imageName, QObject* target, UIBarButtonItem::Action action);
// An item whose view is a 34 x 28 image button (no title), tinted rgb(50, 150, 225).
UIBarButtonItem* initWithButtonImageName(const QString& imageName, QObject* target, UIBarButtonItem::Action action);
// A plain text item.
UIBarButtonItem* initWithTitle(const QString& title, QObject* target, UIBarButtonItem::Action action);
// The item's title and, when its view is a button, that button's normal title.
void setBarItemTitle(UIBarButtonItem* item, const QString& title);
// A custom button of `frame`: a non-empty title shows white, centred, 15
// points on up to two lines; the named image (stretchable, no caps) shows in
// the normal and highlighted states. A tap sends the action to the target.
UIButton* title(const QString& title, const QString& imageName, const QRectF& frame, QObject* target,
                UIBarButtonItem::Action action);

} // namespace UIBarButtonItemNav
