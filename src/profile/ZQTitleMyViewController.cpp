#include "profile/ZQTitleMyViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kTitleMyRegistration(
    QString::fromLatin1(ZQTitleMyViewController::kResourceName),
    []() -> UIViewController* { return new ZQTitleMyViewController; });

} // namespace

ZQTitleMyViewController::ZQTitleMyViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQTitleMyViewController::~ZQTitleMyViewController() = default;

void ZQTitleMyViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    if (ID.isEmpty())
        setTitle(QStringLiteral("我的称号"));
}
