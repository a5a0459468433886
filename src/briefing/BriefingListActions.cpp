// The feed's card actions: the like and comment pop-out, likes, comments and
// answers, deleting a comment or a briefing, editing a briefing, the create
// menu, the data summary, and the notifications that keep the feed in step
// with the briefing detail screen and the editor.
//
// Every change waits for the service. The pop-out, the comment bar, the
// sheet and the alert each take the briefing (and comment) they act on when
// they open; the answer finds it again by its id and changes nothing when
// it has gone, so a reload in between never touches another row. A change
// the user made is sent even when the feed closes first (the applause may
// end after it); only the feed's own views are then left alone.
#include "briefing/BriefingListController.h"

#include "briefing/BriefingActions.h"
#include "kits/briefingviews/BriefingView.h"

#include "briefing/CreateBriefingViewController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQDataSummaryViewController.h"
#include "briefing/ZQSelectDateView.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/RecordActions.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "records/WXClickModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/UIDeviceBriefingExtension.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <algorithm>

namespace {

// The position of a title is the briefing type handed to the editor: "发日报" opens type 0 and "发年报"
// type 3. Reordering the titles would therefore open the wrong type.
const QStringList kCreateMenuTitles{QStringLiteral("发日报"), QStringLiteral("发周报"), QStringLiteral("发月报"),
                                    QStringLiteral("发年报")};
// Serves as both the bar's height and its distance from the bottom edge: in a view 600 high the
// bar starts at 556.
constexpr double kCommentBarHeight = 44;

// Falls back to an empty user when nobody is logged in, so callers can read the id without a null
// check.
std::shared_ptr<ZQCRMUserModel> actingUser()
{
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

// The single entry of a detail-screen notification: the shown row of its
// briefing id and its item of kind T; nulls when either is missing.
template <typename T, typename Find>
std::pair<std::shared_ptr<ZQBriefingListResultModel>, std::shared_ptr<T>> briefingChangeOf(
    const Notification& notification, Find rowWithID)
{
    // The object is a map from briefing id to the changed item. A map with no entry or several is
    // rejected before firstKey() is read, which needs a non-empty map.
    const QVariantMap entry = notification.object.toMap();
    const auto item = entry.size() == 1 ? recordCast<T>(entry.first()) : nullptr;
    const auto row = item ? rowWithID(entry.firstKey()) : nullptr;
    // A row is looked up only when the item was cast successfully, so a non-null row implies a
    // non-null item. The callers rely on this and test the row alone.
    if (!row)
        return {};
    return {row, item};
}

} // namespace

// --- Finding and redrawing rows -----------------------------------------------------

std::shared_ptr<ZQBriefingListResultModel> BriefingListController::rowWithID(const QString& briefingID) const
{
    // Rows are found by id because positions shift when the list reloads or a briefing is deleted.
    // Null entries are skipped, and with duplicate ids the first row wins.
    for (const auto& row : iListArray)
        if (row && row->ID() == briefingID)
            return row;
    return nullptr;
}

void BriefingListController::relayoutRow(const std::shared_ptr<ZQBriefingListResultModel>& row, bool comments)
{
    const float width = float(UIScreen::mainScreen().bounds().width());
    // Comments and likes are measured separately, and just the changed half is redone. For likes,
    // the attributed data is replaced by a new empty list before the height is calculated and
    // stored. The table reload comes last, once the new measurements are in the row.
    if (comments) {
        row->measureFeedReplies(width);
    } else {
        row->setAttributedDataFavour(ZQRecord::newList());
        row->setFavourHeight(row->calculateFavourHeightWithWidth(width));
    }
    if (UITableView* table = tableView())
        table->reloadData();
}

void BriefingListController::observeNotifications()
{
    // The names must match those used by the posting screens exactly, as a mismatch would simply
    // leave the feed unchanged. The handlers capture a bare `this`, so the observations must not
    // outlive the controller.
    NotificationCenter& center = NotificationCenter::defaultCenter();
    center.addObserver(this, QStringLiteral("addBriefingLikeNoti"), [this](const Notification& n) { addBriefingLike(n); });
    center.addObserver(this, QStringLiteral("delBriefingLikeNoti"), [this](const Notification& n) { delBriefingLike(n); });
    center.addObserver(this, QStringLiteral("addBriefingCommentNoti"),
                       [this](const Notification& n) { addBriefingComment(n); });
    center.addObserver(this, QStringLiteral("saveBriefingNoti"), [this](const Notification& n) { saveBriefing(n); });
}

// --- The pop-out and likes -------------------------------------------------------

WFPopView* BriefingListController::operationView()
{
    // Created on first use and shared by all cards. Its two blocks carry no row, so replyAction()
    // has to set popBriefing_ before showing it; replyMessage() and addLike() take their briefing
    // from there.
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void BriefingListController::replyAction(YMButton* sender)
{
    UITableView* table = tableView();
    if (!sender || !sender->appendIndexPath() || !table)
        return;
    const IndexPath path = *sender->appendIndexPath();
    WFPopView* pop = operationView();
    // A tap on a comment button while the pop-out is open just closes it, even when the button
    // belongs to another card. A second tap is needed to open it there.
    if (pop->shouldShowed()) {
        pop->dismiss();
        return;
    }
    // The path was stored in the button when its card was set up, so it may point past the end of
    // a list that has since become shorter.
    if (path.row < 0 || path.row >= iListArray.size())
        return;
    selectedIndexPath = path;
    // Holding the record itself, not just its row, keeps both pop-out actions on this briefing if
    // the list changes while the pop-out is open.
    popBriefing_ = iListArray.at(path.row);
    pop->showAtView(table, RecordActions::popOutRect(table, *sender), BriefingActions::isLiked(*popBriefing_));
}

void BriefingListController::addLike()
{
    const auto briefing = popBriefing_;
    if (!briefing)
        return;
    const QString id = briefing->ID();
    // The direction is fixed before the request and captured along with the id. likeConfirmed()
    // then applies what was actually sent instead of reading the liked state again, which may have
    // changed by that time.
    const bool withdraw = BriefingActions::isLiked(*briefing);
    QPointer<BriefingListController> self(this);
    BriefingActions::like(view(), id, withdraw, [self, id, withdraw] {
        if (self)
            self->likeConfirmed(id, withdraw);
    });
}

void BriefingListController::likeConfirmed(const QString& briefingID, bool cancel)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    // withdrawOwnLike() is used here because the user's like must be cleared even if the loaded
    // likers did not include the user. The notification path uses removeLiker() instead.
    if (cancel)
        BriefingActions::withdrawOwnLike(*row, actingUser()->ID());
    else
        BriefingActions::appendLiker(*row, *BriefingActions::loginPerson());
    relayoutRow(row, false);
}

// --- Comments and answers ----------------------------------------------------------

void BriefingListController::openReplyBar(const std::shared_ptr<ZQBriefingListResultModel>& briefing,
                                          const std::shared_ptr<WFReplyBody>& target,
                                          const std::optional<IndexPath>& path)
{
    // The bar sits at the bottom of the controller's view but takes its width from the screen.
    const QRectF frame(0, view()->frame().height() - kCommentBarHeight, UIScreen::mainScreen().bounds().width(),
                       kCommentBarHeight);
    auto* bar = new YMReplyInputView(frame, view());
    bar->setDelegate(this);
    bar->setReplyTag(path);
    // A target makes this an answer, and the placeholder names its author: for a reply user "A" it
    // reads "回复A:". With a null target the bar writes a plain comment and keeps its own
    // placeholder.
    if (target)
        bar->lblPlaceholder()->setText(QStringLiteral("回复%1:").arg(target->replyUser()));
    view()->addSubview(bar);
    // The bar, the briefing id and the target belong together: they are set here and cleared
    // together in destorySelf().
    replyView_ = bar;
    replyBriefingID_ = briefing ? briefing->ID() : QString();
    replyTarget_ = target;
}

void BriefingListController::replyMessage()
{
    // An open bar must be removed first, because openReplyBar() overwrites replyView_ without
    // taking the previous bar off the screen.
    if (replyView_)
        destorySelf();
    if (popBriefing_)
        openReplyBar(popBriefing_, nullptr, selectedIndexPath);
}

void BriefingListController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>&)
{
    // What the bar answers was taken when it opened; the bar forgets it
    // right after this call.
    const QString briefingID = replyBriefingID_;
    // Copying the shared pointer keeps the answered comment alive after destorySelf() resets the
    // member.
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    // The length check runs first, so its message appears even if no briefing id was recorded.
    // Nothing is sent when either test fails.
    if (!BriefingActions::acceptsCommentText(text, target != nullptr) || briefingID.isEmpty())
        return;
    QPointer<BriefingListController> self(this);
    BriefingActions::comment(
        briefingID, text, target,
        [self, briefingID](const std::shared_ptr<WFReplyBody>& reply) {
            if (self)
                self->commentConfirmed(briefingID, reply);
        },
        nullptr);
}

void BriefingListController::commentConfirmed(const QString& briefingID, const std::shared_ptr<WFReplyBody>& reply)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    // A reload that came in between may show the saved comment already.
    const QString id = reply->messageID();
    // The test applies only to a comment that has an id; one with an empty id cannot be matched
    // and is appended straight away. Entries of another type cast to null and do not count as a
    // match.
    if (!id.isEmpty() && std::any_of(row->replyDataSource()->cbegin(), row->replyDataSource()->cend(), [&id](const QVariant& element) {
            const auto shown = recordCast<WFReplyBody>(element);
            return shown && shown->messageID() == id;
        }))
        return;
    BriefingActions::appendComment(*row, reply);
    relayoutRow(row, true);
}

void BriefingListController::destorySelf()
{
    // The view may already be gone, in which case only the state is reset. An index of -1 means
    // that no comment is selected.
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyBriefingID_.clear();
    replyTarget_.reset();
    replyIndex_ = -1;
}

void BriefingListController::clickRichText(const std::optional<IndexPath>& path, qint64 commentIndex)
{
    // A tap on a comment closes an open pop-out first, and then still goes on to handle the
    // comment.
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
    if (!path || path->row < 0 || path->row >= iListArray.size())
        return;
    const auto row = iListArray.at(path->row);
    // value() tolerates an index outside the list and yields an empty value, so a stale comment
    // index ends at the null check below.
    const auto comment = recordCast<WFReplyBody>(row->replyDataSource()->value(commentIndex));
    // An open bar keeps what it answers, and the screen its answer index.
    if (!comment || replyView_)
        return;
    // The comment's author decides what a tap does: one's own comment leads to the deletion sheet,
    // anyone else's opens the answer bar.
    if (comment->replyID() == actingUser()->ID()) {
        // One's own comment is offered for deletion only.
        replyIndex_ = commentIndex;
        // The ids are copied because the sheet is answered later, when the row and its comment may
        // have left the list.
        const QString briefingID = row->ID();
        const QString commentID = comment->messageID();
        QPointer<BriefingListController> self(this);
        UIActionSheet::showInView(view(), QStringLiteral("删除评论？"), QStringLiteral("取消"), QStringLiteral("确定"),
                                  {}, [self, briefingID, commentID](int index) {
                                      if (!self)
                                          return;
                                      // Index 0 is the confirming button; any other answer leaves
                                      // the comment alone. Both outcomes clear the selected
                                      // comment index.
                                      if (index == 0)
                                          self->deleteCommentOf(briefingID, commentID);
                                      self->replyIndex_ = -1;
                                  });
        return;
    }
    replyIndex_ = commentIndex;
    openReplyBar(row, comment, path);
}

void BriefingListController::deleteComments(const QString& commentID, const std::optional<IndexPath>& path,
                                            qint64 commentIndex)
{
    if (!path || path->row < 0 || path->row >= iListArray.size())
        return;
    const auto row = iListArray.at(path->row);
    const auto comment = recordCast<WFReplyBody>(row->replyDataSource()->value(commentIndex));
    // The index may have shifted since the caller read it, so the comment found there must still
    // have the given id. If id "7" is requested at index 2 but "9" now stands there, nothing is
    // sent.
    if (comment && comment->messageID() == commentID)
        deleteCommentOf(row->ID(), commentID);
}

void BriefingListController::deleteCommentOf(const QString& briefingID, const QString& commentID)
{
    // Reached from the deletion sheet and from deleteComments(). The success step carries both
    // ids, as the row is searched for again once the service has answered.
    QPointer<BriefingListController> self(this);
    BriefingActions::deleteComment(
        commentID,
        [self, briefingID, commentID] {
            if (self)
                self->commentDeleted(briefingID, commentID);
        },
        [self](const std::optional<Error>& error) {
            if (self)
                self->showRefusal(error);
        });
}

void BriefingListController::commentDeleted(const QString& briefingID, const QString& commentID)
{
    const auto row = rowWithID(briefingID);
    // removeComment() gives false when a reload has already dropped the comment, and the row is
    // then neither measured nor redrawn.
    if (row && BriefingActions::removeComment(*row, commentID))
        relayoutRow(row, true);
}

// --- Deleting and editing a briefing -------------------------------------------------

void BriefingListController::deleteBrifing(const QString& briefingID, const std::optional<IndexPath>&)
{
    // The index path is ignored here: the confirmation and the request take time, and only the id
    // still identifies the briefing afterwards.
    QPointer<BriefingListController> self(this);
    BriefingActions::confirmDeletion(
        briefingID,
        [self, briefingID] {
            if (self)
                self->briefingDeleted(briefingID);
        },
        [self](const std::optional<Error>& error) {
            if (self)
                self->showRefusal(error);
        });
}

void BriefingListController::briefingDeleted(const QString& briefingID)
{
    const auto row = rowWithID(briefingID);
    if (!row)
        return;
    // The local shared pointer keeps the record alive past its removal, so it can still be
    // compared with popBriefing_ below.
    iListArray.removeOne(row);
    // Without this reset the pop-out's actions would still act on the deleted briefing; with it,
    // addLike() and replyMessage() do nothing.
    if (popBriefing_ == row)
        popBriefing_.reset();
    showEmptyState();
    if (UITableView* table = tableView())
        table->reloadData();
}

void BriefingListController::editBrifing(const QString& briefingID, const std::optional<IndexPath>& path)
{
    // The id takes precedence, and the path is a fallback for when no row has that id. Unlike
    // deletion, editing happens at once, so the path has had little time to go stale.
    auto row = rowWithID(briefingID);
    if (!row && path && path->row >= 0 && path->row < iListArray.size())
        row = iListArray.at(path->row);
    // Checked before the editor is created, so no screen is made that nothing would take over.
    UINavigationController* navigation = navigationController();
    if (!row || !navigation)
        return;
    CreateBriefingViewController* editor = BriefingActions::newEditor(*row, false);
    navigation->pushViewController(editor, true);
}

// --- Other screens -----------------------------------------------------------------

void BriefingListController::selectVisible(qint64, const QString& userID) { openProfile(userID); }

void BriefingListController::dataAgregationBtn()
{
    // Each tap flips the button's selected state, even if the summary screen then cannot be
    // opened.
    if (iDataAgregationBtn_)
        iDataAgregationBtn_->setSelected(!iDataAgregationBtn_->isSelected());
    UINavigationController* navigation = navigationController();
    UIViewController* summary =
        ResourceRegistry::shared().instantiateScreen(QString::fromLatin1(ZQDataSummaryViewController::kResourceName));
    // Either one can be missing. A screen that was created but cannot be pushed has no owner yet,
    // so it is deleted here; deleting null has no effect.
    if (!summary || !navigation) {
        delete summary;
        return;
    }
    navigation->pushViewController(summary, true);
}

// --- The create menu ---------------------------------------------------------------

void BriefingListController::createBriefing()
{
    // Both variants offer the same titles and end in openCreateBriefingWithType(). The newer one
    // answers through a block, the older one through the delegate method actionSheet().
    if (UIDeviceBriefingExtension::isIOS8Later())
        alertInIOS8AndLater();
    else
        alertInIOS8Before();
}

void BriefingListController::alertInIOS8AndLater()
{
    QPointer<BriefingListController> self(this);
    UIActionSheet::showInView(view(), QString(), QStringLiteral("取消"), QString(), kCreateMenuTitles,
                              [self](int index) {
                                  // Only 0 to 3 name a title. Any other index, such as one
                                  // reported for a cancel, opens nothing.
                                  if (self && index >= 0 && index < kCreateMenuTitles.size())
                                      self->openCreateBriefingWithType(index);
                              });
}

void BriefingListController::alertInIOS8Before()
{
    // The controller is passed as the delegate, so the choice arrives in actionSheet() and no
    // block is needed.
    auto* sheet = new UIActionSheet(QString(), this, QStringLiteral("取消"), QString(), kCreateMenuTitles);
    sheet->showInView(view());
}

void BriefingListController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    // The cancel button is excluded by its own index as well as by the range test, so it cannot be
    // taken for a title even if its index falls between 0 and 3.
    if (sheet && buttonIndex != sheet->cancelButtonIndex() && buttonIndex >= 0 && buttonIndex < kCreateMenuTitles.size())
        openCreateBriefingWithType(buttonIndex);
}

void BriefingListController::openCreateBriefingWithType(qint64 type)
{
    UINavigationController* navigation = navigationController();
    if (!navigation)
        return;
    navigation->pushViewController(CreateBriefingViewController::initWithType(type), true);
}

// --- Notifications -------------------------------------------------------------------

void BriefingListController::addBriefingLike(const Notification& notification)
{
    const auto [row, person] =
        briefingChangeOf<ZQPersonModel>(notification, [this](const QString& id) { return rowWithID(id); });
    if (!row)
        return;
    // The person can be dereferenced without a check because briefingChangeOf() returns a row only
    // together with its item.
    BriefingActions::appendLiker(*row, *person);
    relayoutRow(row, false);
}

void BriefingListController::delBriefingLike(const Notification& notification)
{
    const auto [row, person] =
        briefingChangeOf<ZQPersonModel>(notification, [this](const QString& id) { return rowWithID(id); });
    // When the person is not among the likers, removeLiker() gives null and the row is left as it
    // was, with no redraw.
    if (!row || !BriefingActions::removeLiker(*row, person->ID()))
        return;
    relayoutRow(row, false);
}

void BriefingListController::addBriefingComment(const Notification& notification)
{
    const auto [row, posted] =
        briefingChangeOf<WFReplyBody>(notification, [this](const QString& id) { return rowWithID(id); });
    if (!row)
        return;
    // The feed gets its own copy of the comment, so the body object in its lists is not the one
    // the notification carried.
    auto body = std::make_shared<WFReplyBody>();
    ZQRecord::assignFields(*posted, *body);
    BriefingActions::appendComment(*row, body);
    relayoutRow(row, true);
}

void BriefingListController::saveBriefing(const Notification& notification)
{
    // Expects the period's date first and the type text second. A shorter list is ignored as a
    // whole, so the feed never takes over a date without its type.
    const QStringList published = notification.object.toStringList();
    if (published.size() < 2)
        return;
    // Both members are set before the calls below, because the picker's button and the step limits
    // are updated from these new values.
    selectDate = published.at(0);
    briefType = SizeUtil::setBriefingTypeStr(published.at(1));
    // This only marks the feed's data as outdated; no request is sent from here.
    RefreshFlagTool::instance().setReloadBeiefingData(true);
    showPeriodLabel();
    if (iSelectDateView_)
        iSelectDateView_->setBtnText(briefType);
    // The step buttons follow the published period at once; the rows follow
    // when the feed shows again.
    applyStepLimits(selectDate, briefType);
}
