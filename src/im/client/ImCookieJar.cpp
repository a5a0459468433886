/*
 * Limits Qt's cookie jar to the IM host and mirrors it into one keychain item. The constructor
 * loads the stored cookies, each accepted set of cookies rewrites the item, and forget clears
 * both.
 */
#include "im/client/ImCookieJar.h"

#include "foundation/AppConfig.h"
#include "foundation/Keychain.h"

#include <QDateTime>
#include <QNetworkCookie>
#include <QUrl>

namespace {

QString cookieService() { return QString::fromLatin1(ImCookieJar::kKeychainService); }
QString cookieAccount() { return QString::fromLatin1(ImCookieJar::kKeychainAccount); }

bool expired(const QNetworkCookie& cookie, const QDateTime& now)
{
    // Session cookies carry no expiry date, so they are ruled out first and are stored like the
    // others. A cookie expiring exactly now counts as expired.
    return !cookie.isSessionCookie() && cookie.expirationDate() <= now;
}

} // namespace

ImCookieJar::ImCookieJar(QObject* parent) : QNetworkCookieJar(parent) { load(); }

bool ImCookieJar::isImHost(const QUrl& url)
{
    // The host is read from the settings on each call, so a changed root applies at once. Hosts
    // must be equal apart from case: a subdomain does not match, and without a root nothing does.
    const QString host = QUrl(AppConfig::shared().imRoot()).host();
    return !host.isEmpty() && url.host().compare(host, Qt::CaseInsensitive) == 0;
}

QList<QNetworkCookie> ImCookieJar::cookiesForUrl(const QUrl& url) const
{
    if (!isImHost(url))
        return {};
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool ImCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url)
{
    if (!isImHost(url))
        return false;
    const bool changed = QNetworkCookieJar::setCookiesFromUrl(cookies, url);
    // An expiring cookie removes the one it replaces, which is a change too.
    save();
    return changed;
}

void ImCookieJar::forget()
{
    // Setting the cookies does not write through, so the keychain item is removed separately.
    setAllCookies({});
    forgetStored();
}

void ImCookieJar::forgetStored() { Keychain::shared().removeItem(cookieService(), cookieAccount()); }

void ImCookieJar::load()
{
    const std::optional<QByteArray> stored = Keychain::shared().item(cookieService(), cookieAccount());
    if (!stored)
        return;
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QNetworkCookie> kept;
    // One cookie per line, the format save writes with join.
    for (const QByteArray& line : stored->split('\n')) {
        for (const QNetworkCookie& cookie : QNetworkCookie::parseCookies(line)) {
            // A cookie without a domain could not be matched to a host, so it is dropped.
            if (!expired(cookie, now) && !cookie.domain().isEmpty())
                kept.append(cookie);
        }
    }
    setAllCookies(kept);
}

void ImCookieJar::save() const
{
    const QDateTime now = QDateTime::currentDateTimeUtc();
    QList<QByteArray> lines;
    for (const QNetworkCookie& cookie : allCookies()) {
        if (!expired(cookie, now))
            lines.append(cookie.toRawForm(QNetworkCookie::Full));
    }
    // With nothing left to keep, the item is deleted instead of being stored empty.
    if (lines.isEmpty())
        forgetStored();
    else
        Keychain::shared().setItem(cookieService(), cookieAccount(), lines.join('\n'));
}
