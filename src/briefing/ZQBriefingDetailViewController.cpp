// The briefing detail screen: loading, rows, profiles, and the actions on
// the briefing, which run through the writes the feed's card shares.
#include "briefing/ZQBriefingDetailViewController.h"

#include "briefing/BriefingActions.h"
#include "briefing/BriefingCardHooks.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/SizeUtil.h"
#include "briefing/ZQBriefingListResultModel.h"
#include "briefing/ZQBriefingRequest.h"
#include "briefing/ZQTheBriefingCell.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "kits/briefingviews/BriefingView.h"
#include "kits/timeline/RecordActions.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMTapGestureRecongnizer.h"
#include "records/WXClickModel.h"
#include "records/ZQBriefingListRequestModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "server/RefreshFlagTool.h"
#include "toolkit/waits/HudToast.h"
#include "ui/KeyboardAvoidanceManager.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIActionSheet.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

// Registers the factory while the program's static objects are constructed. The new screen knows
// no briefing yet: iBriefingModel or iBriefingID has to be set before its view loads.
const ResourceRegistry::ScreenRegistration kBriefingDetailRegistration(
    QString::fromLatin1(ZQBriefingDetailViewController::kResourceName),
    []() -> UIViewController* { return new ZQBriefingDetailViewController; });

constexpr double kDetailTopBars = 64;

// The payload of the feed's notifications: a map with one entry, from the briefing's ID to the
// liker or comment that was added or removed.
QVariantMap changeEntry(const QString& briefingID, const RecordPtr& changed)
{
    QVariantMap entry;
    entry.insert(briefingID, recordVariant(changed));
    return entry;
}

} // namespace

ZQBriefingDetailViewController::ZQBriefingDetailViewController(QObject* parent) : ZQBaseViewController(parent) {}

ZQBriefingDetailViewController::~ZQBriefingDetailViewController()
{
    // The measuring card is never added to a view here, so no view hierarchy would release it;
    // deleting null is fine when nothing was measured.
    delete measuringCard_.data();
    if (operationView_)
        delete operationView_.data();
}

// Lays the briefing out on a hidden card that is loaded at the first call and then used again.
// Gives 0 when no card can be loaded.
double ZQBriefingDetailViewController::cardHeight(const ZQBriefingListResultModel& briefing)
{
    // Measured on a card of its own: any estimate of the card's wrapping
    // cuts off its last counter row and its comment button.
    if (!measuringCard_) {
        measuringCard_ = ZQTheBriefingCell::load(this);
        if (!measuringCard_)
            return 0;
        measuringCard_->setHidden(true);
    }
    measuringCard_->iBriefingType = SizeUtil::setBriefingTypeStr(iDateType_);
    double height = measuringCard_->layoutDetail(briefing);
    const bool likes = briefing.Like() && !briefing.Like()->isEmpty();
    const bool comments = briefing.Comment() && !briefing.Comment()->isEmpty();
    // With neither likes nor comments the card is the only row, and it gets 10 points more below
    // it.
    if (!likes && !comments)
        height += 10;
    return height;
}

void ZQBriefingDetailViewController::viewDidLoad()
{
    ZQBaseViewController::viewDidLoad();
    view()->setBackgroundColor(Style::whiteColor());
    NotificationCenter::defaultCenter().addObserver(this, QStringLiteral("modifyBriefingDetailNoti"),
                                                    [this](const Notification& n) { modifyBriefingDetail(n); });
    const QRectF screen = UIScreen::mainScreen().bounds();
    // On a screen 568 high the table starts at 64 and is 504 high.
    iTableView_ = new UITableView(QRectF(0, kDetailTopBars, screen.width(), screen.height() - kDetailTopBars),
                                  UITableView::Style::Plain);
    iTableView_->setBackgroundColor(Style::clearColor());
    iTableView_->setDataSource(this);
    iTableView_->setDelegate(this);
    view()->addSubview(iTableView_);
    // Two ways in: a briefing handed over is prepared and shown at once, otherwise it is fetched
    // by iBriefingID. Both set iDateType_, from which the card takes its kind.
    if (iBriefingModel) {
        changeModel();
        setTitle(iBriefingModel->Date());
        iDateType_ = iBriefingModel->SumType();
    } else {
        getBriefingList();
    }
    // -1 stands for no comment being answered.
    replyIndex_ = -1;
    hideExtraCellLineForTableView(iTableView_);
}

void ZQBriefingDetailViewController::viewWillAppear(bool animated)
{
    ZQBaseViewController::viewWillAppear(animated);
    // The manager is shared by all screens, so viewWillDisappear() has to switch it on again. It
    // sets both options to true rather than to what they were before.
    KeyboardAvoidanceManager::sharedManager().setEnable(false);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(false);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(true);
}

void ZQBriefingDetailViewController::viewWillDisappear(bool animated)
{
    ZQBaseViewController::viewWillDisappear(animated);
    if (UINavigationController* navigation = navigationController())
        navigation->navigationBar()->setTranslucent(false);
    KeyboardAvoidanceManager::sharedManager().setEnable(true);
    KeyboardAvoidanceManager::sharedManager().setEnableAutoToolbar(true);
}

void ZQBriefingDetailViewController::getBriefingList()
{
    auto param = std::make_shared<ZQBriefingDetailRequestModel>();
    param->setObjID(iBriefingID);
    HudToast::showMessage(QStringLiteral("加载中..."));
    QPointer<ZQBriefingDetailViewController> self(this);
    ZQBriefingRequest::getMyBriefing(
        param,
        [self](const QVariant& result) {
            // Hidden before the check on the screen, so that closing the screen during the request
            // leaves no loading message behind.
            HudToast::hideHUD();
            // Anything but one briefing shows nothing.
            const auto briefing = recordCast<ZQBriefingListResultModel>(result);
            if (!self || !briefing)
                return;
            self->iBriefingModel = briefing;
            self->setTitle(briefing->Date());
            self->iDateType_ = briefing->SumType();
            // Must come before the reload: the table reads its row count and comment heights from
            // what changeModel() prepares.
            self->changeModel();
            self->iTableView_->reloadData();
        },
        [self](const std::optional<Error>& error) {
            HudToast::hideHUD();
            if (!self)
                return;
            // The one error code that also closes the screen; any other error, or none at all,
            // only shows the refusal and leaves the table empty.
            if (error && error->code == kBriefingGone) {
                // The screen leaves at once; its toast stays its second over the window.
                BriefingActions::showRefusal(error, nullptr);
                self->popSoon();
            } else {
                self->showRefusal(error);
            }
        });
}

// Brings everything derived from the briefing up to date: first the like flag and the shown lists,
// then the heights. The order matters, as relayout() builds the comment texts from
// replyDataSource().
void ZQBriefingDetailViewController::changeModel()
{
    if (!iBriefingModel)
        return;
    ZQBriefingListResultModel& briefing = *iBriefingModel;
    briefing.setIsFavour(BriefingActions::isLiked(briefing) ? QStringLiteral("1") : QStringLiteral("0"));
    BriefingActions::rebuildShownLists(briefing);
    relayout(true);
    relayout(false);
}

// Measures one part, the comments or the likes, so that a change in one does not lay out the other
// again. Needs iBriefingModel to be set; it is not checked here.
void ZQBriefingDetailViewController::relayout(bool comments)
{
    ZQBriefingListResultModel& briefing = *iBriefingModel;
    const float width = float(UIScreen::mainScreen().bounds().width());
    if (comments) {
        // Fresh lists, so that no entry of an earlier layout is left when the height is
        // calculated.
        briefing.setCompletionReplySource(ZQRecord::newList());
        briefing.setAttributedDataDetailReply(ZQRecord::newList());
        briefing.setReplyHeight(briefing.calculateReplyHeightInDetailWithWidth(width));
        // Comes after the measuring: the calculation works with the empty list set above, and only
        // then do the texts for display take its place.
        briefing.setAttributedDataDetailReply(YMTextData::findSingleAttrWith(briefing.replyDataSource()));
    } else {
        briefing.setAttributedDataFavour(ZQRecord::newList());
        briefing.setFavourHeight(briefing.calculateFavourHeightWithWidth(width));
    }
}

// Decides whether row 1 is the likes row. Row count, heights, cells and taps all ask here, so they
// agree on which row holds which comment.
bool ZQBriefingDetailViewController::hasLikes() const
{
    return iBriefingModel && iBriefingModel->favourArray() && !iBriefingModel->favourArray()->isEmpty();
}

// With likes, row 2 is comment 0; without them, row 1 is. The card's row 0 would give -2 or -1,
// which commentAt() answers with null.
int ZQBriefingDetailViewController::commentIndexForRow(int row) const { return row - (hasLikes() ? 2 : 1); }

std::shared_ptr<WFReplyBody> ZQBriefingDetailViewController::commentAt(qint64 position) const
{
    if (!iBriefingModel || !iBriefingModel->replyDataSource() || position < 0)
        return nullptr;
    // A position past the end yields an empty variant rather than an assertion, so callers have to
    // check the result for null.
    return recordCast<WFReplyBody>(iBriefingModel->replyDataSource()->value(position));
}

// --- The table.

int ZQBriefingDetailViewController::numberOfSectionsInTableView(UITableView*) { return 1; }

int ZQBriefingDetailViewController::numberOfRowsInSection(UITableView*, int)
{
    if (!iBriefingModel)
        return 0;
    const auto replies = iBriefingModel->replyDataSource();
    // The card, the likes row if there is one, then the comments: with likes and three comments, 5
    // rows.
    return 1 + (hasLikes() ? 1 : 0) + int(replies ? replies->size() : 0);
}

double ZQBriefingDetailViewController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    // The briefing needs no check here, because without one the table has no rows.
    if (indexPath.row == 0)
        return cardHeight(*iBriefingModel);
    if (indexPath.row == 1 && hasLikes())
        return kLikesRowHeight;
    // The text height was worked out by relayout(); a comment that cannot be read still gets the
    // extra height alone.
    const auto reply = commentAt(commentIndexForRow(indexPath.row));
    return double(reply ? reply->height() : 0) + kReplyExtraHeight;
}

UITableViewCell* ZQBriefingDetailViewController::cellForRowAtIndexPath(UITableView* tableView,
                                                                       const IndexPath& indexPath)
{
    QPointer<ZQBriefingDetailViewController> self(this);
    if (indexPath.row == 0) {
        auto* card = qobject_cast<ZQTheBriefingCell*>(
            tableView->dequeueReusableCellWithIdentifier(QString::fromLatin1(ZQTheBriefingCell::kReuseIdentifier)));
        if (!card)
            card = ZQTheBriefingCell::load(this);
        if (!card)
            return nullptr;
        // The same kind as cardHeight() measures with; if the two differed, the row's height would
        // not fit this card.
        card->iBriefingType = SizeUtil::setBriefingTypeStr(iDateType_);
        card->stampPath = indexPath;
        card->setDelegate(this);
        card->setController(this);
        iBriefingModel->setMessagePath(indexPath);
        card->cellForDataDetailSource(iBriefingModel);
        // Hooked up at every pass, since a card from the reuse queue still has the callbacks of
        // its former use.
        hookBriefingCard(card, this, *iBriefingModel, indexPath);
        card->backRelodate = [self, indexPath](bool introLaunched, bool planLaunched) {
            if (!self || !self->iBriefingModel)
                return;
            // The open or closed state is kept in the briefing, not in the card: the reload asks
            // for the height and the card anew, and both start from the briefing.
            self->iBriefingModel->setIsIntro(introLaunched);
            self->iBriefingModel->setIsJiHua(planLaunched);
            self->iTableView_->reloadRowsAtIndexPaths({indexPath}, UITableView::RowAnimation::None);
        };
        return card;
    }
    if (indexPath.row == 1 && hasLikes()) {
        return RecordActions::likesRow(
            tableView, this, [this](YMFavourCell* cell) { cell->setBriefingFavourViewWith(iBriefingModel); });
    }
    const int k = commentIndexForRow(indexPath.row);
    const auto reply = commentAt(k);
    // The fill function refers to indexPath by reference, so it has to run before this method
    // returns. The profile callback runs on a later tap and therefore holds a guarded pointer to
    // the screen.
    return RecordActions::commentRow(
        tableView, this, k, reply ? reply->replyID() : QString(),
        [this, k, &indexPath](YMReplyCell* cell) { cell->setBriefingReplyViewWith(iBriefingModel, k, indexPath.section); },
        [self](const QString& userID) {
            if (self)
                self->openProfile(userID);
        });
}

void ZQBriefingDetailViewController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // A tap on the card's row or on the likes row only loses its highlight.
    if (indexPath.row == 0 || (indexPath.row == 1 && hasLikes()))
        return;
    const int k = commentIndexForRow(indexPath.row);
    // The path carries the comment's index, not the table row: under a likes row, row 4 gives 2.
    chooseForComment(commentAt(k), k, IndexPath(0, k), false);
}

void ZQBriefingDetailViewController::scrollViewDidScroll(UIScrollView*)
{
    // Reads the member, not operationView(), so that scrolling does not create a pop-out that was
    // never opened.
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
}

// --- Profiles.

void ZQBriefingDetailViewController::openProfile(const QString& userID) { BriefingActions::openProfile(navigationController(), userID); }

void ZQBriefingDetailViewController::showPersonInfo(UIGestureRecognizer* recognizer)
{
    // The user's ID travels on the recognizer itself; a recognizer of another type opens nothing.
    if (auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer))
        openProfile(tap->userID());
}

void ZQBriefingDetailViewController::selectVisible(qint64, const QString& userID) { openProfile(userID); }

// --- The pop-out and likes.

WFPopView* ZQBriefingDetailViewController::operationView()
{
    // Made at the first request and then reused. Its callbacks hold the bare `this`, which works
    // because the destructor deletes the pop-out with the screen.
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void ZQBriefingDetailViewController::replyAction(YMButton* sender)
{
    if (!sender || !sender->appendIndexPath() || !iBriefingModel)
        return;
    WFPopView* pop = operationView();
    // A second press on the button closes the pop-out again. The like state is read at each
    // opening, so it is current after a like or a withdrawal.
    if (pop->shouldShowed())
        pop->dismiss();
    else
        pop->showAtView(iTableView_, RecordActions::popOutRect(iTableView_, *sender),
                        BriefingActions::isLiked(*iBriefingModel));
}

void ZQBriefingDetailViewController::addLike()
{
    if (!iBriefingModel)
        return;
    // The screen's record changes, and the feed hears of it, also when the
    // screen has closed before the service answered.
    const auto briefing = iBriefingModel;
    // Decided once, before the request. The answer's handler uses this same value, as the
    // briefing's like state may have changed by then.
    const bool withdraw = BriefingActions::isLiked(*briefing);
    QPointer<ZQBriefingDetailViewController> self(this);
    BriefingActions::like(view(), briefing->ID(), withdraw, [self, briefing, withdraw] {
        NotificationCenter& center = NotificationCenter::defaultCenter();
        if (withdraw) {
            const auto removed = BriefingActions::withdrawOwnLike(*briefing, BriefingActions::loginPerson()->ID());
            // When no like of the user's own was found to take out, the feed has nothing to change
            // and is told nothing.
            if (removed)
                center.post(QStringLiteral("delBriefingLikeNoti"), changeEntry(briefing->ID(), removed));
        } else {
            const auto person = BriefingActions::loginPerson();
            BriefingActions::appendLiker(*briefing, *person);
            center.post(QStringLiteral("addBriefingLikeNoti"), changeEntry(briefing->ID(), person));
        }
        // Redraws only if the screen is still there and still shows this very record. The whole
        // table is reloaded because the likes row may appear or vanish, which shifts the comment
        // rows.
        if (self && self->iBriefingModel == briefing) {
            self->changeModel();
            self->iTableView_->reloadData();
        }
    });
}

// --- Comments.

void ZQBriefingDetailViewController::openReplyBar(const std::shared_ptr<WFReplyBody>& target, qint64 position,
                                                  const std::optional<IndexPath>& barPath, const QString& text)
{
    // The member holds a single bar, so callers first close an open one or give up.
    replyView_ = RecordActions::openCommentInput(view(), this, target, barPath, text);
    replyTarget_ = target;
    // Without a target the bar comments on the briefing itself, and a position would mean nothing.
    replyIndex_ = target ? position : -1;
}

void ZQBriefingDetailViewController::replyMessage()
{
    // Closing an open bar also clears its target, so the new one addresses the briefing and no
    // longer a person.
    if (replyView_)
        destorySelf();
    openReplyBar(nullptr, -1, std::nullopt);
}

// Handles a tap on a comment from either route: one's own leads to the deletion sheet, another
// person's opens the bar as an answer to it. A null comment does nothing.
void ZQBriefingDetailViewController::chooseForComment(const std::shared_ptr<WFReplyBody>& comment, qint64 position,
                                                      const std::optional<IndexPath>& barPath, bool resetAfterSheet)
{
    if (!comment)
        return;
    if (comment->replyID() == BriefingActions::loginPerson()->ID()) {
        // One's own comment is offered for deletion only; the sheet acts
        // on the comment it was opened for.
        const QString commentID = comment->messageID();
        QPointer<ZQBriefingDetailViewController> self(this);
        UIActionSheet::showInView(view(), QStringLiteral("删除评论？"), QStringLiteral("取消"), QStringLiteral("确定"),
                                  {}, [self, commentID, position, resetAfterSheet](int index) {
                                      if (!self)
                                          return;
                                      // Only index 0 deletes; any other choice leaves the comment
                                      // alone.
                                      if (index == 0)
                                          self->deleteComments(commentID, position);
                                      // Undoes the index that clickRichText() set before the sheet
                                      // opened. If a bar has been opened in the meantime, the
                                      // index belongs to that bar and stays.
                                      if (resetAfterSheet && !self->replyView_)
                                          self->replyIndex_ = -1;
                                  });
        return;
    }
    // A bar already open keeps its target and its text; tapping another comment does not redirect
    // it.
    if (replyView_)
        return;
    openReplyBar(comment, position, barPath);
}

void ZQBriefingDetailViewController::clickRichText(const std::optional<IndexPath>& path, qint64 replyIndex)
{
    // The pop-out closes even when an open bar makes the tap do nothing else.
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
    if (replyView_)
        return;
    replyIndex_ = replyIndex;
    chooseForComment(commentAt(replyIndex), replyIndex, path, true);
}

void ZQBriefingDetailViewController::longClickRichText(const std::optional<IndexPath>&, qint64) {}

void ZQBriefingDetailViewController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& tag)
{
    // What the bar answers was taken when it opened.
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    // Target and position are copied now, because destorySelf() clears both members and may run
    // before the service answers.
    const qint64 position = replyIndex_;
    // What counts as acceptable text depends on whether the comment answers someone.
    if (!iBriefingModel || !BriefingActions::acceptsCommentText(text, target != nullptr))
        return;
    const auto briefing = iBriefingModel;
    QPointer<ZQBriefingDetailViewController> self(this);
    BriefingActions::comment(
        briefing->ID(), text, target,
        [self, briefing](const std::shared_ptr<WFReplyBody>& reply) {
            // The record and the feed are updated even when the screen has closed; the captured
            // pointer keeps the briefing alive until then.
            BriefingActions::appendComment(*briefing, reply);
            NotificationCenter::defaultCenter().post(QStringLiteral("addBriefingCommentNoti"),
                                                     changeEntry(briefing->ID(), reply));
            if (self && self->iBriefingModel == briefing) {
                // Only the comments are measured again; the likes have not changed.
                self->relayout(true);
                self->iTableView_->reloadData();
            }
        },
        [self, target, position, tag, text](const std::optional<Error>& error) {
            if (!self)
                return;
            self->showRefusal(error);
            // Nothing typed is lost: the bar comes back with the text and its
            // target, after the sent bar has gone (offline the refusal comes
            // before the send returns).
            Dispatch::async(self.data(), [self, target, position, tag, text] {
                if (!self)
                    return;
                // A bar opened since the sending gives way, so that two are never on screen
                // together.
                if (self->replyView_)
                    self->destorySelf();
                self->openReplyBar(target, position, tag, text);
            });
        });
}

// Takes the bar away and resets target and index with it, so that nothing of an old answer reaches
// the next bar. Without a bar it only does the reset.
void ZQBriefingDetailViewController::destorySelf()
{
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyTarget_.reset();
    replyIndex_ = -1;
}

// The comment is found by its ID and the position is not used, as the list may change while the
// sheet is open or the request runs.
void ZQBriefingDetailViewController::deleteComments(const QString& commentID, qint64)
{
    if (!iBriefingModel)
        return;
    const auto briefing = iBriefingModel;
    QPointer<ZQBriefingDetailViewController> self(this);
    BriefingActions::deleteComment(
        commentID,
        [self, briefing, commentID] {
            // Set before the screen is looked at, so that it holds even when the screen has
            // closed. Unlike an added comment, a deletion posts no notification here.
            RefreshFlagTool::instance().setReloadBeiefingData(true);
            const bool removed = BriefingActions::removeComment(*briefing, commentID);
            // When the comment was no longer in the list, rows and heights are still right and
            // nothing is redrawn.
            if (removed && self && self->iBriefingModel == briefing) {
                self->relayout(true);
                self->iTableView_->reloadData();
            }
        },
        [self](const std::optional<Error>& error) {
            if (self)
                self->showRefusal(error);
        });
}

// --- The briefing.

void ZQBriefingDetailViewController::editBrifing(const QString&, const std::optional<IndexPath>&)
{
    UINavigationController* navigation = navigationController();
    if (!iBriefingModel || !navigation)
        return;
    // Nothing is read back here; this screen takes over edited values in modifyBriefingDetail().
    navigation->pushViewController(BriefingActions::newEditor(*iBriefingModel, true), true);
}

void ZQBriefingDetailViewController::modifyBriefingDetail(const Notification& notification)
{
    // Notifications reach every open detail screen, so one for another briefing is dropped by its
    // ID.
    if (!iBriefingModel || notification.userInfo.value(QStringLiteral("ID")).toString() != iBriefingModel->ID())
        return;
    const QVariantList edit = notification.object.toList();
    // The object is a list in fixed order: work plan, intro, persons. A shorter one is ignored as
    // a whole, so no edit is taken over in part.
    if (edit.size() < 3)
        return;
    iBriefingModel->setWorkPlan(edit.at(0).toString());
    iBriefingModel->setIntro(edit.at(1).toString());
    // The persons are copied into a new list, so the briefing does not share one with the sender.
    // They may come as a shared list or a plain one; a value that is neither leaves the list
    // empty.
    auto persons = ZQRecord::newList();
    const QVariant range = edit.at(2);
    if (range.canConvert<ListPtr>() && range.value<ListPtr>())
        *persons = *range.value<ListPtr>();
    else
        *persons = range.toList();
    iBriefingModel->setScopeUser(persons);
    // No relayout() is needed: likes and comments are unchanged, and cardHeight() measures the
    // card afresh during the reload.
    iTableView_->reloadData();
}

void ZQBriefingDetailViewController::deleteBrifing(const QString& briefingID, const std::optional<IndexPath>&)
{
    QPointer<ZQBriefingDetailViewController> self(this);
    BriefingActions::confirmDeletion(
        briefingID,
        [self] {
            // Set whether or not the screen still exists, since the briefing is deleted either
            // way.
            RefreshFlagTool::instance().setReloadBeiefingData(true);
            if (self)
                self->popSoon();
        },
        [self](const std::optional<Error>& error) {
            if (self)
                self->showRefusal(error);
        });
}

void ZQBriefingDetailViewController::popSoon()
{
    QPointer<ZQBriefingDetailViewController> self(this);
    Dispatch::after(kPopDelayMs, this, [self] {
        UINavigationController* navigation = self ? self->navigationController() : nullptr;
        // The user may have gone back or opened another screen during the delay; popping without
        // this check would then close the wrong one.
        if (navigation && navigation->topViewController() == self.data())
            navigation->popViewController(true);
    });
}

void ZQBriefingDetailViewController::showRefusal(const std::optional<Error>& error)
{
    // Shown over this screen's own view, so it suits refusals after which the screen stays open.
    BriefingActions::showRefusal(error, view());
}
