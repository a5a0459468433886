#pragma once

#include <QVariant>
#include <QtGlobal>
#include <algorithm>
#include <limits>

// Unread counts as the client keeps them: a service may send any number, a
// negative one or a text in place of a count, so every count is read into
// 0..kMax where it enters, and sums and changes stop at those bounds rather
// than wrap. kMax is the bound the pushed frames are read with; far past
// what any badge shows, and no sum of two such counts leaves the integer.
// Stateless; any thread.
namespace BoundedCount {

inline constexpr qint64 kMax = std::numeric_limits<qint32>::max();

// `value` kept within 0..kMax.
constexpr qint64 bounded(qint64 value)
{
    return std::clamp<qint64>(value, 0, kMax);
}

// A count as a service or the store hands it: a number (a fraction drops its
// part after the point), a flag, or a text read as a leading decimal integer
// ("12abc" is 12); a missing value, a null or any other text is 0. Bounded.
qint64 read(const QVariant& value);

// `total` changed by `change` (negative to take away), kept within 0..kMax.
constexpr qint64 changed(qint64 total, qint64 change)
{
    return bounded(bounded(total) + std::clamp<qint64>(change, -kMax, kMax));
}

// The sum of two counts, stopping at kMax.
constexpr qint64 sum(qint64 first, qint64 second)
{
    return changed(first, bounded(second));
}

// `total` less `part`, never below 0.
constexpr qint64 less(qint64 total, qint64 part)
{
    return changed(total, -bounded(part));
}

} // namespace BoundedCount
