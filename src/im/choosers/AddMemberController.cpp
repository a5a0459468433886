// The member adder: set-up, loading, the rows and the tray.
#include "im/choosers/AddMemberController.h"

#include "im/choosers/ChooserOutcomes.h"
#include "im/client/AImService.h"
#include "im/client/AUserService.h"
#include "im/store/BaseModel.h"
#include "im/store/DissModel.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/MyCirclesModel.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "routes/ChooserRoutes.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/RefreshFooter.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

namespace {

// Width kept free to the right of the tray. The OK button is 70 wide and starts 75 from the right
// edge, which leaves a gap of 5 on either side of it.
constexpr double kAdderOkRoom = 80;
constexpr double kAdderBarWhite = 0.95;

// Gives 0 when there is no account or no profile; callers must test for 0 before comparing, as it
// stands for an unknown id.
qint64 ownMemberId()
{
    IMAccountContext* delegate = IMAccountContext::current();
    const auto profile = delegate ? delegate->profileModel() : nullptr;
    return profile ? BaseModel::integerValue(profile->muid()) : 0;
}

} // namespace

AddMemberController::AddMemberController(QObject* parent) : UIBaseViewController(parent)
{
    setHidesBottomBarWhenPushed(true);
}

AddMemberController::~AddMemberController() = default;

void AddMemberController::viewDidLoad()
{
    UIBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Qt::white);
    // The views come first: prevInit uses the tray and the OK button, and the load it starts
    // reloads the table.
    initView();
    prevInit();
}

void AddMemberController::viewWillAppear(bool animated)
{
    UIBaseViewController::viewWillAppear(animated);
    // Runs at each appearance, so changes made to members while another screen was on top reach
    // the tray, the title and the check marks.
    reloadMember();
}

void AddMemberController::initView()
{
    initTopToolbarView();
    const QRectF frame = view()->frame();
    const double width = frame.width();
    double top = 0;
    if (topToolbarView_) {
        top = topToolbarView_->frame().height();
        topToolbarView_->setFrame(QRectF(0, 0, width, top));
        view()->addSubview(topToolbarView_);
    }
    // The tray has to exist before the table is measured, because the height below depends on
    // whether bottomToolbarView_ is set.
    if (hasTray())
        initBottomToolbarView();
    initTableView();
    const double bottom = bottomToolbarView_ ? kBottomBarHeight : 0;
    // Takes the frame's bottom edge less the top bars, the own toolbar and the tray, so the table
    // ends exactly where the tray begins.
    const double height = frame.top() + frame.height() - Style::kTopBarsHeight - top - bottom;
    tableView()->setFrame(QRectF(0, top, width, height));
    view()->addSubview(tableView());
    if (bottomToolbarView_) {
        bottomToolbarView_->setFrame(QRectF(0, top + height, width, kBottomBarHeight));
        view()->addSubview(bottomToolbarView_);
    }
    setupRefresh();
}

void AddMemberController::prevInit()
{
    currentPage = 1;
    isLoading = false;
    initTitle(showTitle.isEmpty() ? QString::fromUtf8(kDefaultTitle) : showTitle);
    // The row count dereferences dataArray without a check, so a list, even an empty one, must be
    // in place before the table is reloaded.
    setDataArray(std::make_shared<QVariantList>());
    // okButton_ is null in the modes without a tray. The placeholder is for fromType 0, as in
    // reloadMember.
    if (fromType == 0 && okButton_) {
        okButton_->setClipsToBounds(true);
        addMember();
    }
    loadData();
}

void AddMemberController::initBottomToolbarView()
{
    const double width = view()->frame().width();
    auto* bar = new UIView(QRectF(0, 0, width, kBottomBarHeight));
    bar->setBackgroundColor(QColor::fromRgbF(kAdderBarWhite, kAdderBarWhite, kAdderBarWhite));
    auto* strip = new UIScrollView(QRectF(0, 0, width - kAdderOkRoom, kBottomBarHeight));
    strip->setShowsHorizontalScrollIndicator(false);
    bar->addSubview(strip);
    // Both callbacks hold a guarded pointer, so a tap delivered after the controller is destroyed
    // does nothing.
    QPointer<AddMemberController> self(this);
    tray_ = std::make_unique<ChosenMembersTray>(strip, ChosenMembersTray::kSide, [self] {
        if (self)
            self->editMember();
    });
    auto* ok = ChooserOutcomes::makeOkButton(QRectF(width - 75, 10, 70, 30), this, [self] {
        if (self)
            self->startButtonAction();
    });
    // This first title counts the chosen members in call mode only. A call with nobody chosen
    // keeps the title makeOkButton gave. For fromType 0, 7 and 8 reloadMember may replace it when
    // the screen appears.
    const qsizetype chosen = members ? members->size() : 0;
    if (!isCallMode())
        ok->setTitle(QStringLiteral("完成"));
    else if (chosen > 0)
        ok->setTitle(QStringLiteral("(%1)完成").arg(chosen));
    bar->addSubview(ok);
    okButton_ = ok;
    bottomToolbarView_ = bar;
}

void AddMemberController::initTableView()
{
    auto* table = new UITableView(QRectF(0, 0, view()->frame().width(), view()->frame().height()),
                                  UITableView::Style::Plain);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setSeparatorInset(QMarginsF());
    table->setSeparatorStyle(UITableView::SeparatorStyle::None);
    // One of the two row designs is registered. cellForRowAtIndexPath asks usesChooserRows again
    // to pick the identifier, so the answer must stay the same for the life of the table.
    if (usesChooserRows())
        table->registerNib(QString::fromLatin1(kChooserRowResource), QString::fromLatin1(kChooserRowIdentifier));
    else
        table->registerNib(QString::fromLatin1(kPlainRowResource), QString::fromLatin1(kPlainRowIdentifier));
    setTableView(table);
}

// --- Loading -----------------------------------------------------------------

void AddMemberController::loadData()
{
    // A second request for the first page is dropped while any load is running.
    if (isLoading)
        return;
    loadDataInner(1);
}

void AddMemberController::loadMoreData()
{
    if (isLoading) {
        // The footer's spinner ends; the running load brings its own page.
        if (tableView() && tableView()->refreshFooter())
            tableView()->refreshFooter()->endRefreshing();
        return;
    }
    // currentPage moves when a page arrives, not when it is asked for. If page 2 fails,
    // currentPage stays 1 and the next pull asks for page 2 again.
    loadDataInner(currentPage + 1);
}

void AddMemberController::endListLoad()
{
    WaitViewUtil::endLoading();
    endLoadKeepingWait();
}

// The part of endListLoad that leaves the wait view up: it stops the footer and lets the next load
// start.
void AddMemberController::endLoadKeepingWait()
{
    if (tableView() && tableView()->refreshFooter())
        tableView()->refreshFooter()->endRefreshing();
    isLoading = false;
}

void AddMemberController::loadDataInner(qint64 page)
{
    WaitViewUtil::startLoading();
    isLoading = true;
    supersedeLoads();
    // Read after supersedeLoads, so the number captured is the one current for this load; both
    // callbacks compare it with the generation at the time they run.
    const int generation = loadGeneration();
    QPointer<AddMemberController> self(this);
    const auto arrived = [self, generation, page](const QVariant& value) {
        // A reply to a superseded load is dropped whole. It must not end the wait or clear
        // isLoading, since those now belong to the newer load.
        if (!self || generation != self->loadGeneration())
            return;
        self->endListLoad();
        self->currentPage = page;
        // A null answer leaves the rows on screen as they are, even for page 1; the clearing comes
        // after this test.
        if (value.isNull())
            return;
        std::shared_ptr<QVariantList> rows = self->browsedRows();
        // Page 1 replaces the rows and later pages are added below them: 20 rows followed by a
        // page of 5 make 25.
        if (page == 1)
            rows->clear();
        rows->append(value.toList());
        self->tableView()->reloadData();
    };
    const auto failed = [self, generation](const std::shared_ptr<ErrorModel>&) {
        if (self && generation == self->loadGeneration())
            self->endListLoad();
    };
    // type picks the source of the rows. Type 3 passes the page and its size to the service; the
    // other sources are asked without a page.
    switch (type) {
    case 3:
        AUserService::userListInQZ(BaseModel::integerValue(dataDic.value(QStringLiteral("id"))), page, kPageSize,
                                   QString(), arrived, failed);
        break;
    case 1:
        // A missing group model is sent as id 0, and type 2 does the same for a missing dissModel.
        AUserService::userBaseInfoListInGroup(groupModel ? BaseModel::integerValue(groupModel->gid()) : 0, arrived,
                                              failed);
        break;
    case 2:
        AImService::getDiscussionGroupMember(dissModel ? BaseModel::integerValue(dissModel->Id()) : 0, arrived, failed);
        break;
    case 4:
        AUserService::userFollowGroupMembers(BaseModel::integerValue(dataDic.value(QStringLiteral("id"))), arrived,
                                             failed);
        break;
    default:
        // No request was sent, so no callback will come. Ending the load here takes down the wait
        // view and clears isLoading, which would otherwise block every later load.
        endListLoad();
        break;
    }
}

// --- The table -----------------------------------------------------------------

int AddMemberController::numberOfRowsInSection(UITableView*, int)
{
    return static_cast<int>(dataArray()->size());
}

double AddMemberController::heightForRowAtIndexPath(UITableView*, const IndexPath&)
{
    return fromType == 0 ? 44 : 50;
}

UITableViewCell* AddMemberController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    const bool chooserRow = usesChooserRows();
    const QString identifier = QString::fromLatin1(chooserRow ? kChooserRowIdentifier : kPlainRowIdentifier);
    UITableViewCell* cell = table->dequeueReusableCellWithIdentifier(identifier, indexPath);
    // QList::value returns an empty QVariant for an index past the end, so such a row becomes an
    // empty member instead of an invalid access.
    const QVariantMap member = dataArray()->value(indexPath.row).toMap();
    configureRow(cell, member);
    if (chooserRow && isCallMode() && members) {
        // The own row is always part of a call.
        const qint64 own = ownMemberId();
        // Drawing the own row changes the selection: the user is put into members and the OK title
        // is rewritten with the new count. An own id of 0 means no profile is known and matches no
        // row.
        if (own != 0 && BaseModel::integerValue(member.value(QStringLiteral("mid"))) == own) {
            NSMutableArrayAddMember::addMember(*members, member);
            setOkTitle(QStringLiteral("(%1)完成").arg(members->size()));
        }
    }
    return cell;
}

// The views are found by tag, and a missing or differently typed one is skipped, so both row
// designs can pass through the same code.
void AddMemberController::configureRow(UITableViewCell* cell, const QVariantMap& member)
{
    if (auto* avatar = qobject_cast<UIAvatarImageView*>(cell->viewWithTag(kAvatarTag))) {
        avatar->loadAvatarWithURL(NSMutableArrayAddMember::getMemberAvatar(member));
        avatar->nomarlSetting(0);
    }
    if (auto* name = qobject_cast<UILabel*>(cell->viewWithTag(kNameTag)))
        name->setText(NSMutableArrayAddMember::getMemberName(member));
    if (auto* check = qobject_cast<UIButton*>(cell->viewWithTag(kCheckTag))) {
        // The mark is worked out from members at each drawing and not kept in the cell, so a
        // reused cell does not show the state of its previous row.
        const bool chosen = members && !NSMutableArrayAddMember::findMember(*members, member).isEmpty();
        check->setImage(UIImage::imageNamed(QString::fromUtf8(chosen ? kChosenImage : kUnchosenImage)));
    }
    // The plain row shows no disclosure arrow here.
    cell->setAccessoryType(UITableViewCell::AccessoryType::None);
}

void AddMemberController::didSelectRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    table->deselectRowAtIndexPath(indexPath, true);
    UIApplication::sharedApplication().endEditing();
    // With fromType 1, 2 or 3 the list is for viewing: the tap clears the highlight and ends
    // editing, but chooses nobody.
    if (fromType == 1 || fromType == 2 || fromType == 3 || !members)
        return;
    const QVariantMap member = dataArray()->value(indexPath.row).toMap();
    UITableViewCell* cell = table->cellForRowAtIndexPath(indexPath);
    // The cell can be null, for example when the row is not visible. The choice still counts then,
    // and only the change of the mark is skipped.
    auto* check = cell ? qobject_cast<UIButton*>(cell->viewWithTag(kCheckTag)) : nullptr;
    if (isCallMode()) {
        const qint64 own = ownMemberId();
        // Returns before anything is changed, so the own user stays chosen for the call.
        if (own != 0 && BaseModel::integerValue(member.value(QStringLiteral("member_id"))) == own) {
            WaitViewUtil::showTip(QStringLiteral("不能取消自己"));
            return;
        }
    }
    if (!NSMutableArrayAddMember::findMember(*members, member).isEmpty()) {
        // The list shrinks before the tray is told, because deleteMember hands the tray
        // members->size() as the number left.
        NSMutableArrayAddMember::deleteMember(*members, member);
        deleteMember(NSMutableArrayAddMember::getMemberId(member).toLongLong());
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kUnchosenImage)));
    } else {
        // Asked before the mark, the list and the tray are touched, so a refusal leaves all three
        // as they were.
        if (isCallMode() && ChooserOutcomes::receiverRefuses(chooseDelegate, member, *members))
            return;
        if (check)
            check->setImage(UIImage::imageNamed(QString::fromUtf8(kChosenImage)));
        // The list grows before the tray, because addMember(member) passes the new size as the
        // index: the third person chosen is added with index 3.
        NSMutableArrayAddMember::addMember(*members, member);
        addMember(member);
    }
    const qsizetype n = members->size();
    if (isCallMode()) {
        const std::optional<qulonglong> most = chooseDelegate ? chooseDelegate->maxCount() : std::nullopt;
        // Three chosen with a limit of 9 give "3/9 开始"; without a delegate or a limit it is "3
        // 开始".
        setOkTitle(most ? QStringLiteral("%1/%2 开始").arg(n).arg(*most) : QStringLiteral("%1 开始").arg(n));
    } else {
        setOkTitle(n > 0 ? QStringLiteral("(%1)完成").arg(n) : QStringLiteral("完成"));
    }
}

// --- The tray ------------------------------------------------------------------

void AddMemberController::setOkTitle(const QString& title)
{
    if (okButton_)
        okButton_->setTitle(title);
}

void AddMemberController::addMember()
{
    // The tray exists only in modes with a bottom bar, so this and the other tray methods do
    // nothing without it.
    if (tray_)
        tray_->showPlaceholder();
}

void AddMemberController::addMember(const QVariantMap& member)
{
    // The index counts from 1. With no chosen list the member is taken as the first.
    addMember(member, members ? static_cast<int>(members->size()) : 1);
}

void AddMemberController::addMember(const QVariantMap& member, int index)
{
    if (tray_)
        tray_->add(member, index);
}

void AddMemberController::deleteMember(qint64 memberId)
{
    // The count is what remains, so the member must already be gone from members when this is
    // called.
    if (tray_)
        tray_->remove(memberId, members ? members->size() : 0);
}

void AddMemberController::reloadMember()
{
    // Brings the tray, the OK title and the check marks back in line with members for the modes
    // that choose people; other modes keep what initView set up.
    if (!members || !(fromType == 0 || fromType == 7 || fromType == 8))
        return;
    // Only the screen that starts with the placeholder shows it.
    if (tray_ && !tray_->rebuild(*members, fromType == 0))
        return;
    const qsizetype n = members->size();
    const std::optional<qulonglong> most = chooseDelegate ? chooseDelegate->maxCount() : std::nullopt;
    // The limit form depends on the delegate's maxCount and not on call mode: 2 chosen with a
    // limit of 9 give "2/9 开始". With nobody chosen the plain title is used even when there is a
    // limit.
    if (n > 0 && most)
        setOkTitle(QStringLiteral("%1/%2 开始").arg(n).arg(*most));
    else
        setOkTitle(n > 0 ? QStringLiteral("(%1)完成").arg(n) : QStringLiteral("完成"));
    if (tableView())
        tableView()->reloadData();
}
