#include "calls/UIAPPTootleChooseViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIAPPTootleChooseViewController::kResourceName),
                                                         [] { return new UIAPPTootleChooseViewController; });

} // namespace

UIAPPTootleChooseViewController::UIAPPTootleChooseViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIAPPTootleChooseViewController::~UIAPPTootleChooseViewController() = default;

void UIAPPTootleChooseViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("选择通话人"));
}
