/*
 * Shows one-button alerts and remembers the latest in a weak pointer, which reads as null once
 * that alert is destroyed; showAlart() only adds the hop through Dispatch::sync to
 * showAlertArray().
 */
#include "toolkit/sheets/UIViewTools.h"

#include "foundation/Dispatch.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIAlertView.h"

#include <QPointer>

namespace {

QPointer<UIAlertView>& kept()
{
    static QPointer<UIAlertView> alert;
    return alert;
}

} // namespace

namespace UIViewTools {

void showAlart(const QString& title, const QString& message)
{
    const QStringList texts{title, message};
    Dispatch::sync([texts] { showAlertArray(texts); });
}

void showAlertArray(const QStringList& texts)
{
    // QStringList::value() gives an empty text for a missing index, so a short or empty list is
    // fine here.
    UIAlertView* alert = UIAlertView::showWithTitle(texts.value(0), texts.value(1), QStringLiteral("确定"), {},
                                                    [](int) { kept() = nullptr; });
    kept() = alert;
}

UIAlertView* lastAlert()
{
    return kept();
}

UIViewController* nextViewController(const QString& identifier)
{
    return ResourceRegistry::shared().instantiateStoryboardScreen(QStringLiteral("Main"), identifier);
}

} // namespace UIViewTools
