/*
 * Styles message text in place: web addresses, mentions and topics, bracketed faces, and the plain
 * stretches between them. Addresses, mentions and topics end in decorate, which makes a run and
 * lets it put its attributes on a range. Mentions and topics first pass through rewrite, which
 * supplies each token's display text. Faces are found by a character scan instead and swapped for
 * image attachments, while plain text only receives a font and a colour. The processors hold no
 * state; what they produce lives in the string.
 */
#include "toolkit/richtext/RichTextProcessors.h"

#include "foundation/AppConfig.h"
#include "toolkit/richtext/FaceTable.h"
#include "toolkit/richtext/NSFaceTextAttachment.h"
#include "toolkit/richtext/RichTextPattern.h"
#include "toolkit/richtext/UIRichTextRunKinds.h"
#include "ui/Style.h"

namespace {

constexpr double kFontSize = 16;

const char kUrlPattern[] =
    R"(((http[s]{0,1}|ftp)://[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))"
    R"(|(www.[a-zA-Z0-9\.\-]+\.([a-zA-Z]{2,4})(:\d+)?(/[a-zA-Z0-9\.\-~!@#$%^&*+?:_/=<>]*)?))";
// The closing blank is required, so "@bob" at the very end of a text is not a mention.
const char kAtPattern[] = "(@([^@ #]+) )";
const char kTopicPattern[] = "#([^# @]+)#";
// Both token kinds in one pattern, so that TextProcessor can walk them in text order with a single
// cursor.
const char kTopicOrAtPattern[] = "(#([^# @]+)#)|(@([^@ #]+) )";

template <typename Run>
void decorate(NSMutableAttributedString& string, NSRange range, const QString& text)
{
    // Must be owned by a shared pointer before it decorates: the run stores itself in the string
    // through shared_from_this, and that copy outlives this local one.
    auto run = std::make_shared<Run>();
    run->setRange(range);
    run->setText(text);
    run->setDrawSelf(false);
    run->decorateToAttributedString(string, range);
}

// Mentions and topics: each token is split at `separator`; with `parts`
// pieces the display text `format` (filled with piece `part`) replaces it and
// a run of kind Run decorates it.
template <typename Run>
void rewrite(NSMutableAttributedString& string, const QString& pattern, QChar separator, int parts,
             int part, const QString& format)
{
    RichTextPattern::rewrite(
        string, pattern,
        [&](const QString& token) -> std::optional<QString> {
            const QStringList pieces = token.split(separator);
            // "@bob " split at "@" gives "" and "bob ", two pieces; "#cat#" split at "#" gives "",
            // "cat" and "", three. Piece 1 is the name in both cases.
            if (pieces.size() != parts)
                return std::nullopt;
            return format.arg(pieces.at(part));
        },
        [&](const QRegularExpressionMatch& match, const QString&, int start, const QString& display) {
            // The range covers the display text where it now stands, while the run's text keeps
            // the whole matched token.
            decorate<Run>(string, NSRange{start, static_cast<int>(display.size())}, match.captured(0));
        });
}

bool replacesFaces()
{
    return AppConfig::shared().systemVersion().toFloat() >= 7.0f;
}

} // namespace

void URLProcessor::processor(NSMutableAttributedString& string) const
{
    // Decorating adds attributes and moves no characters, so ranges matched before the loop stay
    // valid through it.
    for (const QRegularExpressionMatch& match : RichTextPattern::matches(string.string(), QString::fromLatin1(kUrlPattern)))
        decorate<UIRichTextRunUrl>(string, RichTextPattern::rangeOf(match), match.captured(0));
}

void AtProcessor::processor(NSMutableAttributedString& string) const
{
    rewrite<UIRichTextRunAt>(string, QString::fromLatin1(kAtPattern), QLatin1Char('@'), 2, 1,
                             QStringLiteral("@%1"));
}

void TopicProcessor::processor(NSMutableAttributedString& string) const
{
    rewrite<UIRichTextRunTopic>(string, QString::fromLatin1(kTopicPattern), QLatin1Char('#'), 3, 1,
                                QStringLiteral("#%1#"));
}

void TextProcessor::processor(NSMutableAttributedString& string) const
{
    if (string.isEmpty())
        return;
    const QVariantMap plain{{QString::fromLatin1(kFontAttributeName), Style::systemFont(kFontSize)},
                            {QString::fromLatin1(kForegroundColorAttributeName), Style::darkGrayColor()}};
    // End of the last token passed. In "hi #cat# yo" the topic covers 3 to 8, so the plain ranges
    // are 0 to 3 and 8 to 11.
    int cursor = 0;
    for (const QRegularExpressionMatch& match :
         RichTextPattern::matches(string.string(), QString::fromLatin1(kTopicOrAtPattern))) {
        const NSRange found = RichTextPattern::rangeOf(match);
        if (cursor < found.location)
            string.addAttributes(plain, NSRange{cursor, found.location - cursor});
        cursor = found.end();
    }
    if (cursor < string.length())
        string.addAttributes(plain, NSRange{cursor, string.length() - cursor});
}

void FaceProcessor::processor(NSMutableAttributedString& string) const
{
    const QHash<QString, QString>& faces = FaceTable::shared();
    // The scan reads this copy, so `i` keeps counting in the original text while tokens are being
    // replaced.
    const QString scanned = string.string();
    const bool replace = replacesFaces();
    QString pending;
    std::optional<RichTextPattern::Rebuilt> rebuilt;
    for (int i = 0; i < scanned.size(); ++i) {
        const QChar ch = scanned.at(i);
        const bool opens = ch == QLatin1Char('[');
        if (!opens && pending.isEmpty())
            continue;
        if (opens && !pending.isEmpty())
            pending.clear();   // a newer "[" restarts the token
        pending.append(ch);
        // A token ends at "]" or at the last character, so an unclosed tail is looked up too.
        if (ch != QLatin1Char(']') && i != scanned.size() - 1)
            continue;
        const auto face = faces.constFind(pending);
        if (face != faces.constEnd() && replace) {
            const int tokenLength = static_cast<int>(pending.size());
            auto attachment = std::make_shared<NSFaceTextAttachment>();
            attachment->setShowText(pending);
            attachment->setImage(UIImage::imageNamed(face.value()));
            NSAttributedString shown = NSAttributedString::withAttachment(attachment);
            shown.addAttribute(QString::fromLatin1(kFontAttributeName), Style::systemFont(kFontSize), NSRange{0, 1});
            if (!rebuilt)
                rebuilt.emplace(string);
            // For "[ok]" in "hi [ok]", `i` is 6 and the length 4, so the token starts at 6 + 1 - 4
            // = 3.
            rebuilt->replace(NSRange{i + 1 - tokenLength, tokenLength}, shown);
        }
        pending.clear();
    }
}
