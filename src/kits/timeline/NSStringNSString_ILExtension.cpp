/*
 * Replaces ranges of a text, or collects one capture group from a pattern's matches.
 */
#include "kits/timeline/NSStringNSString_ILExtension.h"

#include "toolkit/richtext/RichTextPattern.h"

namespace NSStringNSString_ILExtension {

QString replaceCharactersAtIndexes(const QString& text, const QList<NSRange>& indexes, const QString& replacement)
{
    QString result = text;
    int shift = 0;
    for (const NSRange& range : indexes) {
        // Ranges count in the original text; shift is how much earlier replacements shortened the
        // result, and a skipped range leaves it as it was.
        const int at = range.location - shift;
        if (at < 0 || at + range.length > result.size())
            continue;   // a range of another text: nothing to replace
        result.replace(at, range.length, replacement);
        shift += range.length - int(replacement.size());
    }
    return result;
}

std::optional<QStringList> itemsForPattern(const QString& text, const QString& pattern, int group)
{
    // Tested first, so a pattern without matches gives an empty list and not nothing.
    if (!RichTextPattern::compile(pattern))
        return std::nullopt;
    QStringList items;
    for (const auto& match : RichTextPattern::matches(text, pattern))
        items.append(match.captured(group));
    return items;
}

} // namespace NSStringNSString_ILExtension
