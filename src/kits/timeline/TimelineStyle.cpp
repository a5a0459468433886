/*
 * Turns colour texts into colours, reads the main screen's width and puts up a delayed alert that
 * has only a title.
 */
#include "kits/timeline/TimelineStyle.h"

#include "foundation/Dispatch.h"
#include "toolkit/look/UIColorHex.h"
#include "ui/UIAlertView.h"
#include "ui/UIScreen.h"

namespace TimelineStyle {

QColor hex(const char* text)
{
    // A text that cannot be read as a colour gives black.
    return UIColorHex::colorWithHexStr(QString::fromLatin1(text)).value_or(QColor(Qt::black));
}

qreal screenWidth()
{
    return UIScreen::mainScreen().bounds().width();
}

void showTitleAlertLater(QObject* context, const QString& title)
{
    Dispatch::after(200, context, [title] {
        auto* alert = new UIAlertView(title, QString(), nullptr, QStringLiteral("好的"), {});
        alert->show();
    });
}

} // namespace TimelineStyle
