#include "profile/ZQMyNotificationViewController.h"

#include "ui/ResourceRegistry.h"
#include "ui/UINavigationItem.h"

namespace {

const ResourceRegistry::ScreenRegistration kNotificationRegistration(
    QString::fromLatin1(ZQMyNotificationViewController::kResourceName),
    [] { return new ZQMyNotificationViewController; });

} // namespace

ZQMyNotificationViewController::ZQMyNotificationViewController(QObject* parent) : ZQListViewController(parent) {}

ZQMyNotificationViewController::~ZQMyNotificationViewController() = default;

void ZQMyNotificationViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("通知"));
    navigationItem()->setTitle(QStringLiteral("通知"));
    hideExtraCellLineForTableView(tableView());
}

void ZQMyNotificationViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (returnNotiArray_)
        returnNotiArray_(unreadArray_);
}
