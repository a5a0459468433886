/*
 * Reports an image run's box as a square, since the width repeats the ascent and the descent is 0.
 */
#include "im/chat/VKRichTextRunDelegate.h"

#include "foundation/AppConfig.h"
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
    const double lineHeight = QFontMetricsF(font()).lineSpacing();
    // A line spacing of 20 gives 20 from 9.0 on and 23 below it.
    return AppConfig::shared().systemVersion().toFloat() >= 9.0f ? lineHeight : lineHeight + 3;
}

double VKRichTextRunDelegate::richTextRunGetDescent() const { return 0; }

double VKRichTextRunDelegate::richTextRunGetWidth() const { return richTextRunGetAscent(); }
