// What a record row of a detail screen's timeline answers: its pictures,
// comment lines, fold button, record text, place, poster and source line,
// and the likes, comments and deletions started from its buttons. The
// three screens share this; what differs is data: the deal's status guard,
// the wait text of a comment deletion and the notification names.
#include "detail/DetailFrame.h"

#include "foundation/NotificationCenter.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "timeline/WFActionSheet.h"
#include "timeline/WFMessageBody.h"
#include "timeline/WFPopView.h"
#include "timeline/WFReplyBody.h"
#include "timeline/WXTHModel.h"
#include "timeline/YMTapGestureRecongnizer.h"
#include "timeline/YMTextData.h"
#include "toolkit/HudToast.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

namespace {

unsigned fromTypeOf(DetailSummary::Kind kind)
{
    switch (kind) {
    case DetailSummary::Kind::Customer:
        return 1;
    case DetailSummary::Kind::Deal:
        return 2;
    case DetailSummary::Kind::Contact:
        return 3;
    }
    return 1;
}


} // namespace

WFPopView* DetailFrame::operationView()
{
    if (!operationView_)
        setOperationView(RecordActions::newPopOut(
            this, [this] { replyMessage(); }, [this] { addLike(); }));
    return operationView_;
}

void DetailFrame::wireRow(YMTableViewCell* cell, const IndexPath& indexPath)
{
    // A reused row drops the targets its earlier record left.
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        button->removeTarget(this);
    cell->replyBtn()->addTarget(
        this, [this](UIControl* sender) { replyAction(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    cell->delButton()->addTarget(
        this, [this](UIControl* sender) { deleteRecord(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    cell->locationLbl()->addTarget(
        this, [this](UIControl* sender) { showMapLocation(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    const auto data = timeline_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    ZQRecordDetailController::replaceNameTap(
        cell->userNameLbl(), this, body ? body->posterUserID() : QString(),
        [this](UIGestureRecognizer* tap) { showPersonInfo(tap); });
    if (YMButton* origin = cell->fromButton(); origin && kind_ == DetailSummary::Kind::Customer) {
        origin->removeTarget(this);
        origin->setAppendIndexPath(indexPath);
        origin->addTarget(
            this, [this](UIControl* sender) { showFormInfo(qobject_cast<YMButton*>(sender)); },
            UIControl::TouchUpInside);
    }
}

// --- Taps (nothing is sent).

void DetailFrame::showImageViewWithImageViews(const ListPtr& pictures, int tag)
{
    RecordActions::showPictures(view(), pictures, tag);
}

void DetailFrame::changeFoldState(const std::shared_ptr<YMTextData>&, int)
{
    // The row already flipped its record's fold: only its height changes.
    tableView()->reloadData();
}

void DetailFrame::jumpRecordDetail(const std::optional<IndexPath>& path)
{
    if (path)
        openRecordDetail(*path);
}

void DetailFrame::showMapLocation(YMButton* sender)
{
    const auto data =
        sender && sender->appendIndexPath()
            ? timeline_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
            : nullptr;
    if (data && data->messageBody())
        RecordActions::showPlace(navigationController(), *data->messageBody());
}

void DetailFrame::showPersonInfo(UIGestureRecognizer* recognizer)
{
    auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer);
    if (!tap)
        return;
    auto person = std::make_shared<WXClickModel>();
    person->setID(tap->userID());
    showPersonOfItem(person);
}

void DetailFrame::showFormInfo(YMButton* sender)
{
    if (!sender || kind_ != DetailSummary::Kind::Customer)
        return;
    const QString type = sender->objType();
    // A customer, a contact or a deal; a record's other sources open nothing.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4"))
        return;
    auto item = std::make_shared<WXClickModel>();
    item->setID(sender->objID());
    item->setObjType(type);
    openDynamicItem(item);
}

void DetailFrame::clickRichText(const std::optional<IndexPath>& path, qint64 index)
{
    dismissPopOut();
    replyIndex = index;
    const auto data = path ? timeline_.rowAt(path->section, path->row) : nullptr;
    const auto body = data ? data->messageBody() : nullptr;
    if (!body || !body->posterReplies() || index < 0 || index >= body->posterReplies()->size())
        return;
    const auto comment = recordCast<WFReplyBody>(body->posterReplies()->at(index));
    if (!comment)
        return;
    if (DetailTimeline::byLoginUser(*comment)) {
        sheetRecord_ = body->posterID();
        sheetComment_ = comment;
        RecordActions::showCommentSheet(this, view(), *path);
        return;
    }
    if (replyView)
        return;
    openReplyInput(body->posterID(), comment, index, path);
}

// --- The pop-out, likes and comments.

bool DetailFrame::dealAllows(const QString& action) const
{
    if (kind_ != DetailSummary::Kind::Deal || !headModel)
        return true;
    // Read at every tap: a deal stalled or voided from the menu refuses at once.
    const int status = headModel->business_status().toInt();
    if (status == 3) {
        HudToast::showError(QStringLiteral("生意已经作废，不可以%1").arg(action));
        return false;
    }
    if (status == 2) {
        HudToast::showError(QStringLiteral("生意已经停滞，不可以%1").arg(action));
        return false;
    }
    return true;
}

void DetailFrame::replyAction(YMButton* sender)
{
    if (!dealAllows(QStringLiteral("评论")))
        return;
    if (!sender || !sender->appendIndexPath())
        return;
    const QRectF target = RecordActions::popOutRect(tableView(), *sender);
    WFPopView* pop = operationView();
    if (pop->shouldShowed()) {
        pop->dismiss();
        return;
    }
    selectedIndexPath = *sender->appendIndexPath();
    const auto data = timeline_.rowAt(selectedIndexPath.section, selectedIndexPath.row);
    if (!data || !data->messageBody())
        return;
    popRecord_ = data->messageBody()->posterID();
    popRow_ = data;
    pop->showAtView(tableView(), target, data->hasFavour());
}

std::shared_ptr<YMTextData> DetailFrame::rowOfRecord(const QString& recordID) const
{
    return timeline_.rowOfRecord(recordID);
}

RecordActions::Target DetailFrame::writeTarget(const QString& recordID)
{
    QPointer<DetailFrame> self(this);
    RecordActions::Target target;
    target.recordID = recordID;
    target.row = [self, recordID] { return self ? self->rowOfRecord(recordID) : nullptr; };
    // Only the changed row is measured again.
    target.redraw = [self, recordID](bool comments) {
        const auto data = self ? self->rowOfRecord(recordID) : nullptr;
        if (data) {
            DetailTimeline::remeasure(*data, comments, float(self->view()->frame().width()));
            self->tableView()->reloadData();
        }
        HudToast::hideHUD();
    };
    return target;
}

void DetailFrame::addLike()
{
    // The pop-out's record, as shown now; the row it opened on if none is.
    const auto shown = rowOfRecord(popRecord_);
    const auto data = shown ? shown : popRow_;
    if (!data || !data->messageBody())
        return;
    RecordActions::like(view(), writeTarget(popRecord_), data->messageBody()->isFavour());
}

void DetailFrame::openReplyInput(const QString& recordID,
                                 const std::shared_ptr<WFReplyBody>& answered, qint64 index,
                                 const std::optional<IndexPath>& tag, const QString& text)
{
    replyView = RecordActions::openCommentInput(view(), this, answered, tag, text);
    replyRecord_ = recordID;
    replyTarget_ = answered;
    replyIndex = answered ? index : -1;
}

void DetailFrame::replyMessage()
{
    if (replyView)
        destorySelf();
    openReplyInput(popRecord_, nullptr, -1, selectedIndexPath);
}

void DetailFrame::YMReplyInputWithReply(const QString& text,
                                        const std::optional<IndexPath>& replyTag)
{
    if (text.isEmpty())
        return;
    // What the input was opened for, not what its row shows now.
    const QString recordID = replyRecord_;
    const std::shared_ptr<WFReplyBody> answered = replyTarget_;
    const qint64 index = replyIndex;
    QPointer<DetailFrame> self(this);
    RecordActions::comment(writeTarget(recordID), text, answered,
                           [self, recordID, answered, index, replyTag, text] {
                               // Nothing typed is lost: the input comes back with it and its
                               // target.
                               if (!self)
                                   return;
                               if (self->replyView)
                                   self->destorySelf();
                               self->openReplyInput(recordID, answered, index, replyTag, text);
                           });
}

void DetailFrame::destorySelf()
{
    if (replyView) {
        replyView->removeFromSuperview();
        replyView = nullptr;
    }
    replyIndex = -1;
    replyRecord_.clear();
    replyTarget_.reset();
}

// --- Deletions.

void DetailFrame::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    const QString recordID = sheetRecord_;
    const auto comment = sheetComment_;
    sheetRecord_.clear();
    sheetComment_.reset();
    if (buttonIndex == 0 && qobject_cast<WFActionSheet*>(sheet) &&
        dealAllows(QStringLiteral("删除评论"))) {
        const QString wait = kind_ == DetailSummary::Kind::Customer ? QStringLiteral("加载中…")
                                                                    : QStringLiteral("删除中");
        RecordActions::deleteComment(writeTarget(recordID), comment, wait);
    }
    replyIndex = -1;
}

void DetailFrame::deleteRecord(YMButton* sender)
{
    if (!dealAllows(QStringLiteral("删除记录")))
        return;
    const auto data =
        sender && sender->appendIndexPath()
            ? timeline_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
            : nullptr;
    if (!data || !data->messageBody())
        return;
    const QString recordID = data->messageBody()->posterID();
    QPointer<DetailFrame> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(recordID), [self, recordID] {
        if (!self)
            return;
        self->timeline_.removeRecord(recordID);
        self->tableView()->reloadData();
    });
}

// --- What the record detail screen reports.

void DetailFrame::observeRecordChanges()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const unsigned from = fromTypeOf(kind_);
    const auto name = [from](qint32 change) {
        return ZQRecordDetailController::notiTypeName(from, change).value_or(QString());
    };
    centre.addObserver(this, name(ZQRecordDetailController::Like),
                       [this](const Notification& n) { addRecordLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Unlike),
                       [this](const Notification& n) { delRecordLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Comment),
                       [this](const Notification& n) { addRecordComment(n); });
}

void DetailFrame::rebuildRows()
{
    timeline_.loadTextData(segIndex != kRecordsSegment, float(view()->frame().width()));
    tableView()->reloadData();
}

void DetailFrame::addRecordLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (timeline_.addLiker(recordID, value))
        rebuildRows();
}

void DetailFrame::delRecordLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (timeline_.removeLiker(recordID, value))
        rebuildRows();
}

void DetailFrame::addRecordComment(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (timeline_.addComment(recordID, value))
        rebuildRows();
}
