#pragma once

#include "ManualTimerClock.h"
#include "WholeAppTest.h"
#include "foundation/Keychain.h"
#include "im/client/LoginService.h"

#include <QJsonDocument>

// The whole application with a signed-in account of space 42 stored (the
// account platform's token and the messenger's account), its session's
// restarts on a clock the test moves.
class SignedInAppTest : public WholeAppTest {
protected:
    static constexpr const char* kPhone = "13800138000";

    explicit SignedInAppTest(const char* token) : token_(QString::fromLatin1(token)) {}

    void SetUp() override
    {
        WholeAppTest::SetUp();
        storeSeenBuild();
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        manager.setUserInputPhone(QString::fromLatin1(kPhone));
        Keychain::shared().setString(QString::fromLatin1(TarnUserManager::kTokenKeychainService), manager.tokenKey(),
                                     token_);
        UserDefaults::standard().setObject(
            "qz_list", QJsonDocument::fromJson(R"({"inList":[{"qz_id":"42","inTarn":"1"}],"applyList":[]})").toVariant());
        LoginService::saveUserLogin(QString::fromLatin1(kPhone), QStringLiteral("pw-1"),
                                    {{"access_token", token_}, {"qz_id", "42"}, {"user_id", "7"}});
    }

    void TearDown() override
    {
        if (delegate)
            delegate->imStop();
        WholeAppTest::TearDown();
    }

    // Launches and answers the session's login frame with success.
    void launchLoggedIn()
    {
        launch();
        ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("\"login\"")));
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        ASSERT_TRUE(backend.waitForSocketMessage(QStringLiteral("ischanged")));
    }

    QString token_;
    ManualTimerClock clock;
};
