/*
 * Shows a department's summed briefing counters for a chosen period, one table section per group.
 * The state is briefType, selectDate and chooseSub; changes of period or scope and a pull to
 * refresh all end in requestSumBriefingWithBriefType, which turns that state into a request.
 * getSumBriefing numbers the requests and lets only the newest reply touch the screen. A usable
 * reply becomes iDataModel, while a failure or an unusable reply puts placeholders there, and the
 * table is then reloaded from it.
 */
#include "briefing/ZQDataSummaryViewController.h"

#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingPeriodBar.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQDataSumSelectDeptView.h"
#include "briefing/ZQDataSummaryView.h"
#include "briefing/ZQSelectDateView.h"
#include "foundation/Error.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/PickerRoutes.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIView.h"

namespace {

// Runs during static initialisation and ties the resource name to a factory, so the screen can be
// created by name.
const ResourceRegistry::ScreenRegistration kDataSummaryRegistration(
    QString::fromLatin1(ZQDataSummaryViewController::kResourceName),
    []() -> UIViewController* { return new ZQDataSummaryViewController; });

const QString kPlaceholder = QStringLiteral("--");
constexpr double kScopeRowHeight = 44;

// Type "3" makes the first request include sub-departments. Each call makes a new record, so no
// two screens share one.
std::shared_ptr<ZQFrontPageParamSubModel> defaultScope()
{
    auto scope = std::make_shared<ZQFrontPageParamSubModel>();
    scope->setName(QStringLiteral("本部门"));
    scope->setID(QStringLiteral("0"));
    scope->setType(QStringLiteral("3"));
    return scope;
}

QString scopeText(const ZQFrontPageParamSubModel& scope)
{
    // Must use the same test as setIncSub in requestSumBriefingWithBriefType, or the row would
    // describe a different scope from the one requested.
    return scope.type() == QLatin1String("3") ? QStringLiteral("（包含下属部门）") : QStringLiteral("（不包含下属部门）");
}

} // namespace

ZQDataSummaryViewController::ZQDataSummaryViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQDataSummaryViewController::~ZQDataSummaryViewController() = default;

void ZQDataSummaryViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    setTitle(QStringLiteral("数据汇总"));
    view()->setBackgroundColor(Style::whiteColor());
    setLeftBarItemWithImageName(QStringLiteral("nav_120_n"), QStringLiteral("nav_img_16_h"), [this] { back(); });

    // Below an opaque bar (set on appearing), the view starts under it; the
    // bar and the table follow the view's size.
    const QSizeF screen = view()->bounds().size();
    auto* dateView = new UIView(QRectF(0, 0, screen.width(), ZQSelectDateView::kHeight));
    dateView->setAutoresizingMask(UIView::FlexibleWidth);
    view()->addSubview(dateView);
    iDateView_ = dateView;
    const double tableTop = dateView->frame().bottom();
    auto* table = new UITableView(QRectF(0, tableTop, screen.width(), screen.height() - tableTop),
                                  UITableView::Style::Plain);
    table->setAutoresizingMask(UIView::FlexibleWidth | UIView::FlexibleHeight);
    table->setSectionHeaderHeight(kSectionHeaderHeight);
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->setRefreshHeader(new RefreshHeader(this, [this] { headerRefreshing(); }));
    view()->addSubview(table);
    iTableView_ = table;

    // The period and scope have to be set before buildTableViewHeadView, which sends the first
    // request from them. It also needs iTableView_, as it returns early without a table.
    briefType = 0;
    selectDate = BriefingPeriod::todayLabel();
    chooseSub = defaultScope();
    buildSelectDateView();
    buildTableViewHeadView(chooseSub);
    // Gives the table placeholder figures to show until the first reply; without a model it would
    // report no sections.
    setUpDefaultDataModel();
    table->setDataSource(this);
    table->setDelegate(this);
    table->reloadData();
}

void ZQDataSummaryViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
}

ZQDataSumSelectDeptView* ZQDataSummaryViewController::deptView() const
{
    // The table's header slot is the only place the row is kept. The result is null until
    // buildTableViewHeadView has installed it.
    return iTableView_ ? qobject_cast<ZQDataSumSelectDeptView*>(iTableView_->tableHeaderView()) : nullptr;
}

void ZQDataSummaryViewController::setUpDefaultDataModel()
{
    // Fills a new record instead of overwriting the last reply's. The keys cover every field
    // countersOf reads, so each counter shows "--". DeptName is set too, but callers don't pass it
    // to fillScopeRow, so the scope row keeps its name after a failure.
    auto model = std::make_shared<ZQDataSummaryResultModel>();
    for (const char* key : {"ID", "Date", "AmountDeal", "AmountRtn", "AccountInc", "AccountVisit", "OpportunityInc",
                            "OpportunityProcess", "OpportunityWin", "OpportunityLose", "ContactInc", "ContactRe",
                            "RecordNum", "TrendsNum", "TrackNum", "CreateTime", "DeptName", "IsMaster"})
        model->setProperty(key, kPlaceholder);
    iDataModel = model;
}

void ZQDataSummaryViewController::headerRefreshing()
{
    requestSumBriefingWithBriefType(briefType, selectDate, chooseSub);
}

// --- The period -------------------------------------------------------------------

void ZQDataSummaryViewController::buildSelectDateView()
{
    iSelectDateView_ = BriefingPeriodBar::buildFor(this, iDateView_);
}

void ZQDataSummaryViewController::getBriefListData(qint64 type, bool isBrforDay)
{
    // Steps go by calendar dates of the device's zone, as on the feed.
    if (const std::optional<QString> stepped = BriefingPeriod::stepLabel(selectDate, type, isBrforDay))
        selectDate = *stepped;
    BriefingPeriodBar::showLabel(iSelectDateView_, selectDate);
    setButtonStatus(selectDate, type);
    requestSumBriefingWithBriefType(briefType, selectDate, chooseSub);
}

void ZQDataSummaryViewController::setButtonStatus(const QString& label, qint64 type)
{
    // For a type outside 0 to 3 the buttons keep their present state.
    if (type < 0 || type > 3)
        return;
    BriefingPeriodBar::applyLimits(iSelectDateView_, label, type);
}

void ZQDataSummaryViewController::periodPicked(const QString& label, qint64 type)
{
    // The label serves only to set the button limits. The request reads selectDate and briefType,
    // so the picked period must already be stored there when this runs.
    setButtonStatus(label, type);
    requestSumBriefingWithBriefType(briefType, selectDate, chooseSub);
}

void ZQDataSummaryViewController::setButtonEnable(bool back, bool forward)
{
    BriefingPeriodBar::setEnabled(iSelectDateView_, back, forward);
}

void ZQDataSummaryViewController::showDatePicker()
{
    if (isViewLoaded())
        BriefingPeriodBar::showPickerFor(this, view(), kPickerOffset, &ZQDataSummaryViewController::periodPicked);
}

std::optional<QString> ZQDataSummaryViewController::formartSelectedDateString(const QString& label, qint64 type)
{
    // An empty optional means the label could not be formatted; requestSumBriefingWithBriefType
    // then sends an empty period.
    return BriefingPeriod::formatDate(label, SizeUtil::setBriefingType(type));
}

// --- The scope --------------------------------------------------------------------

void ZQDataSummaryViewController::fillScopeRow(const QString& name)
{
    // Called with the chosen scope's name at once and again with the reply's DeptName. The
    // sub-department note comes from chooseSub both times, so chooseSub must be current before the
    // call.
    ZQDataSumSelectDeptView* row = deptView();
    if (!row || !chooseSub)
        return;
    NSAttributedString::Attributes first{{QString::fromLatin1(kFontAttributeName), Style::systemFont(15)},
                                         {QString::fromLatin1(kForegroundColorAttributeName),
                                          Style::colorFromHex(QStringLiteral("#231815"))}};
    NSAttributedString::Attributes second{{QString::fromLatin1(kFontAttributeName), Style::systemFont(13)},
                                          {QString::fromLatin1(kForegroundColorAttributeName),
                                           Style::colorFromHex(QStringLiteral("#1cbf9b"))}};
    // Texts and attributes pair up by position: the name in 15 point dark, the note in 13 point
    // green.
    row->iNameLabel()->setAttributedText(
        AttributeStringUtil::attributedStringWithMultiArrayString({name, scopeText(*chooseSub)}, {first, second}));
    // The choice rests on the displayed name, not on the ID: a name containing "全公司" gets img_308,
    // any other img_841.
    const QString picture = name.contains(QStringLiteral("全公司")) ? QStringLiteral("img_308") : QStringLiteral("img_841");
    row->iImageView()->setImage(UIImage::imageNamed(picture));
}

void ZQDataSummaryViewController::buildTableViewHeadView(const std::shared_ptr<ZQFrontPageParamSubModel>& scope)
{
    if (!iTableView_ || !scope)
        return;
    // Stored before fillScopeRow, which reads the sub-department note from chooseSub.
    chooseSub = scope;
    // The row is made once; later calls only refill it, so its tap handler stays in place.
    if (!deptView()) {
        auto* row = new ZQDataSumSelectDeptView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), kScopeRowHeight));
        QPointer<ZQDataSummaryViewController> self(this);
        row->backSelect = [self] {
            if (self)
                self->selectDeptContactVC();
        };
        iTableView_->setTableHeaderView(row);
    }
    // Goes ahead of the avatar, because the picture it sets is read back below and passed to the
    // loader.
    fillScopeRow(scope->name());
    if (!scope->avatarUrl().isEmpty())
        UIImageViewLoading::loadImageWithURL(deptView()->iImageView(), QUrl(scope->avatarUrl()),
                                             deptView()->iImageView()->image());
    // Choosing a scope therefore always reloads the figures; callers need no request of their own.
    requestSumBriefingWithBriefType(briefType, selectDate, chooseSub);
}

void ZQDataSummaryViewController::selectDeptContactVC()
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    PickerRoutes::DepartmentOptions options;
    options.departmentsOnly = true;
    options.single = true;
    QPointer<ZQDataSummaryViewController> self(this);
    PickerRoutes::openDepartmentPicker(navigation, options, [self](const std::shared_ptr<ZQFrontPageParamSubModel>& choice) {
        // A null choice leaves the scope and the figures as they were, and the picker is not
        // popped from here.
        if (!self || !choice)
            return;
        // Asked for again rather than captured, since the screen may have left its navigation
        // controller while the picker was open.
        if (UINavigationController* stack = self->navigationController())
            stack->popToViewController(self, true);
        // The picker hands the same record each time: the screen keeps a copy.
        auto scope = std::make_shared<ZQFrontPageParamSubModel>();
        // These four fields are the ones this screen reads from a scope; a further one would have
        // to be copied here as well.
        scope->setType(choice->type());
        scope->setID(choice->ID());
        scope->setName(choice->name());
        scope->setAvatarUrl(choice->avatarUrl());
        self->buildTableViewHeadView(scope);
    });
}

// --- The request ------------------------------------------------------------------

void ZQDataSummaryViewController::requestSumBriefingWithBriefType(
    qint64 type, const QString& date, const std::shared_ptr<ZQFrontPageParamSubModel>& scope)
{
    if (!scope)
        return;
    auto option = std::make_shared<ZQDataSummaryRequestModel>();
    // With sub-departments exactly for type "3".
    option->setIncSub(scope->type() == QLatin1String("3") ? QStringLiteral("1") : QStringLiteral("0"));
    // The default scope gives department "0" with IncSub "1".
    option->setDeptID(scope->ID());
    // The time type and the formatted period both go through SizeUtil::setBriefingType with the
    // same `type`, so they describe the same kind of period.
    option->setTimeType(SizeUtil::setBriefingType(type));
    option->setTimePeriod(formartSelectedDateString(date, type).value_or(QString()));
    auto param = std::make_shared<ZQDataSummaryRequestParam>();
    param->setOption(option);
    getSumBriefing(param);
}

void ZQDataSummaryViewController::getSumBriefing(const std::shared_ptr<ZQDataSummaryRequestParam>& param)
{
    // Numbers replies so that late ones can be told apart. If requests 4 and 5 are out, reply 4
    // finds newestRequest_ at 5 and is dropped, whichever arrives first. The count rises even when
    // the view is not loaded, which outdates earlier requests too.
    const quint64 number = ++newestRequest_;
    if (!isViewLoaded())
        return;
    // One spinner however many requests are out; it goes with the newest reply.
    if (!loading_ || !loading_->isShowing())
        loading_ = HudToast::showMessage(QStringLiteral("加载中..."), view());
    // No context object is passed to the request, so the handlers themselves must check that the
    // screen still exists.
    QPointer<ZQDataSummaryViewController> self(this);
    ZQBriefingRequest::getTarnBriefingSumBriefing(
        param,
        [self, number](const QVariant& result) {
            if (!self || number != self->newestRequest_)
                return;
            HudToast::hideHUDForView(self->view());
            // A reply that does not cast to the summary record is treated like a failure, though
            // without a toast.
            if (const auto summary = recordCast<ZQDataSummaryResultModel>(result)) {
                self->iDataModel = summary;
                // The service's department name replaces the one the picker gave.
                self->fillScopeRow(summary->DeptName());
            } else {
                self->setUpDefaultDataModel();
            }
            self->iTableView_->reloadData();
            self->endRefreshing();
        },
        [self, number](const std::optional<Error>& error) {
            // An outdated failure is dropped whole, toast included, and leaves the spinner to the
            // newer request.
            if (!self || number != self->newestRequest_)
                return;
            // The spinner goes first, because the error toast is shown on the same view.
            HudToast::hideHUDForView(self->view());
            // Only a server's refusal is toasted; the request path alerted the rest.
            if (error && !error->userInfo.contains(QString::fromLatin1(Error::kDescriptionKey)))
                HudToast::showError(error->domain, self->view());
            // Placeholders replace the earlier figures, which would otherwise stand under a period
            // or scope they don't belong to.
            self->setUpDefaultDataModel();
            self->iTableView_->reloadData();
            // Needed on failure as well as on success, or the header would keep spinning after a
            // pull. It also runs for requests that no pull started.
            self->endRefreshing();
        });
}

void ZQDataSummaryViewController::endRefreshing()
{
    if (iTableView_ && iTableView_->refreshHeader())
        iTableView_->refreshHeader()->endRefreshing();
}

// --- The table --------------------------------------------------------------------

QStringList ZQDataSummaryViewController::countersOf(const ZQDataSummaryResultModel& m, int section)
{
    // The section number is the group number. Values go to columns by position, so each list must
    // keep the order of ZQDataSummaryView::titleArray for that group; section 4 runs records,
    // trends, tracks.
    switch (section) {
    case 0:
        return {m.AmountDeal(), m.AmountRtn()};
    case 1:
        return {m.AccountInc(), m.AccountVisit()};
    case 2:
        return {m.OpportunityInc(), m.OpportunityProcess(), m.OpportunityWin(), m.OpportunityLose()};
    case 3:
        return {m.ContactInc(), m.ContactRe()};
    case 4:
        return {m.RecordNum(), m.TrendsNum(), m.TrackNum()};
    default:
        return {};
    }
}

// Five sections of one row each, so indexPath.section serves directly as the group 0 to 4 in the
// methods below.
int ZQDataSummaryViewController::numberOfSectionsInTableView(UITableView*) { return iDataModel ? 5 : 0; }

int ZQDataSummaryViewController::numberOfRowsInSection(UITableView*, int) { return iDataModel ? 1 : 0; }

double ZQDataSummaryViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The same function sizes the block in setBuildView: section 1 gives 110 for both the row and
    // its content.
    return iDataModel ? ZQDataSummaryCell::blockHeight(indexPath.section) : 0;
}

UITableViewCell* ZQDataSummaryViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                    const IndexPath& indexPath)
{
    const QString identifier = ZQDataSummaryCell::cellIdentifierForDataAggregationModel(indexPath.row + 1);
    auto* cell = qobject_cast<ZQDataSummaryCell*>(tableView->dequeueReusableCellWithIdentifier(identifier));
    // The cast also yields null when nothing could be reused, so both cases lead to a new cell.
    if (!cell)
        cell = new ZQDataSummaryCell(UITableViewCell::CellStyle::Default, identifier);
    // A reused cell may hold another section's block, so the block is rebuilt each time. This must
    // come before cellForDataSource, which writes into the new block's counters.
    cell->setBuildView(indexPath.section);
    if (iDataModel)
        cell->cellForDataSource(countersOf(*iDataModel, indexPath.section));
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    return cell;
}

double ZQDataSummaryViewController::heightForHeaderInSection(UITableView*, int) { return kSectionHeaderHeight; }

UIView* ZQDataSummaryViewController::viewForHeaderInSection(UITableView* tableView, int)
{
    // kSectionHeaderHeight also feeds the delegate's header height and the table's own setting, so
    // the grey band fills its space.
    auto* header = new UIView(QRectF(0, 0, tableView->bounds().width(), kSectionHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#efeef4")));
    return header;
}
