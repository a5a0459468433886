// The invitation requests, the share facade with its three handlers, and
// the invitation entry, in the whole client signed in.
#include "ProfileAppTest.h"

#include "device/Reachability.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "profile/ZQInviteColleagueViewController.h"
#include "profile/ZQInviteMainTableViewCell.h"
#include "profile/ZQInviteMainViewController.h"
#include "profile/ZQInviteRegisterViewController.h"
#include "profile/ZQInviteRequest.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQQQShareMgt.h"
#include "profile/ZQShareFacadeMgt.h"
#include "profile/ZQWeiboShareMgt.h"
#include "profile/ZQWeixinShareMgt.h"
#include "sdk/QQApi.h"
#include "sdk/WeChatApi.h"
#include "sdk/WeiboApi.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITableView.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// Follows an invitation from its requests and screens to the app that shares it. A share record
// goes to the facade, which picks a handler by share type; the handler sends through the QQ,
// WeChat or Weibo API, and these record what was sent. The delegate's share type remembers the
// share until the app's answer comes back through handleOpenURL, which toasts the outcome and sets
// the type to 0. Tests inject that answer before opening the callback address. Facade, delegate
// and the API settings are shared state, so the order of set-up, share and answer matters in each
// test.
const QString kLink = QStringLiteral("https://register.example.com/h5/register?from=a b&n=张");

class InviteShare : public ProfileAppTest {
protected:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        signInProfile();
        // The facade is one shared instance, and a test below removes and replaces its handlers;
        // the reset keeps such changes from reaching the next test.
        ZQShareFacadeMgt::shareInstance().resetForTesting();
    }
    void TearDown() override
    {
        // The forced state is static, so a test that stops early while offline would otherwise
        // leave the following ones offline too.
        Reachability::setForcedReachable(std::nullopt);
        ProfileAppTest::TearDown();
    }
    // The toast `action` leaves ("" when none).
    QString toastOf(const std::function<void()>& action)
    {
        // The signed-in client's own requests (the home tab's wait panel)
        // are over first; the last case's toast goes at once (hideHUD
        // leaves toasts alone).
        EXPECT_TRUE(waitIdle());
        driver.dismissToasts();
        pump(20);
        action();
        // The toast is read after this short pump, so one that appears later counts as none.
        pump(50);
        return driver.toastText();
    }
    static ZQShareModel model(qint64 type)
    {
        ZQShareModel m = ZQShareModel::initWithContent(kLink, {}, QStringLiteral("标题"), QStringLiteral("描述"), 4);
        m.shareType = type;
        m.thumbImage = UIImage::imageNamed(QStringLiteral("shareImg")).image();
        // A small red picture stands in when the named image can't be loaded, because the WeChat
        // and Weibo tests need a thumbnail that is not null.
        if (m.thumbImage.isNull()) {
            m.thumbImage = QImage(8, 8, QImage::Format_RGB32);
            m.thumbImage.fill(Qt::red);
        }
        m.tagName = QStringLiteral("Corvane营销");
        return m;
    }
    // Reads the share still waiting for its answer; 0 means there is none.
    qint64 shareType() const { return delegate->shareType(); }
    void share(qint64 type) { ZQShareFacadeMgt::shareInstance().shareWithModel(model(type)); }
    // Adds up all three APIs, so a message that left through the wrong app is counted as well.
    int sent() const
    {
        return int(QQApi::sentMessages().size() + WeChatApi::messageRequests().size() + WeiboApi::sentRequests().size());
    }
    // The "param" the last request to `path` carried, as text.
    QString paramText(const char* path) const
    {
        const auto requests = backend.requestsTo(QString::fromLatin1(path));
        if (requests.isEmpty())
            return QStringLiteral("<none>");
        const QUrlQuery form(QString::fromUtf8(requests.last().body));
        return form.queryItemValue(QStringLiteral("param"), QUrl::FullyDecoded);
    }
};

// --- Requests --------------------------------------------------------------------------------

TEST_F(InviteShare, EachRequestCarriesItsOneMemberAndPassesTheReplyOn)
{
    invite.setJoined({QStringLiteral("13900000001")});
    QVariant reply;
    bool failed = false;
    const auto succeed = [&](const QVariant& value) { reply = value; };
    const auto fail = [&](const std::optional<Error>&) { failed = true; };

    // The list holds an empty entry, a duplicate and a short number on purpose: it is sent
    // unfiltered and in order, and the joined number comes back twice because it was asked for
    // twice.
    ZQInviteRequest::getContactsStateWithPhoneArray(
        {QStringLiteral("13900000001"), QString(), QStringLiteral("13900000001"), QStringLiteral("138")}, succeed, fail);
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kContactStatePath),
              QStringLiteral(R"({"contacts":["13900000001","","13900000001","138"]})"));
    EXPECT_EQ(reply.toMap().value(QStringLiteral("joined")).toStringList(),
              QStringList({QStringLiteral("13900000001"), QStringLiteral("13900000001")}));

    // An invalid reply makes the next wait last until the new answer; with the old value left in
    // place it would end at once.
    reply = {};
    // An empty list still makes a request, with an empty array instead of a missing member.
    ZQInviteRequest::getContactsStateWithPhoneArray({}, succeed, fail);
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kContactStatePath), QStringLiteral(R"({"contacts":[]})"));

    reply = {};
    ZQInviteRequest::getRegisterH5URLSucceed(succeed, fail);
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    // A request without parameters carries a JSON null in the field.
    EXPECT_EQ(paramText(CrmInviteModel::kRegisterUrlPath), QStringLiteral("null"));
    EXPECT_EQ(reply.toMap().value(QStringLiteral("registerURL")).toString(), invite.registerURL());

    reply = {};
    ZQInviteRequest::joinCompanyWithUserId(QStringLiteral("inviter-77"), succeed, fail);
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kJoinPath), QStringLiteral(R"({"invitorToken":"inviter-77"})"));
    EXPECT_EQ(invite.joins(), QStringList{QStringLiteral("inviter-77")});

    reply = {};
    // An empty mobile is not stopped on the client; it reaches the service as an empty string.
    ZQInviteRequest::inviteRegisterWithMobile(QString(), succeed, fail);
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kInvitePath), QStringLiteral(R"({"mobile":""})"));
    EXPECT_EQ(invite.invited(), QStringList{QString()});
    // The flag is shared by all the requests above, so one look at the end covers each of them.
    EXPECT_FALSE(failed);
}

TEST_F(InviteShare, OfflineSendsNothingAndARefusalReachesTheCallerWithItsCode)
{
    // Offline, the failure callback runs without an error value, and the user is told by an alert.
    // A refusal by the service, in the second half, brings an error with code and text, so callers
    // can tell the two apart.
    Reachability::setForcedReachable(false);
    bool failed = false;
    std::optional<Error> error;
    ZQInviteRequest::inviteRegisterWithMobile(QStringLiteral("13900000009"), [](const QVariant&) { ADD_FAILURE(); },
                                              [&](const std::optional<Error>& e) { failed = true; error = e; });
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
    EXPECT_FALSE(error.has_value());
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage().contains(QStringLiteral("网络连接中断，请检查网络")); }));
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(CrmInviteModel::kInvitePath)).isEmpty());
    // The alert is answered and the connection restored before the second half, which needs its
    // request to reach the service.
    driver.answerAlert(0);
    Reachability::setForcedReachable(std::nullopt);

    failed = false;
    // Makes the service refuse the next request to this path.
    invite.failNext(QString::fromLatin1(CrmInviteModel::kInvitePath));
    ZQInviteRequest::inviteRegisterWithMobile(QStringLiteral("13900000009"), [](const QVariant&) { ADD_FAILURE(); },
                                              [&](const std::optional<Error>& e) { failed = true; error = e; });
    ASSERT_TRUE(pumpUntil([&] { return failed; }));
    // Stops the test here if there is no error, since the lines below read through the optional.
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->code, CrmInviteModel::kRefused);
    EXPECT_EQ(error->domain, QStringLiteral("操作失败"));
    EXPECT_TRUE(invite.invited().isEmpty());
}

// --- Share record and facade -----------------------------------------------------------------

TEST_F(InviteShare, TheShareRecordStartsEmptyAndTheFacadeFilesTheThreeHandlers)
{
    const ZQShareModel empty = ZQShareModel::init();
    EXPECT_TRUE(empty.content.isEmpty() && empty.title.isEmpty() && empty.desc.isEmpty());
    EXPECT_TRUE(empty.arrayImageUrlString.isEmpty());
    EXPECT_EQ(empty.shareContentType, 1);
    EXPECT_EQ(empty.shareType, 0);

    ZQShareFacadeMgt& facade = ZQShareFacadeMgt::shareInstance();
    // Five share types are served by three handlers: QQ has 1 and 2, Weibo 3, WeChat 4 and 5.
    EXPECT_EQ(facade.dicHandler().keys(), (QList<qint64>{1, 2, 3, 4, 5}));
    EXPECT_EQ(facade.dicHandler().value(1), static_cast<ZQShareHandler*>(facade.QQShareMgt()));
    EXPECT_EQ(facade.dicHandler().value(2), static_cast<ZQShareHandler*>(facade.QQShareMgt()));
    EXPECT_EQ(facade.dicHandler().value(3), static_cast<ZQShareHandler*>(facade.WeiboShareMgt()));
    EXPECT_EQ(facade.dicHandler().value(4), static_cast<ZQShareHandler*>(facade.WeixinShareMgt()));
    EXPECT_EQ(facade.dicHandler().value(5), static_cast<ZQShareHandler*>(facade.WeixinShareMgt()));
    ASSERT_NE(facade.QQShareMgt()->tOAuth(), nullptr);
    EXPECT_EQ(facade.QQShareMgt()->tOAuth()->appId(), AppConfig::shared().qqAppId());
    EXPECT_TRUE(QQApi::record().isRegistered());

    // Removing a handler takes out one entry, not all of its entries: QQ was filed under 1 and 2,
    // and 2 is still there afterwards.
    facade.removeHandler(facade.QQShareMgt());
    EXPECT_EQ(facade.dicHandler().keys(), (QList<qint64>{2, 3, 4, 5}));
    // Registering under a type already in use replaces the handler filed there.
    facade.registHandler(facade.WeiboShareMgt(), 2);
    EXPECT_EQ(facade.dicHandler().value(2), static_cast<ZQShareHandler*>(facade.WeiboShareMgt()));
}

TEST_F(InviteShare, TypesWithoutHandlerOrAppSendNothing)
{
    struct Case {
        qint64 type;
        QString toast;
    };
    // Types 0, 6 and -1 have no handler and end without a toast. Types 1 to 5 have one, but no app
    // is marked as installed here, so the handler names the missing app instead of sending.
    const QList<Case> cases{{0, QString()},
                            {6, QString()},
                            {-1, QString()},
                            {1, QStringLiteral("QQ未安装")},
                            {2, QStringLiteral("QQ未安装")},
                            {3, QStringLiteral("新浪微博未安装")},
                            {4, QStringLiteral("微信未安装")},
                            {5, QStringLiteral("微信未安装")}};
    for (const Case& c : cases) {
        EXPECT_EQ(toastOf([&] { share(c.type); }), c.toast) << c.type;
        EXPECT_EQ(sent(), 0) << c.type;
        // A share that never left must not be remembered, or a later answer could be taken for its
        // result.
        EXPECT_EQ(shareType(), 0) << c.type;
    }
}

TEST_F(InviteShare, QQSharesTheEscapedLinkWithoutPreviewAndToastsItsSendCode)
{
    QQApi::setQQInstalled(true);
    struct Case {
        int code;
        QString toast;
    };
    // Code 0 is success, 1 reports the missing app, 3 to 6 are failures, and 2 and 7 show nothing.
    const QList<Case> cases{{0, QStringLiteral("分享成功")}, {1, QStringLiteral("QQ未安装")},
                            {2, QString()},                 {3, QStringLiteral("分享失败")},
                            {4, QStringLiteral("分享失败")}, {5, QStringLiteral("分享失败")},
                            {6, QStringLiteral("分享失败")}, {7, QString()}};
    for (const Case& c : cases) {
        QQApi::setSendCode(c.code);
        // Odd codes share as type 1 and even ones as type 2, so both targets are used. The first
        // message, code 0, therefore went to QZone and the second, code 1, to QQ.
        EXPECT_EQ(toastOf([&] { share(c.code % 2 ? 1 : 2); }), c.toast) << c.code;
        EXPECT_EQ(shareType(), c.code % 2 ? 1 : 2) << "the send result keeps the share type";
    }
    const QList<QQSentMessage> messages = QQApi::sentMessages();
    // Messages are recorded whatever their send code, so the failed ones count too; the size is
    // settled before the list is indexed.
    ASSERT_EQ(messages.size(), cases.size());
    EXPECT_EQ(messages.at(0).target, QQTarget::QZone);
    EXPECT_EQ(messages.at(1).target, QQTarget::QQ);
    const QQNewsMessage& message = messages.first().message;
    // The space becomes %20 and 张 its three UTF-8 bytes, %E5%BC%A0, while the characters that
    // divide the query stay as they are. WeChat and Weibo are given the same link unescaped.
    EXPECT_EQ(message.url, QStringLiteral("https://register.example.com/h5/register?from=a%20b&n=%E5%BC%A0"));
    EXPECT_EQ(message.title, QStringLiteral("标题"));
    EXPECT_EQ(message.description, QStringLiteral("描述"));
    EXPECT_TRUE(message.previewImageUrl.isEmpty());
}

TEST_F(InviteShare, QQsLaterAnswerShowsASecondToastAndEndsTheShare)
{
    QQApi::setQQInstalled(true);
    struct Case {
        std::optional<QString> result;
        QString toast;
    };
    // The result is text: "0" is success and "-4" a cancel. Another value, or no result at all,
    // counts as a failure.
    const QList<Case> cases{{QStringLiteral("0"), QStringLiteral("分享成功")},
                            {QStringLiteral("-4"), QStringLiteral("分享取消")},
                            {QStringLiteral("-1"), QStringLiteral("分享失败")},
                            {std::nullopt, QStringLiteral("分享失败")}};
    for (const Case& c : cases) {
        // Each round needs a share of its own, because the answer at the end of the round before
        // set the type back to 0. This first toast belongs to the sending, not to the answer.
        EXPECT_EQ(toastOf([&] { share(1); }), QStringLiteral("分享成功"));
        QQResponse response;
        // For the last case the member stays unset, which is not the same as an empty text.
        if (c.result)
            response.result = *c.result;
        QQApi::injectResponse(response);
        EXPECT_EQ(toastOf([&] {
                      UIApplication::sharedApplication().handleOpenURL(QUrl(QQApi::callbackScheme() + QStringLiteral("://response")));
                  }),
                  c.toast)
            << c.result.value_or(QStringLiteral("<none>")).toStdString();
        EXPECT_EQ(shareType(), 0);
    }
}

TEST_F(InviteShare, WeChatSharesTheLinkUnchangedToChatOrMoments)
{
    WeChatApi::setWXAppInstalled(true);
    // Unlike QQ, WeChat shows no toast when the message is handed over; the outcome is told only
    // when the answer arrives.
    EXPECT_EQ(toastOf([&] { share(4); }), QString());
    EXPECT_EQ(shareType(), 4);
    // The first share is still unanswered here; the new one simply takes its place as the
    // remembered type.
    share(5);
    EXPECT_EQ(shareType(), 5);
    const QList<SendMessageToWXReq> requests = WeChatApi::messageRequests();
    ASSERT_EQ(requests.size(), 2);
    // Type 4 goes out as scene 0 and type 5 as scene 1.
    EXPECT_EQ(requests.at(0).scene, 0);
    EXPECT_EQ(requests.at(1).scene, 1);
    EXPECT_EQ(requests.at(0).message.webpageUrl, kLink);
    EXPECT_EQ(requests.at(0).message.mediaTagName, QStringLiteral("Corvane营销"));
    EXPECT_FALSE(requests.at(0).message.thumbImage.isNull());

    // When the API does not accept the message there will be no answer to wait for, so the failure
    // is toasted at once. The setting is taken back below because the shares that follow must go
    // through.
    WeChatApi::setRefusesMessages(true);
    EXPECT_EQ(toastOf([&] { share(4); }), QStringLiteral("分享失败，请稍后重试"));
    WeChatApi::setRefusesMessages(false);

    // WeChat reports a cancel as -2; the positive code stands for the other errors.
    const QList<std::pair<int, QString>> answers{
        {0, QStringLiteral("分享成功")}, {-2, QStringLiteral("分享取消")}, {1, QStringLiteral("分享失败")}};
    for (const auto& [code, toast] : answers) {
        share(5);
        WeChatResponse response;
        response.errCode = code;
        WeChatApi::injectResponse(response);
        EXPECT_EQ(toastOf([&] {
                      UIApplication::sharedApplication().handleOpenURL(QUrl(WeChatApi::callbackScheme() + QStringLiteral("://platformId=wechat")));
                  }),
                  toast)
            << code;
        EXPECT_EQ(shareType(), 0);
    }
}

TEST_F(InviteShare, AnAuthorisationAnswerReachesTheBindingWhateverShareIsLeftUnanswered)
{
    QQApi::setQQInstalled(true);
    WeChatApi::setWXAppInstalled(true);
    QStringList codes;
    // Collects the code of each notice, so that a notice sent twice would show up as a second
    // entry.
    const auto token = NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("wxBound"), [&](const Notification& note) {
            codes.append(note.userInfo.value(QStringLiteral("resp")).value<WeChatResponse>().code);
        });
    // The rounds leave a QQ share open, then a WeChat share, then none.
    for (const qint64 stale : {1, 4, 0}) {
        codes.clear();
        if (stale != 0)
            share(stale);
        // Makes sure the intended share really is open before the answer comes in.
        ASSERT_EQ(shareType(), stale);
        WeChatResponse response;
        response.code = QStringLiteral("auth-%1").arg(stale);
        WeChatApi::injectResponse(response);
        // No toast may appear: the answer carries an authorisation code and must not be read as
        // the result of the open share.
        EXPECT_EQ(toastOf([&] {
                      UIApplication::sharedApplication().handleOpenURL(
                          QUrl(WeChatApi::callbackScheme() + QStringLiteral("://oauth?code=auth&state=bind")));
                  }),
                  QString())
            << stale;
        EXPECT_EQ(codes, QStringList{response.code}) << stale;
        ZQShareFacadeMgt::shareInstance().resetForTesting();
        // The type is kept by the delegate, not by the facade, so it is cleared separately. The
        // round with 0 shares nothing itself and would otherwise begin with the type of the round
        // before.
        delegate->setShareType(0);
    }
    // A share answer without a code still ends the WeChat share.
    codes.clear();
    share(4);
    WeChatApi::injectResponse(WeChatResponse());
    EXPECT_EQ(toastOf([&] {
                  UIApplication::sharedApplication().handleOpenURL(QUrl(WeChatApi::callbackScheme() + QStringLiteral("://platformId=wechat")));
              }),
              QStringLiteral("分享成功"));
    EXPECT_TRUE(codes.isEmpty());
    // The observer writes to the local list through a reference, so it must be removed before that
    // list goes out of scope.
    NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(InviteShare, WeiboSendsAPageObjectWithAPngThumbnail)
{
    WeiboApi::setWeiboAppInstalled(true);
    // As with WeChat, sending is silent and the toast waits for the answer.
    EXPECT_EQ(toastOf([&] { share(3); }), QString());
    EXPECT_EQ(shareType(), 3);
    ASSERT_EQ(WeiboApi::sentRequests().size(), 1);
    const WBWebpageObject page = WeiboApi::sentRequests().first().mediaObject;
    EXPECT_EQ(page.objectID, QStringLiteral("ovelio"));
    EXPECT_EQ(page.webpageUrl, kLink);
    EXPECT_EQ(page.title, QStringLiteral("标题"));
    // These are the first four bytes of the PNG signature, so the thumbnail was encoded as a
    // picture file and not passed on as raw pixels.
    EXPECT_TRUE(page.thumbnailData.startsWith("\x89PNG"));

    WeiboApi::setRefusesRequests(true);
    EXPECT_EQ(toastOf([&] { share(3); }), QStringLiteral("分享失败，请稍后重试"));
    WeiboApi::setRefusesRequests(false);

    // Weibo's cancel is -1, where WeChat has -2 and QQ the text "-4"; each handler has to read its
    // own app's codes.
    const QList<std::pair<int, QString>> answers{
        {0, QStringLiteral("分享成功")}, {-1, QStringLiteral("分享取消")}, {1, QStringLiteral("分享失败")}};
    for (const auto& [code, toast] : answers) {
        share(3);
        WeiboResponse response;
        response.statusCode = code;
        WeiboApi::injectResponse(response);
        EXPECT_EQ(toastOf([&] {
                      UIApplication::sharedApplication().handleOpenURL(QUrl(WeiboApi::callbackScheme() + QStringLiteral("://response")));
                  }),
                  toast)
            << code;
        EXPECT_EQ(shareType(), 0);
    }
}

// --- The invitation entry ----------------------------------------------------------------------

TEST_F(InviteShare, TheEntryListsTwoWaysAndEachTapPushesANewScreen)
{
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    // Selects the row by calling the table's delegate method directly, so the row does not have to
    // be scrolled into view.
    me->didSelectRowAtIndexPath(me->iTableView(), IndexPath(3, 1));
    auto* entry = meTopIs<ZQInviteMainViewController>();
    ASSERT_NE(entry, nullptr) << (meTop() ? meTop()->metaObject()->className() : "none");
    pump(300);
    EXPECT_EQ(entry->title(), QStringLiteral("邀请"));
    EXPECT_EQ(rowTexts(entry->tableView()).size(), 2);
    // The cast gives null for a cell of another class, and the assertion below stops the test
    // before it is used.
    auto* first = qobject_cast<ZQInviteMainTableViewCell*>(cell(entry->tableView(), 0));
    auto* second = qobject_cast<ZQInviteMainTableViewCell*>(cell(entry->tableView(), 1));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->contentLable()->text(), QStringLiteral("邀请注册"));
    EXPECT_EQ(first->img()->image().name(), QStringLiteral("邀请注册_01"));
    EXPECT_EQ(second->contentLable()->text(), QStringLiteral("邀请同事"));
    EXPECT_EQ(second->img()->image().name(), QStringLiteral("邀请同事_01"));
    EXPECT_EQ(entry->heightForRowAtIndexPath(entry->tableView(), IndexPath{0, 0}), 60);
    driver.screenshot(QStringLiteral("invite-entry.png"));

    // Turns null once the screen it points to is destroyed. In the second round that proves the
    // first hub was really released; a hub kept for reuse would still be set.
    QPointer<UIViewController> previous;
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(driver.tap(second));
        auto* hub = meTopIs<ZQInviteColleagueViewController>();
        ASSERT_NE(hub, nullptr);
        EXPECT_EQ(hub->title(), QStringLiteral("邀请同事"));
        EXPECT_TRUE(previous.isNull()) << "each tap makes a new hub";
        previous = hub;
        meNavigation()->popViewController(false);
        // Gives the popped hub time to be deleted before the next round looks at the pointer.
        pump(300);
    }
}

// --- The register invitation -----------------------------------------------------------------

class InviteRegister : public InviteShare {
protected:
    // Walks the way a user does, from the Me tab through the entry's first row. It returns null
    // when a screen is missing, since a helper with a return value can't use the ASSERT macros;
    // callers must test the result. Pass false when the link request is meant to fail, or the wait
    // would run to its limit for a link that never comes.
    ZQInviteRegisterViewController* openRegister(bool waitForLink = true)
    {
        ZQProfileViewController* me = openMeTab();
        if (!me || !waitForSummaries(2))
            return nullptr;
        me->didSelectRowAtIndexPath(me->iTableView(), IndexPath(3, 1));
        auto* entry = meTopIs<ZQInviteMainViewController>();
        if (!entry)
            return nullptr;
        pump(300);
        driver.tap(cell(entry->tableView(), 0));
        auto* screen = meTopIs<ZQInviteRegisterViewController>();
        if (screen && waitForLink)
            pumpUntil([&] { return !screen->registerURL().isEmpty(); });
        pump(100);
        return screen;
    }
    static double H() { return UIScreen::mainScreen().bounds().height(); }
};

TEST_F(InviteRegister, TheCardIsFetchedWithTheTokenAtEachOpeningAndShownOnceLoaded)
{
    ZQInviteRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("邀请注册"));
    EXPECT_TRUE(screen->tableView()->isHidden());
    EXPECT_EQ(screen->registerURL(), invite.registerURL());
    EXPECT_TRUE(pumpUntil([&] { return !screen->QRCodeImage()->image().isNull(); }));
    // The card is fetched with a plain GET, so its token and version values travel in the query
    // and not in a form body.
    const auto images = backend.requestsTo(QString::fromLatin1(CrmInviteModel::kRegisterImagePath));
    ASSERT_EQ(images.size(), 1);
    EXPECT_EQ(images.first().method, QByteArray("GET"));
    EXPECT_FALSE(images.first().queryValue(QStringLiteral("access_token")).isEmpty());
    EXPECT_EQ(images.first().queryValue(QStringLiteral("vercode")), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(images.first().queryValue(QStringLiteral("v")), AppConfig::shared().shortVersion());
    // The token was shown not to be empty above; that matters because every line contains an empty
    // string. Since the token is part of the address, a log line with the full address would fail
    // here.
    for (const QString& line : DebugLog::capturedLines())
        EXPECT_FALSE(line.contains(images.first().queryValue(QStringLiteral("access_token")))) << line.toStdString();

    meNavigation()->popViewController(false);
    pump(200);
    auto* entry = meTopIs<ZQInviteMainViewController>();
    ASSERT_NE(entry, nullptr);
    driver.tap(cell(entry->tableView(), 0));
    auto* again = meTopIs<ZQInviteRegisterViewController>();
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return !again->QRCodeImage()->image().isNull(); }));
    // The second opening fetched the card again, so a picture from the first one is not reused.
    EXPECT_EQ(backend.requestsTo(QString::fromLatin1(CrmInviteModel::kRegisterImagePath)).size(), 2);
}

TEST_F(InviteRegister, TheArrowSlidesThePickerUpAndDownAndATapElsewhereHidesIt)
{
    ZQInviteRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    UIButton* arrow = screen->rightButton();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(itemImage(screen->navigationItem()->rightBarButtonItems()), QStringLiteral("箭头_01"));

    // Hidden: a tap on the view only unselects the button.
    driver.tapAt(QPointF(20, 300));
    pump(100);
    // The picker is not created until the arrow is first tapped.
    EXPECT_EQ(screen->shareView(), nullptr);

    ASSERT_TRUE(driver.tap(arrow));
    pump(400);
    ZQInviteShareView* picker = screen->shareView();
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(arrow->isSelected());
    // Open, the picker's top lies 150 above its hidden place at H - 64. With a height of 667 that
    // is 453 when shown and 603 when hidden.
    EXPECT_EQ(picker->frame(), QRectF(0, H() - 64 - 150, UIScreen::mainScreen().bounds().width(), 150));
    driver.screenshot(QStringLiteral("invite-register-picker.png"));

    const double W = UIScreen::mainScreen().bounds().width();
    // The width left by two margins of 25 and four icons of 42 is shared by three gaps. At a width
    // of 320 each gap is 34, so the columns start at 25, 101, 177 and 253 and the last icon ends
    // at 295, 25 from the edge.
    const double g = (W - 25 - 25 - 4 * 42) / 3;
    for (int i = 0; i < 5; ++i) {
        UIView* icon = picker->viewWithTag(i + 1);
        ASSERT_NE(icon, nullptr) << i;
        // Four icons fill a row, so the fifth, with i = 4, wraps to the first column at 23 + 62 =
        // 85.
        EXPECT_EQ(icon->frame(), QRectF(25 + (i % 4) * (42 + g), 23 + (i / 4) * 62, 42, 42)) << i;
    }

    ASSERT_TRUE(driver.tap(arrow));
    pump(400);
    EXPECT_FALSE(arrow->isSelected());
    // The same view is only moved down, not removed, which is why the pointer taken earlier still
    // serves here and below.
    EXPECT_EQ(picker->frame().top(), H() - 64);

    ASSERT_TRUE(driver.tap(arrow));
    pump(400);
    driver.tapAt(QPointF(20, 300));
    pump(400);
    EXPECT_FALSE(arrow->isSelected());
    EXPECT_EQ(picker->frame().top(), H() - 64);
}

TEST_F(InviteRegister, AnIconSharesTheLinkAndThePickerStays)
{
    WeChatApi::setWXAppInstalled(true);
    ZQInviteRegisterViewController* screen = openRegister();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.tap(screen->rightButton()));
    pump(400);
    // Tag 1 stands for share type 4, hence scene 0 in the request.
    ASSERT_TRUE(driver.tap(screen->shareView()->viewWithTag(1)));
    pump(100);
    ASSERT_EQ(WeChatApi::messageRequests().size(), 1);
    const SendMessageToWXReq request = WeChatApi::messageRequests().first();
    EXPECT_EQ(request.scene, 0);
    EXPECT_EQ(request.message.webpageUrl, invite.registerURL());
    EXPECT_EQ(request.message.title, QStringLiteral("赵销售邀请您加入【Corvane营销】"));
    EXPECT_EQ(request.message.description, QStringLiteral("Corvane营销，连接我的客户！"));
    EXPECT_EQ(request.message.mediaTagName, QStringLiteral("Corvane营销"));
    EXPECT_FALSE(request.message.thumbImage.isNull());
    EXPECT_EQ(shareType(), 4);
    EXPECT_TRUE(screen->rightButton()->isSelected());
    // Sharing neither closes the picker nor unselects the arrow, so a second icon can be tapped
    // right away, as happens next.
    EXPECT_EQ(screen->shareView()->frame().top(), H() - 64 - 150);

    QQApi::setQQInstalled(true);
    EXPECT_EQ(toastOf([&] { driver.tap(screen->shareView()->viewWithTag(5)); }), QStringLiteral("分享成功"));
    ASSERT_EQ(QQApi::sentMessages().size(), 1);
    EXPECT_TRUE(QQApi::sentMessages().first().message.previewImageUrl.isEmpty());
    // The card's address needs the token, but the link given to other people must not carry it.
    EXPECT_FALSE(QQApi::sentMessages().first().message.url.contains(QStringLiteral("access_token")));

    // Icon tags follow their own order and are not share types: tags 1 to 5 map to 4, 5, 2, 3 and
    // 1. An unknown tag gives 0, a type without a handler, so nothing is sent for it.
    const QList<std::pair<int, qint64>> tags{{1, 4}, {2, 5}, {3, 2}, {4, 3}, {5, 1}, {0, 0}, {6, 0}, {-1, 0}};
    for (const auto& [tag, type] : tags)
        EXPECT_EQ(ZQInviteRegisterViewController::shareTypeOfTag(tag), type) << tag;
}

TEST_F(InviteRegister, WithoutTheLinkNothingIsSent)
{
    WeChatApi::setWXAppInstalled(true);
    // Set before the screen opens, because opening it is what asks for the link.
    invite.failNext(QString::fromLatin1(CrmInviteModel::kRegisterUrlPath));
    ZQInviteRegisterViewController* screen = openRegister(false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    driver.answerAlert(0);
    pump(100);
    EXPECT_TRUE(screen->registerURL().isEmpty());
    // WeChat is installed and tag 1 is valid, so the missing link is the one thing that can stop
    // this share.
    EXPECT_EQ(toastOf([&] { screen->shareTo(1); }), QStringLiteral("分享失败，请稍后重试"));
    EXPECT_TRUE(WeChatApi::messageRequests().isEmpty());
    EXPECT_EQ(shareType(), 0);
}

// The requests carry phone numbers; the debug log shows the contacts as
// their count and the mobile masked, while the service gets them whole.
TEST_F(InviteShare, NoPhoneNumberReachesTheDebugLog)
{
    QVariant reply;
    const auto succeed = [&](const QVariant& value) { reply = value; };
    // Drops the lines logged during sign-in, so what is found below comes from these requests.
    DebugLog::clearCaptured();
    ZQInviteRequest::getContactsStateWithPhoneArray({QStringLiteral("13912345678"), QStringLiteral("13787654321")},
                                                    succeed, {});
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kContactStatePath),
              QStringLiteral(R"({"contacts":["13912345678","13787654321"]})"));
    reply = {};
    ZQInviteRequest::inviteRegisterWithMobile(QStringLiteral("13655551234"), succeed, {});
    ASSERT_TRUE(pumpUntil([&] { return reply.isValid(); }));
    EXPECT_EQ(paramText(CrmInviteModel::kInvitePath), QStringLiteral(R"({"mobile":"13655551234"})"));
    const QString lines = DebugLog::capturedLines().join(u'\n');
    // Shows that the request was logged at all; without this, an empty log would pass the search
    // for numbers below.
    EXPECT_TRUE(lines.contains(QStringLiteral("getContactState")));
    // The mask keeps the first three and last four digits: 13655551234 becomes 136****1234.
    EXPECT_TRUE(lines.contains(QStringLiteral("136****1234")));
    for (const char* number : {"13912345678", "13787654321", "13655551234"})
        EXPECT_FALSE(lines.contains(QLatin1String(number))) << number;
}

} // namespace
