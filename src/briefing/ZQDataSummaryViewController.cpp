#include "briefing/ZQDataSummaryViewController.h"

#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIView.h"

namespace {

const ResourceRegistry::ScreenRegistration kDataSummaryRegistration(
    QString::fromLatin1(ZQDataSummaryViewController::kResourceName),
    []() -> UIViewController* { return new ZQDataSummaryViewController; });

} // namespace

ZQDataSummaryViewController::ZQDataSummaryViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQDataSummaryViewController::~ZQDataSummaryViewController() = default;

void ZQDataSummaryViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("数据汇总"));
    view()->setBackgroundColor(Style::whiteColor());
}
