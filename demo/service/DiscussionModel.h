#pragma once

#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The messenger's discussion groups on the ServiceHost: the group list and
// each group's members ("/rest/im/getDiscussionGroupList",
// "/rest/im/getDiscussionGroupMember", IM replies), and the avatar pictures
// both point at, served as small one-colour PNG tiles under "/tiles/<name>"
// (and "/tiles/<name>.thumb.jpg", the thumbnail address a member row asks for).
//
//   DiscussionModel discussions;
//   discussions.addGroup({.id = "5", .name = "项目组", .members = {{.id = "c1", .name = "李一"}}});
//   discussions.install(backend);
//
// Main thread, with the backend; the model must outlive the requests it serves.
class DiscussionModel final {
public:
    struct Member {
        QString id{};     // "member_id"
        QString name{};
        QString mobile{};
        QString dept{};   // "Dept"
        QString tile{};   // the avatar tile's name; "" sends an empty "avatar"
    };
    struct Group {
        QString id{};
        QString name{};
        QList<Member> members{};
        bool membersWrongShape = false; // the member list comes as a bare list
    };
    enum class ListReply { Groups, WrongShape, Failure };

    static constexpr const char* kListPath = "/rest/im/getDiscussionGroupList";
    static constexpr const char* kMembersPath = "/rest/im/getDiscussionGroupMember";

    void addGroup(const Group& group) { groups_.append(group); }
    void setListReply(ListReply reply) { listReply_ = reply; }
    // Both commands answer this much later (0: at once).
    void setReplyDelay(int ms) { delayMs_ = ms; }
    // Routes the two commands and the tiles of every member added so far.
    void install(ServiceHost& backend);
    // Off: install() leaves the members' tiles to whoever serves every
    // person's picture (the demo).
    void setServesTiles(bool serves) { servesTiles_ = serves; }

    // The address of a tile on `backend`.
    static QString tileAddress(const ServiceHost& backend, const QString& tile);
    // The colour each tile name is drawn in (stable per name).
    static QColor tileColour(const QString& tile);

private:
    ServiceReply listReply(const ServiceHost& backend) const;
    ServiceReply membersReply(const ServiceHost& backend, const RecordedRequest& request) const;

    QList<Group> groups_;
    ListReply listReply_ = ListReply::Groups;
    int delayMs_ = 0;
    bool servesTiles_ = true;
};
