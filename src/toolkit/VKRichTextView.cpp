/*
 * Builds the attributed text of a message, turns its links, mentions, topics and emoji into runs,
 * and measures the result without a view. The text form of the measure builds a string and hands
 * it to the attributed form, which rewrites that string before laying it out. Measuring therefore
 * works on the display text, not the raw one, and changes the string it is given. Line heights are
 * summed by hand because placeholder boxes can be taller than the font.
 */
#include "toolkit/VKRichTextView.h"

#include "foundation/AppConfig.h"
#include "toolkit/CTRunDelegate.h"
#include "toolkit/VKRichTextRunAt.h"
#include "toolkit/VKRichTextRunEmoji.h"
#include "toolkit/VKRichTextRunShortURL.h"
#include "toolkit/VKRichTextRunTopic.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <QTextOption>
#include <cmath>

namespace {

// The placeholder boxes of a text: where they are and how they sit on the line.
struct Placeholder {
    // Position in the rewritten text; each character of a placeholder range has its own entry.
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
    // Only a null text gives nothing; an empty one gives an empty string, which the measure later
    // turns into an empty rectangle.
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

QList<VKRichTextRunPtr> VKRichTextView::createTextRunsWithAttString(NSMutableAttributedString& string,
                                                                    quint64 runTypeList, const QColor& runColor)
{
    QList<VKRichTextRunPtr> runs;
    // Links go first, so an '@' or '#' inside a matched address is already gone when the mention
    // and topic patterns scan. The default mask 0x10115 is 0x10000 + 0x100 + 0x10 + 0x4 + 0x1,
    // which selects all four kinds.
    if (runTypeList & kRunTypeShortURL)
        runs += VKRichTextRunShortURL::runsForAttributedString(string);
    if (runTypeList & kRunTypeAt)
        runs += VKRichTextRunAt::runsForAttributedString(string, runColor);
    if (runTypeList & kRunTypeTopic)
        runs += VKRichTextRunTopic::runsForAttributedString(string, runColor);
    if (runTypeList & kRunTypeEmoji)
        runs += VKRichTextRunEmoji::runsForAttributedString(string);
    return runs;
}

QRectF VKRichTextView::boundingRectWithSize(const QSizeF& size, const QFont& font, const QString& text, double,
                                            const QColor& textColor, const QColor& runColor)
{
    std::optional<NSMutableAttributedString> string =
        createAttributedStringWithText(text, font, kMeasureLineGap, textColor, runColor);
    if (!string)
        return {};
    return boundingRectWithSize(size, font, *string, runColor);
}

QRectF VKRichTextView::boundingRectWithSize(const QSizeF& size, const QFont&, NSMutableAttributedString& string,
                                            const QColor& runColor)
{
    // Has to come before the fonts and positions are read, since it shortens the text and attaches
    // the boxes. The returned runs are not needed; the string carries what the measure uses.
    createTextRunsWithAttString(string, kDefaultRunTypeList, runColor);
    if (string.isEmpty())
        return {};

    // Fonts per range, and each placeholder as extra advance on its character
    // (the box is as wide as the run says) with its own ascent and descent.
    QList<QTextLayout::FormatRange> formats;
    QList<Placeholder> placeholders;
    QFont baseFont;
    bool haveBase = false;
    for (const NSAttributedString::Run& run : string.runs()) {
        const QFont runFont = NSAttributedString::fontOf(run.attributes).value_or(QFont());
        // The font of the first run becomes the layout's base font; the format ranges set the
        // fonts of the individual stretches.
        if (!haveBase) {
            baseFont = runFont;
            haveBase = true;
        }
        QTextLayout::FormatRange range;
        range.start = run.range.location;
        range.length = run.range.length;
        range.format.setFont(runFont);
        // Without the attribute this is a null pointer, and the run is treated as plain text.
        const auto delegate =
            run.attributes.value(QString::fromLatin1(kCTRunDelegateAttributeName)).value<CTRunDelegatePtr>();
        if (delegate) {
            // Each character of the range is one box.
            const QFontMetricsF metrics(runFont);
            const double width = delegate->width ? delegate->width() : 0;
            for (int i = 0; i < run.range.length; ++i) {
                const int index = run.range.location + i;
                QTextLayout::FormatRange box = range;
                box.start = index;
                box.length = 1;
                box.format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
                // The spacing is added to the character's own advance, so a box 15 wide on a
                // character 6 wide gets 9 and advances by 15. It is negative for a box narrower
                // than its character.
                box.format.setFontLetterSpacing(width - metrics.horizontalAdvance(string.string().at(index)));
                formats.append(box);
                placeholders.append({index, delegate->ascent ? delegate->ascent() : 0,
                                     delegate->descent ? delegate->descent() : 0});
            }
            continue;
        }
        formats.append(range);
    }

    QTextLayout layout(string.string(), baseFont);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAnywhere);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.setFormats(formats);
    layout.beginLayout();
    struct LineMetrics {
        double height = 0;
        double advance = 0;
    };
    QList<LineMetrics> lines;
    double y = 0;
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width decides how many characters the line takes, so it must be set before the
        // metrics and the text range are read.
        line.setLineWidth(size.width());
        line.setPosition(QPointF(0, y));
        double ascent = line.ascent();
        double descent = line.descent();
        const int start = line.textStart();
        const int end = start + line.textLength();
        for (const Placeholder& box : std::as_const(placeholders)) {
            if (box.index >= start && box.index < end) {
                // A box can only enlarge the line: a smaller ascent, or a negative descent such as
                // the short link icon's, leaves the line's own value.
                ascent = std::max(ascent, box.ascent);
                descent = std::max(descent, box.descent);
            }
        }
        const double height = ascent + descent + line.leading() + kMeasureLineGap;
        // Only the lines that fit inside the limit's height are laid out.
        if (y + height > size.height())
            break;
        lines.append({height, line.horizontalAdvance()});
        y += height;
    }
    layout.endLayout();

    if (lines.isEmpty())
        return {};
    // Wrapped text reports the full given width, even if each line is narrower.
    if (lines.size() > 1) {
        double height = 0;
        for (const LineMetrics& line : std::as_const(lines))
            height += line.height;
        return QRectF(0, 0, size.width(), height);
    }
    return QRectF(0, 0, lines.first().advance, roundSingleLineHeight(lines.first().height));
}

double VKRichTextView::roundSingleLineHeight(double height)
{
    const float value = static_cast<float>(height);
    if (AppConfig::shared().systemVersion().toFloat() >= 9.0f) {
        const float whole = std::floor(value);
        // From 9.0 on, 23.2 gives 23.5 and 23.5 gives 24, and an exact 23 also becomes 23.5.
        // Before that, 23.2 gives 24 and 23 stays 23.
        return value - whole < 0.5f ? whole + 0.5f : std::ceil(value);
    }
    return std::ceil(value);
}
