#pragma once

#include "im/client/AServiceBase.h"

#include <QVariantMap>

// The message facade: the IM session start of the current space.
class AImService final : public AServiceBase {
public:
    AImService() = delete;

    // "im/im_init" for the current space; success receives the session
    // record after initOk has stored it.
    static void imInit(std::function<void(const QVariant& record)> success,
                       std::function<void(const std::shared_ptr<ErrorModel>&)> error);
    // Stores the session record: "sesscode" and "im_socket_code" as keychain
    // items, "im_uid" and "qz_id" in the user defaults (a missing value
    // removes), the unread counters, two "_notice_msg_update_" (-200, then
    // the IM count) and the recent conversations.
    static void initOk(const QVariantMap& record);

    // The stored value of a session secret ("sesscode", "im_socket_code");
    // null when none or when the key is not one of them.
    static QString storedSessionValue(const QString& key);
    static bool isSessionSecret(const QString& key);
    // Deletes both session secrets (logout).
    static void forgetSessionSecrets();

    static constexpr const char* kSessionService = "KEY_KXN_KEYCHAIN_SERVICE_IM_SESSION";
    static constexpr const char* kMsgUpdateNotification = "_notice_msg_update_";
};
