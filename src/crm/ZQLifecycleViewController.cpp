/*
 * Loads the life-cycle figures for the current scope, shows them as rows and opens a customer list
 * from a tapped row. viewDidLoad fills the fixed names and pictures and sends the first request; a
 * current reply then sets up the scope button, replaces dataArray and reloads the table. Picking
 * another scope stores it in subModel_ and sends a new request. The row index ties everything
 * together: it selects the name, both pictures, the reply's entry and the kind number passed to
 * the list.
 */
#include "crm/ZQLifecycleViewController.h"

#include "crm/ZQLifeCycleCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/scopelist/CrmAnalysisLook.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "routes/CustomerRoutes.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQLifecycleViewController::kResourceName),
                                                         [] { return new ZQLifecycleViewController; });

// Rows 4 and 5, the last two of the six kinds, get the two-line description.
constexpr int kFirstTwoLineRow = 4;
constexpr double kTwoLineWidthCut = 65;

QString text(const char* utf8) { return QString::fromUtf8(utf8); }

} // namespace

ZQLifecycleViewController::ZQLifecycleViewController(QObject* parent) : ZQListViewController(parent) {}

ZQLifecycleViewController::~ZQLifecycleViewController()
{
    // Leaving while a request is under way takes its loading toast down at once; the QPointer is
    // null if the toast is already gone.
    if (hud_)
        hud_->hide(false);
}

void ZQLifecycleViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(text("客户生命周期"));
    navigationItem()->setTitle(text("客户生命周期"));
    nameArray = {text("新客户"), text("老客户"), text("忠实客户"), text("重点跟进客户"), text("沉默客户"), text("流失客户")};
    iconArray.clear();
    imageArray.clear();
    // The numbers stand in the row order of nameArray: 28 belongs to row 0 and gives "list_img_28"
    // for the small icon and "list_img_28_o" for the large picture. A new or moved kind needs the
    // same change in all three arrays.
    for (const int picture : {28, 30, 32, 29, 33, 34}) {
        iconArray.append(QStringLiteral("list_img_%1").arg(picture));
        imageArray.append(QStringLiteral("list_img_%1_o").arg(picture));
    }
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    table->setLayoutMargins(QMarginsF());
    hideExtraCellLineForTableView(table);
    // A scope set before the view loads is already in subModel_ here, so the first request uses
    // it.
    getLifeCycleData();
}

void ZQLifecycleViewController::getLifeCycleData()
{
    auto param = std::make_shared<ZQSaleAnalysisParamer>();
    param->setPage(QStringLiteral("1"));
    param->setSub(subModel_);
    if (hud_)
        hud_->hide(false);
    hud_ = HudToast::showMessage(text("加载中…"));
    // Each request remembers its own number. If a second one starts before the first is answered,
    // generation_ is 2 and the first reply, with asked 1, is dropped, so old figures cannot
    // overwrite those of the newer scope.
    const quint64 asked = ++generation_;
    QPointer<ProgressHUD> hud = hud_;
    QPointer<ZQLifecycleViewController> self(this);
    // Holds this request's own toast and not hud_, so a late reply to an older request cannot take
    // down the toast of a newer one.
    const auto hide = [hud] {
        if (hud)
            hud->hide(true);
    };
    ZQCRMTool::getLifeCycleWithParam(
        param,
        [self, hide, asked](const QVariant& result) {
            hide();
            if (!self || asked != self->generation_)
                return;
            const auto reply = recordCast<ZQLifeCycleListResult>(result);
            if (!reply)
                return;
            self->buildRightView(reply);
            const ListPtr list = reply->list();
            // A reply without a list empties the table, whereas a failed request or a reply of
            // another type leaves the earlier rows in place.
            self->setDataArray(std::make_shared<QVariantList>(list ? *list : QVariantList()));
            self->tableView()->reloadData();
        },
        [hide](const std::optional<Error>&) { hide(); }, this);
}

void ZQLifecycleViewController::buildRightView(const std::shared_ptr<ZQLifeCycleListResult>& reply)
{
    QPointer<ZQLifecycleViewController> self(this);
    CrmAnalysisLook::showScopeButton(this, reply && reply->isMaster() == QLatin1String("1"), QStringLiteral("nav_103"),
                                     [self] {
                                         if (self)
                                             self->selectSection();
                                     });
}

void ZQLifecycleViewController::selectSection()
{
    QPointer<ZQLifecycleViewController> self(this);
    CrmAnalysisLook::pushScopePicker(this, false, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        // The scope is stored before the request is sent, because getLifeCycleData reads subModel_
        // when it builds its parameters.
        self->subModel_ = choice;
        self->navigationItem()->setTitle(choice ? choice->name() : QString());
        self->getLifeCycleData();
    });
}

int ZQLifecycleViewController::numberOfRowsInSection(UITableView*, int)
{
    // The cap matches the six names and pictures, so extra entries in a reply are not shown; a
    // shorter reply gives fewer rows.
    return static_cast<int>(qMin<qsizetype>(dataArray()->size(), kShownKinds));
}

double ZQLifecycleViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQLifeCycleCell::kRowHeight;
}

UITableViewCell* ZQLifecycleViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString reuse = QString::fromLatin1(ZQLifeCycleCell::kResourceName);
    auto* cell = qobject_cast<ZQLifeCycleCell*>(table->dequeueReusableCellWithIdentifier(reuse));
    if (!cell)
        cell = ResourceRegistry::shared().makeView<ZQLifeCycleCell>(reuse, this);
    if (!cell)
        return new UITableViewCell(UITableViewCell::CellStyle::Default, reuse);
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    const int row = indexPath.row;
    const auto entry = recordCast<ZQLifeCycleModel>(dataArray()->value(row));
    cell->imgView()->setImage(UIImage::imageNamed(imageArray.value(row)));
    cell->accountIcon()->setImage(UIImage::imageNamed(iconArray.value(row)));
    cell->accountName()->setText(nameArray.value(row));
    cell->accountDesc()->setText(entry ? entry->desc() : QString());
    cell->accountCount()->setText(entry ? entry->count() : QString());
    // Both branches are needed because a recycled cell keeps the arrangement of its last row. The
    // description is set above, as useTwoLineLayout restyles the label's current text. A view 375
    // wide asks for 310, which the cell may narrow further to fit its content view.
    if (row >= kFirstTwoLineRow)
        cell->useTwoLineLayout(view()->frame().width() - kTwoLineWidthCut);
    else
        cell->useStandardLayout();
    cell->setAnalysis(entry ? entry->percent() : QString(), entry ? entry->count() : QString());
    return cell;
}

void ZQLifecycleViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const int row = indexPath.row;
    if (row < 0 || row >= nameArray.size())
        return;
    // Kinds are numbered from 1 here, so row 0 asks for "1" and row 5 for "6". The current scope
    // goes along, so the list opens with the same scope as the analysis.
    UIViewController* list = CustomerRoutes::makeCustomerList(ListScope::Lifecycle, QString(), QString::number(row + 1), subModel_);
    if (!list)
        return;
    list->navigationItem()->setTitle(nameArray.at(row));
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(list, true);
    else
        delete list;
}
