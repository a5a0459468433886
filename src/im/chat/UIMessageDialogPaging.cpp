// The conversation's history: pages of the IM database and of the IM
// service joined by gap markers, and the five-minute time groups.
#include "im/chat/UIMessageDialogViewController.h"

#include "foundation/NotificationCenter.h"
#include "im/client/AImService.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageModel.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/RefreshComponent.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"

#include <limits>

namespace {

// Higher than or equal to any 64-bit message id, so a history load starting here begins at the
// newest message. loadDataInner also stores it as the gap value when a page comes back short.
constexpr qint64 kNewest = std::numeric_limits<qint64>::max();

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// Gives 0 when there is no account context or no profile, and also when the muid isn't a number.
qint64 ownMemberId()
{
    IMAccountContext* delegate = IMAccountContext::current();
    const std::shared_ptr<ProfileModel> profile = delegate ? delegate->profileModel() : nullptr;
    return profile ? text(profile->muid()).toLongLong() : 0;
}

// The chat's pull-up: newer messages come when the user pushes the list
// past its end and lets go, never because the end came into view. A chat
// opens scrolled to its end, so a footer that starts by itself would ask the
// server at every opening and after every scroll to the bottom.
class PullUpFooter final : public RefreshFooter {
public:
    PullUpFooter(QObject* target, Action action) : RefreshFooter(target, std::move(action))
    {
        setTitle(QStringLiteral("上拉加载更多"), State::Idle);
    }

protected:
    void scrollViewOffsetChanged() override
    {
        UIScrollView* sv = scrollView();
        if (sv && frame().width() != sv->bounds().width())
            placeInScrollView();
    }
    // Starts a load on release, and from Idle alone, so a running load isn't started twice. The
    // half-unit margin ignores rounding at the end of the list: with a maximum offset of 600,
    // letting go at 600.4 does nothing, at 601 it loads.
    void scrollViewDraggingEnded() override
    {
        UIScrollView* sv = scrollView();
        if (sv && state() == State::Idle && !isHidden()
            && sv->contentOffset().y() > sv->maximumContentOffset().y() + 0.5)
            beginRefreshing();
    }
};

} // namespace

void UIMessageDialogViewController::setupRefresh()
{
    UITableView* table = tableView();
    if (!table)
        return;
    table->setRefreshHeader(new RefreshHeader(this, [this] { headerRefreshing(); }));
    table->setRefreshFooter(new PullUpFooter(this, [this] { footerRefreshing(); }));
}

// The loads don't record which pull started them, so both ends of the table are told to stop.
void UIMessageDialogViewController::endRefreshing()
{
    if (!dialogTableView_)
        return;
    if (RefreshComponent* header = dialogTableView_->refreshHeader())
        header->endRefreshing();
    if (RefreshComponent* footer = dialogTableView_->refreshFooter())
        footer->endRefreshing();
}

// Adds newer messages from the database. messages_ runs from newest to oldest, so first() gives
// the id to continue from, and an empty list starts at 0.
void UIMessageDialogViewController::loadDBData()
{
    const QString start = messages_.isEmpty() ? QStringLiteral("0") : text(messages_.first()->mid());
    const QVariantList rows = DBUtil::sharedDB()->loadNewMessage(start.toLongLong(), fid_.toLongLong(), ownMemberId(),
                                                                ftype_.toLongLong(), 0, kPageSize);
    endRefreshing();
    // Taken once per screen: an empty database on the first load means the newest page must come
    // from the service, asked for backwards from kNewest. The flag is set before the request, so a
    // later empty result doesn't ask again from here.
    if (!listCreated_) {
        listCreated_ = true;
        if (rows.isEmpty()) {
            WaitViewUtil::startLoading();
            bHistory_ = true;
            loadDataInner(fid_, QString::number(kNewest), 0, -kPageSize, true, ftype_);
            return;
        }
    }
    processDataArrayRet(rows, false);
    if (dialogTableView_)
        dialogTableView_->reloadData();
    scrollToBottom(false);
}

// Adds one older page from the database below the oldest loaded message, or the newest page if the
// list is empty. processDataArrayRet has to run before the table is told of new rows, so that
// messages_ already matches the row count.
void UIMessageDialogViewController::loadDBMoreData()
{
    listCreated_ = true;
    const bool wasEmpty = messages_.isEmpty();
    const qint64 start = wasEmpty ? kNewest : text(messages_.last()->mid()).toLongLong();
    const QVariantList rows = DBUtil::sharedDB()->loadHistoryMessage(start, fid_.toLongLong(), ownMemberId(),
                                                                    ftype_.toLongLong(), 0, kPageSize);
    processDataArrayRet(rows, true);
    endRefreshing();
    if (rows.isEmpty() || !dialogTableView_)
        return;
    const int added = static_cast<int>(rows.size());
    // The table shows the oldest message at the top, the reverse of messages_, so older messages
    // become its first rows. With 35 loaded and 20 added, rows 0 to 19 are inserted and the scroll
    // below goes to row 20, which was the top row before.
    if (messages_.size() > added) {
        QList<IndexPath> paths;
        for (int row = 0; row < added; ++row)
            paths.append(IndexPath(0, row));
        dialogTableView_->beginUpdates();
        dialogTableView_->insertRowsAtIndexPaths(paths, UITableView::RowAnimation::None);
        dialogTableView_->endUpdates();
    } else {
        dialogTableView_->reloadData();
    }
    if (wasEmpty)
        scrollToBottom(false);
    else
        dialogTableView_->scrollToRowAtIndexPath(IndexPath(0, added), UITableView::ScrollPosition::Bottom, true);
}

void UIMessageDialogViewController::loadData()
{
    WaitViewUtil::startLoading();
    bHistory_ = false;
    // loadDBData will show the answer; with the flag set it skips its first-load branch, which
    // would otherwise turn to history.
    listCreated_ = true;
    const QString start = messages_.isEmpty() ? QStringLiteral("0") : text(messages_.first()->mid());
    loadDataInner(fid_, start, start.toLongLong(), kPageSize, true, ftype_);
}

void UIMessageDialogViewController::loadMoreData()
{
    if (messages_.isEmpty()) {
        loadDBData();
        return;
    }
    const std::shared_ptr<IMMessageModel> last = messages_.last();
    // The oldest message's marker chooses the source. A negative one, such as -1, means its older
    // neighbours are in the database; zero or more, which includes text that isn't a number, asks
    // the service for a page before it.
    const qint64 marker = text(last->moreid()).toLongLong();
    if (marker < 0) {
        loadDBMoreData();
        return;
    }
    WaitViewUtil::startLoading();
    bHistory_ = true;
    loadDataInner(fid_, text(last->mid()), marker, -kPageSize, true, ftype_);
}

// Fetches one page, saves it, then lets the database loaders read it back, so rows reach the list
// by the same path whatever their source. A negative count asks for older messages, a positive one
// for newer. One request runs at a time, and both reply handlers clear isLoadingData_.
void UIMessageDialogViewController::loadDataInner(const QString& fid, const QString& start, qint64 moreId,
                                                  qint64 count, bool includeSelf, const QString& ftype)
{
    if (isLoadingData_)
        return;
    isLoadingData_ = true;
    // The answer goes the way this request asked, whatever a dropped caller set meanwhile.
    const bool older = bHistory_;
    QPointer<UIMessageDialogViewController> self(this);
    const qint64 startId = start.toLongLong();
    AImService::getChatMsg(
        ftype.toLongLong(), fid.toLongLong(), startId, count, QStringLiteral(""), includeSelf ? 1 : 0,
        [self, startId, moreId, count, older](const QVariant& value) {
            if (!self)
                return;
            const QVariantList page = value.toList();
            // A full page may have more behind it, so it keeps the caller's marker. With a count
            // of -20, 20 messages store moreId, while 12 store kNewest.
            const qint64 gap = std::abs(count) <= page.size() ? moreId : kNewest;
            // Only an older page joins the start message to what lies below
            // it; a newer page says nothing about the start's older side, so
            // its marker (older messages still on the server) stays.
            DBUtil::sharedDB()->saveMessage(page, older ? startId : 0, gap);
            // Keeps the loaded copy in step with the saved one. The id test skips the change if
            // the list no longer ends at the message asked about. After an empty page that message
            // stays last, and the next pull then reads the database.
            if (older && !self->messages_.isEmpty() && text(self->messages_.last()->mid()).toLongLong() == startId)
                self->messages_.last()->setMoreid(QStringLiteral("-1"));
            self->endRefreshing();
            WaitViewUtil::endLoading();
            if (!page.isEmpty()) {
                if (older)
                    self->loadDBMoreData();
                else
                    self->loadDBData();
                const auto first = BaseModel::withContent<IMMessageModel>(page.first());
                first->parseMsg();
                self->postUpdate({.type = Events::MessagesUpdated::Kind::Message,
                                  .count = 0,
                                  .dialogId = self->dialogId_,
                                  .sendTime = text(first->sendtime()),
                                  .messageType = text(first->mtype()),
                                  .name = self->navTitle_,
                                  .content = first->msgText()});
            }
            self->isLoadingData_ = false;
        },
        [self](const std::shared_ptr<ErrorModel>&) {
            WaitViewUtil::endLoading();
            if (!self)
                return;
            self->endRefreshing();
            self->isLoadingData_ = false;
        });
}

// Changes the record in place and returns the same pointer. It must run before grouping, which
// compares the numeric sendtimeSecs set here.
std::shared_ptr<IMMessageModel> UIMessageDialogViewController::toMsg(const std::shared_ptr<IMMessageModel>& record)
{
    if (!record->msg().isValid() || record->msg().isNull())
        record->setMsg(QStringLiteral(""));
    record->setSendtimeSecs(text(record->sendtime()).toLongLong());
    return record;
}

// Expects rows newest first. Older rows go to the end; newer ones go to the front at a rising
// index, so 9, 8, 7 put before 6, 5 gives 9, 8, 7, 6, 5. Inserting each at 0 would reverse them.
void UIMessageDialogViewController::processDataArrayRet(const QVariantList& rows, bool older)
{
    qsizetype inserted = 0;
    for (const QVariant& row : rows) {
        auto record = BaseModel::withContent<IMMessageModel>(row);
        record->parseMsg();
        toMsg(record);
        if (older)
            messages_.append(record);
        else
            messages_.insert(inserted++, record);
    }
    processDateGroupFromIndex(older ? messages_.size() : inserted);
}

// Groups the messages before index, walking from older to newer. The message at index is the
// anchor; when index equals the size there is none, so the oldest message opens a group and shows
// its time. An index of 0, as after an empty newer page, leaves the list alone.
void UIMessageDialogViewController::processDateGroupFromIndex(qsizetype index)
{
    const qsizetype count = messages_.size();
    if (index < 1 || index > count)
        return;
    std::shared_ptr<IMMessageModel> anchor;
    if (index == count) {
        anchor = messages_.last();
        anchor->startGroup();
        anchor->setHideTime(false);
        index = count - 1;
    } else {
        anchor = messages_.at(index);
    }
    // The walk ends at the first row an earlier pass grouped: the groups
    // above it are already shown, and they keep their time labels when an
    // older page comes. Regrouping them would move labels the reader sees
    // and, in a chat whose messages are less than five minutes apart, walk
    // and measure the whole list again for every page scrolled back.
    for (qsizetype j = index - 1; j >= 0; --j) {
        const std::shared_ptr<IMMessageModel>& record = messages_.at(j);
        if (record->isGrouped())
            break;
        // The distance is taken from the start of the group, not from the previous message. With a
        // five-minute limit and a group starting at second 1000, a message at 1300 joins and one
        // at 1301 opens a new group.
        if (record->sendtimeSecs() - anchor->groupSecs() > kGroupSeconds) {
            record->startGroup();
            record->setHideTime(false);
            anchor = record;
        } else {
            // Must be tested before setHideTime below: a height measured with the time label
            // showing is wrong once the label is hidden, so it is reset.
            if (!record->hideTime())
                record->setCellHeight(0);
            record->joinGroupOf(*anchor);
            record->setHideTime(true);
        }
    }
}

void UIMessageDialogViewController::scrollToBottom(bool animated)
{
    UITableView* table = dialogTableView_;
    if (!table)
        return;
    // Lays out first, so that contentSize includes rows just reloaded. Content of 1500 in a height
    // of 600 gives an offset of 900; content that fits returns early, as the offset would be zero
    // or negative.
    table->layoutIfNeeded();
    const double visible = table->bounds().height();
    const double content = table->contentSize().height();
    if (content <= visible)
        return;
    table->setContentOffset(QPointF(0, content - visible));
    if (!messages_.isEmpty())
        table->scrollToRowAtIndexPath(IndexPath(0, static_cast<int>(messages_.size()) - 1),
                                      UITableView::ScrollPosition::Bottom, animated);
}
