/*
 * Builds a grouped menu in a table and opens the screen behind a tapped row. Loading the view,
 * pulling down and a company switch meet in headerRefreshing, which calls getData; that asks for
 * the user's web links, and showMenu rebuilds sectionArray from the answer. The table methods read
 * only sectionArray, so it must be complete before reloadData runs. A tap goes through
 * screenForRow, which picks fixed rows by position and link rows by title, using the links kept
 * from the last answers that carried them.
 */
#include "fieldwork/ZQWorkHomeVIewController.h"

#include "fieldwork/ZQTraceListViewController.h"
#include "fieldwork/ZQWorkViewController.h"
#include "foundation/UserDefaults.h"
#include "kits/cells/ZQCrmHomeTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/BriefingRoutes.h"
#include "routes/CrmRoutes.h"
#include "routes/Events.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QUrl>

namespace {

const QString kTitle = QStringLiteral("工作");
const QString kFieldWork = QStringLiteral("外勤");
const QString kTraces = QStringLiteral("轨迹");
const QString kBriefings = QStringLiteral("简报");
// These three titles also serve as keys: getData puts them into the rows and screenForRow compares
// the tapped cell's text with them to find the link. They must stay distinct from one another and
// reach the label unaltered.
const QString kMqrTitle = QStringLiteral("微Corvane");
const QString kHxTitle = QStringLiteral("Corvane红人");
const QString kTtTitle = QStringLiteral("Corvane头条");

// The order here is a contract with screenForRow, which opens these rows by index: 0 the work map,
// 1 the traces, 2 the briefings. Moving or inserting a row means changing that switch too.
QList<ZQWorkHomeVIewController::MenuRow> fixedSection()
{
    return {{kFieldWork, QStringLiteral("img_201")},
            {kTraces, QStringLiteral("img_202")},
            {kBriefings, QStringLiteral("img_6")}};
}

// Just a stored value of 1 counts as the demo account. The setting is read afresh at each getData,
// so a change of account takes effect with the next refresh.
bool isDemoAccount()
{
    return UserDefaults::standard().integerForKey(QString::fromLatin1(TarnUserManager::kSimulateExperienceKey)) == 1;
}

} // namespace

ZQWorkHomeVIewController::ZQWorkHomeVIewController(QObject* parent) : ZQListViewController(parent) {}

// The arrows' pending resets go with the screen (steps_).
ZQWorkHomeVIewController::~ZQWorkHomeVIewController() = default;

void ZQWorkHomeVIewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    UITableView* table = tableView();
    QRectF frame = table->frame();
    frame.setHeight(heightBelowTopBars());
    table->setFrame(frame);
    hideExtraCellLineForTableView(table);
    sectionArray.clear();
    setTitle(kTitle);
    if (UINavigationController* navigation = navigationController())
        navigation->setTitle(kTitle);
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    // The event, the header and the request all hold a QPointer instead of a plain this, since
    // their callbacks can run after the screen is gone; the pointer is then null and they do
    // nothing.
    QPointer<ZQWorkHomeVIewController> self(this);
    Events::observeOnMainThread<Events::CompanySwitched>(this, [self](const Events::CompanySwitched&) {
        if (self)
            self->headerRefreshing();
    });
    setNeedHeaderRefresh(true);
    // The menu loads at once, without the pull-down's animation.
    headerRefreshing();
}

void ZQWorkHomeVIewController::setNeedHeaderRefresh(bool need)
{
    // Installed without starting: the load asks for the menu itself, and a
    // started header would ask a second time.
    ZQBaseViewController::setNeedHeaderRefresh(need);
    UITableView* table = tableView();
    if (!table)
        return;
    if (!need) {
        table->setRefreshHeader(nullptr);
        return;
    }
    QPointer<ZQWorkHomeVIewController> self(this);
    table->setRefreshHeader(new RefreshHeader(this, [self] {
        if (self)
            self->headerRefreshing();
    }));
}

void ZQWorkHomeVIewController::headerRefreshing() { getData(); }

void ZQWorkHomeVIewController::showMenu(const QList<MenuRow>& links)
{
    // Rebuilt from nothing, so repeated answers never pile up rows. Section 0 is the fixed one and
    // section 1 exists only when there are links: with no link the table has one section, not an
    // empty second one.
    sectionArray.clear();
    sectionArray.append(fixedSection());
    if (!links.isEmpty())
        sectionArray.append(links);
    // Each path that ends a load comes through here, which is why the header's spinner is stopped
    // here and nowhere else. The rows are reloaded first, so the new menu is in place when the
    // header closes.
    if (UITableView* table = tableView()) {
        table->reloadData();
        if (RefreshHeader* header = table->refreshHeader())
            header->endRefreshing();
    }
}

void ZQWorkHomeVIewController::getData()
{
    ++firstPageLoads_;
    // Numbered before the demo check on purpose: a demo load raises the number as well, so a reply
    // still on its way from an ordinary account can't add link rows to the demo menu. For example,
    // with request 3 pending, a demo load makes the number 4 and reply 3 is dropped.
    const quint64 asked = ++linkRequest_;
    if (isDemoAccount()) {
        showMenu({});
        return;
    }
    // What shows stays until the answer replaces it; the first time the
    // fixed rows show at once rather than an empty table.
    if (sectionArray.isEmpty())
        showMenu({});
    auto param = std::make_shared<ZQGetWebURLListParam>();
    // With nobody logged in the request still goes out, without a user.
    if (const auto user = TarnUserManager::shareUserManager().getLoginUser())
        param->setUser(user->ID());
    QPointer<ZQWorkHomeVIewController> self(this);
    ZQCRMTool::getWebUrl(
        param,
        [self, asked](const QVariant& result) {
            // An answer to an earlier request (before a company switch, say) shows nothing.
            if (!self || asked != self->linkRequest_)
                return;
            // A result that isn't of this record type gives null; links then stays empty and the
            // menu falls back to the fixed section.
            const auto reply = recordCast<ZQWebURLListResult>(result);
            QList<MenuRow> links;
            // A row is added only together with a link that isn't empty, so each link row on show
            // has a stored link behind it. Rows close up when a link is missing: with just the
            // second and third present, they stand at rows 0 and 1.
            if (reply && !reply->MQRurl().isEmpty()) {
                self->MQRurl = reply->MQRurl();
                links.append({kMqrTitle, QStringLiteral("img_7")});
            }
            if (reply && !reply->HXurl().isEmpty()) {
                self->HXurl = reply->HXurl();
                links.append({kHxTitle, QStringLiteral("img_8")});
            }
            if (reply && !reply->TTurl().isEmpty()) {
                self->TTurl = reply->TTurl();
                links.append({kTtTitle, QStringLiteral("img_9")});
            }
            // The links are stored before the rows appear, so a tap on a new row already finds its
            // link.
            self->showMenu(links);
        },
        [self, asked](const std::optional<Error>&) {
            if (self && asked == self->linkRequest_)
                self->showMenu({});
        },
        this);
}

QStringList ZQWorkHomeVIewController::fixedRowTitles() const
{
    QStringList titles;
    for (const MenuRow& row : fixedSection())
        titles.append(row.first);
    return titles;
}

int ZQWorkHomeVIewController::numberOfSectionsInTableView(UITableView*) { return int(sectionArray.size()); }

int ZQWorkHomeVIewController::numberOfRowsInSection(UITableView*, int section)
{
    // value() gives an empty list for a section out of range, so such a section counts 0 rows
    // where operator[] would fail.
    return int(sectionArray.value(section).size());
}

double ZQWorkHomeVIewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQWorkHomeVIewController::heightForHeaderInSection(UITableView*, int) { return kSectionHeaderHeight; }

UIView* ZQWorkHomeVIewController::viewForHeaderInSection(UITableView*, int)
{
    return ZQCrmHomeTableViewCell::sectionGap(view()->frame().width(), kSectionHeaderHeight);
}

UITableViewCell* ZQWorkHomeVIewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Both lookups use value(), so an index that no longer fits sectionArray yields a row with
    // empty title and image name.
    const MenuRow row = sectionArray.value(indexPath.section).value(indexPath.row);
    return ZQCrmHomeTableViewCell::menuRow(table, this, row.first, row.second);
}

// Returns a new screen which the caller must push or delete, or null when the row leads nowhere.
// The title matters only for section 1, where the row number alone can't tell which link is meant.
UIViewController* ZQWorkHomeVIewController::screenForRow(const IndexPath& indexPath, const QString& title)
{
    ResourceRegistry& resources = ResourceRegistry::shared();
    if (indexPath.section == 0) {
        switch (indexPath.row) {
        case 0:
            return new ZQWorkViewController;
        case 1: {
            UIViewController* traces =
                resources.instantiateScreen(QString::fromLatin1(ZQTraceListViewController::kResourceName));
            // The bar is changed only once the screen has been made, so a failed instantiation
            // leaves the current one's bar as it was.
            if (traces)
                if (UINavigationController* navigation = navigationController()) {
                    navigation->navigationBar()->setTranslucent(false);
                    navigation->setNavigationBarHidden(false);
                }
            return traces;
        }
        case 2: {
            UIViewController* briefings = BriefingRoutes::makeBriefingList();
            if (auto* screen = qobject_cast<ZQBaseViewController*>(briefings))
                screen->setCanNotSlideToPop(true);
            return briefings;
        }
        default:
            return nullptr;
        }
    }
    if (indexPath.section != 1)
        return nullptr;
    QString link;
    if (title == kMqrTitle)
        link = MQRurl;
    else if (title == kHxTitle)
        link = HXurl;
    else if (title == kTtTitle)
        link = TTurl;
    else
        return nullptr;
    // A name before the host ("https://trusted.example@other.example/")
    // makes the link read as another site's: the page refuses it.
    if (!QUrl(link.trimmed()).userInfo().isEmpty())
        link.clear();
    // A link cleared above is still handed on as an empty one, so the tap opens the page with its
    // title and without the refused address.
    return CrmRoutes::makeWebPage(title, link);
}

void ZQWorkHomeVIewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<ZQCrmHomeTableViewCell*>(table->cellForRowAtIndexPath(indexPath));
    // The title is read from the cell on show. Without a cell it is empty: fixed rows still open,
    // since they go by index, while a link row matches no title and opens nothing.
    const QString title = cell && cell->titleLabel() ? cell->titleLabel()->text() : QString();
    // screenForRow hands over a screen nobody owns yet. With no navigation controller to take it,
    // it is deleted here, or it would leak.
    if (UIViewController* screen = screenForRow(indexPath, title)) {
        if (UINavigationController* navigation = navigationController())
            navigation->pushViewController(screen, true);
        else
            delete screen;
    }
    // Runs for each tap, even when no screen was opened. The delayed part of the marking is kept
    // in steps_, which belongs to this screen.
    ZQCrmHomeTableViewCell::markTapped(table, indexPath, steps_);
}
