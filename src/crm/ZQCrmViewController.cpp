/*
 * Builds a fixed two-group menu and turns a tapped row into a pushed screen. getData fills
 * sectionArray, from which the table callbacks take their counts and cell contents, while
 * screenForRow maps the same section and row numbers to screens in its own switches, so the two
 * must change together. The navigation bar's translucency is shared with the pushed screens: it is
 * switched on while the ranking is being opened and off again whenever this screen is about to
 * appear.
 */
#include "crm/ZQCrmViewController.h"

#include "kits/cells/ZQCrmHomeTableViewCell.h"
#include "routes/ContactRoutes.h"
#include "routes/CustomerRoutes.h"
#include "routes/DealRoutes.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const QString kTitle = QStringLiteral("CRM");

// The analyses are screens of their own resources.
const QString kSaleRank = QStringLiteral("ZQSaleRankViewController");
// Must equal ZQLifecycleViewController::kResourceName: that class registers itself under this
// name, and this menu reaches it only by looking the name up.
const QString kLifecycle = QStringLiteral("ZQLifecycleViewController");
const QString kBusinessState = QStringLiteral("ZQBusinessStateAnalysisViewController");

} // namespace

ZQCrmViewController::ZQCrmViewController(QObject* parent) : ZQListViewController(parent) {}

// The arrows' pending resets go with the screen (steps_).
ZQCrmViewController::~ZQCrmViewController() = default;

void ZQCrmViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // The list base has sized the table to the space below the top bars.
    UITableView* table = tableView();
    hideExtraCellLineForTableView(table);
    sectionArray.clear();
    setTitle(kTitle);
    if (UINavigationController* navigation = navigationController())
        navigation->setTitle(kTitle);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    getData();
}

void ZQCrmViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The sales ranking leaves the bar translucent; this screen wants it opaque.
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

void ZQCrmViewController::getData()
{
    // Clearing first keeps a repeated call, such as one from headerRefreshing, from appending the
    // two groups again and showing four sections.
    sectionArray.clear();
    sectionArray.append({{QStringLiteral("客户"), QStringLiteral("img_3")},
                         {QStringLiteral("生意"), QStringLiteral("img_2")},
                         {QStringLiteral("联系人"), QStringLiteral("img_1")}});
    sectionArray.append({{QStringLiteral("销售团队排行"), QStringLiteral("img_4")},
                         {QStringLiteral("客户生命周期"), QStringLiteral("img_5")},
                         {QStringLiteral("生意状态分析"), QStringLiteral("img_6")}});
    if (UITableView* table = tableView())
        table->reloadData();
}

void ZQCrmViewController::headerRefreshing() { getData(); }

int ZQCrmViewController::numberOfSectionsInTableView(UITableView*) { return int(sectionArray.size()); }

int ZQCrmViewController::numberOfRowsInSection(UITableView*, int section)
{
    // value() gives an empty list for a section outside the menu, so the count is then 0 and
    // nothing is read out of range.
    return int(sectionArray.value(section).size());
}

double ZQCrmViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQCrmViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

UIView* ZQCrmViewController::viewForHeaderInSection(UITableView*, int)
{
    return ZQCrmHomeTableViewCell::sectionGap(view()->frame().width(), kHeaderHeight);
}

UITableViewCell* ZQCrmViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const MenuRow row = sectionArray.value(indexPath.section).value(indexPath.row);
    return ZQCrmHomeTableViewCell::menuRow(table, this, row.first, row.second);
}

// Returns a screen that the caller must push or delete, or null for an index path outside the two
// groups of three. Section 1, row 2, for example, gives the screen registered under
// kBusinessState. Asking for the ranking also changes the navigation bar, so this is more than a
// lookup: call it only when the result is about to be pushed.
UIViewController* ZQCrmViewController::screenForRow(const IndexPath& indexPath)
{
    ResourceRegistry& resources = ResourceRegistry::shared();
    if (indexPath.section == 0) {
        switch (indexPath.row) {
        case 0:
            return CustomerRoutes::makeCustomerList(ListScope::All);
        case 1:
            return DealRoutes::makeDealList(ListScope::All);
        case 2: {
            return ContactRoutes::makeContactList(ListScope::All);
        }
        default:
            return nullptr;
        }
    }
    if (indexPath.section == 1) {
        switch (indexPath.row) {
        case 0: {
            UIViewController* ranking = resources.instantiateScreen(kSaleRank);
            // The ranking draws under a translucent bar from the start of its push.
            if (ranking)
                if (UINavigationController* navigation = navigationController())
                    navigation->navigationBar()->setTranslucent(true);
            return ranking;
        }
        case 1:
            return resources.instantiateScreen(kLifecycle);
        case 2:
            return resources.instantiateScreen(kBusinessState);
        default:
            return nullptr;
        }
    }
    return nullptr;
}

void ZQCrmViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (UIViewController* screen = screenForRow(indexPath)) {
        // Without a navigation controller nothing takes the screen over, so it is deleted here.
        if (UINavigationController* navigation = navigationController())
            navigation->pushViewController(screen, true);
        else
            delete screen;
    }
    // Runs even when no screen was opened, so the tapped row is marked either way.
    ZQCrmHomeTableViewCell::markTapped(table, indexPath, steps_);
}
