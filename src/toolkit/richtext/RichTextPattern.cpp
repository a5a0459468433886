#include "toolkit/richtext/RichTextPattern.h"

#include "foundation/DebugLog.h"

#include <QHash>

namespace RichTextPattern {

std::optional<QRegularExpression> compile(const QString& pattern)
{
    // The rewriters run for every text laid out, with a handful of fixed
    // patterns: compiling one (and its JIT code) costs far more than matching
    // a chat text, so each thread keeps what it compiled. Copies share the
    // compiled code.
    thread_local QHash<QString, QRegularExpression> compiled;
    auto found = compiled.constFind(pattern);
    if (found == compiled.constEnd()) {
        if (compiled.size() >= 64)   // callers' own patterns must not pile up
            compiled.clear();
        QRegularExpression fresh(pattern, QRegularExpression::CaseInsensitiveOption |
                                              QRegularExpression::UseUnicodePropertiesOption);
        fresh.optimize();
        found = compiled.insert(pattern, fresh);
    }
    const QRegularExpression& expression = found.value();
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
             const Rewritten& rewritten, int liveBelow)
{
    const std::optional<QRegularExpression> expression = compile(pattern);
    if (!expression || string.isEmpty())
        return;
    // The matches are taken one at a time from the text as it was: the
    // iterator keeps its own copy, and a long text's thousands of matches
    // are never all held at once.
    QRegularExpressionMatchIterator it = expression->globalMatch(string.string());
    if (!it.hasNext())
        return;
    // The text is rebuilt from the front: what lies before a token is copied,
    // its display text appended, and `rewritten` decorates the new end. Each
    // edit then touches only the last runs instead of shifting all that
    // follow, so a text with many tokens costs time in proportion to it.
    // Earlier tokens never change later characters, so the result is that of
    // editing in place.
    Rebuilt rebuilt(string, liveBelow);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const NSRange range = rangeOf(match);
        const QString token = rebuilt.source().string().mid(range.location, range.length);
        const std::optional<QString> shown = display(token);
        if (!shown)
            continue;
        const int start = rebuilt.replace(range, *shown);
        rewritten(match, token, start, *shown);
    }
}

Rebuilt::Rebuilt(NSMutableAttributedString& string, int liveBelow)
    : string_(string), source_(std::move(string)), liveBelow_(liveBelow)
{
    string_ = NSMutableAttributedString();
}

Rebuilt::~Rebuilt()
{
    copyUpTo(source_.length());
    handOver();
}

bool Rebuilt::gathering() const
{
    // The start of the text is always handed over: a run reads the text's
    // font there.
    return !string_.isEmpty() && rewrittenLength() >= liveBelow_;
}

void Rebuilt::gather(QStringView text, const NSAttributedString::Attributes& attributes)
{
    if (text.isEmpty())
        return;
    if (!gathered_.isEmpty() && !(gatheredAttributes_ == attributes))
        handOver();
    if (gathered_.isEmpty())
        gatheredAttributes_ = attributes;
    gathered_ += text;
}

void Rebuilt::handOver()
{
    if (gathered_.isEmpty())
        return;
    string_.append(NSAttributedString(gathered_, gatheredAttributes_));
    gathered_.clear();
    gatheredAttributes_.clear();
}

void Rebuilt::copyUpTo(int end)
{
    if (end > copied_) {
        if (gathering()) {
            // Piece by piece of equal attributes, as appending the
            // substring would give them.
            for (int at = copied_; at < end;) {
                NSRange effective;
                const NSAttributedString::Attributes attributes = source_.attributesAt(at, &effective);
                const int pieceEnd = qMin(end, effective.end());
                gather(QStringView(source_.string()).mid(at, pieceEnd - at), attributes);
                at = pieceEnd;
            }
        } else {
            handOver();
            string_.append(source_.attributedSubstring(NSRange{copied_, end - copied_}));
        }
    }
    copied_ = qMax(copied_, end);
}

int Rebuilt::replace(NSRange range, const QString& text)
{
    copyUpTo(range.location);
    const int start = rewrittenLength();
    // The new characters take the attributes of the first replaced one, or
    // of the character before them when nothing is replaced.
    NSAttributedString::Attributes attributes;
    if (range.length > 0)
        attributes = source_.attributesAt(range.location);
    else if (!gathered_.isEmpty())
        attributes = gatheredAttributes_;
    else if (start > 0)
        attributes = string_.attributesAt(start - 1);
    else if (range.location < source_.length())
        attributes = source_.attributesAt(range.location);
    if (gathering()) {
        gather(text, attributes);
    } else {
        handOver();
        string_.append(NSAttributedString(text, attributes));
    }
    copied_ = range.end();
    return start;
}

int Rebuilt::replace(NSRange range, const NSAttributedString& text)
{
    copyUpTo(range.location);
    handOver();
    const int start = string_.length();
    string_.append(text);
    copied_ = range.end();
    return start;
}

} // namespace RichTextPattern
