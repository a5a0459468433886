#pragma once

#include "toolkit/VKRichTextRun.h"
#include "ui/UIView.h"

#include <QRectF>
#include <QSizeF>
#include <QtGlobal>
#include <optional>

// The view that draws a chat message's text with its runs. So far it offers
// the class operations that code outside the chat screens uses: building the
// attributed text, collecting its runs and measuring it without a view.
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
    // The gap the measure adds to every line, whatever line spacing the text
    // carries.
    static constexpr double kMeasureLineGap = 3;

    using UIView::UIView;

    // The text with the font, a paragraph style (the line spacing, wrapping
    // at any character) and the text colour over its whole length; nothing
    // for a null text. The run colour is not used.
    static std::optional<NSMutableAttributedString> createAttributedStringWithText(const QString& text,
                                                                                  const QFont& font,
                                                                                  double lineSpace,
                                                                                  const QColor& textColor,
                                                                                  const QColor& runColor);

    // Rewrites and decorates `string` in place with the kinds the mask
    // selects, each scanning the text as the kinds before it left it, and
    // returns their runs (a mask of 0: none, the text unchanged).
    static QList<VKRichTextRunPtr> createTextRunsWithAttString(NSMutableAttributedString& string, quint64 runTypeList,
                                                               const QColor& runColor);

    // The room `text` needs inside `size` as the label lays it out: built
    // with a line space of 3 (the given one is not used), then measured by
    // the attributed form. Callers use the size. Main thread.
    static QRectF boundingRectWithSize(const QSizeF& size, const QFont& font, const QString& text, double lineSpace,
                                       const QColor& textColor, const QColor& runColor);
    // Rewrites and decorates `string` with every run kind, then lays it out
    // inside `size`, wrapping at any character. Several lines: the size's
    // width and the sum of the line heights (ascent + descent + leading + 3),
    // unrounded. One line: its advance and its height rounded by
    // roundSingleLineHeight. No line: an empty rectangle. The string's own
    // line spacing and `font` are not used (the string carries its font).
    static QRectF boundingRectWithSize(const QSizeF& size, const QFont& font, NSMutableAttributedString& string,
                                       const QColor& runColor);

    // The rounding of a one-line height, in single precision: from system
    // version 9.0 a fraction below one half gives the half point above the
    // whole number, one half or more the next whole number; before 9.0 the
    // next whole number.
    static double roundSingleLineHeight(double height);
};
