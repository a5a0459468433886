// Process entry of the client: a phone-sized window (320x568 points).
#include <QApplication>
#include <QGuiApplication>
#include <QWidget>
#include <cstdio>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY")
        && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "crm-client: no display, using the offscreen platform\n");
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    QWidget window;
    window.setFixedSize(320, 568);
    window.show();
    return app.exec();
}
