/*
 * Sends the invitation calls to the CRM service and fetches the card images. The form requests all
 * pass through post(), which takes a second map for the log and makes empty callbacks harmless.
 * Card images take another path, a URL with its own query handed to the image downloader, and
 * their cache entry is removed after each load.
 */
#include "profile/ZQInviteRequest.h"

#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "server/TarnUserManager.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/UIImage.h"

#include <QPointer>
#include <QUrl>

namespace {

// A phone number as the log shows it: its first three and last four digits.
QString maskedNumber(const QString& number)
{
    // Below eight digits the three leading and four trailing ones would show the whole number, so
    // nothing of it is kept. Eight digits leave one asterisk, eleven leave four.
    if (number.size() < 8)
        return QStringLiteral("****");
    return number.left(3) + QString(number.size() - 7, QLatin1Char('*')) + number.right(4);
}

// `shown` is what the debug log writes in place of `params`: the requests
// carry phone numbers, which never reach the log.
void post(const char* path, const std::optional<QVariantMap>& params, const QVariantMap& shown,
          ZQInviteRequest::Success succeed, ZQInviteRequest::Failure failure, QObject* context)
{
    // Without params the log map is emptied too. Each callback is wrapped in a check, so callers
    // may pass {} for one they do not need.
    ZQHttpTool::postTarnRequestWithPath(
        QString::fromLatin1(path), params, params ? shown : QVariantMap(),
        [succeed](const QVariant& value) {
            if (succeed)
                succeed(value);
        },
        [failure](const std::optional<Error>& error) {
            if (failure)
                failure(error);
        },
        context);
}

} // namespace

void ZQInviteRequest::getContactsStateWithPhoneArray(const QStringList& phoneArray, Success succeed,
                                                     Failure failure, QObject* context)
{
    // The log gets the count of the numbers in place of the list.
    post("/rest/tarnInvitation/getContactState", QVariantMap{{QStringLiteral("contacts"), phoneArray}},
         QVariantMap{{QStringLiteral("contacts"), int(phoneArray.size())}},
         std::move(succeed), std::move(failure), context);
}

// The argument travels as "invitorToken"; the scanner passes the token it read from a card.
void ZQInviteRequest::joinCompanyWithUserId(const QString& userId, Success succeed, Failure failure,
                                            QObject* context)
{
    const QVariantMap params{{QStringLiteral("invitorToken"), userId}};
    post("/rest/tarnInvitation/joinByInvitation", params, params, std::move(succeed), std::move(failure), context);
}

void ZQInviteRequest::getRegisterH5URLSucceed(Success succeed, Failure failure, QObject* context)
{
    // std::nullopt marks a request that carries no parameters at all, as distinct from an empty
    // map.
    post("/rest/tarnInvitation/getRegisterURL", std::nullopt, {}, std::move(succeed), std::move(failure), context);
}

void ZQInviteRequest::inviteRegisterWithMobile(const QString& mobile, Success succeed, Failure failure,
                                               QObject* context)
{
    post("/rest/tarnInvitation/invite", QVariantMap{{QStringLiteral("mobile"), mobile}},
         QVariantMap{{QStringLiteral("mobile"), maskedNumber(mobile)}}, std::move(succeed), std::move(failure),
         context);
}

void ZQInviteRequest::loadCardImage(const QString& path, QObject* context,
                                    std::function<void(const UIImage& image)> loaded)
{
    const AppConfig& config = AppConfig::shared();
    // Encoding keeps a value from breaking up the query: "a+b&c" becomes "a%2Bb%26c".
    const auto encoded = [](const QString& value) { return QString::fromLatin1(QUrl::toPercentEncoding(value)); };
    // The server's contract puts the token in the query: its values are
    // encoded and the address is logged without its query.
    const QUrl url(QStringLiteral("%1%2?access_token=%3&vercode=%4&v=%5")
                       .arg(config.crmRoot(), path, encoded(TarnUserManager::shareUserManager().loginUserToken()),
                            encoded(config.versionTag()), encoded(config.shortVersion())));
    ZQLog(QStringLiteral("card image %1").arg(url.adjusted(QUrl::RemoveQuery).toString()));
    // With a null context this guard is null from the start and `loaded` is never called, so
    // callers must pass a live object.
    QPointer<QObject> guard(context);
    ImageDownloader::sharedDownloader().loadImage(
        url, context,
        [guard, loaded](const UIImage& image, const std::optional<Error>&, ImageCacheType cacheType, bool finished,
                        const QUrl& imageURL) {
            // Comes before the checks, so the entry is removed even when the image is not
            // delivered.
            ImageDownloader::sharedDownloader().imageCache().removeImageForKey(
                ImageDownloader::cacheKeyForURL(imageURL));
            // A failed load ends here without a word to the caller: the error is not passed on,
            // and the view keeps the image it had.
            if (guard && loaded && !image.isNull() && cacheType == ImageCacheType::None && finished)
                loaded(image);
        });
}
