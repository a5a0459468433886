#include "profile/ZQShareFacadeMgt.h"

#include "profile/ZQQQShareMgt.h"
#include "profile/ZQWeiboShareMgt.h"
#include "profile/ZQWeixinShareMgt.h"
#include "toolkit/AppContext.h"
#include "toolkit/HudToast.h"
#include "toolkit/Utils.h"

ZQShareFacadeMgt::ZQShareFacadeMgt() = default;
ZQShareFacadeMgt::~ZQShareFacadeMgt() = default;

ZQShareFacadeMgt& ZQShareFacadeMgt::shareInstance()
{
    static ZQShareFacadeMgt facade;
    return facade;
}

ZQQQShareMgt* ZQShareFacadeMgt::QQShareMgt()
{
    if (!qq_)
        qq_ = std::make_unique<ZQQQShareMgt>();
    return qq_.get();
}

ZQWeiboShareMgt* ZQShareFacadeMgt::WeiboShareMgt()
{
    if (!weibo_)
        weibo_ = std::make_unique<ZQWeiboShareMgt>();
    return weibo_.get();
}

ZQWeixinShareMgt* ZQShareFacadeMgt::WeixinShareMgt()
{
    if (!weixin_)
        weixin_ = std::make_unique<ZQWeixinShareMgt>();
    return weixin_.get();
}

void ZQShareFacadeMgt::finishShare(bool succeeded, bool cancelled)
{
    if (AppContext* delegate = Utils::appDelegate())
        delegate->setShareType(0);
    if (succeeded)
        HudToast::showSuccess(QStringLiteral("分享成功"));
    else if (cancelled)
        HudToast::showError(QStringLiteral("分享取消"));
    else
        HudToast::showError(QStringLiteral("分享失败"));
}

void ZQQQShareMgt::onReq(const QQRequest&) {}

void ZQQQShareMgt::onResp(const QQResponse& response)
{
    // A missing result reads as a failure, not as 0.
    bool isNumber = false;
    const int result = response.result.trimmed().toInt(&isNumber);
    ZQShareFacadeMgt::finishShare(isNumber && result == 0, isNumber && result == -4);
}

void ZQWeixinShareMgt::onReq(const WeChatRequest&) {}

void ZQWeixinShareMgt::onResp(const WeChatResponse& response)
{
    ZQShareFacadeMgt::finishShare(response.errCode == 0, response.errCode == -2);
}

void ZQWeiboShareMgt::didReceiveWeiboRequest(const WeiboRequest&) {}

void ZQWeiboShareMgt::didReceiveWeiboResponse(const WeiboResponse& response)
{
    ZQShareFacadeMgt::finishShare(response.statusCode == 0, response.statusCode == -1);
}
