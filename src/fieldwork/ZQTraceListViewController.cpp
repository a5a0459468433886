#include "fieldwork/ZQTraceListViewController.h"

ZQTraceListViewController::ZQTraceListViewController(QObject* parent) : ZQListViewController(parent) {}

ZQTraceListViewController::~ZQTraceListViewController() = default;

void ZQTraceListViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    if (userID.isEmpty())
        setTitle(QStringLiteral("我的轨迹"));
}
