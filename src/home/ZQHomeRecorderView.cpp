/*
 * Acts as data source and delegate of its own small table, and as delegate of cells in it. A
 * summary arrives in setH_HomePageResultModel, is kept in result_ and reloads the table, whose
 * cells read it in cellForRowAtIndexPath. The flag showLoginUserRecorde_ decides whether the scope
 * row exists, and row counts, heights, cells and touches follow it. Lists opened from here go
 * through push, and those of deals and customers first take the home screen's scope. Counts
 * changed on the notice list come back through a callback, are written into the same summary and
 * reload the table.
 */
#include "home/ZQHomeRecorderView.h"

#include "home/ZQCustomAnalysisViewController.h"
#include "home/ZQHomeBusinessViewController.h"
#include "home/ZQHomeNotiTableViewCell.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderFiveRowView.h"
#include "home/ZQHomeRecorderTableViewCell.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "routes/CrmRoutes.h"
#include "routes/ProfileRoutes.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

constexpr int kTargetSection = 0;
constexpr int kNoticesSection = 1;

// Gives null at the first missing link: no controller, no parameters or no sub model. scopeCell
// stops early on that null, the other callers pass it on.
std::shared_ptr<ZQFrontPageParamSubModel> scopeOf(const ZQHomePageViewController* controller)
{
    const auto param = controller ? controller->param() : nullptr;
    return param ? param->sub() : nullptr;
}

} // namespace

ZQHomeRecorderView::ZQHomeRecorderView(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    h_tableView_ = new UITableView(QRectF(0, 0, UIScreen::mainScreen().bounds().width(), frame.height()));
    h_tableView_->setBackgroundColor(Style::clearColor());
    h_tableView_->setSeparatorColor(Style::clearColor());
    h_tableView_->setSeparatorStyle(UITableView::SeparatorStyle::None);
    h_tableView_->setDataSource(this);
    h_tableView_->setDelegate(this);
    h_tableView_->setScrollsToTop(false);
    // The table is as high as its rows and sits inside a feed, so it does not scroll itself.
    h_tableView_->setScrollEnabled(false);
    // The feed's table shows it; this view keeps it across reloads.
    h_tableView_->setKeptByOwner(true);
    addSubview(h_tableView_);
}

// The table may sit in the feed's view tree rather than under this view, and it is marked as kept
// by its owner, so it is deleted here. If it has already gone, the guarded pointer is null and the
// delete does nothing.
ZQHomeRecorderView::~ZQHomeRecorderView() { delete h_tableView_.data(); }

void ZQHomeRecorderView::setH_HomePageResultModel(const std::shared_ptr<ZQHomeDRInfoResult>& result)
{
    if (!result)
        return;
    result_ = result;
    h_tableView_->reloadData();
}

// Sets the flag and the height together, since the scope row needs 45 points more: 240 becomes
// 285. No reload is requested here.
void ZQHomeRecorderView::setShowLoginUserRecorde(bool own)
{
    showLoginUserRecorde_ = own;
    QRectF frame = h_tableView_->frame();
    frame.setHeight(own ? kOwnViewHeight : kScopeHeight);
    h_tableView_->setFrame(frame);
}

// Row 0 of section 0 is the scope row only while a scope is shown; otherwise the same index path
// is the target row, so callers must ask here and not compare rows themselves.
bool ZQHomeRecorderView::isScopeRow(const IndexPath& indexPath) const
{
    return !showLoginUserRecorde_ && indexPath.section == kTargetSection && indexPath.row == 0;
}

int ZQHomeRecorderView::numberOfSectionsInTableView(UITableView*) { return 2; }

int ZQHomeRecorderView::numberOfRowsInSection(UITableView*, int section)
{
    return section == kTargetSection && !showLoginUserRecorde_ ? 2 : 1;
}

double ZQHomeRecorderView::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (indexPath.section == kNoticesSection)
        return kNoticesRowHeight;
    return isScopeRow(indexPath) ? kScopeRowHeight : kTargetRowHeight;
}

double ZQHomeRecorderView::heightForHeaderInSection(UITableView*, int) { return kStripHeight; }

UIView* ZQHomeRecorderView::viewForHeaderInSection(UITableView*, int)
{
    return new ZQHomeRecorderFiveRowView(QRectF(0, 0, frame().width(), kStripHeight));
}

UITableViewCell* ZQHomeRecorderView::cellForRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (indexPath.section == kNoticesSection) {
        // This cell is not dequeued like the others, so the tile targets added below do not pile
        // up on a reused one.
        auto* cell = ResourceRegistry::shared().makeView<ZQHomeNotiTableViewCell>(this);
        // The table needs a cell for the row, so a blank one stands in when the registry gives
        // none.
        if (!cell)
            return new UITableViewCell;
        cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
        cell->handleData(result_ ? result_->notice() : nullptr);
        for (int box = 1; box <= ZQHomeNotiTableViewCell::kTileCount; ++box) {
            if (ZQHomePageNotiView* tile = cell->tileOfBox(box))
                tile->addTarget(this, [this](UIControl* sender) { lookForNotification(sender); },
                                UIControl::TouchUpInside);
        }
        return cell;
    }
    if (isScopeRow(indexPath))
        return scopeCell(tableView);
    const QString reuse = QString::fromLatin1(ZQHomeRecorderSecondTableViewCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQHomeRecorderSecondTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(reuse));
    // The delegate is set once on creation and stays with the cell when it is reused.
    if (!cell) {
        cell = new ZQHomeRecorderSecondTableViewCell;
        cell->delegate = this;
    }
    cell->handleData(result_ ? result_->opportunitySummary() : nullptr);
    cell->setSelectionStyle(UITableViewCell::SelectionStyle::None);
    return cell;
}

UITableViewCell* ZQHomeRecorderView::scopeCell(UITableView* tableView)
{
    const QString reuse = QString::fromLatin1(ZQHomeRecorderTableViewCell::kReuseIdentifier);
    auto* cell = qobject_cast<ZQHomeRecorderTableViewCell*>(tableView->dequeueReusableCellWithIdentifier(reuse));
    if (!cell)
        cell = new ZQHomeRecorderTableViewCell;
    const auto scope = scopeOf(controller_);
    if (!scope)
        return cell;
    const QUrl avatar(scope->avatarUrl());
    QString placeholder;
    // Type 1 shows the bare name, 3 adds that sub-departments are included, and any other value
    // that they are not. A scope 销售部 of type 3 reads 销售部(包含下属部门).
    if (scope->type().toLongLong() == 1) {
        cell->h_titleLable()->setText(scope->name());
        placeholder = QStringLiteral("bg_img_44");
    } else {
        cell->h_titleLable()->setText((scope->type().toLongLong() == 3 ? QStringLiteral("%1(包含下属部门)")
                                                                       : QStringLiteral("%1(不包含下属部门)"))
                                          .arg(scope->name()));
        placeholder = scope->name() == QStringLiteral("全公司") ? QStringLiteral("img_308") : QStringLiteral("img_841");
    }
    UIImageViewWebCache::setImageWithURL(cell->h_imgview(), avatar, UIImage::imageNamed(placeholder));
    auto* pressed = new UIView(cell->frame());
    pressed->setBackgroundColor(Style::colorFromHex(QStringLiteral("#f2f2f2")));
    cell->setSelectedBackgroundView(pressed);
    return cell;
}

void ZQHomeRecorderView::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    // Deselects first, so the row is not left marked when the picker covers it.
    tableView->deselectRowAtIndexPath(indexPath, false);
    if (isScopeRow(indexPath))
        pushToSelectMyDeptContact();
}

void ZQHomeRecorderView::didHighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (!isScopeRow(indexPath))
        return;
    if (auto* cell = qobject_cast<ZQHomeRecorderTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->h_arrrowButton()->setSelected(true);
}

void ZQHomeRecorderView::didUnhighlightRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    if (!isScopeRow(indexPath))
        return;
    if (auto* cell = qobject_cast<ZQHomeRecorderTableViewCell*>(tableView->cellForRowAtIndexPath(indexPath)))
        cell->h_arrrowButton()->setSelected(false);
}

void ZQHomeRecorderView::pushToSelectMyDeptContact()
{
    // One way to the picker, shared with the managers' bar item.
    if (controller_)
        controller_->pushToSelectMyDeptContact();
}

void ZQHomeRecorderView::lookForNotification(UIControl* tile)
{
    // The tiles stand in the order of the notice screen's boxes.
    static constexpr ProfileRoutes::NoticeBox kBoxes[ZQHomeNotiTableViewCell::kTileCount] = {
        ProfileRoutes::NoticeBox::Briefings, ProfileRoutes::NoticeBox::Records, ProfileRoutes::NoticeBox::Customers,
        ProfileRoutes::NoticeBox::Others};
    // A tile tagged 1113 gives box 3 and so kBoxes[2], the customers. No tile gives box 0, which
    // the range check below turns into the default list.
    const int box = tile ? tile->tag() - ZQHomeNotiTableViewCell::kFirstTileTag + 1 : 0;
    // The notice screen can call back after the dashboard has gone, so the callback holds a
    // guarded pointer.
    QPointer<ZQHomeRecorderView> self(this);
    UIViewController* list = ProfileRoutes::makeNotices(
        box >= 1 && box <= ZQHomeNotiTableViewCell::kTileCount ? kBoxes[box - 1] : ProfileRoutes::NoticeBox::Default,
        [self](const QStringList& unread) {
            if (self)
                self->takeUnreadCounts(unread);
        });
    if (!list)
        return;
    push(list);
}

void ZQHomeRecorderView::takeUnreadCounts(const QStringList& unread)
{
    const ListPtr notices = result_ ? result_->notice() : nullptr;
    if (!notices)
        return;
    // An entry that does not cast is skipped without shifting the others. The counts go into the
    // records that result_ shares, which is where the reload reads them.
    for (int i = 0; i < unread.size() && i < notices->size(); ++i) {
        if (const auto notice = recordCast<ZQHomePageNotiModel>(notices->at(i)))
            notice->setCount(unread.at(i));
    }
    h_tableView_->reloadData();
}

void ZQHomeRecorderView::secondTableIntoNextPage(UIViewController* screen)
{
    // The scope has to be set before push, which may delete the screen.
    if (auto* deals = qobject_cast<ZQHomeBusinessViewController*>(screen))
        deals->setSubModel(scopeOf(controller_));
    push(screen);
}

void ZQHomeRecorderView::thirdTableIntoNextPage(UIViewController* screen)
{
    if (auto* customers = qobject_cast<ZQCustomAnalysisViewController*>(screen))
        customers->setSubModel(scopeOf(controller_));
    push(screen);
}

void ZQHomeRecorderView::pushToLifecycleView()
{
    push(CrmRoutes::makeLifecycleList(scopeOf(controller_)));
}

// Takes the screen over: it goes onto the home screen's navigation stack or, with no controller or
// no navigation controller, is deleted, so callers must not touch it afterwards.
void ZQHomeRecorderView::push(UIViewController* screen)
{
    if (!screen)
        return;
    UINavigationController* navigation = controller_ ? controller_->navigationController() : nullptr;
    if (navigation)
        navigation->pushViewController(screen, true);
    else
        delete screen;
}
