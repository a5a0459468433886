#pragma once

#include <QColor>
#include <QString>

// The timeline's colours, written as the hex texts the rows name them by.
namespace TimelineStyle {

QColor hex(const char* text);

// The width of the main screen in points.
qreal screenWidth();

} // namespace TimelineStyle
