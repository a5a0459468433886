/*
 * Resolves named settings to text from three layers: an override set at run time, then the
 * environment variable of the same name, then the compiled-in table. The named getters, the number
 * and list readers and the secret list all go through value(), and nothing is cached, so a change
 * shows at the next read. Some defaults are computed from other settings, which sends value() back
 * into itself; for that reason the mutex around the overrides is released before a default is
 * worked out. The table itself is constant and needs no lock.
 */
#include "foundation/AppConfig.h"

#include <QHash>
#include <QUrl>
#include <mutex>

namespace {

// One compiled-in setting. A setting with `derived` takes its default from
// other settings (so pointing the CRM root at 127.0.0.1 moves the account
// platform with it).
struct Setting {
    // Serves both as the environment variable and as the key of an override; it is compared
    // exactly, including case.
    const char* name;
    // Ignored when `derived` is set, whatever it holds.
    const char* defaultValue;
    // Makes isSecret() true for the name and puts the current value, unless empty, into
    // secretValues().
    bool secret;
    const char* meaning;
    // Null for a plain default, which lets such rows leave it out. It runs at each request for the
    // default, so it sees the current overrides and environment of the settings it reads. It must
    // not read its own setting, directly or through another, or the calls would never end.
    QString (*derived)() = nullptr;
};

// What a root adds to the hosts whose pages run commands: its host when it
// is served over https on the default port, else its whole origin (a local
// back end over http), so a page of the same host on another scheme or port
// runs none.
QString commandOriginOf(const QString& root)
{
    const QUrl url(root);
    const QString scheme = url.scheme().toLower();
    // An empty root, a text without a host or another scheme yields nothing, and
    // deriveWebCommandHosts() leaves it out.
    if (url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    // port(443) answers 443 when the root names no port, so a root with the default port written
    // out and one without it both give the bare host.
    if (scheme == QLatin1String("https") && url.port(443) == 443)
        return url.host();
    // Built from scheme, host and port alone, so a path, query or user name in the root does not
    // get into the result. The port is written out even when it is the default: an http root
    // without a port ends in :80.
    QUrl origin;
    origin.setScheme(scheme);
    origin.setHost(url.host());
    origin.setPort(url.port(scheme == QLatin1String("https") ? 443 : 80));
    return origin.toString();
}

// Goes through crmRoot() and not the table's text, so an override or environment value of
// CRM_ROOT_CRM also moves the account root, as long as that has no value of its own.
QString deriveAccountRoot()
{
    return AppConfig::shared().crmRoot();
}

// Collects the command origins of the three roots in the order website, partner, CRM. Roots that
// come to the same text are listed once. The result is joined with commas because it stands in for
// a setting's text, which listValue() splits again.
QString deriveWebCommandHosts()
{
    const AppConfig& c = AppConfig::shared();
    QStringList hosts;
    for (const QString& root : {c.websiteRoot(), c.partnerRoot(), c.crmRoot()}) {
        const QString host = commandOriginOf(root);
        if (!host.isEmpty() && !hosts.contains(host))
            hosts << host;
    }
    return hosts.join(u',');
}

// Documentation order. Defaults use https and wss: plain http and ws only
// when a root is configured so (a local back end on 127.0.0.1).
const Setting kSettings[] = {
    // Service roots
    {"CRM_ROOT_CRM", "https://crm.corvane.example", false,
     "CRM service root (scheme and host, no trailing slash); prefix of every \"/rest/tarn...\" request"},
    {"CRM_ROOT_ACCOUNT", "", false,
     "account platform root; defaults to CRM_ROOT_CRM (the two share one root)", &deriveAccountRoot},
    {"CRM_ROOT_IM", "https://im.corvane.example/rest/", false,
     "IM service REST base, ending in \"/rest/\"; the command path is appended to it"},
    {"CRM_ROOT_IM_MAIL", "https://mail.im.corvane.example/rest/", false,
     "second IM host that sends the e-mail verification mail (\"user/sendVerifyEmail\")"},
    {"CRM_ROOT_IM_GROUP", "", false,
     "team-group service REST base (https), ending in \"/rest/\"; empty: the team commands send nothing"},
    {"CRM_IM_SOCKET_HOST", "im.corvane.example", false, "host of the IM push socket"},
    {"CRM_IM_SOCKET_PORT", "7272", false, "port of the IM push socket"},
    {"CRM_IM_SOCKET_SCHEME", "wss", false, "scheme of the IM push socket: \"wss\", or \"ws\" for a local back end"},
    {"CRM_ROOT_VERSION", "https://version.corvane.example", false,
     "version-query service root (scheme, host and port); \"/clientapi/ver/query\" is appended"},
    {"CRM_ROOT_CARD_SCAN", "https://bcr.corvane.example", false,
     "business-card recognition service root; \"/BCRService/BCR_VCF2\" is appended"},
    {"CRM_ROOT_STATIC_FILES", "https://static.corvane.example", false,
     "static file server (the default avatar pictures)"},
    {"CRM_ROOT_BAIDU_STATIC_MAP", "https://api.map.baidu.com", false,
     "static-map service of one-to-one chats (\"/staticimage\")"},
    {"CRM_ROOT_AMAP_STATIC_MAP", "https://restapi.amap.com", false,
     "static-map service of group chats (\"/v3/staticmap\")"},
    {"CRM_ROOT_GOOGLE_MAPS", "https://maps.google.com", false,
     "web map opened with the user's position (\"/maps?q=...\")"},
    {"CRM_ROOT_WECHAT_API", "https://api.weixin.qq.com", false,
     "WeChat open-platform API (\"/sns/oauth2/access_token\", \"/sns/userinfo\")"},
    {"CRM_ROOT_PARTNER", "https://partner.corvane.example", false,
     "partner web application that binds a WeChat account"},
    {"CRM_ROOT_WEBSITE", "https://www.corvane.example", false,
     "the maker's public web site; the service agreement is \"/html/rf_index/permission.html\" on it"},
    {"CRM_REACHABILITY_HOST", "www.baidu.com", false, "well-known public host named by the network test"},
    {"CRM_REACHABLE", "", false,
     "forces the network test: \"1\" reachable, \"0\" unreachable, empty asks the system"},
    // Client identity
    {"CRM_CLIENT_ID", "snsios", false, "OAuth client id of the logins"},
    {"CRM_DEMO_CLIENT_ID", "raxugv", false, "client id of the demo-account token request"},
    {"CRM_CLIENT_SECRET", "5e449fe44e3101aa38dcc15e10724254", true,
     "OAuth client secret shared with the account platform (secret)"},
    {"CRM_CLIENT_TYPE", "3", false, "client-type code of the account platform (\"from_type\"/\"fromType\")"},
    {"CRM_IM_APP_TYPE", "2", false, "application type of the IM service (\"appType\", \"app_type\")"},
    {"CRM_VERSION_TAG", "2-2.1.0-2-2", false, "client version tag (query key \"vercode\", IM \"pv\")"},
    {"CRM_SHORT_VERSION", "2.1.0", false, "short, user-visible version (query key \"v\", version check)"},
    {"CRM_BUILD_NUMBER", "2", false, "build number (guide pages show once per build)"},
    {"CRM_SYSTEM_VERSION", "8.0", false, "system version text the screens branch on"},
    // Application ids and keys
    {"CRM_VERSION_APP_KEY", "Cv3DiN8oV0pJ8aS4uW1", true, "application key of the version-query service (secret)"},
    {"CRM_CARD_SCAN_PIN", "a3c9e1f7b5d2a8c4e0f6b3d9a1c7e5f2b8d4a0c6", true,
     "access number (\"PIN\") of the card-recognition service (secret)"},
    {"CRM_CARD_SCAN_USER", "cardscan@corvane.example", true,
     "account name (\"user\") of the card-recognition service (secret)"},
    {"CRM_CARD_SCAN_PASSWORD", "K8UE7PFQ5LUJ6RZD", true,
     "password (\"pass\") of the card-recognition service (secret)"},
    {"CRM_AMAP_STATIC_MAP_KEY", "4a7c2e9b1d6f3a8c0e5b7d2f9a4c6e13", true,
     "key of the group chats' static-map service (secret)"},
    {"CRM_MAP_SDK_KEY", "Hq4Vt8Lm2Xc6Rb9Nw3Kd7Pz5", true, "access key of the map SDK (secret)"},
    {"CRM_SPEECH_APP_ID", "57318264", false, "application id of the speech SDK (\"appid=%@\")"},
    {"CRM_WECHAT_APP_ID", "wx6d3f9a2c8e1b5047", false, "WeChat application id"},
    {"CRM_WECHAT_APP_SECRET", "b852d57cc0a3a2bc417b2057027a8910", true, "WeChat application secret (secret)"},
    {"CRM_QQ_APP_ID", "1104726385", false, "QQ application id"},
    {"CRM_WEIBO_APP_KEY", "2841957360", true, "Weibo application key (secret)"},
    {"CRM_PERF_AGENT_APP_ID", "c4e8a1f6b3d9027e5a8c1f4b7d2e6093", false,
     "application id of the performance-monitoring agent"},
    {"CRM_TALK_CALLER_NUMBERS", "", false,
     "the call service's caller numbers (comma-separated) kept in the address book; empty: none"},
    // Device
    {"CRM_WIFI_INTERFACE", "en0", false,
     "network interface whose addresses the device information reports as the Wi-Fi ones"},
    {"CRM_CELL_INTERFACE", "pdp_ip0", false,
     "network interface whose addresses the device information reports as the cellular ones"},
    {"CRM_CAMERA_FOLDER", "", false,
     "folder of pictures the camera stand-in takes in name order; empty: no camera"},
    {"CRM_CAMERA_STATUS", "3", false,
     "camera permission: 0 not determined (asked at first use), 1 restricted, 2 denied, 3 authorised"},
    {"CRM_CAN_SEND_TEXT", "1", false,
     "whether the device can send text messages: \"1\" the message composer opens, \"0\" it cannot"},
    {"CRM_PHOTO_LIBRARY_FOLDER", "", false,
     "folder whose pictures form the photo library; empty: the user's pictures folder"},
    {"CRM_FIXED_LOCATION", "", false,
     "\"latitude,longitude\" in degrees given as the position after each start; empty: the system's source"},
    {"CRM_POSITION_SOURCE", "", false,
     "what gives positions without CRM_FIXED_LOCATION: empty the system's source, \"none\" no source, "
     "\"silent\" a source that never has a fix, \"failing\" one that reports an error"},
    {"CRM_POSITION_TIMEOUT_MS", "15000", false,
     "how long a start of the location updates waits for a fix before it reports that it cannot locate; 0: "
     "for ever"},
    {"CRM_DICTATION_TEXT", "", false,
     "the text a dictation recognises (delivered as one last result); empty: dictation is unavailable"},
    // Switches
    {"CRM_REQUEST_TIMEOUT_MS", "60000", false, "transfer time-out of every HTTP request, in milliseconds"},
    {"CRM_MAX_BODY_BYTES", "33554432", false,
     "largest HTTP reply body accepted, in bytes (32 MiB); a longer one is a transport failure"},
    {"CRM_VERSION_QUERY_TIMEOUT_MS", "15000", false, "time-out of the store's version query, in milliseconds"},
    {"CRM_WEB_COMMAND_HOSTS", "", false,
     "hosts (comma-separated) whose in-app pages may run commands; defaults to the hosts of "
     "CRM_ROOT_WEBSITE, CRM_ROOT_PARTNER and CRM_ROOT_CRM",
     &deriveWebCommandHosts},
};

// Searches the table from the top, so the first row would win if a name stood there twice. The
// pointer leads into the constant table and stays valid for the whole run; an unknown name gives
// null, which the callers must check.
const Setting* findSetting(const QString& name)
{
    for (const Setting& s : kSettings) {
        if (name == QLatin1String(s.name))
            return &s;
    }
    return nullptr;
}

// Guards the hash from overrides(). Both are local statics, built at first use, so settings can be
// read or overridden even while other static objects are still being constructed.
std::mutex& overridesMutex()
{
    static std::mutex m;
    return m;
}

// Returns the shared hash itself, so the caller must hold overridesMutex() for as long as it uses
// the hash or an iterator into it.
QHash<QString, QString>& overrides()
{
    static QHash<QString, QString> o;
    return o;
}

} // namespace

AppConfig& AppConfig::shared()
{
    static AppConfig instance;
    return instance;
}

// Looks in the overrides, then the environment, then the defaults, and the first layer that has
// the name wins even if its text is empty. An override of CRM_CAN_SEND_TEXT with an empty text
// therefore gives an empty text and not the default "1". Names outside the table work too when one
// of the first two layers has them.
QString AppConfig::value(const QString& envName) const
{
    {
        // The block ends the lock before defaultValue() is called. A derived default comes back
        // into value() on the same thread, and locking a std::mutex twice there would hang or
        // worse.
        std::lock_guard lock(overridesMutex());
        const auto it = overrides().constFind(envName);
        // The text is copied out while the lock is held, as another thread may change the hash
        // right after.
        if (it != overrides().cend())
            return *it;
    }
    // Asks whether the variable exists, not whether it has text, so a variable can be used to
    // blank out a default.
    if (qEnvironmentVariableIsSet(envName.toUtf8().constData()))
        return qEnvironmentVariable(envName.toUtf8().constData());
    return defaultValue(envName);
}

// Gives the default without looking at this setting's own override or environment variable. A
// derived default still depends on those of the settings it is made from. An unknown name yields
// an empty string and no message, so a misspelt name looks like a setting left empty.
QString AppConfig::defaultValue(const QString& envName) const
{
    const Setting* s = findSetting(envName);
    if (!s)
        return {};
    if (s->derived)
        return s->derived();
    return QString::fromUtf8(s->defaultValue);
}

// The name is not checked against the table, and an earlier override of it is replaced. An empty
// value is an override as well; to get back to the environment or the default, clearOverride() is
// needed.
void AppConfig::setOverride(const QString& envName, const QString& value)
{
    std::lock_guard lock(overridesMutex());
    overrides().insert(envName, value);
}

// The next read falls through to the environment variable and then to the default. Removing a name
// that has no override does nothing.
void AppConfig::clearOverride(const QString& envName)
{
    std::lock_guard lock(overridesMutex());
    overrides().remove(envName);
}

// Drops the overrides of all names under one lock; environment variables are left as they are.
void AppConfig::clearOverrides()
{
    std::lock_guard lock(overridesMutex());
    overrides().clear();
}

// An unknown name counts as not secret, so a new sensitive setting is covered only once its row
// carries the flag.
bool AppConfig::isSecret(const QString& envName) const
{
    const Setting* s = findSetting(envName);
    return s && s->secret;
}

// Collects what the secret settings hold at this moment, overrides and environment included, in
// table order. A value changed later is missing from a list fetched earlier. The list contains the
// plain texts, so it needs the same care as the secrets themselves.
QStringList AppConfig::secretValues() const
{
    QStringList values;
    for (const Setting& s : kSettings) {
        if (!s.secret)
            continue;
        const QString v = value(QString::fromLatin1(s.name));
        // An empty text would be found at every position by a caller that searches for these
        // values.
        if (!v.isEmpty())
            values << v;
    }
    return values;
}

QStringList AppConfig::settingNames() const
{
    QStringList names;
    // Table order is kept, so rows moved in the table move here as well. Names that exist only as
    // overrides are not listed.
    for (const Setting& s : kSettings)
        names << QString::fromLatin1(s.name);
    return names;
}

QString AppConfig::describe(const QString& envName) const
{
    const Setting* s = findSetting(envName);
    // The meaning may contain quotes and "%@" from the table; it is returned as it stands, and an
    // unknown name gives an empty string.
    return s ? QString::fromUtf8(s->meaning) : QString();
}

// Accepts a decimal number with blanks around it: " 8080 " gives 8080, while "80x" or a number too
// big for int falls back to the default, 7272 for the IM socket port. The fallback skips the
// override and the environment, whose text has just failed. If the default is no number either, or
// the name is unknown, the result is 0. The range is not checked, so callers see zero and negative
// numbers as given.
int AppConfig::intValue(const QString& envName) const
{
    bool ok = false;
    const int v = value(envName).trimmed().toInt(&ok);
    return ok ? v : defaultValue(envName).toInt();
}

// Splits at commas and trims each part, so " a, ,b" gives "a" and "b". Order and duplicates are
// kept, and an empty setting gives an empty list.
QStringList AppConfig::listValue(const QString& envName) const
{
    QStringList items;
    for (const QString& item : value(envName).split(u',', Qt::SkipEmptyParts)) {
        // SkipEmptyParts drops just the parts without characters; one made of blanks shows as
        // empty only after trimming.
        const QString t = item.trimmed();
        if (!t.isEmpty())
            items << t;
    }
    return items;
}

// The getters from here on name their setting as text, which the compiler cannot check against the
// table: a wrong name would quietly return an empty string. When a row is renamed, its getter must
// follow.
QString AppConfig::crmRoot() const { return value(QStringLiteral("CRM_ROOT_CRM")); }
QString AppConfig::accountRoot() const { return value(QStringLiteral("CRM_ROOT_ACCOUNT")); }
// Returned as configured: the closing "/rest/" that the table asks for is neither checked nor
// added, and a command path appended to a root without its slash would run into it.
QString AppConfig::imRoot() const { return value(QStringLiteral("CRM_ROOT_IM")); }
QString AppConfig::imMailRoot() const { return value(QStringLiteral("CRM_ROOT_IM_MAIL")); }
QString AppConfig::imGroupRoot() const { return value(QStringLiteral("CRM_ROOT_IM_GROUP")); }
QString AppConfig::imSocketHost() const { return value(QStringLiteral("CRM_IM_SOCKET_HOST")); }
int AppConfig::imSocketPort() const { return intValue(QStringLiteral("CRM_IM_SOCKET_PORT")); }
QString AppConfig::imSocketScheme() const { return value(QStringLiteral("CRM_IM_SOCKET_SCHEME")); }

QString AppConfig::imSocketUrl() const
{
    // The first arg() fills scheme and host in one pass, and the second puts the port into the
    // marker left over. The three parts are read one after the other, so they can be overridden
    // separately.
    return QStringLiteral("%1://%2:%3").arg(imSocketScheme(), imSocketHost()).arg(imSocketPort());
}

QString AppConfig::versionQueryRoot() const { return value(QStringLiteral("CRM_ROOT_VERSION")); }
QString AppConfig::cardScanRoot() const { return value(QStringLiteral("CRM_ROOT_CARD_SCAN")); }
QString AppConfig::staticFilesRoot() const { return value(QStringLiteral("CRM_ROOT_STATIC_FILES")); }
QString AppConfig::baiduStaticMapRoot() const { return value(QStringLiteral("CRM_ROOT_BAIDU_STATIC_MAP")); }
QString AppConfig::amapStaticMapRoot() const { return value(QStringLiteral("CRM_ROOT_AMAP_STATIC_MAP")); }
QString AppConfig::googleMapsRoot() const { return value(QStringLiteral("CRM_ROOT_GOOGLE_MAPS")); }
QString AppConfig::wechatApiRoot() const { return value(QStringLiteral("CRM_ROOT_WECHAT_API")); }
QString AppConfig::partnerRoot() const { return value(QStringLiteral("CRM_ROOT_PARTNER")); }
QString AppConfig::websiteRoot() const { return value(QStringLiteral("CRM_ROOT_WEBSITE")); }

// The path brings its own leading slash, so the web site root must be configured without one at
// the end.
QString AppConfig::agreementUrl() const
{
    return websiteRoot() + QStringLiteral("/html/rf_index/permission.html");
}

QString AppConfig::reachabilityHost() const { return value(QStringLiteral("CRM_REACHABILITY_HOST")); }

QString AppConfig::clientId() const { return value(QStringLiteral("CRM_CLIENT_ID")); }
QString AppConfig::demoClientId() const { return value(QStringLiteral("CRM_DEMO_CLIENT_ID")); }
QString AppConfig::clientSecret() const { return value(QStringLiteral("CRM_CLIENT_SECRET")); }
QString AppConfig::clientType() const { return value(QStringLiteral("CRM_CLIENT_TYPE")); }
QString AppConfig::imAppType() const { return value(QStringLiteral("CRM_IM_APP_TYPE")); }
// A setting of its own, not put together from shortVersion() or buildNumber(); changing one of the
// three leaves the others as they were.
QString AppConfig::versionTag() const { return value(QStringLiteral("CRM_VERSION_TAG")); }
QString AppConfig::shortVersion() const { return value(QStringLiteral("CRM_SHORT_VERSION")); }
QString AppConfig::buildNumber() const { return value(QStringLiteral("CRM_BUILD_NUMBER")); }
QString AppConfig::systemVersion() const { return value(QStringLiteral("CRM_SYSTEM_VERSION")); }

// From here to mapSdkKey() the settings are marked secret in the table, so what these getters
// return also appears in secretValues() unless it is empty.
QString AppConfig::versionAppKey() const { return value(QStringLiteral("CRM_VERSION_APP_KEY")); }
QString AppConfig::cardScanPin() const { return value(QStringLiteral("CRM_CARD_SCAN_PIN")); }
QString AppConfig::cardScanUser() const { return value(QStringLiteral("CRM_CARD_SCAN_USER")); }
QString AppConfig::cardScanPassword() const { return value(QStringLiteral("CRM_CARD_SCAN_PASSWORD")); }
QString AppConfig::amapStaticMapKey() const { return value(QStringLiteral("CRM_AMAP_STATIC_MAP_KEY")); }
QString AppConfig::mapSdkKey() const { return value(QStringLiteral("CRM_MAP_SDK_KEY")); }
QString AppConfig::speechAppId() const { return value(QStringLiteral("CRM_SPEECH_APP_ID")); }
QString AppConfig::wechatAppId() const { return value(QStringLiteral("CRM_WECHAT_APP_ID")); }
QString AppConfig::wechatAppSecret() const { return value(QStringLiteral("CRM_WECHAT_APP_SECRET")); }
QString AppConfig::qqAppId() const { return value(QStringLiteral("CRM_QQ_APP_ID")); }
QString AppConfig::weiboAppKey() const { return value(QStringLiteral("CRM_WEIBO_APP_KEY")); }
QString AppConfig::perfAgentAppId() const { return value(QStringLiteral("CRM_PERF_AGENT_APP_ID")); }
// With the default, an empty text, the list has no entries.
QStringList AppConfig::talkCallerNumbers() const { return listValue(QStringLiteral("CRM_TALK_CALLER_NUMBERS")); }

QString AppConfig::wifiInterfaceName() const { return value(QStringLiteral("CRM_WIFI_INTERFACE")); }
QString AppConfig::cellInterfaceName() const { return value(QStringLiteral("CRM_CELL_INTERFACE")); }

int AppConfig::requestTimeoutMs() const { return intValue(QStringLiteral("CRM_REQUEST_TIMEOUT_MS")); }
// Parsed apart from intValue() because the limit is 64 bits wide, so sizes of 2 GiB and more can
// be configured.
qint64 AppConfig::maxBodyBytes() const
{
    bool ok = false;
    const qint64 bytes = value(QStringLiteral("CRM_MAX_BODY_BYTES")).trimmed().toLongLong(&ok);
    // Zero, a negative number or a text that is no number gives 32 * 1024 * 1024 = 33554432. The
    // table holds the same number as its default, so the two must be changed together.
    return ok && bytes > 0 ? bytes : qint64(32) * 1024 * 1024;
}
// A configured list replaces the derived one as a whole and is not added to it. Entries can be
// bare hosts or, from the derived default, origins with scheme and port.
QStringList AppConfig::webCommandHosts() const
{
    QStringList hosts = listValue(QStringLiteral("CRM_WEB_COMMAND_HOSTS"));
    // Host names and schemes do not depend on case, so both configured and derived entries are
    // brought to one form.
    for (QString& host : hosts)
        host = host.toLower();
    return hosts;
}

// Not trimmed, unlike numbers and list entries, so blanks around the configured text stay part of
// it.
QString AppConfig::dictationText() const { return value(QStringLiteral("CRM_DICTATION_TEXT")); }
