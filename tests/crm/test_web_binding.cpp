// Binding the user's WeChat account to a partner account from a web page:
// the install prompt, the authorisation, the three calls that follow and
// how each failure ends.
#include "WebPageTest.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "sdk/WeChatApi.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIPresenter.h"

#include <QJsonObject>
#include <QUrlQuery>
#include <functional>

namespace {

using Model = WeChatModel;

// Runs the binding from a tapped page link to the partner call, against a faked WeChat and back
// end. An answered authorisation gives a code; the code is exchanged for a token and an open id,
// these fetch the user's profile, and the profile goes to the partner service with the account id
// from the link. The tests set the model's replies first, start the binding, pass in an answer and
// then read the requests that were sent. The parameterised suite breaks the chain at its different
// stages.
class WebBinding : public WebPageTest {
protected:
    // Returns the pairs in the order sent, percent-decoded and with repeated names kept, so
    // comparing whole lists also catches a reordered, extra or missing parameter.
    static QList<QPair<QString, QString>> decodedQuery(const RecordedRequest& request)
    {
        return request.query.queryItems(QUrl::FullyDecoded);
    }
};

TEST_F(WebBinding, WithoutWeChatThePromptOffersTheDownload)
{
    ZQWebViewController* page = open(url(Model::kLinksPath));
    ASSERT_TRUE(clickLink(page, QStringLiteral("绑定微信")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QString());
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您没有安装 微信"));
    EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("知道了"), QStringLiteral("去下载")}));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("web-page-install-prompt.png")).isEmpty());
    EXPECT_TRUE(WeChatApi::authRequests().isEmpty());

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("去下载")));
    const QList<QUrl> opened = UIApplication::sharedApplication().openedURLs();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first(), QUrl(WeChatApi::getWXAppInstallUrl()));
    EXPECT_EQ(opened.first().scheme(), QStringLiteral("https"));
    EXPECT_FALSE(toastShowing(QStringLiteral("微信登录中")));
}

// The first half leaves WeChat uninstalled and declines the prompt, which opens neither an address
// nor the app. The second half installs it with the same page open and expects the app to open
// without a prompt.
TEST_F(WebBinding, OpeningWeChatOpensItOrPromptsForTheDownload)
{
    ZQWebViewController* page = open(url(Model::kLinksPath));
    ASSERT_TRUE(clickLink(page, QStringLiteral("打开微信")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您没有安装 微信"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    EXPECT_EQ(WeChatApi::openCount(), 0);

    WeChatApi::setWXAppInstalled(true);
    ASSERT_TRUE(clickLink(page, QStringLiteral("打开微信")));
    EXPECT_TRUE(pumpUntil([] { return WeChatApi::openCount() == 1; }));
    EXPECT_EQ(driver.topAlert(), nullptr);
}

TEST_F(WebBinding, AnAnsweredAuthorisationBindsThePartnerAccountAndReloads)
{
    // Emptied before the binding starts, so the log check at the end covers the complete exchange
    // and nothing from earlier tests.
    DebugLog::clearCaptured();
    ZQWebViewController* page = startBinding();
    const SendAuthReq auth = WeChatApi::authRequests().first();
    EXPECT_EQ(auth.scope, QStringLiteral("snsapi_userinfo"));
    EXPECT_FALSE(auth.state.isEmpty());
    EXPECT_TRUE(toastShowing(QStringLiteral("微信登录中")));
    EXPECT_EQ(page->accountID(), QStringLiteral("acc_1"));
    // Counted before the answer, because opening the page has fetched it already; the reload is
    // one fetch more than this.
    const qsizetype loads = sent(Model::kLinksPath).size();

    answer(0, QStringLiteral("c1"));
    ASSERT_TRUE(waitForToast(QStringLiteral("绑定成功")));
    EXPECT_FALSE(toastShowing(QStringLiteral("微信登录中")));

    const AppConfig& config = AppConfig::shared();
    const QList<RecordedRequest> tokens = sent(Model::kTokenPath);
    ASSERT_EQ(tokens.size(), 1);
    EXPECT_EQ(tokens.first().method, QByteArray("GET"));
    EXPECT_EQ(decodedQuery(tokens.first()),
              (QList<QPair<QString, QString>>{{"appid", config.wechatAppId()},
                                              {"secret", config.wechatAppSecret()},
                                              {"code", "c1"},
                                              {"grant_type", "authorization_code"}}));
    const QList<RecordedRequest> infos = sent(Model::kUserInfoPath);
    ASSERT_EQ(infos.size(), 1);
    // The token and the open id come from the token reply, so this shows the first call's result
    // feeding the second.
    EXPECT_EQ(decodedQuery(infos.first()),
              (QList<QPair<QString, QString>>{{"access_token", "tok-7f3a"}, {"openid", "oid-42"}, {"lang", "zh_CN"}}));

    const QList<RecordedRequest> partners = sent(Model::kPartnerPath);
    ASSERT_EQ(partners.size(), 1);
    const QList<QPair<QString, QString>> query = decodedQuery(partners.first());
    QStringList privileges;
    // privilege[] occurs twice in the query, as a and b, and a map would keep only the last value.
    // It is collected in a list, while the other names go into a map, which leaves their order
    // open.
    QMap<QString, QString> members;
    for (const auto& [name, value] : query) {
        if (name == QLatin1String("privilege[]"))
            privileges << value;
        else
            members.insert(name, value);
    }
    EXPECT_EQ(privileges, QStringList({"a", "b"}));
    const QMap<QString, QString> expected{{"openid", "oid-42"}, {"nickname", "小明"},   {"sex", "1"},
                                          {"province", "广东"}, {"city", "深圳"},       {"country", "中国"},
                                          {"headimgurl", "http://img.example/a.png"},  {"unionid", "u-1"},
                                          {"accountId", "acc_1"}};
    EXPECT_EQ(members, expected);

    // The page is fetched again.
    EXPECT_TRUE(pumpUntil([&] { return sent(Model::kLinksPath).size() == loads + 1; }, 10000));

    // Neither the secret, the code nor the token reached the log.
    for (const QString& line : DebugLog::capturedLines()) {
        EXPECT_FALSE(line.contains(config.wechatAppSecret())) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("tok-7f3a"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("code=c1"))) << line.toStdString();
        EXPECT_FALSE(line.contains(QStringLiteral("access_token="))) << line.toStdString();
    }
}

TEST_F(WebBinding, AnAccountIdIsSentEncoded)
{
    // Pasted in unencoded, this id would break the query in two, accountId=../x and a separate
    // y=1. Both checks at the end rest on that.
    model.links = {{QStringLiteral("绑定"), QStringLiteral("boundwx:../x&y=1")}};
    // serve() hands the model's replies to the back end, so a change to the model has to come
    // before it.
    serve();
    WeChatApi::setWXAppInstalled(true);
    ZQWebViewController* page = open(url(Model::kLinksPath));
    ASSERT_TRUE(clickLink(page, QStringLiteral("绑定")));
    ASSERT_TRUE(pumpUntil([] { return WeChatApi::authRequests().size() == 1; }));
    answer(0, QStringLiteral("c1"));
    const auto partner = backend.waitForRequest(QString::fromLatin1(Model::kPartnerPath));
    ASSERT_TRUE(partner.has_value());
    EXPECT_EQ(partner->queryValue(QStringLiteral("accountId")), QStringLiteral("../x&y=1"));
    EXPECT_FALSE(partner->hasQueryItem(QStringLiteral("y")));
}

// --- Failures ----------------------------------------------------------------------------

struct Failure {
    // Becomes the last part of the test's name, where gtest accepts just letters, digits and
    // underscores.
    const char* name;
    int errCode;
    std::function<void(WeChatModel&)> change;   // the replies of the case
    QString toast;          // the error toast, "" when none shows
    bool alert = false;     // the transport-failure alert instead
    int calls = 0;          // requests sent after the answer
};

class WebBindingFailure : public WebBinding, public ::testing::WithParamInterface<Failure> {};

// An error code ends in a toast, a transport failure in an alert, and a reply that says nothing
// useful ends silently. The number of calls shows where the chain stopped: 0 when the
// authorisation failed, 1 at the token, 2 at the profile, 3 at the partner.
TEST_P(WebBindingFailure, HidesTheIndicatorAndSaysWhatWentWrong)
{
    const Failure& c = GetParam();
    if (c.change) {
        c.change(model);
        serve();
    }
    startBinding();
    answer(c.errCode, QStringLiteral("c1"));
    ASSERT_TRUE(pumpUntil([] { return !toastShowing(QStringLiteral("微信登录中")); }, 10000));
    settle();
    const int calls = int(sent(Model::kTokenPath).size() + sent(Model::kUserInfoPath).size()
                          + sent(Model::kPartnerPath).size());
    EXPECT_EQ(calls, c.calls);
    if (!c.toast.isEmpty()) {
        EXPECT_TRUE(waitForToast(c.toast)) << c.toast.toStdString();
    }
    if (c.alert) {
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        const QString text = driver.alertMessage();
        EXPECT_EQ(driver.alertTitle(), QString());
        EXPECT_TRUE(driver.alertButtons().isEmpty());
        // The message has to end in a colon and a number, possibly negative, such as :500 or :-1.
        EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral(":-?\\d+$")))) << text.toStdString();
        // A question mark would mean that the request's query was shown, and the queries carry the
        // secret, the code and the token.
        EXPECT_FALSE(text.contains(QLatin1Char('?'))) << text.toStdString();
        EXPECT_FALSE(text.contains(QStringLiteral("c1"))) << text.toStdString();
        EXPECT_FALSE(text.contains(AppConfig::shared().wechatAppSecret()));
        EXPECT_FALSE(text.contains(QStringLiteral("tok-7f3a")));
    } else {
        pump(100);
        EXPECT_EQ(driver.topAlert(), nullptr);
    }
    if (c.toast.isEmpty() && !c.alert) {
        pump(100);
        EXPECT_EQ(toastCount(), 0);
    }
    EXPECT_FALSE(toastShowing(QStringLiteral("绑定成功")));
}

// The parameter type lets the cases write a reply as a braced list; jsonOf({}) is then an object
// without members.
FakeReply jsonOf(const QJsonObject& object)
{
    return FakeBackend::jsonReply(object);
}

// A lambda changes a single reply and leaves the others good, so the failure falls on a known
// call. With userinfo_errcode, for instance, the token call succeeds and the profile call fails,
// giving 2 calls and the toast 40003.
INSTANTIATE_TEST_SUITE_P(
    Answers, WebBindingFailure,
    ::testing::Values(
        Failure{"cancelled", -2, {}, QStringLiteral("用户取消"), false, 0},
        Failure{"refused", 5, {}, QStringLiteral("授权失败:5"), false, 0},
        Failure{"token_errcode", 0, [](WeChatModel& m) { m.tokenReply = jsonOf({{"errcode", 40029}, {"errmsg", "invalid code"}}); },
                QStringLiteral("40029"), false, 1},
        Failure{"token_empty", 0, [](WeChatModel& m) { m.tokenReply = jsonOf({}); }, {}, false, 1},
        Failure{"userinfo_errcode", 0, [](WeChatModel& m) { m.userInfoReply = jsonOf({{"errcode", 40003}}); },
                QStringLiteral("40003"), false, 2},
        Failure{"token_500", 0, [](WeChatModel& m) { m.tokenReply = m.tokenReply.withStatus(500); }, {}, true, 1},
        Failure{"userinfo_not_json", 0,
                [](WeChatModel& m) { m.userInfoReply = FakeBackend::textReply("<html>busy</html>", "text/html"); }, {},
                true, 2},
        Failure{"partner_dropped", 0, [](WeChatModel& m) { m.partnerReply = m.partnerReply.dropped(); }, {}, true, 3},
        Failure{"partner_without_message", 0, [](WeChatModel& m) { m.partnerReply = jsonOf({{"code", 0}}); }, {},
                false, 3}),
    [](const ::testing::TestParamInfo<Failure>& info) { return std::string(info.param.name); });

// --- Two pages and closing ----------------------------------------------------------------

TEST_F(WebBinding, OnlyThePageThatStartedTheBindingActsOnTheAnswer)
{
    // Both pages are on the stack when the answer comes. Had the second one acted too, there would
    // be two token calls; settle() gives such a call time to be sent.
    startBinding();
    open(url(Model::kLinksPath));   // a second page over the first
    answer(0, QStringLiteral("c1"));
    ASSERT_TRUE(waitForToast(QStringLiteral("绑定成功"), 10000));
    settle();
    EXPECT_EQ(sent(Model::kTokenPath).size(), 1);
    EXPECT_EQ(sent(Model::kPartnerPath).size(), 1);
}

// Here the answer comes before the pop, so the calls it sets off have to run to the end although
// the page has left the stack.
TEST_F(WebBinding, APagePoppedAfterTheAnswerStillBinds)
{
    startBinding();
    answer(0, QStringLiteral("c1"));
    navigation()->popToRootViewController(false);
    ASSERT_TRUE(waitForToast(QStringLiteral("绑定成功"), 10000));
    EXPECT_EQ(sent(Model::kTokenPath).size(), 1);
    EXPECT_EQ(sent(Model::kUserInfoPath).size(), 1);
    EXPECT_EQ(sent(Model::kPartnerPath).size(), 1);
    EXPECT_FALSE(toastShowing(QStringLiteral("微信登录中")));
}

TEST_F(WebBinding, APagePoppedBeforeTheAnswerIgnoresIt)
{
    startBinding();
    EXPECT_TRUE(toastShowing(QStringLiteral("微信登录中")));
    navigation()->popToRootViewController(false);
    ASSERT_TRUE(pumpUntil([] { return !toastShowing(QStringLiteral("微信登录中")); }));
    // Objects waiting on deleteLater() are destroyed at this point, so the answer arrives after a
    // pending deletion of the page has been carried out and not merely after the pop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    answer(0, QStringLiteral("c1"));
    pump(300);
    EXPECT_TRUE(sent(Model::kTokenPath).isEmpty());
    EXPECT_EQ(toastCount(), 0);
}

} // namespace
