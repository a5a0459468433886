/*
 * Draws a count badge from a text: it starts hidden with a stretchable picture, and each new value
 * decides whether it shows and how wide it is.
 */
#include "shell/ZQBadgeButton.h"

#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UILabel.h"

namespace {

constexpr double kFontSize = 11;

} // namespace

ZQBadgeButton::ZQBadgeButton(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    setHidden(true);
    setUserInteractionEnabled(false);
    const UIImage image = UIImage::imageNamed(QStringLiteral("main_badge_os7"));
    // The caps are half the picture's size, so a wider badge stretches the middle and keeps the
    // ends.
    setBackgroundImage(image.stretchableImage(int(image.size().width() / 2), int(image.size().height() / 2)),
                       StateNormal);
    titleLabel()->setFont(Style::systemFont(kFontSize));
}

qint64 ZQBadgeButton::leadingInteger(const QString& text)
{
    return NSDictionaryGetValue::leadingInteger(text);
}

void ZQBadgeButton::setBadgeValue(const QString& badgeValue)
{
    badgeValue_ = badgeValue;
    // Only the leading number counts: "0" and "abc" hide the badge, while "3+" reads as 3 and is
    // shown whole.
    if (badgeValue.isEmpty() || leadingInteger(badgeValue) == 0) {
        setHidden(true);
        return;
    }
    setHidden(false);
    setTitle(badgeValue, StateNormal);
    const QSizeF imageSize = currentBackgroundImage().size();
    double width = imageSize.width();
    // A text measuring 20 points gives a width of 30; a single character keeps the picture's own
    // width.
    if (badgeValue.size() > 1)
        width = TextMeasure::sizeOfText(badgeValue, titleLabel()->font()).width() + kTextPadding;
    setFrame(QRectF(frame().topLeft(), QSizeF(width, imageSize.height())));
}
