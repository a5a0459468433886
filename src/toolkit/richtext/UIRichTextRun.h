#pragma once

#include "ui/NSAttributedString.h"

#include <QColor>
#include <QFont>
#include <QMetaType>
#include <QRectF>
#include <QString>
#include <memory>

class QPainter;

// The attribute under which a decorated range carries its run object.
inline constexpr const char* kCTRunRichTextAttributedName = "kCTRunRichTextAttributedName";

// One decorated range of a rich text. A run lives as long as a text that
// carries it under kCTRunRichTextAttributedName, or a list that holds it.
class UIRichTextRun : public std::enable_shared_from_this<UIRichTextRun> {
public:
    virtual ~UIRichTextRun();

    QString text() const { return text_; }
    void setText(const QString& text) { text_ = text; }
    QString showText() const { return showText_; }
    void setShowText(const QString& text) { showText_ = text; }
    QFont font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    QColor color() const { return color_; }
    void setColor(const QColor& color) { color_ = color; }
    NSRange range() const { return range_; }
    void setRange(NSRange range) { range_ = range; }
    bool isDrawSelf() const { return drawSelf_; }
    void setDrawSelf(bool drawSelf) { drawSelf_ = drawSelf; }

    // Base: the run itself under kCTRunRichTextAttributedName and the system
    // font of 16 points over `range`; kinds add their own after it.
    virtual void decorateToAttributedString(NSMutableAttributedString& string, NSRange range);
    // Paints the run into `rect` of the painter's device; the base paints nothing.
    virtual void drawRunWithRect(QPainter& painter, const QRectF& rect);

private:
    QString text_;
    QString showText_;
    QFont font_;
    QColor color_;
    NSRange range_;
    bool drawSelf_ = false;
};

using UIRichTextRunPtr = std::shared_ptr<UIRichTextRun>;
Q_DECLARE_METATYPE(UIRichTextRunPtr)
