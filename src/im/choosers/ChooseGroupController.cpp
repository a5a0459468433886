/*
 * Shows a list of groups picked by `type` and turns a tap into the next screen. The table, its row
 * builders and an empty array are set up in `viewDidLoad`, then `loadData` asks the server and the
 * reply fills the array and reloads the table. Teams and discussion groups are kept in the array
 * as model records, departments and follow groups as plain maps, so the drawing, tapping and
 * opening code must read each type in the form its load stored. `members` and `membersOld` are
 * shared pointers handed on from screen to screen, so a whole chain of choosers works on the same
 * lists.
 */
#include "im/choosers/ChooseGroupController.h"

#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIAddMemberSearchController.h"
#include "im/choosers/UIChooseMemberSearchController.h"
#include "im/choosers/UIMyGroupViewController.h"
#include "im/client/AImService.h"
#include "im/client/CommandProcessor.h"
#include "im/store/BaseModel.h"
#include "im/store/DissModel.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/MyCirclesModel.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "routes/ChatRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Built during static initialisation, so the registry can already make this screen by storyboard
// and identifier when `openDepartment` asks it for a deeper level.
const ResourceRegistry::StoryboardRegistration kGroupChooserRegistration(
    QString::fromLatin1(ChooseGroupController::kStoryboard), QString::fromLatin1(ChooseGroupController::kIdentifier),
    [] { return new ChooseGroupController; });

constexpr double kGroupAvatarSide = 40;
constexpr double kGroupInset = 10;
constexpr const char* kGroupTheme = "#1cbf9b";

// The width leaves 40 points free on the right of the label: a group row passes x = 60 and gets
// the screen width minus 100. The tag is how `cellForRowAtIndexPath` finds the label again on a
// reused cell.
UILabel* addNameLabel(UITableViewCell* cell, double x, double height)
{
    auto* name = new UILabel(QRectF(x, 0, Style::kScreenWidth - x - 40, height));
    name->setTag(ChooseGroupController::kNameTag);
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    cell->contentView()->addSubview(name);
    return name;
}

// The line is half a point high and sits inside the bottom edge, at y = 54.5 in a 55-point row.
// `height` must therefore equal what `heightForRowAtIndexPath` returns for the row. It stands in
// for the table's own separators, which `viewDidLoad` turns off.
void addSeparator(UITableViewCell* cell, double height)
{
    auto* line = new UIView(QRectF(0, height - 0.5, Style::kScreenWidth, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    cell->addSubview(line);
}

// "CELL": a group's picture (tag 1) and its name (tag 2).
UITableViewCell* makeGroupRow(const QString& identifier)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    const double height = ChooseGroupController::kGroupRowHeight;
    // Centred vertically: (55 - 40) / 2 puts the picture 7.5 points from the top.
    auto* avatar = new UIGroupAvatarImageView(
        QRectF(kGroupInset, (height - kGroupAvatarSide) / 2, kGroupAvatarSide, kGroupAvatarSide));
    avatar->setTag(ChooseGroupController::kAvatarTag);
    cell->contentView()->addSubview(avatar);
    // The name starts after the inset, the picture and a second inset: 10 * 2 + 40 = 60.
    addNameLabel(cell, kGroupInset * 2 + kGroupAvatarSide, height);
    addSeparator(cell, height);
    return cell;
}

// "CELL2": a name (tag 2) and the mark of the user's own department (tag 4).
UITableViewCell* makeListRow(const QString& identifier)
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, identifier);
    const double height = ChooseGroupController::kListRowHeight;
    UILabel* name = addNameLabel(cell, 15, height);
    // Replaces the wide frame from `addNameLabel`. The name now ends at 15 + 180 = 195, which
    // keeps it clear of the department mark: on a screen 320 wide the mark starts at 320 - 114 =
    // 206.
    name->setFrame(QRectF(15, 0, 180, height));
    // Starts 114 points from the right edge and is 64 wide, so 50 points stay free beside it for
    // the accessory arrow.
    auto* marker = new UILabel(QRectF(Style::kScreenWidth - 114, (height - 20) / 2, 64, 20));
    marker->setTag(ChooseGroupController::kMarkerTag);
    marker->setText(QStringLiteral("我的部门"));
    marker->setFont(Style::systemFont(11));
    marker->setTextColor(Qt::white);
    marker->setTextAlignment(NSTextAlignment::Center);
    marker->setBackgroundColor(Style::colorFromHex(QString::fromLatin1(kGroupTheme)));
    marker->setCornerRadius(3);
    marker->setClipsToBounds(true);
    // Hidden until `cellForRowAtIndexPath` decides; only a department row that passes
    // `isOwnDepartment` shows it.
    marker->setHidden(true);
    cell->contentView()->addSubview(marker);
    addSeparator(cell, height);
    return cell;
}

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// The map value under `key` as text, `fallback` when absent or null.
QString textOr(const QVariantMap& row, const char* key, const QString& fallback)
{
    const QVariant value = row.value(QString::fromLatin1(key));
    return value.isNull() || !value.isValid() ? fallback : text(value);
}

// The integer counterpart of `textOr`. The fallback carries meaning for the callers: a missing
// "userNum" reads as 0 and shows no count, a missing "id" reads as -1.
qint64 integerOr(const QVariantMap& row, const char* key, qint64 fallback)
{
    const QVariant value = row.value(QString::fromLatin1(key));
    return value.isNull() || !value.isValid() ? fallback : BaseModel::integerValue(value);
}

// Whether a department row is the user's own. Department ids are texts
// ("dept_id" of the profile, "id" of the rows, numbers or not): compared as
// read as integers, every id that is not a number would be 0 and match all
// others, and a user without a department would own every row without an id.
bool isOwnDepartment(const QVariantMap& row)
{
    // With no account context or no profile the own id stays empty, and the test below then
    // answers false for every row.
    IMAccountContext* delegate = IMAccountContext::current();
    const auto profile = delegate ? delegate->profileModel() : nullptr;
    const QString own = profile ? text(profile->dept_id()).trimmed() : QString();
    // Both sides are trimmed and compared as text, so " 12" matches "12" but "012" does not.
    return !own.isEmpty() && textOr(row, "id", QString()).trimmed() == own;
}

} // namespace

ChooseGroupController::ChooseGroupController(QObject* parent) : UIBaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ChooseGroupController::~ChooseGroupController() = default;

void ChooseGroupController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    initTitle(showTitle.isEmpty() ? QString::fromUtf8(kDefaultTitle) : showTitle);
    const QRectF frame = view()->frame();
    auto* table = new UITableView(QRectF(0, 0, frame.width(), frame.top() + frame.height() - Style::kTopBarsHeight),
                                  UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorInset(QMarginsF());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    table->registerNib(QString::fromLatin1(kPlainRowResource), QString::fromLatin1(kPlainRowIdentifier));
    // The table calls these builders when it has no cell to reuse. The identifiers must stay the
    // ones `cellForRowAtIndexPath` dequeues with, and the builders must keep setting the tags it
    // looks up.
    table->registerClass(QString::fromLatin1(kGroupRowIdentifier), makeGroupRow);
    table->registerClass(QString::fromLatin1(kListRowIdentifier), makeListRow);
    view()->addSubview(table);
    setTableView(table);
    // The array has to exist before the load: the discussion group reply appends to it, and the
    // table asks it for its row count.
    setDataArray(std::make_shared<QVariantList>());
    // An opener may leave `members` unset. Creating the list here gives the screens opened from
    // this one a real list to share.
    if (!members)
        members = std::make_shared<QVariantList>();
    loadData();
}

void ChooseGroupController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    IMAccountContext* delegate = IMAccountContext::current();
    const auto user = delegate ? delegate->userModel() : nullptr;
    // The stored map is kept per user: user 42 reads "unreads_qzs_42". Without a user the key ends
    // in the underscore.
    const QString key = QStringLiteral("%1_%2").arg(QStringLiteral("unreads_qzs"), user ? text(user->user_id()) : QString());
    unreadsDataDic = UserDefaults::standard().objectForKey(key).toMap();
    // Runs on each appearance, so rows are redrawn on coming back from a deeper screen. It asks
    // the server for nothing.
    if (tableView())
        tableView()->reloadData();
}

// A reply ends in one of three ways: an error record that is not a success shows its tip and calls
// neither callback; a reply with "arr" calls `rows`, even when the list is empty; a reply without
// "arr" calls `none` if one was given, otherwise `rows` with an empty list. A request that fails
// outright calls neither, so the table stays as it is.
void ChooseGroupController::requestList(const QString& path, const QVariantMap& parameters,
                                        std::function<void(const QVariantList& rows)> rows, std::function<void()> none)
{
    const QVariantMap request{{QStringLiteral("url"), AppConfig::shared().imRoot()},
                              {QStringLiteral("path"), path},
                              {QStringLiteral("parameters"), parameters}};
    // The reply can arrive after the screen is gone, when this pointer has become null. Since the
    // check is made before either callback runs, callbacks passed to this method may use their own
    // `self` without checking it.
    QPointer<ChooseGroupController> self(this);
    CommandProcessor::postJSONRequestWithToken(
        request,
        [self, rows = std::move(rows), none = std::move(none)](const QVariantMap& result, const QVariantMap&) {
            if (!self)
                return;
            const auto error = recordCast<ErrorModel>(result.value(QStringLiteral("error")));
            if (error && !error->isSuccessed()) {
                // A refusal is shown by its tip level; the rows stay as they were.
                CommandProcessor::showTipDes(result);
                return;
            }
            if (result.contains(QStringLiteral("arr")))
                rows(result.value(QStringLiteral("arr")).toList());
            else if (none)
                none();
            else
                rows({});
        },
        [](const Error&, const QVariantMap&) {});
}

// Each type has its own request, and a type outside 1 to 4 loads nothing. The lambdas hold `self`,
// a guarded pointer, instead of `this`, because they run when the reply comes.
void ChooseGroupController::loadData()
{
    QPointer<ChooseGroupController> self(this);
    switch (type) {
    case 1: {
        IMAccountContext* delegate = IMAccountContext::current();
        const auto user = delegate ? delegate->userModel() : nullptr;
        const qint64 qzId = user ? BaseModel::integerValue(user->qz_id()) : 0;
        // No team at all: the chooser says so and goes back.
        const auto noTeams = [self] {
            WaitViewUtil::showTip(QString::fromUtf8(kNoTeamsTip));
            UINavigationController* navigation = self->navigationController();
            // Pops only while this screen is still on top. If the user has already moved on,
            // popping would close some other screen.
            if (navigation && navigation->topViewController() == self)
                navigation->popViewController(false);
        };
        // One request for page 1 with a count of 100; no further page is asked for.
        requestList(
            QStringLiteral("user/getGroupListInQZ"),
            {{QStringLiteral("qzid"), qzId}, {QStringLiteral("page"), 1}, {QStringLiteral("count"), 100}, {QStringLiteral("my"), 1}},
            [self, noTeams](const QVariantList& list) {
                auto rows = std::make_shared<QVariantList>();
                // Entries become `GroupModel` records here because the row drawing, the chat route
                // and `openMembers` all read them back with `recordCast<GroupModel>`.
                for (const QVariant& entry : list)
                    rows->append(recordVariant(BaseModel::withContent<GroupModel>(entry)));
                self->setDataArray(rows);
                self->tableView()->reloadData();
                // An empty "arr" and a reply without "arr" mean the same to the user, so both end
                // in `noTeams`: this test covers the first, the `none` argument the second.
                if (rows->isEmpty())
                    noTeams();
            },
            noTeams);
        break;
    }
    case 2:
        AImService::getDiscussionGroupList(
            [self](const QVariant& value) {
                // This request does not go through `requestList`, so it needs its own check that
                // the screen still exists.
                if (!self)
                    return;
                // The records are added to the array made in `viewDidLoad`, whereas the other
                // types install a new array.
                for (const QVariant& entry : value.toList())
                    self->dataArray()->append(recordVariant(BaseModel::withContent<DissModel>(entry)));
                self->tableView()->reloadData();
            },
            [](const std::shared_ptr<ErrorModel>&) {});
        break;
    case 3:
        // Written back to the field, not just used in the request, because `openMembers` passes
        // `deptid` on as well.
        if (deptid.isEmpty())
            deptid = QStringLiteral("0");
        requestList(QStringLiteral("dept/getDeptList"), {{QStringLiteral("parent_id"), deptid}},
                    [self](const QVariantList& list) {
                        // A copy, since the reply's list is const and the own department may have
                        // to move.
                        QVariantList rows = list;
                        // The user's own department comes first; the others keep the server's order.
                        for (qsizetype i = 0; i < rows.size(); ++i)
                            if (isOwnDepartment(rows.at(i).toMap())) {
                                // Shifts the rows before it down by one: with the own department
                                // third, A, B, C becomes C, A, B. The loop stops here, so only the
                                // first match is moved.
                                rows.move(i, 0);
                                break;
                            }
                        self->setDataArray(std::make_shared<QVariantList>(rows));
                        self->tableView()->reloadData();
                    });
        break;
    case 4:
        requestList(QStringLiteral("user/getUserFollowGroup"), {{QStringLiteral("getUserNum"), 1}},
                    [self](const QVariantList& list) {
                        auto rows = std::make_shared<QVariantList>(list);
                        // The extra row uses the same keys as a server row, so it is drawn like
                        // any other. Its id "-1" is what `didSelectRowAtIndexPath` recognises, and
                        // its "userNum" of "0" keeps a count from appearing after the name.
                        if (self->fromType == 1)
                            rows->append(QVariantMap{{QStringLiteral("id"), QStringLiteral("-1")},
                                                     {QStringLiteral("member_id"), QStringLiteral("-1")},
                                                     {QStringLiteral("name"), QString::fromUtf8(kManageRowName)},
                                                     {QStringLiteral("qz_id"), QStringLiteral("-1")},
                                                     {QStringLiteral("userNum"), QStringLiteral("0")}});
                        self->setDataArray(rows);
                        self->tableView()->reloadData();
                    });
        break;
    default: break;
    }
}

void ChooseGroupController::chooseMember() { UIChooseMemberSearchController::startChat(this); }

// --- The table -----------------------------------------------------------------

int ChooseGroupController::numberOfRowsInSection(UITableView*, int) { return static_cast<int>(dataArray()->size()); }

// The split between types 3 and 4 and the rest must match the choice of row in
// `cellForRowAtIndexPath`, because both row builders lay out their views for these fixed heights.
double ChooseGroupController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return type == 3 || type == 4 ? kListRowHeight : kGroupRowHeight;
}

UITableViewCell* ChooseGroupController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const bool listRow = type == 3 || type == 4;
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(
        QString::fromLatin1(listRow ? kListRowIdentifier : kGroupRowIdentifier), indexPath);
    // An index outside the array gives an invalid value instead of failing; the code below then
    // falls back to empty or default texts.
    const QVariant row = dataArray()->value(indexPath.row);
    auto* name = qobject_cast<UILabel*>(cell->viewWithTag(kNameTag));
    // Null on group rows, which have no view with this tag, hence the checks before each use.
    auto* marker = cell->viewWithTag(kMarkerTag);
    const auto arrow = [cell] {
        cell->setAccessoryView(new UIImageView(UIImage::imageNamed(QString::fromLatin1(kAccessoryImage))));
    };
    switch (type) {
    case 1: {
        const auto group = recordCast<GroupModel>(row);
        if (auto* avatar = qobject_cast<UIAvatarImageView*>(cell->viewWithTag(kAvatarTag))) {
            avatar->loadAvatarWithURL(group ? text(group->group_logo()) : QString());
            avatar->nomarlSetting(0);
        }
        if (name)
            name->setText(group ? text(group->group_name()) : QString());
        // A tap on a view-only row opens nothing, so a team row there shows no arrow.
        if (fromType == 4)
            cell->setAccessoryView(nullptr);
        else
            arrow();
        break;
    }
    case 2: {
        const auto group = recordCast<DissModel>(row);
        if (auto* avatar = qobject_cast<UIGroupAvatarImageView*>(cell->viewWithTag(kAvatarTag)))
            avatar->loadImageArray(group ? group->avatar() : QVariant(), UIImage::imageNamed(QStringLiteral("avatar_default")));
        if (name)
            name->setText(group ? text(group->name()) : QString());
        arrow();
        break;
    }
    case 3: {
        const QVariantMap map = row.toMap();
        arrow();
        if (name)
            name->setText(textOr(map, "sub_name", QStringLiteral("未命名")));
        // Set on every pass, both ways, because a reused cell still carries the state of the row
        // it showed before.
        if (marker)
            marker->setHidden(!isOwnDepartment(map));
        break;
    }
    case 4: {
        const QVariantMap map = row.toMap();
        arrow();
        const QString title = textOr(map, "name", QStringLiteral("未命名"));
        // A group "Friends" with "userNum" 3 shows as "Friends  (3)"; with 0 or no number it shows
        // the bare name. Passing both texts to one `arg` call fills them in a single pass, so a
        // name that itself contains "%2" stays intact.
        if (name)
            name->setText(integerOr(map, "userNum", 0) == 0
                              ? title
                              : QStringLiteral("%1  (%2)").arg(title, textOr(map, "userNum", QStringLiteral("0"))));
        if (marker)
            marker->setHidden(true);
        break;
    }
    default: break;
    }
    return cell;
}

// The order of the tests decides the outcome: the managing row first, then the view-only stop,
// then the chats of the contacts tab, then departments with a level below. Whatever is left opens
// its members, including departments and follow groups reached from the contacts tab.
void ChooseGroupController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, false);
    UINavigationController* navigation = navigationController();
    // `openDepartment` and `openMembers` use the navigation controller without testing it, so they
    // rely on this check.
    if (!navigation)
        return;
    const QVariant row = dataArray()->value(indexPath.row);
    // Must come before `openMembers`, because the managing row is no real group and has no members
    // to list. The type is tested first, so an id of -1 has no special meaning in the other lists.
    // A follow group row without an id takes this path too, through the fallback.
    if (type == 4 && integerOr(row.toMap(), "id", -1) == -1) {
        if (UIViewController* groups = Utils::nextViewController(QString::fromLatin1(UIMyGroupViewController::kIdentifier),
                                                                 QString::fromLatin1(UIMyGroupViewController::kStoryboard)))
            navigation->pushViewController(groups, true);
        return;
    }
    if (fromType == 4)
        return;
    if (fromType == 1 && type == 1) {
        const auto group = recordCast<GroupModel>(row);
        UIViewController* chat =
            ChatRoutes::makeChat(ChatRoutes::ChatKind::Group, group ? text(group->group_name()) : QString(),
                                 group ? text(group->gid()) : QString());
        ChooserOutcomes::pushChat(this, chat);
        return;
    }
    if (fromType == 1 && type == 2) {
        const auto group = recordCast<DissModel>(row);
        UIViewController* chat =
            ChatRoutes::makeChat(ChatRoutes::ChatKind::Discussion, group ? text(group->name()) : QString(),
                                 group ? text(group->Id()) : QString());
        ChooserOutcomes::pushChat(this, chat);
        return;
    }
    // "have_sub" is read as text and then as a number: "2" opens the next level, while "0" or a
    // missing value goes on to the department's members.
    if (type == 3 && BaseModel::integerValue(textOr(row.toMap(), "have_sub", QStringLiteral("0"))) >= 1) {
        openDepartment(row.toMap());
        return;
    }
    openMembers(row);
}

// Repeats this chooser one level down. The tapped row's id becomes the new screen's `deptid`,
// which its own `loadData` sends as "parent_id": tapping department 12 lists the departments under
// 12. A setting added to this class must be copied here too, or it is lost below the first level.
void ChooseGroupController::openDepartment(const QVariantMap& row)
{
    auto* deeper = ResourceRegistry::shared().make<ChooseGroupController>(QString::fromLatin1(kStoryboard),
                                                                          QString::fromLatin1(kIdentifier));
    if (!deeper)
        return;
    // Copies the pointer, not the list, so a tick made at any depth lands in the list the first
    // opener holds.
    deeper->members = members;
    deeper->membersOld = membersOld;
    deeper->deptid = textOr(row, "id", QStringLiteral("0"));
    // The group being edited goes down too, so people added from a
    // sub-department reach it.
    deeper->gid = gid;
    deeper->editType = editType;
    deeper->fromType = fromType;
    deeper->type = type;
    deeper->chooseDelegate = chooseDelegate;
    deeper->parametersDictionary = parametersDictionary;
    deeper->showTitle = textOr(row, "sub_name", QString::fromUtf8(kDefaultTitle));
    navigationController()->pushViewController(deeper, true);
}

// Hands the tapped group and the running choice to the member list. Two groups are involved: the
// record or map names the one whose members are shown, while `gid` names the one being edited. The
// fields are filled in before the push, so the screen has them when it appears.
void ChooseGroupController::openMembers(const QVariant& row)
{
    auto* adder = new UIAddMemberSearchController;
    adder->fromType = fromType;
    adder->members = members;
    adder->membersOld = membersOld;
    adder->editType = editType;
    adder->chooseDelegate = chooseDelegate;
    adder->parametersDictionary = parametersDictionary;
    // No group being edited: the adder keeps its own "0".
    const QString editedGroup = gid.isEmpty() ? adder->gid : gid;
    const QVariantMap map = row.toMap();
    switch (type) {
    case 1:
        adder->type = 1;
        adder->groupModel = recordCast<GroupModel>(row);
        adder->gid = editedGroup;
        adder->showTitle = adder->groupModel ? text(adder->groupModel->group_name()) : QString();
        break;
    case 2:
        adder->type = 2;
        adder->dissModel = recordCast<DissModel>(row);
        adder->gid = editedGroup;
        adder->showTitle = adder->dissModel ? text(adder->dissModel->name()) : QString();
        break;
    case 3:
        adder->dataDic = map;
        // This is the level listed here, not the tapped department, whose id travels in `dataDic`.
        // Tapping department 12 in the list under 5 passes `deptid` 5 and a `dataDic` with id 12.
        adder->deptid = deptid;
        adder->type = 3;
        adder->gid = editedGroup;
        adder->showTitle = textOr(map, "sub_name", QString::fromUtf8(kDefaultTitle));
        break;
    case 4:
        adder->dataDic = map;
        adder->gid = editedGroup;
        adder->type = 4;
        adder->showTitle = textOr(map, "name", QString::fromUtf8(kDefaultTitle));
        break;
    default: break;
    }
    navigationController()->pushViewController(adder, true);
}
