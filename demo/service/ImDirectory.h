#pragma once

#include "ImPartRef.h"
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

struct ImHooks;

// Who is in what, as the messenger knows it: the names of its people, each
// space's colleagues, the departments, teams and each member's follow
// groups, and the discussions with their creator and members. The people the
// replies name come with their name and picture as the service keeps them
// (ImHooks::personOf). Main thread, with the messenger's model.
class ImDirectory final {
public:
    explicit ImDirectory(const ImHooks& hooks) : hooks_(hooks) {}

    struct Discussion {
        QString id{};
        QString name{};
        QString creator{};
        QStringList members{};
    };
    struct Group {
        QString id{};
        QString name{};
        QStringList memberIds{};
        QString parentId{}; // departments: "0" at the top
        QString logo{};     // teams
    };

    // --- People: a colleague's name, as discussion groups list it ("成员" + id when unknown).
    void addPerson(const QString& memberId, const QString& name) { people_[memberId] = name; }
    // The name stored for `memberId` ("" when none).
    QString storedName(const QString& memberId) const { return people_.value(memberId); }
    bool hasStoredName(const QString& memberId) const { return people_.contains(memberId); }
    // `object` with the name (under `nameKey`) and picture of the member it
    // names under `idKey`, as personOf says; as it is for nobody known.
    QJsonObject withPerson(QJsonObject object, const char* idKey, const char* nameKey) const;
    // A member as a discussion lists them: id, name and picture.
    QJsonObject memberRecord(const QString& memberId) const;

    // --- Colleagues of each space: "member_id", "name", "pinyin",
    // "short_pinyin", "email", "mobile", "avatar", ...; "qz_id" is filled in.
    void addColleague(const QString& qzId, QJsonObject colleague);
    QJsonArray colleagues(const QString& qzId) const { return colleagues_.value(qzId); }
    // Every space's colleagues, by space.
    const QMap<QString, QJsonArray>& allColleagues() const { return colleagues_; }

    // --- Groups.
    void addDepartment(const Group& department) { departments_.append(department); }
    void addTeam(const Group& team) { teams_.append(team); }
    const QList<Group>& departments() const { return departments_; }
    const QList<Group>& teams() const { return teams_; }
    // Follow groups are each member's own: `owner` the member whose list it
    // joins; "" the list of every member who has none of their own, which
    // their changes act on (a member without either starts a list of theirs).
    void addFollowGroup(const Group& group, const QString& owner = {})
    {
        followGroups_[owner].append(group);
    }
    std::optional<Group> followGroup(const QString& id, const QString& owner = {}) const;
    // The follow groups `member` reads, and those a change of theirs acts on.
    const QList<Group>& followGroupsOf(const QString& member) const;
    QList<Group>& ownFollowGroups(const QString& member);

    // --- Discussions.
    void addDiscussion(const Discussion& group) { discussions_[group.id] = group; }
    std::optional<Discussion> discussion(const QString& id) const
    {
        return discussions_.contains(id) ? std::optional<Discussion>(discussions_.value(id))
                                         : std::nullopt;
    }
    bool hasDiscussion(const QString& id) const { return discussions_.contains(id); }
    // The discussion `id` to change (one the caller knows there is).
    Discussion& discussionToChange(const QString& id) { return discussions_[id]; }
    const QMap<QString, Discussion>& discussions() const { return discussions_; }
    // The members of discussion `id` (none when there is no such discussion).
    QStringList discussionMembers(const QString& id) const
    {
        return discussions_.value(id).members;
    }
    QString discussionName(const QString& id) const { return discussions_.value(id).name; }

    // The addressees of a stored message: a one-to-one chat's peer, a discussion's members but its
    // sender.
    QStringList addresseesOfMessage(const QJsonObject& message) const;

    // The id the next discussion or follow group gets, and taking it.
    void setNextGroupId(int id) { nextGroupId_ = id; }
    QString takeGroupId() { return QString::number(nextGroupId_++); }

private:
    ImPartRef<const ImHooks> hooks_;
    QMap<QString, QString> people_;
    QMap<QString, QJsonArray> colleagues_;
    QList<Group> departments_, teams_;
    QMap<QString, QList<Group>>
        followGroups_; // owner member -> groups ("" those of anyone without)
    QMap<QString, Discussion> discussions_;
    int nextGroupId_ = 900;
};
