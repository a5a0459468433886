#include "ui/TextMeasure.h"
#include "ui/TextMeasureShown.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QTextBoundaryFinder>
#include <QtMath>

#include <algorithm>
#include <deque>
#include <optional>
#include <vector>

namespace {

constexpr qreal kFitSlack = 0.001;
constexpr qreal kNoLimit = 1e12;
const QString kEllipsis = QStringLiteral("\u2026");
// A paragraph is read in windows, so a label lays out only the text of the
// lines it shows. Breaks are read with this many code units of text around
// them, so a window decides them as the whole paragraph would.
constexpr int kContext = 64;
constexpr int kFirstWindow = 256;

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
    QRectF attachmentBounds;
    qreal attachmentAscent = 0;
    qreal attachmentDescent = 0;
    bool plainSpacing = true; // no letter or word spacing and no case change
    QHash<char16_t, qreal> advances;  // of plain glyphs, as measured
    qreal ellipsisWidth = -1;         // measured when first needed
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
    if (style.attachment) {
        style.attachmentBounds = style.attachment->attachmentBounds(style.ascent + style.descent);
        style.attachmentAscent = qMax(0.0, style.attachmentBounds.y() + style.attachmentBounds.height());
        style.attachmentDescent = qMax(0.0, -style.attachmentBounds.y());
    }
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

qreal advanceOf(QStringView text, RunStyle& style)
{
    if (style.plainSpacing && text.size() == 1 && isPlainGlyph(text.at(0))) {
        const char16_t code = text.at(0).unicode();
        const auto known = style.advances.constFind(code);
        if (known != style.advances.cend())
            return *known;
        const qreal advance = style.metrics.horizontalAdvance(text.at(0));
        style.advances.insert(code, advance);
        return advance;
    }
    return style.metrics.horizontalAdvance(QString::fromRawData(text.data(), text.size()));
}

// Characters with a cluster boundary before and after them whatever stands
// beside them, when nothing beside them combines (which a window of only
// such characters guarantees): printable ASCII and the tab, the common CJK
// ideographs, the ideographic comma and full stop, full-width ASCII forms.
// No mark, joiner, Hangul jamo, regional indicator or prepended sign.
bool isAlwaysOwnCluster(QChar ch)
{
    const char16_t u = ch.unicode();
    return (u >= 0x20 && u <= 0x7E) || u == u'\t' || (u >= 0x4E00 && u <= 0x9FFF) || u == 0x3001 || u == 0x3002
           || (u >= 0xFF01 && u <= 0xFF5E);
}

// Where the shown part of the cluster [from, to) ends: at most
// kClusterUnits units of it, never splitting a surrogate pair.
qsizetype shownClusterEnd(QStringView s, qsizetype from, qsizetype to)
{
    qsizetype end = qMin(to, from + TextMeasureShown::kClusterUnits);
    if (end > from + 1 && end < s.size() && s.at(end - 1).isHighSurrogate() && s.at(end).isLowSurrogate()) --end;
    return end;
}

bool isParagraphSeparator(QChar ch)
{
    return ch == QLatin1Char('\n') || ch == QLatin1Char('\r') || ch == QChar(0x2028)
           || ch == QChar(0x2029);
}

// One grapheme cluster: where it lies in the text and what it takes on a
// line. Its font and colour are those of its run's style.
struct Cluster {
    enum class Kind : quint8 { Text, Tab, Ellipsis, Attachment };
    int from = 0;
    int length = 0;
    int style = 0;
    qreal width = 0;
    Kind kind = Kind::Text;
    bool space = false;        // hangs at a line's end
    bool breakBefore = false;  // a line may start here
};

using Clusters = std::vector<Cluster>;

struct Paragraph {
    NSTextAlignment alignment = NSTextAlignment::Left;
    NSLineBreakMode mode = NSLineBreakMode::WordWrapping;
    qreal lineSpacing = 0;
    qreal emptyAscent = 0;     // metrics of an empty line
    qreal emptyDescent = 0;
};

// The styles and paragraph settings of one layout, each read once per run.
class Styles {
public:
    Styles(const NSAttributedString& text, const QFont& font, const TextMeasure::Options& options)
        : text_(text), s_(text.string()), font_(font), options_(options)
    {
    }

    const QString& string() const { return s_; }
    RunStyle& operator[](int index) { return styles_[size_t(index)]; }

    int styleAt(int at)
    {
        if (styles_.empty() || at < run_.location || at >= run_.end())
            styles_.push_back(styleOf(text_.attributesAt(at, &run_), font_));
        return int(styles_.size()) - 1;
    }

    Paragraph paragraphAt(int start)
    {
        const int at = start < s_.size() ? start : qMax(0, start - 1);
        if (paragraphRead_ && at >= paragraphRun_.location && at < paragraphRun_.end())
            return paragraph_;
        const auto attrs = text_.attributesAt(at, &paragraphRun_);
        const NSParagraphStyle style = NSAttributedString::paragraphStyleOf(attrs).value_or(
            NSParagraphStyle{options_.lineSpacing, std::nullopt, std::nullopt});
        paragraph_.alignment = effectiveAlignment(style.alignment.value_or(options_.alignment));
        paragraph_.mode = style.lineBreakMode.value_or(options_.lineBreakMode);
        paragraph_.lineSpacing = style.lineSpacing;
        const QFontMetricsF fm(NSAttributedString::fontOf(attrs).value_or(font_));
        paragraph_.emptyAscent = fm.ascent();
        paragraph_.emptyDescent = fm.descent();
        paragraphRead_ = true;
        return paragraph_;
    }

    Cluster ellipsisLike(const Cluster& model)
    {
        RunStyle& style = (*this)[model.style];
        if (style.ellipsisWidth < 0)
            style.ellipsisWidth = advanceOf(kEllipsis, style);
        Cluster c;
        c.style = model.style;
        c.kind = Cluster::Kind::Ellipsis;
        c.width = style.ellipsisWidth;
        return c;
    }

    QStringView textOf(const Cluster& c) const
    {
        switch (c.kind) {
        case Cluster::Kind::Tab: return u" ";
        case Cluster::Kind::Ellipsis: return kEllipsis;
        case Cluster::Kind::Attachment: return {};
        case Cluster::Kind::Text: break;
        }
        return QStringView(s_).mid(c.from, c.length);
    }

private:
    const NSAttributedString& text_;
    const QString& s_;
    QFont font_;
    const TextMeasure::Options& options_;
    std::vector<RunStyle> styles_;
    NSRange run_{0, 0};
    Paragraph paragraph_;
    NSRange paragraphRun_{0, 0};
    bool paragraphRead_ = false;
};

// The clusters of one paragraph, read from the text as the lines need them.
class ParagraphReader {
public:
    ParagraphReader(Styles& styles, int start) : styles_(styles), start_(start), pos_(start) {}

    bool next(Cluster& c)
    {
        if (queue_.empty() && !fill())
            return false;
        c = queue_.front();
        queue_.pop_front();
        return true;
    }
    // Gives clusters back, to be read again in the same order.
    void unread(const Cluster* first, const Cluster* last)
    {
        while (last != first) queue_.push_front(*--last);
    }
    void unread(const Cluster& c) { queue_.push_front(c); }
    bool atEnd() { return queue_.empty() && !fill(); }
    // Where the paragraph ends (its separator or the text's end); known once
    // atEnd() is true.
    int end() const { return end_; }
    void readAll(Clusters& out)
    {
        for (Cluster c; next(c);) out.push_back(c);
    }

private:
    bool fill()
    {
        const QString& s = styles_.string();
        while (!done_) {
            const int limit = int(qMin<qsizetype>(s.size(), qsizetype(pos_) + window_));
            int end = pos_;
            while (end < limit && !isParagraphSeparator(s.at(end))) ++end;
            const bool complete = end < limit || limit == s.size();
            if (end == pos_ && complete) {
                done_ = true;
                end_ = end;
                return false;
            }
            // Only clusters that end well inside an open window are taken.
            const int trusted = complete ? end : end - kContext;
            const QString graphemeText = QString::fromRawData(s.constData() + pos_, end - pos_);
            // A window of characters that are each a cluster of their own
            // spares finding cluster boundaries.
            const bool oneUnitEach = std::all_of(graphemeText.cbegin(), graphemeText.cend(), isAlwaysOwnCluster);
            std::optional<QTextBoundaryFinder> graphemes;
            if (!oneUnitEach)
                graphemes.emplace(QTextBoundaryFinder::Grapheme, graphemeText);
            const auto nextBoundary = [&](qsizetype at) {
                return oneUnitEach ? (at < graphemeText.size() ? at + 1 : -1) : graphemes->toNextBoundary();
            };
            const int left = qMax(start_, pos_ - kContext);
            // Made once a cluster is taken: a window inside one long cluster
            // needs no line breaks.
            std::optional<QTextBoundaryFinder> lines;
            int from = pos_;
            for (qsizetype b = nextBoundary(0); b > 0 && pos_ + b <= trusted; b = nextBoundary(b)) {
                const int to = pos_ + int(b);
                if (!lines) lines.emplace(QTextBoundaryFinder::Line, s.constData() + left, end - left);
                lines->setPosition(from - left);
                // Of a very long cluster only its start is laid out.
                queue_.push_back(makeCluster(from, int(shownClusterEnd(s, from, to)),
                                             from > start_ && lines->isAtBoundary()));
                from = to;
            }
            if (window_ < (1 << 28)) window_ *= 2;
            if (from == pos_)
                continue;  // one cluster longer than the window
            pos_ = from;
            if (complete && pos_ >= end) {
                done_ = true;
                end_ = end;
            }
            return true;
        }
        return false;
    }

    Cluster makeCluster(int from, int to, bool breakBefore)
    {
        Cluster c;
        c.from = from;
        c.length = to - from;
        c.style = styles_.styleAt(from);
        c.breakBefore = breakBefore;
        RunStyle& style = styles_[c.style];
        const QStringView text = QStringView(styles_.string()).mid(from, c.length);
        const bool single = text.size() == 1;
        if (style.attachment && single && text.at(0) == QChar::ObjectReplacementCharacter) {
            c.kind = Cluster::Kind::Attachment;
            c.width = style.attachmentBounds.width();
            return c;
        }
        if (single && text.at(0) == QLatin1Char('\t')) {
            c.kind = Cluster::Kind::Tab;
            c.width = style.metrics.horizontalAdvance(QLatin1Char(' ')) * 4;
            c.space = true;
            return c;
        }
        c.space = single && text.at(0).isSpace();
        c.width = advanceOf(text, style);
        return c;
    }

    Styles& styles_;
    const int start_;
    int pos_;
    int end_ = -1;
    int window_ = kFirstWindow;
    bool done_ = false;
    std::deque<Cluster> queue_;
};

qreal widthOf(const Cluster* first, const Cluster* last)
{
    qreal w = 0;
    for (; first != last; ++first) w += first->width;
    return w;
}

// The end of `cs` without the blanks that hang at it.
const Cluster* trimmedEnd(const Clusters& cs)
{
    const Cluster* end = cs.data() + cs.size();
    while (end != cs.data() && end[-1].space) --end;
    return end;
}

void trimEnd(Clusters& cs)
{
    cs.resize(size_t(trimmedEnd(cs) - cs.data()));
}

void trimStart(Clusters& cs)
{
    auto first = cs.begin();
    while (first != cs.end() && first->space) ++first;
    cs.erase(cs.begin(), first);
}

TextMeasure::Line makeLine(const Clusters& cs, const Paragraph& p, qreal maxWidth, Styles& styles)
{
    TextMeasure::Line line;
    line.alignment = p.alignment;
    if (cs.empty()) {
        line.ascent = p.emptyAscent;
        line.descent = p.emptyDescent;
        return line;
    }
    qreal x = 0;
    int lastStyle = -1;
    for (const Cluster& c : cs) {
        const RunStyle& style = styles[c.style];
        const bool image = c.kind == Cluster::Kind::Attachment;
        line.ascent = qMax(line.ascent, image ? style.attachmentAscent : style.ascent);
        line.descent = qMax(line.descent, image ? style.attachmentDescent : style.descent);
        TextMeasure::Fragment* last = line.fragments.isEmpty() ? nullptr : &line.fragments.last();
        if (last && !last->attachment && !image
            && (c.style == lastStyle || (last->font == style.font && last->color == style.color))) {
            last->text += styles.textOf(c);
            last->width += c.width;
        } else {
            TextMeasure::Fragment f;
            f.text = styles.textOf(c).toString();
            f.font = style.font;
            f.color = style.color;
            f.x = x;
            f.width = c.width;
            if (image) {
                f.attachment = style.attachment;
                f.attachmentBounds = style.attachmentBounds;
            }
            line.fragments.append(f);
        }
        lastStyle = c.style;
        x += c.width;
    }
    line.width = widthOf(cs.data(), trimmedEnd(cs));
    if (maxWidth > 0) line.width = qMin(line.width, maxWidth);
    return line;
}

// The line that starts at the reader's next cluster when wrapping in
// `maxWidth` (<= 0: the whole paragraph); what follows it stays unread.
void takeLine(ParagraphReader& reader, Clusters& line, NSLineBreakMode mode, qreal maxWidth)
{
    line.clear();
    qreal w = 0;
    size_t lastBreak = 0;
    for (Cluster c; reader.next(c);) {
        const size_t j = line.size();
        if (maxWidth > 0 && j > 0) {
            if (c.breakBefore) lastBreak = j;
            if (!c.space && w + c.width > maxWidth + kFitSlack) {
                reader.unread(c);
                if (mode != NSLineBreakMode::CharWrapping && lastBreak > 0) {
                    reader.unread(line.data() + lastBreak, line.data() + line.size());
                    line.resize(lastBreak);
                }
                return;
            }
        }
        w += c.width;
        line.push_back(c);
    }
}

// The rest of the paragraph shortened at its end to `maxWidth`, reading no
// further than the cluster that no longer fits.
Clusters truncateTail(ParagraphReader& reader, qreal maxWidth, Styles& styles)
{
    Clusters kept;
    qreal w = 0;
    Cluster c;
    bool more = false;  // text other than blanks follows what is kept
    while (reader.next(c)) {
        if (w + c.width + styles.ellipsisLike(c).width > maxWidth + kFitSlack) {
            more = !c.space;
            for (Cluster after; !more && reader.next(after);) more = !after.space;
            break;
        }
        w += c.width;
        kept.push_back(c);
    }
    trimEnd(kept);
    if (!more && kept.empty()) return kept;
    kept.push_back(styles.ellipsisLike(more ? c : kept.back()));
    return kept;
}

// The rest of the paragraph, `cs`, shortened at its start or in its middle.
Clusters truncateHeadOrMiddle(Clusters cs, NSLineBreakMode mode, qreal maxWidth, Styles& styles)
{
    trimEnd(cs);
    if (cs.empty()) return cs;
    const Cluster dots = styles.ellipsisLike(cs.front());
    if (mode == NSLineBreakMode::TruncatingHead) {
        qreal w = dots.width;
        size_t first = cs.size();
        while (first > 0 && w + cs[first - 1].width <= maxWidth + kFitSlack) w += cs[--first].width;
        Clusters kept(cs.begin() + qsizetype(first), cs.end());
        trimStart(kept);
        kept.insert(kept.begin(), dots);
        return kept;
    }
    Clusters head, tail;
    qreal w = dots.width;
    qsizetype a = 0, b = qsizetype(cs.size()) - 1;
    bool fromHead = true;
    while (a <= b) {
        const Cluster& next = fromHead ? cs[size_t(a)] : cs[size_t(b)];
        if (w + next.width > maxWidth + kFitSlack) break;
        w += next.width;
        if (fromHead) head.push_back(cs[size_t(a++)]);
        else tail.push_back(cs[size_t(b--)]);
        fromHead = !fromHead;
    }
    std::reverse(tail.begin(), tail.end());
    trimEnd(head);
    trimStart(tail);
    head.push_back(dots);
    head.insert(head.end(), tail.begin(), tail.end());
    return head;
}

// The last line shown in Clipping mode: the rest of the paragraph as far as
// it can be seen in `maxWidth`.
void extendClipped(ParagraphReader& reader, Clusters& line, qreal maxWidth)
{
    qreal w = widthOf(line.data(), line.data() + line.size());
    for (Cluster c; !(maxWidth > 0 && w > maxWidth + kFitSlack && !line.empty() && !line.back().space)
                    && reader.next(c);) {
        w += c.width;
        line.push_back(c);
    }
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
    Styles styles(text, font, options);
    const QString& s = text.string();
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

    Clusters cs;
    bool stop = false;
    int start = 0;
    while (!stop) {
        const Paragraph p = styles.paragraphAt(start);
        ParagraphReader reader(styles, start);
        do {
            bool last = options.numberOfLines > 0 && lineCount == options.numberOfLines - 1;
            if (!last && options.maxHeight > 0) {
                // The line after this one would not fit: this is the last one shown.
                const qreal step = p.emptyAscent + p.emptyDescent;
                const qreal next = y + (lineCount > 0 ? p.lineSpacing : 0) + step + p.lineSpacing + step;
                last = next > options.maxHeight + kFitSlack;
            }
            takeLine(reader, cs, p.mode, options.maxWidth);
            const bool textEnds = reader.atEnd() && reader.end() >= s.size();
            if (!last || textEnds) {
                place(makeLine(cs, p, options.maxWidth, styles), p.lineSpacing);
                if (last) stop = true;
                continue;
            }
            // The last line shown, with more text after it.
            if (isTruncating(p.mode)) {
                reader.unread(cs.data(), cs.data() + cs.size());
                const qreal room = options.maxWidth > 0 ? options.maxWidth : kNoLimit;
                if (p.mode == NSLineBreakMode::TruncatingTail) {
                    cs = truncateTail(reader, room, styles);
                } else {
                    cs.clear();
                    reader.readAll(cs);
                    cs = truncateHeadOrMiddle(std::move(cs), p.mode, room, styles);
                }
            } else if (p.mode == NSLineBreakMode::Clipping) {
                extendClipped(reader, cs, options.maxWidth);
            }
            place(makeLine(cs, p, options.maxWidth, styles), p.lineSpacing);
            out.truncated = true;
            stop = true;
        } while (!stop && !reader.atEnd());
        if (stop) break;
        const int end = reader.end();
        if (end >= s.size()) break;
        start = end + 1;
        if (s.at(end) == QLatin1Char('\r') && start < s.size() && s.at(start) == QLatin1Char('\n')) ++start;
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

qsizetype TextMeasureShown::cutLength(QStringView text, qsizetype limit)
{
    if (limit <= 0) return 0;
    if (text.size() <= limit) return text.size();
    // A character never splits: the cut moves back to the start of the
    // cluster it falls in, unless that cluster is longer than is shown of
    // it. The window reaches far enough past the limit to tell.
    const qsizetype window = qMin<qsizetype>(text.size(), limit + kClusterUnits + 1);
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.data(), window);
    graphemes.setPosition(limit);
    if (graphemes.isAtBoundary()) return limit;
    const qsizetype start = qMax<qsizetype>(0, graphemes.toPreviousBoundary());
    graphemes.setPosition(limit);
    const qsizetype end = graphemes.toNextBoundary();
    if (end >= 0 && end - start <= kClusterUnits) return start;
    return shownClusterEnd(text, start, qMin(limit, start + kClusterUnits));
}

QString TextMeasureShown::excerpt(const QString& text, int limit)
{
    if (text.size() <= limit) return text;
    return text.left(cutLength(text, limit)) + kEllipsis;
}

NSAttributedString TextMeasureShown::excerpt(const NSAttributedString& text, int limit)
{
    if (text.length() <= limit) return text;
    const int cut = int(cutLength(text.string(), limit));
    NSAttributedString shown = text.attributedSubstring(NSRange{0, cut});
    NSAttributedString::Attributes plain = text.attributesAt(qMax(0, cut - 1));
    plain.remove(QString::fromLatin1(kAttachmentAttributeName));
    shown.append(NSAttributedString(kEllipsis, plain));
    return shown;
}

std::pair<qreal, qreal> TextMeasureShown::inkExtent(const TextMeasure::Layout& layout)
{
    qreal top = 0;
    qreal bottom = 0;
    bool any = false;
    const auto extend = [&](qreal from, qreal to) {
        top = any ? qMin(top, from) : from;
        bottom = any ? qMax(bottom, to) : to;
        any = true;
    };
    for (const TextMeasure::Line& line : layout.lines) {
        const qreal baseline = line.baseline();
        for (const TextMeasure::Fragment& f : line.fragments) {
            if (f.attachment) {
                const QRectF b = f.attachmentBounds;
                extend(baseline - b.y() - b.height(), baseline - b.y());
                continue;
            }
            const QRectF ink = QFontMetricsF(f.font).tightBoundingRect(f.text);
            if (!ink.isEmpty()) extend(baseline + ink.top(), baseline + ink.bottom());
        }
    }
    return {top, bottom};
}
