#pragma once

#include "ui/NSAttributedString.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Lays text out in lines and measures it: the one engine behind UILabel's
// drawing, its sizeThatFits and the measuring helpers, so a measured size is
// exactly the size the label draws.
//
// Sizes are rounded up to whole points. Lines break at word boundaries (any
// character boundary between Chinese characters); a word wider than the
// limit breaks between characters. Blanks at a line's end do not count.
// Line height is the font's ascent plus descent (the largest on the line,
// inline images included); paragraph line spacing lies between lines.
class TextMeasure final {
public:
    struct Options {
        qreal maxWidth = 0;     // <= 0: no limit, one line per paragraph
        qreal maxHeight = 0;    // <= 0: no limit; else only the lines that fit
        int numberOfLines = 0;  // 0: no limit
        NSLineBreakMode lineBreakMode = NSLineBreakMode::WordWrapping;
        NSTextAlignment alignment = NSTextAlignment::Left;
        qreal lineSpacing = 0;  // used where the text carries no paragraph style
    };

    struct Fragment {
        QString text;
        QFont font;
        QColor color;                    // invalid: the drawer's default colour
        qreal x = 0;                     // from the line's start
        qreal width = 0;
        NSTextAttachmentPtr attachment;  // set for an inline image
        QRectF attachmentBounds;         // relative to the baseline, y up
    };

    struct Line {
        qreal top = 0;
        qreal ascent = 0;
        qreal descent = 0;
        qreal width = 0;                 // without trailing blanks
        NSTextAlignment alignment = NSTextAlignment::Left;
        QList<Fragment> fragments;
        qreal height() const { return ascent + descent; }
        qreal baseline() const { return top + ascent; }
    };

    struct Layout {
        QList<Line> lines;
        QSizeF size{0, 0};               // whole points
        bool truncated = false;          // some text is not shown
    };

    static Layout layout(const NSAttributedString& text, const QFont& font, const Options& options);
    static Layout layout(const QString& text, const QFont& font, const Options& options);

    // The size of a text on one line per paragraph.
    static QSizeF sizeOfText(const QString& text, const QFont& font);
    // The size of a text wrapped to `maxWidth` (<= 0: no limit).
    static QSizeF sizeOfText(const QString& text, const QFont& font, qreal maxWidth);
    // The bounding size within `constraint` (a dimension <= 0 has no limit).
    static QSizeF boundingSize(const QString& text, const QFont& font, const QSizeF& constraint,
                               NSLineBreakMode mode = NSLineBreakMode::WordWrapping);
    // The same for an attributed text; `font` serves the ranges without a font.
    static QSizeF boundingSize(const NSAttributedString& text, const QFont& font,
                               const QSizeF& constraint);

    // Draws a layout with its top-left at `origin`, aligning each line in
    // `width` points; fragments without a colour use `color`.
    static void draw(QPainter& painter, const Layout& layout, const QPointF& origin, qreal width,
                     const QColor& color);

    // The height of one line of `font`.
    static qreal lineHeight(const QFont& font);
};
