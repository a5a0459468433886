#include "briefing/ZQBriefingDetailViewController.h"

#include "timeline/ZQBriefingListResultModel.h"
#include "ui/ResourceRegistry.h"

namespace {

const ResourceRegistry::ScreenRegistration kBriefingDetailRegistration(
    QString::fromLatin1(ZQBriefingDetailViewController::kResourceName),
    []() -> UIViewController* { return new ZQBriefingDetailViewController; });

} // namespace

ZQBriefingDetailViewController::ZQBriefingDetailViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQBriefingDetailViewController::~ZQBriefingDetailViewController() = default;

void ZQBriefingDetailViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("简报详情"));
}
