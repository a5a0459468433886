#pragma once

#include "im/client/AServiceBase.h"

#include <QVariantMap>

// The colleague facade: the screens' path to the user commands. It fills in
// the current space id, keeps the space's colleagues in the IM database and
// adopts the user's own profile when a profile request returns it. Blocks
// run on the main thread; an error block receives the command layer's
// ErrorModel unchanged, already shown by it.
class AUserService final : public AServiceBase {
public:
    using Success = std::function<void(const QVariant& value)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>&)>;

    AUserService() = delete;

    // Success receives the "data" inside what the command delivers.
    static void follow(qint64 fuid, qint64 status, Success success, ErrorBlock error);
    // The list is stored in the IM database (when it is not null) before
    // success receives it.
    static void allUserList(Success success, ErrorBlock error);
    static void userListInQZ(qint64 deptid, qint64 page, qint64 count, const QString& keywords, Success success,
                             ErrorBlock error);
    static void userBaseInfoListInGroup(qint64 gid, Success success, ErrorBlock error);
    static void userFollowGroupMembers(qint64 followid, Success success, ErrorBlock error);
    static void updateUserEmail(const QString& email, Success success, ErrorBlock error);
    static void verifyCode(const QString& phone, const QString& code, qint64 type, Success success, ErrorBlock error);
    static void requestVerifyCode(const QString& phone, qint64 type, Success success, ErrorBlock error);

    // "user/getUserInfoInQZ"; a reply for the held own profile's member id
    // (0 while none is held or saved) becomes the own profile (delegate,
    // saved dictionary, account record), unless the session or the space it
    // was asked in has ended meanwhile. Success receives the whole reply.
    static void getUserInfoInQZ(const QString& qzId, qint64 member_id, const QString& idtype, Success success,
                                ErrorBlock error);

    // Sends nothing and switches nothing (the account store does the real
    // switch); so that a caller never waits, error runs at once with a plain
    // ErrorModel that nobody shows.
    static void switchSpace(const QString& qzId, Success success, ErrorBlock error);

    // Starts the refreshes the change flags "1" to "5" ask for (a flag counts
    // when its integer value is above 0): "1" or "2" the session start, "3"
    // the application counters, "4" the own profile, "5" the space's short
    // name. The first three hand their errors to `error`; success is never
    // called, and the space-list request's failures are ignored.
    static void updateServerData(const QVariantMap& flags, Success success, ErrorBlock error);

    // "user/logout"; the command's outcome goes to the caller.
    static void logout(Success success, ErrorBlock error);
};
