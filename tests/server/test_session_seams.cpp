// What the request paths use of the session manager, the messenger's
// account store, the utilities and the application delegate.
#include "ServerTest.h"
#include "foundation/UserDefaults.h"
#include "im/client/LoginService.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "server/ZQDBTool.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/ScreenHelpers.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBarController.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

class SessionSeams : public ServerTest {};

TEST_F(SessionSeams, TheTokenIsKeptPerTypedPhoneNumber)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // The key is the typed phone number, a comma and access_token. Changing the number therefore
    // switches to another stored token without deleting the first.
    EXPECT_EQ(manager.tokenKey(), QStringLiteral("13800138000,access_token"));
    EXPECT_EQ(manager.loginUserToken(), QString::fromLatin1(kToken));
    manager.setUserInputPhone(QStringLiteral("13900000000"));
    EXPECT_TRUE(manager.loginUserToken().isNull());
    manager.setUserInputPhone(QString());
    // A null number is put into the key as the text (null), so the key is never empty. Stored
    // tokens depend on this exact spelling.
    EXPECT_EQ(manager.tokenKey(), QStringLiteral("(null),access_token"));
}

TEST_F(SessionSeams, TheManagerIsOneInstanceWithThisDevicesRecord)
{
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    EXPECT_EQ(&manager, &TarnUserManager::shareUserManager());
    ASSERT_TRUE(manager.clientDevice());
    EXPECT_EQ(manager.clientDevice()->from_type(), QStringLiteral("3"));
    // Exactly 32 lowercase hexadecimal digits; the anchors rule out separators or extra characters
    // around them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$")).match(manager.clientDevice()->device_id()).hasMatch());
    EXPECT_TRUE(manager.accountInfo());
}

TEST_F(SessionSeams, LogoutClearsTheSessionBeforeAnnouncingIt)
{
    // Fills both what logout must remove and what it must leave, so that the checks below show a
    // real change or a real survival.
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject("data", QVariantMap{{"uid", "1"}});
    defaults.setObject("qz_list", QVariantMap{{"inList", QVariantList{}}});
    defaults.setObject("inputPassword", "kept");
    // Here the phone number itself is the key, with no suffix.
    defaults.setObject(QString::fromLatin1(kPhone), "qz-77");
    defaults.setObject(LoginService::kAccountKey, "13800138000");
    defaults.setObject(LoginService::kAccountSaveKey, QVariantMap{{"qz_id", "77"}});
    defaults.setObject(LoginService::kProfileSaveKey, QVariantMap{{"name", "张三"}});
    Keychain& keychain = Keychain::shared();
    // The four services share one account name, so logout has to remove entries service by
    // service. Three go and the avatar stays.
    for (const char* service : {LoginService::kPasswordService, LoginService::kSpaceService,
                                LoginService::kTokenService, LoginService::kAvatarService})
        keychain.setString(QString::fromLatin1(service), "13800138000", "value");
    ZQDBTool::saveCustomerList(std::make_shared<ZQCustomerResult>());
    // Proves the list was stored; without this, its absence after logout would show nothing.
    ASSERT_TRUE(ZQDBTool::getCustomerList());

    bool sessionGoneWhenAnnounced = false;
    // The observer looks at the state while the notification is being delivered. Were the
    // announcement sent before the clearing, the flag would stay false, as it would if no
    // announcement came at all. It captures locals by reference, so they have to outlive the
    // logout call.
    NotificationCenter::defaultCenter().addObserver("loginOrLogout", [&](const Notification&) {
        sessionGoneWhenAnnounced = !loggedIn() && !UserDefaults::standard().contains("data")
                                   && !UserDefaults::standard().contains(LoginService::kAccountSaveKey);
    });
    TarnUserManager::shareUserManager().logoutAccount();

    EXPECT_EQ(loginOrLogout.count(), 1);
    EXPECT_TRUE(sessionGoneWhenAnnounced);
    EXPECT_FALSE(defaults.contains("qz_list"));
    EXPECT_FALSE(defaults.contains(LoginService::kProfileSaveKey));
    // What stays: the typed phone and password, the last company, the messenger's user name and avatar.
    EXPECT_EQ(defaults.stringForKey("inputPhoneNumber"), QString::fromLatin1(kPhone));
    EXPECT_EQ(defaults.stringForKey("inputPassword"), QStringLiteral("kept"));
    EXPECT_EQ(defaults.stringForKey(QString::fromLatin1(kPhone)), QStringLiteral("qz-77"));
    EXPECT_EQ(defaults.stringForKey(LoginService::kAccountKey), QStringLiteral("13800138000"));
    EXPECT_FALSE(keychain.item(LoginService::kPasswordService, "13800138000"));
    EXPECT_FALSE(keychain.item(LoginService::kSpaceService, "13800138000"));
    EXPECT_FALSE(keychain.item(LoginService::kTokenService, "13800138000"));
    EXPECT_EQ(keychain.string(LoginService::kAvatarService, "13800138000"), QStringLiteral("value"));
    EXPECT_FALSE(ZQDBTool::getCustomerList());

    // Written to disk: a fresh read of the file finds the same.
    defaults.reload();
    EXPECT_FALSE(defaults.contains("data"));
    EXPECT_EQ(defaults.stringForKey("inputPassword"), QStringLiteral("kept"));
}

// --- The current screen ----------------------------------------------------------

TEST_F(SessionSeams, CurrentScreenIsTheRootScreen)
{
    EXPECT_EQ(ScreenHelpers::getCurrentVC(), screen);
}

TEST_F(SessionSeams, CurrentScreenOfTabsIsTheSelectedNavigationStacksTop)
{
    auto* tabs = new UITabBarController;
    auto* top = new UIViewController;
    auto* navigation = new UINavigationController(new UIViewController);
    // Puts a second screen on the stack, so that its top differs from its root and the check can
    // tell them apart.
    navigation->pushViewController(top, false);
    auto* plain = new UIViewController;
    tabs->setViewControllers({navigation, plain});
    window->setRootViewController(tabs);
    window->layoutIfNeeded();
    EXPECT_EQ(ScreenHelpers::getCurrentVC(), top);
    tabs->setSelectedIndex(1);
    // A tab without a navigation stack is itself the answer.
    EXPECT_EQ(ScreenHelpers::getCurrentVC(), plain);
}

TEST_F(SessionSeams, CurrentScreenIgnoresPresentedScreensAndNavigationTops)
{
    auto* navigation = new UINavigationController(new UIViewController);
    window->setRootViewController(navigation);
    window->layoutIfNeeded();
    navigation->presentViewController(new UIViewController, false);
    // With a navigation controller directly at the root, the answer is the controller itself,
    // neither its top screen nor the one presented on it. The top of a stack is looked up only
    // below tabs, so callers get a container here.
    EXPECT_EQ(ScreenHelpers::getCurrentVC(), navigation);
}

TEST_F(SessionSeams, CurrentScreenAnswersFromTheNormalWindowWhileAnAlertIsKey)
{
    UIWindow overlay;
    overlay.setWindowLevel(UIWindow::kLevelAlert);
    overlay.setRootViewController(new UIViewController);
    overlay.makeKeyAndVisible();
    // The test has a point only if the overlay really took the key status; otherwise the normal
    // window would be the obvious answer.
    ASSERT_TRUE(overlay.isKeyWindow());
    EXPECT_EQ(ScreenHelpers::getCurrentVC(), screen);
}

TEST_F(SessionSeams, TheApplicationDelegateIsTheInstalledOne)
{
    EXPECT_EQ(ZQUtilities::appDelegate(), &appDelegate);
    // The delegate is looked up on each call rather than remembered, so taking it away is visible
    // at once.
    UIApplication::sharedApplication().setDelegate(nullptr);
    EXPECT_EQ(ZQUtilities::appDelegate(), nullptr);
}

// --- The application delegate's alert handler --------------------------------------

UIAlertView* alertWith(int tag)
{
    auto* alert = new UIAlertView(QStringLiteral("版本更新"), QString(), nullptr, QString(),
                                  {QStringLiteral("稍后更新"), QStringLiteral("马上更新")});
    alert->setTag(tag);
    // Deletion waits for the event loop, so the alert outlives the handler call it is passed to
    // and callers need not free it.
    alert->deleteLater();
    return alert;
}

struct HandlerRow {
    const char* name;
    int tag;
    int buttonIndex;
    bool opens;
};

// Prints the row's name in failure messages; it has to share a namespace with HandlerRow to be
// found.
void PrintTo(const HandlerRow& row, std::ostream* os) { *os << row.name; }

class UpdateHandlerTable : public ServerTest, public ::testing::WithParamInterface<HandlerRow> {};

TEST_P(UpdateHandlerTable, OpensTheStoredUpdatePage)
{
    const HandlerRow& row = GetParam();
    // Stored for every row, so that a row in which nothing opens is explained by its tag and not
    // by a missing page.
    appDelegate.setUpdateMessage({"2.2.0", "新版本", "说明", "https://update.example/page"});
    appDelegate.alertView(alertWith(row.tag), row.buttonIndex);
    const QList<QUrl> expected = row.opens ? QList<QUrl>{QUrl("https://update.example/page")} : QList<QUrl>{};
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), expected);
}

// The tag decides, not the button: button 0 opens the page with tag 10010 but not with tag 7, and
// button 1 does nothing with tag 0.
INSTANTIATE_TEST_SUITE_P(Delegate, UpdateHandlerTable,
                         ::testing::Values(HandlerRow{"ForcedUpdateTag", 10010, 0, true},
                                           HandlerRow{"ButtonOneOfAnAlertItDidNotShow", 0, 1, false},
                                           HandlerRow{"OtherTagButtonZero", 7, 0, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SessionSeams, WithoutAStoredPageTheVersionQueryIsAskedAndItsAnswerOpened)
{
    QObject* askedWith = nullptr;
    std::function<void(bool)> answer;
    // Keeps the callback instead of calling it, so the test can look at the state between question
    // and answer.
    appDelegate.setVersionQuery([&](QObject* context, std::function<void(bool)> done) {
        askedWith = context;
        answer = std::move(done);
    });
    appDelegate.alertView(alertWith(10010), 0);
    // Has to be an assertion that stops the test, since calling an empty std::function throws.
    ASSERT_TRUE(answer);
    EXPECT_EQ(askedWith, &appDelegate);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());

    // The page is stored after the question and before the answer, so the handler must read the
    // message when the answer comes, not when it asks.
    appDelegate.setUpdateMessage({"2.2.0", "新版本", "说明", "https://update.example/new"});
    answer(true);
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(), QList<QUrl>{QUrl("https://update.example/new")});
}

TEST_F(SessionSeams, ANegativeVersionAnswerOpensNothing)
{
    // Answers at once, inside the alertView() call, so the handler also has to cope with a
    // callback that runs before the query returns.
    appDelegate.setVersionQuery([](QObject*, std::function<void(bool)> done) { done(false); });
    appDelegate.alertView(alertWith(10010), 0);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

TEST_F(SessionSeams, OnlyWebAddressesOpenAsTheUpdatePage)
{
    // A page is stored, so the handler has an address to work with; it is turned down for its file
    // scheme.
    appDelegate.setUpdateMessage({"2.2.0", "新版本", "说明", "file:///etc/passwd"});
    appDelegate.alertView(alertWith(10010), 0);
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
}

} // namespace
