#pragma once

#include "toolkit/richtext/VKRichTextRun.h"

// A web address shown as " 网页链接": an icon run over the blank (self-drawn,
// text "icon_short_link") and a label run over the four characters, both
// carrying the address as typed (with the blanks the pattern took and the
// marks that close a sentence after it). Those marks are shown after the
// label as the sender wrote them.
class VKRichTextRunShortURL final : public VKRichTextRun {
public:
    static constexpr const char* kDisplayText = " 网页链接";
    static constexpr const char* kIconName = "icon_short_link";

    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // Paints the icon named by the run's text into `rect`.
    void drawRunWithRect(QPainter& painter, const QRectF& rect) override;
    // Icon box: the font's glyph box (ascender, descender below the
    // baseline as a negative value, width ascender - descender).
    double richTextRunGetAscent() const override;
    double richTextRunGetDescent() const override;
    double richTextRunGetWidth() const override;

    // Rewrites every address and returns icon and label runs in text order.
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string);
    // The same, decorating only the runs before `decoratedBelow` (see
    // VKRichTextRun::rewrite).
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, int decoratedBelow,
                                                           bool runsPastDecoration = true);
    // The address pattern: at most one blank before a scheme, any before "www.".
    static QString pattern();
    // Where the address of a matched token ends: before the blanks after it
    // and the marks that close a sentence (".,;:!?", and ")" unless the
    // address opened a bracket itself), which the pattern's path takes too.
    static qsizetype addressEnd(QStringView token);
};
