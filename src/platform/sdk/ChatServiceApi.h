#pragma once

#include "foundation/DebugLog.h"
#include "sdk/ChatServiceRecord.h"

#include <QLatin1StringView>
#include <QString>
#include <QUrl>

// The operations every chat-service SDK stand-in shares: registration and
// the callback addresses its app opens. `Api` names the service
// (`Api::kServiceName`) and the prefix of its callback scheme, which is
// followed by the registered id (`Api::kSchemePrefix`). Main thread.
template <class Api, class Delegate>
class ChatServiceApi {
public:
    ChatServiceApi() = delete;

    // The id is not logged: for some services it is a secret key.
    static bool registerApp(const QString& appId)
    {
        state().registerApp(appId);
        ZQLog(QLatin1StringView(Api::kServiceName) + QStringLiteral(" SDK registered"));
        return state().isRegistered();
    }
    static QString callbackScheme()
    {
        return QLatin1StringView(Api::kSchemePrefix) + state().registeredAppId();
    }
    // True when the address is the service's callback for the registered id;
    // an answer a test queued then goes to `delegate`.
    static bool handleOpenURL(const QUrl& url, Delegate* delegate)
    {
        return state().handle(url, callbackScheme(), delegate);
    }

    // --- Tests.
    static const ChatServiceRecord<Delegate>& record() { return state(); }
    static void resetForTesting() { state().reset(); }

protected:
    static ChatServiceRecord<Delegate>& state()
    {
        static ChatServiceRecord<Delegate> record;
        return record;
    }
};
