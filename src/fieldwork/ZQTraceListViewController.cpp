#include "fieldwork/ZQTraceListViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQTraceListViewController::kResourceName),
    []() -> UIViewController* { return new ZQTraceListViewController; });

} // namespace

ZQTraceListViewController::ZQTraceListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQTraceListViewController::~ZQTraceListViewController() = default;

void ZQTraceListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    if (userID.isEmpty())
        setTitle(QStringLiteral("我的轨迹"));
}
