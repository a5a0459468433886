// The messenger's sending side: sent messages with their pushes, and recalls.
#include "ImSending.h"

#include "AccountPlatformModel.h"
#include "ImAccess.h"
#include "ImDirectory.h"
#include "ImFiles.h"
#include "ImHooks.h"
#include "ImMessageStore.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace {

// Code 1 with the reason as text marks a refusal; a send or recall that worked answers with code
// 0.
ServiceReply refused(const QString& text)
{
    return ServiceHost::imReply(1, text);
}

} // namespace

// Each value goes in as text, the time too: 1700000000 is written in quotes.
QString ImSending::chatFrame(const QString& qzId, const QString& dialogId, const QString& text,
                             const QString& title, qint64 sentAt)
{
    const QJsonObject frame{{QStringLiteral("type"), QStringLiteral("msg")},
                            {QStringLiteral("qzid"), qzId},
                            {QStringLiteral("u"), dialogId},
                            {QStringLiteral("mt"), QStringLiteral("0")},
                            {QStringLiteral("c"), text},
                            {QStringLiteral("tl"), title},
                            {QStringLiteral("st"), QString::number(sentAt)}};
    return QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
}

// Whatever is not "im/sendmsg" is handled as a recall, so the caller must route only these two
// commands here.
ServiceReply ImSending::reply(ServiceHost& backend, const QString& command,
                              const RecordedRequest& request)
{
    if (command == QLatin1String("im/sendmsg"))
        return send(backend, request);
    // im/delMsg
    return recall(request);
}

// The refusals come before anything is stored, so a refused message reaches neither the store, the
// unread counts nor the sockets. After them the order matters: the message is stored first,
// because counting it unread needs its id.
ServiceReply ImSending::send(ServiceHost& backend, const RecordedRequest& request)
{
    using ImFields::field;
    const QString fid = field(request, "fid");
    QString dialog = fid;
    QString kind = QStringLiteral("0");
    // The prefix picks the kind and is cut off: "tg_15" becomes kind "2" with dialog "15", "g_8"
    // kind "1" with "8", while "42" keeps kind "0". A bare "tg_" leaves an empty dialog, which is
    // refused below.
    if (dialog.startsWith(QLatin1String("tg_"))) {
        kind = QStringLiteral("2");
        dialog = dialog.mid(3);
    } else if (dialog.startsWith(QLatin1String("g_"))) {
        kind = QStringLiteral("1");
        dialog = dialog.mid(2);
    }
    // A message names its chat: one to nobody would reach no chat, and
    // every socket that names no one.
    if (dialog.trimmed().isEmpty())
        return refused(QStringLiteral("请选择聊天对象"));
    if (!access_->mayUse(kind.toLongLong(), dialog, access_->requester(request),
                         field(request, "qz_id"))) {
        // One who has just left may still tell the others, once.
        const QString sender = access_->requester(request);
        // All three must hold: kind "2", a notice still owed by this sender, and a request that is
        // that notice. Otherwise the sender is answered as no member.
        if (kind != QLatin1String("2") || !access_->owesExitNotice(dialog, sender) ||
            !ImAccess::isExitNoticeOf(request, sender))
            return ImAccess::notMember();
        // No check below refuses a message of kind "2", so the one notice is not used up by a send
        // that then fails.
        access_->dropExitNotice(dialog, sender);
    }
    // A one-to-one chat is with someone of the company: one to an id no
    // one has would be a chat without a name.
    if (kind == QLatin1String("0") && (hooks_->personOf ? hooks_->personOf(dialog).isEmpty()
                                                        : !directory_->hasStoredName(dialog)))
        return refused(QStringLiteral("该用户不是企业成员"));
    const QString mtype = field(request, "mtype");
    QString content = field(request, "v");
    // A missing or non-numeric fileId reads as 0. Then, as with an id that has no upload, the
    // content stays the text in "v".
    const qint64 fileId = field(request, "fileId").toLongLong();
    if (fileId != 0 && files_->hasUpload(fileId)) {
        content = files_->uploadAddress(fileId);
        if (mtype == QLatin1String("4"))
            content = QString::fromUtf8(
                QJsonDocument(QJsonObject{{QStringLiteral("name"), QStringLiteral("视频.mp4")},
                                          {QStringLiteral("size"), QStringLiteral("1K")},
                                          {QStringLiteral("ext_num"), QStringLiteral("6")},
                                          {QStringLiteral("filepath"), content}})
                    .toJson(QJsonDocument::Compact));
    }
    // A set send time wins over the request's own. The store, the frame and the reply all take
    // this one value, so they agree on when the message was sent.
    const qint64 time = sendTime_ != 0 ? sendTime_ : request.time().toSecsSinceEpoch();
    const qint64 id = messages_->add({{QStringLiteral("uid"), access_->requester(request)},
                                      {QStringLiteral("fid"), dialog},
                                      {QStringLiteral("ftype"), kind},
                                      {QStringLiteral("mtype"), mtype},
                                      {QStringLiteral("msg"), content},
                                      {QStringLiteral("duration"), field(request, "duration")},
                                      {QStringLiteral("sendtime"), QString::number(time)},
                                      {QStringLiteral("qz_id"), field(request, "qz_id")}});
    // The addressees are worked out from the message as stored, so this has to follow add().
    messages_->markUnread(id, directory_->addresseesOfMessage(messages_->message(id)));
    push(backend, request, kind, dialog, content, time);
    return ServiceHost::imReply(0, QString(),
                                QJsonObject{{QStringLiteral("id"), QString::number(id)},
                                            {QStringLiteral("fid"), dialog},
                                            {QStringLiteral("ftype"), kind},
                                            {QStringLiteral("mtype"), mtype},
                                            {QStringLiteral("time"), QString::number(time)},
                                            {QStringLiteral("content"), content},
                                            {QStringLiteral("vc"), field(request, "vc")}});
}

// With the hook, each addressee gets a frame of their own, because the chat id, the title and the
// file addresses depend on who receives it. For the address rewriting the content is put in
// quotes, like a JSON string, and the two quotes are cut off again. The stored content is not
// changed by this.
void ImSending::push(ServiceHost& backend, const RecordedRequest& request, const QString& kind,
                     const QString& dialog, const QString& content, qint64 time) const
{
    using ImFields::field;
    // Frames name the chat by the fid as sent, prefix included; the hook gets the bare dialog and
    // its kind instead.
    const QString fid = field(request, "fid");
    if (!hooks_->addresseesOf) {
        backend.pushFrame(chatFrame(field(request, "qz_id"), fid, content, QString(), time));
        return;
    }
    const QString sender = access_->requester(request);
    QStringList addressees = hooks_->addresseesOf(kind, dialog, sender);
    // A member listed twice would otherwise get the same frame twice, and an empty name stands for
    // no member.
    addressees.removeDuplicates();
    addressees.removeAll(QString());
    for (const QString& member : std::as_const(addressees)) {
        // A frame is made for a member whose client is there to take it
        // (none is while a start replays the messages sent before it).
        if (!backend.hasClientNamed(member))
            continue;
        // The peer of a one-to-one chat has it in their chat with the sender.
        const bool peer = kind == QLatin1String("0") && member != sender;
        const QString name = hooks_->personOf
                                 ? hooks_->personOf(sender).value(QStringLiteral("name")).toString()
                                 : directory_->storedName(sender);
        // A file's address names the session of the member it goes to.
        const QString shown =
            access_->platform() && content.contains(QLatin1String(ImFiles::kFilePrefix))
                ? QString::fromUtf8(AccountPlatformModel::withSessionAddresses(
                                        '"' + content.toUtf8() + '"',
                                        {QString::fromLatin1(ImFiles::kFilePrefix)},
                                        access_->sessionOfMember(member)))
                      .mid(1)
                      .chopped(1)
                : content;
        // When 7 writes to 9, member 9 gets a frame for chat "7" titled with the sender's name. If
        // 7 is among the addressees too, their frame names chat "9" and has no title.
        backend.pushFrameTo(member,
                            peer ? chatFrame(field(request, "qz_id"), sender, shown, name, time)
                                 : chatFrame(field(request, "qz_id"), fid, shown, QString(), time));
    }
}

// A recalled message stays in the store under its id: only its type and text are overwritten,
// while sender, dialog and time remain. Recalling it again succeeds and writes the same values.
ServiceReply ImSending::recall(const RecordedRequest& request)
{
    const qint64 id = ImFields::field(request, "msgId").toLongLong();
    if (!messages_->contains(id))
        return refused(QStringLiteral("消息不存在"));
    QJsonObject stored = messages_->message(id);
    // Only the sender may recall, judged by the uid that send() stored from the requester.
    if (stored.value(QStringLiteral("uid")).toString() != access_->requester(request))
        return refused(QStringLiteral("不能撤销他人的消息"));
    stored.insert(QStringLiteral("mtype"), QStringLiteral("254"));
    stored.insert(QStringLiteral("msg"), QStringLiteral("该消息已被删除"));
    // The edits above were made on a copy; the store sees them only through this call.
    messages_->replace(id, stored);
    return ServiceHost::imReply(0, QString());
}
