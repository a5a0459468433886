/*
 * Makes labels in two fixed looks, heading and secondary line, which differ in font and text
 * colour; the caller supplies the text and places the label, as no parent is passed.
 */
#include "toolkit/views/UILabelExtendsText.h"

#include "toolkit/look/UIColorRGBA.h"
#include "ui/Style.h"
#include "ui/UILabel.h"

namespace UILabelExtendsText {

UILabel* initWithFrameTitle(const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setBackgroundColor(Style::clearColor());
    label->setFont(Style::boldSystemFont(18));
    return label;
}

UILabel* initWithFrameSubTitle(const QRectF& frame)
{
    auto* label = new UILabel(frame);
    label->setBackgroundColor(Style::clearColor());
    label->setFont(Style::systemFont(14));
    label->setTextColor(UIColorRGBA::colorWith255Red(170, 170, 170, 1));
    return label;
}

} // namespace UILabelExtendsText
