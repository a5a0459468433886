// What a record row of the home feed starts: the like and comment pop-out,
// likes, comments and answers, deleting one's own comment or record, and
// the likes and comments made in a record's detail opened from the feed.
// Each action keeps the record and comment its first tap showed; only the
// record of that ID changes when the service has answered.
#include "home/ZQHomePageViewController.h"

#include "foundation/NotificationCenter.h"
#include "timeline/WFActionSheet.h"
#include "timeline/WFMessageBody.h"
#include "timeline/WFPopView.h"
#include "timeline/WFReplyBody.h"
#include "timeline/YMTextData.h"
#include "toolkit/HudToast.h"
#include "ui/UITableView.h"

namespace {

// The record detail opened from the feed reports as the home page.
constexpr unsigned kFromHome = 0;


} // namespace

WFPopView* ZQHomePageViewController::operationView()
{
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void ZQHomePageViewController::dismissPopOut()
{
    if (operationView_)
        operationView_->dismiss();
}

std::shared_ptr<YMTextData> ZQHomePageViewController::rowOfRecord(const QString& recordID) const
{
    return feed_.rowOfRecord(recordID);
}

RecordActions::Target ZQHomePageViewController::writeTarget(const QString& recordID)
{
    QPointer<ZQHomePageViewController> self(this);
    RecordActions::Target target;
    target.recordID = recordID;
    target.row = [self, recordID] { return self ? self->rowOfRecord(recordID) : nullptr; };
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

void ZQHomePageViewController::replyAction(YMButton* sender)
{
    if (!sender || !sender->appendIndexPath())
        return;
    const QRectF target = RecordActions::popOutRect(tableView(), *sender);
    WFPopView* pop = operationView();
    if (pop->shouldShowed()) {
        pop->dismiss();
        return;
    }
    selectedIndexPath = *sender->appendIndexPath();
    const auto data = feed_.rowAt(selectedIndexPath.section, selectedIndexPath.row);
    if (!data || !data->messageBody())
        return;
    popRecord_ = data->messageBody()->posterID();
    popRow_ = data;
    pop->showAtView(tableView(), target, data->hasFavour());
}

void ZQHomePageViewController::addLike()
{
    const auto shown = rowOfRecord(popRecord_);
    const auto data = shown ? shown : popRow_;
    if (!data || !data->messageBody())
        return;
    RecordActions::like(view(), writeTarget(popRecord_), data->messageBody()->isFavour());
}

void ZQHomePageViewController::openReplyInput(const QString& recordID, const std::shared_ptr<WFReplyBody>& answered,
                                              qint64 index, const std::optional<IndexPath>& tag,
                                              const QString& text)
{
    replyView = RecordActions::openCommentInput(view(), this, answered, tag, text);
    replyRecord_ = recordID;
    replyTarget_ = answered;
    replyIndex = answered ? index : -1;
}

void ZQHomePageViewController::replyMessage()
{
    if (replyView)
        destorySelf();
    openReplyInput(popRecord_, nullptr, -1, selectedIndexPath);
}

void ZQHomePageViewController::clickRichText(const std::optional<IndexPath>& path, qint64 index)
{
    dismissPopOut();
    replyIndex = index;
    const auto data = path ? feed_.rowAt(path->section, path->row) : nullptr;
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

void ZQHomePageViewController::YMReplyInputWithReply(const QString& text, const std::optional<IndexPath>& replyTag)
{
    if (text.isEmpty())
        return;
    // What the bar was opened for, not what its row shows now.
    const QString recordID = replyRecord_;
    const std::shared_ptr<WFReplyBody> answered = replyTarget_;
    const qint64 index = replyIndex;
    QPointer<ZQHomePageViewController> self(this);
    RecordActions::comment(writeTarget(recordID), text, answered, [self, recordID, answered, index, replyTag, text] {
        // Nothing typed is lost: the bar comes back with it and its target.
        if (!self)
            return;
        if (self->replyView)
            self->destorySelf();
        self->openReplyInput(recordID, answered, index, replyTag, text);
    });
}

void ZQHomePageViewController::destorySelf()
{
    if (replyView) {
        replyView->removeFromSuperview();
        replyView = nullptr;
    }
    replyIndex = -1;
    replyRecord_.clear();
    replyTarget_.reset();
}

void ZQHomePageViewController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    const QString recordID = sheetRecord_;
    const auto comment = sheetComment_;
    sheetRecord_.clear();
    sheetComment_.reset();
    if (buttonIndex == 0 && qobject_cast<WFActionSheet*>(sheet))
        RecordActions::deleteComment(writeTarget(recordID), comment, QStringLiteral("删除中"));
    replyIndex = -1;
}

void ZQHomePageViewController::deleteRecord(YMButton* sender)
{
    const auto data = sender && sender->appendIndexPath()
                          ? feed_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
                          : nullptr;
    if (!data || !data->messageBody())
        return;
    const QString recordID = data->messageBody()->posterID();
    QPointer<ZQHomePageViewController> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(recordID), [self, recordID] {
        if (!self)
            return;
        self->feed_.removeRecord(recordID);
        self->tableView()->reloadData();
    });
}

// --- What the record detail opened from the feed reports.

void ZQHomePageViewController::observeRecordChanges()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const auto name = [](qint32 change) {
        return ZQRecordDetailController::notiTypeName(kFromHome, change).value_or(QString());
    };
    centre.addObserver(this, name(ZQRecordDetailController::Like),
                       [this](const Notification& n) { addHomepageLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Unlike),
                       [this](const Notification& n) { delHomepageLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Comment),
                       [this](const Notification& n) { addHomepageComment(n); });
}

void ZQHomePageViewController::addHomepageLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (!feed_.addLiker(recordID, value))
        return;
    // Shown at once: the liker is on the row when the detail is left.
    loadTextData();
    tableView()->reloadData();
}

void ZQHomePageViewController::delHomepageLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (!feed_.removeLiker(recordID, value))
        return;
    loadTextData();
    tableView()->reloadData();
}

void ZQHomePageViewController::addHomepageComment(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (!feed_.addComment(recordID, value))
        return;
    loadTextData();
    tableView()->reloadData();
}
