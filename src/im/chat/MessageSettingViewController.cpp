#include "im/chat/MessageSettingViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::StoryboardRegistration kRegistration(
    QString::fromLatin1(MessageSettingViewController::kStoryboard),
    QString::fromLatin1(MessageSettingViewController::kResourceName), [] { return new MessageSettingViewController; });

} // namespace

MessageSettingViewController::MessageSettingViewController(QObject* parent) : UIBaseViewController(parent) {}

MessageSettingViewController::~MessageSettingViewController() = default;

void MessageSettingViewController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    initTitle(showname);
}
