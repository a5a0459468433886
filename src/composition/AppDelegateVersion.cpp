// The description alert of a version announced over the messenger's socket.
#include "composition/AppDelegate.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/client/CommandProcessor.h"
#include "server/ZQUtilities.h"
#include "toolkit/waits/WaitViewUtil.h"

#include <QUrl>

void AppDelegate::tipNewVersion() { tipNewVersion(currentVersionTag()); }

// A tag of exactly three parts separated by dashes is shown by its middle part: "a-2.1-b" gives
// "2.1". A tag with fewer or more parts, such as "2.1" or "a-b-c-d", is shown whole.
void AppDelegate::tipNewVersion(const QString& tag)
{
    const QStringList parts = tag.split(u'-');
    tipNewVersionAlert(parts.size() == 3 ? parts.at(1) : tag);
}

void AppDelegate::tipNewVersionAlert(const QString& version)
{
    // Checked before the request to spare the network, and again in the reply, because two calls
    // can both pass here while neither has an alert yet.
    if (versionAlertShown())
        return;
    // The server is asked about the app's own version tag; the `version` passed in only ends up in
    // the alert's title.
    const QVariantMap request{{QStringLiteral("url"), AppConfig::shared().imRoot()},
                              {QStringLiteral("path"), QStringLiteral("version/get")},
                              {QStringLiteral("parameters"),
                               QVariantMap{{QStringLiteral("vercode"), AppConfig::shared().versionTag()}}}};
    QPointer<AppDelegate> self(this);
    CommandProcessor::postJSONRequestWithToken(
        request,
        [self, version](const QVariantMap& result, const QVariantMap&) {
            if (!self || self->versionAlertShown())
                return;
            const QVariantMap reply = result.value(QStringLiteral("dic")).toMap();
            // Kept before the alert shows, since openDescribedVersionPage() falls back on it. A
            // reply without "url" leaves it empty.
            self->appUrl = reply.value(QStringLiteral("url")).toString();
            QString description = reply.value(QStringLiteral("updesc")).toString();
            if (description.isEmpty())
                description = QStringLiteral("本版本对性能进行了优化");
            auto* alert = new UIAlertView(QStringLiteral("%1 %2").arg(QStringLiteral("发现新版本，"), version),
                                          description, self.data(), QStringLiteral("立即更新"),
                                          {QStringLiteral("以后再说")});
            self->versionAlert_ = alert;
            alert->show();
        },
        [](const Error& error, const QVariantMap&) {
            WaitViewUtil::showTip(QStringLiteral("加载失败"));
            ZQLog(error.localizedDescription());
        });
}

void AppDelegate::openDescribedVersionPage()
{
    // The update page's address wins; the one from the last description reply serves only when
    // that is empty.
    QString address = updatePageAddress();
    if (address.isEmpty())
        address = appUrl;
    // An address from a server opens in the browser only over http or https.
    const QString scheme = QUrl(address).scheme().toLower();
    // An empty address, or one without a scheme such as "host/app", has an empty scheme and opens
    // nothing.
    if (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"))
        ZQUtilities::gotoUpdateAppPage(address);
}
