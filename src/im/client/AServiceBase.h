#pragma once

#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

class ErrorModel;

// Base of the messenger's facades; no state.
class AServiceBase {
public:
    // The badge numbers of the applications ("announceNum" 1, "redpacketNum"
    // 4, "voteNum" 5; negative counts as 0) into AccountDataManager's appDic
    // with their "total", then "_notice_push_update_" and success with the
    // whole reply. Errors go to error unchanged.
    static void getAppNewNums(const QString& qzId, std::function<void(const QVariant& reply)> success,
                              std::function<void(const std::shared_ptr<ErrorModel>&)> error);

    static constexpr const char* kPushUpdateNotification = "_notice_push_update_";
};
