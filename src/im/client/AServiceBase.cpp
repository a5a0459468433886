/*
 * Turns one reply of badge counts into shared state and then announces it. CmdBase does the
 * request; the block here merges the counts into AccountDataManager's map, posts the notification
 * and runs the caller's block last. Whoever hears of the change can therefore already read the new
 * numbers from the manager.
 */
#include "im/client/AServiceBase.h"

#include "foundation/NotificationCenter.h"
#include "im/client/AccountDataManager.h"
#include "im/client/CmdBase.h"
#include "toolkit/data/NSDictionaryGetValue.h"

#include <algorithm>
#include <utility>

void AServiceBase::getAppNewNums(const QString& qzId, std::function<void(const QVariant& reply)> success,
                                 std::function<void(const std::shared_ptr<ErrorModel>&)> error)
{
    CmdBase::getAppNewNums(
        qzId,
        [success = std::move(success)](const QVariant& value) {
            const QVariantMap reply = value.toMap();
            AccountDataManager& manager = AccountDataManager::sharedManager();
            // A copy: the edits below take effect with setAppDic, and entries under other keys
            // survive.
            QVariantMap apps = manager.appDic();
            qint64 total = 0;
            const std::pair<const char*, int> counts[] = {{"announceNum", 1}, {"redpacketNum", 4}, {"voteNum", 5}};
            for (const auto& [key, application] : counts) {
                // Clamped before summing, so a bad count cannot lower the others: -2, 3 and 4 are
                // stored as 0, 3 and 4 with a total of 7.
                const int n = std::max(0, NSDictionaryGetValue::intValue(reply, 0, QLatin1String(key)));
                total += n;
                apps.insert(QString::number(application), n);
            }
            apps.insert(QStringLiteral("total"), total);
            manager.setAppDic(apps);
            NotificationCenter::defaultCenter().post(QString::fromLatin1(kPushUpdateNotification), QVariant(),
                                                     {{QStringLiteral("type"), QStringLiteral("notice")},
                                                      {QStringLiteral("count"), total},
                                                      {QStringLiteral("noticeInfo"), QVariantMap()},
                                                      {QStringLiteral("data"), QVariantMap()}});
            if (success)
                success(value);
        },
        std::move(error));
}
