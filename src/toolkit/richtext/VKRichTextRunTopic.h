#pragma once

#include "toolkit/richtext/VKRichTextRun.h"

// A topic "#name#" (no blank inside), in the run colour; its text stays.
class VKRichTextRunTopic final : public VKRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, const QColor& color);
    // The same, decorating only the runs before `decoratedBelow` (see
    // VKRichTextRun::rewrite).
    static QList<VKRichTextRunPtr> runsForAttributedString(NSMutableAttributedString& string, const QColor& color,
                                                           int decoratedBelow, bool runsPastDecoration = true);
};
