#pragma once

#include "ui/NSAttributedString.h"

#include <QList>
#include <QStringList>

// List operations of the timeline's pattern tools.
namespace NSArrayNSArray_ILExtension {

// The range texts where each range of `ranges` (ascending) will lie once
// every one of them has been replaced by a text of `n` characters.
QStringList offsetRangesInArrayBy(const QList<NSRange>& ranges, int n);

// The same, as ranges.
QList<NSRange> offsetRanges(const QList<NSRange>& ranges, int n);

} // namespace NSArrayNSArray_ILExtension
