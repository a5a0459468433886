#pragma once

#include <memory>

class ZQQQShareMgt;
class ZQWeiboShareMgt;
class ZQWeixinShareMgt;

// The one road for shares to the chat services. Its three handlers, made on
// first read, are also the receivers the application delegate hands the
// chat apps' callback addresses to. Main thread.
class ZQShareFacadeMgt final {
public:
    static ZQShareFacadeMgt& shareInstance();

    ZQQQShareMgt* QQShareMgt();
    ZQWeiboShareMgt* WeiboShareMgt();
    ZQWeixinShareMgt* WeixinShareMgt();

    // Shares that reached an answer end with the share type back at 0 and
    // one toast; these are the answer texts.
    static void finishShare(bool succeeded, bool cancelled);

private:
    ZQShareFacadeMgt();
    ~ZQShareFacadeMgt();

    std::unique_ptr<ZQQQShareMgt> qq_;
    std::unique_ptr<ZQWeiboShareMgt> weibo_;
    std::unique_ptr<ZQWeixinShareMgt> weixin_;
};
