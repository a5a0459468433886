#include "contacts/ZQContactListViewController.h"

#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "kits/addressbook/ContactCreationMenu.h"
#include "kits/cells/ZQCRMNothingCell.h"
#include "kits/cells/ZQContactListCell.h"
#include "kits/crmrequests/ZQContactRequest.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/DetailRoutes.h"
#include "shell/UIBarButtonItemExtension.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISearchBar.h"
#include "ui/UITableView.h"
#include "ui/UITextField.h"

#include <QTimer>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQContactListViewController::kResourceName),
                                                         [] { return new ZQContactListViewController; });

constexpr int kDelayMs = 500;
const QString kLoading = QStringLiteral("加载数据");

QVariantList listOf(const QVariant& result)
{
    const auto reply = recordCast<ZQContactListResult>(result);
    return reply && reply->list() ? *reply->list() : QVariantList();
}

QVariantMap condition(const QString& name, const QString& op, const QString& value)
{
    return QVariantMap{{QStringLiteral("Name"), name}, {QStringLiteral("Operator"), op}, {QStringLiteral("Value1"), value}};
}

} // namespace

ZQContactListViewController::ZQContactListViewController(QObject* parent) : ZQScopeListViewController(parent) {}

ZQContactListViewController::~ZQContactListViewController()
{
    NotificationCenter::defaultCenter().removeObserver(this);
    if (UITableView* table = tableView()) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

WJSegmentedControl* ZQContactListViewController::iSegmentControl() const { return ownershipSegments(); }
ContactCreationMenu* ZQContactListViewController::creationMenu() const { return creationMenu_.data(); }

void ZQContactListViewController::viewDidLoad()
{
    ZQScopeListViewController::viewDidLoad();
    if (UISearchBar* bar = mySearchBar())
        bar->setPlaceholder(QStringLiteral("搜索联系人"));
    if (ZQNothingView* nothing = nothingView())
        nothing->setKeptByOwner(true);
    isShow_ = true;
    grouped_ = {};
    QPointer<ZQContactListViewController> self(this);
    creationMenu_ = new ContactCreationMenu(this, [self](const std::shared_ptr<ZQNewContactGetResult>& record,
                                                         bool isAddressBook) {
        if (self)
            self->pushNewContact(record, isAddressBook);
    });
    dataInit();
    uiConfig();
    Events::observe<Events::ContactSaved>(this, [this](const Events::ContactSaved& saved) { refreshData(saved); });
}

void ZQContactListViewController::viewWillAppear(bool animated)
{
    ZQScopeListViewController::viewWillAppear(animated);
    isShow_ = true;
}

void ZQContactListViewController::viewDidDisappear(bool animated)
{
    ZQScopeListViewController::viewDidDisappear(animated);
    isShow_ = false;
}

void ZQContactListViewController::uiConfig()
{
    UITableView* table = tableView();
    table->setSeparatorInset(QMarginsF());
    table->setSectionIndexColor(Style::themeColor());
    table->setSectionIndexBackgroundColor(Style::clearColor());
    setTableViewHeaderAndFooter();
    hideExtraCellLineForTableView(table);
    rightItem();
}

void ZQContactListViewController::rightItem()
{
    // The contact list's own add picture in place of the base's.
    if (UIView* search = searchItem() ? searchItem()->customView() : nullptr)
        search->setTag(kSearchButtonTag);
    if (UISearchBar* bar = mySearchBar())
        if (UIView* field = bar->searchField())
            field->setTag(kSearchFieldTag);
    if (auto* add = qobject_cast<UIButton*>(addItem() ? addItem()->customView() : nullptr)) {
        add->setTag(kAddButtonTag);
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_11_n")), UIControl::StateNormal);
        add->setBackgroundImage(UIImage::imageNamed(QStringLiteral("nav_img_11_h")), UIControl::StateHighlighted);
    }
    ZQScopeListViewController::rightItem();
}

void ZQContactListViewController::setTableViewHeaderAndFooter()
{
    UITableView* table = tableView();
    if (!table)
        return;
    if (iContactType == 1)
        showOwnershipSegments(kSegmentedTag);
    table->setTableFooterView(new UIView);
}

// --- Loading -------------------------------------------------------------------

void ZQContactListViewController::dataInit()
{
    scope = iContactType == 0 ? QStringLiteral("7") : iContactType == 1 ? QStringLiteral("1") : QStringLiteral("2");
    dataInit(scope);
}

void ZQContactListViewController::showLoading()
{
    if (isShow_ && !loadingToast_)
        loadingToast_ = HudToast::showMessage(kLoading);
}

void ZQContactListViewController::hideToasts()
{
    for (ProgressHUD* toast : {loadingToast_.data(), searchToast_.data()})
        if (toast)
            toast->hide(true);
    loadingToast_ = nullptr;
    searchToast_ = nullptr;
}

void ZQContactListViewController::dataInit(const QString& withScope)
{
    auto param = std::make_shared<ZQContactListParamer>();
    if (!withScope.isEmpty())
        param->setScope(withScope);
    if (iContactType == 2) {
        auto conds = ZQRecord::newList();
        conds->append(condition(QStringLiteral("OwnerID"), QStringLiteral("3"), ID));
        param->setConds(conds);
    }
    if (selectSub)
        param->setSub(selectSub);
    showLoading();
    const quint64 generation = scopeGeneration_;
    QPointer<ZQContactListViewController> self(this);
    ZQContactRequest::getContactListWithParam(
        param,
        [self, generation](const QVariant& result) {
            if (self && generation == self->scopeGeneration_)
                self->applyListAnswer(listOf(result));
        },
        [self, generation](const std::optional<Error>& error) {
            ZQLog(error ? error->domain : QStringLiteral("(null)"));
            if (self && generation == self->scopeGeneration_)
                self->hideToasts();
        },
        this);
}

void ZQContactListViewController::applyListAnswer(const QVariantList& list)
{
    if (searching) {
        // The results stay; the answer waits for the search to end.
        pendingAnswer_ = list;
        setTableViewWithResultArray(searchResults);
        return;
    }
    pendingAnswer_.reset();
    sortDataArrar(list);
    setDataArray(std::make_shared<QVariantList>(list));
    showEmptyState(list.isEmpty());
    setTableViewWithResultArray(list);
}

void ZQContactListViewController::sortDataArrar(const QVariantList& contacts)
{
    grouped_ = ContactSections::group(contacts);
    QPointer<ZQContactListViewController> self(this);
    QTimer::singleShot(kDelayMs, this, [self] {
        if (!self)
            return;
        self->hideToasts();
        if (UITableView* table = self->tableView())
            table->reloadData();
    });
}

void ZQContactListViewController::reloadFromFirstPage()
{
    ++scopeGeneration_;
    pendingAnswer_.reset();
    dataInit(scope);
}

void ZQContactListViewController::chooseDepartmentScope()
{
    ZQLog(QStringLiteral("按部门筛选"));
    pickDepartmentScope();
}

void ZQContactListViewController::refreshData(const Events::ContactSaved& event)
{
    const auto saved = recordCast<ZQNewContactGetResult>(event.model);
    if (!saved)
        return;
    auto contact = std::make_shared<ZQContactModel>();
    contact->setName(saved->Name());
    contact->setImgPath(saved->ImgPath());
    contact->setThumbPath(saved->ThumbPath());
    contact->setID(saved->ID());
    contact->setTitle(saved->Title());
    contact->setDept(saved->Dept());
    contact->setPhone(saved->Phone());
    contact->setMobile(saved->Mobile());
    if (const auto account = saved->AccountID()) {
        auto owner = std::make_shared<ZQPersonModel>();
        owner->setID(account->ID());
        owner->setName(account->Name());
        contact->setAccountID(owner);
    }
    const QVariant row = recordVariant(contact);
    ContactSections::insert(grouped_, row);
    // The flat list follows too, so the filter finds the saved contact.
    auto flat = std::make_shared<QVariantList>();
    for (const QVariant& old : rows())
        if (const auto person = recordCast<ZQPersonModel>(old); !person || person->ID() != contact->ID() ||
                                                                 contact->ID().isEmpty())
            flat->append(old);
    flat->append(row);
    setDataArray(flat);
    showEmptyState(false);
    if (UITableView* table = tableView())
        table->reloadData();
}

// --- Search ----------------------------------------------------------------------

void ZQContactListViewController::searchObject(QObject* sender)
{
    if (iContactType == 0)
        closeTypeChoose();
    if (iContactType == 1)
        if (UITableView* table = tableView())
            table->setTableHeaderView(nullptr);
    ZQScopeListViewController::searchObject(sender);
    if (UISearchBar* bar = mySearchBar())
        bar->setPlaceholder(QStringLiteral("搜索联系人"));
}

void ZQContactListViewController::filterContentForSearchText(const QString& searchText, const QString&)
{
    showFilteredRows(ContactSections::filter(rows(), searchText));
}

void ZQContactListViewController::searchingWithText(const QString& text)
{
    const quint64 search = ++searchGeneration_;
    auto param = std::make_shared<ZQContactListParamer>();
    if (!scope.isEmpty())
        param->setScope(scope);
    auto conds = ZQRecord::newList();
    conds->append(condition(QStringLiteral("Name"), QStringLiteral("19"), text));
    param->setConds(conds);
    if (selectSub)
        param->setSub(selectSub);
    showLoading();
    if (!searchToast_)
        searchToast_ = HudToast::showMessage(QStringLiteral("搜索全部联系人……"));
    QPointer<ZQContactListViewController> self(this);
    ZQContactRequest::getContactListWithParam(
        param,
        [self, search](const QVariant& result) {
            if (!self || search != self->searchGeneration_)
                return;
            self->hideToasts();
            // A reply after the search ended has nothing left to show.
            if (!self->searching)
                return;
            self->searchResults = listOf(result);
            self->showEmptyState(self->searchResults.isEmpty());
            self->setTableViewWithResultArray(self->searchResults);
        },
        [self](const std::optional<Error>& error) {
            ZQLog(error ? error->domain : QStringLiteral("(null)"));
            if (self)
                self->hideToasts();
        },
        this);
}

void ZQContactListViewController::searchBarCancelButtonClicked(UISearchBar*) { changeToList(); }

void ZQContactListViewController::headerRefreshing()
{
    // No pull-down here: the base's cancel reload only redraws.
    endRefresh();
}

void ZQContactListViewController::changeToList()
{
    ++searchGeneration_;
    const bool wasSearching = searching;
    ZQScopeListViewController::searchBarCancelButtonClicked(mySearchBar());
    searchResults.clear();
    if (wasSearching && pendingAnswer_) {
        const QVariantList answer = *pendingAnswer_;
        applyListAnswer(answer);
        return;
    }
    showEmptyState(rows().isEmpty());
    if (UITableView* table = tableView())
        table->reloadData();
}

// --- Creating --------------------------------------------------------------------

void ZQContactListViewController::addObject(QObject*) { addContact(); }

void ZQContactListViewController::addContact()
{
    changeToList();
    if (creationMenu_)
        creationMenu_->show();
}

void ZQContactListViewController::pushNewContact(const std::shared_ptr<ZQNewContactGetResult>& record,
                                                 bool isAddressBook)
{
    ContactCreationMenu::pushNewContact(this, record, isAddressBook);
}

void ZQContactListViewController::menu(qint64 didSelectedRowAtIndex, const QString& title)
{
    ZQLog(QStringLiteral("已选择筛选类型 %1").arg(title));
    ZQScopeListViewController::menu(didSelectedRowAtIndex, title);
}

// --- Table -----------------------------------------------------------------------

int ZQContactListViewController::numberOfSectionsInTableView(UITableView*)
{
    return searching ? 1 : int(grouped_.sectionTitles.size());
}

int ZQContactListViewController::numberOfRowsInSection(UITableView*, int section)
{
    if (searching)
        return int(searchResults.size()) + 1;
    if (section < 0 || section >= grouped_.sectionTitles.size())
        return 0;
    return int(grouped_.dataSource.value(grouped_.sectionTitles.at(section)).size());
}

double ZQContactListViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQContactListViewController::heightForHeaderInSection(UITableView*, int)
{
    return searching ? 0 : kHeaderHeight;
}

UIView* ZQContactListViewController::viewForHeaderInSection(UITableView*, int section)
{
    if (searching || section < 0 || section >= grouped_.sectionTitles.size())
        return nullptr;
    const QString key = grouped_.sectionTitles.at(section);
    return letterHeader(grouped_.dataSource.value(key).isEmpty() ? QString() : key);
}

UIView* ZQContactListViewController::letterHeader(const QString& text, UILabel** labelOut)
{
    const double width = UIScreen::mainScreen().bounds().width();
    auto* header = new UIView(QRectF(0, 0, width, kHeaderHeight));
    header->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    auto* label = new UILabel;
    label->setFrame(QRectF(15, 0, width - 30, kHeaderHeight));
    label->setBackgroundColor(Style::clearColor());
    label->setTextColor(Style::blackColor());
    label->setText(text);
    header->addSubview(label);
    if (labelOut)
        *labelOut = label;
    return header;
}

QStringList ZQContactListViewController::sectionIndexTitlesForTableView(UITableView*)
{
    return searching ? QStringList() : grouped_.sectionTitles;
}

QVariant ZQContactListViewController::contactAt(const IndexPath& indexPath) const
{
    if (searching) {
        const int index = indexPath.row - 1;
        return index >= 0 && index < searchResults.size() ? searchResults.at(index) : QVariant();
    }
    if (indexPath.section < 0 || indexPath.section >= grouped_.sectionTitles.size())
        return QVariant();
    const QVariantList section = grouped_.dataSource.value(grouped_.sectionTitles.at(indexPath.section));
    return indexPath.row >= 0 && indexPath.row < section.size() ? section.at(indexPath.row) : QVariant();
}

UITableViewCell* ZQContactListViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        ZQCRMNothingCell* nothing = ZQCRMNothingCell::load();
        nothing->label()->setText(QStringLiteral("没有需要的联系人？"));
        QPointer<ZQContactListViewController> self(this);
        nothing->button()->addTarget(
            this,
            [self] {
                if (self)
                    self->addContact();
            },
            UIControl::TouchUpInside);
        return nothing;
    }
    const QString identifier = QString::fromLatin1(ZQContactListCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQContactListCell*>(table->dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = new ZQContactListCell(identifier);
    cell->setIContactListType(ZQContactListCell::kContactList);
    cell->setIViewController(this);
    cell->cellForDataSource(variantRecord(contactAt(indexPath)));
    return cell;
}

bool ZQContactListViewController::canEditRowAtIndexPath(UITableView*, const IndexPath&) { return false; }

void ZQContactListViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (searching && indexPath.row == 0) {
        addContact();
        return;
    }
    const auto contact = recordCast<ZQContactModel>(contactAt(indexPath));
    if (!contact)
        return;
    if (auto* row = qobject_cast<ZQContactListCell*>(table->cellForRowAtIndexPath(indexPath))) {
        row->iNameLabel()->setTextColor(Style::themeColor());
        row->iCompanyNamelabel()->setHighlighted(true);
        QPointer<ZQContactListCell> flashed(row);
        QPointer<UITableView> guardedTable(table);
        QTimer::singleShot(kDelayMs, this, [flashed, guardedTable, indexPath, contact] {
            if (guardedTable)
                guardedTable->deselectRowAtIndexPath(indexPath, false);
            if (!flashed)
                return;
            flashed->changeLabel(ContactSections::shownName(contact->Name()), contact->Dept(), contact->Title());
            flashed->iCompanyNamelabel()->setHighlighted(false);
        });
    }
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    DetailRoutes::openContactDetail(navigation, contact->ID());
}
