/*
 * Puts shared state into a known condition around each test, hosts screens on a navigation stack
 * in a window, and reads back what they showed and sent. SetUp leaves the window without a root; a
 * test then gives it one through show(), which routes the platform's paths first, or through
 * showInNavigation(), which does not. Until then the navigation lookups yield null and
 * tapBackItem() false. The waits pump events through ScreenDriver, while the request checks read
 * what the back end has recorded so far.
 */
#include "ShellFlow.h"

#include "device/Reachability.h"
#include "foundation/UserDefaults.h"
#include "im/client/ImHttpClient.h"
#include "records/CRMUser.h"
#include "server/HttpExchange.h"
#include "server/TarnUserManager.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UINavigationBar.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>

void ShellFlow::SetUp()
{
    CrmTest::SetUp();
    backend.pointConfigAtSelf();
    Reachability::setForcedReachable(true);
    UIApplication::sharedApplication().resetForTesting();
    UIApplication::sharedApplication().setRecordsOpenedURLs(true);
    TarnUserManager& manager = TarnUserManager::shareUserManager();
    // The manager is one object for the whole process, so a held login or a wanted device check
    // would carry over from an earlier test.
    manager.discardPendingLogin();
    manager.clientDevice()->setNeedVerifyCode(false);
    window = std::make_unique<UIWindow>();
}

void ShellFlow::TearDown()
{
    // A request still on its way would end in the next test.
    settle();
    UIPresenter::sharePresenter().dismissAllForTesting();
    window.reset();
    // Objects released with deleteLater() are destroyed here, while the back end and the platform,
    // members of the fixture, still exist.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TarnUserManager::shareUserManager().discardPendingLogin();
    UIApplication::sharedApplication().resetForTesting();
    // An empty optional lifts the forced answer that SetUp gave.
    Reachability::setForcedReachable(std::nullopt);
    CrmTest::TearDown();
}

ZQNavigationController* ShellFlow::showInNavigation(UIViewController* root)
{
    // Only a ZQBaseViewController has this switch; another kind of root is shown as it is.
    if (auto* screen = qobject_cast<ZQBaseViewController*>(root))
        screen->setCanNotSlideToPop(true);
    auto* stack = new ZQNavigationController(root);
    window->setRootViewController(stack);
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
    return stack;
}

ZQNavigationController* ShellFlow::navigation() const
{
    return window ? qobject_cast<ZQNavigationController*>(window->rootViewController()) : nullptr;
}

UIViewController* ShellFlow::topScreen() const
{
    ZQNavigationController* stack = navigation();
    return stack ? stack->topViewController() : nullptr;
}

bool ShellFlow::tapBackItem()
{
    ZQNavigationController* stack = navigation();
    if (!stack)
        return false;
    const QList<UIView*> items = stack->navigationBar()->leftItemViews();
    return !items.isEmpty() && driver.tap(items.first());
}

UIButton* ShellFlow::frontButton(const QString& title) const
{
    // The search takes exact titles only, and the last match wins: with "下一步" on two stacked
    // screens, the later one is returned.
    const QList<UIView*> buttons = driver.findAll([&title](UIView* v) {
        auto* button = qobject_cast<UIButton*>(v);
        return button && button->currentTitle() == title;
    });
    return buttons.isEmpty() ? nullptr : qobject_cast<UIButton*>(buttons.last());
}

bool ShellFlow::settle()
{
    // The messenger's requests too: a sign-in starts them, and one that
    // fails after its test has ended shows its tip over the next test's screen.
    return ScreenDriver::pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
}

// Synchronizes first, so that values still in memory are in the file when it is read. Empty bytes
// also stand for a failed write or open.
QByteArray ShellFlow::userDefaultsFile()
{
    UserDefaults& defaults = UserDefaults::standard();
    if (!defaults.synchronize())
        return {};
    QFile file(defaults.filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool ShellFlow::holdsText(const QByteArray& bytes, const QString& text)
{
    QByteArray utf16be;
    QByteArray utf16le;
    // Works by UTF-16 unit: "王" (U+738B) gives 73 8B in one array and 8B 73 in the other. An empty
    // text is found in any bytes.
    for (const QChar c : text) {
        utf16be.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
        utf16le.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
    }
    return bytes.contains(text.toUtf8()) || bytes.contains(utf16be) || bytes.contains(utf16le);
}

TarnUserManager& ShellFlow::manager() { return TarnUserManager::shareUserManager(); }

void ShellFlow::installPlatform()
{
    // A second show() in one test must not route the paths again over a handler the test has
    // replaced.
    if (installed_)
        return;
    im.installWith(platform, backend);
    installed_ = true;
}

void ShellFlow::showStack(UIViewController* root)
{
    window->setRootViewController(new ZQNavigationController(root));
    window->makeKeyAndVisible();
    window->layoutIfNeeded();
}

QList<RecordedRequest> ShellFlow::requestsTo(const char* path) const
{
    return backend.requestsTo(QString::fromLatin1(path));
}

RecordedRequest ShellFlow::lastRequestTo(const char* path) const
{
    const QList<RecordedRequest> sent = requestsTo(path);
    return sent.isEmpty() ? RecordedRequest{} : sent.last();
}

int ShellFlow::requestCount(const char* path) const { return static_cast<int>(requestsTo(path).size()); }

void ShellFlow::expectFields(const RecordedRequest& request, const QList<QPair<const char*, QString>>& expected)
{
    // Fields of the request that are not listed go unchecked, and a mismatch is reported by name
    // without stopping the loop.
    for (const auto& [name, value] : expected)
        EXPECT_EQ(request.field(QString::fromLatin1(name)), std::optional<QString>(value)) << name;
}

bool ShellFlow::toastShowing(const QString& text)
{
    UIPresenter& presenter = UIPresenter::sharePresenter();
    // The text must equal the whole title or the whole message; a part of it does not count.
    for (auto kind : {UIPresentable::Kind::Toast, UIPresentable::Kind::HUD}) {
        for (UIPresentable* item : presenter.shown(kind)) {
            if (item->presentedTitle() == text || item->presentedMessage() == text)
                return true;
        }
    }
    return false;
}

bool ShellFlow::waitForToast(const QString& text)
{
    return ScreenDriver::pumpUntil([&text] { return toastShowing(text); });
}
