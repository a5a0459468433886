// Process entry of the client: a phone-sized window (320x568 points).
//
//   crm-client [--open-url <address>] [--quit-after-first-frame]
//
// --open-url hands the running client a callback address, as a chat app
// coming back to it would. --quit-after-first-frame is a measuring aid: the
// client quits once its window has painted its first screen.
#include "composition/AppDelegate.h"
#include "foundation/AppConfig.h"
#include "sdk/PerformanceAgent.h"
#include "ui/UIApplication.h"
#include "ui/UIWebView.h"
#include "ui/UIWindow.h"
#include "ui/WebEngineSandbox.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QEvent>
#include <QTimer>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

namespace {

// Quits the application after the first paint of the watched window.
class FirstFrameWatch final : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !seen_) {
            seen_ = true;
            // Leaves at once: the figure is the way to the first frame, not
            // the tear-down.
            QTimer::singleShot(0, qApp, [] {
                std::fflush(nullptr);
                std::_Exit(0);
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    bool seen_ = false;
};

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "crm-client: no display, using the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    PerformanceAgent::start(AppConfig::shared().perfAgentAppId());
    WebEngineSandbox::prepareProcess();
    UIWebView::prepareApplication();
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption openUrl(QStringLiteral("open-url"),
                                     QStringLiteral("Hands the client a callback address after start-up."),
                                     QStringLiteral("address"));
    parser.addOption(openUrl);
    const QCommandLineOption quitAfterFirstFrame(QStringLiteral("quit-after-first-frame"),
                                                 QStringLiteral("Quits once the first screen is painted (a measuring aid)."));
    parser.addOption(quitAfterFirstFrame);
    parser.process(app);

    AppDelegate delegate;
    UIApplication& application = UIApplication::sharedApplication();
    application.setDelegate(&delegate);
    application.launch();
    FirstFrameWatch firstFrame;
    if (parser.isSet(quitAfterFirstFrame) && delegate.window())
        delegate.window()->installEventFilter(&firstFrame);
    if (parser.isSet(openUrl)) {
        const QUrl address(parser.value(openUrl));
        QTimer::singleShot(0, &app, [&application, address] { application.handleOpenURL(address); });
    }
    return app.exec();
}
