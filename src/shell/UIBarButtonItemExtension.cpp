/*
 * Makes a bar item by wrapping the button that the briefing extension's helper builds from two
 * named images. The action is moved on to that helper.
 */
#include "shell/UIBarButtonItemExtension.h"

#include "toolkit/bars/UIBarButtonItemBriefingExtension.h"
#include "ui/UIButton.h"

namespace UIBarButtonItemExtension {

UIBarButtonItem* itemWithTarget(QObject* target, UIBarButtonItem::Action action, const QString& image,
                                const QString& highImage)
{
    UIButton* button = UIBarButtonItemBriefingExtension::imageButton(
        UIImage::imageNamed(image), UIImage::imageNamed(highImage), target, std::move(action));
    return new UIBarButtonItem(button);
}

} // namespace UIBarButtonItemExtension
