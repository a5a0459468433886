#pragma once

#include "ui/TextMeasure.h"

#include <QString>
#include <utility>

// What of a text is shown where its length is not ours to choose, and where
// a layout's glyphs lie.
namespace TextMeasureShown {

// How much of an outside text (a service's message) an alert, a notice or a
// toast shows.
inline constexpr int kLimit = 1000;

// At most `limit` UTF-16 code units of `text`, cut between characters and
// followed by an ellipsis when cut.
QString excerpt(const QString& text, int limit = kLimit);

// The vertical extent of the glyphs a layout draws (their ink), from the
// layout's top; first >= second for a layout without visible glyphs.
std::pair<qreal, qreal> inkExtent(const TextMeasure::Layout& layout);

} // namespace TextMeasureShown
