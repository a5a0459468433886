#pragma once

#include "toolkit/richtext/VKRichTextRun.h"

// A web address shown as it is, in the run colour. The label never detects
// this kind; the input area's emoji label does.
class VKRichTextRunURL final : public VKRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    // One run per address, over the match (with the blanks the pattern takes
    // around it); the text is not changed.
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, const QColor& color);
    // The address pattern (case-insensitive): any blanks, then a scheme or
    // "www.", a host, a path, an optional "/" and one optional blank.
    static QString pattern();
    // The same with `blanksBeforeScheme` (a pattern of blanks) before a
    // scheme; any blanks before "www.".
    static QString addressPattern(const QString& blanksBeforeScheme);
};
