#pragma once

#include <QFont>
#include <QSizeF>
#include <QString>

// The size a text needs in a font.
namespace NSStringSize {

// Wrapped within `maxW`, any height; not rounded.
QSizeF sizeWithText(const QString& text, const QFont& font, double maxW);
// Unwrapped: only the text's own line breaks start new lines.
QSizeF sizeWithText(const QString& text, const QFont& font);

} // namespace NSStringSize
