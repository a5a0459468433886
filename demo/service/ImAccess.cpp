/*
 * Decides on whose behalf a messenger request is made and what that member may touch. The token
 * leads to a member through requester, and mayUse then checks that member against the directory's
 * discussions, teams or colleagues. The company check works from the token's phone on the account
 * platform instead, and lets requests through while no platform is linked.
 */
#include "ImAccess.h"

#include "AccountPlatformModel.h"
#include "ImDirectory.h"
#include "ImHooks.h"
#include "ImRequestFields.h"
#include "RecordedRequest.h"
#include "ServiceHost.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

QString ImAccess::requester(const RecordedRequest& request) const
{
    const QString token = ImFields::field(request, "access_token");
    // Tokens set by setMember win over the hook, and an empty token can be mapped here too.
    if (const auto known = members_.constFind(token); known != members_.cend())
        return *known;
    const QString member = hooks_->memberOfToken ? hooks_->memberOfToken(token) : QString();
    // An unknown token is nobody.
    return member;
}

QString ImAccess::sessionOfMember(const QString& member) const
{
    // Without a platform the list is empty and the answer is "".
    for (const QString& phone : platform_ ? platform_->phones() : QStringList())
        if (platform_->user(phone).muid == member)
            return platform_->tokenOf(phone);
    return {};
}

bool ImAccess::inAskersCompany(const RecordedRequest& request) const
{
    if (!platform_)
        return true;
    const QString phone = platform_->phoneOfToken(ImFields::field(request, "access_token"));
    if (phone.isEmpty())
        return true; // the session check (or the command's own) answers it
    // The client names the company as "qz_id", the colleague search as "qzid".
    for (const char* name : {"qz_id", "qzid"}) {
        // Each name is checked by itself: a request carrying both fields needs membership in both
        // companies.
        const QString qzId = ImFields::field(request, name);
        if (!qzId.isEmpty() && !platform_->isMember(phone, qzId))
            return false;
    }
    return true;
}

bool ImAccess::mayUse(qint64 ftype, const QString& fid, const QString& member,
                      const QString& qzId) const
{
    if (ftype == 2)
        return directory_->discussionMembers(fid).contains(member);
    // A team's chat is its members'.
    if (ftype == 1) {
        const QList<ImDirectory::Group>& teams = directory_->teams();
        return std::any_of(teams.cbegin(), teams.cend(), [&](const ImDirectory::Group& team) {
            return team.id == fid && team.memberIds.contains(member);
        });
    }
    // A one-to-one chat within the company named: with oneself or a colleague there.
    if (qzId.isEmpty() || fid == member)
        return true;
    // The id may be stored as a number or a string; going through a variant makes 12 and "12"
    // compare equal.
    const QJsonArray colleagues = directory_->colleagues(qzId);
    return std::any_of(colleagues.begin(), colleagues.end(), [&fid](const QJsonValue& colleague) {
        return colleague.toObject().value(QStringLiteral("member_id")).toVariant().toString() ==
               fid;
    });
}

ServiceReply ImAccess::notMember()
{
    return ServiceHost::imReply(1, QStringLiteral("您不是该讨论组成员"));
}

bool ImAccess::isExitNoticeOf(const RecordedRequest& request, const QString& member)
{
    if (member.isEmpty() || ImFields::field(request, "mtype") != QLatin1String("255"))
        return false;
    // The notice travels as JSON text in "v"; text that does not parse gives an empty object,
    // whose action cannot match.
    const QJsonObject notice =
        QJsonDocument::fromJson(ImFields::field(request, "v").toUtf8()).object();
    const QJsonValue named =
        notice.value(QStringLiteral("data")).toObject().value(QStringLiteral("memberId"));
    // This judges the message's form only; whether a notice is still due is what owesExitNotice
    // tells.
    return notice.value(QStringLiteral("action")).toString() == QLatin1String("tlz_exitMember") &&
           ImFields::idText(named) == member;
}
