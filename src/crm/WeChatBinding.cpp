/*
 * Runs three web requests in a chain, each started from the success callback of the one before:
 * code to token, token to user information, user information to the partner's binding. One shared
 * Context travels through all the callbacks and keeps the account, the wait and the reload alive
 * until the last one is done. Each way out, success or failure, hides the wait first.
 */
#include "crm/WeChatBinding.h"

#include "crm/WebJsonGet.h"
#include "foundation/AppConfig.h"
#include "server/HttpExchange.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ProgressHUD.h"

#include <memory>

namespace WeChatBinding {

namespace {

using Shared = std::shared_ptr<Context>;

void hideWait(const Shared& context)
{
    // The wait is a weak pointer, so it reads null if the HUD has already been destroyed. Clearing
    // it afterwards makes a second call harmless.
    if (context->wait)
        context->wait->hide(true);
    context->wait = nullptr;
}

// A reply member as text; empty when absent.
QString memberText(const QVariantMap& reply, const QString& name)
{
    return reply.contains(name) ? WebJsonGet::valueText(reply.value(name)) : QString();
}

// A toast never shows without text.
void showErrorText(const QString& text)
{
    if (!text.isEmpty())
        HudToast::showError(text);
}

// Builds the failure handler that all three requests use, so a transport error at any step ends
// the chain the same way: wait hidden, then an alert such as "description:code".
WebJsonGet::Failure transportFailure(const Shared& context)
{
    return [context](const Error& error) {
        hideWait(context);
        // The description never carries an address with its query.
        const QString text = HttpExchange::withoutQueries(error.localizedDescription()) + QLatin1Char(':')
                             + QString::number(error.code);
        (new CustomAlertView(QString(), text))->show();
    };
}

void bindPartner(const QVariantMap& userInfo, const Shared& context)
{
    // The whole user information reply becomes the query, and the partner account is added to it
    // as one more field.
    WebJsonGet::Query query = WebJsonGet::queryOf(userInfo);
    query.append({QStringLiteral("accountId"), context->accountId});
    const QUrl url = WebJsonGet::address(AppConfig::shared().partnerRoot(), QString::fromLatin1(kPartnerPath), query);
    WebJsonGet::get(
        url,
        [context](const QVariantMap& reply) {
            hideWait(context);
            const QString message = memberText(reply, QStringLiteral("message"));
            if (!message.isEmpty())
                HudToast::showSuccess(message);
            // An empty function here would throw when called, so it is tested first.
            if (context->reload)
                context->reload();
        },
        transportFailure(context));
}

void fetchUserInfo(const QString& token, const QString& openId, const Shared& context)
{
    const QUrl url = WebJsonGet::address(AppConfig::shared().wechatApiRoot(), QString::fromLatin1(kUserInfoPath),
                                         {{QStringLiteral("access_token"), token},
                                          {QStringLiteral("openid"), openId},
                                          {QStringLiteral("lang"), QStringLiteral("zh_CN")}});
    WebJsonGet::get(
        url,
        [context](const QVariantMap& reply) {
            // An error can arrive as an ordinary reply, so the member's presence decides, not the
            // transport. The code itself is shown and the partner is not called.
            if (reply.contains(QStringLiteral("errcode"))) {
                hideWait(context);
                showErrorText(memberText(reply, QStringLiteral("errcode")));
                return;
            }
            bindPartner(reply, context);
        },
        transportFailure(context));
}

} // namespace

void start(const QString& code, const Context& start)
{
    // The callbacks run after this function has returned, so they share a copy and don't depend on
    // the caller's object.
    auto context = std::make_shared<Context>(start);
    const AppConfig& config = AppConfig::shared();
    const QUrl url = WebJsonGet::address(config.wechatApiRoot(), QString::fromLatin1(kTokenPath),
                                         {{QStringLiteral("appid"), config.wechatAppId()},
                                          {QStringLiteral("secret"), config.wechatAppSecret()},
                                          {QStringLiteral("code"), code},
                                          {QStringLiteral("grant_type"), QStringLiteral("authorization_code")}});
    WebJsonGet::get(
        url,
        [context](const QVariantMap& reply) {
            // Here the token's presence decides: a reply without it ends the chain, with the error
            // code shown if there is one.
            if (!reply.contains(QStringLiteral("access_token"))) {
                hideWait(context);
                showErrorText(memberText(reply, QStringLiteral("errcode")));
                return;
            }
            // The wait stays up, since the next request continues the same flow.
            fetchUserInfo(memberText(reply, QStringLiteral("access_token")), memberText(reply, QStringLiteral("openid")),
                          context);
        },
        transportFailure(context));
}

} // namespace WeChatBinding
