// The colleague chooser: loading the list, the table and the tray.
#include "im/choosers/ChooseMemberController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/choosers/ChooserOutcomes.h"
#include "im/choosers/UIMessageChooseToolBar.h"
#include "im/client/AUserService.h"
#include "im/store/DBUtil.h"
#include "im/store/IMAccountContext.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "routes/ChooserRoutes.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/text/PinyinSections.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"
#include "ui/UITapGestureRecognizer.h"

#include <QDateTime>

namespace {

// Width kept free at the right of the bottom bar for the OK button. On a bar 375 wide the tray
// ends at 295 and the OK button of the ordinary modes starts at 300.
constexpr double kChooserOkRoom = 80;
constexpr const char* kChooserTheme = "#1cbf9b";

const QString kChooserRowId = QString::fromLatin1(ChooseMemberController::kRowIdentifier);

// The row of the "addMembers" layout: avatar (tag 1), name (tag 2), check (tag 3).
UITableViewCell* makeChooserRow()
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kChooserRowId);
    const double width = Style::kScreenWidth;
    const double side = ChooseMemberController::kTraySide;
    // Centres the avatar and the check in the row: (50 - 35) / 2 leaves 7.5 above and below.
    const double top = (ChooseMemberController::kRowHeight - side) / 2;
    auto* avatar = new UIAvatarImageView(QRectF(10, top, side, side));
    avatar->setTag(ChooseMemberController::kAvatarTag);
    avatar->nomarlSetting(0);
    cell->contentView()->addSubview(avatar);
    // The label ends 5 short of the check: at a width of 375 it spans 55 to 320, and the check
    // starts at 325.
    auto* name = new UILabel(QRectF(55, 0, width - 110, ChooseMemberController::kRowHeight));
    name->setTag(ChooseMemberController::kNameTag);
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    cell->contentView()->addSubview(name);
    auto* check = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    check->setFrame(QRectF(width - 50, top, side, side));
    check->setTag(ChooseMemberController::kCheckTag);
    // The check just shows the state. With its touches off, a tap on it counts as a tap on the
    // row, and didSelectRowAtIndexPath does the toggling.
    check->setUserInteractionEnabled(false);
    cell->contentView()->addSubview(check);
    auto* line = new UIView(QRectF(0, ChooseMemberController::kRowHeight - 0.5, width, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    cell->addSubview(line);
    return cell;
}

// Registered while the program's statics are set up, under the name that initTableView and
// cellForRowAtIndexPath use to get a row. It stands after kChooserRowId because the rows it builds
// carry that identifier.
const ResourceRegistry::ViewRegistration kChooserRowRegistration(QString::fromLatin1(ChooseMemberController::kRowResource),
                                                                 [](QObject*) -> UIView* { return makeChooserRow(); });

QString chooserText(const QVariant& value) { return BaseModel::textValue(value); }

} // namespace

ChooseMemberController::ChooseMemberController(QObject* parent) : PinyinSectionedList(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ChooseMemberController::~ChooseMemberController() = default;

// Joins server root, list name, user id and space id, as in "root/allUserList/12/7", so a flag set
// for one user or space does not count for another. Without a current user the last two parts are
// empty. The values go into one arg call, so a "%1" inside one of them is not replaced in turn.
QString ChooseMemberController::cacheKey()
{
    QString userId;
    QString qzId;
    if (IMAccountContext* delegate = IMAccountContext::current())
        if (const auto user = delegate->userModel()) {
            userId = chooserText(user->user_id());
            qzId = chooserText(user->qz_id());
        }
    return QStringLiteral("%1/%2/%3/%4").arg(AppConfig::shared().imRoot(), QStringLiteral("allUserList"), userId, qzId);
}

QString ChooseMemberController::uptimeKey() { return cacheKey() + QStringLiteral("_uptime"); }

QString ChooseMemberController::titleForMode(int editType)
{
    switch (editType) {
    case 3:
    case 5: return QStringLiteral("选择收件人");
    case 4:
    case 6: return QStringLiteral("选择抄送人");
    case 7: return QStringLiteral("联系人");
    case 8: return QStringLiteral("手机通讯录");
    default: return QStringLiteral("选择联系人");
    }
}

QVariantList ChooseMemberController::chooseBarEntries()
{
    const auto entry = [](const char* title, const char* image) {
        return QVariantMap{{QStringLiteral("title"), QString::fromUtf8(title)},
                           {QStringLiteral("imageName"), QString::fromLatin1(image)}};
    };
    return {entry("部门", "icon_message_toolbar_1"), entry("团队", "icon_message_toolbar_2"),
            entry("讨论组", "icon_message_toolbar_3"), entry("关注", "icon_message_toolbar_4")};
}

bool ChooseMemberController::prevInit()
{
    UIMainViewController::prevInit();
    // A list set by the opener is kept, as it may be shared with another screen; a new one is made
    // just when none was given. Later code dereferences `members` freely and relies on this.
    if (!members)
        members = std::make_shared<QVariantList>();
    arrayOfCharacters.clear();
    page = 1;
    isLoading = false;
    // Taken from editType here, so the mode has to be set before this runs; a later change leaves
    // the old title.
    showTitle = titleForMode(editType);
    return true;
}

void ChooseMemberController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    initView();
    // Needs the tray that initBottomToolbarView creates, hence after initView; with no tray it
    // does nothing.
    addMember();
    tableView()->setSectionIndexColor(Style::colorFromHex(QString::fromLatin1(kChooserTheme)));
    tableView()->setTintColor(Style::colorFromHex(QString::fromLatin1(kChooserTheme)));
    loadDataInner();
}

void ChooseMemberController::viewWillAppear(bool animated)
{
    UIMainViewController::viewWillAppear(animated);
    // The group chooser edits the same list, so the tray, the OK label and the check marks are
    // brought up to date when this screen comes back.
    reloadMember();
}

void ChooseMemberController::initTopToolbarView() { setTopToolbarView(initChooseBar()); }

UIMessageChooseToolBar* ChooseMemberController::initChooseBar()
{
    // The bar is built once and handed out again, so a repeated call adds no second set of tap
    // targets. Should the bar have been destroyed, the weak pointer is null and a new one is made.
    if (chooseBar_)
        return chooseBar_;
    auto* bar = new UIMessageChooseToolBar(QRectF(0, 0, view()->bounds().width(), kChooseBarHeight));
    bar->setBackgroundColor(Qt::white);
    QPointer<ChooseMemberController> self(this);
    bar->addTarget(this, [self](UIGestureRecognizer* sender) {
        if (self)
            self->chooseBarSelectItem(sender);
    }, chooseBarEntries());
    chooseBar_ = bar;
    return bar;
}

void ChooseMemberController::initBottomToolbarView()
{
    UIMainViewController::initBottomToolbarView();
    UIView* bar = bottomToolbarView();
    const double width = bar->frame().width();
    auto* tray = new UIScrollView(QRectF(0, 0, width - kChooserOkRoom, kBottomBarHeight));
    tray->setShowsHorizontalScrollIndicator(false);
    bar->addSubview(tray);
    QPointer<ChooseMemberController> owner(this);
    // The tray's tap callback holds the chooser weakly, so a tap after its end does nothing.
    tray_ = std::make_unique<ChosenMembersTray>(tray, kBottomBarHeight, [owner] {
        if (owner)
            owner->editMember();
    });
    QPointer<ChooseMemberController> self(this);
    auto* ok = ChooserOutcomes::makeOkButton(
        isCallMode() ? QRectF(width - 90, 10, 90, 30) : QRectF(width - 75, 10, 70, 30), this, [self] {
            if (self)
                self->startButtonAction();
        });
    ok->setTitle(isCallMode() ? QStringLiteral("开始") : QStringLiteral("完成"));
    bar->addSubview(ok);
    okButton_ = ok;
}

void ChooseMemberController::initTableView()
{
    UIMainViewController::initTableView();
    tableView()->registerNib(QString::fromLatin1(kRowResource), kChooserRowId);
}

void ChooseMemberController::headerRefreshing()
{
    // Zeroing the flag first sends the next loadDataInner to the server; with the flag still set
    // it would show the stored list again.
    ZQUtilities::setInteger(0, cacheKey());
    UIMainViewController::headerRefreshing();
}

void ChooseMemberController::loadData()
{
    page = 1;
    loadDataInner();
}

// The list is not split into pages: the request carries no page number, so this is the same full
// load.
void ChooseMemberController::loadMoreData() { loadDataInner(); }

void ChooseMemberController::finishListLoad(bool pageArrived)
{
    WaitViewUtil::endLoading();
    endLoading(pageArrived);
    isLoading = false;
}

// Shows the stored list when the flag is set and the database has rows, and otherwise asks the
// server. The flag is 0 for "fetch" and nonzero for "requested or fetched"; a failed request puts
// it back to 0.
void ChooseMemberController::loadDataInner()
{
    WaitViewUtil::startLoading();
    isLoading = true;
    // Each load takes a new number and its replies carry it. If load 1 is waiting when a pull-down
    // starts load 2, reply 1 finds 1 against 2 and leaves the list alone.
    const int generation = ++loadGeneration_;
    // Both keys are worked out now and captured by the replies, because the user or space may
    // change while waiting and a late reply must not write to the new one's keys.
    const QString key = cacheKey();
    const QString upKey = uptimeKey();
    const qint64 flag = ZQUtilities::integerForKey(key);
    ZQLog(QStringLiteral("updateKey:%1-%2").arg(upKey).arg(flag));
    if (flag != 0) {
        const auto db = DBUtil::sharedDB();
        const QVariantList stored = db ? db->loadUsersByZoneId(Utils::getQzId()) : QVariantList();
        // A flagged list the database holds empty (a fetch that never
        // completed) is fetched again rather than shown empty.
        if (!stored.isEmpty()) {
            finishListLoad(true);
            // In a call the own entry has to be in `members` before the rows are drawn, or its row
            // would show as not chosen.
            if (isCallMode()) {
                addMineToTootleMembers(stored);
                reloadMember();
            }
            processDatas(stored);
            tableView()->reloadData();
            return;
        }
    }
    // Set before the reply comes. A second load started meanwhile therefore tries the database
    // first and asks the server again if that is empty.
    ZQUtilities::setInteger(1, key);
    // 0 stands until a reply is accepted, which then stores the time in seconds.
    ZQUtilities::setInteger(0, upKey);
    QPointer<ChooseMemberController> self(this);
    AUserService::allUserList(
        [self, generation, upKey](const QVariant& value) {
            if (!self || generation != self->loadGeneration_)
                return;
            ZQUtilities::setInteger(QDateTime::currentSecsSinceEpoch(), upKey);
            const QVariantList list = value.toList();
            self->finishListLoad(true);
            if (self->isCallMode()) {
                self->addMineToTootleMembers(list);
                self->reloadMember();
            }
            // A null reply leaves the sections on screen as they are, while an empty list that is
            // not null replaces them with nothing.
            if (!value.isNull()) {
                self->processDatas(list);
                self->tableView()->reloadData();
            }
        },
        [self, generation, key](const std::shared_ptr<ErrorModel>&) {
            // Unlike the success reply, this one goes on when the chooser is gone, since the
            // stored flag outlives the screen and must still be cleared. If a newer load has taken
            // over, the flag belongs to that load and is left alone.
            if (self && generation != self->loadGeneration_)
                return;
            // Cleared, so no later opening takes a list that never came for a fetched one.
            ZQUtilities::setInteger(0, key);
            if (self)
                self->finishListLoad(false);
        });
}

// Looks for the user's own record in the loaded list and chooses it, so the entry has the same
// fields as the other rows. If the list lacks the user, nothing is added.
void ChooseMemberController::addMineToTootleMembers(const QVariantList& list)
{
    IMAccountContext* delegate = IMAccountContext::current();
    const auto profile = delegate ? delegate->profileModel() : nullptr;
    const qint64 own = profile ? BaseModel::integerValue(profile->muid()) : 0;
    // 0 means no profile or no usable id. Going on would match records whose id is not a number,
    // as those convert to 0 too.
    if (own == 0)
        return;
    for (const QVariant& entry : list) {
        const QVariantMap member = entry.toMap();
        if (NSMutableArrayAddMember::getMemberId(member).toLongLong() != own)
            continue;
        // The search first keeps a reload, or a list already holding the user, from adding a
        // second own entry.
        if (NSMutableArrayAddMember::findMember(*members, member).isEmpty())
            members->append(member);
        return;
    }
}

// Cuts the flat list into letter sections and wraps them as variants, the form the data array
// takes. Titles and sections come from the same cut, so title i belongs to section i.
void ChooseMemberController::processDatas(const QVariantList& list)
{
    PinyinSections::Sections cut = PinyinSections::sectioned(list);
    auto sections = std::make_shared<QVariantList>();
    for (const QVariantList& section : cut.sections)
        sections->append(QVariant(section));
    showSections(sections, cut.titles);
}

void ChooseMemberController::showSections(std::shared_ptr<QVariantList> sections, const QStringList& titles)
{
    arrayOfCharacters = titles;
    setDataArray(std::move(sections));
}

// --- The table ---------------------------------------------------------------




double ChooseMemberController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

QString ChooseMemberController::rowIdentifier() const { return kChooserRowId; }

QString ChooseMemberController::rowResource() const { return QString::fromLatin1(kRowResource); }

UITableViewCell* ChooseMemberController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // A reused row still shows its former person, so configureRow sets avatar, name and check
    // again.
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(rowIdentifier());
    if (!cell)
        cell = ResourceRegistry::shared().makeView<UITableViewCell>(rowResource());
    configureRow(cell, recordAt(indexPath));
    return cell;
}

void ChooseMemberController::configureRow(UITableViewCell* cell, const QVariantMap& member)
{
    if (auto* avatar = qobject_cast<UIAvatarImageView*>(cell->viewWithTag(kAvatarTag)))
        avatar->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(member));
    if (auto* name = qobject_cast<UILabel*>(cell->viewWithTag(kNameTag)))
        name->setText(NSMutableArrayAddMember::getMemberName(member));
    if (auto* check = qobject_cast<UIButton*>(cell->viewWithTag(kCheckTag))) {
        // The mark is worked out from `members` and not stored in the row, so reloading the table
        // is enough after the list changes elsewhere.
        const bool chosen = !NSMutableArrayAddMember::findMember(*members, member).isEmpty();
        check->setImage(UIImage::imageNamed(QString::fromUtf8(chosen ? kChosenImage : kUnchosenImage)));
    }
}

double ChooseMemberController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }




// Toggles the tapped person. The list `members` is the source of truth; the check image, the tray
// and the OK label are changed along with it, so a refusal has to return before the first of them
// is touched.
void ChooseMemberController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    // A refused tap returns before the endEditing at the end, so in these modes the keyboard is
    // closed up front.
    if (editType == 0 || editType == 3 || editType == 4)
        UIApplication::sharedApplication().endEditing();
    table->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap member = recordAt(indexPath);
    // Null when the table has no cell for the row at the moment; the choice still changes and just
    // the image is left out.
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    auto* check = cell ? qobject_cast<UIButton*>(cell->viewWithTag(kCheckTag)) : nullptr;
    if (isCallMode()) {
        IMAccountContext* delegate = IMAccountContext::current();
        const auto profile = delegate ? delegate->profileModel() : nullptr;
        const qint64 own = profile ? BaseModel::integerValue(profile->muid()) : 0;
        // Tested before the phone number, so a user whose own record has no number gets this tip.
        // An own id of 0 means unknown and fixes nobody.
        if (own != 0 && NSMutableArrayAddMember::getMemberId(member).toLongLong() == own) {
            WaitViewUtil::showTip(QStringLiteral("不能取消自己"));
            return;
        }
        // Fewer than three characters counts as no number: "12" is refused, "110" passes.
        if (NSMutableArrayAddMember::getMobile(member).size() < 3) {
            WaitViewUtil::showTip(QStringLiteral("该用户没有一个有效的手机号！"));
            return;
        }
    }
    const QString id = NSMutableArrayAddMember::getMemberId(member);
    if (!NSMutableArrayAddMember::findMember(*members, member).isEmpty()) {
        // Removed from the list before the tray, because deleteMember passes on the new size: with
        // three chosen and one taken out, the tray is told 2.
        NSMutableArrayAddMember::deleteMember(*members, member);
        deleteMember(id.toLongLong());
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kUnchosenImage)));
    } else {
        // The delegate is asked while the list does not yet hold the candidate. A refusal shows no
        // tip and leaves everything as it was.
        if (ChooserOutcomes::receiverRefuses(chooseDelegate, member, *members))
            return;
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kChosenImage)));
        // Added to the list before the tray, because addMember uses the new size as the position:
        // the first person chosen gets 1.
        NSMutableArrayAddMember::addMember(*members, member);
        addMember(member);
    }
    setOkLabel();
    UIApplication::sharedApplication().endEditing();
}

// --- The tray and the OK label -----------------------------------------------

QString ChooseMemberController::okLabel() const
{
    const qsizetype n = members ? members->size() : 0;
    if (n == 0)
        return isCallMode() ? QStringLiteral("开始") : QStringLiteral("完成");
    if (!isCallMode())
        return QStringLiteral("%1 完成").arg(n);
    if (chooseDelegate)
        if (const std::optional<qulonglong> most = chooseDelegate->maxCount())
            return QStringLiteral("%1/%2 开始").arg(n).arg(*most);
    return QStringLiteral("%1 开始").arg(n);
}

void ChooseMemberController::setOkLabel()
{
    if (okButton_)
        okButton_->setTitle(okLabel());
}

void ChooseMemberController::addMember()
{
    if (tray_)
        tray_->showPlaceholder();
}

void ChooseMemberController::addMember(const QVariantMap& member)
{
    addMember(member, static_cast<int>(members->size()));
}

void ChooseMemberController::addMember(const QVariantMap& member, int position)
{
    if (tray_)
        tray_->add(member, position);
}

void ChooseMemberController::deleteMember(qint64 memberId)
{
    if (tray_)
        tray_->remove(memberId, members->size());
}

// Builds the tray anew from `members`, then the label and the rows. When the tray reports false,
// the label and the table stay as they are.
void ChooseMemberController::reloadMember()
{
    if (!members || !tray_ || !tray_->rebuild(*members, true))
        return;
    setOkLabel();
    tableView()->reloadData();
}
