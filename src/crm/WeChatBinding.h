#pragma once

#include <QPointer>
#include <QString>
#include <functional>

class ProgressHUD;

// The part of binding a WeChat account to a partner account that follows
// WeChat's authorisation code: the access token, the user's information and
// the partner's binding call. Once started it runs to its end whether or not
// the page that started it is still open; only `reload` (the page's, empty
// once it is gone) is skipped then. Main thread.
namespace WeChatBinding {

struct Context {
    QString accountId;
    QPointer<ProgressHUD> wait;      // "微信登录中", hidden when the flow ends
    std::function<void()> reload;    // after a successful binding
};

inline constexpr const char* kTokenPath = "/sns/oauth2/access_token";
inline constexpr const char* kUserInfoPath = "/sns/userinfo";
inline constexpr const char* kPartnerPath = "/authorizationLoginAciton/authorizationBandWeiXinSource.do";

void start(const QString& code, const Context& context);

} // namespace WeChatBinding
