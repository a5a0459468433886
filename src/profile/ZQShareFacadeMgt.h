#pragma once

#include <QMap>
#include <QString>
#include <memory>

class ZQQQShareMgt;
class ZQShareHandler;
class ZQWeiboShareMgt;
class ZQWeixinShareMgt;
struct ZQShareModel;

// The one path for shares to the chat services. Its first use makes the three
// handlers and files them by share type (QQ for 1 and 2, WeChat for 5 and 4,
// Weibo for 3); they are also the receivers the application delegate hands
// the chat apps' callback addresses to. Main thread.
class ZQShareFacadeMgt final {
public:
    static ZQShareFacadeMgt& shareInstance();

    ZQQQShareMgt* QQShareMgt();
    ZQWeiboShareMgt* WeiboShareMgt();
    ZQWeixinShareMgt* WeixinShareMgt();

    // Files `handler` under `shareType`, replacing an earlier one.
    void registHandler(ZQShareHandler* handler, qint64 shareType);
    // Drops the first share type filed for `handler`, and only that one.
    void removeHandler(ZQShareHandler* handler);
    // Hands the share to the handler of its type; no handler, nothing happens.
    void shareWithModel(const ZQShareModel& model);
    const QMap<qint64, ZQShareHandler*>& dicHandler() const { return dicHandler_; }
    // The invitation to register: the user's invitation line, the link and
    // the "shareImg" thumbnail to `shareType`. No image address goes with
    // it (the server's preview address would carry the session token), and
    // without the link nothing is sent: "分享失败，请稍后重试".
    void shareInvitation(const QString& registerURL, qint64 shareType);

    // Notes the share type on the application delegate before a send.
    static void noteShareType(qint64 shareType);
    // Shares that reached an answer end with the share type back at 0 and
    // one toast; these are the answer texts.
    static void finishShare(bool succeeded, bool cancelled);

    // Tests: makes and files the three handlers again, as on first use.
    void resetForTesting();

private:
    ZQShareFacadeMgt();
    ~ZQShareFacadeMgt();
    void registerDefaults();

    std::unique_ptr<ZQQQShareMgt> qq_;
    std::unique_ptr<ZQWeiboShareMgt> weibo_;
    std::unique_ptr<ZQWeixinShareMgt> weixin_;
    QMap<qint64, ZQShareHandler*> dicHandler_;
};
