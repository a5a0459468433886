#pragma once

#include <QString>

// The messenger's account store: the user name and the account and profile
// dictionaries in the user defaults; password, space id, token and avatar in
// the keychain, one item each per user name. Class operations only; they run
// on the calling thread.
class LoginService final {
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

    // Forgets the messenger's account: the stored user name's password,
    // space id and token items, the stored account and profile
    // dictionaries, and deletes the JSON reply cache. The user name and the
    // avatar item stay. Posts nothing.
    static void logoutAccount();
};
