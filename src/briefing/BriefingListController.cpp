/*
 * Builds and runs the briefing feed: the title button, the period bar, the table, and the loading
 * of pages into iListArray. A change of scope, persons or period first updates scope, userArray or
 * selectDate and resets currentPage and timestamp, then calls reloadAfterChange. Reloads and
 * load-more both pass through setBriefingListUserID, which reads those shared fields, so they must
 * be set before it runs. getBriefingList then numbers the request, and its answer ends in
 * applyPage or applyFailure unless a newer request has been made.
 */
#include "briefing/BriefingListController.h"

#include "briefing/BriefingPeriod.h"
#include "briefing/BriefingPeriodBar.h"
#include "briefing/CustomDatePickerView.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQSelectDateView.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/WFPopView.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomerModel.h"
#include "routes/PickerRoutes.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNothingView.h"
#include "shell/ZQTitleButton.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISegmentedControl.h"
#include "ui/UITableView.h"

namespace {

const ResourceRegistry::ScreenRegistration kBriefingListRegistration(
    QString::fromLatin1(BriefingListController::kResourceName),
    []() -> UIViewController* { return new BriefingListController; });

// Both texts take part in the comparison in menu. If kMyBriefings differed from the drop-down's
// own text, tapping the scope already shown would reload it.
const QString kMyBriefings = QStringLiteral("我的简报");
const QString kByPersons = QStringLiteral("按人员查看");

// The feed's root view: it lays the period bar and the table out again
// whenever the navigation bar's translucency moves or resizes it.
class BriefingFeedRootView final : public UIView {
public:
    using UIView::UIView;
    std::function<void()> onLayout;

    void layoutSubviews() override
    {
        // The base goes first, so the frames set by onLayout have the last word.
        UIView::layoutSubviews();
        if (onLayout)
            onLayout();
    }
};

} // namespace

BriefingListController::BriefingListController(QObject* parent) : ZQListViewController(parent) {}

BriefingListController::~BriefingListController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    // The pop-out is kept for the screen's life, on screen or not.
    delete operationView_.data();
}

// --- Life cycle ------------------------------------------------------------------

void BriefingListController::loadView()
{
    auto* root = new BriefingFeedRootView(UIScreen::mainScreen().bounds());
    root->setBackgroundColor(Style::whiteColor());
    // The callback is kept by the view, which may outlast the controller; the guarded pointer is
    // null once the controller is gone.
    QPointer<BriefingListController> self(this);
    root->onLayout = [self] {
        if (self)
            self->layoutUnderBars();
    };
    // Set last, so that onLayout is already in place when the view becomes the controller's.
    setView(root);
}

void BriefingListController::layoutUnderBars()
{
    // A layout pass can come before viewDidLoad has made iDateView_. Such a pass does nothing, and
    // viewDidLoad makes up for it with its own call at the end.
    if (!isViewLoaded() || !iDateView_)
        return;
    const double width = view()->bounds().width();
    // Under a translucent bar the view starts at the window's top.
    const double top = view()->frame().top() < 1 ? Style::kTopBarsHeight : 0;
    iDateView_->setFrame(QRectF(0, top, width, ZQSelectDateView::kHeight));
    // The bar sits inside iDateView_, so it takes the bounds, whose origin is its parent's own
    // corner, not the frame.
    if (iSelectDateView_)
        iSelectDateView_->setFrame(iDateView_->bounds());
    if (UITableView* table = tableView()) {
        const double tableTop = iDateView_->frame().bottom();
        // The table gets what is left: in a view 600 high with the period bar ending at 100, it
        // starts at 100 and is 500 high.
        table->setFrame(QRectF(0, tableTop, width, view()->bounds().height() - tableTop));
    }
}

// The order matters: titleButton_ must be stored before setTitleText, which does nothing without
// it, and iDateView_ must exist before buildSelectDateView and layoutUnderBars use it.
void BriefingListController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setRightBarItemWithImageName(QStringLiteral("nav_100_n"), QStringLiteral("nav_100_h"), [this] { createBriefing(); });
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem())
        if (UIView* custom = item->customView())
            custom->setTag(kCreateItemTag);

    auto* title = new ZQTitleButton;
    title->titleLabel()->setFont(Style::boldSystemFont(17));
    title->setTitleColor(Style::titleColor(), UIControl::StateNormal);
    title->setDropDownArrows();
    title->addTarget(this, [this] { popTypeView(); }, UIControl::TouchUpInside);
    titleButton_ = title;
    setTitleViewWithButton(title);
    setTitleText(kMyBriefings);

    // Raised so that the first viewWillAppear asks for the list. Only applyPage lowers it here, so
    // after a failed first load the next appearance asks again.
    RefreshFlagTool::instance().setReloadBeiefingData(true);

    const QSizeF screen = UIScreen::mainScreen().bounds().size();
    // A provisional frame; layoutUnderBars gives the view its real place and width.
    auto* dateView = new UIView(QRectF(0, 0, screen.width(), ZQSelectDateView::kHeight));
    view()->addSubview(dateView);
    iDateView_ = dateView;
    if (UITableView* table = tableView()) {
        table->setSectionHeaderHeight(10);
        // showEmptyState puts this same view into the table's background and takes it out again,
        // so it has to survive being replaced.
        if (ZQNothingView* nothing = nothingView())
            nothing->setKeptByOwner(true);
    }

    // On a 375 by 667 screen the button lands at 315, 563, which leaves 20 free at its right and
    // 64 below it. layoutUnderBars does not move it.
    auto* dataButton = new UIButton(QRectF(screen.width() - 60, screen.height() - 104, kDataButtonSide,
                                           kDataButtonSide));
    dataButton->setImage(UIImage::imageNamed(QStringLiteral("btn_219_n")), UIControl::StateNormal);
    dataButton->setImage(UIImage::imageNamed(QStringLiteral("btn_219_h")), UIControl::StateHighlighted);
    dataButton->setTag(kDataButtonTag);
    // Stays hidden until applyPage gets an answer with a nonzero isMaster.
    dataButton->setHidden(true);
    dataButton->addTarget(this, [this] { dataAgregationBtn(); }, UIControl::TouchUpInside);
    view()->addSubview(dataButton);
    iDataAgregationBtn_ = dataButton;

    replyIndex_ = -1;
    // The request sends the scope as its type: "1" comes from menu row 0, "2" from row 1, and "3"
    // is set once persons have been chosen.
    scope = QStringLiteral("1");
    currentPage = 1;
    numberPerPage = kPageRows;
    briefType = 0;
    selectDate = BriefingPeriod::todayLabel();
    buildSelectDateView();
    observeNotifications();
    iListArray.clear();
    hideExtraCellLineForTableView(tableView());
    layoutUnderBars();
}

void BriefingListController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    // The manager is shared with other screens, so viewWillDisappear has to switch both settings
    // on again.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
    if (RefreshFlagTool::instance().reloadBeiefingData()) {
        // This reload is for the same scope and period, so if it fails the rows on screen may
        // stay.
        reloadFollowsChange_ = false;
        setNeedHeaderRefresh(true);
        setNeedFooterRefresh(true);
    }
}

void BriefingListController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
}

// --- Loading ---------------------------------------------------------------------

// A reload asks page 1 without a stamp; the paging fields change only when
// its answer comes, so a failed pull-down can still go on where it was.
void BriefingListController::headerRefreshing() { setBriefingListUserID(QString(), true); }

void BriefingListController::footerRefreshing()
{
    // The check keeps a footer that is already running from being started a second time.
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter(); footer && !footer->isRefreshing())
            footer->beginRefreshing();
    setBriefingListUserID(QString(), false);
}

// The user id passed in is ignored; the persons come from userArray, and only under scope "3".
// With no persons chosen the request carries no id list.
void BriefingListController::setBriefingListUserID(const QString&, bool isRefresh)
{
    auto param = std::make_shared<ZQBriefingListRequestModel>();
    auto option = std::make_shared<ZQBriefingListRequestTimeModel>();
    param->setOption(option);
    if (scope == QLatin1String("3") && !userArray.isEmpty()) {
        auto ids = ZQRecord::newList();
        for (const auto& person : std::as_const(userArray))
            ids->append(person->ID());
        option->setUserID(ids);
    }
    if (!isRefresh && !timestamp.isEmpty())
        param->setTimestampe(timestamp);
    option->setPageNum(QString::number(isRefresh ? 1 : currentPage));
    // applyPage measures the answer against this same constant to tell whether more pages follow,
    // so the two must stay equal.
    option->setPagePerRows(QString::number(kPageRows));
    option->setType(scope);
    // This is still the label shown on the bar; getBriefingList turns it into the period key.
    option->setTimePeriod(selectDate);
    option->setTimeType(SizeUtil::setBriefingType(briefType));
    getBriefingList(param, isRefresh);
}

std::optional<QString> BriefingListController::formatDate(const QString& label, const QString& kind)
{
    return BriefingPeriod::formatDate(label, kind);
}

// The period is converted inside the caller's own object, so pass a fresh param holding a label
// and its time type. Sending the same param twice would convert a key as if it were a label.
void BriefingListController::getBriefingList(const std::shared_ptr<ZQBriefingListRequestModel>& param, bool isRefresh)
{
    if (const auto option = param ? param->option() : nullptr) {
        const std::optional<QString> period = formatDate(option->TimePeriod(), option->TimeType());
        option->setTimePeriod(period.value_or(QString()));
    }
    // With requests 4 and 5 both under way, latestRequest_ is 5, so a late answer to 4 is dropped
    // whole: it changes no rows and stops no spinner.
    const quint64 number = ++latestRequest_;
    QPointer<BriefingListController> self(this);
    ZQBriefingRequest::getMyBriefingList(
        param,
        [self, number, isRefresh](const QVariant& result) {
            if (!self || number != self->latestRequest_)
                return;
            self->applyPage(recordCast<ZQBriefingListResult>(result), isRefresh);
        },
        [self, number, isRefresh](const std::optional<Error>& error) {
            if (!self || number != self->latestRequest_)
                return;
            self->applyFailure(error, isRefresh);
        },
        this);
}

// A null reply counts as an empty page: it hides the summary button, clears the stamp and, on a
// reload, leaves the list empty.
void BriefingListController::applyPage(const std::shared_ptr<ZQBriefingListResult>& reply, bool isRefresh)
{
    if (isRefresh)
        iListArray.clear();
    // Text that is not a number converts to 0 and hides the button too; " 1 " is trimmed and shows
    // it.
    if (iDataAgregationBtn_)
        iDataAgregationBtn_->setHidden(!reply || reply->isMaster().trimmed().toInt() == 0);
    RefreshFlagTool::instance().setReloadBeiefingData(false);
    reloadFollowsChange_ = false;
    iBriefingListModel = reply;
    timestamp = reply ? reply->timestamp() : QString();
    // Elements of another type are left out, and the size checks below count only the rows kept.
    QList<std::shared_ptr<ZQBriefingListResultModel>> page;
    if (reply && reply->list())
        for (const QVariant& element : *reply->list())
            if (auto row = recordCast<ZQBriefingListResultModel>(element))
                page.append(row);
    // Only the new page is prepared; rows already in the list are not passed through again.
    iListArray.append(changeData(page));
    // Must come before the footer is told below that there is no more data, since it resets that
    // very state.
    if (isRefresh)
        setAllStateClear();
    UITableView* table = tableView();
    if (table)
        table->reloadData();
    RefreshHeader* header = table ? table->refreshHeader() : nullptr;
    RefreshFooter* footer = table ? table->refreshFooter() : nullptr;
    if (isRefresh) {
        if (header)
            header->endRefreshing();
        // A reload with 7 rows closes paging at once. With exactly 10 the footer stays ready, and
        // if nothing follows, the next page comes back short and closes it.
        if (footer && page.size() < kPageRows)
            footer->noticeNoMoreData();
    } else if (page.size() >= kPageRows) {
        if (footer)
            footer->endRefreshing();
        // Only a full page moves the number on; after a short one there is no next page to ask
        // for.
        ++currentPage;
    } else if (footer) {
        footer->endRefreshingWithNoMoreData();
    }
    showEmptyState();
}

// Leaves currentPage, timestamp and the reload flag alone, so a failed load-more can be repeated
// for the same page. Only the spinner of the kind of request that failed is stopped.
void BriefingListController::applyFailure(const std::optional<Error>& error, bool isRefresh)
{
    UITableView* table = tableView();
    if (table) {
        if (RefreshHeader* header = table->refreshHeader(); header && isRefresh)
            header->endRefreshing();
        if (RefreshFooter* footer = table->refreshFooter(); footer && !isRefresh)
            footer->endRefreshing();
    }
    showRefusal(error);
    if (isRefresh && reloadFollowsChange_) {
        // Rows of the previous scope or period must not stand under the new
        // one, nor take a later page of it.
        iListArray.clear();
        if (table)
            table->reloadData();
        showEmptyState();
    }
}

void BriefingListController::showRefusal(const std::optional<Error>& error)
{
    // The request path has told of an offline network or a transport failure; only a
    // refusal's own text is the screen's to show.
    if (error && !error->userInfo.contains(QString::fromLatin1(Error::kDescriptionKey)))
        HudToast::showError(error->domain, view());
}

void BriefingListController::showEmptyState()
{
    UITableView* table = tableView();
    if (!table)
        return;
    // The test is on the whole list, so an empty later page does not bring up the empty view over
    // earlier rows.
    table->setBackgroundView(iListArray.isEmpty() ? nothingView() : nullptr);
}

void BriefingListController::setAllStateClear()
{
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter()) {
            // A reload may have superseded a load-more whose answer is then dropped by its number,
            // so the footer it left running is stopped here.
            if (footer->isRefreshing())
                footer->endRefreshing();
            footer->resetNoMoreData();
        }
    // Page 1 has just been applied, so the first load-more asks for page 2.
    currentPage = 2;
}

void BriefingListController::reloadAfterChange()
{
    reloadFollowsChange_ = true;
    UITableView* table = tableView();
    RefreshHeader* header = table ? table->refreshHeader() : nullptr;
    // A header already running for an older request is not begun again. The new request goes out
    // directly, its higher number shuts out the older answer, and the spinner runs on until the
    // new one ends it.
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

// --- Scopes and persons -----------------------------------------------------------

void BriefingListController::setTitleText(const QString& text)
{
    if (titleButton_)
        titleButton_->setTitle(text);
}

// A closed menu may still have its controller, so being open is judged by whether its view has a
// superview. Asking isViewLoaded first avoids touching a view not yet made.
bool BriefingListController::isTypeChooseOpen() const
{
    return typeChooseController_ && typeChooseController_->isViewLoaded() && typeChooseController_->view()->superview();
}

// Takes away only the view; the controller stays in typeChooseController_ until popTypeView
// replaces it at the next opening.
void BriefingListController::closeTypeChoose()
{
    if (typeChooseController_)
        if (UIView* menuView = typeChooseController_->viewIfLoaded())
            menuView->removeFromSuperview();
}

void BriefingListController::popTypeView()
{
    if (!titleButton_)
        return;
    titleButton_->setSelected(!titleButton_->isSelected());
    if (isTypeChooseOpen()) {
        closeTypeChoose();
        return;
    }
    // The member is cleared before the old menu is taken apart, and deleteLater leaves its
    // deletion to the event loop in case its own code is still running.
    if (UIViewController* old = typeChooseController_.data()) {
        typeChooseController_ = nullptr;
        old->removeFromParentViewController();
        old->deleteLater();
    }
    const QPointer<BriefingListController> self(this);
    typeChooseController_ = CrmRoutes::showTypeChooser(this, ScopeMenuKind::Briefings, titleButton_->currentTitle(),
                                                       [self](qint64 row, const QString& title) {
                                                           if (self)
                                                               self->menu(row, title);
                                                       });
}

void BriefingListController::menu(qint64 row, const QString& title)
{
    const QString shown = titleButton_ ? titleButton_->currentTitle() : QString();
    if (titleButton_)
        titleButton_->setSelected(!titleButton_->isSelected());
    closeTypeChoose();
    // Tapping the scope already shown reloads nothing, except for the persons row, which must open
    // the picker again so that others can be chosen.
    if (title == shown && title != kByPersons)
        return;
    if (row == 2) {
        // Scope, page and stamp change only once the picker returns persons.
        const auto login = TarnUserManager::shareUserManager().getLoginUser();
        // Here self is the logged-in user's contact, not a guard pointer; it is handed over as the
        // locked entry. Without a login its id is empty.
        auto self = std::make_shared<ZQContactModel>();
        self->setID(login ? login->ID() : QString());
        self->setAvatar(login ? login->Avatar() : QString());
        gotoCompanyContactSingleSelect(false, {self}, {});
        return;
    }
    setTitleText(title);
    currentPage = 1;
    timestamp.clear();
    // Any other row would keep the old scope and persons but still change the title and reload.
    if (row == 0 || row == 1) {
        scope = row == 0 ? QStringLiteral("1") : QStringLiteral("2");
        userArray.clear();
    }
    reloadAfterChange();
}

void BriefingListController::gotoCompanyContactSingleSelect(bool single, const QList<RecordPtr>& cannotReSelect,
                                                            const QList<RecordPtr>& selected)
{
    QPointer<BriefingListController> self(this);
    PickerRoutes::chooseColleagues(
        navigationController(), {.single = single, .locked = cannotReSelect, .preselected = selected, .limited = true}, this,
        [self](const PickerRoutes::People& chosen) {
            if (self)
                self->chosePersons(chosen);
        });
}

void BriefingListController::chosePersons(const QList<std::shared_ptr<ZQContactModel>>& chosen)
{
    PickerRoutes::backToColleaguePicker(navigationController(), chosen, false);
    setTitleText(kByPersons);
    // Scope, persons, page and stamp all change before the reload, which reads them as it builds
    // its request.
    scope = QStringLiteral("3");
    userArray = chosen;
    currentPage = 1;
    timestamp.clear();
    reloadAfterChange();
}

// --- The period bar ----------------------------------------------------------------

void BriefingListController::buildSelectDateView()
{
    iSelectDateView_ = BriefingPeriodBar::buildFor(this, iDateView_);
}

void BriefingListController::setButtonEnable(bool backEnabled, bool forwardEnabled)
{
    BriefingPeriodBar::setEnabled(iSelectDateView_, backEnabled, forwardEnabled);
}

void BriefingListController::showPeriodLabel() { BriefingPeriodBar::showLabel(iSelectDateView_, selectDate); }

// When there is no period to step to, the label, the buttons and the list all stay as they are.
void BriefingListController::getBriefListData(qint64 type, bool isBrforDay)
{
    const std::optional<QString> stepped = BriefingPeriod::stepLabel(selectDate, type, isBrforDay);
    if (!stepped)
        return;
    selectDate = *stepped;
    showPeriodLabel();
    setButtonStatus(selectDate, type);
}

void BriefingListController::applyStepLimits(const QString& label, qint64 type)
{
    BriefingPeriodBar::applyLimits(iSelectDateView_, label, type);
}

// The label given here only sets the limits of the step buttons; the request reads selectDate, so
// that must already hold the new period, as getBriefListData sees to.
void BriefingListController::setButtonStatus(const QString& label, qint64 type)
{
    currentPage = 1;
    timestamp.clear();
    applyStepLimits(label, type);
    reloadAfterChange();
}

CustomDatePickerView* BriefingListController::datePickerView()
{
    return isViewLoaded() ? BriefingPeriodBar::shownPicker(view()) : nullptr;
}

void BriefingListController::showDatePicker()
{
    // A picked period is handed to setButtonStatus, the same way in as a step on the bar, so
    // paging is reset and the list reloaded alike.
    if (isViewLoaded())
        BriefingPeriodBar::showPickerFor(this, view(), BriefingPeriodBar::kPickerHeight,
                                         &BriefingListController::setButtonStatus);
}
