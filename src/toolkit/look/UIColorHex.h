#pragma once

#include <QColor>
#include <QString>
#include <optional>

// A colour from a hex text, for the messenger's screens.
namespace UIColorHex {

// "#1cbf9b", "0x1cbf9b", "0X#1CBF9B" → the colour; an invalid text → nothing.
std::optional<QColor> colorWithHexStr(const QString& text);

} // namespace UIColorHex
