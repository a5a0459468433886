/*
 * Lists where a pattern matches in a string, in the order RichTextPattern gives the matches; it
 * makes no runs and sets no attributes, so colouring is left to the caller.
 */
#include "toolkit/richtext/VKRichTextRunTopicChangeRangeColor.h"

#include "toolkit/richtext/RichTextPattern.h"

namespace VKRichTextRunTopicChangeRangeColor {

QList<NSRange> runsForAttributedString(const NSAttributedString& string, const QString& pattern,
                                       const QColor&)
{
    QList<NSRange> ranges;
    for (const QRegularExpressionMatch& match : RichTextPattern::matches(string.string(), pattern))
        ranges.append(RichTextPattern::rangeOf(match));
    return ranges;
}

} // namespace VKRichTextRunTopicChangeRangeColor
