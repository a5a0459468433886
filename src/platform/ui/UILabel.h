#pragma once

#include "ui/NSAttributedString.h"
#include "ui/TextMeasure.h"
#include "ui/UIView.h"

#include <optional>

// A read-only text: plain (one font, one colour) or attributed (fonts,
// colours, custom attributes and inline images per range). Lines are laid
// out by TextMeasure, so sizeThatFits() gives exactly what is drawn. The
// text is centred vertically in the bounds; lines that do not fit the
// bounds are left out and the last shown line is shortened by the line
// break mode. Labels take no touches unless user interaction is switched on.
class UILabel : public UIView {
    Q_OBJECT
public:
    explicit UILabel(QWidget* parent = nullptr);
    explicit UILabel(const QRectF& frame, QWidget* parent = nullptr);
    ~UILabel() override;

    // The plain text (that of the attributed text when one is set).
    QString text() const;
    // Sets a plain text, replacing any attributed text.
    void setText(const QString& text);
    // The attributed text; a plain text reads back with the label's font and colour.
    NSAttributedString attributedText() const;
    bool hasAttributedText() const;
    void setAttributedText(const NSAttributedString& text);

    QFont font() const;                     // system font 17 by default
    void setFont(const QFont& font);
    QColor textColor() const;               // black by default
    void setTextColor(const QColor& color);
    QColor highlightedTextColor() const;
    void setHighlightedTextColor(const QColor& color);
    bool isHighlighted() const;
    void setHighlighted(bool highlighted);
    // A disabled label draws its text grey.
    bool isEnabled() const;
    void setEnabled(bool enabled);
    NSTextAlignment textAlignment() const;
    void setTextAlignment(NSTextAlignment alignment);
    int numberOfLines() const;              // 1 by default; 0: no limit
    void setNumberOfLines(int lines);
    NSLineBreakMode lineBreakMode() const;  // truncating the tail by default
    void setLineBreakMode(NSLineBreakMode mode);

    // Shrink-to-fit of a one-line plain text: when it is wider than the
    // label it is drawn in a smaller font, down to the point size times the
    // minimum scale factor (when between 0 and 1) or else the minimum font
    // size, and shortened only when even that does not fit.
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool adjusts);
    qreal minimumScaleFactor() const { return minimumScaleFactor_; }
    void setMinimumScaleFactor(qreal factor);
    qreal minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(qreal size);
    // The font the text is drawn with in the present bounds.
    QFont displayFont() const;
    // The size the text needs within `size`'s width (<= 0: no limit), with
    // the label's number of lines; the height limit is not applied.
    QSizeF sizeThatFits(const QSizeF& size) const override;
    // Where the text goes within `bounds` for at most `numberOfLines` lines.
    virtual QRectF textRectForBounds(const QRectF& bounds, int numberOfLines) const;

protected:
    void drawRect(QPainter& painter, const QRectF& rect) override;
    // Draws the text in `rect` (the bounds unless a subclass insets them).
    virtual void drawTextInRect(QPainter& painter, const QRectF& rect);
    TextMeasure::Options layoutOptions(qreal width, qreal height, int numberOfLines) const;

private:
    void init();
    NSAttributedString content() const;

    QString text_;
    std::optional<NSAttributedString> attributed_;
    QFont font_;
    QColor textColor_;
    QColor highlightedTextColor_;
    bool highlighted_ = false;
    bool enabled_ = true;
    NSTextAlignment alignment_ = NSTextAlignment::Left;
    int numberOfLines_ = 1;
    NSLineBreakMode lineBreakMode_ = NSLineBreakMode::TruncatingTail;
    bool adjustsFontSize_ = false;
    qreal minimumScaleFactor_ = 0;
    qreal minimumFontSize_ = 0;
};
