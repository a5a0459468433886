#pragma once

#include "ui/NSAttributedString.h"

#include <QList>
#include <QString>
#include <QVariantList>
#include <memory>
#include <optional>

class WXClickModel;

// The pattern tools of the timeline texts. Patterns are ICU patterns,
// matched over the whole text, leftmost first, without overlap; ranges count
// UTF-16 code units.
//
// A span entry is a map with one pair: the range text "{location, length}"
// of a prepared text to the WXClickModel (as a record variant) a tap on that
// range reports. A span list is a list of span entries; the earlier entry
// wins a character two entries cover.
class ILRegularExpressionManager final {
public:
    static const QString& emotionPattern();
    static const QString& mobilePattern();
    static const QString& webLinkPattern();

    // The ranges of every match of `pattern` (compiled case-insensitive), in
    // text order; nothing when the text is absent (null) or the pattern does
    // not compile.
    static std::optional<QList<NSRange>> itemIndexesWithPattern(const QString& pattern, const QString& text);
    // The span lists of the mobile numbers and of the web links in `text`.
    static QVariantList matchMobileLink(const QString& text);
    static QVariantList matchWebLink(const QString& text);

    // --- Span entries.
    static QString rangeText(const NSRange& range);
    // The range a range text names; nothing for a text of another form.
    static std::optional<NSRange> rangeFromText(const QString& text);
    static QVariantMap spanEntry(const NSRange& range, const std::shared_ptr<WXClickModel>& item);
    // The range and item of a span entry; nothing when it is no span entry.
    static std::optional<std::pair<NSRange, std::shared_ptr<WXClickModel>>> readSpanEntry(const QVariant& entry);

    // A prepared text with its emoticons: each token replaced by one space,
    // the placeholder positions in the prepared text and the emoticon numbers
    // (entry k of both belongs to token k).
    struct Prepared {
        QString text;
        QList<int> placeholders;
        QStringList numbers;
    };
    static Prepared prepare(const QString& raw);
    // The placeholder positions and numbers of `raw` moved onto the prepared
    // text `shown`; positions outside it are dropped.
    static Prepared emoticonsOf(const QString& raw, const QString& shown);

private:
    ILRegularExpressionManager() = delete;
};
