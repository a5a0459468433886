// The colleague chooser: loading the list, the table and the tray.
#include "im/choosers/ChooseMemberController.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/choosers/ChooseMemberDelegate.h"
#include "im/choosers/UIMessageChooseToolBar.h"
#include "im/client/AUserService.h"
#include "im/store/DBUtil.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "server/ZQUtilities.h"
#include "toolkit/AppContext.h"
#include "toolkit/PinyinSections.h"
#include "toolkit/UIAvatarImageView.h"
#include "toolkit/Utils.h"
#include "toolkit/WaitViewUtil.h"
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

constexpr double kChooserTrayInset = 5;
constexpr double kChooserOkRoom = 80;
constexpr double kChooserAnimation = 0.1;
constexpr int kChooserScrollFrom = 5;
constexpr const char* kChooserTheme = "#1cbf9b";

const QString kChooserRowId = QString::fromLatin1(ChooseMemberController::kRowIdentifier);

// The row of the "addMembers" layout: avatar (tag 1), name (tag 2), check (tag 3).
UITableViewCell* makeChooserRow()
{
    auto* cell = new UITableViewCell(UITableViewCell::CellStyle::Default, kChooserRowId);
    const double width = Style::kScreenWidth;
    const double side = ChooseMemberController::kTraySide;
    const double top = (ChooseMemberController::kRowHeight - side) / 2;
    auto* avatar = new UIAvatarImageView(QRectF(10, top, side, side));
    avatar->setTag(ChooseMemberController::kAvatarTag);
    avatar->nomarlSetting(0);
    cell->contentView()->addSubview(avatar);
    auto* name = new UILabel(QRectF(55, 0, width - 110, ChooseMemberController::kRowHeight));
    name->setTag(ChooseMemberController::kNameTag);
    name->setFont(Style::systemFont(15));
    name->setTextColor(Style::titleColor());
    cell->contentView()->addSubview(name);
    auto* check = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    check->setFrame(QRectF(width - 50, top, side, side));
    check->setTag(ChooseMemberController::kCheckTag);
    check->setUserInteractionEnabled(false);
    cell->contentView()->addSubview(check);
    auto* line = new UIView(QRectF(0, ChooseMemberController::kRowHeight - 0.5, width, 0.5));
    line->setBackgroundColor(Style::colorFromHex(QStringLiteral("#e5e5e5")));
    cell->addSubview(line);
    return cell;
}

const ResourceRegistry::ViewRegistration kChooserRowRegistration(QString::fromLatin1(ChooseMemberController::kRowResource),
                                                                 [](QObject*) -> UIView* { return makeChooserRow(); });

QString chooserText(const QVariant& value) { return BaseModel::textValue(value); }

} // namespace

ChooseMemberController::ChooseMemberController(QObject* parent) : UIMainViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

ChooseMemberController::~ChooseMemberController() = default;

QString ChooseMemberController::cacheKey()
{
    QString userId;
    QString qzId;
    if (AppContext* delegate = Utils::appDelegate())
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
    if (!members)
        members = std::make_shared<QVariantList>();
    arrayOfCharacters.clear();
    page = 1;
    isLoading = false;
    showTitle = titleForMode(editType);
    return true;
}

void ChooseMemberController::viewDidLoad()
{
    UIMainViewController::viewDidLoad();
    initView();
    addMember();
    tableView()->setSectionIndexColor(Style::colorFromHex(QString::fromLatin1(kChooserTheme)));
    tableView()->setTintColor(Style::colorFromHex(QString::fromLatin1(kChooserTheme)));
    loadDataInner();
}

void ChooseMemberController::viewWillAppear(bool animated)
{
    UIMainViewController::viewWillAppear(animated);
    reloadMember();
}

void ChooseMemberController::initTopToolbarView() { setTopToolbarView(initChooseBar()); }

UIMessageChooseToolBar* ChooseMemberController::initChooseBar()
{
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
    scrollView_ = tray;
    auto* ok = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    ok->setFrame(isCallMode() ? QRectF(width - 90, 10, 90, 30) : QRectF(width - 75, 10, 70, 30));
    ok->setTitleColor(Style::colorFromHex(QString::fromLatin1(kChooserTheme)));
    ok->setTitle(isCallMode() ? QStringLiteral("开始") : QStringLiteral("完成"));
    QPointer<ChooseMemberController> self(this);
    ok->addTarget(this, [self] {
        if (self)
            self->startButtonAction();
    }, UIControl::TouchUpInside);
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
    ZQUtilities::setInteger(0, cacheKey());
    UIMainViewController::headerRefreshing();
}

void ChooseMemberController::loadData()
{
    page = 1;
    loadDataInner();
}

void ChooseMemberController::loadMoreData() { loadDataInner(); }

void ChooseMemberController::finishListLoad(bool pageArrived)
{
    WaitViewUtil::endLoading();
    endLoading(pageArrived);
    isLoading = false;
}

void ChooseMemberController::loadDataInner()
{
    WaitViewUtil::startLoading();
    isLoading = true;
    const int generation = ++loadGeneration_;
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
            if (isCallMode()) {
                addMineToTootleMembers(stored);
                reloadMember();
            }
            processDatas(stored);
            tableView()->reloadData();
            return;
        }
    }
    ZQUtilities::setInteger(1, key);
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
            if (!value.isNull()) {
                self->processDatas(list);
                self->tableView()->reloadData();
            }
        },
        [self, generation, key](const std::shared_ptr<ErrorModel>&) {
            if (self && generation != self->loadGeneration_)
                return;
            // Cleared, so no later opening takes a list that never came for a fetched one.
            ZQUtilities::setInteger(0, key);
            if (self)
                self->finishListLoad(false);
        });
}

void ChooseMemberController::addMineToTootleMembers(const QVariantList& list)
{
    AppContext* delegate = Utils::appDelegate();
    const auto profile = delegate ? delegate->profileModel() : nullptr;
    const qint64 own = profile ? BaseModel::integerValue(profile->muid()) : 0;
    if (own == 0)
        return;
    for (const QVariant& entry : list) {
        const QVariantMap member = entry.toMap();
        if (NSMutableArrayAddMember::getMemberId(member).toLongLong() != own)
            continue;
        if (NSMutableArrayAddMember::findMember(*members, member).isEmpty())
            members->append(member);
        return;
    }
}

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

QVariantMap ChooseMemberController::recordAt(const IndexPath& indexPath) const
{
    const auto rows = const_cast<ChooseMemberController*>(this)->dataArray();
    return rows ? rows->value(indexPath.section).toList().value(indexPath.row).toMap() : QVariantMap();
}

int ChooseMemberController::numberOfSectionsInTableView(UITableView*)
{
    return static_cast<int>(dataArray()->size());
}

int ChooseMemberController::numberOfRowsInSection(UITableView*, int section)
{
    return static_cast<int>(dataArray()->value(section).toList().size());
}

double ChooseMemberController::heightForRowAtIndexPath(UITableView*, const IndexPath&) { return kRowHeight; }

QString ChooseMemberController::rowIdentifier() const { return kChooserRowId; }

QString ChooseMemberController::rowResource() const { return QString::fromLatin1(kRowResource); }

UITableViewCell* ChooseMemberController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(rowIdentifier());
    if (!cell)
        cell = qobject_cast<UITableViewCell*>(ResourceRegistry::shared().loadView(rowResource()));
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
        const bool chosen = !NSMutableArrayAddMember::findMember(*members, member).isEmpty();
        check->setImage(UIImage::imageNamed(QString::fromUtf8(chosen ? kChosenImage : kUnchosenImage)));
    }
}

double ChooseMemberController::heightForHeaderInSection(UITableView*, int) { return kHeaderHeight; }

QString ChooseMemberController::titleForHeaderInSection(UITableView*, int section)
{
    return arrayOfCharacters.value(section);
}

QStringList ChooseMemberController::sectionIndexTitlesForTableView(UITableView*) { return arrayOfCharacters; }

int ChooseMemberController::sectionForSectionIndexTitle(UITableView*, const QString& title, int)
{
    return PinyinSections::sectionForTitle(arrayOfCharacters, title);
}

void ChooseMemberController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    if (editType == 0 || editType == 3 || editType == 4)
        UIApplication::sharedApplication().endEditing();
    table->deselectRowAtIndexPath(indexPath, true);
    const QVariantMap member = recordAt(indexPath);
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    auto* check = cell ? qobject_cast<UIButton*>(cell->viewWithTag(kCheckTag)) : nullptr;
    if (isCallMode()) {
        AppContext* delegate = Utils::appDelegate();
        const auto profile = delegate ? delegate->profileModel() : nullptr;
        const qint64 own = profile ? BaseModel::integerValue(profile->muid()) : 0;
        if (own != 0 && NSMutableArrayAddMember::getMemberId(member).toLongLong() == own) {
            WaitViewUtil::showTip(QStringLiteral("不能取消自己"));
            return;
        }
        if (NSMutableArrayAddMember::getMobile(member).size() < 3) {
            WaitViewUtil::showTip(QStringLiteral("该用户没有一个有效的手机号！"));
            return;
        }
    }
    const QString id = NSMutableArrayAddMember::getMemberId(member);
    if (!NSMutableArrayAddMember::findMember(*members, member).isEmpty()) {
        NSMutableArrayAddMember::deleteMember(*members, member);
        deleteMember(id.toLongLong());
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kUnchosenImage)));
    } else {
        if (chooseDelegate && chooseDelegate->canSelect(member, *members) == std::optional<bool>(false))
            return;
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kChosenImage)));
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
    if (!scrollView_)
        return;
    if (!defaultView_) {
        auto* placeholder = new UIImageView(QRectF(kChooserTrayInset, kChooserTrayInset, kTraySide, kTraySide));
        placeholder->setCornerRadius(5);
        placeholder->setClipsToBounds(true);
        placeholder->setImage(UIImage::imageNamed(QString::fromUtf8(kPlaceholderImage)));
        placeholder->setUserInteractionEnabled(true);
        QPointer<ChooseMemberController> self(this);
        placeholder->addGestureRecognizer(new UITapGestureRecognizer(placeholder, [self](UIGestureRecognizer*) {
            if (self)
                self->editMember();
        }));
        defaultView_ = placeholder;
    }
    defaultView_->setFrame(QRectF(kChooserTrayInset, kChooserTrayInset, kTraySide, kTraySide));
    scrollView_->addSubview(defaultView_);
    scrollView_->setContentSize(QSizeF(kTrayStep, kBottomBarHeight));
}

void ChooseMemberController::addMember(const QVariantMap& member)
{
    addMember(member, static_cast<int>(members->size()));
}

void ChooseMemberController::addMember(const QVariantMap& member, int position)
{
    if (!scrollView_)
        return;
    auto* avatar = new UIAvatarImageView(QRectF(kTrayStep * position - 35, kChooserTrayInset, kTraySide, kTraySide));
    avatar->setBackgroundColor(Style::lightGrayColor());
    avatar->setTag(static_cast<int>(NSMutableArrayAddMember::getMemberId(member).toLongLong()));
    avatar->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(member));
    scrollView_->addSubview(avatar);
    scrollView_->setContentSize(QSizeF(kTrayStep * position + kTrayStep, kBottomBarHeight));
    QPointer<UIImageView> placeholder = defaultView_;
    UIView::animate(kChooserAnimation, [placeholder, position] {
        if (placeholder)
            placeholder->setFrame(QRectF(kTrayStep * position + kChooserTrayInset, kChooserTrayInset, kTraySide, kTraySide));
    });
    if (position > kChooserScrollFrom)
        scrollView_->setContentOffset(QPointF(kTrayStep * position - 200, 0), true);
}

void ChooseMemberController::deleteMember(qint64 memberId)
{
    if (!scrollView_)
        return;
    scrollView_->setContentSize(QSizeF(kTrayStep * members->size() + kTrayStep, kBottomBarHeight));
    const int tag = static_cast<int>(memberId);
    UIView* gone = nullptr;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != defaultView_ && view->tag() == tag && view->alpha() > 0)
            gone = view;
    if (!gone)
        return;
    const double goneX = gone->frame().x();
    QList<QPointer<UIView>> moved;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != gone && view->frame().x() > goneX)
            moved.append(view);
    QPointer<UIView> faded = gone;
    UIView::animate(
        kChooserAnimation,
        [faded, moved] {
            if (faded)
                faded->setAlpha(0);
            for (const QPointer<UIView>& view : moved)
                if (view) {
                    const QRectF f = view->frame();
                    view->setFrame(QRectF(f.x() - kTrayStep, f.y(), f.width(), f.height()));
                }
        },
        [faded](bool) {
            if (faded)
                faded->removeFromSuperview();
        });
}

QList<int> ChooseMemberController::trayTags() const
{
    QList<int> tags;
    if (!scrollView_)
        return tags;
    QList<UIView*> avatars;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != defaultView_ && view->alpha() > 0)
            avatars.append(view);
    std::sort(avatars.begin(), avatars.end(), [](UIView* a, UIView* b) { return a->frame().x() < b->frame().x(); });
    for (UIView* view : avatars)
        tags.append(view->tag());
    return tags;
}

void ChooseMemberController::reloadMember()
{
    if (!members || !scrollView_)
        return;
    // Compared by ids, not only by count, so a list changed elsewhere by as
    // many additions as removals still shows as it is.
    QList<int> ids;
    for (const QVariant& member : *members)
        ids.append(static_cast<int>(NSMutableArrayAddMember::getMemberId(member.toMap()).toLongLong()));
    if (defaultView_ && trayTags() == ids)
        return;
    for (UIView* view : scrollView_->subviews())
        if (qobject_cast<UIImageView*>(view) && view != defaultView_)
            view->removeFromSuperview();
    addMember();
    for (int i = 0; i < members->size(); ++i)
        addMember(members->at(i).toMap(), i + 1);
    setOkLabel();
    tableView()->reloadData();
}
