#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QString>

class ImAccess;
class ImDirectory;
class ImFiles;
class ImMessageStore;
class RecordedRequest;
class ServiceHost;
struct ImHooks;

// What members send: "im/sendmsg" stores the message as the requester's,
// counts it unread by its addressees and pushes its chat frame to their
// sockets; "im/delMsg" recalls one's own message. Main thread, with the
// messenger's model.
class ImSending final {
public:
    ImSending(const ImHooks& hooks, const ImDirectory& directory, ImMessageStore& messages,
              ImAccess& access, const ImFiles& files)
        : hooks_(hooks), directory_(directory), messages_(messages), access_(access), files_(files)
    {
    }

    // The send time stamped on sent messages (0: the current time).
    void setSendTime(qint64 seconds) { sendTime_ = seconds; }
    // The socket frame of a new chat message of space `qzId` in `dialogId`,
    // sent at `sentAt` (seconds since the epoch, the message's own time).
    static QString chatFrame(const QString& qzId, const QString& dialogId, const QString& text,
                             const QString& title, qint64 sentAt);

    // The reply to "im/sendmsg" (pushing its frames on `backend`) or "im/delMsg".
    ServiceReply reply(ServiceHost& backend, const QString& command,
                       const RecordedRequest& request);

private:
    ServiceReply send(ServiceHost& backend, const RecordedRequest& request);
    ServiceReply recall(const RecordedRequest& request);
    // Pushes the sent message's chat frame to its addressees' sockets (to every
    // socket without ImHooks::addresseesOf).
    void push(ServiceHost& backend, const RecordedRequest& request, const QString& kind,
              const QString& dialog, const QString& content, qint64 time) const;

    ImPartRef<const ImHooks> hooks_;
    ImPartRef<const ImDirectory> directory_;
    ImPartRef<ImMessageStore> messages_;
    ImPartRef<ImAccess> access_;
    ImPartRef<const ImFiles> files_;
    qint64 sendTime_ = 0;
};
