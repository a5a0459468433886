#pragma once

#include "toolkit/richtext/UIRichTextRun.h"

#include <QHash>

// The kinds of decorated range. Each decoration applies the base one first
// and then its own foreground colour (and, for some, more).

// A web address.
class UIRichTextRunUrl final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
};

// A mention ("@name ").
class UIRichTextRunAt final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
};

// A topic ("#name#").
class UIRichTextRunTopic final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
};

// Plain text.
class UIRichTextRunText final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
};

// An emoji face that paints the image named by its text.
class UIRichTextRunFace final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    void drawRunWithRect(QPainter& painter, const QRectF& rect) override;
    // The face table: token "[name]" to image name.
    static const QHash<QString, QString>& emojiStringDic();
};

// A run laid out as a placeholder box sized from its font, showing the image
// "bye" over its range.
class UIRichTextRunCustom final : public UIRichTextRun {
public:
    void decorateToAttributedString(NSMutableAttributedString& string, NSRange range) override;
    void richTextRunDealloc();
    double richTextRunGetAscent() const;
    double richTextRunGetDescent() const;
    double richTextRunGetWidth() const;
};
