/*
 * Reduces a message's text to its display form by three passes over one attributed string:
 * mentions, then emoji, then web addresses. Each pass works on what the one before left.
 */
#include "toolkit/FaceLabel.h"

#include "toolkit/VKRichTextRunAt.h"
#include "toolkit/VKRichTextRunEmoji.h"
#include "toolkit/VKRichTextRunShortURL.h"

QString FaceLabel::parseContent(const QString& content)
{
    if (content.isNull())
        return {};
    NSMutableAttributedString string(content);
    VKRichTextRunAt::runsForAttributedString(string, QColor(Qt::white));
    VKRichTextRunEmoji::runsForAttributedStringSize(string);
    VKRichTextRunShortURL::runsForAttributedString(string);
    // Never null: an empty content gives "".
    return string.string().isNull() ? QStringLiteral("") : QString(string.string());
}
