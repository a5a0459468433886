/*
 * Runs the list side of the customer screen: it loads pages, searches, shows rows and opens the
 * detail and new-customer screens. viewDidLoad sets flags and scope from iCustomerType before
 * building table and map; page 1 then comes through headerRefreshing, and footerRefreshing appends
 * the next ones. The table reads searchResults while searching is set, otherwise rows(). Two
 * counters keep late answers out: scopeGeneration_ goes up when the scope changes or page 1 is
 * wanted anew, searchGeneration_ when a search starts or is left, and a successful answer with an
 * older number is dropped.
 */
#include "customers/ZQCustomerListViewController.h"

#include "customers/ZQCustomerViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/addressbook/CustomerNameFilter.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "kits/cells/ZQMyCustomerTableViewCell.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/location/CustomerMapSteps.h"
#include "kits/location/ZQCalloutView.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/ZQCustomerParamer.h"
#include "routes/Events.h"
#include "shell/UIBarButtonItemExtension.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Keyboard.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QTimer>

namespace {

constexpr double kBannerHeight = 150;
constexpr int kFlashMs = 500;

QVariantList listOf(const QVariant& result)
{
    // An answer of another type, or one without a list, counts as zero rows, so callers need no
    // null test.
    const auto reply = recordCast<ZQCustomerResult>(result);
    return reply && reply->list() ? *reply->list() : QVariantList();
}

QString timestampOf(const QVariant& result)
{
    const auto reply = recordCast<ZQCustomerResult>(result);
    // Empty without a reply; listParam then sends no timestamp with the following pages.
    return reply ? reply->timestamp() : QString();
}

} // namespace

ZQCustomerListViewController::ZQCustomerListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQCustomerListViewController::~ZQCustomerListViewController()
{
    // Detaches the screen from whatever calls back to it before its members go. This is done in
    // either mode, as viewWillDisappear detaches the map and its services only while the map is in
    // front.
    resignNotification();
    if (mapView_)
        mapView_->setDelegate(nullptr);
    if (geoTool_)
        geoTool_->setDelegate(nullptr);
    releaseLocationService();
    if (customerMenu_)
        customerMenu_->setDelegate(nullptr);
}

ZQCheckTool* ZQCustomerListViewController::checkTool() const { return checkTool_.data(); }

WJSegmentedControl* ZQCustomerListViewController::segmentedControl() const { return ownershipSegments(); }

void ZQCustomerListViewController::viewDidLoad()
{
    ZQScopeListViewController::viewDidLoad();
    // Taken off before registering, so that a second load does not leave two observers that each
    // refresh the list.
    resignNotification();
    registNotification();
    if (UISearchBar* bar = mySearchBar())
        bar->setPlaceholder(QStringLiteral("搜索客户"));
    // The customer list's own add picture.
    if (auto* add = qobject_cast<UIButton*>(addItem() ? addItem()->customView() : nullptr)) {
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_4_n")), UIControl::StateNormal);
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_4_h")), UIControl::StateHighlighted);
        add->setTag(kAddItemTag);
    }
    // Tagged so that scripts can tap the bar's picture buttons.
    if (UIView* search = searchItem() ? searchItem()->customView() : nullptr)
        search->setTag(kSearchItemTag);
    // These flags and the scope below come before uiConfig, which builds the header by type and
    // sets up refreshing; a first request already needs the right scope.
    isMapModel = false;
    firstLoadMap = true;
    // True means that no fix is known yet and that the next one is wanted.
    canGeoCodeSearch = true;
    totalPage = 1;
    animateList = false;
    if (ZQNothingView* nothing = nothingView())
        nothing->setKeptByOwner(true);
    // Types 0 and 3 share the last value, which listParam and searchingWithText also use when
    // scope is empty.
    if (iCustomerType == 1)
        scope = QStringLiteral("1");
    else if (iCustomerType == 2)
        scope = QStringLiteral("2");
    else
        scope = QStringLiteral("7");
    // The table is set up first; configMapUI then puts the map behind it.
    uiConfig();
    configMapUI();
}

void ZQCustomerListViewController::resignNotification() { NotificationCenter::defaultCenter().removeObserver(this); }

void ZQCustomerListViewController::registNotification()
{
    // Raised when a customer is saved anywhere in the app; page 1 is loaded again, as the saved
    // values may change the rows.
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved&) { refreshData(); });
    Events::observe<Events::CalloutTapped>(this, [this](const Events::CalloutTapped& tapped) {
        // Only this screen's own map, in front, opens its nearby list.
        if (isMapModel && mapView_ && tapped.map.data() == mapView_.data())
            showSurrondList();
    });
}

void ZQCustomerListViewController::uiConfig()
{
    UITableView* table = tableView();
    table->setTag(kTableTag);
    hideExtraCellLineForTableView(table);
    setTableViewHeaderAndFooter();
    setupHeaderRefresh(true, true);
}

void ZQCustomerListViewController::rightItem()
{
    UINavigationItem* item = navigationItem();
    // Tested first because the map needs its own way back: beside the add button stands one that
    // calls showCustomerInMap again. Type 3 keeps just the add button, and the rest get what the
    // base offers.
    if (isMapModel) {
        UIBarButtonItem* list = UIBarButtonItemExtension::itemWithTarget(
            this, [this] { showCustomerInMap(); }, QStringLiteral("nav_img_9_n"), QStringLiteral("nav_img_9_h"));
        item->setRightBarButtonItems({addItem(), list});
        return;
    }
    if (iCustomerType == 3) {
        item->setRightBarButtonItems({addItem()});
        return;
    }
    ZQScopeListViewController::rightItem();
}

void ZQCustomerListViewController::addObject(QObject*) { addCustomer(); }

void ZQCustomerListViewController::setTableViewHeaderAndFooter()
{
    UITableView* table = tableView();
    if (!table)
        return;
    const double width = UIScreen::mainScreen().bounds().width();
    // The banner turns to the map and so belongs to type 0, the only one with a map. Type 1 gets
    // the ownership segments; types 2 and 3 have no header.
    if (iCustomerType == 0) {
        auto* banner = new UIButton(UIButton::ButtonType::Custom);
        banner->setFrame(QRectF(0, 0, width, kBannerHeight));
        banner->setTag(kMapBannerTag);
        banner->setBackgroundImage(UIImage::imageNamed(QStringLiteral("bg_img_120")), UIControl::StateNormal);
        banner->setImage(UIImage::imageNamed(QStringLiteral("btn_284_n")), UIControl::StateNormal);
        banner->addTarget(this, [this] { showCustomerInMap(); }, UIControl::TouchUpInside);
        table->setTableHeaderView(banner);
        mapBanner_ = banner;
    } else if (iCustomerType == 1) {
        showOwnershipSegments(kSegmentedTag);
    }
    table->setTableFooterView(new UIView);
}

std::shared_ptr<ZQCustomerParamer> ZQCustomerListViewController::listParam(bool firstPage) const
{
    auto param = std::make_shared<ZQCustomerParamer>();
    // Both page 1 and the later pages are described here, so that a filter added for one holds for
    // the other and the pages fit together.
    param->setScope(scope.isEmpty() ? QStringLiteral("7") : scope);
    // Narrows the list by the owner: the condition is on OwnerID and compares it with this
    // screen's ID.
    if (iCustomerType == 2) {
        auto conds = ZQRecord::newList();
        conds->append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("OwnerID")},
                                  {QStringLiteral("Operator"), QStringLiteral("3")},
                                  {QStringLiteral("Value1"), ID}});
        param->setConds(conds);
    }
    if (iCustomerType == 3)
        param->setCycleType(cycleType);
    if (selectSub)
        param->setSub(selectSub);
    if (firstPage) {
        param->setPage(QStringLiteral("1"));
        // Only the plain first page of every customer is the cached one.
        if (iCustomerType == 0 && !selectSub)
            param->setListType(QStringLiteral("0"));
    } else {
        // Despite its name, totalPage is the number of the next page to ask for. 0 counts as 2,
        // since page 1 comes through the header.
        param->setPage(QString::number(totalPage == 0 ? 2 : totalPage));
        // Comes from an earlier answer for page 1. footerRefreshing does not replace it, so the
        // pages that follow one another send the same value.
        if (!timestamp.isEmpty())
            param->setTimestamp(timestamp);
    }
    return param;
}

double ZQCustomerListViewController::listAreaHeight() const
{
    // The screen runs under the translucent bar once it has appeared: its
    // view then fills the navigation's whole content area.
    UINavigationController* navigation = navigationController();
    // Until viewWillAppear has added the bar's inset, barInset_ is 0 and the base's height holds.
    if (barInset_ <= 0 || !navigation)
        return ZQScopeListViewController::listAreaHeight();
    return navigation->view()->bounds().height();
}

void ZQCustomerListViewController::ownershipSegmentChanged()
{
    totalPage = 1;
    // Raised before the request, so that rows still on their way for the other segment are dropped
    // while the new request carries the new number.
    ++scopeGeneration_;
    headerRefreshing();
}

void ZQCustomerListViewController::setAllStateClear()
{
    // After the last page the footer asks no more; a fresh page 1 lets it start again, with page 2
    // as the next one.
    if (UITableView* table = tableView())
        if (RefreshFooter* footer = table->refreshFooter())
            footer->resetNoMoreData();
    totalPage = 2;
}

void ZQCustomerListViewController::headerRefreshing()
{
    // Copied into the callbacks and compared when the answer comes, to tell whether it still
    // belongs to the list now wanted.
    const quint64 generation = scopeGeneration_;
    QPointer<ZQCustomerListViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        listParam(true),
        [self, generation](const QVariant& result) {
            if (!self || generation != self->scopeGeneration_)
                return;
            // During a search the new page is not taken over: rows(), the timestamp and the page
            // number stay, and the search results are handed to the table again.
            if (self->searching) {
                self->setTableViewWithResultArray(self->searchResults);
                return;
            }
            const QVariantList list = listOf(result);
            self->timestamp = timestampOf(result);
            self->setAllStateClear();
            // Replaces the rows, where footerRefreshing adds to them. It comes before the table is
            // told, because the table reads its rows from here.
            self->setDataArray(std::make_shared<QVariantList>(list));
            self->showEmptyState(list.isEmpty());
            self->setTableViewWithResultArray(list);
        },
        [self, generation](const std::optional<Error>&) {
            // A failed request that is out of date must not end the refresh that has taken its
            // place.
            if (self && generation == self->scopeGeneration_)
                self->endRefresh();
        },
        this);
}

void ZQCustomerListViewController::footerRefreshing()
{
    const quint64 generation = scopeGeneration_;
    QPointer<ZQCustomerListViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        listParam(false),
        [self, generation](const QVariant& result) {
            if (!self || generation != self->scopeGeneration_)
                return;
            const QVariantList list = listOf(result);
            // The rows so far are copied and the new page is put behind them; the joined list then
            // replaces the old one as a whole.
            auto rows = std::make_shared<QVariantList>(self->rows());
            rows->append(list);
            self->setDataArray(rows);
            self->showEmptyState(rows->isEmpty());
            self->setTableViewWithResultArray(list);
            // Moves on only after a page has arrived: 2 becomes 3 when page 2 is there, while a
            // failure leaves 2, and the next pull asks for the same page again.
            self->totalPage = (self->totalPage == 0 ? 2 : self->totalPage) + 1;
        },
        [self, generation](const std::optional<Error>&) {
            if (self && generation == self->scopeGeneration_)
                self->endRefresh();
        },
        this);
}

void ZQCustomerListViewController::reloadFromFirstPage()
{
    totalPage = 1;
    // The old rows go at once, so customers of the former scope are not on show while the new ones
    // load.
    setDataArray(std::make_shared<QVariantList>());
    if (UITableView* table = tableView())
        table->reloadData();
    // A page 1 still on its way belongs to the scope before: it is dropped.
    refreshData();
    // Comes after refreshData, which raises scopeGeneration_; sent before it, this request would
    // carry the old number and its answer would be dropped.
    if (isMapModel)
        getAllListForCurrentType();
}

void ZQCustomerListViewController::chooseDepartmentScope() { pickDepartmentScope(); }

void ZQCustomerListViewController::refreshData()
{
    // Whatever calls for page 1 (a saved customer, a tap on the top) wants it
    // as it is from now. A page 1 still on its way was asked before: it is
    // dropped, so that neither its rows nor its end (which would end this
    // refresh before it asks) take the place of the one asked now.
    ++scopeGeneration_;
    if (UITableView* table = tableView()) {
        if (RefreshHeader* header = table->refreshHeader()) {
            // A header already turning belongs to the request just dropped, so page 1 is asked for
            // directly. Otherwise the header is started and shows the refresh.
            if (header->isRefreshing())
                headerRefreshing();
            else
                header->beginRefreshing();
        }
    }
}

void ZQCustomerListViewController::scrollViewDidScrollToTop(UIScrollView*) { refreshData(); }

// --- Search ------------------------------------------------------------------

void ZQCustomerListViewController::filterContentForSearchText(const QString& searchText, const QString&)
{
    // Narrows the rows already loaded and sends no request; searchingWithText is the one that asks
    // about all customers.
    showFilteredRows(CustomerNameFilter::filter(rows(), searchText));
}

void ZQCustomerListViewController::searchingWithText(const QString& text)
{
    searching = true;
    // Each search has its own number, so a slow answer to an earlier text cannot replace the
    // results of a later one.
    const quint64 search = ++searchGeneration_;
    auto param = std::make_shared<ZQCustomerParamer>();
    param->setPage(QStringLiteral("1"));
    param->setScope(scope.isEmpty() ? QStringLiteral("7") : scope);
    if (iCustomerType == 0 && !selectSub)
        param->setListType(QStringLiteral("0"));
    auto conds = ZQRecord::newList();
    // The typed text goes out as a condition on the customer's name, next to the same scope, cycle
    // and department settings that the list uses.
    conds->append(QVariantMap{{QStringLiteral("Name"), QStringLiteral("Name")},
                              {QStringLiteral("Operator"), QStringLiteral("19")},
                              {QStringLiteral("Value1"), text}});
    param->setConds(conds);
    if (iCustomerType == 3)
        param->setCycleType(cycleType);
    if (selectSub)
        param->setSub(selectSub);
    HudToast::showMessage(QStringLiteral("搜索全部客户……"));
    QPointer<ZQCustomerListViewController> self(this);
    ZQCRMTool::getCustomerListWithParam(
        param,
        [self, search](const QVariant& result) {
            // Drops the answer when the screen is gone, a newer search was sent or the search was
            // left in the meantime.
            if (!self || search != self->searchGeneration_ || !self->searching)
                return;
            const QVariantList list = listOf(result);
            self->timestamp = timestampOf(result);
            // Kept apart from rows(), so a search does not overwrite the loaded list.
            self->searchResults = list;
            self->showEmptyState(list.isEmpty());
            self->setTableViewWithResultArray(list);
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->endRefresh();
        },
        this);
}

void ZQCustomerListViewController::searchBarCancelButtonClicked(UISearchBar*) { changeToList(); }

void ZQCustomerListViewController::changeToList()
{
    // Raised first, so that a search answer still on its way is dropped and cannot bring results
    // back onto the list.
    ++searchGeneration_;
    // The base clears the text, restores the header, drops the keyboard and
    // the field, and reloads the first page.
    ZQScopeListViewController::searchBarCancelButtonClicked(mySearchBar());
    // The empty state may still be that of the search; here it is set by the list's own rows
    // again.
    showEmptyState(rows().isEmpty());
}

// --- Rows --------------------------------------------------------------------

int ZQCustomerListViewController::numberOfRowsInSection(UITableView*, int)
{
    // A search has one row more than results: three results make four rows, and with none the row
    // that offers to add a customer still shows.
    return searching ? int(searchResults.size()) + 1 : int(rows().size());
}

double ZQCustomerListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQCustomerListViewController::cellForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        ZQCRMNothingCell* nothing = ZQCRMNothingCell::load();
        nothing->label()->setText(QStringLiteral("没有需要的客户？"));
        // The button does the same as a tap on the row itself, which didSelectRowAtIndexPath
        // handles.
        nothing->button()->addTarget(this, [this] { addCustomer(); }, UIControl::TouchUpInside);
        return nothing;
    }
    const QVariantList& shown = searching ? searchResults : rows();
    // Undoes the shift by the extra row: during a search, row 3 shows result 2.
    const int index = searching ? indexPath.row - 1 : indexPath.row;
    auto* cell = ResourceRegistry::shared().makeView<ZQMyCustomerTableViewCell>();
    // A row beyond the data gives an unfilled cell instead of reading past the end of the list.
    if (cell && index >= 0 && index < shown.size())
        cell->handleData(variantRecord(shown.at(index)));
    return cell;
}

void ZQCustomerListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        addCustomer();
        return;
    }
    // The flash needs a cell of this kind; without one it is skipped, and the detail below still
    // opens.
    if (auto* cell = qobject_cast<ZQMyCustomerTableViewCell*>(table->cellForRowAtIndexPath(indexPath))) {
        cell->h_titleLable()->setTextColor(Style::themeColor());
        cell->h_contentLable()->setTextColor(Style::themeColor());
        // Half a second later the cell or the table may be gone, for instance after a reload, so
        // both are held by guarded pointers.
        QPointer<ZQMyCustomerTableViewCell> flashed(cell);
        QPointer<UITableView> guardedTable(table);
        // With this as the timer's context, Qt drops the call if the screen is destroyed first.
        // The detail opens without waiting for it.
        QTimer::singleShot(kFlashMs, this, [flashed, guardedTable, indexPath] {
            if (flashed) {
                flashed->h_titleLable()->setTextColor(Style::titleColor());
                flashed->h_contentLable()->setTextColor(Style::colorFromHex(QStringLiteral("#999999")));
            }
            if (guardedTable)
                guardedTable->deselectRowAtIndexPath(indexPath, true);
        });
    }
    // The same choice of list and shift as in cellForRowAtIndexPath; the two must agree, or a tap
    // would open a different customer from the one shown.
    const QVariantList& shown = searching ? searchResults : rows();
    const int index = searching ? indexPath.row - 1 : indexPath.row;
    if (index < 0 || index >= shown.size())
        return;
    const auto customer = recordCast<ZQCustomerModel>(shown.at(index));
    openDetail(customer ? customer->ID() : QString());
}

void ZQCustomerListViewController::openDetail(const QString& customerID)
{
    // Shared by a row tap and by the picture on the map's card, so both lead to the same screen.
    CustomerMapSteps::pushDetail(navigationController(), customerID);
}

// --- Creating a customer --------------------------------------------------------

void ZQCustomerListViewController::addCustomer()
{
    // Leaves a search first, so that the table shows rows() again, where the new customer will be
    // put.
    changeToList();
    auto* form = ResourceRegistry::shared().make<ZQCustomerViewController>();
    UINavigationController* navigation = navigationController();
    if (!form || !navigation) {
        // The form has not been pushed, so nobody else would delete it. A null form is fine here,
        // as deleting null does nothing.
        delete form;
        return;
    }
    form->setCanNotSlideToPop(true);
    auto customer = std::make_shared<ZQCustomerRequestModel>();
    // On the map a new customer starts where the user stands, once a fix is known.
    if (isMapModel && myLocationAnnotation && !canGeoCodeSearch) {
        customer->setAddress(myLocationAnnotation->street);
        // Written with six decimals: 31.2 becomes 31.200000. After a tap on the locate button the
        // position counts as unknown again, and the form opens without it until the next fix.
        customer->setLat(QString::asprintf("%f", myLocationAnnotation->coordinate.latitude));
        customer->setLng(QString::asprintf("%f", myLocationAnnotation->coordinate.longitude));
    }
    QPointer<ZQCustomerListViewController> self(this);
    // The callback goes to the form before the push. It runs later, so it holds the screen by a
    // guarded pointer and ignores a null customer.
    form->setShowMode(0, customer, [self](const std::shared_ptr<ZQCustomerRequestModel>& created) {
        if (!self || !created)
            return;
        // Set before addNewCustomer, which takes the customer for its pin from here.
        self->returnCustomer = created;
        auto rows = std::make_shared<QVariantList>(self->rows());
        // The new customer shows at the top right away, without waiting for page 1 to load again.
        rows->prepend(recordVariant(created));
        self->setDataArray(rows);
        self->showEmptyState(false);
        if (UITableView* table = self->tableView())
            table->reloadData();
        if (self->isMapModel) {
            // Also put into the map's own data, from which addCustomerAnnotation builds the pins.
            // The single pin is added straight away, so the others need not be made anew.
            self->dataArrayOnMap.prepend(recordVariant(created));
            self->addNewCustomer();
        }
    });
    navigation->pushViewController(form, true);
}

MapView* ZQCustomerListViewController::mapView() const { return mapView_.data(); }
UIButton* ZQCustomerListViewController::checkInBtn() const { return checkInBtn_.data(); }
UIButton* ZQCustomerListViewController::locationBtn() const { return locationBtn_.data(); }
UIImageView* ZQCustomerListViewController::btnImageView() const { return btnImageView_.data(); }
ZQCustomerDetailMenu* ZQCustomerListViewController::customerMenu() const { return customerMenu_.data(); }
