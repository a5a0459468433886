#pragma once

#include "im/client/AServiceBase.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <memory>

class ErrorModel;
class UserModel;

// The messenger's account store: the user name and the account and profile
// dictionaries in the user defaults; password, space id, token and avatar in
// the keychain, one item each per user name. The account dictionary is
// stored without its secrets (token, refresh token, PHPSESSID); the getters
// fill them in from the keychain. Class operations only; they run on the
// calling thread.
class LoginService final : public AServiceBase {
public:
    LoginService() = delete;

    // User-defaults keys.
    static constexpr const char* kAccountKey = "KEY_KXN_ACCOUNT";
    static constexpr const char* kAccountSaveKey = "KEY_KXN_ACCOUNT_SAVE";
    static constexpr const char* kProfileSaveKey = "KEY_KXN_PROFILE_SAVE";
    // Keychain services (account: the user name).
    static constexpr const char* kPasswordService = "KEY_KXN_KEYCHAIN_SERVICE";
    static constexpr const char* kSpaceService = "KEY_KXN_KEYCHAIN_SERVICE_ACCOUNT_QZ";
    static constexpr const char* kTokenService = "KEY_KXN_KEYCHAIN_SERVICE_TONKEN";
    static constexpr const char* kAvatarService = "KEY_KXN_KEYCHAIN_SERVICE_AVATAR";
    static constexpr const char* kRefreshTokenService = "KEY_KXN_KEYCHAIN_SERVICE_REFRESH_TOKEN";
    static constexpr const char* kPhpSessionService = "KEY_KXN_KEYCHAIN_SERVICE_PHPSESSID";
    // The earlier storage of the account, moved on the first read.
    static constexpr const char* kLegacyUserNameKey = "username";
    static constexpr const char* kLegacyPasswordKey = "password";
    static constexpr const char* kLegacyAutoLoginKey = "isAutoLogin";

    using Success = std::function<void(const QVariant& data)>;
    using ErrorBlock = std::function<void(const std::shared_ptr<ErrorModel>& error)>;

    // Adopts a successful login of the account platform: the account
    // dictionary, user name, password, space id ("qz_id", "0" when missing),
    // token, refresh token, PHPSESSID and avatar, then reopens the IM
    // database. Adopting another user name forgets the IM cookies and ends
    // the session. Posts nothing.
    static void saveUserLogin(const QString& userName, const QString& password, const QVariantMap& resultDic);

    // Logs in through the IM service ("oauth2/loginNew") and adopts the
    // result; success receives the data dictionary. A refused login changes
    // nothing stored.
    static void userLogin(const QString& userName, const QString& password, const QString& qzId, Success success,
                          ErrorBlock error);
    // The silent re-login with the stored account. Without a stored user
    // name or password nothing is sent and error receives code "10001"
    // (tip level 0, shown nowhere).
    static void autoUserLogin(Success success, ErrorBlock error);
    // Uploads one error-log entry without waiting for it; its success
    // deletes "Exception.txt" of the documents folder.
    static void insertLog(const QString& type, const QString& version, const QString& os_version, qint64 member_id,
                          const QString& date_time, const QString& device, const QString& device_id,
                          const QString& network_env, const QString& message);

    // The stored account: user name, password and space id ("" / "" / "0"
    // when none), after moving an earlier storage to the present places.
    // The block runs before the operation returns.
    static void getAccount(const std::function<void(const QString& userName, const QString& password,
                                                    const QString& qzId)>& block);
    static void saveAccount(const QString& userName, const QString& password, const QString& qzId);
    // The password item of the stored user name.
    static void savePassword(const QString& password);
    static void saveToken(const QString& userName, const QString& token, const QString& avatar);
    // The space id item of the stored user name and the account dictionary's "qz_id".
    static void saveQzId(const QString& qzId);

    // Moves the messenger to another space after the company switch: the
    // own profile is forgotten, the new space id stored, the counters zeroed
    // and the IM database reopened at once; then the own profile of the new
    // space is asked for, and on its success the IM session starts there
    // and "_notice_swich_qz_" is posted. A failure stops the IM session and
    // shows "提示" with its description when nothing was shown yet. An
    // answer that arrives after a logout, another account's sign-in or a
    // further switch does nothing.
    static void switchSpace(const QString& qzId);
    // Asks the IM service for the own profile of the current space (member
    // id 0) when the delegate holds none with a member id and no such
    // request is on its way in this session; the answer is adopted as the
    // own profile unless the session or the space has ended meanwhile.
    // Without it the messenger could not tell the user's own messages after
    // a sign-in that did not switch the space, nor after a restart that
    // found no stored profile. Does nothing without a space or a token.
    static void loadOwnProfile();

    // The signed-in session and space a request is asked in. A session ends
    // at logout and when another account signs in (a silent re-login of the
    // same account keeps it); an answer that arrives after its session or
    // its space has ended is not the current user's and is dropped.
    struct Session {
        quint64 serial = 0;
        QString qzId{};
    };
    static Session sessionFor(const QString& qzId);
    static bool isCurrent(const Session& session);

    // The own name or picture the user has just saved elsewhere (the basic
    // information), taken into the delegate's own profile and the stored one:
    // what shows the user from that profile (a new call's own tile, the
    // caller it sends) follows at once and after a restart. An empty value
    // changes nothing; so does a session that has ended since `asked`.
    static void adoptOwnNameAndPicture(const Session& asked, const QString& name, const QString& picture);

    // The access token of the delegate's account record (the stored account
    // when no delegate is installed); null when none.
    static QString getToken();
    // The account record as stored, its secrets filled in from the keychain;
    // a record with empty fields when no account is stored.
    static std::shared_ptr<UserModel> storedUserModel();

    // The account dictionary (stored without token and password); empty when none.
    static void saveUserInfo(const QVariantMap& userInfo);
    static QVariantMap getUserInfo();
    static void saveProfileInfo(const QVariantMap& profileInfo);
    static QVariantMap getProfileInfo();

    // Forgets the messenger's account: the stored user name's password,
    // space id, token, refresh token and PHPSESSID items, the IM cookies,
    // the stored account and profile dictionaries, the unread counters and
    // application badges, and deletes the JSON reply cache. The user name
    // and the avatar item stay. Posts nothing.
    static void logoutAccount();

    // The stored user name; "" when none.
    static QString getUserName();
    // One keychain item of a user name; null when there is none.
    static QString getAccountPasswordByUserName(const QString& userName);
    static QString getAccountQzIdByUserName(const QString& userName);
    static QString getAccountAvatarByUserName(const QString& userName);
};
