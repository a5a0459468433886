#include "deals/ZQCreateRefundViewController.h"

#include "contacts/ObjectActions.h"
#include "records/ZQPaymentModel.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"

#include <QPointer>

namespace {

const ResourceRegistry::ScreenRegistration kCreateRefundRegistration(
    QString::fromLatin1(ZQCreateRefundViewController::kResourceName),
    []() -> UIViewController* { return new ZQCreateRefundViewController; });

} // namespace

ZQCreateRefundViewController::ZQCreateRefundViewController(QObject* parent) : ZQListViewController(parent)
{
    // The form puts its own "取消" in place of the back button.
    setLeftBarButtonItemType(2);
}

ZQCreateRefundViewController::~ZQCreateRefundViewController() = default;

void ZQCreateRefundViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    navigationItem()->setTitle(refund == 1 ? QStringLiteral("编辑回款") : QStringLiteral("创建回款"));
    hideExtraCellLineForTableView(tableView());
    QPointer<ZQCreateRefundViewController> self(this);
    setleftBarItemWithTitle(QStringLiteral("取消"), [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}
