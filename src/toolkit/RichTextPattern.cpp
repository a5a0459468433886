/*
 * Finds a pattern in a text and swaps each match for its display form in place. rewrite() collects
 * the matches from the untouched text first and then replaces them from left to right, so it
 * converts old positions to new ones as it goes. A pattern that does not compile is logged and
 * acts like one without matches.
 */
#include "toolkit/RichTextPattern.h"

#include "foundation/DebugLog.h"

namespace RichTextPattern {

std::optional<QRegularExpression> compile(const QString& pattern)
{
    QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                               QRegularExpression::UseUnicodePropertiesOption);
    if (!expression.isValid()) {
        ZQLog(QStringLiteral("pattern does not compile: %1").arg(expression.errorString()));
        return std::nullopt;
    }
    return expression;
}

QList<QRegularExpressionMatch> matches(const QString& text, const QString& pattern)
{
    QList<QRegularExpressionMatch> found;
    const std::optional<QRegularExpression> expression = compile(pattern);
    if (!expression || text.isEmpty())
        return found;
    QRegularExpressionMatchIterator it = expression->globalMatch(text);
    while (it.hasNext())
        found.append(it.next());
    return found;
}

NSRange rangeOf(const QRegularExpressionMatch& match)
{
    return NSRange{static_cast<int>(match.capturedStart()), static_cast<int>(match.capturedLength())};
}

void rewrite(NSMutableAttributedString& string, const QString& pattern, const Display& display,
             const Rewritten& rewritten)
{
    // Characters removed so far, negative if the text grew: a 10-character match at 0 shown as 4
    // makes it 6, so a match found at 15 now starts at 9.
    int shift = 0;
    for (const QRegularExpressionMatch& match : matches(string.string(), pattern)) {
        const NSRange found = rangeOf(match);
        const int start = found.location - shift;
        const QString token = string.string().mid(start, found.length);
        const std::optional<QString> shown = display(token);
        if (!shown)
            continue;
        shift += found.length - static_cast<int>(shown->size());
        string.replaceCharacters(NSRange{start, found.length}, *shown);
        // Runs after the replacement, so `start` fits the new text. The callback must not change
        // the text's length, or later positions go wrong.
        rewritten(match, token, start, *shown);
    }
}

} // namespace RichTextPattern
