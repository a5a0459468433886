/*
 * Finds emoticon tokens, mobile numbers and web links in timeline texts and turns them into ranges
 * and span entries. Link matching first tries a cheap character test, then runs the pattern and
 * wraps each match in a one-pair map that readSpanEntry can take apart again. Emoticons go another
 * way: prepare swaps each token for one space and records where the spaces lie, and emoticonsOf
 * fits those positions to a text already shown. Compiled patterns sit in a cache owned by the
 * calling thread, so no lock is needed.
 */
#include "kits/timeline/ILRegularExpressionManager.h"

#include "kits/timeline/NSArrayNSArray_ILExtension.h"
#include "kits/timeline/NSStringNSString_ILExtension.h"
#include "records/WXClickModel.h"
#include "toolkit/richtext/RichTextPattern.h"

#include <QHash>
#include <QRegularExpression>

namespace {

// Each pattern is compiled once per thread: measuring runs the same few
// patterns over every item, on the main thread and on the pool.
const QRegularExpression& compiled(const QString& pattern, QRegularExpression::PatternOptions extra = {})
{
    thread_local QHash<QPair<QString, int>, QRegularExpression> cache;
    // The extra options are part of the key, as one pattern compiled with and without them gives
    // two different expressions.
    const auto key = qMakePair(pattern, int(extra));
    auto it = cache.find(key);
    if (it == cache.end()) {
        QRegularExpression expression(pattern, QRegularExpression::CaseInsensitiveOption |
                                                   QRegularExpression::UseUnicodePropertiesOption | extra);
        it = cache.insert(key, expression);
    }
    // The reference points into the hash, and a later insert may move its elements: finish with it
    // before asking for another pattern.
    return it.value();
}

// The link patterns also let the dot match line separators.
QVariantList linkSpans(const QString& text, const QString& pattern)
{
    QVariantList spans;
    const QRegularExpression& expression = compiled(pattern, QRegularExpression::DotMatchesEverythingOption);
    if (!expression.isValid() || text.isEmpty())
        return spans;
    auto it = expression.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        auto item = std::make_shared<WXClickModel>();
        // The whole match becomes the name, so a tap on the span reports the number or link as it
        // was typed.
        item->setName(match.captured(0));
        spans.append(ILRegularExpressionManager::spanEntry(RichTextPattern::rangeOf(match), item));
    }
    return spans;
}

// True when `text` has "://" or three w's in a row (either case): one pass
// over the characters, far cheaper than a case-blind substring search.
bool mayHoldWebLink(QStringView text)
{
    // Length of the current run of w's. Any other character sets it back to 0, so "ww.w" does not
    // pass while "xwWw" does.
    int ws = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'w' || c == u'W') {
            if (++ws == 3)
                return true;
            continue;
        }
        ws = 0;
        if (c == u':' && i + 2 < text.size() && text[i + 1] == u'/' && text[i + 2] == u'/')
            return true;
    }
    return false;
}

} // namespace

const QString& ILRegularExpressionManager::emotionPattern()
{
    // Group 1 holds the digits, which prepare reads as the emoticon number: "[em:12:]" is 8
    // characters long and gives "12".
    static const QString pattern = QStringLiteral("\\[em:(\\d+):\\]");
    return pattern;
}

const QString& ILRegularExpressionManager::mobilePattern()
{
    // Three digits of prefix and eight more, eleven in all, as in 13812345678. The classes leave
    // out 154, 183 and 184.
    static const QString pattern = QStringLiteral("(\\(86\\))?(13[0-9]|15[0-35-9]|18[0125-9])\\d{8}");
    return pattern;
}

const QString& ILRegularExpressionManager::webLinkPattern()
{
    static const QString pattern = QStringLiteral(
        "((http[s]{0,1}|ftp)://[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)|"
        "(www.[a-zA-Z0-9\\.\\-]+\\.([a-zA-Z]{2,4})(:\\d+)?(/[a-zA-Z0-9\\.\\-~!@#$%^&*+?:_/=<>]*)?)");
    return pattern;
}

std::optional<QList<NSRange>> ILRegularExpressionManager::itemIndexesWithPattern(const QString& pattern,
                                                                                 const QString& text)
{
    const QRegularExpression& expression = compiled(pattern);
    // Null and empty differ: a null text gives nothing, an empty one an empty list.
    if (text.isNull() || !expression.isValid())
        return std::nullopt;
    QList<NSRange> ranges;
    auto it = expression.globalMatch(text);
    while (it.hasNext())
        ranges.append(RichTextPattern::rangeOf(it.next()));
    return ranges;
}

QVariantList ILRegularExpressionManager::matchMobileLink(const QString& text)
{
    // Every number the pattern takes has a "1" (after the optional "(86)"):
    // most feed texts have none, and need no pass of the pattern.
    if (!text.contains(u'1'))
        return {};
    return linkSpans(text, mobilePattern());
}

QVariantList ILRegularExpressionManager::matchWebLink(const QString& text)
{
    // Every link the pattern takes has "://" or a "www" (in any case).
    if (!mayHoldWebLink(text))
        return {};
    return linkSpans(text, webLinkPattern());
}

QString ILRegularExpressionManager::rangeText(const NSRange& range)
{
    return QStringLiteral("{%1, %2}").arg(range.location).arg(range.length);
}

std::optional<NSRange> ILRegularExpressionManager::rangeFromText(const QString& text)
{
    // Takes "{3, 5}" and "{3,5}". A minus sign is allowed for the location but not for the length.
    static const QRegularExpression form(QStringLiteral("^\\{(-?\\d+), ?(\\d+)\\}$"));
    const auto match = form.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    bool okLocation = false;
    bool okLength = false;
    const int location = match.captured(1).toInt(&okLocation);
    const int length = match.captured(2).toInt(&okLength);
    // The form sets no limit on the digits, so a number too large for an int is refused here.
    if (!okLocation || !okLength)
        return std::nullopt;
    return NSRange{location, length};
}

QVariantMap ILRegularExpressionManager::spanEntry(const NSRange& range, const std::shared_ptr<WXClickModel>& item)
{
    return QVariantMap{{rangeText(range), recordVariant(item)}};
}

std::optional<std::pair<NSRange, std::shared_ptr<WXClickModel>>>
ILRegularExpressionManager::readSpanEntry(const QVariant& entry)
{
    const QVariantMap map = entry.toMap();
    // A variant that converts to no map gives an empty one. This test must come before firstKey
    // and first, which need at least one pair.
    if (map.size() != 1)
        return std::nullopt;
    const auto range = rangeFromText(map.firstKey());
    auto item = recordCast<WXClickModel>(map.first());
    if (!range || !item)
        return std::nullopt;
    return std::make_pair(*range, std::move(item));
}

// For "a[em:12:]b[em:3:]" the ranges are {1, 8} and {10, 7}, the text becomes "a b ", the
// placeholders are 1 and 3 and the numbers "12" and "3".
ILRegularExpressionManager::Prepared ILRegularExpressionManager::prepare(const QString& raw)
{
    // One pass of the pattern gives both the token ranges and their numbers.
    Prepared prepared;
    QList<NSRange> ranges;
    const QRegularExpression& expression = compiled(emotionPattern());
    if (!raw.isEmpty() && expression.isValid()) {
        auto it = expression.globalMatch(raw);
        while (it.hasNext()) {
            const auto match = it.next();
            ranges.append(RichTextPattern::rangeOf(match));
            prepared.numbers.append(match.captured(1));
        }
    }
    prepared.text = NSStringNSString_ILExtension::replaceCharactersAtIndexes(raw, ranges, QStringLiteral(" "));
    prepared.placeholders.reserve(ranges.size());
    // The 1 is the length of the single space put in above; the two must change together or the
    // placeholders drift.
    for (const NSRange& range : NSArrayNSArray_ILExtension::offsetRanges(ranges, 1))
        prepared.placeholders.append(range.location);
    return prepared;
}

ILRegularExpressionManager::Prepared ILRegularExpressionManager::emoticonsOf(const QString& raw,
                                                                           const QString& shown)
{
    Prepared prepared = prepare(raw);
    prepared.text = shown;
    Prepared kept;
    kept.text = shown;
    // Position and number are kept or dropped as a pair, so entry k of both lists still belongs to
    // one token. With placeholders 1 and 3 and a shown text of 2 characters, only the first stays.
    for (int k = 0; k < prepared.placeholders.size() && k < prepared.numbers.size(); ++k) {
        const int at = prepared.placeholders.at(k);
        if (at >= 0 && at < shown.size()) {
            kept.placeholders.append(at);
            kept.numbers.append(prepared.numbers.at(k));
        }
    }
    return kept;
}
