#include "profile/ZQInviteMainViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQInviteMainViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQInviteMainViewController; });

} // namespace

ZQInviteMainViewController::ZQInviteMainViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQInviteMainViewController::~ZQInviteMainViewController() = default;

void ZQInviteMainViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("邀请"));
}
