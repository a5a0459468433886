#pragma once

#include "foundation/Error.h"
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
// bar its badge. The update is the messenger's own record, passed on as it
// came: "type" ("msg", "notice", "state", "reload"), "count", "dialogid" and
// the fields of its type; an empty one asks for a reload.
struct MessagesUpdated {
    static constexpr const char* kName = "_notice_msg_update_";
    QVariantMap update;

    Notification note() const { return {kName, {}, update}; }
    static MessagesUpdated from(const Notification& note) { return {note.userInfo}; }
};

// The messenger moved to another space: the message list and the contact
// search start over in it.
struct SpaceSwitched : Bare<SpaceSwitched> {
    static constexpr const char* kName = "_notice_swich_qz_";
};

// The messenger socket's state changed: 3 opened, 1 failed, 2 closed, 4 a
// frame that could not be sent. The state is the sender; the details are the
// user info as the state has them: "code" (the close code, else the state
// again) for all but an opening, "reason" for a close or a frame not sent,
// "error" for a failure and "msg", the frame that was not sent.
struct SocketStatusChanged {
    static constexpr const char* kName = "_notice_msg_server_status";
    int status = 0;
    int code = 0;
    QString reason;              // "" for a close without reason
    std::optional<Error> error;  // why the socket failed
    QString unsentFrame;         // the frame that could not be sent

    Notification note() const
    {
        QVariantMap details;
        if (status != 3)
            details.insert(QStringLiteral("code"), code);
        if (status == 2 || status == 4)
            details.insert(QStringLiteral("reason"), reason);
        if (error)
            details.insert(QStringLiteral("error"), QVariant::fromValue(*error));
        if (status == 4)
            details.insert(QStringLiteral("msg"), unsentFrame);
        return {kName, status, details};
    }
    static SocketStatusChanged from(const Notification& note)
    {
        const QVariantMap& details = note.userInfo;
        const QVariant error = details.value(QStringLiteral("error"));
        return {note.object.toInt(), details.value(QStringLiteral("code")).toInt(),
                details.value(QStringLiteral("reason")).toString(),
                error.metaType() == QMetaType::fromType<Error>() ? std::optional<Error>(error.value<Error>()) : std::nullopt,
                details.value(QStringLiteral("msg")).toString()};
    }
};

// The messenger socket received a text frame: the application reads it. The
// frame's text is the sender.
struct SocketMessageReceived {
    static constexpr const char* kName = "_notice_msg_new_";
    QString frame;

    Notification note() const { return {kName, frame, {}}; }
    static SocketMessageReceived from(const Notification& note) { return {note.object.toString()}; }
};

// The messenger's session values are stored: a socket that opened before
// them can log in now.
struct SessionCodesStored : Bare<SessionCodesStored> {
    static constexpr const char* kName = "_notice_im_session_codes_";
};

} // namespace Events
