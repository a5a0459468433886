/*
 * Starts the IM session and keeps what the server returns for it. A successful imInit passes the
 * record to initOk, which splits it between the keychain, the user defaults, the unread counters
 * and the store of recent conversations, and only then calls the caller's block. The stored values
 * are read back through storedValue and storedSessionValue, and isSessionSecret decides for both
 * writing and reading which of the two stores a key belongs to.
 */
#include "im/client/AImService.h"

#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "im/client/ImStoreBridge.h"
#include "im/client/MessengerEvents.h"
#include "im/store/BaseModel.h"
#include "toolkit/base/Utils.h"
#include "toolkit/data/BoundedCount.h"

namespace {

// Both texts serve as field names in the session record and as item keys in the keychain.
const QString kSesscode = QStringLiteral("sesscode");
const QString kSocketCode = QStringLiteral("im_socket_code");

// The conversations as stored: each unread count read bounded, so the list
// and its sums never meet a count out of range, a negative one or a text.
QVariantList withBoundedCounts(QVariantList rows)
{
    const QString key = QStringLiteral("newMsgCount");
    for (QVariant& row : rows) {
        if (row.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap map = row.toMap();
        // A row without a count stays without one instead of gaining a 0.
        if (!map.contains(key))
            continue;
        map.insert(key, BoundedCount::read(map.value(key)));
        // toMap() gave a copy, so the changed map has to be written back into the row.
        row = map;
    }
    return rows;
}

} // namespace

bool AImService::isSessionSecret(const QString& key) { return key == kSesscode || key == kSocketCode; }

void AImService::forgetSessionSecrets()
{
    // "im_uid" and "qz_id" stay in the user defaults.
    for (const QString& key : {kSesscode, kSocketCode})
        Keychain::shared().removeItem(QString::fromLatin1(kSessionService), key);
}

QVariant AImService::storedValue(const QString& key)
{
    // The IM session's secrets are keychain items, never user defaults.
    if (isSessionSecret(key)) {
        const QString secret = storedSessionValue(key);
        // The test is for null, the mark of a missing item.
        return secret.isNull() ? QVariant(QStringLiteral("0")) : QVariant(secret);
    }
    const QVariant value = UserDefaults::standard().objectForKey(key);
    return value.isValid() ? value : QVariant(QStringLiteral("0"));
}

QString AImService::storedSessionValue(const QString& key)
{
    if (!isSessionSecret(key))
        return {};
    const std::optional<QByteArray> value = Keychain::shared().item(QString::fromLatin1(kSessionService), key);
    return value ? QString::fromUtf8(*value) : QString();
}

void AImService::imInit(std::function<void(const QVariant& record)> success,
                        std::function<void(const std::shared_ptr<ErrorModel>&)> error)
{
    CmdBase::imInit(
        Utils::getQzId(),
        [success = std::move(success)](const QVariant& record) {
            initOk(record.toMap());
            if (success)
                success(record);
        },
        std::move(error));
}

void AImService::initOk(const QVariantMap& record)
{
    // A field missing from the record removes the stored value, so nothing of an earlier session
    // remains beside the new one.
    for (const QString& key : {kSesscode, kSocketCode, QStringLiteral("im_uid"), QStringLiteral("qz_id")}) {
        const QString value = BaseModel::textValue(record.value(key));
        if (isSessionSecret(key)) {
            if (value.isNull())
                Keychain::shared().removeItem(QString::fromLatin1(kSessionService), key);
            else
                Keychain::shared().setString(QString::fromLatin1(kSessionService), key, value);
        } else if (value.isNull()) {
            UserDefaults::standard().removeObjectForKey(key);
        } else {
            UserDefaults::standard().setObject(key, value);
        }
    }
    const qint64 notices = BoundedCount::read(
        record.value(QStringLiteral("notice")).toMap().value(QStringLiteral("noticeNums")));
    // The IM count is the total with the notices taken off: 12 in all with 5 notices leaves 7.
    const qint64 imCount = BoundedCount::less(
        BoundedCount::read(record.value(QStringLiteral("allMsgCount"))), notices);
    const auto counters = AccountDataManager::sharedManager().messageCenterInfo();
    counters->setAllImNewMessageCount(imCount);
    // Posted after the loop above, so a listener can already read the new codes.
    Events::post(Events::SessionCodesStored{});
    // Keep the order of these two: the real count has to be the last one posted.
    Events::post(Events::MessagesUpdated{.count = -200});
    Events::post(Events::MessagesUpdated{.count = imCount});
    counters->setNoticeUnreadCount(notices);
    ImStoreBridge::replaceRecentMessages(
        withBoundedCounts(record.value(QStringLiteral("recentlyList")).toList()));
}
