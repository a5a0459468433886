#include "crm/ZQCrmViewController.h"

#include "contacts/ZQContactListViewController.h"
#include "crm/ZQCrmHomeTableViewCell.h"
#include "customers/ZQCustomerListViewController.h"
#include "deals/ZQBusinessListViewController.h"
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

constexpr double kArrowResetSeconds = 1.0;
const QString kTitle = QStringLiteral("CRM");
const QString kTappedHex = QStringLiteral("#f7f7f7");
const QString kHeaderHex = QStringLiteral("#efeef4");

// The analyses are screens of their own resources.
const QString kSaleRank = QStringLiteral("ZQSaleRankViewController");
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
    return int(sectionArray.value(section).size());
}

double ZQCrmViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQCrmViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

UIView* ZQCrmViewController::viewForHeaderInSection(UITableView*, int)
{
    auto* header = new UIView(QRectF(0, 0, view()->frame().width(), kHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(kHeaderHex));
    return header;
}

UITableViewCell* ZQCrmViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(kCellIdentifier);
    auto* cell = qobject_cast<ZQCrmHomeTableViewCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = qobject_cast<ZQCrmHomeTableViewCell*>(
            ResourceRegistry::shared().loadView(QString::fromLatin1(ZQCrmHomeTableViewCell::kResourceName), this));
        if (!cell)
            return new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
        auto* tapped = new UIView(cell->frame());
        tapped->setBackgroundColor(Style::colorFromHex(kTappedHex));
        cell->setSelectedBackgroundView(tapped);
    }
    if (indexPath.section < sectionArray.size()) {
        const MenuRow row = sectionArray.at(indexPath.section).value(indexPath.row);
        cell->headImageView()->setImage(UIImage::imageNamed(row.second));
        cell->titleLabel()->setText(row.first);
    }
    return cell;
}

UIViewController* ZQCrmViewController::screenForRow(const IndexPath& indexPath)
{
    ResourceRegistry& resources = ResourceRegistry::shared();
    if (indexPath.section == 0) {
        switch (indexPath.row) {
        case 0: {
            auto* customers = new ZQCustomerListViewController;
            customers->iCustomerType = 0;
            return customers;
        }
        case 1: {
            auto* deals = new ZQBusinessListViewController;
            deals->iBusinessType = 0;
            return deals;
        }
        case 2: {
            UIViewController* screen =
                resources.instantiateScreen(QString::fromLatin1(ZQContactListViewController::kResourceName));
            if (auto* contacts = qobject_cast<ZQContactListViewController*>(screen))
                contacts->iContactType = 0;
            return screen;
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
        if (UINavigationController* navigation = navigationController())
            navigation->pushViewController(screen, true);
        else
            delete screen;
    }
    auto* cell = qobject_cast<ZQCrmHomeTableViewCell*>(table->cellForRowAtIndexPath(indexPath));
    if (cell && cell->arrowBtn())
        cell->arrowBtn()->setSelected(true);
    QPointer<UITableView> guardedTable(table);
    QPointer<ZQCrmHomeTableViewCell> guardedCell(cell);
    steps_.after(kArrowResetSeconds, [guardedTable, guardedCell, indexPath] {
        if (guardedCell && guardedCell->arrowBtn())
            guardedCell->arrowBtn()->setSelected(false);
        if (guardedTable)
            guardedTable->deselectRowAtIndexPath(indexPath, true);
    });
}
