/*
 * Runs the whole client inside the crm-drive process and registers the script steps that restart
 * it, set its build number or change its reachability. prepareProcess() comes first, then
 * setScript(), the steps allowed before the start, and launch(); setCurrentLine() follows the
 * script and finish() cleans up. The functions share one State, which a restart loses because
 * execv replaces the process image. What must outlast it travels in environment variables, the
 * data folder and the new command line.
 */
#include "DriveApp.h"

#include "DriveSteps.h"
#include "EventPump.h"

#include "composition/AppDelegate.h"
#include "device/Reachability.h"
#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "sdk/PerformanceAgent.h"
#include "server/HttpExchange.h"
#include "ui/ScreenDisplay.h"
#include "ui/UIApplication.h"
#include "ui/UINavigationController.h"
#include "ui/UIScreen.h"
#include "ui/UITabBarController.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QThreadPool>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// Set when crm-drive made the data folder itself: the run's last process removes it.
constexpr const char* kOwnsDataFolder = "CRM_DRIVE_OWNS_DATA_DIR";
// What quitting may still have under way before the next start.
constexpr int kSettleMs = 5000;

// `line` is the script line being run, from which a restart works out where to go on. nextBuild
// stays unset unless "set build" runs after the launch.
struct State {
    bool active = false;
    bool launched = false;
    QString script;
    int line = 0;
    std::optional<QString> nextBuild;
    std::unique_ptr<AppDelegate> delegate;
};

State& state()
{
    static State s;
    return s;
}

// Returns false so that a step can report and leave in one statement.
bool fail(QString* error, const QString& message)
{
    *error = message;
    return false;
}

// Quits the client as a person would and starts crm-drive again in this
// process; returns only when that cannot be done.
bool restart(QString* error)
{
    State& s = state();
    if (!s.launched)
        return fail(error, QStringLiteral("the client has not started yet"));
    // The life cycle of quitting, as the application runs it: resign active,
    // background, terminate. Qt's own teardown is left out: the process image
    // is replaced next.
    UIApplication& application = UIApplication::sharedApplication();
    // Each event is sent only if the client has not got that far: one already in the background
    // gets just WillTerminate.
    if (application.applicationState() == UIApplication::State::Active)
        application.simulate(UIApplication::LifeCycleEvent::WillResignActive);
    if (application.applicationState() != UIApplication::State::Background)
        application.simulate(UIApplication::LifeCycleEvent::DidEnterBackground);
    application.simulate(UIApplication::LifeCycleEvent::WillTerminate);
    // What the client stores lands before the next start reads it.
    EventPump::until([] { return HttpExchange::inFlight() == 0; }, kSettleMs);
    // Neither this wait nor the one above has its result checked: after at most five seconds each,
    // the restart goes on.
    QThreadPool::globalInstance()->waitForDone(kSettleMs);
    UserDefaults::standard().synchronize();

    // execv hands the present environment to the new image, so values put here are there from its
    // start.
    if (s.nextBuild)
        qputenv("CRM_BUILD_NUMBER", s.nextBuild->toUtf8());
    // Without a forced state the variable is left as it was.
    if (const std::optional<bool> reachable = Reachability::forcedReachable())
        qputenv("CRM_REACHABLE", *reachable ? "1" : "0");
    // These arrays are named locals because argv keeps bare pointers into them, which must stay
    // valid until execv.
    const QByteArray program = QCoreApplication::applicationFilePath().toLocal8Bit();
    const QByteArray script = s.script.toLocal8Bit();
    const QByteArray from = QByteArray::number(s.line + 1);
    std::vector<char*> argv{const_cast<char*>(program.constData()), const_cast<char*>("--app"),
                            const_cast<char*>(script.constData()), const_cast<char*>("--from"),
                            const_cast<char*>(from.constData()), nullptr};
    // Buffered output would be lost with the old process image, so it is written out first.
    std::fflush(stdout);
    std::fflush(stderr);
    // On success this call does not return, so the line after it is reached only on failure, with
    // errno set.
    execv(program.constData(), argv.data());
    return fail(error, QStringLiteral("cannot start crm-drive again: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
}

// `count` includes the words of the step's own name: "restart" needs 1, "skip guide" 2 and "set
// build 42" 3.
bool needWords(const QStringList& words, int count, QString* error)
{
    if (words.size() == count)
        return true;
    return fail(error, QStringLiteral("\"%1\" takes %2 argument(s)").arg(words.mid(0, 2).join(QLatin1Char(' '))).arg(count - 1));
}

bool inAppMode(QString* error)
{
    return DriveApp::isActive() || fail(error, QStringLiteral("this step needs --app"));
}

const DriveSteps::Registration kRestart(QStringLiteral("restart"), [](ScreenDriver&, const QStringList& w, QString* error) {
    // The chain stops at the first check that fails, which has then filled in the error.
    return inAppMode(error) && needWords(w, 1, error) && restart(error);
});

const DriveSteps::Registration kSkipGuide(QStringLiteral("skip guide"), [](ScreenDriver&, const QStringList& w, QString* error) {
    if (!inAppMode(error) || !needWords(w, 2, error))
        return false;
    if (state().launched)
        return fail(error, QStringLiteral("\"skip guide\" comes before the client starts (a first step)"));
    // The number stored is the one AppConfig reports at this moment, written under the delegate's
    // own key while no delegate exists yet.
    UserDefaults::standard().setObject(QString::fromLatin1(AppDelegate::kBuildNumberKey), AppConfig::shared().buildNumber());
    UserDefaults::standard().synchronize();
    return true;
});

const DriveSteps::Registration kSetBuild(QStringLiteral("set build"), [](ScreenDriver&, const QStringList& w, QString* error) {
    if (!inAppMode(error) || !needWords(w, 3, error))
        return false;
    const QString build = w[2].trimmed();
    // A quoted blank argument passes the word count, so it is caught after trimming.
    if (build.isEmpty())
        return fail(error, QStringLiteral("use: set build NUMBER"));
    // Before the start this start reports it; afterwards the next restart does.
    if (state().launched)
        state().nextBuild = build;
    else
        qputenv("CRM_BUILD_NUMBER", build.toUtf8());
    return true;
});

// Unlike the other steps these do not ask for --app. The forced state applies at once, and
// restart() carries it into the next process.
bool setReachable(const QStringList& w, bool reachable, QString* error)
{
    if (!needWords(w, 1, error))
        return false;
    Reachability::setForcedReachable(reachable);
    return true;
}

const DriveSteps::Registration kOffline(QStringLiteral("offline"), [](ScreenDriver&, const QStringList& w, QString* error) {
    return setReachable(w, false, error);
});

const DriveSteps::Registration kOnline(QStringLiteral("online"), [](ScreenDriver&, const QStringList& w, QString* error) {
    return setReachable(w, true, error);
});

} // namespace

namespace DriveApp {

void prepareProcess()
{
    state().active = true;
    // A folder that is already named is kept. After a restart the variable is inherited, so the
    // client finds its earlier data, and the ownership mark comes along with it.
    if (qEnvironmentVariableIsEmpty("CRM_DATA_DIR")) {
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/crm-drive-XXXXXX"));
        // The object goes out of scope at the end of this block and would take the directory with
        // it; finish() removes it instead.
        folder.setAutoRemove(false);
        qputenv("CRM_DATA_DIR", folder.path().toLocal8Bit());
        qputenv(kOwnsDataFolder, "1");
    }
    // The keychain lives in the data folder, so that a restart finds it.
    qputenv("CRM_KEYCHAIN_BACKEND", "file");
    PerformanceAgent::start(AppConfig::shared().perfAgentAppId());
}

bool isActive()
{
    return state().active;
}

void setScript(const QString& path, int firstLine)
{
    state().script = path;
    state().line = firstLine;
}

// Tells which steps may run before launch(). value() gives an empty string for a missing word, so
// a one-word or empty step can be checked too.
bool isPreLaunchStep(const QStringList& words)
{
    const QString first = words.value(0);
    const QString two = first + QLatin1Char(' ') + words.value(1);
    return two == QLatin1String("skip guide") || two == QLatin1String("set build")
           || first == QLatin1String("offline") || first == QLatin1String("online");
}

void launch()
{
    State& s = state();
    if (s.launched)
        return;
    // Set before the launch itself, so a call made while it is under way returns at once.
    s.launched = true;
    UIApplication& application = UIApplication::sharedApplication();
    application.setRecordsOpenedURLs(true);
    s.delegate = std::make_unique<AppDelegate>();
    // The application gets a bare pointer; the State keeps the delegate alive until finish().
    application.setDelegate(s.delegate.get());
    application.launch();
}

bool isLaunched()
{
    return state().launched;
}

void setCurrentLine(int line)
{
    state().line = line;
}

void finish()
{
    State& s = state();
    // The delegate goes before the folder, so its destructor still finds the data in place.
    s.delegate.reset();
    // Only a folder made by prepareProcess() is deleted; one named from outside stays.
    if (qEnvironmentVariable(kOwnsDataFolder) == QLatin1String("1"))
        QDir(qEnvironmentVariable("CRM_DATA_DIR")).removeRecursively();
}

// Prefers the delegate's window and falls back on the display's key window; null when there is no
// window or it has no root.
UIViewController* frontScreen()
{
    UIWindow* window = nullptr;
    if (UIApplicationDelegate* delegate = UIApplication::sharedApplication().delegate())
        window = delegate->window();
    if (!window)
        window = UIScreen::mainScreen().display().keyWindow();
    UIViewController* screen = window ? window->rootViewController() : nullptr;
    // Presented screens, then the selected tab, then the top of a stack.
    for (int depth = 0; screen && depth < 64; ++depth) {
        // A presented screen wins over the tabs or stack beneath it. Tabs whose selected item is a
        // stack take two steps: to the stack, then to its top. The bound of 64 steps ends the walk
        // even if the chain loops.
        if (UIViewController* presented = screen->presentedViewController()) {
            screen = presented;
        } else if (auto* tabs = qobject_cast<UITabBarController*>(screen); tabs && tabs->selectedViewController()) {
            screen = tabs->selectedViewController();
        } else if (auto* stack = qobject_cast<UINavigationController*>(screen); stack && stack->topViewController()) {
            screen = stack->topViewController();
        } else {
            // A plain screen is the answer, and so is a container with nothing selected or an
            // empty stack.
            break;
        }
    }
    return screen;
}

} // namespace DriveApp
