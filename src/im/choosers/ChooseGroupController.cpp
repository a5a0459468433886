#include "im/choosers/ChooseGroupController.h"

#include "im/choosers/UIChooseMemberSearchController.h"
#include "ui/ResourceRegistry.h"

namespace {
const ResourceRegistry::StoryboardRegistration kGroupChooserRegistration(
    QStringLiteral("Main"), QString::fromLatin1(ChooseGroupController::kIdentifier),
    [] { return new ChooseGroupController; });
} // namespace

ChooseGroupController::ChooseGroupController(QObject* parent) : UIBaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ChooseGroupController::~ChooseGroupController() = default;

void ChooseGroupController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initTitle(showTitle);
}

void ChooseGroupController::chooseMember() { UIChooseMemberSearchController::startChat(this); }
