#include "detail/ZQContactDetailViewController.h"

#include "ui/ResourceRegistry.h"

namespace {

<<<<<<< HEAD
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQContactDetailViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQContactDetailViewController; });
=======
const ResourceRegistry::ScreenRegistration
    kRegistration(QString::fromLatin1(ZQContactDetailViewController::kResourceName),
                  []() -> UIViewController* { return new ZQContactDetailViewController; });
>>>>>>> 43b35fc2390b75947816e2ef2d81992783794ed7

} // namespace

ZQContactDetailViewController::ZQContactDetailViewController(QObject* parent) : ZQListViewController(parent) {}

ZQContactDetailViewController::~ZQContactDetailViewController() = default;

void ZQContactDetailViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("联系人详情"));
}
