/*
 * Runs the selected scanners over one string and gathers their runs in a single list, ordered by
 * kind and not by place in the text.
 */
#include "im/chat/VKRichTextView.h"

#include "im/chat/VKRichTextRunAt.h"
#include "im/chat/VKRichTextRunEmoji.h"
#include "im/chat/VKRichTextRunShortURL.h"
#include "im/chat/VKRichTextRunTopic.h"

QList<VKRichTextRunPtr> VKRichTextView::createTextRunsWithAttString(NSMutableAttributedString& string,
                                                                    quint64 runTypeList, const QColor& runColor)
{
    QList<VKRichTextRunPtr> runs;
    if (runTypeList & kRunTypeShortURL)
        runs += VKRichTextRunShortURL::runsForAttributedString(string);
    // A mask of 0x14 skips links and topics: mentions are scanned first, then emoji.
    if (runTypeList & kRunTypeAt)
        runs += VKRichTextRunAt::runsForAttributedString(string, runColor);
    if (runTypeList & kRunTypeTopic)
        runs += VKRichTextRunTopic::runsForAttributedString(string, runColor);
    if (runTypeList & kRunTypeEmoji)
        runs += VKRichTextRunEmoji::runsForAttributedString(string);
    return runs;
}
