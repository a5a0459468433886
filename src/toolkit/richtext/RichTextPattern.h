#pragma once

#include "ui/NSAttributedString.h"

#include <QList>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <functional>
#include <limits>
#include <optional>

// The messenger's text patterns are written in ICU syntax and compiled
// case-insensitively. QRegularExpression with Unicode properties gives the
// same matches for them (\d and \w are Unicode classes, as in ICU).
namespace RichTextPattern {

// The compiled pattern; nothing when it does not compile.
std::optional<QRegularExpression> compile(const QString& pattern);

// Every match over the whole text, in text order; empty when the pattern
// does not compile.
QList<QRegularExpressionMatch> matches(const QString& text, const QString& pattern);

// The range of a whole match in UTF-16 units.
NSRange rangeOf(const QRegularExpressionMatch& match);

// Rewrites the matches of `pattern` in place. Every match is found first;
// then, with a running shift for how much shorter the text has become, the
// match's current characters (the token) are given to `display`: nothing
// skips the match, a text replaces the token and `rewritten` hears the match,
// the token, where the display text starts and the display text.
using Display = std::function<std::optional<QString>(const QString& token)>;
using Rewritten = std::function<void(const QRegularExpressionMatch& match, const QString& token, int start,
                                     const QString& display)>;
// While it runs, `string` holds the rewritten text up to every token whose
// display text starts before `liveBelow`; past that `rewritten` must not read
// or decorate the string (it is whole once rewrite returns).
void rewrite(NSMutableAttributedString& string, const QString& pattern, const Display& display,
             const Rewritten& rewritten, int liveBelow = std::numeric_limits<int>::max());

// Rewrites a text from the front, for rewriters that replace tokens one after
// another: what lies before each replaced range is copied over, then the
// replacement (with the attributes of the first replaced character) is
// appended. While it lives, `string` holds the rewritten text up to the last
// replacement, so decorating that end is cheap; it gets the rest of the
// source text when it goes. Ranges are in the source text, in order.
// From `liveBelow` on (a position in the rewritten text) the rewritten text
// is gathered as plain text and handed to `string` in one piece per change of
// attributes: a long text of many tokens past what its caller decorates would
// otherwise pay an attributed edit for each. Until it goes, `string` then
// holds the text only up to a replacement that started before `liveBelow`.
class Rebuilt {
public:
    explicit Rebuilt(NSMutableAttributedString& string, int liveBelow = std::numeric_limits<int>::max());
    ~Rebuilt();
    Rebuilt(const Rebuilt&) = delete;
    Rebuilt& operator=(const Rebuilt&) = delete;

    const NSMutableAttributedString& source() const { return source_; }
    // Replaces `range` of the source with `text`; returns where the text
    // starts in the rewritten string.
    int replace(NSRange range, const QString& text);
    // Replaces `range` of the source with `text`, keeping its own attributes.
    int replace(NSRange range, const NSAttributedString& text);

private:
    void copyUpTo(int end);
    // Whether what comes next may wait in the gathered text.
    bool gathering() const;
    // Adds `text` in `attributes` to the gathered text, handing over what
    // was gathered in other attributes first.
    void gather(QStringView text, const NSAttributedString::Attributes& attributes);
    void handOver();
    int rewrittenLength() const { return string_.length() + static_cast<int>(gathered_.size()); }

    NSMutableAttributedString& string_;
    NSMutableAttributedString source_;
    int copied_ = 0;
    int liveBelow_;
    QString gathered_;
    NSAttributedString::Attributes gatheredAttributes_;
};

} // namespace RichTextPattern
