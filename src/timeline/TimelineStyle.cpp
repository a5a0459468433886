/*
 * Turns hex colour texts into QColor, black when a text gives none, and reads the main screen's
 * width.
 */
#include "timeline/TimelineStyle.h"

#include "toolkit/UIColorHex.h"
#include "ui/UIScreen.h"

namespace TimelineStyle {

QColor hex(const char* text)
{
    return UIColorHex::colorWithHexStr(QString::fromLatin1(text)).value_or(QColor(Qt::black));
}

qreal screenWidth()
{
    return UIScreen::mainScreen().bounds().width();
}

} // namespace TimelineStyle
