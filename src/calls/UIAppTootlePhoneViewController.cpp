#include "calls/UIAppTootlePhoneViewController.h"

#include "im/store/TalkModel.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(UIAppTootlePhoneViewController::kResourceName),
                                                         [] { return new UIAppTootlePhoneViewController; });

} // namespace

UIAppTootlePhoneViewController::UIAppTootlePhoneViewController(QObject* parent) : ZQBaseViewController(parent) {}

UIAppTootlePhoneViewController::~UIAppTootlePhoneViewController() = default;

void UIAppTootlePhoneViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("多方通话"));
}
