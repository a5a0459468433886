/*
 * Builds the permission alerts and answers their settings button. Each public operation passes its
 * text and a delegate to show(), which tags the alert; by default the delegate is the shared
 * instance, whose alertView() recognises the tag and opens the settings page.
 */
#include "toolkit/sheets/UIAlterUtil.h"

#include "foundation/AppConfig.h"
#include "foundation/Dispatch.h"
#include "toolkit/base/UIDeviceBriefingExtension.h"
#include "ui/UIApplication.h"

#include <QUrl>

namespace {

bool offersSettings()
{
    return UIDeviceBriefingExtension::versionAtLeast(AppConfig::shared().systemVersion(), 8.0f);
}

} // namespace

UIAlterUtil& UIAlterUtil::sharedManager()
{
    static std::once_flag once;
    static UIAlterUtil* instance = nullptr;
    // The instance is never deleted, so it stays valid as a delegate for as long as an alert may
    // call it.
    Dispatch::once(once, [] { instance = new UIAlterUtil(); });
    return *instance;
}

void UIAlterUtil::show(const QString& message, UIAlertViewDelegate* delegate)
{
    QStringList others;
    if (offersSettings())
        others << QStringLiteral("去设置");
    auto* alert = new UIAlertView(QStringLiteral("提示"), message, delegate, QStringLiteral("确定"), others);
    alert->setTag(kPermissionAlertTag);
    alert->show();
}

void UIAlterUtil::showImageAlterView()
{
    show(QStringLiteral("请在iPhone的“设置－隐私－照片”选项中，允许Corvane营销访问你的手机相册。"), this);
}

void UIAlterUtil::showCamraAlterView()
{
    showCamraAlterView(this);
}

void UIAlterUtil::showCamraAlterView(UIAlertViewDelegate* delegate)
{
    show(QStringLiteral("请在iPhone的“设置－隐私－相机”选项中，允许Corvane营销访问你的手机相机。"), delegate);
}

void UIAlterUtil::showVoiceAlterView()
{
    show(QStringLiteral("请在iPhone的“设置－隐私－麦克风”选项中，允许Corvane营销访问你的手机麦克风。"), this);
}

void UIAlterUtil::alertView(UIAlertView* alertView, int buttonIndex)
{
    // The tag keeps alerts of other origin out. Button 1 is the first of the extra buttons, which
    // show() adds under the same offersSettings() condition, so both places must change together.
    if (!alertView || alertView->tag() != kPermissionAlertTag || !offersSettings() || buttonIndex != 1)
        return;
    UIApplication& application = UIApplication::sharedApplication();
    const QUrl settings(QString::fromLatin1(UIApplication::kOpenSettingsURLString));
    if (application.canOpenURL(settings, UIApplication::URLKind::Settings))
        application.openURL(settings, UIApplication::URLKind::Settings);
}
