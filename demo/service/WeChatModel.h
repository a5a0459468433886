#pragma once

#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The demo back end's share of the in-app web page: web pages with links,
// pictures, the WeChat open-platform API and the partner application's
// binding call. Replies can be changed before install().
struct WeChatModel {
    static constexpr const char* kTokenPath = "/sns/oauth2/access_token";
    static constexpr const char* kUserInfoPath = "/sns/userinfo";
    static constexpr const char* kPartnerPath = "/authorizationLoginAciton/authorizationBandWeiXinSource.do";
    static constexpr const char* kAgreementPath = "/html/rf_index/permission.html";
    static constexpr const char* kLinksPath = "/web/links.html";

    WeChatModel();

    // The agreement page and the links page both show these links: one
    // anchor per (text, address); a "{root}" in an address becomes the
    // back end's root. By default "绑定微信" (account "acc_1"), "保存图片"
    // (red, then blue), "分享到朋友圈" (title "标题", description "描述",
    // the green thumbnail) and "打开微信".
    QList<QPair<QString, QString>> links;
    ServiceReply tokenReply;
    ServiceReply userInfoReply;
    ServiceReply partnerReply;

    // A page whose body is `body` (UTF-8 HTML).
    static ServiceReply html(const QString& body);
    // A PNG of one colour.
    static ServiceReply picture(const QColor& colour, int size = 8);
    static QJsonObject userInfo();
    // The links as HTML anchors, one a line.
    QString linksHtml(const QString& root) const;

    // Routes the pages, "/pic/red.png", "/pic/blue.png", "/pic/green.png",
    // the WeChat API and the partner call.
    void install(ServiceHost& backend) const;
};
