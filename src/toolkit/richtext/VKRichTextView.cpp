#include "toolkit/richtext/VKRichTextView.h"

#include "foundation/AppConfig.h"
#include "toolkit/richtext/CTRunDelegate.h"
#include "toolkit/richtext/UIRichTextRun.h"
#include "toolkit/richtext/VKRichTextRunAt.h"
#include "toolkit/richtext/VKRichTextRunEmoji.h"
#include "toolkit/richtext/VKRichTextRunShortURL.h"
#include "toolkit/richtext/VKRichTextRunTopic.h"
#include "ui/TextMeasureShown.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>
#include <limits>

namespace {

// How much of a text of our own is decorated: the laid-out start (the "…"
// after it has plain attributes of its own).
constexpr int kDecoratedLength = VKRichTextView::kMaxLaidOutLength;

// The placeholder boxes of a text: where they are and how they sit on the line.
struct Placeholder {
    int index = 0;
    double ascent = 0;
    double descent = 0;
};

} // namespace

std::optional<NSMutableAttributedString> VKRichTextView::createAttributedStringWithText(const QString& text,
                                                                                       const QFont& font,
                                                                                       double lineSpace,
                                                                                       const QColor& textColor,
                                                                                       const QColor&)
{
    if (text.isNull())
        return std::nullopt;
    NSParagraphStyle paragraph;
    paragraph.lineSpacing = lineSpace;
    paragraph.lineBreakMode = NSLineBreakMode::CharWrapping;
    NSMutableAttributedString string(text);
    const NSRange whole{0, string.length()};
    string.addAttribute(QString::fromLatin1(kFontAttributeName), font, whole);
    string.addAttribute(QString::fromLatin1(kParagraphStyleAttributeName), QVariant::fromValue(paragraph), whole);
    string.addAttribute(QString::fromLatin1(kForegroundColorAttributeName), textColor, whole);
    return string;
}

namespace {

// The runs of every kind the mask selects; those that start from
// `decoratedBelow` on in the final text are made but leave the text plain
// (the caller lays out no further: a long text would otherwise cost a
// decoration for every token it will never show); without
// `runsPastDecoration`, a kind whose runs land where they were made (see
// below) does not make them. A kind knows where its
// runs end up when no kind after it changes the text's length: mentions
// shorten it (only where an "@" is), topics keep it, emoji shorten it (only
// where a "[" is); rewriting brings in neither sign.
QList<VKRichTextRunPtr> createTextRuns(NSMutableAttributedString& string, quint64 runTypeList,
                                       const QColor& runColor, int decoratedBelow, bool runsPastDecoration = true)
{
    constexpr int kAll = std::numeric_limits<int>::max();
    const bool faces = (runTypeList & VKRichTextView::kRunTypeEmoji) && string.string().contains(QLatin1Char('['));
    const bool mentions = (runTypeList & VKRichTextView::kRunTypeAt) && string.string().contains(QLatin1Char('@'));
    const int beforeMentions = faces || mentions ? kAll : decoratedBelow;
    const int beforeFaces = faces ? kAll : decoratedBelow;
    QList<VKRichTextRunPtr> runs;
    if (runTypeList & VKRichTextView::kRunTypeShortURL)
        runs += VKRichTextRunShortURL::runsForAttributedString(string, beforeMentions, runsPastDecoration);
    if (runTypeList & VKRichTextView::kRunTypeAt)
        runs += VKRichTextRunAt::runsForAttributedString(string, runColor, beforeFaces, runsPastDecoration);
    if (runTypeList & VKRichTextView::kRunTypeTopic)
        runs += VKRichTextRunTopic::runsForAttributedString(string, runColor, beforeFaces, runsPastDecoration);
    if (runTypeList & VKRichTextView::kRunTypeEmoji)
        runs += VKRichTextRunEmoji::runsForAttributedString(string, decoratedBelow, runsPastDecoration);
    return runs;
}

} // namespace

QList<VKRichTextRunPtr> VKRichTextView::createTextRunsWithAttString(NSMutableAttributedString& string,
                                                                    quint64 runTypeList, const QColor& runColor)
{
    return createTextRuns(string, runTypeList, runColor, std::numeric_limits<int>::max());
}

namespace {

struct LineMetrics {
    double top = 0;
    double ascent = 0;
    double height = 0;
    // What the line's glyphs take: its advance, or more where the last glyph
    // reaches past it (a "/" or "\" leans out). Laid out again at this width
    // rounded up, the line keeps all its characters.
    double width = 0;
    int start = 0;
    int length = 0;
};

// The string laid out as the label lays it out, wrapping anywhere inside
// `size`: each placeholder box is extra advance on its character, with its
// own ascent and descent; a line gets the gap of 3 points. Only the lines
// that fit the height are kept. Drawing and measuring share it, so a text
// drawn fits the room measured for it.
struct LaidText {
    std::unique_ptr<QTextLayout> layout;
    QList<LineMetrics> lines;
    // How many units of the string are laid out as themselves; a long
    // string's "…" follows them.
    int ownLength = 0;
};

// The most placeholder boxes one format range holds (see layOut).
constexpr int kBoxesPerRange = 16;

const QString& kEllipsis()
{
    static const QString ellipsis(QChar(0x2026));
    return ellipsis;
}

// Cut as labels cut: between characters, and a very long character (a
// letter under thousands of marks) after its shown start.
int boundedLength(const QString& text)
{
    return int(TextMeasureShown::cutLength(text, VKRichTextView::kMaxLaidOutLength));
}

// The first kMaxLaidOutLength units of a long string and "…" in the plain
// attributes of the last unit kept (no run, box or picture of its own).
NSMutableAttributedString boundedString(const NSMutableAttributedString& string)
{
    const int cut = boundedLength(string.string());
    NSMutableAttributedString bounded = string.attributedSubstring(NSRange{0, cut});
    NSAttributedString::Attributes plain = string.attributesAt(qMax(0, cut - 1));
    for (const char* name : {kCTRunDelegateAttributeName, kVKRichTextRunSelfAttributedName,
                             kCTRunRichTextAttributedName, kAttachmentAttributeName})
        plain.remove(QString::fromLatin1(name));
    if (const std::optional<QColor> colour = NSAttributedString::colorOf(plain); colour && colour->alpha() == 0)
        plain.remove(QString::fromLatin1(kForegroundColorAttributeName));
    bounded.append(NSAttributedString(kEllipsis(), plain));
    return bounded;
}

LaidText layOut(const NSMutableAttributedString& whole, const QSizeF& size)
{
    std::optional<NSMutableAttributedString> bounded;
    if (whole.length() > VKRichTextView::kMaxLaidOutLength)
        bounded = boundedString(whole);
    const NSMutableAttributedString& string = bounded ? *bounded : whole;
    // A box stands on a blank in the string; laid out as a blank it would
    // hang past the end of its line with no width. The layout sees a
    // character that takes room and wraps like any other (drawn clear).
    static const QChar kBoxChar(0x53E3);
    QString text = string.string();
    QList<QTextLayout::FormatRange> formats;
    QList<Placeholder> placeholders;
    QFont baseFont;
    bool haveBase = false;
    // The box format of the last placeholder: boxes of one font and width
    // share it, so a text of many emoji builds it (and resolves its font) once.
    struct BoxLook {
        QFont font;
        double width = 0;
        QTextCharFormat format;
    };
    std::optional<BoxLook> boxLook;
    static const QString kForeground = QString::fromLatin1(kForegroundColorAttributeName);
    static const QString kDelegate = QString::fromLatin1(kCTRunDelegateAttributeName);
    for (const NSAttributedString::Run& run : string.runs()) {
        const QFont runFont = NSAttributedString::fontOf(run.attributes).value_or(QFont());
        if (!haveBase) {
            baseFont = runFont;
            haveBase = true;
        }
        QTextLayout::FormatRange range;
        range.start = run.range.location;
        range.length = run.range.length;
        // A run in the layout's own font leaves the font out of its format:
        // it is laid out in that font all the same, without Qt resolving a
        // font anew for every run of every text.
        if (runFont != baseFont)
            range.format.setFont(runFont);
        const QVariant colour = run.attributes.value(kForeground);
        if (colour.canConvert<QColor>())
            range.format.setForeground(colour.value<QColor>());
        const auto delegate = run.attributes.value(kDelegate).value<CTRunDelegatePtr>();
        if (delegate) {
            const double width = delegate->width ? delegate->width() : 0;
            if (!boxLook || boxLook->font != runFont || boxLook->width != width) {
                const QFontMetricsF metrics(runFont);
                QTextCharFormat format = range.format;
                format.setFont(runFont);
                format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                format.setFontLetterSpacing(width - metrics.horizontalAdvance(kBoxChar));
                // The box is drawn by its run, not as a glyph.
                format.setForeground(Qt::transparent);
                boxLook = BoxLook{runFont, width, format};
            }
            QTextLayout::FormatRange box;
            box.length = 1;
            box.format = boxLook->format;
            const double ascent = delegate->ascent ? delegate->ascent() : 0;
            const double descent = delegate->descent ? delegate->descent() : 0;
            for (int i = 0; i < run.range.length; ++i) {
                const int index = run.range.location + i;
                text[index] = kBoxChar;
                // Boxes side by side in one format are one range: Qt
                // resolves a font and shapes once per range, and a row of
                // emoji would otherwise cost that for every one of them. A
                // range holds a bounded number of boxes all the same: Qt
                // finds where a line starts inside a range by walking the
                // range from its start, for every position asked on the line.
                QTextLayout::FormatRange* last = formats.isEmpty() ? nullptr : &formats.last();
                if (last && last->start + last->length == index && last->length < kBoxesPerRange &&
                    last->format == box.format) {
                    ++last->length;
                } else {
                    box.start = index;
                    formats.append(box);
                }
                placeholders.append({index, ascent, descent});
            }
            continue;
        }
        formats.append(range);
    }

    LaidText laid;
    laid.ownLength = bounded ? bounded->length() - static_cast<int>(kEllipsis().size()) : whole.length();
    laid.layout = std::make_unique<QTextLayout>(text, baseFont);
    QTextLayout& layout = *laid.layout;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    double y = 0;
    int nextBox = 0;   // boxes are in text order, as are the lines
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(size.width());
        double ascent = line.ascent();
        double descent = line.descent();
        const int start = line.textStart();
        const int end = start + line.textLength();
        while (nextBox < placeholders.size() && placeholders.at(nextBox).index < start)
            ++nextBox;
        for (int b = nextBox; b < placeholders.size() && placeholders.at(b).index < end; ++b) {
            ascent = std::max(ascent, placeholders.at(b).ascent);
            descent = std::max(descent, placeholders.at(b).descent);
        }
        const double height = ascent + descent + line.leading() + VKRichTextView::kMeasureLineGap;
        if (y + height > size.height())
            break;
        // The line's own ascent may be smaller than a box's: its baseline sits lower.
        line.setPosition(QPointF(0, y + ascent - line.ascent()));
        laid.lines.append({y, ascent, height, std::max(line.naturalTextWidth(), line.horizontalAdvance()), start,
                           line.textLength()});
        y += height;
    }
    layout.endLayout();
    return laid;
}

} // namespace

namespace {

// The measure of both boundingRectWithSize, decorating emoji below
// `decoratedBelow` only.
QRectF measured(const QSizeF& size, NSMutableAttributedString& string, const QColor& runColor, int decoratedBelow)
{
    // The runs are not kept: only the decorated start is laid out.
    createTextRuns(string, VKRichTextView::kDefaultRunTypeList, runColor, decoratedBelow, false);
    if (string.isEmpty())
        return {};
    const LaidText laid = layOut(string, size);
    if (laid.lines.isEmpty())
        return {};
    if (laid.lines.size() > 1) {
        double height = 0;
        for (const LineMetrics& line : laid.lines)
            height += line.height;
        return QRectF(0, 0, size.width(), height);
    }
    // Whole points: the label lays the line out again at this width. The
    // line fitted the size's own width, so that width holds it too.
    return QRectF(0, 0, std::min(std::ceil(laid.lines.first().width), size.width()),
                  VKRichTextView::roundSingleLineHeight(laid.lines.first().height));
}

} // namespace

QRectF VKRichTextView::boundingRectWithSize(const QSizeF& size, const QFont&, NSMutableAttributedString& string,
                                            const QColor& runColor)
{
    return measured(size, string, runColor, std::numeric_limits<int>::max());
}

QRectF VKRichTextView::boundingRectWithSize(const QSizeF& size, const QFont& font, const QString& text, double,
                                            const QColor& textColor, const QColor& runColor)
{
    std::optional<NSMutableAttributedString> string =
        createAttributedStringWithText(text, font, kMeasureLineGap, textColor, runColor);
    if (!string)
        return {};
    // The string is our own: what lies past the laid-out start need not be
    // decorated.
    return measured(size, *string, runColor, kDecoratedLength);
}

QString VKRichTextView::boundedText(const QString& text)
{
    if (text.size() <= kMaxLaidOutLength)
        return text;
    return text.left(boundedLength(text)) + kEllipsis();
}

double VKRichTextView::roundSingleLineHeight(double height)
{
    const float value = static_cast<float>(height);
    if (AppConfig::shared().systemVersion().toFloat() >= 9.0f) {
        const float whole = std::floor(value);
        return value - whole < 0.5f ? whole + 0.5f : std::ceil(value);
    }
    return std::ceil(value);
}

void VKRichTextView::drawRect(QPainter& painter, const QRectF&)
{
    // Without a text the last runs and rectangles stay.
    if (text_.isNull())
        return;
    runs_.clear();
    runRects_.clear();
    std::optional<NSMutableAttributedString> built;
    if (!attributedText_) {
        built = createAttributedStringWithText(text_, font_, lineSpace_, textColor_, runColor_);
        if (!built)
            return;
    }
    NSMutableAttributedString& string = attributedText_ ? *attributedText_ : *built;
    // A string built here is drawn and dropped: past the laid-out start it
    // need not be decorated. A given one is decorated whole, as it is kept.
    runs_ = createTextRuns(string, runTypeList_, runColor_,
                           built ? kDecoratedLength : std::numeric_limits<int>::max());
    showText_ = string.string();

    const LaidText laid = layOut(string, QSizeF(bounds().width(), bounds().height() + kMeasureLineGap));
    const QString runKey = QString::fromLatin1(kVKRichTextRunSelfAttributedName);
    const QList<NSAttributedString::Run> pieces = string.runs();
    int firstPiece = 0;   // each line walks only the pieces it holds
    for (int l = 0; l < laid.lines.size(); ++l) {
        const LineMetrics& metrics = laid.lines.at(l);
        const QTextLine line = laid.layout->lineAt(l);
        const double baseline = metrics.top + metrics.ascent;
        // The "…" of a long text is no part of the run of the whole text
        // that goes on at its place.
        const int lineEnd = std::min(metrics.start + metrics.length, laid.ownLength);
        while (firstPiece < pieces.size() && pieces.at(firstPiece).range.end() <= metrics.start)
            ++firstPiece;
        // Runs side by side share an edge: where one ends the next starts,
        // and asking the line for a position costs a walk over its glyphs.
        int knownEdge = -1;
        double knownEdgeX = 0;
        const auto xAt = [&](int position) {
            if (position != knownEdge) {
                knownEdge = position;
                knownEdgeX = line.cursorToX(position);
            }
            return knownEdgeX;
        };
        for (int p = firstPiece; p < pieces.size() && pieces.at(p).range.location < lineEnd; ++p) {
            const NSAttributedString::Run& piece = pieces.at(p);
            const auto run = piece.attributes.value(runKey).value<VKRichTextRunPtr>();
            if (!run)
                continue;
            const int start = std::max<int>(piece.range.location, metrics.start);
            const int end = std::min<int>(piece.range.location + piece.range.length, lineEnd);
            if (start >= end)
                continue;
            const double x = xAt(start);
            const double w = xAt(end) - x;
            if (run->isDrawSelf()) {
                const double a = run->richTextRunGetAscent();
                const double d = run->richTextRunGetDescent();
                const QRectF box(x, baseline - a, w, a - d);
                run->drawRunWithRect(painter, box);
                runRects_.append({box, run});
            } else {
                const double a = line.ascent();
                const double d = line.descent();
                runRects_.append({QRectF(x, baseline - a, w, a + d), run});
            }
        }
    }
    // The text over the pictures the runs drew: the lines that were laid,
    // not the one that did not fit (it was never placed and would land on
    // the first).
    for (int l = 0; l < laid.lines.size(); ++l)
        laid.layout->lineAt(l).draw(&painter, QPointF(0, 0));
}
