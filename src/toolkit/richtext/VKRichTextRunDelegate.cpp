/*
 * Reserves a square on the baseline, one font line high, for a run drawn as an image.
 */
#include "toolkit/richtext/VKRichTextRunDelegate.h"

#include "toolkit/look/UIColorRGBA.h"

#include <QFontMetricsF>

void VKRichTextRunDelegate::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    decorateWith(string, range, UIColorRGBA::colorWith255Red(255, 255, 0, 1), true);
}

double VKRichTextRunDelegate::richTextRunGetAscent() const
{
    return QFontMetricsF(font()).lineSpacing();
}

double VKRichTextRunDelegate::richTextRunGetDescent() const { return 0; }

// A virtual call, so a subclass that changes the ascent stays square.
double VKRichTextRunDelegate::richTextRunGetWidth() const { return richTextRunGetAscent(); }
