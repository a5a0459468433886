/*
 * Keeps a badge's text and style as dynamic properties on the bar button item and draws them with
 * a label placed inside the item's custom view. Both setters store first and then call refresh(),
 * which reads everything back, fills in defaults and creates or updates the label. Since the
 * properties live on the item, they outlast a change of custom view, while the label dies with the
 * old view; the next setter call builds a new one.
 */
#include "ui/UIBarButtonItemBadge.h"

#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"

#include <QVariant>

namespace {

constexpr const char* kValueProperty = "crmBadgeValue";
constexpr const char* kLabelName = "crmBarItemBadge";
constexpr double kMinSide = 14;
constexpr double kPadding = 6;

UIBarButtonItemBadge::Style styleOf(const UIBarButtonItem* item)
{
    UIBarButtonItemBadge::Style style;
    style.background = item->property("crmBadgeBackground").value<QColor>();
    style.textColor = item->property("crmBadgeTextColor").value<QColor>();
    style.font = item->property("crmBadgeFont").value<QFont>();
    style.originY = item->property("crmBadgeOriginY").toDouble();
    // A property never set comes back as an invalid variant, which counts as true here; a plain
    // toBool() would turn the default into false.
    const QVariant hide = item->property("crmBadgeHideWhenZero");
    style.hideWhenZero = !hide.isValid() || hide.toBool();
    if (!style.background.isValid())
        style.background = ::Style::redColor();
    if (!style.textColor.isValid())
        style.textColor = ::Style::whiteColor();
    // A font equal to the default QFont counts as not set and becomes the 12 point system font.
    if (style.font == QFont())
        style.font = ::Style::systemFont(12);
    return style;
}

void refresh(UIBarButtonItem* item)
{
    UIView* host = item->customView();
    if (!host)
        return;
    // Only direct children are searched, so a label of the same name deeper in the view is not
    // taken for this one.
    auto* label = host->findChild<UILabel*>(QString::fromLatin1(kLabelName), Qt::FindDirectChildrenOnly);
    const QString value = item->property(kValueProperty).toString();
    const UIBarButtonItemBadge::Style style = styleOf(item);
    const bool hidden = value.isEmpty() || (style.hideWhenZero && value == QLatin1String("0"));
    if (!label) {
        // No label is made just to be hidden, so badgeLabel() stays null if only "" or a hidden
        // "0" has been set.
        if (hidden)
            return;
        label = new UILabel(QRectF(), host);
        label->setObjectName(QString::fromLatin1(kLabelName));
        label->setTextAlignment(NSTextAlignment::Center);
        label->setClipsToBounds(true);
        label->setUserInteractionEnabled(false);
    }
    label->setText(value);
    label->setFont(style.font);
    label->setTextColor(style.textColor);
    label->setBackgroundColor(style.background);
    const double textWidth = TextMeasure::sizeOfText(value, style.font).width();
    // A text 7 wide gives 13, raised to 14, so with the fixed height of 14 the badge is a circle;
    // a text 22 wide gives a pill of 28.
    const double width = qMax(kMinSide, textWidth + kPadding);
    const double height = kMinSide;
    const QRectF bounds = host->frame();
    // At the view's top right corner. A view clips what it holds, so the
    // badge stays inside it: a negative origin counts as the top edge.
    label->setFrame(QRectF(qMax(0.0, bounds.width() - width), qMax(0.0, style.originY), width, height));
    label->setCornerRadius(height / 2);
    label->setHidden(hidden);
    host->bringSubviewToFront(label);
}

} // namespace

namespace UIBarButtonItemBadge {

void setBadgeStyle(UIBarButtonItem* item, const Style& style)
{
    if (!item)
        return;
    item->setProperty("crmBadgeBackground", style.background);
    item->setProperty("crmBadgeTextColor", style.textColor);
    item->setProperty("crmBadgeFont", style.font);
    item->setProperty("crmBadgeOriginY", style.originY);
    item->setProperty("crmBadgeHideWhenZero", style.hideWhenZero);
    refresh(item);
}

void setBadgeValue(UIBarButtonItem* item, const QString& value)
{
    if (!item)
        return;
    item->setProperty(kValueProperty, value);
    refresh(item);
}

QString badgeValue(const UIBarButtonItem* item)
{
    return item ? item->property(kValueProperty).toString() : QString();
}

UILabel* badgeLabel(const UIBarButtonItem* item)
{
    if (!item || !item->customView())
        return nullptr;
    return item->customView()->findChild<UILabel*>(QString::fromLatin1(kLabelName), Qt::FindDirectChildrenOnly);
}

} // namespace UIBarButtonItemBadge
