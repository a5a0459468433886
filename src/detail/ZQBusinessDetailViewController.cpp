#include "detail/ZQBusinessDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQBusinessDetailViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQBusinessDetailViewController; });

} // namespace

ZQBusinessDetailViewController::ZQBusinessDetailViewController(QObject* parent) : ZQListViewController(parent) {}

ZQBusinessDetailViewController::~ZQBusinessDetailViewController() = default;

void ZQBusinessDetailViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("生意详情"));
    setupHeaderRefresh(true, false);
}

void ZQBusinessDetailViewController::headerRefreshing() { getBusinessRecordData(); }

void ZQBusinessDetailViewController::getBusinessRecordData()
{
    DetailSummary::load(this, DetailSummary::Kind::Deal, ID, {&privileges, &obj, &contactSource});
}
