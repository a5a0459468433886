#pragma once

#include "toolkit/richtext/VKRichTextRun.h"

// A self-drawn image run: its characters are a placeholder box (yellow text
// underneath) as high and as wide as the font's line, sitting on the baseline.
class VKRichTextRunDelegate : public VKRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // The font's line height on every system version, so an emoji takes the
    // room of one line-high square wherever it is measured.
    double richTextRunGetAscent() const override;
    double richTextRunGetDescent() const override;   // 0
    double richTextRunGetWidth() const override;     // the ascent
};
