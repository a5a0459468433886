#include "fieldwork/ZQWorkHomeVIewController.h"

#include "foundation/NotificationCenter.h"

ZQWorkHomeVIewController::ZQWorkHomeVIewController(QObject* parent) : ZQListViewController(parent) {}

ZQWorkHomeVIewController::~ZQWorkHomeVIewController() = default;

void ZQWorkHomeVIewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("工作"));
    NotificationCenter::defaultCenter().addMainThreadObserver(this, QStringLiteral("switchQzId"),
                                                              [this](const Notification&) { headerRefreshing(); });
    setupHeaderRefresh(true, false);
}

void ZQWorkHomeVIewController::headerRefreshing()
{
    ++firstPageLoads_;
    // The work tab has no rows of its own yet: the first page is empty.
    setDataArray(std::make_shared<QVariantList>());
    setTableViewWithResultArray({});
}
