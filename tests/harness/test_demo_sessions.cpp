// The accounts' sessions and numbers as crm-demo-service keeps them: a
// password reset by SMS code ends every session of the account, and a
// number the second account bound is hers in the start banner and the login
// reply, after a restart too.
#include "DemoServiceTest.h"

#include <gtest/gtest.h>

// Named: the unity build puts this file beside others of the same helpers.
namespace demo_sessions {

const QString kSecondPhone = QStringLiteral("13800000002");

class DemoSessions : public DemoService {
protected:
    QString signInWith(const QString& phone, const QString& password) const
    {
        const RawAnswer answer = service.send("POST", kLoginPath, loginForm(password, true, phone));
        return answer.json()
            .value(QStringLiteral("data"))
            .toObject()
            .value(QStringLiteral("access_token"))
            .toString();
    }
    // Whether the session of `token` is still served: by the CRM service and the messenger.
    bool served(const QString& token) const
    {
        const RawAnswer crmAnswer = crm("/rest/tarnUser/getAll", token, {});
        const RawAnswer imAnswer = service.send("POST", "/rest/im/im_init",
                                                form({{"access_token", token}, {"qz_id", "1001"}}));
        EXPECT_EQ(crmAnswer.code() == 0, imAnswer.code() == 0)
            << crmAnswer.body.constData() << ' ' << imAnswer.body.constData();
        return crmAnswer.code() == 0;
    }
};

// 林晓 is signed in on two phones; she resets her password by SMS code on a
// third: both sessions end (the CRM service and the messenger refuse their
// tokens), one signed in with the new password is served, after a restart too.
TEST_F(DemoSessions, APasswordResetEndsTheEarlierSessions)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString fromType = AppConfig::shared().clientType();
    const QString first = signIn();
    const QString second = signIn();
    ASSERT_FALSE(first.isEmpty());
    ASSERT_NE(first, second);
    ASSERT_TRUE(served(first));
    ASSERT_EQ(
        service
            .send(
                "POST", "/rest/RQUser/requestVerifyCode",
                form({{"phone", kPhone}, {"type", "3"}, {"codeNum", "4"}, {"fromType", fromType}}))
            .code(),
        0);
    ASSERT_EQ(service
                  .send("POST", "/rest/RQUser/verifyCode",
                        form({{"phone", kPhone},
                              {"code", shownCode(kPhone)},
                              {"type", "3"},
                              {"fromType", fromType}}))
                  .code(),
              0);
    const QString password = QStringLiteral("Reset-2026");
    ASSERT_EQ(service
                  .send("POST", "/rest/RQUser/forgetPasswordMobile",
                        form({{"password", password}, {"phone", kPhone}, {"fromType", fromType}}))
                  .code(),
              0);
    const QString fresh = signInWith(kPhone, password);
    ASSERT_FALSE(fresh.isEmpty());
    for (const bool restarted : {false, true}) {
        SCOPED_TRACE(restarted ? "after a restart" : "before a restart");
        if (restarted) {
            service.stop();
            ASSERT_TRUE(start()) << qPrintable(service.errors());
        }
        const struct {
            const char* session;
            QString token;
            bool served;
        } sessions[] = {{"the first phone's", first, false},
                        {"the second phone's", second, false},
                        {"the new one", fresh, true}};
        for (const auto& session : sessions) {
            SCOPED_TRACE(session.session);
            EXPECT_EQ(served(session.token), session.served);
        }
        EXPECT_TRUE(signInWith(kPhone, kPassword).isEmpty());
    }
}

// The banner offers 王芳 for trying the binding until she has bound a
// number; then it names her number, and her login reply carries it.
TEST_F(DemoSessions, TheBannerFollowsTheSecondAccountsBinding)
{
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString unbound =
        QStringLiteral("演示账号（未绑定手机号，可试绑定手机）: 登录名 13800000002  密码 demo1234");
    EXPECT_TRUE(pumpUntil([&] { return service.errors().contains(unbound); }, 10000))
        << qPrintable(service.errors());
    const QString token = signIn(kSecondPhone);
    ASSERT_FALSE(token.isEmpty());
    const QString fromType = AppConfig::shared().clientType();
    const QString number = QStringLiteral("13912345678");
    ASSERT_EQ(service
                  .send("POST", "/rest/user/requestVerifyCode",
                        form({{"access_token", token},
                              {"phone", number},
                              {"type", "2"},
                              {"fromType", fromType},
                              {"codeNum", "4"}}))
                  .code(),
              0);
    ASSERT_EQ(service
                  .send("POST", "/rest/user/verifyCode",
                        form({{"access_token", token},
                              {"phone", number},
                              {"type", "2"},
                              {"fromType", fromType},
                              {"code", shownCode(number)}}))
                  .code(),
              0);
    service.stop();
    ASSERT_TRUE(start()) << qPrintable(service.errors());
    const QString bound =
        QStringLiteral("演示账号（已绑定手机号 13912345678）: 登录名 13800000002  密码 demo1234");
    EXPECT_TRUE(pumpUntil([&] { return service.errors().contains(bound); }, 10000))
        << qPrintable(service.errors());
    EXPECT_FALSE(service.errors().contains(QStringLiteral("未绑定手机号")))
        << qPrintable(service.errors());
    const RawAnswer login =
        service.send("POST", kLoginPath, loginForm(kPassword, true, kSecondPhone));
    EXPECT_EQ(login.json()
                  .value(QStringLiteral("data"))
                  .toObject()
                  .value(QStringLiteral("mobile"))
                  .toString(),
              number)
        << login.body.constData();
}

} // namespace demo_sessions
