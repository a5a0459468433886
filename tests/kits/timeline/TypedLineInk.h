#pragma once

// Pixel checks of a line of typed text: how many pixel rows its first glyph
// inks in a comment bar, against the same glyph drawn freely.
#include "kits/timeline/YMReplyInputView.h"
#include "ui/UIScreen.h"
#include "ui/UITextView.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QPair>
#include <QPixmap>

namespace typed_line_ink {

// The first and the last row (pixels) that hold a dark pixel within `area`;
// {-1, -1} when none does.
inline QPair<int, int> inkedSpan(const QImage& image, const QRect& area)
{
    int first = -1;
    int last = -1;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (qAlpha(pixel) > 128 && qGray(pixel) < 128) {
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    return {first, last};
}

// Rows from the first to the last that hold a dark pixel within `area` (pixels).
inline int inkedRows(const QImage& image, const QRect& area)
{
    const QPair<int, int> span = inkedSpan(image, area);
    return span.first < 0 ? 0 : span.second - span.first + 1;
}

// The rows `glyph` inks when drawn whole in `font` at `scale`.
inline int freeGlyphRows(const QFont& font, const QString& glyph, qreal scale)
{
    QImage image(QSize(80, 80) * scale, QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(10, 50), glyph);
    painter.end();
    return inkedRows(image, image.rect());
}

// The rows the first typed glyph inks in `bar`, read from the window as it
// is shown: only the columns of that glyph, so the caret after the text is
// left out.
inline int barGlyphRows(YMReplyInputView* bar)
{
    const QImage image = bar->window()->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    UITextView* text = bar->textView();
    // The bar rides on the keyboard by its transform, which frames leave out.
    const QRectF shown = text->convertRectToView(text->bounds(), nullptr).translated(0, bar->transform().dy());
    const qreal em = text->font().pixelSize();
    const QRectF glyph(shown.left(), shown.top(), 5 + em, shown.height());
    return inkedRows(image, QRect(QPoint(qRound(glyph.left() * scale), qRound(glyph.top() * scale)),
                                  QPoint(qRound(glyph.right() * scale) - 1, qRound(glyph.bottom() * scale) - 1)));
}

// The rows the whole of `text` inks when drawn freely in `font` at `scale`.
inline int freeTextRows(const QFont& font, const QString& text, qreal scale)
{
    const QFontMetricsF metrics(font);
    const QSizeF size(metrics.horizontalAdvance(text) + 20, metrics.height() * 3);
    QImage image((size * scale).toSize(), QImage::Format_ARGB32);
    image.setDevicePixelRatio(scale);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPointF(10, metrics.height() * 1.5), text);
    painter.end();
    return inkedRows(image, image.rect());
}

// The rows the typed text inks in `bar` as the window shows it, and the rows
// the same text inks drawn freely at the same scale. Only the columns of the
// typed glyphs count (the caret after them is left out), over every row of
// the bar, so a line cut by the text view's edge counts fewer rows. The
// bar's window fills the screen, and places the bar where its transform
// puts it.
inline QPair<int, int> typedLineRows(YMReplyInputView* bar)
{
    // The screen as a person sees it, at its own scale.
    const QImage image = UIScreen::mainScreen().snapshot();
    const qreal scale = UIScreen::mainScreen().scale();
    UITextView* text = bar->textView();
    const QRectF shown = text->convertRectToView(text->bounds(), nullptr);
    const QRectF whole = bar->convertRectToView(bar->bounds(), nullptr);
    const double advance = QFontMetricsF(text->font()).horizontalAdvance(text->text());
    // Inside the rounded field's edge, and from the line's padding to just
    // short of the caret after the text.
    const QRectF glyphs(shown.left() + 4, whole.top() + 1, 1 + advance - 1, whole.height() - 2);
    const int inBar = inkedRows(image, QRect(QPoint(qRound(glyphs.left() * scale), qRound(glyphs.top() * scale)),
                                             QPoint(qRound(glyphs.right() * scale) - 1,
                                                    qRound(glyphs.bottom() * scale) - 1)));
    return {inBar, freeTextRows(text->font(), text->text(), scale)};
}

// The first and the last row of the screen (in points, from the top of the
// text view) that the text typed in `bar` inks, as a person sees it; only the
// columns of the lines' first glyphs count, so the caret is left out. {-1, -1}
// when nothing is inked there.
inline QPair<double, double> typedInkSpan(YMReplyInputView* bar)
{
    const QImage image = UIScreen::mainScreen().snapshot();
    const qreal scale = UIScreen::mainScreen().scale();
    UITextView* text = bar->textView();
    const QRectF shown = text->convertRectToView(text->bounds(), nullptr);
    const double em = QFontMetricsF(text->font()).height();
    const QRect area(QPoint(qRound((shown.left() + 4) * scale), qRound(shown.top() * scale)),
                     QPoint(qRound((shown.left() + 4 + 2 * em) * scale) - 1, qRound(shown.bottom() * scale) - 1));
    const QPair<int, int> span = inkedSpan(image, area);
    if (span.first < 0)
        return {-1, -1};
    return {span.first / scale - shown.top(), span.second / scale - shown.top()};
}

} // namespace typed_line_ink
