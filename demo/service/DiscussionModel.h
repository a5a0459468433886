#pragma once

#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>

// The messenger's discussion groups on the ServiceHost: the group list and
// each group's members ("/rest/im/getDiscussionGroupList",
// "/rest/im/getDiscussionGroupMember", IM replies). The avatar pictures both
// point at are addresses under "/tiles/<name>" (tileAddress); whoever serves
// every person's picture serves them (serveTile).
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
    // Routes the two commands.
    void install(ServiceHost& backend);
    // The avatar tiles the members added so far name, each once.
    QStringList tiles() const;
    // Serves the tile `tile` as a small one-colour picture at its address
    // and at every size a client asks for (".thumb.jpg", ".middle.jpg",
    // ".big.jpg").
    static void serveTile(ServiceHost& backend, const QString& tile);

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
};
