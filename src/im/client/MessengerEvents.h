#pragma once

#include "foundation/Error.h"
#include "im/store/BaseModel.h"
#include "records/TypedEvents.h"

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <optional>

// The messenger client's events: what its session, its socket and its send
// queue announce to the screens above. They are declared here, on the
// client's floor, because the client posts them and may include nothing of
// the routes; every floor above includes this header to post or observe
// them. Each keeps the notification name and keys it always had.
namespace Events {

// The conversations changed: the message list updates its rows and the tab
// bar its badge. Sent as the keys that are set, each as it always was:
// "type" ("msg" a dialog's messages, "notice" the notice row, "state" a
// conversation's reminder, "reload"), "count" (new messages; -1 read),
// "dialogid", for a message "sendtime", "mtype", "name" and "content" (texts),
// "key" ("clear" when the dialog was read), for a state "fid" (text), "ftype"
// (number) and "isNoRemindWin" ("1" muted, "0" not). One with nothing set asks
// for a reload; a type it does not know reads as none.
struct MessagesUpdated {
    static constexpr const char* kName = "_notice_msg_update_";
    enum class Kind { Message, Notice, State, Reload };
    std::optional<Kind> type{};
    std::optional<qint64> count{};
    std::optional<QString> dialogId{};
    std::optional<QString> sendTime{};            // the last message's time
    std::optional<QString> messageType{};         // the last message's kind, as its number's text
    std::optional<QString> name{};                // who wrote it, or the dialog's title
    std::optional<QString> content{};             // its text; a null one stands for a null sent
    bool cleared = false;                         // the dialog was read: its unread count is cleared
    std::optional<QString> conversationId{};      // the conversation whose state changed
    std::optional<qint64> conversationKind{};
    std::optional<bool> muted{};

    bool operator==(const MessagesUpdated&) const = default;
    bool asksForReload() const { return *this == MessagesUpdated{}; }

    Notification note() const
    {
        QVariantMap update{};
        auto put = [&update](const char* key, const auto& value) {
            if (value)
                update.insert(QString::fromLatin1(key), *value);
        };
        if (type)
            update.insert(QStringLiteral("type"), QString::fromLatin1(kindText(*type)));
        put("count", count);
        put("dialogid", dialogId);
        put("sendtime", sendTime);
        put("mtype", messageType);
        put("name", name);
        put("content", content);
        if (cleared)
            update.insert(QStringLiteral("key"), QStringLiteral("clear"));
        put("fid", conversationId);
        put("ftype", conversationKind);
        if (muted)
            update.insert(QStringLiteral("isNoRemindWin"), *muted ? QStringLiteral("1") : QStringLiteral("0"));
        return {kName, {}, update};
    }
    static MessagesUpdated from(const Notification& note)
    {
        const QVariantMap& update = note.userInfo;
        auto text = [&update](const char* key) -> std::optional<QString> {
            const auto found = update.find(QString::fromLatin1(key));
            return found == update.end() ? std::nullopt : std::optional(BaseModel::textValue(*found));
        };
        auto number = [&update](const char* key) -> std::optional<qint64> {
            const auto found = update.find(QString::fromLatin1(key));
            return found == update.end() ? std::nullopt : std::optional(BaseModel::integerValue(*found));
        };
        const std::optional<qint64> noRemind = number("isNoRemindWin");
        const std::optional<QString> typeText = text("type");
        return {typeText ? kindOf(*typeText) : std::nullopt,
                number("count"),
                text("dialogid"),
                text("sendtime"),
                text("mtype"),
                text("name"),
                text("content"),
                text("key") == QStringLiteral("clear"),
                text("fid"),
                number("ftype"),
                noRemind ? std::optional(*noRemind != 0) : std::nullopt};
    }

private:
    static constexpr const char* kindText(Kind kind)
    {
        switch (kind) {
        case Kind::Message:
            return "msg";
        case Kind::Notice:
            return "notice";
        case Kind::State:
            return "state";
        case Kind::Reload:
            return "reload";
        }
        return "";
    }
    static std::optional<Kind> kindOf(const QString& text)
    {
        for (Kind kind : {Kind::Message, Kind::Notice, Kind::State, Kind::Reload})
            if (text == QLatin1String(kindText(kind)))
                return kind;
        return std::nullopt;
    }
};

// The messenger moved to another space: the message list and the contact
// search start over in it.
struct SpaceSwitched : Bare<SpaceSwitched> {
    static constexpr const char* kName = "_notice_swich_qz_";
};

// The messenger socket's state changed. The state is the sender, as its
// number; the details are the user info as the state has them: "code" (the
// close code, else the state's number again) for all but an opening,
// "reason" for a close or a frame not sent, "error" for a failure and "msg",
// the frame that was not sent.
struct SocketStatusChanged {
    static constexpr const char* kName = "_notice_msg_server_status";
    enum class Status { None = 0, Failed = 1, Closed = 2, Opened = 3, NotSent = 4 };
    Status status = Status::None;
    int code = 0;
    QString reason{};              // "" for a close without reason
    std::optional<Error> error{};  // why the socket failed
    QString unsentFrame{};         // the frame that could not be sent

    Notification note() const
    {
        QVariantMap details{};
        if (status != Status::Opened)
            details.insert(QStringLiteral("code"), code);
        if (status == Status::Closed || status == Status::NotSent)
            details.insert(QStringLiteral("reason"), reason);
        if (error)
            details.insert(QStringLiteral("error"), QVariant::fromValue(*error));
        if (status == Status::NotSent)
            details.insert(QStringLiteral("msg"), unsentFrame);
        return {kName, static_cast<int>(status), details};
    }
    static SocketStatusChanged from(const Notification& note)
    {
        const QVariantMap& details = note.userInfo;
        const QVariant error = details.value(QStringLiteral("error"));
        return {static_cast<Status>(note.object.toInt()), details.value(QStringLiteral("code")).toInt(),
                details.value(QStringLiteral("reason")).toString(),
                error.metaType() == QMetaType::fromType<Error>() ? std::optional<Error>(error.value<Error>()) : std::nullopt,
                details.value(QStringLiteral("msg")).toString()};
    }
};

// The messenger socket received a text frame: the application reads it. The
// frame's text is the sender.
struct SocketMessageReceived {
    static constexpr const char* kName = "_notice_msg_new_";
    QString frame{};

    Notification note() const { return {kName, frame, {}}; }
    static SocketMessageReceived from(const Notification& note) { return {note.object.toString()}; }
};

// The messenger's session values are stored: a socket that opened before
// them can log in now.
struct SessionCodesStored : Bare<SessionCodesStored> {
    static constexpr const char* kName = "_notice_im_session_codes_";
};

} // namespace Events
