/*
 * Lists the user's discussion groups and sends a tap on to the group's members or its chat,
 * depending on the mode. The reply is turned into DissModel records in dataArray(), and both
 * configureCell and the tap handler look up their group there by row. The rows are plain table
 * cells built by makeGroupRow, which serves the resource registry as well as the fallback for a
 * failed dequeue. Since such a cell has no fields of its own, configureCell finds its avatar and
 * name by tag.
 */
#include "pickers/ZQDiscussionListController.h"

#include "im/client/AImService.h"
#include "im/store/BaseModel.h"
#include "im/store/DissModel.h"
#include "pickers/ZQDiscussionUserListController.h"
#include "routes/ChatRoutes.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Registration and dequeuing share this one identifier; if they differed, the registered layout
// would not be found.
const QString kRowId = QString::fromLatin1(ZQDiscussionListController::kRowResource);
constexpr double kAvatarSide = 40;
constexpr double kInset = 10;

// The group row: avatar, name and its own separator line. Made from the
// registered layout it takes the identifier it is dequeued under (the
// contacts list uses "cell").
UITableViewCell* makeGroupRow(const QString& identifier = {})
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    // The frames are worked out once from the width of the main screen, not from the cell's own
    // width.
    const double width = UIScreen::mainScreen().bounds().width();
    // A row height of 50 and an avatar side of 40 leave 5 above and below.
    const double top = (ZQDiscussionListController::kRowHeight - kAvatarSide) / 2;
    auto* avatar = new UIGroupAvatarImageView(QRectF(kInset, top, kAvatarSide, kAvatarSide));
    avatar->setTag(ZQDiscussionListController::kAvatarTag);
    cell->contentView()->addSubview(avatar);
    // Gives 60: an inset of 10, the avatar's 40 and a gap of 10. On a screen 320 wide the name is
    // then 220 wide and ends 40 short of the right edge.
    const double nameX = kInset * 2 + kAvatarSide;
    auto* name = new UILabel(QRectF(nameX, 0, width - nameX - 40, ZQDiscussionListController::kRowHeight));
    name->setTag(ZQDiscussionListController::kNameTag);
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    cell->contentView()->addSubview(name);
    // The line fills the last half point of the row, from 49.5 to 50.
    auto* line = new UIView(QRectF(0, ZQDiscussionListController::kRowHeight - 0.5, width, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    cell->addSubview(line);
    return cell;
}

const ResourceRegistry::ViewRegistration kRowRegistration(kRowId, [](QObject*) -> UIView* { return makeGroupRow(); });
const ResourceRegistry::ScreenRegistration kRegistration(QString::fromLatin1(ZQDiscussionListController::kResourceName),
                                                         [] { return new ZQDiscussionListController; });

} // namespace

ZQDiscussionListController::ZQDiscussionListController(QObject* parent) : ZQDiscussionPickerBase(parent) {}

ZQDiscussionListController::~ZQDiscussionListController() = default;

void ZQDiscussionListController::viewDidLoad()
{
    ZQDiscussionPickerBase::viewDidLoad();
    setUpBackItem();
    // The rows bring their own line, so the table's separators would double it.
    tableView()->setSeparatorStyle(UITableView::SeparatorStyle::None);
    tableView()->registerNib(kRowId, kRowId);
    navigationItem()->setTitle(QStringLiteral("讨论组"));
    requestDiscussionContact();
}

void ZQDiscussionListController::requestDiscussionContact()
{
    QPointer<ZQDiscussionListController> self(this);
    AImService::getDiscussionGroupList(
        [self](const QVariant& value) {
            if (!self)
                return;
            QVariantList groups;
            // The records are collected in a local list and assigned in one go, so a further reply
            // replaces the groups instead of adding to them.
            for (const QVariant& entry : value.toList())
                groups.append(recordVariant(BaseModel::withContent<DissModel>(entry)));
            *self->dataArray() = groups;
            // dataArray() is filled before this call, because the cells drawn from then on read
            // their groups from it.
            self->setTableViewWithResultArray(groups);
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            // A failure only ends the refresh; the groups already in dataArray() stay.
            if (self)
                self->endRefresh();
        });
}

double ZQDiscussionListController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

UITableViewCell* ZQDiscussionListController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(kRowId);
    if (!cell)
        cell = makeGroupRow(kRowId);
    configureCell(cell, indexPath);
    return cell;
}

void ZQDiscussionListController::configureCell(UITableViewCell* cell, const IndexPath& indexPath)
{
    // The row layout is shared with the contacts list, whose rows have no arrow.
    cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    // A row outside the list gives a null group, which leads to an empty name and an empty avatar
    // source below.
    const auto group = recordCast<DissModel>(dataArray()->value(indexPath.row));
    if (auto* avatar = qobject_cast<UIGroupAvatarImageView*>(cell->viewWithTag(kAvatarTag))) {
        avatar->setCornerRadius(0);
        // Clears the picture a reused row still carries from its former group before the new ones
        // are loaded.
        avatar->setImage(UIImage());
        avatar->loadImageArray(group ? group->avatar() : QVariant(),
                               UIImage::imageNamed(QStringLiteral("avatar_default")));
    }
    if (auto* name = qobject_cast<UILabel*>(cell->viewWithTag(kNameTag)))
        name->setText(group ? BaseModel::textValue(group->name()) : QString());
}

void ZQDiscussionListController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    const auto group = recordCast<DissModel>(dataArray()->value(indexPath.row));
    // Both ways out push a screen, so without a navigation stack there is nothing to do.
    if (!group || !navigationController())
        return;
    const QString name = BaseModel::textValue(group->name());
    const QString id = BaseModel::textValue(group->Id());
    if (isForSelect()) {
        auto* members = new ZQDiscussionUserListController;
        // Title and id are set before the push, because the member list reads both in viewDidLoad,
        // where it also sends its request.
        members->setTitle(name);
        members->setDiscussionId(id);
        passChoosingTo(members);
        // The block is handed on unchanged, so the member list can report a choice without knowing
        // about this screen.
        members->setSelectUsersBlock(selectUsersBlock());
        navigationController()->pushViewController(members, true);
        return;
    }
    UIViewController* dialog = ChatRoutes::makeChat(ChatRoutes::ChatKind::Discussion, name, id);
    dialog->setHidesBottomBarWhenPushed(true);
    navigationController()->pushViewController(dialog, true);
}

// Passing false closes the screens above the address book first and runs the block afterwards; the
// member list uses the opposite order.
void ZQDiscussionListController::submitChoose(UIControl*) { submitToAddressBook(false); }
