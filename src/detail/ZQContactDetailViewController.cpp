#include "detail/ZQContactDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQContactDetailViewController::kResourceName),
                  []() -> UIViewController* { return new ZQContactDetailViewController; });

} // namespace

ZQContactDetailViewController::ZQContactDetailViewController(QObject* parent) : ZQListViewController(parent) {}

ZQContactDetailViewController::~ZQContactDetailViewController() = default;

void ZQContactDetailViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("联系人详情"));
    setupHeaderRefresh(true, false);
}

void ZQContactDetailViewController::headerRefreshing() { getContactRecordData(); }

void ZQContactDetailViewController::getContactRecordData()
{
    DetailSummary::load(this, DetailSummary::Kind::Contact, ID, {&privileges, &obj});
}
