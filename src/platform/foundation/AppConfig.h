#pragma once

#include <QString>
#include <QStringList>

// Configuration compiled into the client: service roots, application ids and
// keys, built-in secrets, versions and switches. Every value can be
// overridden by an environment variable (listed in docs/configuration.md) or,
// in tests, by setOverride() with the same variable name. Secrets are never
// logged: the debug log redacts their values wherever they appear.
//
// Thread-safe: getters may be called from any thread.
class AppConfig final {
public:
    static AppConfig& shared();

    // Generic access by environment-variable name (e.g. "CRM_ROOT_CRM"):
    // override, then environment, then the compiled-in default. An unknown
    // name has the empty text as default.
    QString value(const QString& envName) const;
    void setOverride(const QString& envName, const QString& value);
    void clearOverride(const QString& envName);
    void clearOverrides();

    // True when the setting holds a built-in secret (a key, a password).
    bool isSecret(const QString& envName) const;
    // The current values of every secret setting (non-empty ones), for the
    // log's redaction.
    QStringList secretValues() const;
    // Every known setting's variable name, in documentation order.
    QStringList settingNames() const;
    // The one-line meaning of a setting (empty for an unknown name).
    QString describe(const QString& envName) const;
    // The compiled-in default of a setting, without override or environment.
    QString defaultValue(const QString& envName) const;

    // --- Service roots (no trailing slash unless the service's path needs one) ---
    QString crmRoot() const;              // CRM service
    QString accountRoot() const;          // account platform; follows the CRM root by default
    QString imRoot() const;               // IM service REST base, ends in "/rest/"
    QString imMailRoot() const;           // second IM host for the verification mail
    QString imGroupRoot() const;          // team-group service REST base; empty by default
    QString imSocketHost() const;         // IM push socket host
    int imSocketPort() const;             // 7272
    QString imSocketScheme() const;       // "wss" unless configured "ws"
    QString imSocketUrl() const;          // scheme://host:port
    QString versionQueryRoot() const;     // version-query service
    QString cardScanRoot() const;         // business-card recognition service
    QString staticFilesRoot() const;      // static file server (default avatars)
    QString baiduStaticMapRoot() const;   // static-map pictures of one-to-one chats
    QString amapStaticMapRoot() const;    // static-map pictures of group chats
    QString googleMapsRoot() const;       // web map opened with the user's position
    QString wechatApiRoot() const;        // WeChat open-platform API
    QString partnerRoot() const;          // partner web application (WeChat binding)
    QString websiteRoot() const;          // the maker's public web site
    QString agreementUrl() const;         // the service agreement page on the web site
    QString reachabilityHost() const;

    // --- Client identity ---
    QString clientId() const;             // "snsios"
    QString demoClientId() const;         // "raxugv"
    QString clientSecret() const;         // OAuth client secret (secret)
    QString clientType() const;           // "3"
    QString imAppType() const;            // "2"
    QString versionTag() const;           // "2-2.1.0-2-2"
    QString shortVersion() const;         // "2.1.0"
    QString buildNumber() const;
    QString systemVersion() const;        // "8.0"

    // --- Application ids and keys of outside services ---
    QString versionAppKey() const;        // version query's app key (secret)
    QString cardScanPin() const;          // (secret)
    QString cardScanUser() const;         // (secret)
    QString cardScanPassword() const;     // (secret)
    QString amapStaticMapKey() const;     // (secret)
    QString mapSdkKey() const;            // map SDK access key (secret)
    QString speechAppId() const;
    QString wechatAppId() const;
    QString wechatAppSecret() const;      // (secret)
    QString qqAppId() const;
    QString weiboAppKey() const;          // (secret)
    QString perfAgentAppId() const;
    QStringList talkCallerNumbers() const;  // the call service's caller numbers

    // --- Device ---
    QString wifiInterfaceName() const;    // network interface read as the Wi-Fi one ("en0")
    QString cellInterfaceName() const;    // network interface read as the cellular one ("pdp_ip0")
    QString dictationText() const;        // what the dictation stand-in recognises; empty: unavailable

    // --- Switches ---
    int requestTimeoutMs() const;         // 60000
    qint64 maxBodyBytes() const;          // 32 MiB: the largest reply body read
    QStringList webCommandHosts() const;  // hosts whose pages may run in-app commands

private:
    AppConfig() = default;
    int intValue(const QString& envName) const;
    QStringList listValue(const QString& envName) const;
};
