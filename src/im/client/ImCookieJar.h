#pragma once

#include <QNetworkCookieJar>

// The IM service's cookies: only cookies of the IM host are taken and sent.
// Every change is written through to one keychain item (each cookie whole,
// with its attributes), so the cookies outlive the process; expired cookies
// are neither sent nor loaded. Main thread.
class ImCookieJar final : public QNetworkCookieJar {
    Q_OBJECT
public:
    static constexpr const char* kKeychainService = "KEY_KXN_KEYCHAIN_SERVICE_COOKIE";
    static constexpr const char* kKeychainAccount = "cookie";

    explicit ImCookieJar(QObject* parent = nullptr);

    QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie>& cookies, const QUrl& url) override;

    // Empties the jar and deletes the keychain item.
    void forget();
    // Removes the keychain item (when no jar has been made yet).
    static void forgetStored();

private:
    static bool isImHost(const QUrl& url);
    void load();
    void save() const;
};
