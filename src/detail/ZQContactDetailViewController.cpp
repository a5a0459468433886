#include "detail/ZQContactDetailViewController.h"

#include "detail/DetailSummary.h"

#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQContactDetailViewController::kResourceName),
                  []() -> UIViewController* { return new ZQContactDetailViewController; });

} // namespace

ZQContactDetailViewController::ZQContactDetailViewController(QObject* parent) : DetailFrame(DetailSummary::Kind::Contact, parent) {}

ZQContactDetailViewController::~ZQContactDetailViewController() = default;

void ZQContactDetailViewController::viewDidLoad()
{
    DetailFrame::viewDidLoad();
    setTitle(QStringLiteral("联系人详情"));
}

void ZQContactDetailViewController::headerRefreshing() { getContactRecordData(); }

void ZQContactDetailViewController::getContactRecordData()
{
    loadSummary();
}
