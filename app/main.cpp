// Process entry of the client: a phone-sized window (320x568 points).
//
//   crm-client [--open-url <address>]
//
// --open-url hands the running client a callback address, as a chat app
// coming back to it would.
#include "foundation/AppConfig.h"
#include "sdk/PerformanceAgent.h"
#include "composition/AppDelegate.h"
#include "ui/UIApplication.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>
#include <QUrl>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "crm-client: no display, using the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    PerformanceAgent::start(AppConfig::shared().perfAgentAppId());
    QApplication app(argc, argv);

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption openUrl(QStringLiteral("open-url"),
                                     QStringLiteral("Hands the client a callback address after start-up."),
                                     QStringLiteral("address"));
    parser.addOption(openUrl);
    parser.process(app);

    AppDelegate delegate;
    UIApplication& application = UIApplication::sharedApplication();
    application.setDelegate(&delegate);
    application.launch();
    if (parser.isSet(openUrl)) {
        const QUrl address(parser.value(openUrl));
        QTimer::singleShot(0, &app, [&application, address] { application.handleOpenURL(address); });
    }
    return app.exec();
}
