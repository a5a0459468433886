#pragma once

#include "ui/UIBarButtonItem.h"

#include <QObject>
#include <QString>

// Bar items of the screen framework.
namespace UIBarButtonItemExtension {

// An item holding a custom button with the named background image (and the
// second one while pressed), as large as the image, sending `action` on a tap
// while `target` lives.
UIBarButtonItem* itemWithTarget(QObject* target, UIBarButtonItem::Action action, const QString& image,
                                const QString& highImage);

} // namespace UIBarButtonItemExtension
