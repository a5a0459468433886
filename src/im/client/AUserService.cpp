/*
 * Adapts the user commands of CmdBase to what the screens expect: it adds the current space id,
 * unwraps "data" where a command hands over more, and does local bookkeeping before the caller's
 * block runs. Two replies change shared state on their way through: the colleague list goes to the
 * database, and an own profile goes to the account context, the saved login data and
 * AccountDataManager. updateServerData fans out into several independent requests, whose answers
 * may arrive in any order.
 */
#include "im/client/AUserService.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "im/client/AImService.h"
#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "im/client/LoginService.h"
#include "im/client/MessengerEvents.h"
#include "im/client/ServiceDataModelBase.h"
#include "im/store/DBUtil.h"
#include "im/store/ErrorModel.h"
#include "im/store/IMAccountContext.h"
#include "im/store/ProfileModel.h"
#include "im/store/UserModel.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/NSDictionaryGetValue.h"

namespace {

// Success with the "data" inside what a command delivers.
AUserService::Success innerData(AUserService::Success success)
{
    // A value that is not a map, or has no "data", gives success an invalid QVariant rather than
    // dropping the call.
    return [success = std::move(success)](const QVariant& value) {
        if (success)
            success(value.toMap().value(QStringLiteral("data")));
    };
}

// The space list's finish step: the current space's short name becomes the
// account record's; no entry for it leaves the record as it was.
void adoptSpaceName(const QVariantMap& result)
{
    // Read when the reply arrives, not when the request was made, so after a switch in between the
    // entry of the new space is the one looked for.
    const QString current = Utils::getQzId();
    // Each step falls back to an empty value on an unexpected shape, so a reply without a "data"
    // list simply runs the loop zero times.
    const QVariantList spaces = result.value(QStringLiteral("dic")).toMap().value(QStringLiteral("data")).toList();
    for (const QVariant& entry : spaces) {
        const QVariantMap space = entry.toMap();
        if (NSDictionaryGetValue::stringValueDefault(space, QString(), QStringLiteral("qz_id")) != current)
            continue;
        const QString name = NSDictionaryGetValue::stringValueDefault(space, QString(), QStringLiteral("short_name"));
        ZQLog(QStringLiteral("qz:%1").arg(name));
        if (IMAccountContext* delegate = IMAccountContext::current())
            delegate->userModel()->setQzname(name);
        // Ends at the first entry with the current id, even when there is no account context to
        // take the name.
        return;
    }
}

} // namespace

void AUserService::follow(qint64 fuid, qint64 status, Success success, ErrorBlock error)
{
    CmdBase::follow(Utils::getQzId(), fuid, status, innerData(std::move(success)), std::move(error));
}

void AUserService::allUserList(Success success, ErrorBlock error)
{
    CmdBase::allUserList(
        Utils::getQzId(),
        [success = std::move(success)](const QVariant& value) {
            // The null check keeps a missing list from being saved as an empty one. Without a
            // database the list still reaches the caller.
            if (!value.isNull())
                if (const auto db = DBUtil::sharedDB())
                    db->saveUsers(value.toList());
            if (success)
                success(value);
        },
        std::move(error));
}

void AUserService::userListInQZ(qint64 deptid, qint64 page, qint64 count, const QString& keywords, Success success,
                                ErrorBlock error)
{
    CmdBase::userListInQZ(Utils::getQzId(), deptid, page, count, keywords, std::move(success), std::move(error));
}

void AUserService::userBaseInfoListInGroup(qint64 gid, Success success, ErrorBlock error)
{
    CmdBase::userBaseInfoListInGroup(Utils::getQzId(), gid, std::move(success), std::move(error));
}

void AUserService::userFollowGroupMembers(qint64 followid, Success success, ErrorBlock error)
{
    CmdBase::userFollowGroupMembers(Utils::getQzId(), followid, std::move(success), std::move(error));
}

void AUserService::updateUserEmail(const QString& email, Success success, ErrorBlock error)
{
    CmdBase::updateUserEmail(email, innerData(std::move(success)), std::move(error));
}

void AUserService::verifyCode(const QString& phone, const QString& code, qint64 type, Success success,
                              ErrorBlock error)
{
    CmdBase::verifyCode(phone, code, type, innerData(std::move(success)), std::move(error));
}

void AUserService::requestVerifyCode(const QString& phone, qint64 type, Success success, ErrorBlock error)
{
    CmdBase::requestVerifyCode(phone, type, innerData(std::move(success)), std::move(error));
}

void AUserService::getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype, Success success,
                                   ErrorBlock error)
{
    // Taken before sending, so that the reply can be checked against the session that asked;
    // reading it in the block would compare the current session with itself.
    const LoginService::Session asked = LoginService::sessionFor(qzId);
    CmdBase::getUserInfoInQZ(
        qzId, member_id, idtype,
        [member_id, asked, success = std::move(success)](const QVariant& value) {
            const QVariantMap reply = value.toMap();
            IMAccountContext* delegate = IMAccountContext::current();
            // The own profile is the answer while none is held, or for the
            // held one's member id (its muid read as a 32-bit integer; while
            // nothing is saved it reads 0). An answer that outlived the
            // session or the space it was asked in is no one's own profile.
            const bool own = LoginService::isCurrent(asked)
                             && (!delegate
                                 || static_cast<qint32>(BaseModel::integerValue(delegate->profileModel()->muid()))
                                        == member_id);
            // With a held muid of 57, a reply asked for member 57 is adopted, while one asked for
            // member 58 only goes to success. The comparison uses the id that was asked for, not
            // one read from the reply.
            if (own) {
                // Without an account context the saved profile and the account record are still
                // updated. All of it happens before success runs, so the caller's block sees the
                // adopted profile.
                if (delegate)
                    delegate->setProfileModel(BaseModel::withContent<ProfileModel>(reply));
                LoginService::saveProfileInfo(reply);
                AccountDataManager::sharedManager().setAccountInfo(BaseModel::withContent<SDMAccountInfo>(reply));
            }
            if (success)
                success(value);
        },
        std::move(error));
}

void AUserService::switchSpace(const QString&, Success, ErrorBlock error)
{
    if (error)
        error(std::make_shared<ErrorModel>());
}

void AUserService::updateServerData(const QVariantMap& flags, Success, ErrorBlock error)
{
    // An absent flag reads as 0 and so counts as not set.
    const auto flag = [&flags](const char* name) {
        return NSDictionaryGetValue::integerValue(flags, 0, QString::fromLatin1(name)) > 0;
    };
    // One session start serves both flags, so a map with "1" and "2" set does not send it twice.
    // The error block is copied here and below, not moved, because several requests share it; it
    // can run once for each one that fails.
    if (flag("1") || flag("2"))
        AImService::imInit([](const QVariant&) { Events::post(Events::MessagesUpdated{}); }, error);
    if (flag("3"))
        AServiceBase::getAppNewNums(Utils::getQzId(), [](const QVariant&) {}, error);
    if (flag("4"))
        getUserInfoInQZ(Utils::getQzId(), 0, QStringLiteral("id"), [](const QVariant&) {}, error);
    // Goes to the request queue directly instead of through a command, so the shared fail step is
    // not involved and a failed background refresh shows no message. The raw result also explains
    // why adoptSpaceName has to look under "dic".
    if (flag("5")) {
        const QVariantMap request{{QStringLiteral("url"), AppConfig::shared().imRoot()},
                                  {QStringLiteral("path"), QStringLiteral("qz/getQzList")}};
        CmdBase::postJSONRequestQueueWithToken(
            request, [](const QVariantMap& result, const QVariantMap&) { adoptSpaceName(result); },
            [](const Error&, const QVariantMap&) {});
    }
}

// Nothing is cleared by this method itself; the caller's blocks learn the outcome and can act on
// it.
void AUserService::logout(Success success, ErrorBlock error)
{
    CmdBase::logout(std::move(success), std::move(error));
}
