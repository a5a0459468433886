// The floor of a cold start: a bare Qt Widgets window of the client's size
// with one label, quitting after its first paint.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QTimer>

namespace {

class FirstPaintQuits final : public QLabel {
public:
    using QLabel::QLabel;

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    FirstPaintQuits window(QStringLiteral("欢迎"));
    window.resize(320, 568);
    window.show();
    return app.exec();
}
