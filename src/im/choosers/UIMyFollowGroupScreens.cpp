// The follow-group list and one group's members.
#include "im/choosers/UIMyGroupMembersViewController.h"
#include "im/choosers/UIMyGroupViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/NotificationCenter.h"
#include "im/choosers/AddMemberController.h"
#include "im/choosers/ChooseGroupController.h"
#include "im/choosers/UIMyGroupAddViewController.h"
#include "im/client/CommandProcessor.h"
#include "im/store/BaseModel.h"
#include "im/store/ErrorModel.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "kits/cells/UIBasicSimpleTableViewCell.h"
#include "kits/cells/UIUserCollectionViewCell.h"
#include "shell/messenger/UIBarButtonItemNav.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <algorithm>

namespace {

// Registered during static initialisation, so the factory is known before any screen asks for it
// by storyboard and identifier.
const ResourceRegistry::StoryboardRegistration kMyGroupsRegistration(
    QString::fromLatin1(UIMyGroupViewController::kStoryboard), QString::fromLatin1(UIMyGroupViewController::kIdentifier),
    [] { return new UIMyGroupViewController; });
const ResourceRegistry::StoryboardRegistration kMyGroupMembersRegistration(
    QString::fromLatin1(UIMyGroupMembersViewController::kStoryboard),
    QString::fromLatin1(UIMyGroupMembersViewController::kIdentifier), [] { return new UIMyGroupMembersViewController; });

constexpr const char* kAccessoryImage = "icon_nav_back_right";
constexpr const char* kFailedTip = "操作失败";
const QString kUserCell = QStringLiteral("USERCELL");

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// A key the map lacks reads as an invalid variant and an explicit null as a null one; both count
// as no value.
bool absent(const QVariant& value) { return !value.isValid() || value.isNull(); }

// The fallback stands in for an absent value only. A value that is present goes through the text
// conversion, even when it is empty.
QString textOr(const QVariantMap& row, const char* key, const QString& fallback)
{
    const QVariant value = row.value(QString::fromLatin1(key));
    return absent(value) ? fallback : text(value);
}

// An absent id becomes 0, which the list takes for a group it may not edit and the name form takes
// for a creation.
qint64 groupId(const QVariantMap& row)
{
    const QVariant value = row.value(QStringLiteral("id"));
    return absent(value) ? 0 : BaseModel::integerValue(value);
}

QVariantMap imRequest(const char* path, const QVariantMap& parameters)
{
    return {{QStringLiteral("url"), AppConfig::shared().imRoot()},
            {QStringLiteral("path"), QString::fromLatin1(path)},
            {QStringLiteral("parameters"), parameters}};
}

// A reply the token entry delivered but the service refused.
bool refused(const QVariantMap& result)
{
    // A reply that carries no error record counts as accepted, so callers go on to read its
    // payload.
    const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
    return error && !error->isSuccessed();
}

UIViewController* screenOf(const char* identifier)
{
    // May yield a screen of another class or none, so callers cast the result and test it before
    // filling it in.
    return Utils::nextViewController(QString::fromLatin1(identifier), QStringLiteral("IOS8"));
}

// Pushed over `opener`; dropped when the opener is on no navigation stack.
void pushFrom(UIViewController* opener, UIViewController* screen)
{
    // Takes over the screen either way: the navigation stack holds it, or it is deleted here.
    // Callers therefore set its fields first and don't touch it afterwards.
    if (UINavigationController* navigation = opener->navigationController())
        navigation->pushViewController(screen, true);
    else
        delete screen;
}

} // namespace

// --- The list of follow groups ---------------------------------------------------------------

UIMyGroupViewController::UIMyGroupViewController(QObject* parent) : UIMainTableViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIMyGroupViewController::~UIMyGroupViewController() = default;

bool UIMyGroupViewController::prevInit()
{
    UIMainTableViewController::prevInit();
    // Starts as an empty list, so the table has zero rows until the first reply arrives.
    dataArray = std::make_shared<QVariantList>();
    navigationItem()->setRightBarButtonItem(
        UIBarButtonItemNav::initWithImageName(QStringLiteral("icon_add"), this, [this] { addGroup(); }));
    return true;
}

void UIMyGroupViewController::initNavBar() { setNavTitle(QString::fromUtf8(kTitle)); }

void UIMyGroupViewController::viewDidLoad()
{
    UIMainTableViewController::viewDidLoad();
    UITableView* table = tableView();
    table->setTableHeaderView(new UIView(QRectF(0, 0, table->frame().width(), 0.5)));
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->registerNib(QString::fromLatin1(UIBasicSimpleTableViewCell::kResourceName), QString::fromLatin1(kRowIdentifier));
    // The update can come while another screen covers this one; dataUpdate then only notes it, and
    // the reload follows when the list appears again.
    NotificationCenter::defaultCenter().addObserver(
        this, QString::fromLatin1(AddMemberController::kFollowGroupUpdateNotification),
        [this](const Notification&) { dataUpdate(); });
    headerRefreshing();
}

void UIMyGroupViewController::viewWillAppear(bool animated)
{
    UIMainTableViewController::viewWillAppear(animated);
    // Asked here and again in viewDidAppear. The first call clears the flag, so the second does
    // nothing unless another update was noted in between.
    reloadIfAsked();
}

void UIMyGroupViewController::viewDidAppear(bool animated)
{
    UIMainTableViewController::viewDidAppear(animated);
    reloadIfAsked();
}

void UIMyGroupViewController::reloadIfAsked()
{
    if (!needReLoading)
        return;
    // Cleared before the refresh starts, so an update noted while it runs sets the flag anew
    // instead of being wiped out.
    needReLoading = false;
    headerRefreshing();
}

// Fetches the groups and replaces the rows as a whole. Both callbacks close the wait view before
// they look at the screen, because leaving the list during the request must not leave the wait
// view open.
void UIMyGroupViewController::loadData()
{
    WaitViewUtil::startLoading();
    // Turns null when the screen is destroyed, which the callbacks test before touching any
    // member.
    QPointer<UIMyGroupViewController> self(this);
    CommandProcessor::postJSONRequestWithToken(
        imRequest("user/getUserFollowGroup", {{QStringLiteral("getUserNum"), 1}}),
        [self](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            // A refusal is a failure: the rows shown stay.
            if (refused(result)) {
                self->endLoading(false);
                return;
            }
            // A reply without "arr" converts to an empty list and so empties the table. The new
            // rows are in place before reloadData asks for their number.
            self->dataArray = std::make_shared<QVariantList>(result.value(QStringLiteral("arr")).toList());
            self->endLoading(true);
            self->tableView()->reloadData();
        },
        [self](const Error&, const QVariantMap&) {
            WaitViewUtil::endLoading();
            if (self)
                self->endLoading(false);
        });
}

void UIMyGroupViewController::addGroup()
{
    auto* form = qobject_cast<UIMyGroupAddViewController*>(screenOf(UIMyGroupAddViewController::kIdentifier));
    if (!form)
        return;
    // With the list as delegate, a successful creation comes back through
    // popUIMyGroupAddViewController and fetches the groups again.
    form->groupEditDelegate.set(this);
    pushFrom(this, form);
}

void UIMyGroupViewController::dataUpdate()
{
    // Refreshes at once only when the list is on screen; otherwise the flag waits for
    // reloadIfAsked. isViewLoaded is tested first so that view() isn't asked for before the view
    // exists.
    if (isViewLoaded() && view()->window() && view()->isVisible())
        headerRefreshing();
    else
        needReLoading = true;
}

// The info is ignored here and in popViewController: names and member counts are fetched from the
// service again rather than patched in the rows.
void UIMyGroupViewController::popUIMyGroupAddViewController(const std::optional<QVariantMap>&) { headerRefreshing(); }

void UIMyGroupViewController::popViewController(const std::optional<QVariantMap>&) { headerRefreshing(); }

int UIMyGroupViewController::numberOfRowsInSection(UITableView*, int)
{
    return dataArray ? static_cast<int>(dataArray->size()) : 0;
}

double UIMyGroupViewController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return 44; }

UITableViewCell* UIMyGroupViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    auto* cell = qobject_cast<UIBasicSimpleTableViewCell*>(
        table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kRowIdentifier), indexPath));
    if (!cell)
        return table->dequeueReusableCellWithIdentifier(QString::fromLatin1(kRowIdentifier), indexPath);
    // value() gives an invalid variant for an index past the end, so a stale row shows "未命名 (0)"
    // instead of reading out of bounds.
    const QVariantMap row = dataArray ? dataArray->value(indexPath.row).toMap() : QVariantMap();
    // Both texts go into one arg call, which replaces the two markers in a single pass; a group
    // name that itself contains "%2" is therefore shown unchanged.
    cell->leftLabel()->setText(QStringLiteral("%1 (%2)").arg(textOr(row, "name", QStringLiteral("未命名")),
                                                            textOr(row, "userNum", QStringLiteral("0"))));
    cell->setAccessoryView(new UIImageView(UIImage::imageNamed(QString::fromLatin1(kAccessoryImage))));
    return cell;
}

void UIMyGroupViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    // at() below needs a valid index, so a tap on a row that is no longer in the list is dropped.
    if (!dataArray || indexPath.row >= dataArray->size())
        return;
    auto* members = qobject_cast<UIMyGroupMembersViewController*>(screenOf(UIMyGroupMembersViewController::kIdentifier));
    if (!members)
        return;
    const QVariantMap row = dataArray->at(indexPath.row).toMap();
    // A group without a positive id is somebody else's: read only.
    const bool own = groupId(row) > 0;
    // Everything is set before the push, since the members screen sends the id in dataDic and
    // titles itself with showTitle. dataDic is a copy of the row, so a rename there reaches this
    // list through the delegate and a new fetch, not through shared data.
    members->groupMembersDelegate.set(this);
    members->dataDic = row;
    members->canEditGroupName = own;
    members->canRemoveMembers = own;
    members->canAddMembers = own;
    members->showTitle = textOr(row, "name", QStringLiteral("未命名"));
    pushFrom(this, members);
}

// --- One group's members ---------------------------------------------------------------------

UIMyGroupMembersViewController::UIMyGroupMembersViewController(QObject* parent) : UIMainTableViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

UIMyGroupMembersViewController::~UIMyGroupMembersViewController() = default;

void UIMyGroupMembersViewController::initNavBar()
{
    // The default title also covers a group whose name is present but empty.
    setNavTitle(showTitle.isEmpty() ? QString::fromUtf8(kDefaultTitle) : showTitle);
}

void UIMyGroupMembersViewController::viewDidLoad()
{
    UIMainTableViewController::viewDidLoad();
    // A list handed in before the view loaded is kept and shown until the reply replaces it.
    if (!dataArray)
        dataArray = std::make_shared<QVariantList>();
    UITableView* table = tableView();
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->setTableHeaderView(new UIView(QRectF(0, 0, table->frame().width(), 1)));
    headerRefreshing();
}

// Fetches the members by the group's id. A refusal or a failed request keeps the members already
// shown and adds a tip.
void UIMyGroupMembersViewController::loadData()
{
    WaitViewUtil::startLoading();
    QPointer<UIMyGroupMembersViewController> self(this);
    CommandProcessor::postJSONRequestWithToken(
        imRequest("user/getUserFollowGroupMembers", {{QStringLiteral("followid"), dataDic.value(QStringLiteral("id"))}}),
        [self](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            if (refused(result)) {
                self->endLoading(false);
                WaitViewUtil::showTip(QString::fromUtf8(kFailedTip));
                return;
            }
            self->endLoading(true);
            self->dataArray = std::make_shared<QVariantList>(result.value(QStringLiteral("arr")).toList());
            // The grid is created with the first cell of section 0, so a reply may come before it
            // exists. changeHeight follows because the row height depends on the number of
            // members.
            if (self->groupMembersCollectionView)
                self->groupMembersCollectionView->reloadData();
            self->changeHeight();
        },
        [self](const Error&, const QVariantMap&) {
            WaitViewUtil::endLoading();
            if (self)
                self->endLoading(false);
            WaitViewUtil::showTip(QString::fromUtf8(kFailedTip));
        });
}

// Number of action tiles in front of the members: add first, then remove, the latter only when
// there is somebody to remove. With both rights and three members it is 2, with no members 1. The
// item count, the tiles and the taps all use this offset, so a change to the order or the
// conditions must be made in all of them.
int UIMyGroupMembersViewController::actionTiles() const
{
    return (canAddMembers ? 1 : 0) + (canRemoveMembers && memberCount() > 0 ? 1 : 0);
}

double UIMyGroupMembersViewController::gridHeight()
{
    const double width = isViewLoaded() ? view()->bounds().width() : UIScreen::mainScreen().bounds().width();
    // A grid measured before it has a width still counts one column.
    const int columns = std::max(1, static_cast<int>(width / 60));
    // For a width of 320 there are 320 / 60 = 5 columns. Seven members and two action tiles make 9
    // tiles, (9 + 4) / 5 = 2 rows and a height of 140. With 25 members there are 27 tiles, 6 rows
    // and 420, which is cut to the cap of 304 or 210.
    const int tiles = memberCount() + (canAddMembers ? 1 : 0) + (canRemoveMembers ? 1 : 0);
    const int rows = (tiles + columns - 1) / columns;
    const double cap = UIScreen::mainScreen().currentModeSize().height() >= 1136 ? 304 : 210;
    return std::min(rows * 70.0, cap);
}

// Reloading the table makes it ask heightForRowAtIndexPath again, which is how the grid's row
// follows the number of members.
void UIMyGroupMembersViewController::changeHeight()
{
    if (isViewLoaded())
        tableView()->reloadData();
}

int UIMyGroupMembersViewController::numberOfSectionsInTableView(UITableView*) { return 2; }

int UIMyGroupMembersViewController::numberOfRowsInSection(UITableView*, int section)
{
    // Section 0 holds the single grid row; section 1 holds the rename row and is empty for a group
    // that can't be renamed.
    return section == 0 || canEditGroupName ? 1 : 0;
}

double UIMyGroupMembersViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return indexPath.section == 0 ? gridHeight() : 44;
}

UITableViewCell* UIMyGroupMembersViewController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // Separate identifiers keep the cell that hosts the grid from being reused as the rename row,
    // and the other way round.
    const QString identifier = indexPath.section == 0 ? QStringLiteral("cell") : QStringLiteral("cell2");
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier);
    if (!cell)
        cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    if (indexPath.section == 1) {
        cell->textLabel()->setText(QString::fromUtf8(kRenameRow));
        cell->setAccessoryView(new UIImageView(UIImage::imageNamed(QString::fromLatin1(kAccessoryImage))));
        return cell;
    }
    cell->setBackgroundColor(Qt::white);
    cell->contentView()->setBackgroundColor(Qt::white);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    // One grid serves the whole life of the screen and is kept across table reloads. Its width is
    // set here, leaving 10 on either side; the height of 150 is provisional and is replaced just
    // below.
    if (!groupMembersCollectionView) {
        auto* grid = new UICollectionView(QRectF(10, 0, view()->bounds().width() - 20, 150), new UICollectionViewFlowLayout);
        grid->setTag(kGridTag);
        grid->setBackgroundColor(Qt::white);
        grid->setDelegate(this);
        grid->setDataSource(this);
        grid->registerNib(QString::fromLatin1(UIUserCollectionViewCell::kResourceName), kUserCell);
        groupMembersCollectionView = grid;
    }
    QRectF frame = groupMembersCollectionView->frame();
    // Set again for every request of the row, because members may have come or gone since the last
    // one.
    frame.setHeight(gridHeight());
    groupMembersCollectionView->setFrame(frame);
    groupMembersCollectionView->reloadData();
    // After a reload the table may supply a different cell; the grid then moves into it, and
    // otherwise stays where it is.
    if (groupMembersCollectionView->superview() != cell->contentView())
        cell->contentView()->addSubview(groupMembersCollectionView);
    return cell;
}

void UIMyGroupMembersViewController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    if (indexPath.section != 1 || !canEditGroupName)
        return;
    auto* form = qobject_cast<UIMyGroupAddViewController*>(screenOf(UIMyGroupAddViewController::kIdentifier));
    if (!form)
        return;
    // The positive id makes the form rename instead of create, and its success comes back to this
    // screen. A group without a name opens with an empty field rather than the list's "未命名"
    // placeholder.
    form->groupEditDelegate.set(this);
    form->groupName = textOr(dataDic, "name", QString());
    form->groupId = groupId(dataDic);
    pushFrom(this, form);
}

int UIMyGroupMembersViewController::numberOfItemsInSection(UICollectionView*, int) { return memberCount() + actionTiles(); }

UICollectionViewCell* UIMyGroupMembersViewController::cellForItemAtIndexPath(UICollectionView* grid,
                                                                             const IndexPath& indexPath)
{
    auto* tile = qobject_cast<UIUserCollectionViewCell*>(grid->dequeueReusableCellWithReuseIdentifier(kUserCell, indexPath));
    if (!tile)
        return grid->dequeueReusableCellWithReuseIdentifier(kUserCell, indexPath);
    const int k = actionTiles();
    const int item = indexPath.row;
    tile->setTag(item);
    // The leading tiles are actions. Item 0 is the add tile only when adding is allowed; with the
    // removal right alone, item 0 is the remove tile.
    if (item < k) {
        tile->cellType = item == 0 && canAddMembers ? UIUserCollectionViewCell::Add : UIUserCollectionViewCell::Remove;
        tile->showRemove = false;
        tile->updateData(std::nullopt);
        return tile;
    }
    // Item numbers include the action tiles, so the member's index is item - k: with two action
    // tiles, item 5 is member 3. The remove button's tag holds this member index, while the tile's
    // own tag holds the item number.
    const QVariantMap member = dataArray->value(item - k).toMap();
    tile->cellType = UIUserCollectionViewCell::Member;
    tile->showRemove = isDeleteing && canRemoveMembers;
    tile->removeButton->setTag(item - k);
    // The id the removal sends also opens the profile: rows the adder hands
    // back carry "mid" or "member_id", not "id".
    const QString id = NSMutableArrayAddMember::getMemberId(member);
    tile->updateData(QVariantMap{{QStringLiteral("avatar"), NSMutableArrayAddMember::getMemberAvatar(member)},
                                 {QStringLiteral("muid"), id.isEmpty() ? QStringLiteral("0") : id},
                                 {QStringLiteral("name"), NSMutableArrayAddMember::getMemberName(member)}});
    return tile;
}

bool UIMyGroupMembersViewController::shouldSelectItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    // Outside the delete mode only the action tiles accept a selection; within it the member tiles
    // do as well, and a tap on one removes that member.
    return isDeleteing || indexPath.row < actionTiles();
}

void UIMyGroupMembersViewController::didSelectItemAtIndexPath(UICollectionView* grid, const IndexPath& indexPath)
{
    grid->deselectItemAtIndexPath(indexPath, false);
    const int k = actionTiles();
    const int item = indexPath.row;
    if (item == 0 && canAddMembers) {
        // Opening the adder leaves the delete mode, so the grid doesn't come back with its remove
        // marks armed.
        isDeleteing = false;
        openAdder();
    } else if (item < k) {
        // The remove tile toggles the mode. The reload is needed because showRemove is set while a
        // tile is being built.
        isDeleteing = !isDeleteing;
        grid->reloadData();
        changeHeight();
    } else if (isDeleteing) {
        buttonAction(item - k);
    }
}

QSizeF UIMyGroupMembersViewController::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath&)
{
    return QSizeF(UIUserCollectionViewCell::kWidth, UIUserCollectionViewCell::kHeight);
}

void UIMyGroupMembersViewController::openAdder()
{
    auto* chooser = ResourceRegistry::shared().make<ChooseGroupController>(
        QString::fromLatin1(ChooseGroupController::kStoryboard), QString::fromLatin1(ChooseGroupController::kIdentifier));
    if (!chooser)
        return;
    // The chooser gets two separate lists with the same content, so edits to one change neither
    // the other nor this screen's own members.
    const QVariantList current = dataArray ? *dataArray : QVariantList();
    chooser->members = std::make_shared<QVariantList>(current);
    chooser->membersOld = std::make_shared<QVariantList>(current);
    chooser->type = 4;
    chooser->editType = 2;
    chooser->gid = textOr(dataDic, "id", QStringLiteral("0"));
    chooser->showTitle = QStringLiteral("关注分组");
    pushFrom(this, chooser);
}

// Takes a member index, not an item number. An index outside the list sends no request; it only
// redraws, and ends the delete mode when no members are left.
void UIMyGroupMembersViewController::buttonAction(int index)
{
    if (memberCount() > 0 && index >= 0 && index < memberCount()) {
        removeMember(dataArray->at(index).toMap());
        return;
    }
    if (memberCount() == 0)
        isDeleteing = false;
    if (groupMembersCollectionView)
        groupMembersCollectionView->reloadData();
    changeHeight();
}

void UIMyGroupMembersViewController::removeMember(const QVariantMap& member)
{
    // The id is read now and captured by value, because the index may point to another member by
    // the time the reply comes.
    const QString memberId = NSMutableArrayAddMember::getMemberId(member);
    WaitViewUtil::startLoading();
    QPointer<UIMyGroupMembersViewController> self(this);
    // The delegate is told even after this screen closed; it is weak, so a
    // closed list is not.
    auto listener = std::make_shared<WeakDelegate<UIMyGroupMembersViewControllerDelegate>>(groupMembersDelegate);
    CommandProcessor::postJSONRequestWithToken(
        imRequest("user/removeFollowGroupMember", {{QStringLiteral("gid"), textOr(dataDic, "id", QStringLiteral("0"))},
                                                   {QStringLiteral("mid"), memberId}}),
        [self, memberId, listener](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            // The row is dropped only after the service accepted the removal, so a refusal leaves
            // the grid as it was.
            if (refused(result)) {
                WaitViewUtil::showTip(QString::fromUtf8(kFailedTip));
                return;
            }
            if (self && self->dataArray) {
                // The member tapped, wherever a reload has put it meanwhile.
                const auto at = std::find_if(self->dataArray->begin(), self->dataArray->end(), [&](const QVariant& row) {
                    return NSMutableArrayAddMember::getMemberId(row.toMap()) == memberId;
                });
                // If a reload has already taken the member out, nothing is erased and the views
                // are just redrawn.
                if (at != self->dataArray->end())
                    self->dataArray->erase(at);
                if (self->groupMembersCollectionView)
                    self->groupMembersCollectionView->reloadData();
                self->changeHeight();
            }
            // Outside the test of self on purpose: the list must fetch its member counts again
            // even if this screen has gone.
            if (auto* list = listener->get())
                list->popViewController(std::nullopt);
        },
        [](const Error&, const QVariantMap&) {
            WaitViewUtil::endLoading();
            WaitViewUtil::showTip(QString::fromUtf8(kFailedTip));
        });
}

// Receives the form's result after a rename and passes it on, so the news travels from the form to
// this screen and then to the list.
void UIMyGroupMembersViewController::popUIMyGroupAddViewController(const std::optional<QVariantMap>& info)
{
    const QString name = info ? info->value(QStringLiteral("groupName")).toString() : QString();
    // Keeps the local copy current: the next opening of the form takes its text from dataDic, and
    // initNavBar takes the title from showTitle.
    dataDic.insert(QStringLiteral("name"), name);
    showTitle = name;
    if (isViewLoaded())
        setNavTitle(name);
    if (auto* list = groupMembersDelegate.get())
        list->popViewController(info);
}
