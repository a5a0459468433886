#include "fieldwork/ZQWorkHomeVIewController.h"

#include "foundation/NotificationCenter.h"
#include "shell/ZQBaseViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

struct WorkMenuRow {
    const char16_t* title;
    const char* image;
};

// The fixed section; the other rows of the work tab join it later.
constexpr WorkMenuRow kWorkFixedRows[] = {{u"简报", "img_6"}};

} // namespace

ZQWorkHomeVIewController::ZQWorkHomeVIewController(QObject* parent) : ZQListViewController(parent) {}

ZQWorkHomeVIewController::~ZQWorkHomeVIewController() = default;

void ZQWorkHomeVIewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    hideExtraCellLineForTableView(tableView());
    setTitle(QStringLiteral("工作"));
    NotificationCenter::defaultCenter().addMainThreadObserver(this, QStringLiteral("switchQzId"),
                                                              [this](const Notification&) { headerRefreshing(); });
    setupHeaderRefresh(true, false);
}

void ZQWorkHomeVIewController::headerRefreshing()
{
    ++firstPageLoads_;
    // The menu is fixed: the first page brings no rows of its own.
    setDataArray(std::make_shared<QVariantList>());
    setTableViewWithResultArray({});
}

QStringList ZQWorkHomeVIewController::fixedRowTitles() const
{
    QStringList titles;
    for (const WorkMenuRow& row : kWorkFixedRows)
        titles.append(QString::fromUtf16(row.title));
    return titles;
}

int ZQWorkHomeVIewController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQWorkHomeVIewController::numberOfRowsInSection(UITableView*, int section)
{
    return section == 0 ? int(std::size(kWorkFixedRows)) : 0;
}

double ZQWorkHomeVIewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQWorkHomeVIewController::heightForHeaderInSection(UITableView*, int) { return kSectionHeaderHeight; }

UITableViewCell* ZQWorkHomeVIewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("workMenuCell"));
    if (indexPath.section == 0 && indexPath.row >= 0 && indexPath.row < int(std::size(kWorkFixedRows))) {
        const WorkMenuRow& row = kWorkFixedRows[indexPath.row];
        cell->textLabel()->setText(QString::fromUtf16(row.title));
        cell->imageView()->setImage(UIImage::imageNamed(QString::fromLatin1(row.image)));
    }
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    return cell;
}

void ZQWorkHomeVIewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section == 0 && indexPath.row == 0)
        openBriefings();
}

void ZQWorkHomeVIewController::openBriefings()
{
    UINavigationController* navigation = navigationController();
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(QStringLiteral("BriefingListController"));
    if (!screen || !navigation) {
        delete screen;
        return;
    }
    if (auto* briefings = qobject_cast<ZQBaseViewController*>(screen))
        briefings->setCanNotSlideToPop(true);
    navigation->pushViewController(screen, true);
}
