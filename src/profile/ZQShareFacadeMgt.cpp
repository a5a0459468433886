/*
 * Sends a share to the chat service filed for its share type and turns the service's answer into
 * one toast. The facade looks the handler up in dicHandler_; the handler checks that its app is
 * installed, notes the share type on the application delegate, copies the model into the service's
 * own message and sends it. Answers come back later through the handlers' response methods, which
 * reduce the differing codes to succeeded or cancelled and meet in finishShare. The map only
 * borrows its handlers: those made here belong to the facade's unique_ptrs, so entries must not
 * outlive them.
 */
#include "profile/ZQShareFacadeMgt.h"

#include "foundation/AppConfig.h"
#include "profile/ZQQQShareMgt.h"
#include "profile/ZQShareModel.h"
#include "profile/ZQWeiboShareMgt.h"
#include "profile/ZQWeixinShareMgt.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "toolkit/base/AppContext.h"
#include "toolkit/base/Utils.h"
#include "toolkit/waits/HudToast.h"
#include "ui/UIImage.h"

#include <QBuffer>
#include <QUrl>

namespace {

const QString kRefused = QStringLiteral("分享失败，请稍后重试");

// Percent escapes as a link needs them: characters a link may hold stay.
QString escaped(const QString& text)
{
    // The second argument lists what stays as it is. The percent sign is in it so that a link
    // escaped earlier is not escaped twice: "a%20b" is unchanged, while "a b" becomes "a%20b" and
    // "中" becomes "%E4%B8%AD". The result is plain ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text, "!*'();:@&=+$,/?#[]~%"));
}

// Encodes the image as PNG, with JPEG as the second choice. A null image gives an empty array.
QByteArray thumbnailData(const QImage& image)
{
    QByteArray bytes;
    if (image.isNull())
        return bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        // A failed PNG attempt may have written some bytes. Both the array and the write position
        // go back to the start, or the JPEG would not begin at the first byte.
        bytes.clear();
        buffer.seek(0);
        image.save(&buffer, "JPEG", 100);
    }
    return bytes;
}

} // namespace

ZQShareFacadeMgt::ZQShareFacadeMgt()
{
    registerDefaults();
}

// Defined here because the header only forward-declares the handlers, and unique_ptr needs their
// full types to delete them.
ZQShareFacadeMgt::~ZQShareFacadeMgt() = default;

ZQShareFacadeMgt& ZQShareFacadeMgt::shareInstance()
{
    static ZQShareFacadeMgt facade;
    return facade;
}

void ZQShareFacadeMgt::registerDefaults()
{
    // Clearing drops pointers and deletes no handler. After resetForTesting has destroyed the old
    // handlers, it also removes entries under other types that would otherwise dangle.
    dicHandler_.clear();
    // The getters create on demand, so this call makes the QQ handler and the next one files the
    // same object again. The handler tells its two targets apart by the model's shareType.
    registHandler(QQShareMgt(), 1);
    registHandler(QQShareMgt(), 2);
    registHandler(WeixinShareMgt(), 5);
    registHandler(WeixinShareMgt(), 4);
    registHandler(WeiboShareMgt(), 3);
}

void ZQShareFacadeMgt::resetForTesting()
{
    // The getters only build when their pointer is empty, so without these resets registerDefaults
    // would file the old objects again. Handler pointers fetched before this call are invalid
    // after it.
    qq_.reset();
    weibo_.reset();
    weixin_.reset();
    registerDefaults();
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

void ZQShareFacadeMgt::registHandler(ZQShareHandler* handler, qint64 shareType)
{
    // Null is ignored, so a null handler neither enters the map nor replaces a filed one.
    // Ownership stays with the caller.
    if (handler)
        dicHandler_.insert(shareType, handler);
}

void ZQShareFacadeMgt::removeHandler(ZQShareHandler* handler)
{
    // QMap runs in ascending key order, so removing the QQ handler drops type 1 and leaves 2, and
    // removing WeChat's drops 4 and leaves 5. The return follows the erase at once because the
    // iterator is no longer valid.
    for (auto it = dicHandler_.begin(); it != dicHandler_.end(); ++it) {
        if (it.value() == handler) {
            dicHandler_.erase(it);
            return;
        }
    }
}

void ZQShareFacadeMgt::shareWithModel(const ZQShareModel& model)
{
    // An unfiled type, such as the model's default 0, yields a null handler here.
    if (ZQShareHandler* handler = dicHandler_.value(model.shareType))
        handler->shareWithModel(model);
}

void ZQShareFacadeMgt::noteShareType(qint64 shareType)
{
    if (AppContext* delegate = Utils::appDelegate())
        delegate->setShareType(shareType);
}

void ZQShareFacadeMgt::finishShare(bool succeeded, bool cancelled)
{
    noteShareType(0);
    // Success is tested first, so it wins should both flags be set; neither flag means a failure.
    if (succeeded)
        HudToast::showSuccess(QStringLiteral("分享成功"));
    else if (cancelled)
        HudToast::showError(QStringLiteral("分享取消"));
    else
        HudToast::showError(QStringLiteral("分享失败"));
}

// --- QQ ------------------------------------------------------------------------------------

ZQQQShareMgt::ZQQQShareMgt() : tOAuth_(std::make_unique<QQOAuth>(AppConfig::shared().qqAppId(), this)) {}

ZQQQShareMgt::~ZQQQShareMgt() = default;

void ZQQQShareMgt::shareWithModel(const ZQShareModel& model)
{
    // Checked before the type is noted, so a missing app leaves the delegate's share type
    // untouched.
    if (!QQApi::isQQInstalled()) {
        HudToast::showError(QStringLiteral("QQ未安装"));
        return;
    }
    ZQShareFacadeMgt::noteShareType(model.shareType);
    QQNewsMessage message;
    message.url = escaped(model.content);
    message.title = model.title;
    message.description = model.desc;
    if (!model.arrayImageUrlString.isEmpty())
        message.previewImageUrl = escaped(model.arrayImageUrlString.first());
    // The code is the immediate result of handing the message over; the user's later answer
    // arrives in onResp.
    const int code = model.shareType == 2 ? QQApi::sendToQZone(message) : QQApi::sendToQQ(message);
    handleSendResult(code);
}

// Codes outside the list, such as 2 or 7, show no toast.
void ZQQQShareMgt::handleSendResult(int code)
{
    switch (code) {
    case 0:
        HudToast::showSuccess(QStringLiteral("分享成功"));
        break;
    case 1:
        HudToast::showError(QStringLiteral("QQ未安装"));
        break;
    case 3:
    case 4:
    case 5:
    case 6:
        HudToast::showError(QStringLiteral("分享失败"));
        break;
    default:
        break;
    }
}

void ZQQQShareMgt::onReq(const QQRequest&) {}

// The result is text: "0" is a success, "-4" a cancel, and other text, such as "-1" or "abc", a
// failure.
void ZQQQShareMgt::onResp(const QQResponse& response)
{
    // A missing result reads as a failure, not as 0.
    bool isNumber = false;
    const int result = response.result.trimmed().toInt(&isNumber);
    ZQShareFacadeMgt::finishShare(isNumber && result == 0, isNumber && result == -4);
}

// --- WeChat --------------------------------------------------------------------------------

void ZQWeixinShareMgt::shareWithModel(const ZQShareModel& model)
{
    if (!WeChatApi::isWXAppInstalled()) {
        HudToast::showError(QStringLiteral("微信未安装"));
        return;
    }
    ZQShareFacadeMgt::noteShareType(model.shareType);
    SendMessageToWXReq request;
    request.message.webpageUrl = model.content;
    request.message.title = model.title;
    request.message.description = model.desc;
    request.message.thumbImage = model.thumbImage;
    request.message.mediaTagName = model.tagName;
    // Type 5 picks scene 1; type 4, like other values, picks scene 0.
    request.scene = model.shareType == 5 ? 1 : 0;
    // Only a refused send is reported here. An accepted one stays silent until onResp has the
    // answer.
    if (!WeChatApi::sendReq(request))
        HudToast::showError(kRefused);
}

void ZQWeixinShareMgt::onReq(const WeChatRequest&) {}

void ZQWeixinShareMgt::onResp(const WeChatResponse& response)
{
    // The cancel code differs by service: -2 here, -4 for QQ and -1 for Weibo.
    ZQShareFacadeMgt::finishShare(response.errCode == 0, response.errCode == -2);
}

// --- Weibo ---------------------------------------------------------------------------------

void ZQWeiboShareMgt::shareWithModel(const ZQShareModel& model)
{
    if (!WeiboApi::isWeiboAppInstalled()) {
        HudToast::showError(QStringLiteral("新浪微博未安装"));
        return;
    }
    ZQShareFacadeMgt::noteShareType(model.shareType);
    WBSendMessageToWeiboRequest request;
    request.mediaObject.objectID = QStringLiteral("ovelio");
    request.mediaObject.title = model.title;
    request.mediaObject.description = model.desc;
    // This message takes encoded bytes where WeChat's takes the image itself.
    request.mediaObject.thumbnailData = thumbnailData(model.thumbImage);
    request.mediaObject.webpageUrl = model.content;
    if (!WeiboApi::sendRequest(request))
        HudToast::showError(kRefused);
}

void ZQWeiboShareMgt::didReceiveWeiboRequest(const WeiboRequest&) {}

void ZQWeiboShareMgt::didReceiveWeiboResponse(const WeiboResponse& response)
{
    ZQShareFacadeMgt::finishShare(response.statusCode == 0, response.statusCode == -1);
}

void ZQShareFacadeMgt::shareInvitation(const QString& registerURL, qint64 shareType)
{
    // Without the link a message would open nothing yet read as shared.
    if (registerURL.isEmpty()) {
        HudToast::showError(QStringLiteral("分享失败，请稍后重试"));
        return;
    }
    const auto user = TarnUserManager::shareUserManager().getLoginUser();
    // The closing 4 is the content type, not the share type, which is set below; left at its
    // default 0, the model would find none of the default handlers. Without a logged-in user the
    // name is empty and the title starts at "邀请您加入".
    ZQShareModel model = ZQShareModel::initWithContent(
        registerURL, {}, QStringLiteral("%1邀请您加入【Corvane营销】").arg(user ? user->Name() : QString()),
        QStringLiteral("Corvane营销，连接我的客户！"), 4);
    model.thumbImage = UIImage::imageNamed(QStringLiteral("shareImg")).image();
    model.tagName = QStringLiteral("Corvane营销");
    model.shareType = shareType;
    shareWithModel(model);
}
