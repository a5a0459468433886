/*
 * Holds the message counters, either as one shared zeroed instance or filled from JSON text.
 */
#include "im/client/SDMMessageCenterInfo.h"

#include "im/store/BaseModel.h"

#include <QJsonDocument>

std::shared_ptr<SDMMessageCenterInfo> SDMMessageCenterInfo::sharedInstance()
{
    static const auto instance = std::make_shared<SDMMessageCenterInfo>();
    return instance;
}

std::shared_ptr<SDMMessageCenterInfo> SDMMessageCenterInfo::initWithJSONString(const QString& json)
{
    auto info = std::make_shared<SDMMessageCenterInfo>();
    // Text that is not a JSON object ends as an empty map here, so both dictionaries then come out
    // empty.
    const QVariantMap counts = QJsonDocument::fromJson(json.toUtf8()).toVariant().toMap();
    info->setAllOtherQzMessage(BaseModel::integerValue(counts.value(QStringLiteral("o"))));
    info->setAllUserMessage(BaseModel::integerValue(counts.value(QStringLiteral("a"))));
    info->setQzMessageDic(counts.value(QStringLiteral("qzm")).toMap());
    info->setCurentQzMessageDic(counts.value(QStringLiteral("qzmc")).toMap());
    return info;
}

// Leaves allUserMessage_, allOtherQzMessage_, appUnreadCount_ and both dictionaries as they were.
void SDMMessageCenterInfo::zeroUnreadCounts()
{
    allImNewMessageCount_ = 0;
    noticeUnreadCount_ = 0;
    imUnreadCount_ = 0;
}
