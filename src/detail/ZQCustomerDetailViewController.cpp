#include "detail/ZQCustomerDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerDetailViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerDetailViewController; });

} // namespace

ZQCustomerDetailViewController::ZQCustomerDetailViewController(QObject* parent) : DetailFrame(DetailSummary::Kind::Customer, parent) {}

ZQCustomerDetailViewController::~ZQCustomerDetailViewController() = default;

void ZQCustomerDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
    setTitle(QStringLiteral("客户详情"));
}

void ZQCustomerDetailViewController::headerRefreshing() { getCustomRecordData(); }

void ZQCustomerDetailViewController::getCustomRecordData()
{
    loadSummary();
}
