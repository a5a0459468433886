/*
 * Shows a two-row menu and pushes the screen belonging to the tapped row. The rows' pictures and
 * texts live in the data array set at load, the target screens in a separate table of resource
 * names, and the row number is the only link between them. Targets are made through the registry
 * by name, so this code needs none of their headers.
 */
#include "profile/ZQInviteMainViewController.h"

#include "profile/ZQInviteMainTableViewCell.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQInviteMainViewController::kResourceName),
                                                         []() -> UIViewController* { return new ZQInviteMainViewController; });

// The screen each row opens, by resource name.
constexpr const char* kRowScreens[] = {"ZQInviteRegisterViewController", "ZQInviteColleagueViewController"};

} // namespace

ZQInviteMainViewController::ZQInviteMainViewController(QObject* parent) : ZQListViewController(parent) {}

ZQInviteMainViewController::~ZQInviteMainViewController() = default;

void ZQInviteMainViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("邀请"));
    // Pairs of image name and text, one per row.
    setDataArray(std::make_shared<QVariantList>(QVariantList{
        QStringList{QStringLiteral("邀请注册_01"), QStringLiteral("邀请注册")},
        QStringList{QStringLiteral("邀请同事_01"), QStringLiteral("邀请同事")},
    }));
    // The row count is read from the data array, so the reload comes after the array is set.
    if (UITableView* table = tableView()) {
        hideExtraCellLineForTableView(table);
        table->setSeparatorColor(QColor(232, 232, 232));
        table->reloadData();
    }
}

int ZQInviteMainViewController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQInviteMainViewController::numberOfRowsInSection(UITableView*, int)
{
    return dataArray() ? int(dataArray()->size()) : 0;
}

double ZQInviteMainViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQInviteMainViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    auto* cell = ResourceRegistry::shared().makeView<ZQInviteMainTableViewCell>();
    if (!cell)
        cell = new ZQInviteMainTableViewCell;
    // A row outside the array, or an entry with fewer than two strings, gives a blank cell rather
    // than an out-of-range read.
    if (dataArray() && indexPath.row >= 0 && indexPath.row < dataArray()->size()) {
        const QStringList pair = dataArray()->at(indexPath.row).toStringList();
        if (pair.size() >= 2) {
            cell->img()->setImage(UIImage::imageNamed(pair.at(0)));
            cell->contentLable()->setText(pair.at(1));
        }
    }
    return cell;
}

void ZQInviteMainViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    // Guards the lookup in kRowScreens, which has its own length: rows 0 and 1 pass, while a third
    // row added only to the data array would do nothing when tapped.
    if (indexPath.row < 0 || indexPath.row >= int(std::size(kRowScreens)))
        return;
    UINavigationController* navigation = navigationController();
    UIViewController* screen =
        ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(kRowScreens[indexPath.row]));
    // A screen made without a navigation controller to show it is deleted here; after a push it is
    // no longer this method's to delete.
    if (!screen || !navigation) {
        delete screen;
        return;
    }
    navigation->pushViewController(screen, true);
}
