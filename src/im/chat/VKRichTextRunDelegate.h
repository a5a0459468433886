#pragma once

#include "im/chat/VKRichTextRun.h"

// A self-drawn image run: its characters are a placeholder box (yellow text
// underneath) as high and as wide as the font's line, sitting on the baseline.
class VKRichTextRunDelegate : public VKRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // From system version 9.0 the font's line height; before it the font's
    // leading (on the phone its line height as well) plus 3.
    double richTextRunGetAscent() const override;
    double richTextRunGetDescent() const override;   // 0
    double richTextRunGetWidth() const override;     // the ascent
};
