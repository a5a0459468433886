#include "calls/UIAppProTootleInfoViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kMinutesRegistration(QString::fromLatin1(UIAppProTootleInfoViewController::kResourceName),
                         [] { return new UIAppProTootleInfoViewController; });

} // namespace

UIAppProTootleInfoViewController::UIAppProTootleInfoViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIAppProTootleInfoViewController::~UIAppProTootleInfoViewController() = default;

void UIAppProTootleInfoViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("剩余时间"));
}
