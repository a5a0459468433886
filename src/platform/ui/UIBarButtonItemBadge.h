#pragma once

#include <QColor>
#include <QFont>
#include <QString>

class UIBarButtonItem;
class UILabel;

// A count badge on a bar button item that shows a custom view (the image
// buttons of the navigation bars): a small rounded label at the view's top
// right. The style is kept on the item; an empty text, or "0" while
// hide-at-zero is on, hides the badge.
namespace UIBarButtonItemBadge {

struct Style {
    QColor background;
    QColor textColor;
    QFont font;
    double originY = 0;  // the badge's top, relative to the view's top
    bool hideWhenZero = true;
};

void setBadgeStyle(UIBarButtonItem* item, const Style& style);
void setBadgeValue(UIBarButtonItem* item, const QString& value);
// The text last set ("" when none).
QString badgeValue(const UIBarButtonItem* item);
// The label showing the badge; null while the item has no custom view or
// no value was ever set.
UILabel* badgeLabel(const UIBarButtonItem* item);

} // namespace UIBarButtonItemBadge
