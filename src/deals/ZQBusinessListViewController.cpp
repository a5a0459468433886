/*
 * Shows a paged list of deals in three variants and searches it. Requests for pages and for
 * searches share latestRequest_, so a new one of either kind outdates the one before. Page answers
 * end in applyAnswer, which fills rows() and moves currentPage and timestamp on; search answers go
 * to searchResults and leave rows() alone. The flag `searching` decides which of the two the table
 * callbacks read. The variant and the user's ID have to be set before the view loads, because
 * loading it sends the first request.
 */
#include "deals/ZQBusinessListViewController.h"

#include "deals/DealRows.h"
#include "foundation/NotificationCenter.h"
#include "kits/cells/ZQBusinessListCell.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/Events.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"

namespace {

// Built during static initialisation, this entry lets the screen be made by its resource name; the
// function runs only when a screen is asked for.
const ResourceRegistry::ScreenRegistration kBusinessListRegistration(
    QString::fromLatin1(ZQBusinessListViewController::kResourceName),
    []() -> UIViewController* { return new ZQBusinessListViewController; });


QVariantMap dealCondition(const QString& name, const QString& op, const QString& value)
{
    return {{QStringLiteral("Name"), name}, {QStringLiteral("Operator"), op}, {QStringLiteral("Value1"), value}};
}

} // namespace

ZQBusinessListViewController::ZQBusinessListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQBusinessListViewController::~ZQBusinessListViewController()
{
    // The handlers set in viewDidLoad capture this screen, so its registrations are withdrawn when
    // it goes.
    NotificationCenter::defaultCenter().removeObserver(this);
}

void ZQBusinessListViewController::viewDidLoad()
{
    ZQScopeListViewController::viewDidLoad();
    if (UISearchBar* bar = mySearchBar())
        bar->setPlaceholder(QStringLiteral("搜索生意"));
    if (ZQNothingView* nothing = nothingView()) {
        nothing->setKeptByOwner(true);
        nothing->iMageView()->setImage(UIImage::imageNamed(QStringLiteral("img_88")));
    }
    currentPage = 1;
    totalPage = 1;
    animateList = false;
    // The scope and the table's inset must be set before uiConfig, which starts the first
    // pull-down: the request reads the scope, and the pull-down adds its height to the inset.
    scope = iBusinessType == 2 ? QStringLiteral("2") : QStringLiteral("7");
    DealRows::startBelowBars(tableView());
    uiConfig();
    // A saved deal or a changed stage can alter which deals are listed and in what order, so both
    // reload from page 1 instead of patching a row.
    Events::observe<Events::DealSaved>(this, [this](const Events::DealSaved&) { refreshData({}); });
    Events::observe<Events::DealStageChanged>(this, [this](const Events::DealStageChanged&) { refreshData({}); });
}

void ZQBusinessListViewController::viewWillAppear(bool animated)
{
    ZQScopeListViewController::viewWillAppear(animated);
    // The bar turns translucent before the frame is set, because listAreaHeight looks at the bar.
    // The other way round, the table would get the shorter height of the base.
    DealRows::setBarTranslucent(navigationController(), true);
    if (UITableView* table = tableView()) {
        QRectF frame = table->frame();
        frame.setHeight(listAreaHeight());
        table->setFrame(frame);
    }
}

void ZQBusinessListViewController::viewWillDisappear(bool animated)
{
    ZQScopeListViewController::viewWillDisappear(animated);
    DealRows::setBarTranslucent(navigationController(), false);
}

double ZQBusinessListViewController::listAreaHeight() const
{
    UINavigationController* navigation = navigationController();
    // The full height counts only while this screen is on top under a translucent bar. Without a
    // navigation stack, under an opaque bar or below another screen, the base's height holds.
    if (!navigation || !navigation->navigationBar()->isTranslucent() || navigation->topViewController() != this)
        return ZQScopeListViewController::listAreaHeight();
    return navigation->view()->bounds().height();
}

void ZQBusinessListViewController::uiConfig()
{
    UITableView* table = tableView();
    hideExtraCellLineForTableView(table);
    setTableViewHeaderAndFooter();
    // Installing the pull-down starts it, which asks for the first page.
    setupHeaderRefresh(true, true);
}

void ZQBusinessListViewController::rightItem()
{
    ZQScopeListViewController::rightItem();
    // The base makes the buttons; here they only get their pictures and tags. An item that is
    // missing or has no custom view is passed over.
    if (auto* add = qobject_cast<UIButton*>(addItem() ? addItem()->customView() : nullptr)) {
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_3_n")), UIControl::StateNormal);
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_3_h")), UIControl::StateHighlighted);
        add->setTag(kAddItemTag);
    }
    if (UIView* search = searchItem() ? searchItem()->customView() : nullptr)
        search->setTag(kSearchItemTag);
}

void ZQBusinessListViewController::setTableViewHeaderAndFooter()
{
    UITableView* table = tableView();
    if (!table)
        return;
    // Only the list of my deals has the segments as its header; searchObject takes that header off
    // again while searching.
    if (iBusinessType == 1)
        showOwnershipSegments(kSegmentedTag);
    table->setTableFooterView(new UIView);
}

// --- Requests ------------------------------------------------------------------

std::shared_ptr<ZQBusinessListParamer> ZQBusinessListViewController::listParam(const QString& page) const
{
    auto param = std::make_shared<ZQBusinessListParamer>();
    param->setPage(page);
    // A department or person stands in for the scope.
    if (selectSub)
        param->setSub(selectSub);
    else
        param->setScope(scope);
    // Pages and server searches are both built on this parameter, so found deals come in the same
    // order as the list.
    param->setSortAttr(QStringLiteral("DiscoverDate"));
    param->setSortDir(QStringLiteral("desc"));
    return param;
}

// The page counter and the timestamp change only when page 1 comes: a failed
// reload leaves the list able to go on where it was.
void ZQBusinessListViewController::headerRefreshing() { buildBusinessListPar(QStringLiteral("1"), scope, true); }

void ZQBusinessListViewController::footerRefreshing()
{
    // The "2" counts only if currentPage is 0 or less; otherwise buildBusinessListPar asks for
    // currentPage. That is 2 after a reload, 3 after the next page, and so on.
    buildBusinessListPar(QStringLiteral("2"), scope, false);
}

void ZQBusinessListViewController::buildBusinessListPar(const QString& page, const QString&, bool isRefresh)
{
    auto param = listParam(isRefresh || currentPage <= 0 ? page : QString::number(currentPage));
    // The timestamp of page 1 goes with each further page and never with a reload, which is to
    // fetch a new one.
    if (!isRefresh && !timestamp.isEmpty())
        param->setTimestamp(timestamp);
    // In this variant the scope alone does not name the user; the condition with `ID` does. The
    // search adds the same condition, so change both together.
    if (iBusinessType == 2) {
        auto conds = ZQRecord::newList();
        conds->append(dealCondition(QStringLiteral("OwnerID"), QStringLiteral("3"), ID));
        param->setConds(conds);
    }
    request(param, isRefresh);
}

void ZQBusinessListViewController::request(const std::shared_ptr<ZQBusinessListParamer>& param, bool isRefresh)
{
    param->setDbFlag(QStringLiteral("1"));
    // isRefresh is captured with the request, so an answer is treated the way it was asked for,
    // whatever has happened to the list since. The number is taken before the request leaves.
    DealRows::NewestOnly handlers = DealRows::newestOnly(
        this, &latestRequest_, [this, isRefresh](const QVariant& result) { applyAnswer(result, isRefresh); });
    ZQContactRequest::getCustomerListWithParam(param, handlers.success, handlers.failure, this);
}

void ZQBusinessListViewController::applyAnswer(const QVariant& result, bool isRefresh)
{
    HudToast::hideHUD();
    // Returning here leaves rows(), currentPage and timestamp as they were, so the page that came
    // is not counted as shown.
    if (searching) {
        // A list answer never replaces what the search shows.
        setTableViewWithResultArray(searchResults);
        return;
    }
    const QVariantList list = DealRows::listOf(result);
    auto rows = std::make_shared<QVariantList>();
    // A reload replaces the rows and the timestamp and sets currentPage to 2; a further page is
    // appended and raises it by one. For example, 25 rows and then 10 give 35 rows and a
    // currentPage of 3.
    if (isRefresh) {
        timestamp = DealRows::timestampOf(result);
        *rows = list;
        setAllStateClear();
    } else {
        *rows = this->rows();
        rows->append(list);
        ++currentPage;
    }
    setDataArray(rows);
    // The empty state goes by all rows, so an empty further page does not hide the deals already
    // listed. The table is handed only the rows of this answer.
    showEmptyState(rows->isEmpty());
    setTableViewWithResultArray(list);
}

void ZQBusinessListViewController::setAllStateClear()
{
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter())
            footer->resetNoMoreData();
    // currentPage is the next page to ask for, not the last one shown: page 1 has just arrived, so
    // 2 follows.
    currentPage = 2;
}

void ZQBusinessListViewController::startPullDown()
{
    // An idle header is started, which shows the indicator and asks for page 1. If there is no
    // header, or it is already running, the request is sent directly, and its higher number drops
    // the answer still under way.
    UITableView* table = tableView();
    RefreshHeader* header = table ? table->refreshHeader() : nullptr;
    // A pull-down already under way is superseded by a new one at once.
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

void ZQBusinessListViewController::refreshData(const Notification&) { startPullDown(); }

void ZQBusinessListViewController::scrollViewDidScrollToTop(UIScrollView*) { startPullDown(); }

void ZQBusinessListViewController::reloadFromFirstPage()
{
    // Old rows never stand under a new title.
    timestamp.clear();
    // Unlike a plain pull-down, this empties the list before the answer comes. If the request then
    // fails, the list stays empty, and with currentPage at 1 the footer asks for the first page
    // too.
    currentPage = 1;
    setDataArray(std::make_shared<QVariantList>());
    if (UITableView* table = tableView())
        table->reloadData();
    startPullDown();
}

void ZQBusinessListViewController::ownershipSegmentChanged()
{
    totalPage = 1;
    reloadFromFirstPage();
}

void ZQBusinessListViewController::chooseDepartmentScope() { pickDepartmentScope(); }

// --- Search --------------------------------------------------------------------

void ZQBusinessListViewController::searchObject(QObject* sender)
{
    // The open scope menu belongs to variant 0 and the segments to variant 1; each is put away
    // before the base brings up the search field.
    if (iBusinessType == 0)
        closeTypeChoose();
    if (iBusinessType == 1)
        if (UITableView* table = tableView())
            table->setTableHeaderView(nullptr);
    ZQScopeListViewController::searchObject(sender);
    // Set again after the base call, so that the deal prompt is the one that stays.
    if (UISearchBar* bar = mySearchBar())
        bar->setPlaceholder(QStringLiteral("搜索生意"));
}

void ZQBusinessListViewController::filterContentForSearchText(const QString& searchText, const QString&)
{
    // The filter starts from all loaded rows, not from the last matches, so deleting a letter
    // brings deals back. No request is sent.
    showFilteredRows(DealRows::filterByName(rows(), searchText));
}

void ZQBusinessListViewController::searchingWithText(const QString& text)
{
    // Set before the request leaves, because the handler below drops the answer once the search
    // has been left. From here on the table callbacks read searchResults.
    searching = true;
    auto param = listParam(QStringLiteral("1"));
    auto conds = ZQRecord::newList();
    // Another user's deals stay that user's while searching.
    if (iBusinessType == 2)
        conds->append(dealCondition(QStringLiteral("OwnerID"), QStringLiteral("3"), ID));
    // The conditions are added one after another: in variant 2 the list holds the owner and then
    // the name, in the others the name alone.
    conds->append(dealCondition(QStringLiteral("Name"), QStringLiteral("19"), text));
    param->setConds(conds);
    param->setDbFlag(QStringLiteral("1"));
    HudToast::showMessage(QStringLiteral("搜索全部生意……"));
    // Taking a number here also drops a list page still on its way. On failure newestOnly hides
    // the message, on success the first line of this handler does.
    DealRows::NewestOnly handlers = DealRows::newestOnly(this, &latestRequest_, [this](const QVariant& result) {
        HudToast::hideHUD();
        if (!searching)
            return;
        const QVariantList list = DealRows::listOf(result);
        timestamp = DealRows::timestampOf(result);
        // The results are stored before the table is updated, since the row callbacks read them.
        // The timestamp set above is replaced when leaving the search reloads page 1.
        searchResults = list;
        showEmptyState(list.isEmpty());
        setTableViewWithResultArray(list);
    });
    ZQContactRequest::getCustomerListWithParam(param, handlers.success, handlers.failure, this);
}

void ZQBusinessListViewController::searchBarCancelButtonClicked(UISearchBar*) { changeToList(); }

void ZQBusinessListViewController::changeToList()
{
    // The base clears the text, puts the header back, drops the keyboard and
    // the field, and reloads the first page.
    ZQScopeListViewController::searchBarCancelButtonClicked(mySearchBar());
    // A search without hits may have left the empty state showing, so it is decided again from the
    // list's own rows.
    showEmptyState(rows().isEmpty());
}

void ZQBusinessListViewController::addObject(QObject*) { addBusiness(); }

void ZQBusinessListViewController::addBusiness()
{
    // The search is closed before the form is pushed, so coming back from the form leads to the
    // list and not to old results.
    if (searching)
        changeToList();
    DealRows::pushNewDealForm(this);
}

// --- Rows ----------------------------------------------------------------------

int ZQBusinessListViewController::numberOfRowsInSection(UITableView*, int)
{
    // While searching, row 0 offers a new deal and the results follow it. Three results make 4
    // rows, and none still leaves the one that offers the form.
    return searching ? int(searchResults.size()) + 1 : int(rows().size());
}

double ZQBusinessListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return ZQBusinessListCell::kRowHeight;
}

UITableViewCell* ZQBusinessListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        ZQCRMNothingCell* nothing = ZQCRMNothingCell::load();
        nothing->label()->setText(QStringLiteral("没有需要的生意？"));
        // The button and a tap on the row itself, in didSelectRowAtIndexPath, both lead to
        // addBusiness.
        nothing->button()->addTarget(this, [this] { addBusiness(); }, UIControl::TouchUpInside);
        return nothing;
    }
    const QVariantList& shown = searching ? searchResults : rows();
    // The offer in row 0 shifts the results by one: row 1 shows result 0. didSelectRowAtIndexPath
    // uses the same shift, and the two must agree or a tap opens another deal than the one shown.
    const int index = searching ? indexPath.row - 1 : indexPath.row;
    ZQBusinessListCell* cell = ZQBusinessListCell::load();
    cell->iBusinessType = 0;
    // An index outside the rows gives an unfilled cell instead of reading past the end.
    if (index >= 0 && index < shown.size())
        cell->cellForDataSource(recordCast<ZQBuinessListModel>(shown.at(index)));
    return cell;
}

void ZQBusinessListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        addBusiness();
        return;
    }
    const QVariantList& shown = searching ? searchResults : rows();
    const int index = searching ? indexPath.row - 1 : indexPath.row;
    // The rows can have changed since the table was drawn, so a tap that no longer matches a deal
    // is ignored.
    if (index < 0 || index >= shown.size())
        return;
    DealRows::openDeal(this, table, indexPath, recordCast<ZQBuinessListModel>(shown.at(index)));
}
