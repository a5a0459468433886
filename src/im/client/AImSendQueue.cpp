/*
 * Sends the waiting pictures and videos of one dialog strictly in turn, while different dialogs
 * run independently. An idle dialog is started by enqueue through next, which takes the first
 * element and hands it to AImService; the reply or the failure comes back to done, which signals
 * it and calls next again until the list is empty. The entry in dialogs_ lives only as long as the
 * run, and its sending flag stays set between elements, so a later enqueue just appends.
 */
#include "im/client/AImSendQueue.h"

#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "im/client/AImService.h"
#include "im/client/MessengerEvents.h"
#include "im/store/BaseModel.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/ImageCache.h"

#include <QPointer>
#include <QUrl>

AImSendQueue::AImSendQueue(QObject* parent) : QObject(parent) {}

AImSendQueue::~AImSendQueue() = default;

AImSendQueue& AImService::sendQueue()
{
    // Created on first use and never deleted, so the queue outlives every screen that uses it.
    static AImSendQueue* queue = new AImSendQueue;
    return *queue;
}

void AImSendQueue::enqueue(const QString& dialogId, const QString& vc, const QString& title, const QVariantList& files)
{
    // Without this return an empty list on an idle dialog would start a run with nothing in it and
    // emit finished.
    if (files.isEmpty())
        return;
    Dialog& dialog = dialogs_[dialogId];
    dialog.vc = vc;
    dialog.title = title;
    dialog.files.append(files);
    if (!dialog.sending) {
        dialog.anySent = false;
        dialog.lastReply.clear();
        next(dialogId);
    }
}

int AImSendQueue::remaining(const QString& dialogId) const
{
    // value() works on a default entry for an unknown dialog, so asking gives 0 and adds nothing
    // to the hash.
    return static_cast<int>(dialogs_.value(dialogId).files.size());
}

bool AImSendQueue::isSending(const QString& dialogId) const { return dialogs_.value(dialogId).sending; }

void AImSendQueue::next(const QString& dialogId)
{
    Dialog& dialog = dialogs_[dialogId];
    if (dialog.files.isEmpty()) {
        // Copied out because remove() below destroys the entry that `dialog` refers to.
        const bool anySent = dialog.anySent;
        if (anySent)
            Events::post(updatePayload(dialog.lastReply, dialogId, dialog.title));
        // Removed before the signal, so a slot that enqueues from finished begins a fresh run.
        dialogs_.remove(dialogId);
        Q_EMIT finished(dialogId, anySent);
        return;
    }
    const bool first = !dialog.sending;
    dialog.sending = true;
    const QVariant file = dialog.files.takeFirst();
    // The element is already taken off, so three files give left 2, 1, 0, with first true only for
    // the 2.
    Q_EMIT willSend(dialogId, static_cast<int>(dialog.files.size()), first);
    QPointer<AImSendQueue> self(this);
    auto success = [self, dialogId](const QVariant& reply) {
        if (!self)
            return;
        const QVariantMap record = reply.toMap();
        self->done(dialogId, &record);
    };
    auto error = [self, dialogId](const auto&) {
        if (self)
            self->done(dialogId, nullptr);
    };
    if (file.typeId() == QMetaType::QVariantMap) {
        const QUrl url(file.toMap().value(QStringLiteral("url")).toString());
        AImService::sendmsg_video(dialogId, dialog.vc, url, success, error);
    } else if (file.typeId() == QMetaType::QString && !file.toString().isEmpty()) {
        const QString path = ImageCache::sharedImageCache().defaultCachePathForKey(file.toString());
        AImService::sendmsg_image(dialogId, dialog.vc, path, success, error);
    } else {
        // Nothing the queue can send: reported like a failed send.
        Dispatch::after(0, this, [self, dialogId] {
            if (self)
                self->done(dialogId, nullptr);
        });
    }
}

void AImSendQueue::done(const QString& dialogId, const QVariantMap* reply)
{
    // operator[] below would otherwise create an entry for a dialog whose run is over.
    if (!dialogs_.contains(dialogId))
        return;
    Dialog& dialog = dialogs_[dialogId];
    if (reply) {
        dialog.anySent = true;
        dialog.lastReply = *reply;
        // Only the socket frame goes out per element; next posts the update event once, when the
        // run ends.
        announce(*reply, dialogId, dialog.title, false);
        Q_EMIT sent(dialogId, *reply);
    } else {
        Q_EMIT failed(dialogId, static_cast<int>(dialogs_.value(dialogId).files.size()));
    }
    next(dialogId);
}

Events::MessagesUpdated AImSendQueue::updatePayload(const QVariantMap& reply, const QString& dialogId,
                                                    const QString& title)
{
    using NSDictionaryGetValue::stringValueDefault;
    const QString zero = QStringLiteral("0");
    return {.type = Events::MessagesUpdated::Kind::Message,
            .count = 0,
            .dialogId = dialogId,
            .sendTime = stringValueDefault(reply, zero, QStringLiteral("time")),
            .messageType = stringValueDefault(reply, zero, QStringLiteral("mtype")),
            .name = title,
            .content = stringValueDefault(reply, zero, QStringLiteral("content"))};
}

void AImSendQueue::announce(const QVariantMap& reply, const QString& dialogId, const QString& title, bool post)
{
    AImService::imPush(reply, title, nullptr, nullptr);
    if (post)
        Events::post(updatePayload(reply, dialogId, title));
}
