// The messenger's live session of the application delegate: one connection
// to the push socket, its login and the frames the client sends.
#include "composition/AppDelegate.h"
#include "im/client/MessengerEvents.h"
#include "routes/Events.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "im/client/AImService.h"
#include "im/client/KPLWebSocketOperation.h"
#include "im/client/LoginService.h"
#include "im/store/BaseModel.h"
#include "im/store/UserModel.h"
#include "toolkit/base/TimerClock.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/UIWindow.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <algorithm>
#include <memory>
#include <utility>

namespace {

constexpr int kAppKind = 3;
constexpr double kFirstRestartDelay = 1;
constexpr double kLongestRestartDelay = 60;
// Seconds a new session's socket waits at most for the first frame.
constexpr double kLatestSocketOpen = 1;
constexpr const char* kHidden = "****";

// A text as a JSON string literal, quotes included.
QString jsonString(const QString& text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// A frame of text members in the given order, without blanks.
QString compactFrame(const QList<std::pair<const char*, QString>>& members)
{
    QStringList parts;
    for (const auto& [name, value] : members)
        parts.append(jsonString(QString::fromLatin1(name)) + u':' + jsonString(value));
    return u'{' + parts.join(u',') + u'}';
}

QString text(const QVariant& value) { return BaseModel::textValue(value); }

// The login frame; its members are separated by ", " except before "app_type".
QString loginFrame(const QString& uid, const QString& sesscode, const QString& socketCode, const QString& token,
                   const QString& deviceToken)
{
    return QStringLiteral(R"({"u":%1, "s":%2, "st":%3, "to":"1", "type":"login", "access_token":%4, )"
                          R"("device_token":%5,"app_type":"2"})")
        .arg(jsonString(uid), jsonString(sesscode), jsonString(socketCode), jsonString(token),
             jsonString(deviceToken));
}

} // namespace

KPLWebSocketOperation* AppDelegate::websocket() const { return websocket_.data(); }

bool AppDelegate::restartPending() const
{
    return restartTimer_ != 0 && TimerClock::current().isPending(restartTimer_);
}

QString AppDelegate::updateKeyString(const QString& key)
{
    const auto account = userModel();
    return QStringLiteral("%1-%2-%3").arg(key, text(account->qz_id()), text(account->user_id()));
}

void AppDelegate::imInit()
{
    setImStatus(0);
    loginCodes_.clear();
    if (websocket_)
        websocket_->deleteLater();
    websocket_ = new KPLWebSocketOperation(QUrl(AppConfig::shared().imSocketUrl()), this);
    // Making the socket sets up TLS, a tenth of a signed-in cold start, and
    // nothing on the first screen waits for the socket: it opens right after
    // the first frame, or after kLatestSocketOpen should the window not be
    // drawn. Until then it answers a frame as a socket still connecting does
    // (not connected). A socket stopped or replaced meanwhile stays closed.
    auto open = [self = QPointer<AppDelegate>(this), socket = QPointer<KPLWebSocketOperation>(websocket_)] {
        if (self && socket && self->websocket_ == socket && !socket->isCancelled() && !socket->isExecuting()
            && !socket->isFinished())
            socket->start();
    };
    if (!window_) {
        open();
        return;
    }
    auto drawn = std::make_shared<bool>(false);
    window_->afterFirstFrame([open, drawn] {
        *drawn = true;
        open();
    });
    if (!*drawn)
        TimerClock::current().scheduleOnce(kLatestSocketOpen, open);
}

void AppDelegate::imStart()
{
    // After a sign-in elsewhere the session waits for the alert's answer.
    if (offlineHold_)
        return;
    // No session without a stored messenger account and its token: there
    // would be nothing to log in with.
    if (!userModel() || LoginService::getToken().isEmpty())
        return;
    imStop();
    Events::observe<Events::SocketMessageReceived>(
        this, [this](const Events::SocketMessageReceived& received) { messagePushed(received); });
    Events::observe<Events::SocketStatusChanged>(
        this, [this](const Events::SocketStatusChanged& changed) { serverStatusChange(changed); });
    Events::observe<Events::SessionCodesStored>(this, [this](const Events::SessionCodesStored&) { sessionCodesStored(); });
    imInit();
    isRun_ = true;
    ZQLog(QStringLiteral("im 启动"));
    Events::post(Events::MessengerStarted{});
    Q_EMIT imStarted();
}

void AppDelegate::stopNotice()
{
    Events::stopObserving<Events::SocketMessageReceived>(this);
    Events::stopObserving<Events::SocketStatusChanged>(this);
    Events::stopObserving<Events::SessionCodesStored>(this);
}

void AppDelegate::imStop()
{
    stopNotice();
    cancelRestart();
    if (websocket_)
        websocket_->cancel();
    isRun_ = false;
    ZQLog(QStringLiteral("im 停止"));
    Events::post(Events::MessengerStopped{});
    Q_EMIT imStopped();
}

void AppDelegate::cancelRestart()
{
    if (restartTimer_ != 0)
        TimerClock::current().cancel(std::exchange(restartTimer_, 0));
}

void AppDelegate::scheduleRestart()
{
    // One restart at a time: further failures while it waits change nothing.
    if (restartPending())
        return;
    const double delay = restartDelay_;
    restartDelay_ = std::min(restartDelay_ * 2, kLongestRestartDelay);
    restartTimer_ = TimerClock::current().scheduleOnce(delay, [self = QPointer<AppDelegate>(this)] {
        if (!self)
            return;
        self->restartTimer_ = 0;
        self->imStart();
    });
}

void AppDelegate::serverStatusChange(const Events::SocketStatusChanged& changed)
{
    using Status = Events::SocketStatusChanged::Status;
    const int code = static_cast<int>(changed.status);
    if (changed.status == Status::Opened && imStatus() == 0)
        loginMsg();
    setImStatus(code);
    if (changed.status == Status::Failed || changed.status == Status::Closed || changed.status == Status::NotSent)
        scheduleRestart();
    ZQLog(QStringLiteral("note(%1):%2 %3")
              .arg(QString::number(code), Events::nameOf<Events::SocketStatusChanged>(), changed.reason));
}

void AppDelegate::sendFrame(const QString& frame)
{
    if (websocket_)
        websocket_->sendMessageBody(frame);
}

QString AppDelegate::storedLoginCodes()
{
    // Without the session codes no login can succeed: a socket opened right
    // after a sign-in waits for the messenger's initialisation to store them.
    for (const char* key : {"sesscode", "im_socket_code"})
        if (AImService::storedSessionValue(QString::fromLatin1(key)).isNull())
            return QString();
    return QStringList{text(getValue(QStringLiteral("im_uid"))), text(getValue(QStringLiteral("sesscode"))),
                       text(getValue(QStringLiteral("im_socket_code")))}
        .join(u'\n');
}

void AppDelegate::sessionCodesStored()
{
    // An open socket that has not logged in (none sent yet, or refused with
    // older codes) logs in with the new ones.
    if (imStatus() != 3 || !websocket_)
        return;
    const QString codes = storedLoginCodes();
    if (!codes.isEmpty() && codes != loginCodes_)
        loginMsg();
}

void AppDelegate::loginMsg()
{
    const QString codes = storedLoginCodes();
    if (codes.isEmpty()) {
        ZQLog(QStringLiteral("imLogin: 等待会话码"));
        return;
    }
    loginCodes_ = codes;
    const QString uid = text(getValue(QStringLiteral("im_uid")));
    const QString sesscode = text(getValue(QStringLiteral("sesscode")));
    const QString socketCode = text(getValue(QStringLiteral("im_socket_code")));
    const QString deviceToken = text(getValue(QString::fromLatin1(kDeviceTokenKey))) + u'-' + QString::number(kAppKind);
    const QString token = LoginService::getToken();
    ZQLog(QStringLiteral("appType---%1").arg(kAppKind));
    // The codes and the token never reach the log.
    const QString hidden = QString::fromLatin1(kHidden);
    ZQLog(QStringLiteral("imLogin:%1").arg(loginFrame(uid, hidden, hidden, hidden, deviceToken)));
    sendFrame(loginFrame(uid, sesscode, socketCode, token, deviceToken));
}

void AppDelegate::loginReply(const QVariantMap& frame)
{
    if (frame.value(QStringLiteral("type")).toString() != QStringLiteral("login"))
        return;
    if (NSDictionaryGetValue::intValue(frame, 0, QStringLiteral("success")) != 1)
        return;
    setImStatus(5);
    restartDelay_ = kFirstRestartDelay;
    sendFrame(compactFrame({{"type", QStringLiteral("unreads")}}));
    const qint64 updated = integerForKey(updateKeyString(QStringLiteral("update_t")));
    sendFrame(compactFrame({{"type", QStringLiteral("ischanged")}, {"t", QString::number(updated)}}));
    Events::post(Events::MessengerStarted{});
}

void AppDelegate::logoutMsg()
{
    stopNotice();
    const QString frame = compactFrame({{"type", QStringLiteral("logout")}});
    sendFrame(frame);
    ZQLog(QStringLiteral("imLogout:%1").arg(frame));
    Q_EMIT logoutFrameSent();
}

void AppDelegate::reloginMsg()
{
    logoutMsg();
    imStop();
    imStart();
}

void AppDelegate::sendPong()
{
    sendFrame(compactFrame({{"type", QStringLiteral("pong")}, {"vercode", currentVersionTag()}}));
}

void AppDelegate::sendCoffline() { sendFrame(compactFrame({{"type", QStringLiteral("coffline")}})); }
