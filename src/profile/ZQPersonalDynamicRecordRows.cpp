// The personal feed's table: day headers, record and dynamics rows, what a
// tap on or inside a row opens, and the writes of a record row (likes,
// comments and answers, deleting one's own comment or the record) with the
// changes the record detail opened from here reports back.
#include "profile/ZQPersonalDynamicRecordController.h"

#include "detail/DetailFrame.h"
#include "foundation/NotificationCenter.h"
#include "records/WXClickModel.h"
#include "timeline/BZVoiceBubble.h"
#include "timeline/WFActionSheet.h"
#include "timeline/WFMessageBody.h"
#include "timeline/WFPopView.h"
#include "timeline/WFReplyBody.h"
#include "timeline/YMDynamicCell.h"
#include "timeline/YMTapGestureRecongnizer.h"
#include "timeline/YMTextData.h"
#include "toolkit/HudToast.h"
#include "ui/RefreshHeader.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

namespace {

const QString kRecordCellIdentifier = QStringLiteral("ILTableViewCell");
const QString kDynamicCellIdentifier = QStringLiteral("YMDynamicCell");
// The record detail opened from here reports as the personal feed.
constexpr unsigned kFromPersonalFeed = 4;

} // namespace

int ZQPersonalDynamicRecordController::numberOfSectionsInTableView(UITableView*) { return int(feed_.dataDict.size()); }

int ZQPersonalDynamicRecordController::numberOfRowsInSection(UITableView*, int section) { return feed_.rowCount(section); }

double ZQPersonalDynamicRecordController::heightForRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    return feed_.rowHeight(indexPath.section, indexPath.row, dynamics());
}

double ZQPersonalDynamicRecordController::heightForHeaderInSection(UITableView*, int)
{
    return DetailTimeline::kDayHeaderHeight;
}

UIView* ZQPersonalDynamicRecordController::viewForHeaderInSection(UITableView*, int section)
{
    return feed_.dayHeader(section, view()->frame().width());
}

UITableViewCell* ZQPersonalDynamicRecordController::cellForRowAtIndexPath(UITableView* table, const IndexPath& indexPath)
{
    QPointer<ZQPersonalDynamicRecordController> self(this);
    if (dynamics()) {
        auto* cell = qobject_cast<YMDynamicCell*>(table->dequeueReusableCellWithIdentifier(kDynamicCellIdentifier));
        if (!cell)
            cell = new YMDynamicCell(UITableViewCell::CellStyle::Default, kDynamicCellIdentifier);
        if (const auto data = feed_.tableDataSource.isEmpty() ? nullptr : feed_.rowAt(indexPath.section, indexPath.row)) {
            const QRectF frame(0, 0, UIScreen::mainScreen().bounds().width(), DetailTimeline::dynamicRowHeight(*data));
            cell->setFrame(frame);
            cell->contentView()->setFrame(frame);
            cell->setDynamicViewWith(data);
        }
        // "张三的动态" names 张三's titles "张三的称号".
        QString name = showTitle;
        name.remove(QStringLiteral("的动态"));
        const QString titlesTitle = QStringLiteral("%1的称号").arg(name);
        cell->setSelDynamicBlock([self, titlesTitle](const std::shared_ptr<WXClickModel>& item) {
            if (self)
                DetailFrame::openItem(self->navigationController(), item, titlesTitle);
        });
        return cell;
    }
    auto* cell = qobject_cast<YMTableViewCell*>(table->dequeueReusableCellWithIdentifier(kRecordCellIdentifier));
    if (!cell)
        cell = new YMTableViewCell(UITableViewCell::CellStyle::Default, kRecordCellIdentifier);
    cell->setStampPath(indexPath);
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        if (button)
            button->setAppendIndexPath(indexPath);
    cell->setDelegate(this);
    cell->setSelYMCellBlock([self](const std::shared_ptr<WXClickModel>& item) {
        if (self)
            DetailFrame::showPerson(self->navigationController(), item);
    });
    const auto data = feed_.sections.isEmpty() ? nullptr : feed_.rowAt(indexPath.section, indexPath.row);
    if (!data)
        return cell;
    data->setMessagePath(indexPath);
    cell->setHomePageYMViewWith(data);
    wireRow(cell, indexPath);
    const auto body = data->messageBody();
    if (!body || !body->isVoice()) {
        // No bubble of the row's earlier record stays.
        if (UIView* voice = cell->viewWithTag(YMTableViewCell::kVoiceTag))
            voice->removeFromSuperview();
    }
    return cell;
}

void ZQPersonalDynamicRecordController::wireRow(YMTableViewCell* cell, const IndexPath& indexPath)
{
    // A reused row drops the targets its earlier record left.
    for (YMButton* button : {cell->replyBtn(), cell->delButton(), cell->locationLbl()})
        button->removeTarget(this);
    cell->replyBtn()->addTarget(
        this, [this](UIControl* sender) { replyAction(qobject_cast<YMButton*>(sender)); }, UIControl::TouchUpInside);
    cell->delButton()->addTarget(
        this, [this](UIControl* sender) { deleteRecord(qobject_cast<YMButton*>(sender)); }, UIControl::TouchUpInside);
    cell->locationLbl()->addTarget(
        this, [this](UIControl* sender) { showMapLocation(qobject_cast<YMButton*>(sender)); },
        UIControl::TouchUpInside);
    const auto data = feed_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    ZQRecordDetailController::replaceNameTap(cell->userNameLbl(), this, body ? body->posterUserID() : QString(),
                                             [this](UIGestureRecognizer* tap) { showPersonInfo(tap); });
    if (YMButton* origin = cell->fromButton()) {
        origin->removeTarget(this);
        origin->setAppendIndexPath(indexPath);
        origin->addTarget(
            this, [this](UIControl* sender) { showFormInfo(qobject_cast<YMButton*>(sender)); },
            UIControl::TouchUpInside);
    }
}

void ZQPersonalDynamicRecordController::didSelectRowAtIndexPath(UITableView*, const IndexPath& indexPath)
{
    if (!dynamics())
        openRecordDetail(indexPath);
}

void ZQPersonalDynamicRecordController::openRecordDetail(const IndexPath& indexPath)
{
    const auto data = feed_.rowAt(indexPath.section, indexPath.row);
    const auto body = data ? data->messageBody() : nullptr;
    UINavigationController* navigation = navigationController();
    if (!body || !navigation)
        return;
    auto* detail = new ZQRecordDetailController;
    // The detail works on copies and reports its likes and comments back.
    detail->messageData = data->copy();
    detail->messageData->setMessageBody(body->copy());
    detail->fromType = kFromPersonalFeed;
    navigation->pushViewController(detail, true);
}

void ZQPersonalDynamicRecordController::jumpRecordDetail(const std::optional<IndexPath>& path)
{
    if (path && !dynamics())
        openRecordDetail(*path);
}

void ZQPersonalDynamicRecordController::scrollViewDidScroll(UIScrollView*) { dismissPopOut(); }

void ZQPersonalDynamicRecordController::scrollViewDidScrollToTop(UIScrollView*)
{
    // A header already turning takes no second start: the page is asked again.
    RefreshHeader* header = tableView() ? tableView()->refreshHeader() : nullptr;
    if (header && !header->isRefreshing())
        header->beginRefreshing();
    else
        headerRefreshing();
}

void ZQPersonalDynamicRecordController::stop(BZVoiceBubble* bubble)
{
    // One clip plays at a time.
    if (iVoiceBubble && iVoiceBubble != bubble)
        iVoiceBubble->stop();
    iVoiceBubble = bubble;
}

void ZQPersonalDynamicRecordController::stopVoice()
{
    if (iVoiceBubble)
        iVoiceBubble->stop();
}

void ZQPersonalDynamicRecordController::showImageViewWithImageViews(const ListPtr& pictures, int tag)
{
    RecordActions::showPictures(view(), pictures, tag);
}

void ZQPersonalDynamicRecordController::changeFoldState(const std::shared_ptr<YMTextData>&, int)
{
    // The row already flipped its record's fold: only its height changes.
    tableView()->reloadData();
}

void ZQPersonalDynamicRecordController::showMapLocation(YMButton* sender)
{
    const auto data = sender && sender->appendIndexPath()
                          ? feed_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
                          : nullptr;
    if (data && data->messageBody())
        RecordActions::showPlace(navigationController(), *data->messageBody());
}

void ZQPersonalDynamicRecordController::showPersonInfo(UIGestureRecognizer* recognizer)
{
    auto* tap = qobject_cast<YMTapGestureRecongnizer*>(recognizer);
    if (!tap)
        return;
    auto person = std::make_shared<WXClickModel>();
    person->setID(tap->userID());
    DetailFrame::showPerson(navigationController(), person);
}

void ZQPersonalDynamicRecordController::showFormInfo(YMButton* sender)
{
    if (!sender)
        return;
    const QString type = sender->objType();
    // A customer, a contact or a deal; a record's other sources open nothing.
    if (type != QLatin1String("1") && type != QLatin1String("2") && type != QLatin1String("4"))
        return;
    auto item = std::make_shared<WXClickModel>();
    item->setID(sender->objID());
    item->setObjType(type);
    DetailFrame::openItem(navigationController(), item);
}

// --- Writes ----------------------------------------------------------------------------

WFPopView* ZQPersonalDynamicRecordController::operationView()
{
    if (!operationView_)
        operationView_ = RecordActions::newPopOut(this, [this] { replyMessage(); }, [this] { addLike(); });
    return operationView_;
}

void ZQPersonalDynamicRecordController::dismissPopOut()
{
    if (operationView_)
        operationView_->dismiss();
}

std::shared_ptr<YMTextData> ZQPersonalDynamicRecordController::rowOfRecord(const QString& recordID) const
{
    return feed_.rowOfRecord(recordID);
}

RecordActions::Target ZQPersonalDynamicRecordController::writeTarget(const QString& recordID)
{
    QPointer<ZQPersonalDynamicRecordController> self(this);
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

void ZQPersonalDynamicRecordController::replyAction(YMButton* sender)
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

void ZQPersonalDynamicRecordController::addLike()
{
    const auto shown = rowOfRecord(popRecord_);
    const auto data = shown ? shown : popRow_;
    if (!data || !data->messageBody())
        return;
    RecordActions::like(view(), writeTarget(popRecord_), data->messageBody()->isFavour());
}

void ZQPersonalDynamicRecordController::openReplyInput(const QString& recordID,
                                                       const std::shared_ptr<WFReplyBody>& answered, qint64 index,
                                                       const std::optional<IndexPath>& tag, const QString& text)
{
    replyView = RecordActions::openCommentInput(view(), this, answered, tag, text);
    replyRecord_ = recordID;
    replyTarget_ = answered;
    replyIndex = answered ? index : -1;
}

void ZQPersonalDynamicRecordController::replyMessage()
{
    if (replyView)
        destorySelf();
    openReplyInput(popRecord_, nullptr, -1, selectedIndexPath);
}

void ZQPersonalDynamicRecordController::clickRichText(const std::optional<IndexPath>& path, qint64 index)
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

void ZQPersonalDynamicRecordController::YMReplyInputWithReply(const QString& text,
                                                              const std::optional<IndexPath>& replyTag)
{
    if (text.isEmpty())
        return;
    // What the bar was opened for, not what its row shows now.
    const QString recordID = replyRecord_;
    const std::shared_ptr<WFReplyBody> answered = replyTarget_;
    const qint64 index = replyIndex;
    QPointer<ZQPersonalDynamicRecordController> self(this);
    RecordActions::comment(writeTarget(recordID), text, answered, [self, recordID, answered, index, replyTag, text] {
        // Nothing typed is lost: the bar comes back with it and its target.
        if (!self)
            return;
        if (self->replyView)
            self->destorySelf();
        self->openReplyInput(recordID, answered, index, replyTag, text);
    });
}

void ZQPersonalDynamicRecordController::destorySelf()
{
    if (replyView) {
        replyView->removeFromSuperview();
        replyView = nullptr;
    }
    replyIndex = -1;
    replyRecord_.clear();
    replyTarget_.reset();
}

void ZQPersonalDynamicRecordController::actionSheet(UIActionSheet* sheet, int buttonIndex)
{
    const QString recordID = sheetRecord_;
    const auto comment = sheetComment_;
    sheetRecord_.clear();
    sheetComment_.reset();
    if (buttonIndex == 0 && qobject_cast<WFActionSheet*>(sheet))
        RecordActions::deleteComment(writeTarget(recordID), comment, QStringLiteral("删除中"));
    replyIndex = -1;
}

void ZQPersonalDynamicRecordController::deleteRecord(YMButton* sender)
{
    const auto data = sender && sender->appendIndexPath()
                          ? feed_.rowAt(sender->appendIndexPath()->section, sender->appendIndexPath()->row)
                          : nullptr;
    if (!data || !data->messageBody())
        return;
    const QString recordID = data->messageBody()->posterID();
    QPointer<ZQPersonalDynamicRecordController> self(this);
    RecordActions::confirmRecordDeletion(writeTarget(recordID), [self, recordID] {
        if (!self)
            return;
        self->feed_.removeRecord(recordID);
        self->tableView()->reloadData();
        self->showEmptyState();
    });
}

// --- What the record detail opened from the feed reports.

void ZQPersonalDynamicRecordController::observeRecordChanges()
{
    NotificationCenter& centre = NotificationCenter::defaultCenter();
    const auto name = [](qint32 change) {
        return ZQRecordDetailController::notiTypeName(kFromPersonalFeed, change).value_or(QString());
    };
    centre.addObserver(this, name(ZQRecordDetailController::Like), [this](const Notification& n) { addMyLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Unlike), [this](const Notification& n) { delMyLike(n); });
    centre.addObserver(this, name(ZQRecordDetailController::Comment),
                       [this](const Notification& n) { addMyComment(n); });
}

void ZQPersonalDynamicRecordController::addMyLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (feed_.addLiker(recordID, value))
        loadTextData();
}

void ZQPersonalDynamicRecordController::delMyLike(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (feed_.removeLiker(recordID, value))
        loadTextData();
}

void ZQPersonalDynamicRecordController::addMyComment(const Notification& notification)
{
    const auto [recordID, value] = DetailTimeline::changeOf(notification.object);
    if (feed_.addComment(recordID, value))
        loadTextData();
}
