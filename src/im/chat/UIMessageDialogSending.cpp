// The conversation screen's sending: texts with mentions, voice clips and
// positions sent by the screen, pictures and videos handed to the dialog's
// send queue, the face-to-face system message, and the two-minute recall.
#include "im/chat/UIMessageDialogViewController.h"

#include "foundation/VariantKinds.h"
#include "im/client/AImSendQueue.h"
#include "im/client/AImService.h"
#include "im/store/BaseModel.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/IMMessageModel.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/UIAlertView.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QDateTime>
#include <QUrl>

namespace {

// Seconds, measured back from the current time. The limit itself is already too late: canRecall
// wants a send time greater than now minus this value.
constexpr qint64 kRecallSeconds = 120;

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// Puts up the shared wait view with a text. A caller must make sure endLoading is reached on
// success and on failure alike, or the view stays up.
void showSending(const QString& status)
{
    WaitViewUtil::startLoading();
    WaitViewUtil::sharedWaitView()->updateText(status);
}

// Null when no account context is current; the callers below then send user id 0 and an empty
// name.
std::shared_ptr<ProfileModel> profile()
{
    IMAccountContext* delegate = IMAccountContext::current();
    return delegate ? delegate->profileModel() : nullptr;
}

struct SendBlocks {
    AImService::Success success;
    AImService::ErrorBlock error;
};

// What a media or position send of the screen does with its answer; a
// screen that has closed meanwhile still has the sent message announced.
SendBlocks sendBlocks(UIMessageDialogViewController* screen)
{
    // The callbacks may run after the screen is destroyed. The QPointer turns null then, and
    // dialog and title are copied now because the members can no longer be read at that point.
    QPointer<UIMessageDialogViewController> self(screen);
    const QString dialog = screen->dialogId();
    const QString title = screen->dialogTitle();
    return {[self, dialog, title](const QVariant& reply) {
                WaitViewUtil::endLoading();
                if (self)
                    self->sendMsgSuccess(reply);
                else
                    AImSendQueue::announce(reply.toMap(), dialog, title);
            },
            [self](const std::shared_ptr<ErrorModel>&) {
                // showDefaultSendError ends the loading itself, so the explicit call is needed
                // just for a closed screen.
                if (self)
                    self->showDefaultSendError();
                else
                    WaitViewUtil::endLoading();
            }};
}

} // namespace

// --- Text ------------------------------------------------------------------------------------

void UIMessageDialogViewController::sendMsgText(const QString& typed)
{
    // One text at a time: a call made while bSending_ is set is dropped without a tip. The flag
    // comes down in sendMsgSuccess and showDefaultSendError.
    if (bSending_)
        return;
    WaitViewUtil::startLoading();
    // While this is set, newMsg holds notices back instead of loading. Voice and position sends
    // leave it alone, so a notice that arrives during one of those is handled at once.
    bSending_ = true;
    sendMsg(typed);
}

// Mentions are rewritten here, once. The two-argument overload expects text that has already been
// through processAt; its int is unused and just tells the overloads apart.
void UIMessageDialogViewController::sendMsg(const QString& typed) { sendMsg(processAt(typed), 0); }

QString UIMessageDialogViewController::processAt(const QString& typed) const
{
    QString out = typed;
    if (!messageToolbar_)
        return out;
    for (const QVariant& member : std::as_const(messageToolbar_->atUsers)) {
        const QString id = NSMutableArrayAddMember::getMemberId(member.toMap());
        // The tag carries its own @, and the replacement adds the id in front. With id 7 and name
        // Ann, "hi @ann" becomes "hi @7@@Ann " with a closing space: the match ignores case and
        // the stored spelling replaces the typed one. The two-argument arg fills both places in
        // one pass, so a percent sign in a name is not taken for a place marker.
        const QString tag = QLatin1Char('@') + NSMutableArrayAddMember::getMemberName(member.toMap());
        // Plain text, never a pattern: a name may hold any character.
        out.replace(tag, QStringLiteral("@%1@%2 ").arg(id, tag), Qt::CaseInsensitive);
    }
    return out;
}

void UIMessageDialogViewController::sendMsg(const QString& message, int)
{
    showSending(QStringLiteral("正在发送..."));
    QPointer<UIMessageDialogViewController> self(this);
    const QString dialog = dialogId_;
    const QString title = navTitle_;
    AImService::sendmsg_text(
        dialogId_, vc_, message,
        [self, dialog, title](const QVariant& reply) {
            if (!self) {
                // Sent all the same: the socket and the message centre hear of it.
                WaitViewUtil::endLoading();
                AImSendQueue::announce(reply.toMap(), dialog, title);
                return;
            }
            self->sendMsgSuccess(reply);
            if (self->messageToolbar_ && self->messageToolbar_->inputTextView())
                self->messageToolbar_->inputTextView()->setText(QString());
            // sendMsgSuccess makes no endLoading call of its own for a good reply, so the wait
            // view is taken down here.
            WaitViewUtil::endLoading();
        },
        [self](const auto&) {
            if (!self) {
                WaitViewUtil::endLoading();
                return;
            }
            // On this path the typed text stays in the input, so the user can send it again.
            self->bSending_ = false;
            self->showDefaultSendError();
        });
}

void UIMessageDialogViewController::sendMsgSuccess(const QVariant& reply)
{
    const QVariantMap record = reply.toMap();
    // A call that succeeds but brings no value counts as a failed send: nothing is announced or
    // loaded.
    if (!reply.isValid() || reply.isNull()) {
        bSending_ = false;
        showDefaultSendError();
        return;
    }
    bSending_ = false;
    // A notice held back during the send needs no replay after a success, because loadData below
    // fetches the messages anyway.
    noticeDuringSend_.reset();
    AImSendQueue::announce(record, dialogId_, navTitle_);
    loadData();
}

void UIMessageDialogViewController::showDefaultSendError()
{
    // Must be false before replayNoticeAfterSend at the end of this method. Otherwise newMsg would
    // store the notice again instead of loading.
    bSending_ = false;
    isLoadingData_ = false;
    endRefreshing();
    WaitViewUtil::endLoading();
    WaitViewUtil::showTip(QStringLiteral("发送失败"));
    replayNoticeAfterSend();
}

void UIMessageDialogViewController::replayNoticeAfterSend()
{
    // A notice that came while the send ran was held back; the newer
    // messages it announced are fetched once now.
    if (!noticeDuringSend_)
        return;
    // Copied out and emptied before newMsg runs, so that a later failed send cannot replay the
    // same notice.
    const Events::DialogMessageArrived arrived = *noticeDuringSend_;
    noticeDuringSend_.reset();
    newMsg(arrived);
}

// --- Media -------------------------------------------------------------------------------------

void UIMessageDialogViewController::sendMsgFile(const QVariant& file, int kind, const QString& duration)
{
    if (kind == IMMessageModel::Picture || kind == IMMessageModel::Video) {
        // The picked pictures and videos go to the dialog's queue, which
        // sends them in turn whether or not this screen stays open.
        QVariantList files{file};
        if (messageToolbar_) {
            // The bar's picked items follow the given file: A with B and C in the bar is queued as
            // A, B, C. Clearing the bar's list keeps B and C from being queued again by the next
            // send.
            files.append(messageToolbar_->imageSendArray);
            messageToolbar_->imageSendArray.clear();
        }
        AImService::sendQueue().enqueue(dialogId_, vc_, navTitle_, files);
        return;
    }
    // Voice is the one remaining kind that is sent from here; any other ends in the failure tip.
    if (kind != IMMessageModel::Voice) {
        bSending_ = false;
        showDefaultSendError();
        return;
    }
    showSending(QStringLiteral("正在发送..."));
    // Whole seconds, cut towards zero (clamped: the text comes from outside).
    const qint64 seconds = wholeNumberOf(duration.toDouble());
    SendBlocks blocks = sendBlocks(this);
    AImService::sendmsg_voice(dialogId_, vc_, seconds, file.toString(), std::move(blocks.success),
                              std::move(blocks.error));
}

// The queue is shared by the dialogs, so each handler first compares the dialog id. Passing this
// as the context object ends the connections with the screen, which is why the lambdas may capture
// it directly. Call it once per screen: a second call would connect the handlers twice.
void UIMessageDialogViewController::watchSendQueue()
{
    AImSendQueue& queue = AImService::sendQueue();
    connect(&queue, &AImSendQueue::willSend, this, [this](const QString& dialog, int left, bool first) {
        if (dialog != dialogId_)
            return;
        showSending(first ? QStringLiteral("正在发送...") : QStringLiteral("正在发送,剩余%1个").arg(left));
    });
    // The wait view is not ended here, as the finished handler does that for the whole run.
    connect(&queue, &AImSendQueue::failed, this, [this](const QString& dialog, int) {
        if (dialog == dialogId_)
            WaitViewUtil::showTip(QStringLiteral("发送失败"));
    });
    connect(&queue, &AImSendQueue::finished, this, [this](const QString& dialog, bool anySent) {
        if (dialog != dialogId_)
            return;
        WaitViewUtil::endLoading();
        // When nothing was sent there is nothing new to fetch.
        if (anySent)
            loadData();
    });
}

void UIMessageDialogViewController::updateCurrentLocation(const QVariantMap& position)
{
    using NSDictionaryGetValue::stringValueDefault;
    // The fallback passed for all three texts, the address included.
    const QString zero = QStringLiteral("0");
    const QString latitude = stringValueDefault(position, zero, QStringLiteral("latitude"));
    const QString longitude = stringValueDefault(position, zero, QStringLiteral("longitude"));
    const QString address = stringValueDefault(position, zero, QStringLiteral("address"));
    const QVariant zoomValue = position.value(QStringLiteral("zoom"));
    // A missing or null zoom gives 16, and "12" gives 12. Text that is not a whole number gives 0
    // and not 16, since toLongLong returns 0 on failure.
    const qint64 zoom = zoomValue.isValid() && !zoomValue.isNull() ? text(zoomValue).toLongLong() : 16;
    showSending(QStringLiteral("正在发送..."));
    SendBlocks blocks = sendBlocks(this);
    AImService::sendmsg_position(dialogId_, vc_, address, latitude, longitude, zoom, 1, std::move(blocks.success),
                                 std::move(blocks.error));
}

// Needs vc_, so initDialog calls it after its answer has come. The first member sends the text
// with codeString, a later one a join notice with their own id and name. No error callback is
// passed, and a good reply goes through sendMsgSuccess if the screen is still open.
void UIMessageDialogViewController::sendMessageForTypeSystem(bool first)
{
    QPointer<UIMessageDialogViewController> self(this);
    auto success = [self](const QVariant& reply) {
        if (self)
            self->sendMsgSuccess(reply);
    };
    if (first) {
        AImService::sendmsg_system_text(dialogId_, vc_,
                                        QStringLiteral("您创建了讨论组,您身边的人可以通过输入%1加入").arg(codeString),
                                        success, nullptr);
        return;
    }
    const std::shared_ptr<ProfileModel> own = profile();
    AImService::sendmsg_system_joinGroup(dialogId_, vc_, own ? text(own->muid()).toLongLong() : 0,
                                         own ? text(own->uname()) : QString(), success, nullptr);
}

// --- Recall ------------------------------------------------------------------------------------

bool UIMessageDialogViewController::canRecall(const std::shared_ptr<IMMessageModel>& record) const
{
    // Refuses withdrawn messages and also any kind numbered above Withdrawn.
    if (!record || record->kind() >= IMMessageModel::Withdrawn)
        return false;
    const QString own = ownMuid();
    // Ids are compared as numbers, so "007" equals "7". The empty check has to come first: an
    // empty own id would turn into 0 and match a sender id that does not parse.
    if (own.isEmpty() || text(record->uid()).toLongLong() != own.toLongLong())
        return false;
    // A clock set on the screen takes the place of the system time; it must return seconds too.
    const qint64 now = clock ? clock() : QDateTime::currentSecsSinceEpoch();
    // With now at 1000 the bound is 880: a message sent at 881 can be recalled, one sent at 880
    // cannot.
    return text(record->sendtime()).toLongLong() > now - kRecallSeconds;
}

void UIMessageDialogViewController::offerRecall(const std::shared_ptr<IMMessageModel>& record)
{
    if (!canRecall(record))
        return;
    QPointer<UIMessageDialogViewController> self(this);
    UIAlertView::showWithTitle(QString(), QStringLiteral("撤销消息"), QStringLiteral("取消"), {QStringLiteral("撤销")},
                               [self, record](int index) {
                                   // Just index 1 recalls; any other answer changes nothing. The
                                   // captured shared pointer keeps the record alive while the
                                   // alert is open, even if the list is loaded again.
                                   if (self && index == 1)
                                       self->recallMessage(record);
                               });
}

void UIMessageDialogViewController::recallMessage(const std::shared_ptr<IMMessageModel>& record)
{
    // The service deletes first. The record, the row and the database change in the success
    // callback, so after a failure the message stands as it was.
    WaitViewUtil::startLoading();
    QPointer<UIMessageDialogViewController> self(this);
    // Copied because the closing system message goes out even if the screen has closed by then.
    const QString dialog = dialogId_;
    const QString vc = vc_;
    const QString mid = text(record->mid());
    AImService::delMsgByMsgId(
        mid,
        [self, record, dialog, vc, mid](const QVariant&) {
            record->setMsg(QStringLiteral("撤销了一条消息"));
            record->setShowMsg(QString());
            record->setMtype(QStringLiteral("255"));
            record->setCellHeight(0);
            if (self && self->dialogTableView_) {
                // The list may have been loaded again meanwhile; the record is then not found and
                // no row is reloaded. Rows run against the list: of 5 messages, index 4 is row 0
                // and index 0 is row 4.
                const qsizetype index = self->messages_.indexOf(record);
                if (index >= 0)
                    self->dialogTableView_->reloadRowsAtIndexPaths(
                        {IndexPath(0, static_cast<int>(self->messages_.size() - 1 - index))},
                        UITableView::RowAnimation::Automatic);
            }
            // Stored as withdrawn, so the row is gone once the chat loads again.
            if (const std::shared_ptr<DBUtil> db = DBUtil::sharedDB())
                db->updateMessageId(mid.toLongLong(), IMMessageModel::Withdrawn);
            WaitViewUtil::endLoading();
            const std::shared_ptr<ProfileModel> own = profile();
            // Tells the dialog about the recall. Both callbacks are null, so the outcome of this
            // message is not followed up.
            AImService::sendmsg_system_deleteMsg(dialog, vc, own ? text(own->muid()).toLongLong() : 0,
                                                 mid.toLongLong(), own ? text(own->uname()) : QString(), nullptr,
                                                 nullptr);
        },
        [](const auto&) { WaitViewUtil::endLoading(); });
}
