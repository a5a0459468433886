#pragma once

#include "RecordedRequest.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What the service around the messenger tells it, each hook unset until that
// service sets it: who a token, a member or a telephone number is, who hears
// of a sent message, and what a call's commands do beyond the messenger.
// ImModel is one (its callers set the hooks on it); its parts read them.
struct ImHooks {
    // The member of a token issued after the model was laid down (a sign-in's);
    // "" for a token it does not know.
    std::function<QString(const QString& token)> memberOfToken;
    // The people the replies name. Asked at each reply, so a person
    // renamed or with a new picture shows so everywhere at once: {"name",
    // "avatar"} of a member id ({} for nobody known). A message's sender
    // ("mh", "avatar"), a one-to-one row's person ("name", "avatar"), a
    // discussion row's members' pictures ("avatar", a list), the people of a
    // running call's log and of the call records ("name", "avatar") carry
    // them. Unset, what is stored is served as it is.
    std::function<QJsonObject(const QString& memberId)> personOf;
    // The colleague a telephone number is ("" for none): a call's person
    // dialled by number is answered as that colleague (member id, name and
    // picture), in a running call's log and in the call records. Unset,
    // numbers stay numbers.
    std::function<QString(const QString& mobile)> memberOfNumber;
    // The members whose sockets (as ServiceHost::nameSender
    // names them) get a sent message's frame: `kind` "0" one-to-one, "1"
    // group, "2" discussion, the dialog's id without its prefix, the sender.
    // The peer of a one-to-one chat gets it as a message from the sender.
    // Unset, the frame goes to every socket.
    std::function<QStringList(const QString& kind, const QString& dialog, const QString& sender)>
        addresseesOf;
    // Called after each talk command the model accepted: "talk/talk" and
    // "talk/reDial" with the session they started, "talk/addTalkUsers",
    // "talk/deleteTalkUsers" and "talk/closeTalk" with the request's session.
    std::function<void(const QString& command, const QString& session,
                       const RecordedRequest& request)>
        onTalkCommand;
    // Asked before "talk/talk" or "talk/reDial" starts a session: a refusal
    // (its code and description) is the answer instead, and nothing starts.
    struct TalkRefusal {
        int code = 0;
        QString description{};
    };
    std::function<std::optional<TalkRefusal>(const QString& command,
                                             const RecordedRequest& request)>
        refuseTalkStart;
};
