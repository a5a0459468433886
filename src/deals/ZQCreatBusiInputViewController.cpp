#include "deals/ZQCreatBusiInputViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCreatBusiInputViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreatBusiInputViewController; });

} // namespace

ZQCreatBusiInputViewController::ZQCreatBusiInputViewController(QObject* parent)
    : ZQBaseViewController(parent)
{
}

ZQCreatBusiInputViewController::~ZQCreatBusiInputViewController() = default;

QString ZQCreatBusiInputViewController::titleForSettings() const
{
    if (isEditor)
        return QStringLiteral("生意详情");
    return ID.isEmpty() ? QStringLiteral("创建生意") : QStringLiteral("编辑生意");
}

void ZQCreatBusiInputViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(titleForSettings());
}
