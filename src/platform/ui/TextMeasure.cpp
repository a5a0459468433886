#include "ui/TextMeasure.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

namespace {

constexpr qreal kFitSlack = 0.001;
const QString kEllipsis = QStringLiteral("\u2026");

// One grapheme cluster with what the layout needs of it.
struct Cluster {
    QString text;
    QFont font;
    QColor color;
    NSTextAttachmentPtr attachment;
    QRectF attachmentBounds;
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    bool space = false;        // hangs at a line's end
    bool breakBefore = false;  // a line may start here
};

struct Paragraph {
    QList<Cluster> clusters;
    NSTextAlignment alignment = NSTextAlignment::Left;
    NSLineBreakMode mode = NSLineBreakMode::WordWrapping;
    qreal lineSpacing = 0;
    qreal emptyAscent = 0;     // metrics of an empty line
    qreal emptyDescent = 0;
};

NSTextAlignment effectiveAlignment(NSTextAlignment a)
{
    return (a == NSTextAlignment::Natural || a == NSTextAlignment::Justified) ? NSTextAlignment::Left : a;
}

// What the clusters of one run of equal attributes take from them, read
// once for the run.
struct RunStyle {
    QFont font;
    QColor color;
    NSTextAttachmentPtr attachment;
    QFontMetricsF metrics{QFont()};
    qreal ascent = 0;
    qreal descent = 0;
    bool plainSpacing = true; // no letter or word spacing and no case change
};

RunStyle styleOf(const NSAttributedString::Attributes& attrs, const QFont& defaultFont)
{
    RunStyle style;
    style.font = NSAttributedString::fontOf(attrs).value_or(defaultFont);
    style.color = NSAttributedString::colorOf(attrs).value_or(QColor());
    style.attachment = NSAttributedString::attachmentOf(attrs);
    style.metrics = QFontMetricsF(style.font);
    style.ascent = style.metrics.ascent();
    style.descent = style.metrics.descent();
    style.plainSpacing = style.font.letterSpacing() == 0 && style.font.wordSpacing() == 0
                         && style.font.capitalization() == QFont::MixedCase;
    return style;
}

// A character that Qt shapes alone as its one glyph at the font's own
// advance: a letter, digit, punctuation, symbol or blank of a script without
// joining or reordering. For these the advance of the character equals the
// advance of the one-character text, without running the shaper; controls,
// format characters, marks, the object replacement character and complex
// scripts take the shaper's way.
bool isPlainGlyph(QChar ch)
{
    if (ch.isSurrogate() || ch == QChar::ObjectReplacementCharacter)
        return false;
    switch (ch.category()) {
    case QChar::Mark_NonSpacing:
    case QChar::Mark_SpacingCombining:
    case QChar::Mark_Enclosing:
    case QChar::Separator_Line:
    case QChar::Separator_Paragraph:
    case QChar::Other_Control:
    case QChar::Other_Format:
    case QChar::Other_Surrogate:
    case QChar::Other_PrivateUse:
    case QChar::Other_NotAssigned:
        return false;
    default:
        break;
    }
    switch (ch.script()) {
    case QChar::Script_Common:
    case QChar::Script_Latin:
    case QChar::Script_Greek:
    case QChar::Script_Cyrillic:
    case QChar::Script_Han:
    case QChar::Script_Hiragana:
    case QChar::Script_Katakana:
    case QChar::Script_Bopomofo:
    case QChar::Script_Hangul:
        return true;
    default:
        return false;
    }
}

qreal advanceOf(const QString& text, const RunStyle& style)
{
    if (style.plainSpacing && text.size() == 1 && isPlainGlyph(text.at(0)))
        return style.metrics.horizontalAdvance(text.at(0));
    return style.metrics.horizontalAdvance(text);
}

Cluster makeCluster(const QString& text, const RunStyle& style)
{
    Cluster c;
    c.text = text;
    c.font = style.font;
    c.color = style.color;
    c.ascent = style.ascent;
    c.descent = style.descent;
    c.attachment = text == QString(QChar::ObjectReplacementCharacter) ? style.attachment : nullptr;
    if (c.attachment) {
        c.attachmentBounds = c.attachment->attachmentBounds(c.ascent + c.descent);
        c.width = c.attachmentBounds.width();
        c.ascent = qMax(0.0, c.attachmentBounds.y() + c.attachmentBounds.height());
        c.descent = qMax(0.0, -c.attachmentBounds.y());
        return c;
    }
    if (text == QLatin1String("\t")) {
        c.width = style.metrics.horizontalAdvance(QLatin1Char(' ')) * 4;
        c.space = true;
        c.text = QStringLiteral(" ");
        return c;
    }
    c.space = text.size() == 1 && text.at(0).isSpace();
    c.width = advanceOf(text, style);
    return c;
}

bool isParagraphSeparator(QChar ch)
{
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar(0x2028)
           || ch == QChar(0x2029);
}

QList<Paragraph> splitParagraphs(const NSAttributedString& text, const QFont& defaultFont,
                                 const TextMeasure::Options& options)
{
    QList<Paragraph> out;
    const QString& s = text.string();
    int start = 0;
    while (true) {
        int end = start;
        while (end < s.size() && !isParagraphSeparator(s.at(end))) ++end;

        Paragraph p;
        const int styleAt = start < s.size() ? start : qMax(0, start - 1);
        const auto attrs = text.attributesAt(styleAt);
        const NSParagraphStyle style = NSAttributedString::paragraphStyleOf(attrs).value_or(
            NSParagraphStyle{options.lineSpacing, std::nullopt, std::nullopt});
        p.alignment = effectiveAlignment(style.alignment.value_or(options.alignment));
        p.mode = style.lineBreakMode.value_or(options.lineBreakMode);
        p.lineSpacing = style.lineSpacing;
        const QFontMetricsF fm(NSAttributedString::fontOf(attrs).value_or(defaultFont));
        p.emptyAscent = fm.ascent();
        p.emptyDescent = fm.descent();

        const QString para = s.mid(start, end - start);
        QList<bool> breakAt(para.size() + 1, false);
        QTextBoundaryFinder lines(QTextBoundaryFinder::Line, para);
        for (qsizetype b = lines.toNextBoundary(); b >= 0; b = lines.toNextBoundary()) breakAt[b] = true;
        QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, para);
        qsizetype from = 0;
        // The style of the run the cluster starts in, read again only when a
        // cluster starts outside it.
        NSRange run{0, 0};
        RunStyle runStyle;
        for (qsizetype b = graphemes.toNextBoundary(); b > 0; b = graphemes.toNextBoundary()) {
            const int at = start + int(from);
            if (at < run.location || at >= run.end())
                runStyle = styleOf(text.attributesAt(at, &run), defaultFont);
            Cluster c = makeCluster(para.mid(from, b - from), runStyle);
            c.breakBefore = breakAt[from];
            p.clusters.append(c);
            from = b;
        }
        out.append(p);

        if (end >= s.size()) break;
        start = end + 1;
        if (s.at(end) == QLatin1Char('\r') && start < s.size() && s.at(start) == QLatin1Char('\n')) ++start;
    }
    return out;
}

qreal widthOf(const QList<Cluster>& cs)
{
    qreal w = 0;
    for (const Cluster& c : cs) w += c.width;
    return w;
}

QList<Cluster> trimmedEnd(QList<Cluster> cs)
{
    while (!cs.isEmpty() && cs.last().space) cs.removeLast();
    return cs;
}

QList<Cluster> trimmedStart(QList<Cluster> cs)
{
    while (!cs.isEmpty() && cs.first().space) cs.removeFirst();
    return cs;
}

TextMeasure::Line makeLine(const QList<Cluster>& cs, const Paragraph& p, qreal maxWidth)
{
    TextMeasure::Line line;
    line.alignment = p.alignment;
    if (cs.isEmpty()) {
        line.ascent = p.emptyAscent;
        line.descent = p.emptyDescent;
        return line;
    }
    qreal x = 0;
    for (const Cluster& c : cs) {
        line.ascent = qMax(line.ascent, c.ascent);
        line.descent = qMax(line.descent, c.descent);
        TextMeasure::Fragment* last = line.fragments.isEmpty() ? nullptr : &line.fragments.last();
        if (last && !last->attachment && !c.attachment && last->font == c.font && last->color == c.color) {
            last->text += c.text;
            last->width += c.width;
        } else {
            TextMeasure::Fragment f;
            f.text = c.attachment ? QString() : c.text;
            f.font = c.font;
            f.color = c.color;
            f.x = x;
            f.width = c.width;
            f.attachment = c.attachment;
            f.attachmentBounds = c.attachmentBounds;
            line.fragments.append(f);
        }
        x += c.width;
    }
    line.width = widthOf(trimmedEnd(cs));
    if (maxWidth > 0) line.width = qMin(line.width, maxWidth);
    return line;
}

Cluster ellipsisLike(const Cluster& model)
{
    NSAttributedString::Attributes attrs;
    attrs.insert(QString::fromLatin1(kFontAttributeName), model.font);
    if (model.color.isValid()) attrs.insert(QString::fromLatin1(kForegroundColorAttributeName), model.color);
    return makeCluster(kEllipsis, styleOf(attrs, model.font));
}

// The remaining clusters shortened to `maxWidth` with an ellipsis.
QList<Cluster> truncate(const QList<Cluster>& rest, NSLineBreakMode mode, qreal maxWidth)
{
    const QList<Cluster> cs = trimmedEnd(rest);
    if (cs.isEmpty()) return cs;
    if (mode == NSLineBreakMode::TruncatingHead) {
        const Cluster dots = ellipsisLike(cs.first());
        QList<Cluster> kept;
        qreal w = dots.width;
        for (int j = int(cs.size()) - 1; j >= 0 && w + cs[j].width <= maxWidth + kFitSlack; --j) {
            w += cs[j].width;
            kept.prepend(cs[j]);
        }
        kept = trimmedStart(kept);
        kept.prepend(dots);
        return kept;
    }
    if (mode == NSLineBreakMode::TruncatingMiddle) {
        const Cluster dots = ellipsisLike(cs.first());
        QList<Cluster> head, tail;
        qreal w = dots.width;
        int a = 0, b = int(cs.size()) - 1;
        bool fromHead = true;
        while (a <= b) {
            const Cluster& next = fromHead ? cs[a] : cs[b];
            if (w + next.width > maxWidth + kFitSlack) break;
            w += next.width;
            if (fromHead) head.append(cs[a++]);
            else tail.prepend(cs[b--]);
            fromHead = !fromHead;
        }
        QList<Cluster> out = trimmedEnd(head);
        out.append(dots);
        out.append(trimmedStart(tail));
        return out;
    }
    // Tail.
    QList<Cluster> kept;
    qreal w = 0;
    int j = 0;
    for (; j < cs.size(); ++j) {
        const Cluster dots = ellipsisLike(cs[j]);
        if (w + cs[j].width + dots.width > maxWidth + kFitSlack) break;
        w += cs[j].width;
        kept.append(cs[j]);
    }
    kept = trimmedEnd(kept);
    kept.append(ellipsisLike(j < cs.size() ? cs[j] : cs.last()));
    return kept;
}

// The end of the line that starts at `i` when wrapping in `maxWidth`.
int wrapEnd(const QList<Cluster>& cs, int i, NSLineBreakMode mode, qreal maxWidth)
{
    const int n = int(cs.size());
    if (maxWidth <= 0) return n;
    qreal w = 0;
    int j = i;
    int lastBreak = -1;
    while (j < n) {
        const Cluster& c = cs[j];
        if (j > i && c.breakBefore) lastBreak = j;
        if (j > i && !c.space && w + c.width > maxWidth + kFitSlack) break;
        w += c.width;
        ++j;
    }
    if (j >= n) return n;
    if (mode != NSLineBreakMode::CharWrapping && lastBreak > i) return lastBreak;
    return j;
}

bool isTruncating(NSLineBreakMode mode)
{
    return mode == NSLineBreakMode::TruncatingHead || mode == NSLineBreakMode::TruncatingMiddle
           || mode == NSLineBreakMode::TruncatingTail;
}

} // namespace

TextMeasure::Layout TextMeasure::layout(const NSAttributedString& text, const QFont& font,
                                        const Options& options)
{
    Layout out;
    if (text.isEmpty()) return out;
    const QList<Paragraph> paragraphs = splitParagraphs(text, font, options);
    qreal y = 0;
    qreal width = 0;
    int lineCount = 0;
    const auto place = [&](Line line, qreal spacing) {
        if (lineCount > 0) y += spacing;
        line.top = y;
        y += line.height();
        width = qMax(width, line.width);
        out.lines.append(line);
        ++lineCount;
    };

    bool stop = false;
    for (int pi = 0; pi < paragraphs.size() && !stop; ++pi) {
        const Paragraph& p = paragraphs[pi];
        const QList<Cluster>& cs = p.clusters;
        const int n = int(cs.size());
        const bool laterParagraphs = pi + 1 < paragraphs.size();
        int i = 0;
        do {
            bool last = options.numberOfLines > 0 && lineCount == options.numberOfLines - 1;
            if (!last && options.maxHeight > 0) {
                // The line after this one would not fit: this is the last one shown.
                const qreal step = p.emptyAscent + p.emptyDescent;
                const qreal next = y + (lineCount > 0 ? p.lineSpacing : 0) + step + p.lineSpacing + step;
                last = next > options.maxHeight + kFitSlack;
            }
            const int end = wrapEnd(cs, i, p.mode, options.maxWidth);
            if (!last || (end >= n && !laterParagraphs)) {
                place(makeLine(cs.mid(i, end - i), p, options.maxWidth), p.lineSpacing);
                i = end;
                if (last) stop = true;
                continue;
            }
            // The last line shown, with more text after it.
            const QList<Cluster> rest = cs.mid(i);
            const bool fits = options.maxWidth <= 0 || widthOf(trimmedEnd(rest)) <= options.maxWidth + kFitSlack;
            if (isTruncating(p.mode) && !(fits && end >= n && !laterParagraphs)) {
                const qreal room = options.maxWidth > 0 ? options.maxWidth : widthOf(rest) + 1e6;
                place(makeLine(truncate(rest, p.mode, room), p, options.maxWidth), p.lineSpacing);
            } else if (p.mode == NSLineBreakMode::Clipping) {
                place(makeLine(rest, p, options.maxWidth), p.lineSpacing);
            } else {
                place(makeLine(cs.mid(i, end - i), p, options.maxWidth), p.lineSpacing);
            }
            out.truncated = true;
            stop = true;
        } while (i < n && !stop);
    }
    out.size = QSizeF(qCeil(width - kFitSlack), qCeil(y - kFitSlack));
    return out;
}

TextMeasure::Layout TextMeasure::layout(const QString& text, const QFont& font, const Options& options)
{
    return layout(NSAttributedString(text), font, options);
}

QSizeF TextMeasure::sizeOfText(const QString& text, const QFont& font)
{
    return layout(text, font, Options{}).size;
}

QSizeF TextMeasure::sizeOfText(const QString& text, const QFont& font, qreal maxWidth)
{
    Options options;
    options.maxWidth = maxWidth;
    return layout(text, font, options).size;
}

QSizeF TextMeasure::boundingSize(const QString& text, const QFont& font, const QSizeF& constraint,
                                 NSLineBreakMode mode)
{
    Options options;
    options.maxWidth = constraint.width();
    options.maxHeight = constraint.height();
    options.lineBreakMode = mode;
    return layout(text, font, options).size;
}

QSizeF TextMeasure::boundingSize(const NSAttributedString& text, const QFont& font,
                                 const QSizeF& constraint)
{
    Options options;
    options.maxWidth = constraint.width();
    options.maxHeight = constraint.height();
    return layout(text, font, options).size;
}

void TextMeasure::draw(QPainter& painter, const Layout& layout, const QPointF& origin, qreal width,
                       const QColor& color)
{
    if (width <= 0) width = layout.size.width();
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing);
    for (const Line& line : layout.lines) {
        qreal dx = 0;
        if (line.alignment == NSTextAlignment::Center) dx = (width - line.width) / 2;
        else if (line.alignment == NSTextAlignment::Right) dx = width - line.width;
        const qreal baseline = origin.y() + line.baseline();
        for (const Fragment& f : line.fragments) {
            const qreal x = origin.x() + dx + f.x;
            if (f.attachment) {
                const QRectF b = f.attachmentBounds;
                f.attachment->image().draw(painter, QRectF(x + b.x(), baseline - b.y() - b.height(),
                                                           b.width(), b.height()));
                continue;
            }
            painter.setFont(f.font);
            painter.setPen(f.color.isValid() ? f.color : color);
            painter.drawText(QPointF(x, baseline), f.text);
        }
    }
    painter.restore();
}

qreal TextMeasure::lineHeight(const QFont& font)
{
    const QFontMetricsF fm(font);
    return fm.ascent() + fm.descent();
}
