// The settings part of the demo data set: the account's bound mobile, its
// device protection (off, so a fresh machine signs in without an SMS code)
// and the version service, which publishes the running version.
#include "DemoDataSet.h"

void DemoDataSet::fillSettings(ServiceHost& backend)
{
    const QJsonObject account = files_.company().value(QStringLiteral("account")).toObject();
    const QString phone = account.value(QStringLiteral("phone")).toString();
    if (platform_.hasUser(phone)) {
        AccountPlatformModel::User& user = platform_.user(phone);
        const QString mobile = account.value(QStringLiteral("mobile")).toString();
        if (!mobile.isEmpty())
            user.mobile = mobile;
        user.protection = account.value(QStringLiteral("protection")).toBool();
    }
    routeOwner_ = QStringLiteral("versions");
    versions_.install(backend);
    routeOwner_ = QStringLiteral("demo");
}
