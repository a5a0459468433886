/*
 * Works out where ascending ranges land once each has been replaced by a text of fixed length.
 */
#include "kits/timeline/NSArrayNSArray_ILExtension.h"

#include "kits/timeline/ILRegularExpressionManager.h"

namespace NSArrayNSArray_ILExtension {

QList<NSRange> offsetRanges(const QList<NSRange>& ranges, int n)
{
    QList<NSRange> moved;
    int shift = 0;
    for (const NSRange& range : ranges) {
        moved.append(NSRange{range.location - shift, n});
        // With n = 1, {1, 8} shifts what follows by 7, so {10, 7} lands on {3, 1}.
        shift += range.length - n;
    }
    return moved;
}

QStringList offsetRangesInArrayBy(const QList<NSRange>& ranges, int n)
{
    QStringList texts;
    for (const NSRange& range : offsetRanges(ranges, n))
        texts.append(ILRegularExpressionManager::rangeText(range));
    return texts;
}

} // namespace NSArrayNSArray_ILExtension
