/*
 * Hands callers the location service held by the application context and shows an alert when
 * location permission is denied. Both entry points look the service up through the context on each
 * call and keep no pointer of their own, so each copes with a missing context. Only fetching the
 * service checks the permission; setting the delegate shows nothing.
 */
#include "kits/location/ZQMapTool.h"

#include "device/CLLocationManager.h"
#include "foundation/AppConfig.h"
#include "sdk/LocationService.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "ui/UIAlertView.h"
#include "ui/UIApplication.h"

#include <QUrl>

namespace {

constexpr double kSettingsFromVersion = 8.0;
const QString kTitle = QStringLiteral("提示");
const QString kMessage =
    QStringLiteral("请到手机系统的[设置]->[隐私]->[定位服务]中打开定位服务，并允许Corvane营销使用定位服务");

void warnDenied()
{
    // System version "7.1" gets an alert with a single button and an empty handler; "8.0" passes
    // the test and also gets a button that opens the settings.
    if (AppConfig::shared().systemVersion().toDouble() < kSettingsFromVersion) {
        UIAlertView::showWithTitle(kTitle, kMessage, QStringLiteral("我知道了"), {}, {});
        return;
    }
    UIAlertView::showWithTitle(kTitle, kMessage, QStringLiteral("取消"), {QStringLiteral("设置")}, [](int index) {
        // Index 1 is taken as the settings button; any other index leaves without opening
        // anything.
        if (index != 1)
            return;
        UIApplication& application = UIApplication::sharedApplication();
        const QUrl settings(QString::fromLatin1(UIApplication::kOpenSettingsURLString));
        if (application.canOpenURL(settings, UIApplication::URLKind::Settings))
            application.openURL(settings, UIApplication::URLKind::Settings);
    });
}

} // namespace

LocationService* ZQMapTool::getMPKLocationService()
{
    if (CLLocationManager::authorizationStatus() == CLAuthorizationStatus::Denied)
        warnDenied();
    AppContext* delegate = Utils::appDelegate();
    return delegate ? delegate->locationService() : nullptr;
}

void ZQMapTool::setMPKLocationServiceDelegate(LocationServiceDelegate* delegate)
{
    AppContext* app = Utils::appDelegate();
    if (LocationService* service = app ? app->locationService() : nullptr)
        service->setDelegate(delegate);
}
