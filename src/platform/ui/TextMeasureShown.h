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

// How much of its text a label without a line limit lays out: far more
// than a screen holds, and a whole book no longer freezes the screen.
inline constexpr int kUnlimitedLabelLimit = 10000;

// The most UTF-16 code units of one grapheme cluster that are laid out and
// drawn: a longer cluster (a letter under thousands of combining marks)
// shows only its start. No font stacks more marks on one letter legibly,
// and shaping a cluster takes time in proportion to its length.
inline constexpr int kClusterUnits = 32;

// How many code units of `text` are kept where at most `limit` are shown:
// `limit` itself, or moved back to the start of the cluster it would split;
// inside a cluster longer than kClusterUnits, the end of the part of it
// that is shown (never inside a surrogate pair), so a text of one long
// cluster keeps its start. The one cut of labels, alerts, toasts, the rich
// text and the scanners' names.
qsizetype cutLength(QStringView text, qsizetype limit);

// At most `limit` UTF-16 code units of `text`, cut as cutLength cuts and
// followed by an ellipsis when cut.
QString excerpt(const QString& text, int limit = kLimit);
// The same for an attributed text: the ellipsis takes the attributes of the
// last unit kept, without an inline image.
NSAttributedString excerpt(const NSAttributedString& text, int limit);

// The vertical extent of the glyphs a layout draws (their ink), from the
// layout's top; first >= second for a layout without visible glyphs.
std::pair<qreal, qreal> inkExtent(const TextMeasure::Layout& layout);

} // namespace TextMeasureShown
