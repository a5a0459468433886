#pragma once

#include <QString>
#include <QStringList>

// Configuration compiled into the client: service roots, application ids and
// keys, built-in secrets, versions and switches. Every value can be
// overridden by an environment variable (named in the README) or, in tests,
// by setOverride() with the same variable name. Secrets are never logged.
class AppConfig final {
public:
    static AppConfig& shared();

    // Generic access by environment-variable name (e.g. "CRM_ROOT_CRM"):
    // override, then environment, then the compiled-in default.
    QString value(const QString& envName) const;
    void setOverride(const QString& envName, const QString& value);
    void clearOverrides();

    // --- Filled in with every setting below; see AppConfig.cpp for defaults. ---
    QString crmRoot() const;            // CRM service and account platform
    QString accountRoot() const;
    QString imRoot() const;             // IM service
    QString imSocketHost() const;       // IM push socket
    int imSocketPort() const;           // 7272
    QString imSocketUrl() const;        // ws(s)://host:port
    QString versionQueryRoot() const;
    QString reachabilityHost() const;
    int requestTimeoutMs() const;       // 60000
    QString clientId() const;           // "snsios"
    QString clientType() const;         // "3"
    QString versionTag() const;         // "2-2.1.0-2-2"
    QString shortVersion() const;
    QString buildNumber() const;
    QString systemVersion() const;      // "8.0"
    QStringList webCommandHosts() const;

private:
    AppConfig() = default;
};
