// The WeChat app as the client sees it on the desktop: absent unless a test
// installs it, and every request handed to it recorded.
#include "CrmTest.h"

#include "sdk/WeChatApi.h"

#include <QImage>

namespace {

// Puts WeChatApi back to its blank state on both sides of a test. The API is reached through
// static calls, so an installed flag or recorded request would otherwise carry over into whichever
// test runs next.
class WeChatApp : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        WeChatApi::resetForTesting();
    }
    void TearDown() override
    {
        WeChatApi::resetForTesting();
        CrmTest::TearDown();
    }
};

TEST_F(WeChatApp, IsNotInstalledUntilATestSaysSo)
{
    EXPECT_FALSE(WeChatApi::isWXAppInstalled());
    EXPECT_FALSE(WeChatApi::openWXApp());
    // The attempt that failed must not be counted. Only the second call, made with the app
    // installed, brings the count to 1.
    EXPECT_EQ(WeChatApi::openCount(), 0);

    WeChatApi::setWXAppInstalled(true);
    EXPECT_TRUE(WeChatApi::isWXAppInstalled());
    EXPECT_TRUE(WeChatApi::openWXApp());
    EXPECT_EQ(WeChatApi::openCount(), 1);
}

TEST_F(WeChatApp, OffersAnHttpsInstallAddress)
{
    const QUrl url(WeChatApi::getWXAppInstallUrl());
    EXPECT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("https"));
    EXPECT_FALSE(url.host().isEmpty());
}

TEST_F(WeChatApp, RecordsRequestsAndAnswersWhetherTheyReachedTheApp)
{
    // Sent while the app is absent, so the answer is false. The request is recorded all the same,
    // which is why authRequests() holds one entry further down.
    EXPECT_FALSE(WeChatApi::sendReq(SendAuthReq{QStringLiteral("snsapi_userinfo"), QStringLiteral("rafu")}));
    WeChatApi::setWXAppInstalled(true);
    QImage thumbnail(4, 4, QImage::Format_RGB32);
    thumbnail.fill(Qt::green);
    SendMessageToWXReq message;
    message.message = {QStringLiteral("https://h/p"), QStringLiteral("标题"), QStringLiteral("描述"), thumbnail, {}};
    message.scene = 1;
    EXPECT_TRUE(WeChatApi::sendReq(message));

    const QList<SendAuthReq> auths = WeChatApi::authRequests();
    // An assertion that stops the test, as first() on an empty list is not allowed.
    ASSERT_EQ(auths.size(), 1);
    EXPECT_EQ(auths.first().scope, QStringLiteral("snsapi_userinfo"));
    EXPECT_EQ(auths.first().state, QStringLiteral("rafu"));
    const QList<SendMessageToWXReq> messages = WeChatApi::messageRequests();
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.first().scene, 1);
    EXPECT_EQ(messages.first().message.title, QStringLiteral("标题"));
    EXPECT_EQ(messages.first().message.webpageUrl, QStringLiteral("https://h/p"));
    EXPECT_EQ(messages.first().message.thumbImage, thumbnail);
}

TEST_F(WeChatApp, AResetForgetsTheAppAndItsRecords)
{
    // Moves each piece of state away from its default first. Without this the checks after the
    // reset would pass even if the reset did nothing.
    WeChatApi::registerApp(QStringLiteral("wx0123456789abcdef"));
    WeChatApi::setWXAppInstalled(true);
    WeChatApi::openWXApp();
    WeChatApi::sendReq(SendAuthReq{});
    WeChatApi::resetForTesting();
    EXPECT_FALSE(WeChatApi::record().isRegistered());
    EXPECT_FALSE(WeChatApi::isWXAppInstalled());
    EXPECT_EQ(WeChatApi::openCount(), 0);
    EXPECT_TRUE(WeChatApi::authRequests().isEmpty());
}

} // namespace
