#include "profile/ZQPersonalDynamicRecordController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kPersonalDynamicRecordRegistration(
    QString::fromLatin1(ZQPersonalDynamicRecordController::kResourceName),
    []() -> UIViewController* { return new ZQPersonalDynamicRecordController; });

} // namespace

ZQPersonalDynamicRecordController::ZQPersonalDynamicRecordController(QObject* parent) : ZQListViewController(parent) {}

ZQPersonalDynamicRecordController::~ZQPersonalDynamicRecordController() = default;

void ZQPersonalDynamicRecordController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(showTitle);
}
