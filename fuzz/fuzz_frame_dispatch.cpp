// The push socket's frame dispatch with a signed-in account: any text, in
// the session's logged-in state or before its login reply, is handled
// without a crash, and never changes the stored account, its token or the
// session codes.
#include "FuzzInput.h"
#include "foundation/AppFolders.h"
#include "foundation/Keychain.h"
#include "ui/UIViewAnimation.h"
#include "im/client/AImService.h"
#include "im/client/LoginService.h"
#include "im/store/BaseModel.h"
#include "im/store/UserModel.h"
#include "composition/AppDelegate.h"

#include <QApplication>
#include <QTemporaryDir>
#include <cstdlib>

namespace {

struct Stored {
    QString token;
    QString userId;
    QString spaceId;
    QString sesscode;
    QString socketCode;

    bool operator==(const Stored&) const = default;
};

AppDelegate* delegate = nullptr;

Stored stored()
{
    const auto account = delegate->userModel();
    return {LoginService::getToken(),
            account ? BaseModel::textValue(account->user_id()) : QString(),
            account ? BaseModel::textValue(account->qz_id()) : QString(),
            AImService::storedSessionValue(QStringLiteral("sesscode")),
            AImService::storedSessionValue(QStringLiteral("im_socket_code"))};
}

Stored before;

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never destroyed: Qt's application object cannot go at static
    // destruction (its thread data then reaches OpenGL state already gone).
    static QApplication* application = new QApplication(*argc, *argv);
    Q_UNUSED(application);
    static QTemporaryDir folder;
    AppFolders::setDataRoot(folder.path());
    Keychain::shared().useBackend(Keychain::Backend::Memory);
    // The alerts a frame raises animate in; with no event loop running here
    // their transitions would wait for ever, so they end where they start.
    UIViewAnimation::setFinishImmediately(true);
    LoginService::saveUserLogin(QStringLiteral("13800000001"), QStringLiteral("pw-1"),
                                {{"qz_id", "42"}, {"user_id", "7"}, {"access_token", "tok-1"}});
    AImService::initOk({{"sesscode", "S-1"}, {"im_socket_code", "C-1"}, {"im_uid", "9"}, {"qz_id", "42"}});
    static AppDelegate appDelegate;
    delegate = &appDelegate;
    before = stored();
    if (before.token.isEmpty() || before.userId != QStringLiteral("7") || before.sesscode != QStringLiteral("S-1"))
        std::abort();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte picks the session's state: waiting for the login reply
    // ('3'), woken by a push notification ('6') or logged in (any other).
    AppDelegate::setImStatus(data[0] == '3' ? 3 : data[0] == '6' ? 6 : 5);
    const QByteArray bytes = FuzzInput::bytes(data + 1, size - 1);
    delegate->processMessagePushed(QString::fromUtf8(bytes));
    // What a frame posts or lets go of later (queued calls, deleteLater) is
    // handled now, as the running client's event loop would between frames.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (!(stored() == before))
        std::abort();
    return 0;
}
