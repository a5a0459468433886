#include "profile/ZQSettingViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQSettingViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQSettingViewController; });

} // namespace

ZQSettingViewController::ZQSettingViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQSettingViewController::~ZQSettingViewController() = default;

void ZQSettingViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
}
