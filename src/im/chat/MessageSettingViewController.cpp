/*
 * Draws one conversation's settings as a table and keeps its pin and notification switches in step
 * with the server. On load, the conversation's type picks the member request, while the two switch
 * states are fetched separately. Replies land in membersArray, noticeRemind and isTop, the fields
 * from which the rows are drawn. The member grid is a collection view inside a table row, so its
 * tiles and the row's height are both worked out from the same list. A switch starts a request,
 * and its field changes once the server accepts.
 */
#include "im/chat/MessageSettingViewController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "im/chat/UIEditGroupNameViewController.h"
#include "im/client/AImService.h"
#include "im/client/AUserService.h"
#include "im/client/CmdBase.h"
#include "im/client/CommandProcessor.h"
#include "im/client/MessengerEvents.h"
#include "im/store/BaseModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "kits/cells/UIUserCollectionViewCell.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/look/UIColorExtension.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UICollectionView.h"
#include "ui/UICollectionViewFlowLayout.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UISwitch.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QJsonDocument>
#include <cmath>

namespace {

// Registered during static initialisation, so the screen can be built by storyboard and resource
// name without its caller knowing the class.
const ResourceRegistry::StoryboardRegistration kRegistration(
    QString::fromLatin1(MessageSettingViewController::kStoryboard),
    QString::fromLatin1(MessageSettingViewController::kResourceName), [] { return new MessageSettingViewController; });

const QString kUserCell = QStringLiteral("USERCELL");
constexpr int kTitleTag = 1;
// Used for the detail label of an option row and also for the exit button; the two sit in
// different cells, so a lookup within one cell stays unambiguous.
constexpr int kDetailTag = 10;

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// A text that does not parse as a colour gives an invalid QColor.
QColor hex(const char* colour)
{
    return UIColorExtension::colorWithHexString(QString::fromLatin1(colour)).value_or(QColor());
}

// The screen's own IM request: the command layer adds the token fields.
QVariantMap imRequest(const char* path, const QVariantMap& fields)
{
    return {{QStringLiteral("url"), AppConfig::shared().imRoot()},
            {QStringLiteral("path"), QString::fromLatin1(path)},
            {QStringLiteral("parameters"), fields}};
}

// Turns the reply's "dic" part into compact JSON text for the log lines.
QString reply(const QVariantMap& result)
{
    return QString::fromUtf8(QJsonDocument::fromVariant(result.value(QStringLiteral("dic"))).toJson(QJsonDocument::Compact));
}

// Takes a cell from the table's pool or builds one. A pooled cell keeps the subviews from its last
// use, which is why the callers check before adding the grid or the exit button again.
UITableViewCell* reusable(UITableView* tableView, const char* identifier)
{
    const QString id = QString::fromLatin1(identifier);
    if (UITableViewCell* cell = tableView->dequeueReusableCellWithIdentifier(id))
        return cell;
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, id);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    return cell;
}

} // namespace

MessageSettingViewController::MessageSettingViewController(QObject* parent) : UIMainTableViewController(parent) {}

MessageSettingViewController::~MessageSettingViewController() = default;

// Gives an empty text when no account or profile is present. Callers that compare it with a server
// id must reckon with that, as getDiscussInfoWithMembers() does.
QString MessageSettingViewController::ownMuid() const
{
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    return profile ? text(profile->muid()) : QString();
}

void MessageSettingViewController::viewDidLoad()
{
    UIMainTableViewController::viewDidLoad();
    UITableView* table = tableView();
    table->setBackgroundColor(hex("#efeef4"));
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    // Old members are dropped before loading, so the grid starts without them until the reply
    // fills it.
    membersArray.clear();
    loadData();
    top();
    creator_ = false;
}

// --- Loading -----------------------------------------------------------------------------------

void MessageSettingViewController::loadData()
{
    // Type 0 is a chat with one colleague and type 2 a discussion group; any other value is loaded
    // as a group.
    if (type == 0)
        getUserInfo(Id);
    else if (type == 2)
        getDiscussInfoWithMembers(Id);
    else
        getGroupMembers(Id);
    // Asked for each type, as the notification row exists in all of them. It has its own start and
    // end of the wait view, separate from the member request.
    getUserRemindStatus(QString::number(type));
}

// Fills the list with the one chat partner, so the grid code can treat a one-to-one chat like a
// group of one. A failed request still yields a tile, made from the id and title at hand.
void MessageSettingViewController::getUserInfo(const QString& uid)
{
    WaitViewUtil::startLoading();
    QPointer<MessageSettingViewController> self(this);
    AUserService::getUserInfoInQZ(
        Utils::getQzId(), uid.toLongLong(), QStringLiteral("id"),
        [self](const QVariant& colleague) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            self->membersArray = {colleague.toMap()};
            self->changeHeight();
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            // The conversation's title with the default avatar.
            self->membersArray = {QVariantMap{{QStringLiteral("uid"), self->Id}, {QStringLiteral("uname"), self->showname}}};
            self->changeHeight();
        });
}

void MessageSettingViewController::getDiscussInfoWithMembers(const QString& groupId)
{
    WaitViewUtil::startLoading();
    QPointer<MessageSettingViewController> self(this);
    AImService::getDiscussionGroupInfo(
        groupId.toLongLong(), 1,
        [self](const QVariant& value) {
            if (self) {
                const QVariantMap info = value.toMap();
                const QString own = self->ownMuid();
                // The test for an empty own id matters: without it, a missing profile and a reply
                // without a creator could compare as equal and give the user the creator's remove
                // tile.
                self->creator_ = !own.isEmpty() && text(info.value(QStringLiteral("creator_id"))) == own;
                self->isCreator = self->creator_;
                self->membersArray = info.value(QStringLiteral("memberList")).toList();
                // Redrawn after both the creator flag and the list are set, because the tile count
                // depends on the two together.
                self->changeHeight();
            }
            // Stands outside the check on the screen: the wait view is shared, and would stay up
            // if the screen closed before the reply.
            WaitViewUtil::endLoading();
        },
        [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::endLoading(); });
}

// Here the reply is the member list itself, not a map holding one, and the creator flag is left
// alone, so such a group gets no remove tile.
void MessageSettingViewController::getGroupMembers(const QString& groupId)
{
    WaitViewUtil::startLoading();
    QPointer<MessageSettingViewController> self(this);
    AImService::getGroupMember(
        groupId.toLongLong(),
        [self](const QVariant& value) {
            if (self) {
                self->membersArray = value.toList();
                self->changeHeight();
            }
            WaitViewUtil::endLoading();
        },
        [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::endLoading(); });
}

// Reads whether the conversation is muted. The server identifies it by space, kind and id
// together, the same three fields that pushNew() sends when changing the state.
void MessageSettingViewController::getUserRemindStatus(const QString& kind)
{
    WaitViewUtil::startLoading();
    QPointer<MessageSettingViewController> self(this);
    const QVariantMap request = imRequest("im/isNoRemindWin", {{QStringLiteral("qz_id"), Utils::getQzId()},
                                                               {QStringLiteral("ftype"), kind},
                                                               {QStringLiteral("fid"), Id}});
    CmdBase::postJSONRequestQueueWithToken(
        request,
        [self](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            CommandProcessor::ErrorDispose(result);
            ZQLog(QStringLiteral("屏蔽状态:%1").arg(reply(result)));
            if (!self)
                return;
            const QVariantMap dic = result.value(QStringLiteral("dic")).toMap();
            // The server answers "is it muted", while the field means "notify", so the value is
            // inverted: 1 turns the switch off, anything else leaves it on.
            self->noticeRemind = text(dic.value(QStringLiteral("data"))).toLongLong() != 1;
            // The reply can come before the notification row was built. The field is then enough,
            // since optionCell() reads it when it creates the switch.
            if (self->noticeUISwitch)
                self->noticeUISwitch->setOn(self->noticeRemind);
        },
        [](const Error& error, const QVariantMap&) {
            WaitViewUtil::endLoading();
            ZQLog(QStringLiteral("屏蔽状态Error:%1").arg(error.localizedDescription()));
        });
}

void MessageSettingViewController::pushNew(bool on)
{
    // The request follows the switch's new position; a refusal puts the
    // switch back to the stored state.
    WaitViewUtil::startLoading();
    QPointer<MessageSettingViewController> self(this);
    // The server stores the mute and not the notification: switching on deletes the mute,
    // switching off sets it.
    const char* path = on ? "im/delNoRemindWin" : "im/setNoRemindWin";
    const QVariantMap request = imRequest(path, {{QStringLiteral("qz_id"), Utils::getQzId()},
                                                 {QStringLiteral("ftype"), QString::number(type)},
                                                 {QStringLiteral("fid"), Id}});
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<UserModel> account = delegate ? delegate->userModel() : nullptr;
    const QString token = account ? text(account->access_token()) : QString();
    // Id and kind are copied so that the change can still be announced when the screen has closed
    // before the reply.
    const QString id = Id;
    const qint64 kind = type;
    // noticeRemind is untouched until the server accepts, so it still holds the earlier state. If
    // it is true and the user switches off, a refusal sets the switch back to on.
    const auto restore = [self] {
        if (self && self->noticeUISwitch)
            self->noticeUISwitch->setOn(self->noticeRemind);
    };
    CmdBase::postJSONRequestQueue(
        request, token,
        [self, on, id, kind, restore](const QVariantMap& result, const QVariantMap&) {
            WaitViewUtil::endLoading();
            CommandProcessor::ErrorDispose(result);
            ZQLog(QStringLiteral("改变消息状态:%1").arg(reply(result)));
            const QVariantMap dic = result.value(QStringLiteral("dic")).toMap();
            // A request that went through can still be refused in its body, so a non-zero code
            // takes the same way back as a failed request and announces nothing.
            if (text(dic.value(QStringLiteral("error_code"))).toLongLong() != 0) {
                restore();
                return;
            }
            if (self) {
                self->noticeRemind = on;
                if (self->noticeUISwitch)
                    self->noticeUISwitch->setOn(on);
            }
            // Sent with the conversation's id and kind, so a listener can update that one
            // conversation. The muted flag is the opposite of the switch: on gives false.
            Events::post(Events::MessagesUpdated{
                .type = Events::MessagesUpdated::Kind::State, .conversationId = id, .conversationKind = kind, .muted = !on});
        },
        [restore](const Error& error, const QVariantMap&) {
            WaitViewUtil::endLoading();
            ZQLog(QStringLiteral("改变消息状态:%1").arg(error.localizedDescription()));
            restore();
        });
}

void MessageSettingViewController::top()
{
    QPointer<MessageSettingViewController> self(this);
    AImService::getTopConversationByObjId(
        Id.toLongLong(), type,
        [self](const QVariant& value) {
            if (!self)
                return;
            // The pin row is rebuilt by the reload and takes its switch position from isTop, so
            // the field has to be set first.
            self->isTop = text(value).toLongLong() == 1;
            self->tableView()->reloadData();
        },
        [](const std::shared_ptr<ErrorModel>&) { WaitViewUtil::showTip(QStringLiteral("获取失败！")); });
}

void MessageSettingViewController::setTop() { changeTop(true); }

void MessageSettingViewController::unTop() { changeTop(false); }

// Both service functions take the same arguments, so one is picked by pointer and called once.
// isTop changes on success alone; after a failure the reload rebuilds the switch from the
// unchanged field, which undoes the user's tap.
void MessageSettingViewController::changeTop(bool on)
{
    QPointer<MessageSettingViewController> self(this);
    const auto change = on ? &AImService::topConversationByObjId : &AImService::untopConversationByObjId;
    change(
        Id.toLongLong(), type,
        [self, on](const QVariant&) {
            if (self)
                self->isTop = on;
            // Posted even when the screen is gone, because the pin has changed on the server
            // either way.
            Events::post(Events::MessagesUpdated{});
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            // The switch goes back to the state the server holds.
            if (self)
                self->tableView()->reloadData();
        });
}

// Serves both switches and tells them apart by tag. The sender is the result of a cast in
// optionCell(), so it can be null.
void MessageSettingViewController::offOnAction(UISwitch* sender)
{
    if (!sender)
        return;
    if (sender->tag() == kPinTag) {
        if (sender->isOn())
            setTop();
        else
            unTop();
    } else if (sender->tag() == kNoticeTag) {
        pushNew(sender->isOn());
    }
}

// A reload makes the table ask for its row heights again, so gridHeight() is worked out anew. Call
// it after a change to membersArray or the creator flag, or the grid's row keeps its old height.
void MessageSettingViewController::changeHeight() { tableView()->reloadData(); }

// Adds a half-point line whose lower edge lies at y: for y = 50 it covers 49.5 to 50, and for y =
// 0 it lies just above the cell's top. Each call adds another view, so a reused cell must not pass
// through here twice.
void MessageSettingViewController::addLineForCell(UITableViewCell* cell, double x, double y)
{
    auto* line = new UIView;
    line->setFrame(QRectF(x, y - 0.5, UIScreen::mainScreen().bounds().width(), 0.5));
    line->setBackgroundColor(hex("#e5e5e5"));
    cell->contentView()->addSubview(line);
}

// Stores the list without redrawing; the ShowJoinedMembers route reloads the table itself
// afterwards.
void MessageSettingViewController::setMembersArray(const QVariantList& members) { membersArray = members; }

// --- Table -------------------------------------------------------------------------------------

int MessageSettingViewController::numberOfSectionsInTableView(UITableView*) { return type == 2 ? 4 : 3; }

// Section 2 holds the options: three rows for a discussion group, two otherwise, as the name row
// is left out. This must agree with the row shift in optionCell().
int MessageSettingViewController::numberOfRowsInSection(UITableView*, int section)
{
    return section == 2 ? (type == 2 ? 3 : 2) : 1;
}

// Sections are the top gap, the member grid, the options and the exit button. The last exists for
// type 2 alone, and the grid's height is the one that varies.
double MessageSettingViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0:
        return 10;
    case 1:
        return gridHeight();
    case 2:
        return 50;
    default:
        return 66;
    }
}

// Members plus the tiles for adding and removing. A group of type 1 has neither, and the remove
// tile needs the creator and more than one member. For a discussion group's creator, 4 members
// give 6 tiles, while 1 member gives 2.
int MessageSettingViewController::gridItemCount() const
{
    const int n = static_cast<int>(membersArray.size());
    if (type == 1)
        return n;
    if (type == 2 && creator_ && n > 1)
        return n + 2;
    return n + 1;
}

double MessageSettingViewController::gridHeight() const
{
    const int n = static_cast<int>(membersArray.size());
    // A creator's grid keeps the remove tile's room even when it is not shown.
    const int tiles = type == 0 ? n + 1 : type == 1 ? n : (creator_ ? n + 2 : n + 1);
    // Each column is reckoned at 60 points, so a width of 375 gives 6. At least one column is
    // kept, because a width under 60 would otherwise lead to a division by zero below.
    const int columns = std::max(1, static_cast<int>(UIScreen::mainScreen().bounds().width() / 60));
    // Rounds up to whole lines: 7 tiles in 6 columns give (7 + 5) / 6 = 2 lines, hence a height of
    // 140, while 6 tiles stay on one line with 70.
    const int lines = (tiles + columns - 1) / columns;
    return lines * 70.0;
}

UITableViewCell* MessageSettingViewController::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    switch (indexPath.section) {
    case 0: {
        UITableViewCell* cell = reusable(tableView, "CELL0");
        cell->setBackgroundColor(hex("#efeef4"));
        cell->contentView()->setBackgroundColor(hex("#efeef4"));
        return cell;
    }
    case 1:
        return gridCell(tableView);
    case 2:
        return optionCell(tableView, indexPath.row);
    default:
        return exitCell(tableView);
    }
}

// Places the one collection view in the grid's row. It is kept in a field and not rebuilt with the
// row, so table reloads reuse the same grid.
UITableViewCell* MessageSettingViewController::gridCell(UITableView* tableView)
{
    UITableViewCell* cell = reusable(tableView, "CELL1");
    cell->setBackgroundColor(hex("#efeef4"));
    cell->contentView()->setBackgroundColor(hex("#efeef4"));
    if (!collectionView) {
        // The height of 150 is provisional; the frame is set from gridHeight() further down before
        // the cell is returned.
        auto* grid = new UICollectionView(QRectF(0, 0, view()->bounds().width(), 150), new UICollectionViewFlowLayout);
        grid->setTag(kGridTag);
        grid->setBackgroundColor(Qt::transparent);
        grid->setDataSource(this);
        grid->setDelegate(this);
        collectionView = grid;
    }
    // The table may hand out a different cell than last time, in which case the grid moves over to
    // it. When it is already in place, nothing is added.
    if (collectionView->superview() != cell->contentView())
        cell->contentView()->addSubview(collectionView);
    QRectF frame = collectionView->frame();
    // Uses the same calculation as the row's height, so grid and row stay equally tall after
    // members come or go.
    frame.setHeight(gridHeight());
    collectionView->setFrame(frame);
    // The table's own reload does not reach the tiles, so changes to the members or to removal
    // mode are drawn by this call.
    collectionView->reloadData();
    return cell;
}

UITableViewCell* MessageSettingViewController::optionCell(UITableView* tableView, int row)
{
    // Rows are built fresh each time: their switch and lines depend on the row.
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, QStringLiteral("CELL"));
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    Q_UNUSED(tableView);
    addLineForCell(cell, 0, 0);
    auto* title = new UILabel;
    title->setTag(kTitleTag);
    title->setFont(Style::systemFont(16));
    title->setFrame(QRectF(15, 0, 200, 50));
    cell->contentView()->addSubview(title);
    auto* detail = new UILabel;
    detail->setTag(kDetailTag);
    detail->setFont(Style::systemFont(15));
    detail->setTextColor(Style::grayColor());
    detail->setTextAlignment(NSTextAlignment::Right);
    // Starts at 110 and ends 35 short of the right edge, leaving room for the arrow: at a width of
    // 375 it runs from 110 to 340.
    detail->setFrame(QRectF(110, 0, view()->bounds().width() - 145, 50));
    cell->contentView()->addSubview(detail);
    // Shifts the rows when there is no name row. For type 2, rows 0, 1 and 2 are name, pin and
    // notification. Otherwise the name would be row -1, which never occurs, so row 0 is the pin
    // and row 1 the notification.
    const int k = type == 2 ? 0 : 1;
    const auto addSwitch = [this, cell](int tag, bool on) {
        auto* toggle = new UISwitch;
        toggle->setFrame(QRectF(0, 0, 60, 36));
        toggle->setOnTintColor(hex("#1cbf9b"));
        toggle->setTag(tag);
        // The position is set before the action is attached, so building a row cannot itself set
        // off a request through offOnAction().
        toggle->setOn(on);
        toggle->addTarget(this, [this](UIControl* sender) { offOnAction(qobject_cast<UISwitch*>(sender)); },
                          UIControl::ValueChanged);
        cell->setAccessoryView(toggle);
        return toggle;
    };
    if (row == 0 - k) {
        title->setText(QStringLiteral("讨论组名"));
        detail->setText(showname);
        cell->setAccessoryType(UITableViewCell::AccessoryType::DisclosureIndicator);
    } else if (row == 1 - k) {
        title->setText(QStringLiteral("置顶聊天消息"));
        detail->setHidden(true);
        addSwitch(kPinTag, isTop);
    } else {
        title->setText(QStringLiteral("新消息通知"));
        detail->setHidden(true);
        // The field is pointed at the new switch with each build, so replies in
        // getUserRemindStatus() and pushNew() reach the one now in the table and not one from an
        // earlier row.
        noticeUISwitch = addSwitch(kNoticeTag, noticeRemind);
    }
    // Fitting narrows the label to its text, so it no longer reaches over the detail label that
    // starts at 110. The height is then put back to the full 50 of the row.
    title->sizeToFit();
    title->setFrame(QRectF(15, 0, title->frame().width(), 50));
    addLineForCell(cell, 0, 50);
    return cell;
}

UITableViewCell* MessageSettingViewController::exitCell(UITableView* tableView)
{
    UITableViewCell* cell = reusable(tableView, "CELLDEL");
    cell->setBackgroundColor(hex("#efeef4"));
    cell->contentView()->setBackgroundColor(hex("#efeef4"));
    // The button and its line are added once, since the reused cell keeps them; without this check
    // each reload would stack another pair.
    if (!exit) {
        auto* button = new UIButton;
        button->setTag(kDetailTag);
        button->setFrame(QRectF(15, 12, view()->bounds().width() - 30, 44));
        button->setBackgroundColor(hex("#1cbf9b"));
        button->setTitle(QStringLiteral("退出群聊"), UIControl::StateNormal);
        button->setTitleColor(Qt::white, UIControl::StateNormal);
        button->setCornerRadius(8);
        button->setClipsToBounds(true);
        // Passing the button selects the overload that asks for confirmation. A call without
        // arguments would leave the group straight away.
        button->addTarget(this, [this](UIControl* sender) { exitDiscuss(qobject_cast<UIButton*>(sender)); },
                          UIControl::TouchUpInside);
        cell->contentView()->addSubview(button);
        addLineForCell(cell, 0, 60);
        exit = button;
    }
    return cell;
}

// The name row of a discussion group is the one row that reacts to a tap. Row 0 in this section is
// the pin row for other types, which is why the type is tested as well.
void MessageSettingViewController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (type != 2 || indexPath.section != 2 || indexPath.row != 0)
        return;
    auto* rename = ResourceRegistry::shared().make<UIEditGroupNameViewController>();
    if (!rename)
        return;
    // Both fields are filled before the push, so the rename screen has its group when it appears.
    // Without a navigation stack it is deleted, as nothing else would own it.
    rename->gid = Id;
    rename->gname = showname;
    if (UINavigationController* navigation = navigationController())
        navigation->pushViewController(rename, true);
    else
        delete rename;
}

// --- Grid --------------------------------------------------------------------------------------

int MessageSettingViewController::numberOfItemsInSection(UICollectionView*, int) { return gridItemCount(); }

UICollectionViewCell* MessageSettingViewController::cellForItemAtIndexPath(UICollectionView* grid,
                                                                           const IndexPath& indexPath)
{
    // Registered ahead of the dequeue, which needs to know the nib for this identifier.
    grid->registerNib(QString::fromLatin1(UIUserCollectionViewCell::kResourceName), kUserCell);
    auto* tile = qobject_cast<UIUserCollectionViewCell*>(grid->dequeueReusableCellWithReuseIdentifier(kUserCell, indexPath));
    if (!tile)
        return grid->dequeueReusableCellWithReuseIdentifier(kUserCell, indexPath);
    const int n = static_cast<int>(membersArray.size());
    const int i = indexPath.row;
    tile->setTag(i);
    // Positions below n are members, n is the add tile and n + 1 the remove tile. With 3 members,
    // 0 to 2 show people, 3 adds and 4 removes; didSelectItemAtIndexPath() relies on the same
    // layout.
    if (i < n) {
        const QVariantMap member = membersArray.at(i).toMap();
        const QString id = NSMutableArrayAddMember::getMemberId(member);
        tile->cellType = UIUserCollectionViewCell::Member;
        // The remove mark needs removal mode, the creator and someone else's tile, so the creator
        // is not offered their own removal.
        tile->showRemove = isDeleteing && creator_ && id != ownMuid();
        // The button carries the member's position in membersArray, the same index that
        // buttonAction() expects.
        tile->removeButton->setTag(i);
        tile->updateData(QVariantMap{{QStringLiteral("avatar"), NSMutableArrayAddMember::getMemberAvatar(member)},
                                     {QStringLiteral("muid"), id},
                                     {QStringLiteral("name"), NSMutableArrayAddMember::getMemberName(member)}});
    } else {
        tile->cellType = i == n ? UIUserCollectionViewCell::Add : UIUserCollectionViewCell::Remove;
        tile->showRemove = false;
        // The add and remove tiles have no member behind them, so they are updated without data.
        tile->updateData(std::nullopt);
    }
    return tile;
}

// Outside removal mode, just the tiles after the members can be chosen. In removal mode the
// members can be too, because tapping one removes it.
bool MessageSettingViewController::shouldSelectItemAtIndexPath(UICollectionView*, const IndexPath& indexPath)
{
    return isDeleteing || indexPath.row >= membersArray.size();
}

void MessageSettingViewController::didSelectItemAtIndexPath(UICollectionView* grid, const IndexPath& indexPath)
{
    grid->deselectItemAtIndexPath(indexPath, false);
    const int n = static_cast<int>(membersArray.size());
    const int i = indexPath.row;
    if (i == n) {
        addMembers();
    } else if (i == n + 1) {
        // Flips removal mode and redraws, so the marks appear or vanish. The member count is
        // tested again since the list can have shrunk after the tile was drawn.
        if (n > 1) {
            isDeleteing = !isDeleteing;
            grid->reloadData();
            changeHeight();
        }
    } else if (i < n && isDeleteing) {
        // The user's own tile does nothing.
        if (NSMutableArrayAddMember::getMemberId(membersArray.at(i).toMap()) != ownMuid())
            buttonAction(i);
    }
}

QSizeF MessageSettingViewController::sizeForItemAtIndexPath(UICollectionView*, UICollectionViewLayout*, const IndexPath&)
{
    return QSizeF(UIUserCollectionViewCell::kWidth, UIUserCollectionViewCell::kHeight);
}

// QMarginsF takes left, top, right and bottom, so this insets the sides by 10 and leaves no room
// above or below.
QMarginsF MessageSettingViewController::insetForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return QMarginsF(10, 0, 10, 0);
}

// gridHeight() allows 70 points a line, which has to cover a tile's height and this gap; change
// them together.
double MessageSettingViewController::minimumLineSpacingForSectionAtIndex(UICollectionView*, UICollectionViewLayout*, int)
{
    return 10;
}

// The gap, the side insets and the tile width decide how many tiles really fit on a line.
// gridHeight() assumes one per 60 points, so a larger gap could wrap tiles onto a line its height
// does not include.
double MessageSettingViewController::minimumInteritemSpacingForSectionAtIndex(UICollectionView*,
                                                                              UICollectionViewLayout*, int)
{
    return 10;
}
