#pragma once

#include "im/chat/VKRichTextRun.h"
#include "ui/UIView.h"

#include <QtGlobal>

// The view that draws a chat message's text with its runs. So far it offers
// the run collection that code outside the chat screens uses.
class VKRichTextView final : public UIView {
    Q_OBJECT
public:
    // Bits of the run-type mask, tested in this order: short links,
    // mentions, topics, emoji. 0x1 selects nothing (it is part of the
    // label's default mask).
    static constexpr quint64 kRunTypeShortURL = 0x10000;
    static constexpr quint64 kRunTypeAt = 0x10;
    static constexpr quint64 kRunTypeTopic = 0x100;
    static constexpr quint64 kRunTypeEmoji = 0x4;
    static constexpr quint64 kRunTypeNone = 0x1;
    static constexpr quint64 kDefaultRunTypeList = 0x10115;

    using UIView::UIView;

    // Rewrites and decorates `string` in place with the kinds the mask
    // selects, each scanning the text as the kinds before it left it, and
    // returns their runs (a mask of 0: none, the text unchanged).
    static QList<VKRichTextRunPtr> createTextRunsWithAttString(NSMutableAttributedString& string, quint64 runTypeList,
                                                               const QColor& runColor);
};
