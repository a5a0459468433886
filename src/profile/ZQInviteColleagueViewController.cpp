#include "profile/ZQInviteColleagueViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteColleagueViewController::kResourceName),
    []() -> UIViewController* { return new ZQInviteColleagueViewController; });

} // namespace

ZQInviteColleagueViewController::ZQInviteColleagueViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQInviteColleagueViewController::~ZQInviteColleagueViewController() = default;

void ZQInviteColleagueViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("邀请同事"));
}
