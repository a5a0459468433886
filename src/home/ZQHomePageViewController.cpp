#include "home/ZQHomePageViewController.h"

#include "foundation/NotificationCenter.h"

ZQHomePageViewController::ZQHomePageViewController(QObject* parent) : ZQListViewController(parent) {}

ZQHomePageViewController::~ZQHomePageViewController() = default;

void ZQHomePageViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("首页"));
    NotificationCenter::defaultCenter().addMainThreadObserver(this, QStringLiteral("switchQzId"),
                                                              [this](const Notification&) { headerRefreshing(); });
    setupHeaderRefresh(true, false);
}

void ZQHomePageViewController::headerRefreshing()
{
    ++firstPageLoads_;
    // The home page has no rows of its own yet: the first page is empty.
    setDataArray(std::make_shared<QVariantList>());
    setTableViewWithResultArray({});
}
