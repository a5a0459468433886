/*
 * Runs two tables through one set of data source callbacks: the invitation menu, with one section
 * per entry, and the search results, one row per matching phone number; isResults tells them
 * apart. Loading builds the search and the menu first, then starts two independent requests, one
 * for the contacts and their joined numbers, one for the registration link. Their answers may
 * arrive after the screen has gone, so the closures hold guarded pointers. Contact records are
 * shared by pointer with the address-book list and the search results, so a state written once is
 * seen by each holder.
 */
#include "profile/ZQInviteColleagueViewController.h"

#include "kits/addressbook/ZQAdressBook.h"
#include "profile/ZQInviteAddressBookTableViewCell.h"
#include "profile/ZQInviteAddressBookViewController.h"
#include "profile/ZQInviteColleagueTableViewCell.h"
#include "profile/ZQInviteMyCodeViewController.h"
#include "profile/ZQInviteRequest.h"
#include "profile/ZQInviteScanningViewController.h"
#include "profile/ZQShareFacadeMgt.h"
#include "profile/ZQShareModel.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNothingView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <QSet>

namespace {

const ResourceRegistry::ScreenRegistration kRegistration(
    QString::fromLatin1(ZQInviteColleagueViewController::kResourceName),
    []() -> UIViewController* { return new ZQInviteColleagueViewController; });

struct MenuEntry {
    const char* img;
    const char* title;
    const char* content;
};

// The position here is the section number, and didSelectRowAtIndexPath switches on the same
// numbers 0 to 3. Reorder or insert an entry only together with those cases.
constexpr MenuEntry kMenu[] = {
    {"我的邀请名片_01", "我的邀请名片", "扫一扫，加入我的企业"},
    {"手机联系人_01", "手机联系人", "邀请通讯录中的同事"},
    {"微信邀请_01", "微信邀请", "邀请微信中的同事"},
    {"扫一扫_02", "扫一扫", "扫描二维码添加同事"},
};

constexpr double kFirstHeaderHeight = 60;
constexpr double kHeaderHeight = 20;

} // namespace

ZQInviteColleagueViewController::ZQInviteColleagueViewController(QObject* parent) : ZQListViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ZQInviteColleagueViewController::~ZQInviteColleagueViewController() = default;

void ZQInviteColleagueViewController::viewDidLoad()
{
    ZQListViewController::viewDidLoad();
    setTitle(QStringLiteral("邀请同事"));
    searchArray_.clear();
    auto* display = ZQInviteInstallSearch(this, QStringLiteral("搜索手机号"));
    searchBar_ = display->searchBar();
    // Must be set before a table is loaded: isResults compares against this controller's results
    // table and takes each table for the menu while it is null.
    display_ = display;
    auto menu = std::make_shared<QVariantList>();
    for (const MenuEntry& entry : kMenu)
        menu->append(QVariantMap{{QStringLiteral("img"), QString::fromUtf8(entry.img)},
                                 {QStringLiteral("title"), QString::fromUtf8(entry.title)},
                                 {QStringLiteral("content"), QString::fromUtf8(entry.content)}});
    // The section count comes from this array, so it is stored before reloadData: four entries
    // give four sections of one row.
    setDataArray(menu);
    if (UITableView* table = tableView()) {
        table->setSeparatorColor(Qt::transparent);
        table->setFrame(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), view()->bounds().height()));
        table->reloadData();
    }
    getContactsState();
    requestData();
}

void ZQInviteColleagueViewController::getContactsState()
{
    QPointer<ZQInviteColleagueViewController> self(this);
    ZQInviteHandleContact::contactIsOpen(this, [self](bool granted) {
        if (!self)
            return;
        // A refusal leaves sourceArray as it was, unset on a first load, and sends no request for
        // joined numbers.
        if (!granted) {
            ZQAdressBook::showAlert(2);
            return;
        }
        self->sourceArray = ZQInviteHandleContact::contact();
        // A list opened before the answer draws the records read here.
        if (self->addressBook_)
            self->addressBook_->setSourceArray(*self->sourceArray);
        QStringList phones;
        for (const ZQInviteContactPersonPtr& person : *self->sourceArray)
            phones.append(person->phone);
        // A copy of the list, but of pointers to the same records: the reply marks the objects the
        // screens show, and they stay alive even if sourceArray is replaced meanwhile.
        const ZQInviteContactList records = *self->sourceArray;
        ZQInviteRequest::getContactsStateWithPhoneArray(
            phones,
            [records](const QVariant& reply) {
                // A reply of another shape changes nothing; the records keep their present state.
                if (reply.typeId() != QMetaType::QVariantMap)
                    return;
                const QVariant joinedValue = reply.toMap().value(QStringLiteral("joined"));
                // Numbers are compared as exact strings of digits. With "joined" holding "123",
                // each record whose phone is "123" is marked, also when two people share that
                // number; "86123" is not. A record missing from the reply is left alone, never set
                // back.
                QSet<QString> joined;
                for (const QVariant& number : joinedValue.toList())
                    joined.insert(number.toString());
                for (const ZQInviteContactPersonPtr& person : records)
                    if (joined.contains(person->phone))
                        person->state = ZQInviteContactPerson::Joined;
            },
            {}, self);
    });
}

// Fetches the link that inviteWeChat shares. registerURL_ is empty until a map arrives, and a map
// without the key leaves it empty too.
void ZQInviteColleagueViewController::requestData()
{
    QPointer<ZQInviteColleagueViewController> self(this);
    ZQInviteRequest::getRegisterH5URLSucceed(
        [self](const QVariant& reply) {
            if (self && reply.typeId() == QMetaType::QVariantMap)
                self->registerURL_ = reply.toMap().value(QStringLiteral("registerURL")).toString();
        },
        {}, this);
}

bool ZQInviteColleagueViewController::isResults(UITableView* tableView) const
{
    return display_ && tableView == display_->searchResultsTableView();
}

int ZQInviteColleagueViewController::numberOfSectionsInTableView(UITableView* tableView)
{
    if (isResults(tableView))
        return 1;
    // Each menu entry is a section of its own rather than a row, so that a header can separate it
    // from the next.
    return dataArray() ? int(dataArray()->size()) : 0;
}

int ZQInviteColleagueViewController::numberOfRowsInSection(UITableView* tableView, int)
{
    return isResults(tableView) ? int(searchArray_.size()) : 1;
}

UITableViewCell* ZQInviteColleagueViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                        const IndexPath& indexPath)
{
    if (isResults(tableView)) {
        ZQInviteAddressBookTableViewCell* cell = ZQInviteAddressBookTableViewCell::fromResource();
        // value() yields a null pointer for a row outside the list, where at() would assert.
        const ZQInviteContactPersonPtr person = searchArray_.value(indexPath.row);
        cell->handleData(person);
        UIButton* button = cell->inviteButton();
        button->setTag(indexPath.section);
        // inviteJoin gets only the button, and finds the person again through the row kept in this
        // tag. The button's own tag carries the section.
        button->titleLabel()->setTag(indexPath.row);
        // The press is wired only for a person who can be invited at this moment. After a state
        // change the results table has to be reloaded for the button to follow.
        if (ZQInviteAddressBookTableViewCell::canInvite(person))
            button->addTarget(this, [this](UIControl* sender) { inviteJoin(qobject_cast<UIButton*>(sender)); },
                              UIControl::TouchUpInside);
        return cell;
    }
    auto* cell = ResourceRegistry::shared().makeView<ZQInviteColleagueTableViewCell>();
    // Falls back to direct construction when the registry gives no cell of this type, so the
    // accessors below have an object to work on.
    if (!cell)
        cell = new ZQInviteColleagueTableViewCell;
    // A section outside the menu gets a blank cell instead of an out-of-range read.
    if (dataArray() && indexPath.section >= 0 && indexPath.section < dataArray()->size()) {
        const QVariantMap entry = dataArray()->at(indexPath.section).toMap();
        cell->img()->setImage(UIImage::imageNamed(entry.value(QStringLiteral("img")).toString()));
        cell->titleLable()->setText(entry.value(QStringLiteral("title")).toString());
        cell->contentLable()->setText(entry.value(QStringLiteral("content")).toString());
    }
    return cell;
}

double ZQInviteColleagueViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

double ZQInviteColleagueViewController::heightForHeaderInSection(UITableView* tableView, int section)
{
    if (isResults(tableView))
        return 0;
    // The first header is taller because it names the company; the others are plain gaps. The
    // whole menu is 60 + 3 * 20 of headers plus 4 * 60 of rows, 360 high.
    return section == 0 ? kFirstHeaderHeight : kHeaderHeight;
}

UIView* ZQInviteColleagueViewController::viewForHeaderInSection(UITableView* tableView, int section)
{
    if (isResults(tableView))
        return nullptr;
    if (section != 0) {
        auto* gap = new UIView;
        gap->setBackgroundColor(QColor(247, 247, 247));
        return gap;
    }
    // Registered beside ZQInviteColleagueTableViewCell under this same name. The label is then
    // found by its tag 100, so tag and name must change in both places.
    UIView* header = ResourceRegistry::shared().loadView(QStringLiteral("ZQInviteColleagueSectionView"));
    if (!header)
        return nullptr;
    header->setBackgroundColor(QColor(247, 247, 247));
    const auto login = TarnUserManager::shareUserManager().getLoginData();
    // Without login data the company name is empty and the label shows only the text before it.
    if (auto* label = qobject_cast<UILabel*>(header->viewWithTag(100)))
        label->setText(QStringLiteral("当前企业:%1").arg(login ? login->qzname() : QString()));
    return header;
}

void ZQInviteColleagueViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // Done before any branch, so the row does not stay highlighted whichever way the method
    // leaves.
    tableView->deselectRowAtIndexPath(indexPath, false);
    // Tapping a result row does nothing more; inviting from the results goes through the row's
    // button.
    if (isResults(tableView))
        return;
    UINavigationController* navigation = navigationController();
    switch (indexPath.section) {
    case 0:
        if (navigation)
            navigation->pushViewController(ResourceRegistry::shared().instantiateScreen(
                                               QString::fromLatin1(ZQInviteMyCodeViewController::kResourceName)),
                                           true);
        break;
    case 1:
        openAddressBook();
        break;
    case 2:
        inviteWeChat();
        break;
    case 3:
        openScanner();
        break;
    default:
        break;
    }
}

void ZQInviteColleagueViewController::openAddressBook()
{
    UINavigationController* navigation = navigationController();
    auto* list = ResourceRegistry::shared().make<ZQInviteAddressBookViewController>();
    // Both are needed to show the list. Once it is pushed this method no longer deletes it, so the
    // early exit is the one place that must; deleting null is harmless.
    if (!list || !navigation) {
        delete list;
        return;
    }
    QPointer<ZQInviteColleagueViewController> self(this);
    // The way back: records handed over by the list replace the ones held here, so the search
    // works on the same objects.
    list->returnContactList([self](const ZQInviteContactList& records) {
        if (self)
            self->sourceArray = records;
    });
    // May still be unset when the list is opened before the access answer. Keeping the list in
    // addressBook_ lets getContactsState pass the records on later.
    list->sourceArray = sourceArray;
    addressBook_ = list;
    navigation->pushViewController(list, true);
}

void ZQInviteColleagueViewController::openScanner()
{
    // The device is checked before the permission: without a camera the user gets the error text
    // and is not sent to the permission alert.
    if (!ZQAdressBook::isCamera()) {
        HudToast::showError(QStringLiteral("该设备不支持二维码扫描"));
        return;
    }
    if (!ZQAdressBook::isCameraPermission()) {
        ZQAdressBook::showAlert(1);
        return;
    }
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(ZQInviteScanningViewController::shareInstance(), true);
}

void ZQInviteColleagueViewController::inviteWeChat()
{
    ZQShareFacadeMgt::shareInstance().shareInvitation(registerURL_, 4);
}

void ZQInviteColleagueViewController::textDidChange(UISearchBar*, const QString& searchText)
{
    // Without records the search runs over an empty list and finds nothing. The array is replaced
    // before the results table is refreshed, since that table's row count is read from it.
    searchArray_ = ZQInviteHandleContact::filterContentForSearchText(searchText, sourceArray.value_or(ZQInviteContactList{}));
    ZQInviteShowSearchResults(display_ ? display_->searchResultsTableView() : nullptr, !searchArray_.isEmpty(),
                              nothingView());
}

bool ZQInviteColleagueViewController::shouldReloadTableForSearchString(UISearchDisplayController*, const QString&)
{
    // Declines the controller's own reload, as textDidChange already renews the results on a text
    // change.
    return false;
}

void ZQInviteColleagueViewController::inviteJoin(UIButton* sender)
{
    if (!sender)
        return;
    // The tag is the row set in cellForRowAtIndexPath, so tag 2 means the third result. It is
    // looked up in the present searchArray_, and a row past its end gives null.
    const ZQInviteContactPersonPtr person = searchArray_.value(sender->titleLabel()->tag());
    QPointer<ZQInviteColleagueViewController> self(this);
    // The reload rebuilds the cells from their records, so the buttons are wired anew for the
    // changed state. Screen, search controller and table are checked again because any may have
    // gone by then.
    ZQInviteAddressBookTableViewCell::invite(person, this, [self] {
        if (self && self->display_ && self->display_->searchResultsTableView())
            self->display_->searchResultsTableView()->reloadData();
    });
}
