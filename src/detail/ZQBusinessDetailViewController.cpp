#include "detail/ZQBusinessDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQBusinessDetailViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQBusinessDetailViewController; });

} // namespace

ZQBusinessDetailViewController::ZQBusinessDetailViewController(QObject* parent) : DetailFrame(DetailSummary::Kind::Deal, parent) {}

ZQBusinessDetailViewController::~ZQBusinessDetailViewController() = default;

void ZQBusinessDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
    setTitle(QStringLiteral("生意详情"));
}

void ZQBusinessDetailViewController::headerRefreshing() { getBusinessRecordData(); }

void ZQBusinessDetailViewController::getBusinessRecordData()
{
    loadSummary({nullptr, nullptr, &contactSource});
}
