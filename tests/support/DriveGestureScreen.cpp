// A screen for crm-drive's own tests (--root CrmDriveGestures): a view that
// answers a press held 1.2 s, one that answers two taps, and a line for
// every text frame the IM socket of the configuration pushes.
#include "foundation/AppConfig.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UILabel.h"
#include "ui/UILongPressGestureRecognizer.h"
#include "ui/UITapGestureRecognizer.h"
#include "ui/UIViewController.h"

#include <QUrl>
#include <QWebSocket>

namespace {

// viewDidLoad lays out four labels in one column: two to be pressed, then a status line and a line
// for socket text. The recognizers and the socket handler write to those last two through status_
// and pushed_, so a script can read the outcome of a gesture or a push as plain label text.
class GestureScreen final : public UIViewController {
public:
    void viewDidLoad() override
    {
        UIViewController::viewDidLoad();
        setTitle(QStringLiteral("手势"));
        UILabel* hold = addLabel(QStringLiteral("按住"), 100);
        // The handler runs for later states of the press too; testing for Began writes the text
        // once, while the finger is still down.
        auto* press = new UILongPressGestureRecognizer(this, [this](UIGestureRecognizer* recognizer) {
            if (recognizer->state() == UIGestureRecognizer::State::Began)
                status_->setText(QStringLiteral("已长按"));
        });
        press->setMinimumPressDuration(1.2);
        hold->addGestureRecognizer(press);
        UILabel* twice = addLabel(QStringLiteral("双击"), 160);
        auto* tap = new UITapGestureRecognizer(this, [this](UIGestureRecognizer*) {
            status_->setText(QStringLiteral("已双击"));
        });
        tap->setNumberOfTapsRequired(2);
        twice->addGestureRecognizer(tap);
        // The gesture handlers above read status_ through `this` when they fire, not when they are
        // made, so creating the label after them is fine.
        status_ = addLabel(QString(), 220);
        pushed_ = addLabel(QString(), 280);

        const AppConfig& config = AppConfig::shared();
        QUrl address;
        address.setScheme(config.imSocketScheme());
        address.setHost(config.imSocketHost());
        address.setPort(config.imSocketPort());
        address.setPath(QStringLiteral("/"));
        socket_ = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
        // Connected before open(), so even the first frame after the handshake reaches pushed_.
        QObject::connect(socket_, &QWebSocket::textMessageReceived, this,
                         [this](const QString& text) { pushed_->setText(QStringLiteral("推送：%1").arg(text)); });
        socket_->open(address);
    }

private:
    UILabel* addLabel(const QString& text, double top)
    {
        // Tops 60 apart with a height of 44 leave a gap of 16 between labels.
        auto* label = new UILabel(QRectF(20, top, Style::kScreenWidth - 40, 44));
        label->setText(text);
        label->setUserInteractionEnabled(true);
        view()->addSubview(label);
        return label;
    }

    UILabel* status_ = nullptr;
    UILabel* pushed_ = nullptr;
    QWebSocket* socket_ = nullptr;
};

const ResourceRegistry::ScreenRegistration kGestures(QStringLiteral("CrmDriveGestures"), [] { return new GestureScreen; });

} // namespace
