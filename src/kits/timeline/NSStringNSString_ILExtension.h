#pragma once

#include "ui/NSAttributedString.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Text operations of the timeline's pattern tools.
namespace NSStringNSString_ILExtension {

// A copy of `text` with every range of `indexes` (ascending, not
// overlapping) replaced by `replacement`.
QString replaceCharactersAtIndexes(const QString& text, const QList<NSRange>& indexes, const QString& replacement);

// The text of capture group `group` of every match of `pattern` (compiled
// case-insensitive), in text order; nothing when the pattern does not compile.
std::optional<QStringList> itemsForPattern(const QString& text, const QString& pattern, int group);

} // namespace NSStringNSString_ILExtension
