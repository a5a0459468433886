#pragma once

#include <QString>
#include <QVariantMap>
#include <QtGlobal>
#include <memory>

// The message centre's counters. The one in use is AccountDataManager's.
class SDMMessageCenterInfo final {
public:
    // An instance of its own, made on first use (the counters in use are
    // AccountDataManager's).
    static std::shared_ptr<SDMMessageCenterInfo> sharedInstance();
    // Counters from a JSON text: "o", "a", "qzm", "qzmc".
    static std::shared_ptr<SDMMessageCenterInfo> initWithJSONString(const QString& json);
    // The unread chat, notice and IM counts back to 0 (logout, space switch).
    void zeroUnreadCounts();

    // Unread chat messages of the current space over the conversations that
    // are not muted: the message tab's badge.
    qint64 allImNewMessageCount() const { return allImNewMessageCount_; }
    void setAllImNewMessageCount(qint64 count) { allImNewMessageCount_ = count; }
    qint64 noticeUnreadCount() const { return noticeUnreadCount_; }
    void setNoticeUnreadCount(qint64 count) { noticeUnreadCount_ = count; }
    qint64 imUnreadCount() const { return imUnreadCount_; }
    void setImUnreadCount(qint64 count) { imUnreadCount_ = count; }
    qint64 allUserMessage() const { return allUserMessage_; }
    void setAllUserMessage(qint64 count) { allUserMessage_ = count; }
    qint64 allOtherQzMessage() const { return allOtherQzMessage_; }
    void setAllOtherQzMessage(qint64 count) { allOtherQzMessage_ = count; }
    qint64 appUnreadCount() const { return appUnreadCount_; }
    void setAppUnreadCount(qint64 count) { appUnreadCount_ = count; }
    QVariantMap qzMessageDic() const { return qzMessageDic_; }
    void setQzMessageDic(const QVariantMap& counts) { qzMessageDic_ = counts; }
    QVariantMap curentQzMessageDic() const { return curentQzMessageDic_; }
    void setCurentQzMessageDic(const QVariantMap& counts) { curentQzMessageDic_ = counts; }

private:
    qint64 allImNewMessageCount_ = 0;
    qint64 noticeUnreadCount_ = 0;
    qint64 imUnreadCount_ = 0;
    qint64 allUserMessage_ = 0;
    qint64 allOtherQzMessage_ = 0;
    qint64 appUnreadCount_ = 0;
    QVariantMap qzMessageDic_;
    QVariantMap curentQzMessageDic_;
};
