#pragma once

#include "ImPartRef.h"
#include "ServiceReply.h"

#include <QMap>
#include <QPair>
#include <QString>

class ImAccess;
class ImDirectory;
class RecordedRequest;
struct ImHooks;

// The commands that list and change who is in what (ImDirectory): the
// colleagues of a space and their search, the departments, teams and follow
// groups with their members, the discussions with theirs. Main thread, with
// the messenger's model.
class ImDirectoryReplies final {
public:
    ImDirectoryReplies(const ImHooks& hooks, ImDirectory& directory, ImAccess& access)
        : hooks_(hooks), directory_(directory), access_(access)
    {
    }

    // While set, a group command is refused with this description and tip level.
    void setRefusal(const QString& command, const QString& description, int tipLevel)
    {
        refusals_[command] = {description, tipLevel};
    }
    void clearRefusal(const QString& command) { refusals_.remove(command); }

    // "user/allUserList", "user/getUserListInQZ", "message/addJoinUsers".
    ServiceReply chooserReply(const QString& command, const RecordedRequest& request) const;
    // The departments', teams' and follow groups' commands.
    ServiceReply groupReply(const QString& command, const RecordedRequest& request);
    // "im/getDiscussionGroupInfo", "im/addDiscussionGroupMember",
    // "im/delDiscussionGroupMember", "im/setDiscussionGroup".
    ServiceReply discussionReply(const QString& command, const RecordedRequest& request);
    // "im/getDiscussionGroupList": the requester's discussions.
    ServiceReply discussionListReply(const RecordedRequest& request) const;
    // "im/getDiscussionGroupMember": a discussion's members.
    ServiceReply discussionMembersReply(const RecordedRequest& request) const;

private:
    ImPartRef<const ImHooks> hooks_;
    ImPartRef<ImDirectory> directory_;
    ImPartRef<ImAccess> access_;
    QMap<QString, QPair<QString, int>> refusals_;
};
