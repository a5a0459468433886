#pragma once

#include "ui/NSAttributedString.h"

#include <QColor>
#include <QList>
#include <QString>

// Pattern lookups over a chat text, beside the chat label's topic runs.
namespace VKRichTextRunTopicChangeRangeColor {

// The ranges of every match of `pattern` (case-insensitive) in the text, in
// order; empty when the pattern does not compile. The text is not changed;
// `color` is not used.
QList<NSRange> runsForAttributedString(const NSAttributedString& string, const QString& pattern,
                                       const QColor& color);

} // namespace VKRichTextRunTopicChangeRangeColor
