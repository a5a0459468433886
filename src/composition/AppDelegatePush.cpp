// Pushed frames of the application delegate: the socket's text frames and
// the "data" of push notifications go through one dispatcher.
#include "composition/AppDelegate.h"
#include "im/client/MessengerEvents.h"
#include "routes/Events.h"

#include "foundation/DebugLog.h"
#include "foundation/DebugLogStructures.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/AccountDataManager.h"
#include "im/client/SDMMessageCenterInfo.h"
#include "im/store/BaseModel.h"
#include "im/store/IMMessageModel.h"
#include "im/store/UserModel.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/BoundedCount.h"
#include "toolkit/data/NSDictionaryGetValue.h"
#include "ui/UIApplication.h"

#include <QDateTime>
#include <utility>

namespace {

using NSDictionaryGetValue::intValue;
using NSDictionaryGetValue::stringValueDefault;

QString text(const QVariant& value) { return BaseModel::textValue(value); }

void post(const char* name, const QVariant& object = {}, const QVariantMap& userInfo = {})
{
    NotificationCenter::defaultCenter().post(QString::fromLatin1(name), object, userInfo);
}

// The preview of a message of type `type` in the conversation lists.
QString previewText(int type, const QString& content)
{
    switch (type) {
    case 1: return QStringLiteral("[图片]");
    case 2: return QStringLiteral("[语音]");
    case 3: return QStringLiteral("[视频]");
    case 4: return QStringLiteral("[文件]");
    case 5: return QStringLiteral("[位置分享]");
    case 254: return QStringLiteral("[系统消息]");
    case 255: {
        // A system line the chat knows reads as its notice row there.
        const QString notice = IMMessageModel::noticeText(type, content);
        return notice.isNull() ? QStringLiteral("[系统消息]") : notice;
    }
    default: return Utils::processMessageContent(content);
    }
}

// A space holds the sum of its counts, each read bounded, the sum too.
qint64 unreadSum(const QVariantMap& counts)
{
    qint64 sum = 0;
    for (auto count = counts.cbegin(); count != counts.cend(); ++count)
        sum = BoundedCount::sum(sum, BoundedCount::read(count.value()));
    return sum;
}

// The user defaults key "<name>_<user id>".
QString userKey(const char* name, const QString& userId) { return QStringLiteral("%1_%2").arg(QString::fromLatin1(name), userId); }

void store(const QString& key, const QVariant& value)
{
    UserDefaults::standard().setObject(key, value);
    UserDefaults::standard().synchronize();
}

} // namespace

void AppDelegate::didReceiveRemoteNotification(const QVariantMap& userInfo)
{
    UIApplication& application = UIApplication::sharedApplication();
    application.setApplicationIconBadgeNumber(0);
    ZQLog(QStringLiteral("appstate:%1,aps==%2")
              .arg(QString::number(int(application.applicationState())), DebugLog::describeRedacted(userInfo)));
    setImStatus(6);
    if (needJump.loadRelaxed() == 0)
        jumpData.clear();
    needJump.storeRelaxed(isBackground ? 1 : 0);
    isBackground = false;
    const QString data = stringValueDefault(userInfo, QStringLiteral("{}"), QStringLiteral("data"));
    ZQLog(QStringLiteral("userInfo---%1").arg(DebugLog::excerpt(DebugLog::redact(data).toUtf8())));
    processMessagePushed(data);
    bActive = true;
}

void AppDelegate::messagePushed(const Events::SocketMessageReceived& received)
{
    needJump.storeRelaxed(0);
    isBackground = false;
    processMessagePushed(received.frame);
}

void AppDelegate::processMessagePushed(const QString& frameText)
{
    // A frame of an unexpected shape is dropped; what it did so far stays.
    try {
        processMessagePushedInner(frameText);
    } catch (...) {
        ZQLog(QStringLiteral("frame not handled"));
    }
}

void AppDelegate::processMessagePushedInner(const QString& frameText)
{
    const QVariant parsed = Utils::toJson(frameText.toUtf8());
    if (parsed.typeId() != QMetaType::QVariantMap)
        return;
    const QVariantMap frame = parsed.toMap();
    const int status = imStatus();
    if (status != 5 && status != 6) {
        loginReply(frame);
        return;
    }
    const QString type = text(frame.value(QStringLiteral("type")));
    if (type == QStringLiteral("ping")) {
        ZQLog(QStringLiteral("ping"));
        sendPong();
    } else if (type == QStringLiteral("update")) {
        setCurrentVersionTag(text(frame.value(QStringLiteral("newver"))));
        hasNewVersion = true;
        post("_notice_new_version_", {}, frame);
        // The description is offered only once a push has been handled in this run.
        if (bActive)
            tipNewVersion(currentVersionTag());
    } else if (type == QStringLiteral("msg")) {
        dealMsg(frame);
    } else if (type == QStringLiteral("notice")) {
        dealNotice(frame);
    } else if (type == QStringLiteral("unreads")) {
        dealUnread(frame);
    } else if (type == QStringLiteral("ischanged")) {
        dealIsChanged(frame);
    } else if (type == QStringLiteral("offline")) {
        offlineWithDic(frame);
    }
}

void AppDelegate::dealMsg(const QVariantMap& frame)
{
    // The space ids must be the same text ("0042" or " 42abc" is not 42);
    // a missing one stands for space 0.
    const QString space = stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("qzid"));
    const QString ownSpace = text(userModel()->qz_id());
    if (space != (ownSpace.isEmpty() ? QStringLiteral("0") : ownSpace))
        return;
    bool isNumber = false;
    qint64 spaceId = space.toLongLong(&isNumber);
    if (!isNumber)
        spaceId = 0;
    const QString dialogId = stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("u"));
    Events::MessagesUpdated update{.type = Events::MessagesUpdated::Kind::Message, .count = 1, .dialogId = dialogId};
    if (spaceId <= 0) {
        Events::post(Events::DialogMessageArrived{.dialogId = dialogId});
        Events::post(update);
        return;
    }
    if (needJump.loadRelaxed() != 0) {
        jumpData = {{QStringLiteral("type"), QStringLiteral("message")},
                    {QStringLiteral("qzid"), stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("qzid"))},
                    {QStringLiteral("mid"), dialogId},
                    {QStringLiteral("data"), frame}};
    }
    Events::post(Events::DialogMessageArrived{.dialogId = dialogId, .frame = frame});

    const QString preview = previewText(intValue(frame, 0, QStringLiteral("mt")),
                                        stringValueDefault(frame, QString(), QStringLiteral("c")));
    const auto info = AccountDataManager::sharedManager().messageCenterInfo();
    if (info)
        info->setAllImNewMessageCount(BoundedCount::sum(info->allImNewMessageCount(), 1));
    update.sendTime = stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("st"));
    update.messageType = stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("mt"));
    update.name = stringValueDefault(frame, QString(), QStringLiteral("tl"));
    update.content = preview;
    Events::post(update);
}

void AppDelegate::dealNotice(const QVariantMap& frame)
{
    ZQLog(QStringLiteral("系统消息推送：%1").arg(DebugLog::describeRedacted(frame)));
    const QVariantMap data = frame.value(QStringLiteral("data")).toMap();
    if (stringValueDefault(data, QString(), QStringLiteral("type_detail")) == QStringLiteral("talk_state"))
        Events::post(Events::TalkStateChanged::ofNotice(data));
}

void AppDelegate::dealUnread(const QVariantMap& frame)
{
    const qint64 current = NSDictionaryGetValue::leadingInteger(Utils::getQzId());
    QVariantMap spaces;
    // What is read of the frame, every space's sum: a server decides the
    // frame's size, so the frame itself is never stored.
    QVariantMap sums;
    for (auto it = frame.cbegin(); it != frame.cend(); ++it) {
        bool isNumber = false;
        const qint64 spaceId = it.key().toLongLong(&isNumber);
        if (!isNumber || spaceId < 1 || it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const qint64 sum = unreadSum(it.value().toMap());
        sums.insert(QString::number(spaceId), sum);
        if (sum > 0 && spaceId != current)
            spaces.insert(QString::number(spaceId), sum);
    }
    const QString userId = text(userModel()->user_id());
    UserDefaults::standard().setObject(userKey("unreads_qzs", userId), spaces);
    store(userKey("unreads_qz_all", userId), sums);
    ZQLog(QStringLiteral("unread:%1 ").arg(DebugLog::describeRedacted(spaces)));
    post("_notice_push_left_side_news", {}, spaces);
}

void AppDelegate::dealIsChanged(const QVariantMap& frame)
{
    // Only what is read of the frame is stored (its "ut"), never the frame.
    const qint64 updated =
        NSDictionaryGetValue::leadingInteger(stringValueDefault(frame, QStringLiteral("0"), QStringLiteral("ut")));
    store(userKey("unupdate_qz_all", text(userModel()->user_id())),
          QVariantMap{{QStringLiteral("ut"), QString::number(updated)}});
    setInteger(updated, updateKeyString(QStringLiteral("update_t")));
    post("_notice_server_data_update_", {}, frame.value(QStringLiteral("map")).toMap());
}

void AppDelegate::offlineWithDic(const QVariantMap& frame)
{
    sendCoffline();
    ZQLog(QStringLiteral("coffline"));
    // Signed in elsewhere: nothing reconnects until the alert is answered.
    offlineHold_ = true;
    imStop();
    QString name = stringValueDefault(frame, QString(), QStringLiteral("device_name"));
    const QString model = stringValueDefault(frame, QString(), QStringLiteral("device_model"));
    if (name.isEmpty() && model.isEmpty())
        name = QStringLiteral("其它");
    const qint64 seconds = NSDictionaryGetValue::leadingInteger(stringValueDefault(frame, QString(), QStringLiteral("time")));
    const QString time = Utils::dateFromStringMessage(Utils::fixStringForDate(QDateTime::fromSecsSinceEpoch(seconds)));
    const QString message =
        QStringLiteral("当前帐号于%1在\n%2 %3\n设备上登录，若非本人操作，\n你的登录密码可能已经泄露，请及时修改密码")
            .arg(time, name, model);
    if (offlineAlert_)
        return;
    auto* alert = new UIAlertView(QString(), message, this, QStringLiteral("确认"), {});
    offlineAlert_ = alert;
    alert->show();
}

void AppDelegate::processPush()
{
    if (!jump_qz_id.isEmpty())
        swichSpace(jump_qz_id);
}

void AppDelegate::swichSpace(const QString& spaceId)
{
    const auto account = userModel();
    if (!account && needJump.loadRelaxed() != 0) {
        jump_qz_id = spaceId;
        return;
    }
    const bool remembered = !jump_qz_id.isEmpty();
    jump_qz_id.clear();
    // Space ids are texts: read as leading integers, "0042" would be space
    // 42 and an id that is no number would match every other.
    const QString own = account ? text(account->qz_id()).trimmed() : QString();
    if (!own.isEmpty() && spaceId.trimmed() == own && (needJump.loadRelaxed() != 0 || remembered))
        needJump.storeRelaxed(0);
    if (!jumpData.isEmpty()) {
        const QVariantMap record = std::exchange(jumpData, {});
        post("_notice_push_open_", record);
    }
}
