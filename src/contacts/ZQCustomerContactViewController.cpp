/*
 * Shows the people tied to one customer or deal in a sectioned table, either its contacts under
 * index letters or, in team mode, its owner and participants. Loading fills iTitleArray_ (section
 * order) and iDataDic_ (rows by title), and the table callbacks read only that pair, so the two
 * must change together. The optional privileges_ list decides whether the add button shows, what
 * its menu offers and whether a swipe may remove a row. Removals go to the server first and leave
 * the table only once it has answered. Callbacks hold the screen through a QPointer, since an
 * answer can come after it has closed.
 */
#include "contacts/ZQCustomerContactViewController.h"

#include "contacts/ZQContactListViewController.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/addressbook/ContactSections.h"
#include "kits/cells/ZQContactListCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "kits/objectforms/ObjectActions.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "routes/DetailRoutes.h"
#include "routes/Events.h"
#include "routes/ProfileRoutes.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNavChooseView.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UITouch.h"

#include <QTimer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQCustomerContactViewController::kResourceName),
    []() -> UIViewController* { return new ZQCustomerContactViewController; });

// In team mode these serve both as section titles and as keys of iDataDic_, so the same strings
// have to be used in both places.
const QString kOwnerKey = QStringLiteral("负责人");
const QString kParticipantKey = QStringLiteral("参与人");
const QString kLoading = QStringLiteral("获取数据");

} // namespace

ZQCustomerContactViewController::ZQCustomerContactViewController(QObject* parent) : ZQListViewController(parent) {}

// Besides hiding the overlay, this closes an open menu and detaches the table, so that neither can
// call back into a screen that is gone.
ZQCustomerContactViewController::~ZQCustomerContactViewController()
{
    // A load still under way leaves no overlay behind.
    hideOverlay();
    NotificationCenter::defaultCenter().removeObserver(this);
    ObjectActions::closeMenu(iNavChooseV_);
    if (UITableView* table = tableView()) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

ZQNavChooseView* ZQCustomerContactViewController::iNavChooseV() const { return iNavChooseV_.data(); }
ContactCreationMenu* ZQCustomerContactViewController::creationMenu() const { return creationMenu_.data(); }

// Gives the customer to use for a contact created from here. A filled iIdNameDic wins; without an
// ID in it, a customer's screen builds the pair from iObjId and objName, while a deal's screen
// returns the dictionary as it is, so the result may lack an ID.
QVariantMap ZQCustomerContactViewController::customerOfNewContacts() const
{
    if (!iIdNameDic.value(QStringLiteral("ID")).toString().isEmpty())
        return iIdNameDic;
    // Opened without its customer (a customer's own contacts): the object is it.
    if (iTypeCusOrBus == 0)
        return QVariantMap{{QStringLiteral("ID"), iObjId}, {QStringLiteral("Name"), objName}};
    return iIdNameDic;
}

void ZQCustomerContactViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    // Set here as well as in viewWillAppear because the first load starts from uiConfig below, and
    // tarnAccountGetContacts shows its overlay only while this is true.
    isShow_ = true;
    iTitleArray_.clear();
    // Has to come before uiConfig, which decides from it whether the add button shows and whether
    // the rights must be loaded.
    privileges_ = ObjectActions::storedPrivilegesOf(iTypeCusOrBus, iObjId);
    if (ZQNothingView* nothing = nothingView())
        nothing->setKeptByOwner(true);
    QPointer<ZQCustomerContactViewController> self(this);
    creationMenu_ = new ContactCreationMenu(this, [self](const std::shared_ptr<ZQNewContactGetResult>& record,
                                                         bool isAddressBook) {
        if (self)
            self->pushNewContact(record, isAddressBook);
    });
    uiConfig();
    hideExtraCellLineForTableView(tableView());
    auto* tap = new UITapGestureRecognizer(this, [self](UIGestureRecognizer*) {
        if (self)
            self->tapGesture();
    });
    tap->setDelegate(this);
    view()->addGestureRecognizer(tap);
    // A contact saved on another screen reloads the whole list. If this screen is covered at that
    // moment, isShow_ is false and a contact list reloads without an overlay.
    Events::observe<Events::ContactSaved>(this, [this](const Events::ContactSaved&) { refreshData({}); });
}

void ZQCustomerContactViewController::viewWillAppear(bool animated)
{
    ZQListViewController::viewWillAppear(animated);
    isShow_ = true;
    if (UINavigationController* navigation = navigationController())
        navigation->setNavigationBarHidden(false);
}

// Leaves no half-open swipe and no floating menu behind when another screen covers this one.
void ZQCustomerContactViewController::viewWillDisappear(bool animated)
{
    ZQListViewController::viewWillDisappear(animated);
    if (UITableView* table = tableView())
        table->setEditing(false);
    ObjectActions::closeMenu(iNavChooseV_);
}

void ZQCustomerContactViewController::viewDidDisappear(bool animated)
{
    ZQListViewController::viewDidDisappear(animated);
    isShow_ = false;
}

// Sets title, colours and add button by mode and then starts the first load, so everything the
// load's callbacks use must be ready before this is called.
void ZQCustomerContactViewController::uiConfig()
{
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    table->setSectionIndexColor(Style::themeColor());
    table->setSectionIndexBackgroundColor(Style::clearColor());
    setLeftBarButtonItemType(0);
    if (isTeamMode()) {
        setTitle(QStringLiteral("参与人"));
        // Both team sections exist before the answer comes; until then they have no rows and their
        // headers stay blank.
        iTitleArray_ = {kOwnerKey, kParticipantKey};
    } else if (iTypeCusOrBus == 0) {
        setTitle(QStringLiteral("客户联系人"));
    } else {
        setTitle(QStringLiteral("生意联系人"));
    }
    configAddButton();
    // Opened without the object's rights (from the map, not its detail
    // screen): its summary tells them, and the add button follows.
    if (!privileges_ && !isTeamMode()) {
        QPointer<ZQCustomerContactViewController> self(this);
        ObjectActions::loadPrivileges(iTypeCusOrBus, iObjId, this,
                                      [self](const std::optional<QVariantList>& privileges) {
                                          if (!self || !privileges)
                                              return;
                                          self->privileges_ = privileges;
                                          self->configAddButton();
                                      });
    }
    if (isTeamMode())
        tarnAccountGetRelUsers();
    else
        tarnAccountGetContacts();
}

// Runs again whenever the rights become known, so it must be able to remove the button as well as
// set it. Team mode always has the button, because two of its menu entries need no right. Unknown
// rights hide it elsewhere. A list of 9 entries with entry 8 granted shows the button for a
// customer but not for a deal, which asks for at least 10 entries and then accepts either 9 or 8.
void ZQCustomerContactViewController::configAddButton()
{
    const bool customer = !isTeamMode() && iTypeCusOrBus == 0;
    bool showAdd = true;
    if (customer)
        showAdd = privileges_ && privileges_->size() >= 9 && ObjectActions::granted(privileges_, 8);
    else if (!isTeamMode())
        showAdd = privileges_ && privileges_->size() >= 10 &&
                  (ObjectActions::granted(privileges_, 9) || ObjectActions::granted(privileges_, 8));
    const QString normal = customer ? QStringLiteral("nav_img_11_n") : QStringLiteral("nav_img_5_n");
    const QString highlighted = customer ? QStringLiteral("nav_img_11_h") : QStringLiteral("nav_img_5_h");
    if (!showAdd) {
        // Clears a button that an earlier call may have set.
        navigationItem()->setRightBarButtonItem(nullptr);
        return;
    }
    QPointer<ZQCustomerContactViewController> self(this);
    setRightBarItemWithImageName(normal, highlighted, [self] {
        if (self)
            self->addCustomer(nullptr);
    });
    if (UIBarButtonItem* item = navigationItem()->rightBarButtonItem())
        if (UIView* add = item->customView())
            add->setTag(kAddButtonTag);
}

void ZQCustomerContactViewController::showOverlay(const QString& text)
{
    // Only one overlay is tracked, so the previous one has to go first; otherwise overlay_ would
    // lose it and nothing here could hide it.
    hideOverlay();
    overlay_ = HudToast::showMessage(text);
}

void ZQCustomerContactViewController::hideOverlay()
{
    if (overlay_)
        overlay_->hide(true);
    overlay_ = nullptr;
}

void ZQCustomerContactViewController::setEmpty(bool empty)
{
    // The empty notice sits behind the rows as the table's background, so it needs no row or
    // section of its own.
    if (UITableView* table = tableView())
        table->setBackgroundView(empty ? nothingView() : nullptr);
}

// --- Loading -------------------------------------------------------------------

void ZQCustomerContactViewController::tarnAccountGetContacts()
{
    // Loads the contacts of iObjId. A failure only hides the overlay, so the rows from the last
    // good answer stay on screen.
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(iObjId);
    if (isShow_)
        showOverlay(kLoading);
    QPointer<ZQCustomerContactViewController> self(this);
    ZQContactRequest::getTarnAccountGetContactsRelUserWithParam(
        param, unsigned(iTypeCusOrBus),
        [self](const QVariant& result) {
            if (!self)
                return;
            const auto reply = recordCast<ZQNewContactResult>(result);
            // A reply of another type, or one without a list, counts as an empty list and so
            // clears the table.
            const QVariantList list = reply && reply->list() ? *reply->list() : QVariantList();
            self->iAllArray_ = list;
            self->setEmpty(list.isEmpty());
            // An empty answer empties the sections and the index too.
            self->sortDataArrar(list);
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->hideOverlay();
        },
        this);
}

// Takes dictionary and titles from the same grouping, so that each title finds its rows, before
// the table reloads. It also ends the loading overlay, which the success path of
// tarnAccountGetContacts leaves to this method.
void ZQCustomerContactViewController::sortDataArrar(const QVariantList& people)
{
    const ContactSections::Grouped grouped = ContactSections::group(people);
    iDataDic_ = grouped.dataSource;
    iTitleArray_ = grouped.sectionTitles;
    hideOverlay();
    if (UITableView* table = tableView())
        table->reloadData();
}

// The team counterpart of tarnAccountGetContacts. It shows its overlay whether or not the screen
// is visible, and it files the answer under two fixed titles instead of letters.
void ZQCustomerContactViewController::tarnAccountGetRelUsers()
{
    auto param = std::make_shared<ZQContactGetParamer>();
    param->setID(iObjId);
    showOverlay(kLoading);
    QPointer<ZQCustomerContactViewController> self(this);
    ZQContactRequest::getTarnAccountGetRelUserWithParam(
        param, unsigned(iTypeCusOrBus),
        [self](const QVariant& result) {
            if (!self)
                return;
            const auto reply = recordCast<ZQGetRelUsersResult>(result);
            const auto owner = reply ? reply->OwnerID() : nullptr;
            const QVariantList rel = reply && reply->RelUsers() ? *reply->RelUsers() : QVariantList();
            // The empty notice needs both to be missing: an owner without participants still
            // counts as content.
            self->setEmpty(!owner && rel.isEmpty());
            self->hideOverlay();
            if (owner) {
                self->iTitleArray_ = {kOwnerKey, kParticipantKey};
                // The single owner is wrapped in a list so that both sections have the same shape
                // and the row methods need no special case.
                self->iDataDic_ = {{kOwnerKey, QVariantList{recordVariant(owner)}}, {kParticipantKey, rel}};
                // Rights already known are kept. Team mode doesn't ask for them in uiConfig, so
                // this answer fills them in when none were stored.
                if (!self->privileges_ && reply->Privileges())
                    self->privileges_ = *reply->Privileges();
            }
            if (UITableView* table = self->tableView())
                table->reloadData();
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->hideOverlay();
        },
        this);
}

// The notification's content is ignored; the list for the current mode is fetched again in full.
void ZQCustomerContactViewController::refreshData(const Notification&)
{
    if (isTeamMode())
        tarnAccountGetRelUsers();
    else
        tarnAccountGetContacts();
}

// --- The add button and its menu -------------------------------------------------

void ZQCustomerContactViewController::addCustomer(QObject*)
{
    // Entries are put together at each tap, so rights that arrived after the screen opened are
    // taken into account. Group chat and phone meeting are offered to everyone; entry 7 adds the
    // change of owner and entry 6 the adding of participants.
    if (isTeamMode()) {
        QStringList entries{QStringLiteral("发起群聊"), QStringLiteral("电话会议")};
        if (ObjectActions::granted(privileges_, 7))
            entries.append(QStringLiteral("更改负责人"));
        if (ObjectActions::granted(privileges_, 6))
            entries.append(QStringLiteral("添加参与人"));
        buildNavChooseView(entries);
        return;
    }
    // A customer's screen has a single action, so it opens directly without a menu.
    if (iTypeCusOrBus == 0) {
        pushZQNewViewController(true);
        return;
    }
    QStringList entries;
    // For a deal, entry 8 allows creating contacts in three ways and entry 9 allows linking an
    // existing one. The add button shows only if at least one is granted, so the menu has
    // something to offer.
    if (ObjectActions::granted(privileges_, 8))
        entries << QStringLiteral("手动创建联系人") << QStringLiteral("通讯录创建联系人")
                << QStringLiteral("扫名片创建联系人");
    if (ObjectActions::granted(privileges_, 9))
        entries.append(QStringLiteral("关联联系人"));
    buildNavChooseView(entries);
}

void ZQCustomerContactViewController::buildNavChooseView(const QStringList& entries)
{
    QPointer<ZQCustomerContactViewController> self(this);
    ObjectActions::toggleMenu(this, iNavChooseV_, entries, [self](qint64 index, const QString& title) {
        ZQLog(QStringLiteral("%1").arg(index));
        if (!self)
            return;
        // Forgotten before the choice is carried out, because that may open another screen, and
        // viewWillDisappear would then try to close a menu that has already done its work.
        self->iNavChooseV_ = nullptr;
        self->menuChosen(title);
    });
}

// Matches on the title and not on the index, since the index shifts with the rights: with only
// entry 9 granted "关联联系人" is at 0, with entry 8 as well it is at 3. The last branch takes every
// title not named above it, so a new menu entry needs its own branch before it.
void ZQCustomerContactViewController::menuChosen(const QString& title)
{
    if (title == QStringLiteral("手动创建联系人"))
        pushNewContact(nullptr, false);
    else if (title == QStringLiteral("通讯录创建联系人"))
        selectAbpeople();
    else if (title == QStringLiteral("扫名片创建联系人"))
        selectPicTool();
    else if (title == QStringLiteral("关联联系人"))
        pushZQNewViewController(false);
    else if (title == QStringLiteral("发起群聊"))
        pushIMQunLiao();
    else if (title == QStringLiteral("电话会议"))
        pushTootleMeeting();
    else if (title == QStringLiteral("更改负责人"))
        pushZQCompanyContactDeptViewController(true);
    else
        pushZQCompanyContactDeptViewController(false);
}

void ZQCustomerContactViewController::tapGesture() { ObjectActions::closeMenu(iNavChooseV_); }

// The recognizer covers the whole view, so ObjectActions decides for each touch whether it counts
// as a tap that closes the menu.
bool ZQCustomerContactViewController::gestureRecognizerShouldReceiveTouch(UIGestureRecognizer*, const UITouch& touch)
{
    return ObjectActions::closesMenu(touch);
}

// --- The table -----------------------------------------------------------------

int ZQCustomerContactViewController::numberOfSectionsInTableView(UITableView*) { return int(iTitleArray_.size()); }

// A title without an entry in iDataDic_ gives an empty list and therefore 0 rows.
int ZQCustomerContactViewController::numberOfRowsInSection(UITableView*, int section)
{
    if (section < 0 || section >= iTitleArray_.size())
        return 0;
    return int(iDataDic_.value(iTitleArray_.at(section)).size());
}

double ZQCustomerContactViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQCustomerContactViewController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

UIView* ZQCustomerContactViewController::viewForHeaderInSection(UITableView*, int section)
{
    // A section can lose its last row through removeRow while its title stays in iTitleArray_. Its
    // header then keeps its height but shows no text.
    const bool hasRows =
        section >= 0 && section < iTitleArray_.size() && !iDataDic_.value(iTitleArray_.at(section)).isEmpty();
    UILabel* label = nullptr;
    UIView* header = ZQContactListViewController::letterHeader(hasRows ? iTitleArray_.at(section) : QString(), &label);
    // letterHeader hands its label back through the pointer, so that this screen can set its own
    // font size on it.
    label->setFont(Style::systemFont(13));
    return header;
}

// Team mode has words as titles instead of index letters, so it shows no index at the side.
QStringList ZQCustomerContactViewController::sectionIndexTitlesForTableView(UITableView*)
{
    return isTeamMode() ? QStringList() : iTitleArray_;
}

// Turns a table position into its record, for display, selection and removal alike. A section or
// row out of range gives an invalid QVariant, so callers have to check the record they cast from
// it.
QVariant ZQCustomerContactViewController::personAt(const IndexPath& indexPath) const
{
    if (indexPath.section < 0 || indexPath.section >= iTitleArray_.size())
        return QVariant();
    const QVariantList rows = iDataDic_.value(iTitleArray_.at(indexPath.section));
    return indexPath.row >= 0 && indexPath.row < rows.size() ? rows.at(indexPath.row) : QVariant();
}

UITableViewCell* ZQCustomerContactViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const QString identifier = QString::fromLatin1(ZQContactListCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQContactListCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = new ZQContactListCell(identifier);
        // The selection background is made once per cell and stays with it when the cell is
        // reused.
        auto* selected = new UIView(QRectF(QPointF(), cell->frame().size()));
        selected->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
        cell->setSelectedBackgroundView(selected);
    }
    // A dequeued cell may still carry another row's state, so screen and list type are set each
    // time, before cellForDataSource fills it.
    cell->setIViewController(this);
    cell->setIContactListType(isTeamMode() ? ZQContactListCell::kObjectTeam : ZQContactListCell::kObjectContacts);
    if (!isTeamMode() && iTypeCusOrBus == 1)
        cell->setIBusinessID(iObjId);
    cell->cellForDataSource(variantRecord(personAt(indexPath)));
    return cell;
}

// Highlights the row's labels for a moment and opens the person right away, without waiting for
// the highlight to end. A contact opens its detail, with the deal's ID when the list belongs to a
// deal; a team member opens a profile.
void ZQCustomerContactViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const auto person = recordCast<ZQPersonModel>(personAt(indexPath));
    if (auto* row = qobject_cast<ZQContactListCell*>(table->cellForRowAtIndexPath(indexPath))) {
        row->iNameLabel()->setHighlighted(true);
        row->iCompanyNamelabel()->setHighlighted(true);
        // Table and cell may be deleted before the timer fires, so both are held weakly and
        // checked separately. With this screen as its context, the timer doesn't fire at all once
        // the screen is gone.
        QPointer<ZQContactListCell> flashed(row);
        QPointer<UITableView> guardedTable(table);
        QTimer::singleShot(kFlashDelayMs, this, [flashed, guardedTable, indexPath] {
            if (guardedTable)
                guardedTable->deselectRowAtIndexPath(indexPath, false);
            if (flashed) {
                flashed->iNameLabel()->setHighlighted(false);
                flashed->iCompanyNamelabel()->setHighlighted(false);
            }
        });
    }
    UINavigationController* navigation = navigationController();
    if (!person || !navigation)
        return;
    if (!isTeamMode()) {
        DetailRoutes::openContactDetail(navigation, person->ID(), iTypeCusOrBus == 1 ? iObjId : QString());
        return;
    }
    ProfileRoutes::openProfile(navigation, recordVariant(person).value<RecordPtr>());
}

// In team mode only section 1, the participants, can be swiped; the owner in section 0 can only be
// changed through the menu. Contacts can be removed from a deal but not from a customer.
bool ZQCustomerContactViewController::canEditRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (isTeamMode())
        return indexPath.section == 1;
    return iTypeCusOrBus == 1;
}

QString ZQCustomerContactViewController::titleForDeleteConfirmationButtonForRowAtIndexPath(UITableView*,
                                                                                            const IndexPath&)
{
    return QStringLiteral("移除");
}

// Rights are checked here and not in canEditRowAtIndexPath, so a user without them can still swipe
// but gets a message instead of the question. Nothing is sent until the question is confirmed.
void ZQCustomerContactViewController::commitEditingStyle(UITableView* table, UITableViewCell::EditingStyle,
                                                         const IndexPath& indexPath)
{
    QPointer<ZQCustomerContactViewController> self(this);
    if (isTeamMode()) {
        // Entry 6 covers removing participants as well as adding them in the menu.
        if (!ObjectActions::granted(privileges_, 6)) {
            HudToast::showError(QStringLiteral("您没有删除参与人权限"));
            table->setEditing(false);
            return;
        }
        UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("确认移除该参与人?"), QStringLiteral("取消"),
                                   {QStringLiteral("确定")}, [self, indexPath](int index) {
                                       // The cancel button has index 0, so 1 is the confirming
                                       // button.
                                       if (self && index == 1)
                                           self->removeParticipant(indexPath);
                                   });
        return;
    }
    if (iTypeCusOrBus != 1)
        return;
    if (!ObjectActions::granted(privileges_, 10)) {
        HudToast::showError(QStringLiteral("您没有删除联系人权限"));
        return;
    }
    UIAlertView::showWithTitle(QStringLiteral("提示"), QStringLiteral("确认移除生意联系人?"), QStringLiteral("取消"),
                               {QStringLiteral("确定")}, [self, indexPath](int index) {
                                   if (self && index == 1)
                                       self->removeDealContact(indexPath);
                               });
}

// The person is looked up when the question is confirmed. If the position no longer holds one,
// nothing is sent. This check also meets the precondition of removeRow.
void ZQCustomerContactViewController::removeParticipant(const IndexPath& indexPath)
{
    const auto person = recordCast<ZQPersonModel>(personAt(indexPath));
    if (!person)
        return;
    auto param = std::make_shared<ZQContactDeleteParamer>();
    param->setID(iObjId);
    param->setUser(person->ID());
    const unsigned kind = unsigned(iTypeCusOrBus);
    // False because the team load doesn't fill iAllArray_ and the deal's refresh flag concerns
    // contacts only.
    removeRow(indexPath, QStringLiteral("移除参与人"), false, [param, kind](auto success, auto failure) {
        ZQContactRequest::getTarnAccountDeleteRelUserWithParam(param, kind, success, failure);
    });
}

// Works like removeParticipant but sends the contact's ID with the deal's and passes true, so that
// a success also raises the deal's refresh flag and updates iAllArray_.
void ZQCustomerContactViewController::removeDealContact(const IndexPath& indexPath)
{
    const auto person = recordCast<ZQPersonModel>(personAt(indexPath));
    if (!person)
        return;
    auto param = std::make_shared<ZQBusDeleteContactParamer>();
    param->setID(iObjId);
    param->setContactID(person->ID());
    removeRow(indexPath, QStringLiteral("移除联系人"), true, [param](auto success, auto failure) {
        ZQContactRequest::getTarnOpportunityDeleteContactWithParam(param, success, failure);
    });
}

// Shared by both removals: shows the overlay, lets `send` start the request and drops the row on
// success. The index path must point at an existing person, because the section title and the ID
// are read without a check. A failure leaves the rows as they are, since nothing is taken out
// beforehand.
void ZQCustomerContactViewController::removeRow(const IndexPath& indexPath, const QString& overlay, bool dealContact,
                                                const RemovalRequest& send)
{
    const QString key = iTitleArray_.at(indexPath.section);
    const QString id = recordCast<ZQPersonModel>(personAt(indexPath))->ID();
    // Rows are matched by ID because positions can change before the answer comes: with rows A, B
    // and C, removing A moves C from 2 to 1, and a removal of C still under way finds it all the
    // same.
    const auto sameId = [id](const QVariant& row) {
        const auto p = recordCast<ZQPersonModel>(row);
        return p && p->ID() == id;
    };
    showOverlay(overlay);
    QPointer<ZQCustomerContactViewController> self(this);
    // No context: a removal answered after this screen closed still tells
    // the deal's screens.
    send(
        [self, key, sameId, dealContact](const QVariant&) {
            // Has to stay above the check on self, or closing the screen early would lose the
            // signal.
            if (dealContact)
                RefreshFlagTool::instance().setReloadBusinessRecordData(true);
            if (!self)
                return;
            // value() returns a copy, so the shortened list has to be put back under its key.
            QVariantList list = self->iDataDic_.value(key);
            list.removeIf(sameId);
            self->iDataDic_.insert(key, list);
            // Keeps the flat list of the contact load in step with the sections.
            if (dealContact)
                self->iAllArray_.removeIf(sameId);
            if (UITableView* table = self->tableView())
                table->reloadData();
            self->hideOverlay();
        },
        [self](const std::optional<Error>&) {
            if (self)
                self->hideOverlay();
        });
}
