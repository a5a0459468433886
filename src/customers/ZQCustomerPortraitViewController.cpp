/*
 * Shows one customer's portrait as a five-section table fed by a single request, with a menu of
 * actions on that customer. viewDidLoad sets up the bar button, the tap gesture and the event
 * observers, then calls requestData, whose answer lands in iParamer_, the state that the table
 * methods and the menu read. Saved contacts and deals cause a new request, while a saved customer
 * or a voided deal is patched into iParamer_ and the table reloaded. Menu choices reach
 * pushViewController as an index. iObjId must be set before the view loads, as the request goes
 * out at once.
 */
#include "customers/ZQCustomerPortraitViewController.h"
#include "customers/ZQCustomerBusinessView.h"
#include "routes/Events.h"

#include "customers/ZQCustomerListViewController.h"
#include "customers/ZQCustomerPortraitCells.h"
#include "customers/ZQCustomerViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/crmrequests/ZQSelectUntil.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DealRoutes.h"
#include "routes/DetailRoutes.h"
#include "shell/ZQNavChooseView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITouch.h"

#include <QTimer>

namespace {

// Built during static initialisation, so the screen can be made by its resource name; each call of
// the factory gives a new controller.
const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerPortraitViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerPortraitViewController; });

// Takes a cell from the table's reuse pool or makes one. qobject_cast gives null both for an empty
// pool and for a cell of another class, so the caller gets a usable Cell either way. The new cell
// carries the same identifier, which lets a later dequeue find it.
template <typename Cell>
Cell* reusedCell(UITableView* table)
{
    const QString identifier = QString::fromLatin1(Cell::kResourceName);
    auto* cell = qobject_cast<Cell*>(table->dequeueReusableCellWithIdentifier(identifier));
    return cell ? cell : new Cell(identifier);
}

} // namespace

ZQCustomerPortraitViewController::ZQCustomerPortraitViewController(QObject* parent) : ZQListViewController(parent) {}

ZQCustomerPortraitViewController::~ZQCustomerPortraitViewController()
{
    // A load still under way leaves no toast behind.
    if (loading_)
        loading_->hide(false);
    NotificationCenter::defaultCenter().removeObserver(this);
    ObjectActions::closeMenu(iNavChooseV_);
    // The table refers to this screen as delegate and data source; clearing both keeps it from
    // calling into a destroyed object.
    if (UITableView* table = tableView()) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

ZQNavChooseView* ZQCustomerPortraitViewController::iNavChooseV() const { return iNavChooseV_.data(); }
ContactCreationMenu* ZQCustomerPortraitViewController::creationMenu() const { return creationMenu_.data(); }

void ZQCustomerPortraitViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // Must come before requestData below, which shows its toast only while isShow_ is true.
    isShow_ = true;
    setTitle(QStringLiteral("客户画像"));
    setLeftBarButtonItemType(0);
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
    QPointer<ZQCustomerPortraitViewController> self(this);
    // The nullptr argument picks the addCustomer overload that toggles the menu; the one without
    // arguments opens the contact creation sheet. The QPointer turns the callback into a no-op
    // once the screen is gone.
    setRightBarItemWithImageName(QStringLiteral("nav_img_5_n"), QStringLiteral("nav_img_5_h"), [self] {
        if (self)
            self->addCustomer(nullptr);
    });
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem())
        if (UIView* button = item->customView())
            button->setTag(kMenuButtonTag);
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    // Read once per load; pushViewController checks this copy, so rights stored later do not reach
    // a screen that is already open.
    privileges_ = ObjectActions::storedPrivileges(QStringLiteral("customPrivileges"));
    // Made here but shown only by addCustomer(); the user's choice comes back through this
    // callback and goes on to pushNewContact.
    creationMenu_ = new ContactCreationMenu(this, [self](const std::shared_ptr<ZQNewContactGetResult>& record,
                                                         bool isAddressBook) {
        if (self)
            self->pushNewContact(record, isAddressBook);
    });
    requestData();
    hideExtraCellLineForTableView(table);
    auto* tap = new UITapGestureRecognizer(this, [self](UIGestureRecognizer*) {
        if (self)
            self->tapGesture();
    });
    // As delegate, this screen lets the recognizer have only the touches that
    // ObjectActions::closesMenu accepts, so the other taps are left to the table rows.
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
    // Nothing from the first two events is used, so they ask for the whole portrait again; the
    // last two bring a model or an id with which iParamer_ is changed in place.
    Events::observe<Events::ContactSaved>(this, [this](const Events::ContactSaved&) { refreshData({}); });
    Events::observe<Events::DealSaved>(this, [this](const Events::DealSaved&) { refreshData({}); });
    Events::observe<Events::CustomerSaved>(this, [this](const Events::CustomerSaved& saved) { refreshObj(saved); });
    Events::observe<Events::DealVoided>(this, [this](const Events::DealVoided& voided) { refreshDisableData(voided); });
}

void ZQCustomerPortraitViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    isShow_ = true;
    ObjectActions::closeMenu(iNavChooseV_);
}

void ZQCustomerPortraitViewController::viewDidDisappear(bool animated)
{
    ZQListViewController::viewDidDisappear(animated);
    isShow_ = false;
}

void ZQCustomerPortraitViewController::reload()
{
    if (UITableView* table = tableView())
        table->reloadData();
}

// Asks for the portrait of iObjId; the result arrives later in one of the two callbacks. A call
// made while loading_ is still set puts up no second toast. The callbacks hold a QPointer because
// the screen may be closed before the reply comes.
void ZQCustomerPortraitViewController::requestData()
{
    if (isShow_ && !loading_)
        loading_ = HudToast::showMessage(QStringLiteral("正在加载..."));
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(iObjId);
    QPointer<ZQCustomerPortraitViewController> self(this);
    ZQContactRequest::getTarnAccountProfileWithParam(
        param,
        [self](const QVariant& result) {
            if (!self)
                return;
            // When the cast yields nothing, the previous iParamer_ stays and the table keeps the
            // last good answer; on a first load it stays null and the table has no sections.
            if (const auto reply = recordCast<ZQTarnAccountProfileParamer>(result))
                self->iParamer_ = reply;
            self->reload();
            if (self->loading_)
                self->loading_->hide(true);
            self->loading_ = nullptr;
        },
        [self](const std::optional<Error>&) {
            // The request layer has said why; the toast goes with it.
            if (self && self->loading_)
                self->loading_->hide(true);
        },
        this);
}

// --- Notifications -----------------------------------------------------------------

void ZQCustomerPortraitViewController::refreshData(const Notification&) { requestData(); }

// Swaps only the customer inside iParamer_; the rest stays as the last answer gave it. Before the
// first answer there is nothing to patch, so the event is dropped.
void ZQCustomerPortraitViewController::refreshObj(const Events::CustomerSaved& event)
{
    const auto customer = recordCast<ZQCustomerRequestModel>(event.model);
    if (!iParamer_ || !customer)
        return;
    iParamer_->setObj(customer);
    reload();
}

void ZQCustomerPortraitViewController::refreshDisableData(const Events::DealVoided& event)
{
    const QString& id = event.id;
    if (!iParamer_ || !iParamer_->opportunities())
        return;
    // The change is made on a copy that then replaces the list in iParamer_, so a holder of the
    // old list sees no change. With deals 7, 8 and 9 and 8 voided, the new list is 7, 9.
    auto list = std::make_shared<QVariantList>(*iParamer_->opportunities());
    for (qsizetype i = 0; i < list->size(); ++i)
        if (const auto deal = recordCast<ZQBuinessListModel>(list->at(i)); deal && deal->ID() == id) {
            list->removeAt(i);
            // Removal moves the later deals down one place, so the loop ends here; only the first
            // deal with this id goes.
            break;
        }
    iParamer_->setOpportunities(list);
    reload();
}

void ZQCustomerPortraitViewController::changeParamer(const std::shared_ptr<ZQBuinessListModel>& deal,
                                                     std::optional<int> index)
{
    if (!iParamer_ || !deal)
        return;
    // The row is a new object with these six fields copied, so later changes to the caller's deal
    // do not reach the table. A field not listed here is left unset in the row.
    auto row = std::make_shared<ZQBuinessListModel>();
    row->setID(deal->ID());
    row->setName(deal->Name());
    row->setAccountID(deal->AccountID());
    row->setStage(deal->Stage());
    row->setAmountDisplay(deal->AmountDisplay());
    row->setAmountPlanDisplay(deal->AmountPlanDisplay());
    auto list = std::make_shared<QVariantList>(deals());
    // An index outside the list counts as none: with three deals, 1 replaces the second, while 3,
    // -1 or no index appends a fourth.
    if (index && *index >= 0 && *index < list->size())
        (*list)[*index] = recordVariant(row);
    else
        list->append(recordVariant(row));
    iParamer_->setOpportunities(list);
    reload();
}

// --- The menu ----------------------------------------------------------------------

void ZQCustomerPortraitViewController::addCustomer(QObject*)
{
    QPointer<ZQCustomerPortraitViewController> self(this);
    // The order of the titles fixes the index that pushViewController receives: 0 edits the
    // customer, 1 creates a deal, 2 creates a contact. Reordering them means changing the cases
    // there too.
    ObjectActions::toggleMenu(
        this, iNavChooseV_, {QStringLiteral("编辑客户"), QStringLiteral("创建生意"), QStringLiteral("创建联系人")},
        [self](qint64 index, const QString&) {
            if (self)
                self->pushViewController(index);
        });
}

void ZQCustomerPortraitViewController::tapGesture() { ObjectActions::closeMenu(iNavChooseV_); }

bool ZQCustomerPortraitViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    return ObjectActions::closesMenu(touch);
}

// Carries out a menu choice. Each case checks the right first, so a refusal is reported even when
// the customer has not arrived yet; an unknown index does nothing.
void ZQCustomerPortraitViewController::pushViewController(qint64 index)
{
    // Lets go of the menu that made the choice, so the next toggleMenu starts from an empty
    // pointer.
    iNavChooseV_ = nullptr;
    UINavigationController* navigation = navigationController();
    ResourceRegistry& resources = ResourceRegistry::shared();
    const auto customer = iParamer_ ? iParamer_->obj() : nullptr;
    switch (index) {
    case 0: {
        if (!ObjectActions::granted(privileges_, 1)) {
            HudToast::showError(QStringLiteral("您没有编辑权限"));
            return;
        }
        // The form needs the customer of the first answer.
        if (!customer || !navigation)
            return;
        auto* form = resources.make<ZQCustomerViewController>();
        if (!form)
            return;
        form->setCanNotSlideToPop(true);
        QPointer<ZQCustomerPortraitViewController> self(this);
        // The form hands back the changed customer, which replaces the one in iParamer_ without a
        // new request.
        form->setShowMode(2, customer, [self](const std::shared_ptr<ZQCustomerRequestModel>& changed) {
            if (!self || !self->iParamer_ || !changed)
                return;
            self->iParamer_->setObj(changed);
            self->reload();
        });
        navigation->pushViewController(form, true);
        return;
    }
    case 1: {
        if (!ObjectActions::granted(privileges_, 9)) {
            HudToast::showError(QStringLiteral("您没有创建生意权限"));
            return;
        }
        if (!navigation)
            return;
        // The deal form gets iCustomerDic and not the loaded customer, so this choice does not
        // wait for the answer. This class never fills iCustomerDic; whoever opens the screen has
        // to.
        if (UIViewController* form = DealRoutes::makeDealForm({.customer = CustomerRef::fromIdName(iCustomerDic)}))
            navigation->pushViewController(form, true);
        return;
    }
    case 2:
        if (!ObjectActions::granted(privileges_, 8)) {
            HudToast::showError(QStringLiteral("您没有创建联系人权限"));
            return;
        }
        // The customer serves here only as a sign that the answer is in; pushNewContact reads it
        // again when the form is opened.
        if (customer)
            addCustomer();
        return;
    default:
        return;
    }
}

void ZQCustomerPortraitViewController::addCustomer()
{
    if (creationMenu_)
        creationMenu_->show();
}

// Last step of creating a contact, reached from the creationMenu_ callback. The customer's id and
// name go into the settings so that the form starts with this customer; without one,
// settings.customer keeps its default.
void ZQCustomerPortraitViewController::pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record,
                                                      bool isAddressBook)
{
    const auto customer = iParamer_ ? iParamer_->obj() : nullptr;
    ContactCreationMenu::FormSettings settings;
    settings.creatType = ContactRoutes::ContactFormKind::NewOfCustomer;
    if (customer)
        settings.customer = {customer->ID(), customer->Name()};
    ContactCreationMenu::pushNewContact(this, record, isAddressBook, settings);
}

// --- The table ---------------------------------------------------------------------

QVariantList ZQCustomerPortraitViewController::deals() const
{
    // Gives an empty list when there is no answer or no deals in it, so callers need no null
    // checks. Calling value(row) on it with a row out of range yields an invalid QVariant, not a
    // crash.
    return iParamer_ && iParamer_->opportunities() ? *iParamer_->opportunities() : QVariantList();
}

QVariantList ZQCustomerPortraitViewController::cycles() const
{
    return iParamer_ && iParamer_->cycle() ? *iParamer_->cycle() : QVariantList();
}

// Section 0 holds the deals, 1 the amounts, 2 the cycles and 3 the clinch price; 4 has no rows and
// adds only its header strip. Without an answer there are no sections, so no strips are drawn
// either.
int ZQCustomerPortraitViewController::numberOfSectionsInTableView(UITableView*) { return iParamer_ ? 5 : 0; }

int ZQCustomerPortraitViewController::numberOfRowsInSection(UITableView*, int section)
{
    switch (section) {
    case 0:
        return int(deals().size());
    case 1:
    case 3:
        return 1;
    case 2:
        return int(cycles().size());
    default:
        return 0;
    }
}

double ZQCustomerPortraitViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // One height per section, to be kept in step with the section count. Two deals and three
    // cycles give 2 x 103 + 120 + 3 x 41 + 60, plus five headers of 10, which makes 559.
    constexpr double kHeights[] = {103, 120, 41, 60, 0};
    return indexPath.section >= 0 && indexPath.section < 5 ? kHeights[indexPath.section] : 0;
}

double ZQCustomerPortraitViewController::heightForHeaderInSection(UITableView*, int) { return 10; }

UIView* ZQCustomerPortraitViewController::viewForHeaderInSection(UITableView*, int)
{
    auto* header = new UIView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), 10));
    header->setBackgroundColor(Style::groupTableViewBackgroundColor());
    return header;
}

UITableViewCell* ZQCustomerPortraitViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0: {
        auto* cell = reusedCell<ZQCustomerBusiNameCell>(table);
        cell->cellForDataSource(recordCast<ZQBuinessListModel>(deals().value(indexPath.row)));
        return cell;
    }
    case 1: {
        auto* cell = reusedCell<ZQCustomPortraitAmountCell>(table);
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->cellForDataSource(iParamer_);
        return cell;
    }
    case 2: {
        auto* cell = reusedCell<ZQCustomDateCell>(table);
        cell->cellForDataSource(recordCast<ZQTarnAccountProfileCycleParamer>(cycles().value(indexPath.row)));
        return cell;
    }
    // Section 3 ends up here, since section 4 has no rows. iPriceRecent is set before the cell is
    // filled, on reused cells as well.
    default: {
        auto* cell = reusedCell<ZQCustomClinchPriceCell>(table);
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->iPriceRecent = 1;
        cell->cellForDataSource(iParamer_);
        return cell;
    }
    }
}

void ZQCustomerPortraitViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    QPointer<UITableView> guarded(table);
    // The highlight stays for half a second and then fades. With this screen as context, the timer
    // is dropped if the screen goes first; the QPointer covers the table.
    QTimer::singleShot(kDeselectDelayMs, this, [guarded, indexPath] {
        if (guarded)
            guarded->deselectRowAtIndexPath(indexPath, true);
    });
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (indexPath.section == 0) {
        const auto deal = recordCast<ZQBuinessListModel>(deals().value(indexPath.row));
        if (!deal)
            return;
        DetailRoutes::openDealDetail(navigation, deal->ID());
    } else if (indexPath.section == 2) {
        const auto cycle = recordCast<ZQTarnAccountProfileCycleParamer>(cycles().value(indexPath.row));
        if (!cycle)
            return;
        auto* list = new ZQCustomerListViewController;
        list->iCustomerType = 3;
        list->cycleType = cycle->cycle();
        // The list filters by the cycle text as it came, but the title needs a number: " 3 "
        // becomes 3, and text that is no number becomes 0. value(0) takes the first title, or an
        // empty one if there is none.
        list->setTitle(ZQSelectUntil::stringCycleNum(cycle->cycle().trimmed().toInt()).value(0));
        navigation->pushViewController(list, true);
    }
}
