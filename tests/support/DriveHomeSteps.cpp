// Inputs of the home page's lists for crm-drive's `push`: the life-cycle
// customers' title (its kind, `cycleType`, is a property of the screen).
#include "DriveSteps.h"
#include "home/ZQCustomAnalysisViewController.h"
#include "ui/UINavigationItem.h"

namespace {

const DriveSteps::InputRegistration kLifeCycleTitle(
    QString::fromLatin1(ZQCustomAnalysisViewController::staticMetaObject.className()), QStringLiteral("title"),
    [](QObject* screen, const QString& value, QString* error) {
        auto* list = qobject_cast<ZQCustomAnalysisViewController*>(screen);
        if (!list) {
            *error = QStringLiteral("no life-cycle list");
            return false;
        }
        list->setTitle(value);
        list->navigationItem()->setTitle(value);
        return true;
    });

} // namespace
