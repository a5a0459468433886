// The record detail screen's likes, comments and deletions: the writes
// every timeline shares (RecordActions) aimed at this screen's record and
// views.
#include "recordscreens/ZQRecordDetailController.h"

#include "foundation/DebugLog.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFActionSheet.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMTextData.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/RefreshFlagTool.h"
#include "server/TarnUserManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/Style.h"
#include "ui/UIAlertView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <array>

namespace {

const QString kDeleting = QStringLiteral("删除中");

// Gives an empty user when nobody is logged in, so callers can read ID() without a null check.
std::shared_ptr<ZQCRMUserModel> loginUser()
{
    auto user = TarnUserManager::shareUserManager().getLoginUser();
    return user ? user : std::make_shared<ZQCRMUserModel>();
}

} // namespace

// --- The record detail screen.

void ZQRecordDetailController::resetRefreshFlag() { RecordActions::raiseRefreshFlag(fromType); }

// Bundles what RecordActions needs to change this record: its ID, the row to change, the way to
// redraw and the opener's code. messageData and its body must already be loaded.
RecordActions::Target ZQRecordDetailController::writeTarget()
{
    QPointer<ZQRecordDetailController> self(this);
    const auto data = messageData;
    RecordActions::Target target;
    target.recordID = data->messageBody()->posterID();
    // The screen shows a copy of its opener's row: it changes that copy,
    // and redraws while it lives.
    target.row = [data] { return data; };
    // The answer may arrive after the screen is closed. Then there is nothing to redraw, but the
    // waiting message still has to go.
    target.redraw = [self](bool comments) {
        if (self)
            self->redrawAfterChange(comments);
        else
            HudToast::hideHUD();
    };
    target.fromType = fromType;
    return target;
}

// Refreshes the model after a write and reloads the table. The flag tells comments (true) from
// likes (false), so only the changed part's cached text is emptied and measured again.
void ZQRecordDetailController::redrawAfterChange(bool comments)
{
    YMTextData& d = *messageData;
    const float width = float(view()->frame().width());
    if (comments) {
        if (d.completionReplySource())
            d.completionReplySource()->clear();
        if (d.attributedDataDetailReply())
            d.attributedDataDetailReply()->clear();
        d.setReplyHeight(d.calculateReplyHeightInDetailWithWidth(width));
        // The measured total is replaced by 0. heightForRowAtIndexPath takes the comment heights
        // from the replies themselves and does not read this total.
        d.setReplyHeight(0);
    } else {
        if (d.attributedDataFavour())
            d.attributedDataFavour()->clear();
        d.setFavourHeight(d.calculateFavourHeightWithWidth(width));
    }
    d.setFavourHeight(0);
    // Unfolded, so row 0 uses the full text height.
    d.setFoldOrNot(false);
    d.setIslessLimit(true);
    mainTable_->reloadData();
    HudToast::hideHUD();
}

// --- The pop-out.

WFPopView* ZQRecordDetailController::operationView()
{
    // Built on first use and then reused; the destructor deletes it.
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void ZQRecordDetailController::replyAction(YMButton* sender)
{
    if (!sender || !sender->appendIndexPath())
        return;
    const QRectF target = RecordActions::popOutRect(mainTable_, *sender);
    // A second tap on the button closes the pop-out that the first one opened.
    WFPopView* pop = operationView();
    if (pop->shouldShowed())
        pop->dismiss();
    else
        pop->showAtView(mainTable_, target, messageData->hasFavour());
}

void ZQRecordDetailController::scrollViewDidScroll(UIScrollView*)
{
    // The pop-out was placed for the row's position at the tap, so it is closed as soon as the
    // table moves.
    if (operationView_ && operationView_->shouldShowed())
        operationView_->dismiss();
}

// --- Likes.

void ZQRecordDetailController::addLike()
{
    RecordActions::like(view(), writeTarget(), messageData->messageBody()->isFavour());
}

// --- Comments.

void ZQRecordDetailController::openReplyBar(const std::shared_ptr<WFReplyBody>& target, int replyIndex,
                                            const QString& text)
{
    // The reverse of commentIndexForRow: the first comment is row 2 below a likes row and row 1
    // without one. Without a target the text is a comment on the record itself and has no row.
    const std::optional<IndexPath> tag =
        target ? std::optional<IndexPath>(IndexPath(0, replyIndex + (hasLikes() ? 2 : 1))) : std::nullopt;
    replyView_ = RecordActions::openCommentInput(view(), this, target, tag, text);
    replyTarget_ = target;
    replyIndex_ = target ? replyIndex : -1;
}

void ZQRecordDetailController::replyMessage()
{
    // An open bar is removed together with its target, so a new comment is not sent as a reply to
    // the earlier one.
    if (replyView_)
        destorySelf();
    openReplyBar(nullptr, -1);
}

void ZQRecordDetailController::didSelectRowAtIndexPath(UITableView* tableView, const IndexPath& indexPath)
{
    tableView->deselectRowAtIndexPath(indexPath, true);
    // The record row and the likes row are not comments and do not answer to a tap here.
    if (indexPath.row == 0 || (indexPath.row == 1 && hasLikes()))
        return;
    const int k = commentIndexForRow(indexPath.row);
    const auto comment = recordCast<WFReplyBody>(messageData->messageBody()->posterReplies()->value(k));
    if (!comment)
        return;
    // The user's own comment offers deletion instead of a reply. The sheet carries the row, which
    // actionSheet turns back into a comment index.
    if (comment->replyID() == loginUser()->ID()) {
        RecordActions::showCommentSheet(this, view(), IndexPath(0, indexPath.row));
        return;
    }
    // Unlike replyMessage, a tap on a comment leaves an open bar and its target as they are.
    if (replyView_)
        return;
    openReplyBar(comment, k);
}

// The row tag passed in is ignored; replyTarget_ and replyIndex_ say who is answered. Both are
// copied into the callback, since destorySelf resets the fields.
void ZQRecordDetailController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>&)
{
    // The target was taken when the bar opened: later changes to the list
    // cannot make the reply answer someone else.
    const std::shared_ptr<WFReplyBody> target = replyTarget_;
    const int targetIndex = int(replyIndex_);
    QPointer<ZQRecordDetailController> self(this);
    RecordActions::comment(writeTarget(), text, target, [self, target, targetIndex, text] {
        // Nothing typed is lost: the bar comes back with the text and its target.
        if (!self)
            return;
        // A bar opened in the meantime is replaced, so two are not shown at once.
        if (self->replyView_)
            self->destorySelf();
        self->openReplyBar(target, targetIndex, text);
    });
}

// Closes the reply bar and forgets whom it was answering; -1 stands for no comment. It can be
// called with no bar open.
void ZQRecordDetailController::destorySelf()
{
    if (replyView_)
        replyView_->removeFromSuperview();
    replyView_ = nullptr;
    replyTarget_.reset();
    replyIndex_ = -1;
}

void ZQRecordDetailController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    auto* commentSheet = qobject_cast<WFActionSheet*>(sheet);
    // Only button 0 of a comment sheet deletes; other sheets and buttons just reset the reply
    // index.
    if (buttonIndex == 0 && commentSheet) {
        const int k = commentIndexForRow(commentSheet->actionIndex().row);
        const auto comment = recordCast<WFReplyBody>(messageData->messageBody()->posterReplies()->value(k));
        RecordActions::deleteComment(writeTarget(), comment, kDeleting);
    }
    replyIndex_ = -1;
}

// --- The record.

void ZQRecordDetailController::deleteRecord()
{
    QPointer<ZQRecordDetailController> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(), [self] {
        // The deletion is confirmed later, so the screen and its navigation controller are checked
        // again before leaving.
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
}
