// crm-drive: runs a script of steps, one per line, on the client as a person
// would: on one registered screen (--root NAME, or the demo form with --demo)
// or on the whole client exactly as crm-client starts it (--app; see
// DriveApp.h for its data folder, keychain and recorded addresses).
//
//   push "NAME"                      push the screen registered as NAME
//   push "NAME" key=value ...        ... with these inputs set first (DriveSteps::setInputs;
//                                    "key=中文" or "key=a b" quoted as one word)
//   tap "text" | tap tag:1906 | tap class:UIButton
//   press tag:1906 [1.5]             a long press held that many seconds (0.8 by default; the target as for tap)
//   double-tap "text"                two taps in quick succession (the target as for tap)
//   signal "push"                    tells the test running the script (DriveRunner::onSignal) and goes on
//   type tag:1906 "13800138000"      (the target as for tap)
//   compose tag:1906 "zhong"         an input method composes marked text
//   commit tag:1906 "中"             ... and commits it
//   language "zh-Hans"               the input mode's primary language
//   return tag:1906                  the return key
//   expect text "请输入用户名"        something shows that text
//   expect no text "..."             nothing shows that text
//   expect tag:1030 | expect no tag:1030   a view with that tag shows (or none does)
//   expect alert "标题" ["内容"]      the front alert or sheet
//   expect no alert                  no alert shows (one that closes by itself has gone)
//   expect toast "登录成功"
//   expect no toast                  the toasts have gone (they hold the touches while shown)
//   expect screen ZQMainViewController   the class name of the front screen
//   expect badge 2 "3"               the badge of a tab ("" for none)
//   answer alert "按钮"               waits for an alert with that button, taps it
//   print alert | print toast        prints the front alert's or toast's texts; never fails
//   tap tab 3                        the third tab of the shown tab bar (counted from 1)
//   drag 300,300 20,300              a finger dragged between two points of the screen
//   tap at 300,548                   a tap on that point of the screen
//   back                             the back button of the front navigation bar
//   wait 500                         milliseconds, as a person waits out an animation;
//                                    a reply is waited for by expect (or hold/release)
//   wait replies                     until no request of the client is on its way (each
//                                    answer handled): before a step that expects nothing
//                                    came of them (expect no alert, expect no toast)
//   hold "/rest/x" | release "/rest/x"   the fake back end keeps its answers to that path
//                                    until released (DriveHoldSteps.cpp; release waits for
//                                    a held answer); the script looks at the wait meanwhile
//   screenshot file.png              under CRM_ARTIFACTS (or an absolute path)
// The whole client only (--app):
//   skip guide                       as a first step: this build's guide counts as seen
//   set build 3                      the build number the next restart reports
//                                    (as a first step: this start's)
//   offline | online                 the network test's answer from now on
//   restart                          quit the client as a person would and start it
//                                    again on the same data folder
//   ... and the steps other files register (DriveSteps): scroll, tap row, tick row, swipe,
//   delete, pull, more (ScreenDriverTables.cpp), pick, tap item (ScreenDriverPickers.cpp)
//   The chat (DriveChatSteps.cpp, DriveComposerSteps.cpp, DriveWebSteps.cpp):
//   tap message link "/p" | tap message picture | expect message [right|left] "text"
//   press message "text" | send "text" | tap settings | tap position | tap face "微笑"
//   tap link "text"                  the link with that text on the front web page
//   The pickers (DrivePhotoPickers.cpp, DriveColleaguePickers.cpp):
//   tap check 2 | tap submit | cancel search
//   The maps (DriveMapSteps.cpp):
//   tap pin "客户01" | tap pin "我"   a customer's pin, or the user's own
//   tap callout                      the open callout's button
//   fix 39.98,116.31 | fix fails     a position fix, or a failure to locate
//   tap card button 0                the shown customer card's picture button of that tag
//   The contact screens (DriveContactSteps.cpp):
//   rights "businessPrivileges" 10 9 stores a rights list as the lists keep it
//   profile mobile "13800000091"     the user's held profile gets that mobile
//   The call screens (DriveCallSteps.cpp):
//   forget mobile                    the held profile loses its mobile at once
//   tap bar image "icon_more_48x48" the shown bar's item drawn with that image
//   The chat's media (DriveChatMediaSteps.cpp):
//   tap bubble picture | tap bubble voice | tap bubble position   the newest shown bubble of that kind
//   The record screens (DriveRecordScreens.cpp; host screens "CrmDriveRecordWriter", "CrmDriveRecordDetail"):
//   tap record action                the first record row's action button
//   tap pop-out like | tap pop-out comment
//   The detail screens (DriveDetailSteps.cpp):
//   tap segment 2                    segment 2 (from 1) of the shown segment switch
//   tap status bar                   the shown table scrolls to the top, as a status-bar tap does
//   tap span "大单0"                  the clickable span with that text in a shown timeline text
//   tap record delete                the delete button of the first shown record row that has one
//   tap record picture 2             picture 2 (from 1) of the first shown record row with pictures
//   tap comment "张三: 好"            the shown comment line with that text, outside its names
//   The briefing feed (DriveBriefingSteps.cpp):
//   tap counter "记录" | tap briefing action|edit|delete   a card's counter, or a button of the first card
//   turn wheel -1                    the first shown wheel one row back (a period earlier)
//   tap toolbar "btn_220_nn"         the briefing editor's keyboard-toolbar item drawn with that image
//   expect bars raised | expect bars rest   the editor's toolbar on the keyboard, or at rest, the option bar on it
//   The profile screens (DriveProfileSteps.cpp):
//   tap text segment 2               segment 2 (from 1) of the shown text segment bar
//   erase text view                  the shown text view emptied key by key (DriveFollowGroupSteps.cpp)
//   qq installed | qq send 0 | qq answer -4   the QQ app: installed, its send code, its answer
//   weibo installed | weibo answer 0 the Weibo app: installed, its answer
//   tap run "www.a.cn"               the run of a shown rich text holding that text (a link...)
//   type sms code tag:101 "13600000031"  the SMS code the fake sent to that number (the
//                                    test running the script answers, DriveRunner::onAsk)
//   The answers of the test running the script (DriveAskedSteps.cpp, DriveRunner::onAsk):
//   expect asked "figure" "life:1"   the answered text shows
//   tap asked row "figure" "x"       the front table's row showing the answered text
//   expect asked rows "count" "x"    the front table shows as many rows as answered
//
// A step that looks for something (a text, a row, a list to pull, a face, a
// picker's item, a message) waits up to 10 s for it to show. Blank
// lines and lines starting with '#' are skipped. Each step is printed; the
// first failing step ends the run with exit code 1 and a screenshot
// "<script>-line<N>-crm-drive-failed.png" under CRM_ARTIFACTS.
// Usage: crm-drive (--demo | --root NAME | --app) SCRIPT
#include "ScreenDriver.h"

#include "DriveApp.h"
#include "DriveDemoScreens.h"
#include "DriveSteps.h"

#include "foundation/Keychain.h"
#include "im/client/ImHttpClient.h"
#include "server/HttpExchange.h"
#include "shell/ZQNavigationController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBarController.h"
#include "ui/UIViewController.h"
#include "ui/UIWebView.h"
#include "ui/UIWindow.h"
#include "ui/WebEngineSandbox.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTextStream>
#include <cstdio>

namespace {

// --- The script. --------------------------------------------------------------

// Words of a line; "quoted text" is one word (\" \\ and \n inside it).
QStringList tokenize(const QString& line, QString* error)
{
    QStringList words;
    int i = 0;
    while (i < line.size()) {
        if (line.at(i).isSpace()) {
            ++i;
            continue;
        }
        QString word;
        if (line.at(i) == QLatin1Char('"')) {
            ++i;
            bool closed = false;
            while (i < line.size()) {
                const QChar c = line.at(i++);
                if (c == QLatin1Char('\\') && i < line.size()) {
                    const QChar escaped = line.at(i++);
                    word += escaped == QLatin1Char('n') ? QChar(QLatin1Char('\n')) : escaped;
                } else if (c == QLatin1Char('"')) {
                    closed = true;
                    break;
                } else {
                    word += c;
                }
            }
            if (!closed) {
                *error = QStringLiteral("unclosed quotation mark");
                return {};
            }
        } else {
            while (i < line.size() && !line.at(i).isSpace()) word += line.at(i++);
        }
        words.append(word);
    }
    return words;
}

class ScriptRunner {
public:
    explicit ScriptRunner(ScreenDriver& driver) : driver_(driver) {}

    // Runs one step; on failure `error` says why.
    bool run(const QStringList& w, QString* error)
    {
        const QString verb = w.value(0);
        if (const DriveSteps::Step* step = DriveSteps::find(w)) return (*step)(driver_, w, error);
        const auto need = [&](int count) {
            if (w.size() == count) return true;
            *error = QStringLiteral("\"%1\" takes %2 argument(s)").arg(verb).arg(count - 1);
            return false;
        };
        if (verb == QLatin1String("push")) {
            if (w.size() < 2) return need(2);
            return push(w[1], w.mid(2), error);
        }
        if (verb == QLatin1String("tap")) return need(2) && act(w[1], error, [this](UIView* v) { return driver_.tap(v); });
        // --- Held presses, double taps, and signals to the test running the script.
        if (verb == QLatin1String("press")) {
            bool ok = w.size() == 2;
            const int ms = w.size() == 3 ? qRound(w[2].toDouble(&ok) * 1000) : 800;
            if (!ok || ms < 0) {
                *error = QStringLiteral("use: press TARGET [SECONDS]");
                return false;
            }
            return act(w[1], error, [this, ms](UIView* v) { return driver_.longPress(v, ms); });
        }
        if (verb == QLatin1String("double-tap"))
            return need(2) && act(w[1], error, [this](UIView* v) { return driver_.doubleTap(v); });
        if (verb == QLatin1String("signal")) {
            if (!need(2)) return false;
            printf("signal: %s\n", qPrintable(w[1]));
            fflush(stdout);
            return true;
        }
        if (verb == QLatin1String("type"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.type(v, w[2]); });
        if (verb == QLatin1String("compose"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.compose(v, w[2]); });
        if (verb == QLatin1String("commit"))
            return need(3) && act(w[1], error, [&](UIView* v) { return driver_.commit(v, w[2]); });
        if (verb == QLatin1String("return"))
            return need(2) && act(w[1], error, [this](UIView* v) { return driver_.pressReturn(v); });
        if (verb == QLatin1String("language")) {
            if (!need(2)) return false;
            ScreenDriver::setInputLanguage(w[1]);
            return true;
        }
        if (verb == QLatin1String("expect")) return expect(w.mid(1), error);
        if (verb == QLatin1String("answer")) {
            if (!need(3) || w[1] != QLatin1String("alert")) {
                *error = QStringLiteral("use: answer alert \"button\"");
                return false;
            }
            ScreenDriver::pumpUntil([&] { return driver_.alertButtons().contains(w[2]); }, DriveSteps::kWaitMs);
            return check(driver_.answerAlert(w[2]), error,
                         QStringLiteral("no alert with the button \"%1\" (buttons: %2)")
                             .arg(w[2], driver_.alertButtons().join(QStringLiteral(", "))));
        }
        if (verb == QLatin1String("back")) return need(1) && check(driver_.back(), error, QStringLiteral("no back button shows"));
        if (verb == QLatin1String("wait") && w.value(1) == QLatin1String("replies")) {
            if (!need(2)) return false;
            return check(ScreenDriver::pumpUntil(
                             [] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; },
                             DriveSteps::kWaitMs),
                         error, QStringLiteral("requests still out after %1 ms").arg(DriveSteps::kWaitMs));
        }
        if (verb == QLatin1String("wait")) {
            bool ok = false;
            const int ms = w.value(1).toInt(&ok);
            if (!need(2) || !ok || ms < 0) {
                *error = QStringLiteral("use: wait MILLISECONDS");
                return false;
            }
            ScreenDriver::pump(ms);
            return true;
        }
        if (verb == QLatin1String("screenshot")) {
            if (!need(2)) return false;
            const QString path = ScreenDriver::screenshot(w[1]);
            return check(!path.isEmpty(), error, QStringLiteral("cannot save %1").arg(w[1]));
        }
        *error = QStringLiteral("unknown step \"%1\"").arg(verb);
        return false;
    }

private:
    static bool check(bool ok, QString* error, const QString& message)
    {
        if (!ok) *error = message;
        return ok;
    }

    UIView* target(const QString& named) const
    {
        if (named.startsWith(QLatin1String("tag:"))) {
            bool ok = false;
            const int tag = named.mid(4).toInt(&ok);
            return ok ? driver_.findByTag(tag) : nullptr;
        }
        if (named.startsWith(QLatin1String("class:"))) return driver_.findByClass(named.mid(6));
        return driver_.findControlByText(named);
    }

    bool act(const QString& named, QString* error, const std::function<bool(UIView*)>& action)
    {
        ScreenDriver::pumpUntil([&] { return target(named) != nullptr; }, DriveSteps::kWaitMs);
        UIView* view = target(named);
        if (!view) {
            *error = QStringLiteral("nothing shown matches %1 (shown: %2)")
                         .arg(named, driver_.shownTexts().join(QStringLiteral(" | ")));
            return false;
        }
        return check(action(view), error, QStringLiteral("%1 does not take that").arg(named));
    }

    bool push(const QString& name, const QStringList& inputs, QString* error)
    {
        UINavigationController* nav = navigation();
        if (!nav) {
            *error = QStringLiteral("no navigation stack shows");
            return false;
        }
        UIViewController* screen = ResourceRegistry::shared().instantiateScreen(name);
        if (!screen) {
            *error = QStringLiteral("no screen is registered as \"%1\"").arg(name);
            return false;
        }
        if (!DriveSteps::setInputs(screen, inputs, error)) {
            delete screen;
            return false;
        }
        nav->pushViewController(screen, true);
        return true;
    }

    // The navigation stack of the front screen.
    static UINavigationController* navigation()
    {
        UIViewController* front = DriveApp::frontScreen();
        if (auto* nav = qobject_cast<UINavigationController*>(front)) return nav;
        return front ? front->navigationController() : nullptr;
    }

    bool expect(const QStringList& w, QString* error)
    {
        const QString what = w.value(0);
        const bool negated = what == QLatin1String("no");
        const QStringList args = negated ? w.mid(2) : w.mid(1);
        const QString kind = negated ? w.value(1) : what;
        if (kind == QLatin1String("text") && args.size() == 1) {
            ScreenDriver::pumpUntil([&] { return (driver_.findByText(args[0]) != nullptr) != negated; }, DriveSteps::kWaitMs);
            const bool shown = driver_.findByText(args[0]) != nullptr;
            return check(shown != negated, error,
                         QStringLiteral("\"%1\" %2 (shown: %3)")
                             .arg(args[0], negated ? QStringLiteral("shows") : QStringLiteral("does not show"),
                                  driver_.shownTexts().join(QStringLiteral(" | "))));
        }
        if (kind.startsWith(QLatin1String("tag:")) && args.isEmpty()) {
            const auto shows = [&] {
                UIView* view = target(kind);
                return view && !view->isHidden() && view->window();
            };
            ScreenDriver::pumpUntil([&] { return shows() != negated; }, DriveSteps::kWaitMs);
            return check(shows() != negated, error,
                         QStringLiteral("%1 %2").arg(kind, negated ? QStringLiteral("shows") : QStringLiteral("does not show")));
        }
        if (kind == QLatin1String("alert") && negated && args.isEmpty()) {
            // As a toast, an alert that closes by itself is waited for.
            ScreenDriver::pumpUntil([&] { return driver_.topAlert() == nullptr; }, DriveSteps::kWaitMs);
            return check(!driver_.topAlert(), error, QStringLiteral("an alert shows: %1").arg(driver_.alertTitle()));
        }
        if (kind == QLatin1String("alert") && !negated && (args.size() == 1 || args.size() == 2)) {
            ScreenDriver::pumpUntil([&] { return driver_.topAlert() != nullptr; }, DriveSteps::kWaitMs);
            const bool ok = driver_.topAlert() && driver_.alertTitle() == args[0]
                            && (args.size() == 1 || driver_.alertMessage() == args[1]);
            return check(ok, error, QStringLiteral("the front alert is \"%1\" \"%2\"")
                                        .arg(driver_.alertTitle(), driver_.alertMessage()));
        }
        if (kind == QLatin1String("toast") && negated && args.isEmpty()) {
            ScreenDriver::pumpUntil([&] { return driver_.toastText().isEmpty(); }, DriveSteps::kWaitMs);
            return check(driver_.toastText().isEmpty(), error,
                         QStringLiteral("the toast reads \"%1\"").arg(driver_.toastText()));
        }
        if (kind == QLatin1String("toast") && !negated && args.size() == 1) {
            ScreenDriver::pumpUntil([&] { return driver_.toastText() == args[0]; }, DriveSteps::kWaitMs);
            return check(driver_.toastText() == args[0], error,
                         QStringLiteral("the toast reads \"%1\"").arg(driver_.toastText()));
        }
        *error = QStringLiteral("use: expect [no] text \"...\" | expect [no] tag:N | expect alert \"title\" [\"message\"] | "
                                "expect no alert | expect [no] toast [\"...\"]");
        return false;
    }

    ScreenDriver& driver_;
};

int usage()
{
    fprintf(stderr, "usage: crm-drive (--demo | --root NAME | --app) SCRIPT\n");
    return 2;
}

// The screen of --root or --demo in a navigation stack: the client's own
// stack for the client's screens (they lay out below its opaque bar), a
// plain one for crm-drive's demo screens.
bool showRoot(const QString& root)
{
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(root);
    if (!screen) {
        fprintf(stderr, "no screen is registered as \"%s\"\n", qPrintable(root));
        return false;
    }
    if (!qobject_cast<UINavigationController*>(screen) && !qobject_cast<UITabBarController*>(screen)) {
        if (root.startsWith(QLatin1String("CrmDrive")))
            screen = new UINavigationController(screen);
        else
            screen = new ZQNavigationController(screen);
    }
    auto* window = new UIWindow;
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    return true;
}

// The failure screenshot's name: the script's and the line's.
QString failureShotName(const QString& scriptPath, int line)
{
    return QStringLiteral("%1-line%2-crm-drive-failed.png").arg(QFileInfo(scriptPath).completeBaseName()).arg(line);
}

int runScript(QFile& file, const QString& scriptPath, int firstLine)
{
    // Made before the client starts, so that its animations finish at once from the first screen.
    ScreenDriver driver;
    ScriptRunner runner(driver);
    if (DriveApp::isActive() && firstLine > 1)
        DriveApp::launch();
    QTextStream in(&file);
    int lineNumber = 0;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        ++lineNumber;
        if (lineNumber < firstLine || line.isEmpty() || line.startsWith(QLatin1Char('#'))) continue;
        printf("%d: %s\n", lineNumber, qPrintable(line));
        fflush(stdout);
        QString error;
        const QStringList words = tokenize(line, &error);
        if (error.isEmpty()) {
            if (DriveApp::isActive() && !DriveApp::isLaunched() && !DriveApp::isPreLaunchStep(words))
                DriveApp::launch();
            DriveApp::setCurrentLine(lineNumber);
            if (runner.run(words, &error)) {
                QApplication::processEvents();
                continue;
            }
        }
        const QString shot = ScreenDriver::screenshot(failureShotName(scriptPath, lineNumber));
        fprintf(stderr, "line %d failed: %s\n", lineNumber, qPrintable(error));
        if (!shot.isEmpty()) fprintf(stderr, "screenshot: %s\n", qPrintable(shot));
        return 1;
    }
    // A path ends as a person puts the phone down: what the client has
    // already sent still reaches the back end.
    ScreenDriver::pumpUntil([] { return HttpExchange::inFlight() == 0; }, 5000);
    printf("ok\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    bool app = false;
    for (int i = 1; i < argc; ++i) app = app || qstrcmp(argv[i], "--app") == 0;
    // A throw-away data folder and keychain unless the whole client runs: a
    // script never touches the user's.
    QTemporaryDir data;
    if (app) {
        DriveApp::prepareProcess();
    } else if (qEnvironmentVariableIsEmpty("CRM_DATA_DIR")) {
        qputenv("CRM_DATA_DIR", data.path().toLocal8Bit());
    }
    WebEngineSandbox::prepareProcess();
    UIWebView::prepareApplication();
    QApplication application(argc, argv);
    if (!app) {
        Keychain::shared().useBackend(Keychain::Backend::Memory);
        DriveDemoScreens::registerScreens();
    }

    const QStringList args = application.arguments().mid(1);
    QString root, scriptPath;
    int firstLine = 1;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--demo")) root = DriveDemoScreens::formName();
        else if (args[i] == QLatin1String("--root") && i + 1 < args.size()) root = args[++i];
        else if (args[i] == QLatin1String("--app")) continue;
        // Where a restart continues the script.
        else if (args[i] == QLatin1String("--from") && app && i + 1 < args.size()) firstLine = qMax(1, args[++i].toInt());
        else if (scriptPath.isEmpty() && !args[i].startsWith(QLatin1String("--"))) scriptPath = args[i];
        else return usage();
    }
    if (app == !root.isEmpty() || scriptPath.isEmpty()) {
        if (app) DriveApp::finish();
        return usage();
    }

    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        fprintf(stderr, "cannot read the script %s\n", qPrintable(scriptPath));
        if (app) DriveApp::finish();
        return 2;
    }
    int result = 2;
    if (app) {
        DriveApp::setScript(QFileInfo(scriptPath).absoluteFilePath(), firstLine);
        result = runScript(file, scriptPath, firstLine);
        DriveApp::finish();
    } else if (showRoot(root)) {
        result = runScript(file, scriptPath, 1);
    }
    return result;
}
