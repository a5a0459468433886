/*
 * Reads member dictionaries whose keys differ by origin and keeps lists of them unique by id. The
 * list operations all go through getMemberId and indexOfMemberId, so adding, deleting and finding
 * agree on what counts as the same member. The checks for the current user take the profile from
 * the account context on each call and compare ids as integers, whereas the list operations
 * compare them as texts.
 */
#include "im/store/NSMutableArrayAddMember.h"

#include "im/store/BaseModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/UIScreen.h"

namespace NSMutableArrayAddMember {

namespace {

constexpr double kMiddleAvatarModeHeight = 1136;

// The position of the first entry whose id is `memberId`; -1 for none and for the empty id.
qsizetype indexOfMemberId(const QVariantList& list, const QString& memberId)
{
    // Members without an id would otherwise all equal one another, and addMember would overwrite
    // one with the next.
    if (memberId.isEmpty())
        return -1;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (getMemberId(list.at(i).toMap()) == memberId)
            return i;
    }
    return -1;
}

// Null without an account context; the callers test the result before reading an id from it.
std::shared_ptr<ProfileModel> currentProfile()
{
    IMAccountContext* delegate = IMAccountContext::current();
    return delegate ? delegate->profileModel() : nullptr;
}

} // namespace

QString getMemberId(const QVariantMap& member)
{
    for (const char* key : {"member_id", "recordID", "mid", "muid", "id"}) {
        const QString name = QString::fromLatin1(key);
        // Presence of the key decides, not its content: {"member_id": null, "uid": 7} gives "" and
        // never reaches "uid".
        if (member.contains(name))
            return NSDictionaryGetValue::stringValueDefault(member, QStringLiteral(""), name);
    }
    return NSDictionaryGetValue::stringValueDefault(member, QStringLiteral(""), QStringLiteral("uid"));
}

QString getMemberName(const QVariantMap& member)
{
    // The key is chosen by presence, so a null "uname" does not fall back to "name".
    const QString key = member.contains(QStringLiteral("uname")) ? QStringLiteral("uname") : QStringLiteral("name");
    return NSDictionaryGetValue::stringValueDefault(member, QStringLiteral(""), key);
}

QString getMemberAvatar(const QVariantMap& member)
{
    // Works on a copy, because a list under "avatar" is replaced by its first address before the
    // text is read; an empty list becomes no value.
    QVariantMap first = member;
    const QVariant avatar = member.value(QStringLiteral("avatar"));
    if (avatar.metaType().id() == QMetaType::QVariantList) {
        const QVariantList addresses = avatar.toList();
        first.insert(QStringLiteral("avatar"), addresses.isEmpty() ? QVariant() : addresses.first());
    }
    const QString address = NSDictionaryGetValue::stringValueDefault(first, QStringLiteral(""), QStringLiteral("avatar"));
    // An address that already carries a size suffix stays as it is, so a second pass adds nothing.
    // Otherwise "a.png" becomes "a.png.middle.jpg" at a height of 1136 and "a.png.thumb.jpg" at
    // 960.
    if (address.isEmpty() || address.contains(QStringLiteral(".thumb.jpg")) || address.contains(QStringLiteral(".middle.jpg")))
        return address;
    const bool middle = UIScreen::mainScreen().currentModeSize().height() >= kMiddleAvatarModeHeight;
    return address + (middle ? QStringLiteral(".middle.jpg") : QStringLiteral(".thumb.jpg"));
}

QString getMobile(const QVariantMap& member)
{
    const QString key = member.contains(QStringLiteral("mobile")) ? QStringLiteral("mobile") : QStringLiteral("phone");
    return Utils::proccessPhone(NSDictionaryGetValue::stringValueDefault(member, QStringLiteral(""), key));
}

bool sameUserId(const QVariant& left, const QVariant& right)
{
    // Going through text first lets a number and its text form match, such as 7 and "7". The test
    // for 0 below keeps two missing ids from matching.
    const qint64 a = BaseModel::integerValue(QVariant(BaseModel::textValue(left)));
    const qint64 b = BaseModel::integerValue(QVariant(BaseModel::textValue(right)));
    return a != 0 && a == b;
}

bool isMeByUserId(qint64 userId)
{
    const auto profile = currentProfile();
    return profile && sameUserId(userId, profile->uid());
}

bool isMeByMemberId(qint64 memberId)
{
    const auto profile = currentProfile();
    return profile && sameUserId(memberId, profile->muid());
}

bool isMeByUserId(qint64 userId, qint64 memberId)
{
    // One match is enough, and 0 matches nobody, so a caller that knows just one of the ids can
    // pass 0 for the other.
    return isMeByMemberId(memberId) || isMeByUserId(userId);
}

bool addMember(QVariantList& list, const QVariantMap& member)
{
    const qsizetype at = indexOfMemberId(list, getMemberId(member));
    // A member with an empty id also lands here, so adding it twice gives two entries.
    if (at < 0) {
        list.append(member);
        return false;
    }
    list[at] = member;
    return true;
}

bool deleteMemberById(QVariantList& list, const QString& memberId)
{
    const qsizetype at = indexOfMemberId(list, memberId);
    if (at < 0)
        return false;
    list.removeAt(at);
    return true;
}

bool deleteMember(QVariantList& list, const QVariantMap& member)
{
    return deleteMemberById(list, getMemberId(member));
}

QVariantMap findMemberById(const QVariantList& list, const QString& memberId)
{
    const qsizetype at = indexOfMemberId(list, memberId);
    return at < 0 ? QVariantMap() : list.at(at).toMap();
}

QVariantMap findMember(const QVariantList& list, const QVariantMap& member)
{
    return findMemberById(list, getMemberId(member));
}

} // namespace NSMutableArrayAddMember
