/*
 * Serves fixed answers for web pages, pictures and the WeChat and partner calls. The constructor
 * fills in default links and replies, which a caller may change; install() then renders the links
 * into one page and registers everything as GET routes. The page is built at that moment, so links
 * changed afterwards do not show up in it.
 */
#include "WeChatModel.h"

#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

WeChatModel::WeChatModel()
    : tokenReply(ServiceHost::jsonReply(QJsonObject{{"access_token", "tok-7f3a"},
                                                    {"expires_in", 7200},
                                                    {"refresh_token", "ref-9"},
                                                    {"openid", "oid-42"},
                                                    {"scope", "snsapi_userinfo"}})),
      userInfoReply(ServiceHost::jsonReply(userInfo())),
      partnerReply(ServiceHost::jsonReply(QJsonObject{{"message", "绑定成功"}}))
{
    // "{root}" stays in the addresses until linksHtml() fills it in, as the host's root is not
    // known here. Commas separate the parts of an address, and the texts in the share link are
    // percent-encoded.
    links = {
        {QStringLiteral("绑定微信"), QStringLiteral("boundwx:acc_1")},
        {QStringLiteral("保存图片"), QStringLiteral("savewximg:{root}/pic/red.png,{root}/pic/blue.png")},
        {QStringLiteral("分享到朋友圈"),
         QStringLiteral("sharewx:%E6%A0%87%E9%A2%98,{root}/pic/green.png,%E6%8F%8F%E8%BF%B0,https://www.example.com/card")},
        {QStringLiteral("打开微信"), QStringLiteral("dumpwx:")},
    };
}

// The openid is the same as in the token reply, so both answers speak of one user; change them
// together.
QJsonObject WeChatModel::userInfo()
{
    return QJsonObject{{"openid", "oid-42"},     {"nickname", "小明"},
                       {"sex", 1},               {"province", "广东"},
                       {"city", "深圳"},         {"country", "中国"},
                       {"headimgurl", "http://img.example/a.png"},
                       {"privilege", QJsonArray{"a", "b"}},
                       {"unionid", "u-1"}};
}

ServiceReply WeChatModel::html(const QString& body)
{
    return ServiceHost::textReply(body.toUtf8(), "text/html; charset=utf-8");
}

ServiceReply WeChatModel::picture(const QColor& colour, int size)
{
    QImage image(size, size, QImage::Format_RGB32);
    // A new QImage holds uninitialised pixels, so it must be filled before it is saved.
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return ServiceHost::textReply(bytes, "image/png");
}

QString WeChatModel::linksHtml(const QString& root) const
{
    QString anchors;
    for (const auto& [text, address] : links) {
        QString href = address;
        // Replaces each "{root}", two in the picture-saving link, and does so before the escaping,
        // so that the root is escaped as well. Both values then go into one arg() call, which
        // keeps a percent sequence in an address from being taken for a place marker.
        href.replace(QStringLiteral("{root}"), root);
        anchors += QStringLiteral("<p><a href=\"%1\">%2</a></p>\n").arg(href.toHtmlEscaped(), text.toHtmlEscaped());
    }
    return anchors;
}

void WeChatModel::install(ServiceHost& backend) const
{
    const QString root = backend.httpRoot();
    const QString page = QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\">"
                                        "<meta name=\"viewport\" content=\"width=device-width\">"
                                        "<title>页面</title></head><body style=\"font-size:16px\">"
                                        "<h3>服务说明</h3>\n%1</body></html>")
                             .arg(linksHtml(root));
    backend.on("GET", QString::fromLatin1(kAgreementPath), html(page));
    backend.on("GET", QString::fromLatin1(kLinksPath), html(page));
    backend.on("GET", QStringLiteral("/pic/red.png"), picture(Qt::red));
    backend.on("GET", QStringLiteral("/pic/blue.png"), picture(Qt::blue));
    backend.on("GET", QStringLiteral("/pic/green.png"), picture(Qt::green));
    backend.on("GET", QString::fromLatin1(kTokenPath), tokenReply);
    backend.on("GET", QString::fromLatin1(kUserInfoPath), userInfoReply);
    backend.on("GET", QString::fromLatin1(kPartnerPath), partnerReply);
}
