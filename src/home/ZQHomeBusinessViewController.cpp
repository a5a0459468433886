#include "home/ZQHomeBusinessViewController.h"

#include "records/ZQCustomerParamer.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationItem.h"

namespace {

const ResourceRegistry::ScreenRegistration kHomeBusinessRegistration(
    QString::fromLatin1(ZQHomeBusinessViewController::kResourceName),
    [] { return new ZQHomeBusinessViewController; });

} // namespace

ZQHomeBusinessViewController::ZQHomeBusinessViewController(QObject* parent) : ZQListViewController(parent) {}

ZQHomeBusinessViewController::~ZQHomeBusinessViewController() = default;

QString ZQHomeBusinessViewController::titleOf(const QString& timeType, const QString& stageType)
{
    const QString period = timeType == QLatin1String("1")   ? QStringLiteral("本月")
                           : timeType == QLatin1String("2") ? QStringLiteral("本季")
                                                            : QStringLiteral("本年");
    const QString kind = stageType == QLatin1String("1")   ? QStringLiteral("生意")
                         : stageType == QLatin1String("2") ? QStringLiteral("成交生意")
                                                           : QStringLiteral("回款");
    return period + kind;
}

void ZQHomeBusinessViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    scope = QStringLiteral("7");
    setTitle(titleOf(timeType_, stageType_));
    navigationItem()->setTitle(titleOf(timeType_, stageType_));
    hideExtraCellLineForTableView(tableView());
}
