#pragma once

#include <QColor>
#include <QString>

class QObject;

// The timeline's colours, written as the hex texts the rows name them by.
namespace TimelineStyle {

QColor hex(const char* text);

// The width of the main screen in points.
qreal screenWidth();

// An alert titled `title` with the one button "好的", 0.2 s later on the main
// queue unless `context` is gone by then.
void showTitleAlertLater(QObject* context, const QString& title);

} // namespace TimelineStyle
