/*
 * A yellow run whose characters each reserve a square box: ascent and width are both one line
 * spacing of the run's font, and the descent is 0. The base decoration takes that font from the
 * string.
 */
#include "toolkit/VKRichTextRunDelegate.h"

#include "toolkit/UIColorRGBA.h"

#include <QFontMetricsF>

void VKRichTextRunDelegate::decorateToAttributedString(NSMutableAttributedString& string, NSRange range)
{
    VKRichTextRun::decorateToAttributedString(string, range);
    setForeground(string, UIColorRGBA::colorWith255Red(255, 255, 0, 1), range);
    addPlaceholder(string, range);
}

double VKRichTextRunDelegate::richTextRunGetAscent() const
{
    return QFontMetricsF(font()).lineSpacing();
}

double VKRichTextRunDelegate::richTextRunGetDescent() const { return 0; }

double VKRichTextRunDelegate::richTextRunGetWidth() const { return richTextRunGetAscent(); }
