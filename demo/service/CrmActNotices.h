#pragma once

#include "CrmObjectKinds.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <utility>

class AccountPlatformModel;
class CrmOrgChart;

// A notice an act makes for the one it concerns (the writer of a record
// or a briefing another liked or commented, someone added to a team),
// made as the act is taken; whoever serves the notices keeps it.
struct CrmMadeNotice {
    QString to; // the member it is for
    QString box, objType, objId, content;
    int ico = 1;
    QDateTime when{};
};

// The notices that acts make for those they concern: a like or a comment on
// someone else's record or briefing tells its writer; adding people to a
// customer's, contact's or deal's team tells each one added. The notice is
// made as the act is taken, so it is counted at once and, since a restart
// takes the same acts again, made again the same. None is made while no
// sink is set.
class CrmActNotices final : CrmObjectKinds {
public:
    CrmActNotices(AccountPlatformModel& platform, const CrmOrgChart& org) : platform_(platform), org_(org) {}

    void setSink(std::function<void(const CrmMadeNotice&)> sink) { sink_ = std::move(sink); }
    // What a notice calls a briefing of a kind ("日报" …), and how it quotes a record.
    static QString briefingWord(const QString& kind);
    static QString noticeExcerpt(const QString& content);

    // The notices of a like or comment (`comment` empty: a like) by the user
    // of `phone` on a record or on a briefing (its record and kind).
    void noticeOnRecord(const QString& phone, const QJsonObject& record, const std::optional<QString>& comment,
                        const QDateTime& when) const;
    void noticeOnBriefing(const QString& phone, const QJsonObject& briefing, const QString& kind,
                          const std::optional<QString>& comment, const QDateTime& when) const;
    // Whether notices are made at all (a sink is set).
    bool made() const { return bool(sink_); }
    // The notices of the people of `participants` not among `before`, added
    // by the user of `phone` to the team of the object (kind, ID and name).
    void noticeAddedToTeam(int kind, const QString& id, const QString& objectName, const QStringList& participants,
                           const QStringList& before, const QString& phone, const QDateTime& when) const;

private:
    // The writer of a record or briefing to tell of an act on it by the user
    // of `phone`; "" when notices are not made or the writer acted.
    QString writerToTell(const QString& phone, const QJsonObject& written) const;

    AccountPlatformModel& platform_;
    const CrmOrgChart& org_;
    std::function<void(const CrmMadeNotice&)> sink_;
};
