#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One way to read the id, name, avatar and phone of a member dictionary of
// any shape (server colleagues, stored colleagues, phone contacts, profiles,
// group members), and member lists kept free of duplicate ids. Ids compare as
// texts; the empty id (no id key, or a null one) never equals another.
namespace NSMutableArrayAddMember {

// "member_id", "recordID", "mid", "muid", "id" (the first present), else
// "uid", as text; "" when that value is null or there is none.
QString getMemberId(const QVariantMap& member);
// "uname" when the member has that key, else "name"; "" for nothing.
QString getMemberName(const QVariantMap& member);
// The (first) "avatar" address with the size suffix of the current screen
// mode (".middle.jpg" from 1136 pixels high, else ".thumb.jpg") unless it has
// one; "" when the member has no avatar.
QString getMemberAvatar(const QVariantMap& member);
// The digits of "mobile" when the member has that key, else of "phone".
QString getMobile(const QVariantMap& member);

// Whether the id is the current user's (the own profile's `uid` / `muid`);
// no when either side reads as no number or as 0.
bool isMeByUserId(qint64 userId);
bool isMeByMemberId(qint64 memberId);
bool isMeByUserId(qint64 userId, qint64 memberId);
// The comparison behind them: both sides read as the same integer other than 0.
bool sameUserId(const QVariant& left, const QVariant& right);

// Replaces the first entry with the member's id in place (yes), or appends
// the member (no).
bool addMember(QVariantList& list, const QVariantMap& member);
// Removes the first entry with that id; yes when one was removed.
bool deleteMemberById(QVariantList& list, const QString& memberId);
bool deleteMember(QVariantList& list, const QVariantMap& member);
// The first entry with that id; an empty dictionary when none.
QVariantMap findMemberById(const QVariantList& list, const QString& memberId);
QVariantMap findMember(const QVariantList& list, const QVariantMap& member);

} // namespace NSMutableArrayAddMember
