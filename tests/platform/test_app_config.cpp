/*
 * Checks the settings the client runs with: their built-in values, where a value is taken from,
 * and that secret ones stay out of the log. A setting is looked up first among the overrides, then
 * in the environment, then in the defaults, and the typed getters build on that lookup. The tests
 * share one configuration object, so they change it through overrides or through an environment
 * guard that undoes itself at the end of its block. The last test ties the list of settings to the
 * documentation.
 */
#include "CrmTest.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// Restores an environment variable the test sets.
class ScopedEnv final {
public:
    // The old state is recorded before qputenv replaces it. Only the pointer to the name is kept,
    // so the name must outlive the guard; the tests pass string literals.
    ScopedEnv(const char* name, const QByteArray& value) : name_(name), had_(qEnvironmentVariableIsSet(name))
    {
        old_ = qgetenv(name);
        qputenv(name, value);
    }
    ~ScopedEnv()
    {
        // An unset variable and an empty one are different states, and qgetenv returns an empty
        // array for both. had_ tells them apart, so a variable that did not exist is removed
        // again.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

class AppConfigTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        DebugLog::setSink([](const QString&) {});   // lines are read back, not printed
    }

    // The same object that the rest of the client reads, so an override set here takes effect for
    // all code that asks it.
    AppConfig& config = AppConfig::shared();
};

TEST_F(AppConfigTest, SpecifiedDefaults)
{
    EXPECT_EQ(config.versionTag(), QStringLiteral("2-2.1.0-2-2"));
    EXPECT_EQ(config.shortVersion(), QStringLiteral("2.1.0"));
    EXPECT_EQ(config.clientId(), QStringLiteral("snsios"));
    EXPECT_EQ(config.demoClientId(), QStringLiteral("raxugv"));
    EXPECT_EQ(config.clientType(), QStringLiteral("3"));
    EXPECT_EQ(config.imAppType(), QStringLiteral("2"));
    EXPECT_EQ(config.systemVersion(), QStringLiteral("8.0"));
    EXPECT_EQ(config.requestTimeoutMs(), 60000);
    EXPECT_EQ(config.imSocketPort(), 7272);
    EXPECT_EQ(config.clientSecret(), QStringLiteral("5e449fe44e3101aa38dcc15e10724254"));
    EXPECT_EQ(config.cardScanPin(), QStringLiteral("a3c9e1f7b5d2a8c4e0f6b3d9a1c7e5f2b8d4a0c6"));
    EXPECT_EQ(config.cardScanPassword(), QStringLiteral("K8UE7PFQ5LUJ6RZD"));
    EXPECT_EQ(config.amapStaticMapKey(), QStringLiteral("4a7c2e9b1d6f3a8c0e5b7d2f9a4c6e13"));
    EXPECT_TRUE(config.imRoot().endsWith(QStringLiteral("/rest/")));
    // With no setting of its own, the account root follows the CRM root.
    EXPECT_EQ(config.accountRoot(), config.crmRoot());
    EXPECT_EQ(config.agreementUrl(), config.websiteRoot() + "/html/rf_index/permission.html");
    // No placeholder numbers may reach an address book: a deployment sets them.
    EXPECT_TRUE(config.talkCallerNumbers().isEmpty());
}

TEST_F(AppConfigTest, DefaultRootsUseHttpsAndWss)
{
    EXPECT_TRUE(config.imSocketUrl().startsWith(QStringLiteral("wss://") + config.imSocketHost()));
    EXPECT_TRUE(config.imSocketUrl().endsWith(QStringLiteral(":7272")));
    int roots = 0;
    for (const QString& name : config.settingNames()) {
        // Settings that are not addresses, such as numbers or plain names, have no scheme or no
        // host when parsed and are passed over.
        const QUrl url(config.defaultValue(name));
        if (url.host().isEmpty() || url.scheme().isEmpty())
            continue;
        ++roots;
        EXPECT_TRUE(url.scheme() == "https" || url.scheme() == "wss") << name.toStdString();
    }
    // Guards the loop itself: if the filter skipped everything, no scheme would have been checked
    // and the test would still pass.
    EXPECT_GE(roots, 10);
    for (const QString& host : config.webCommandHosts())
        EXPECT_FALSE(host.isEmpty());
    // The host of the website root must be among the hosts allowed to send web commands.
    EXPECT_TRUE(config.webCommandHosts().contains(QUrl(config.websiteRoot()).host()));
}

TEST_F(AppConfigTest, OverrideBeatsEnvironmentBeatsDefault)
{
    const QString name = QStringLiteral("CRM_ROOT_CRM");
    const QString builtIn = config.defaultValue(name);
    EXPECT_EQ(config.crmRoot(), builtIn);
    {
        ScopedEnv env("CRM_ROOT_CRM", "http://127.0.0.1:8080");
        EXPECT_EQ(config.crmRoot(), QStringLiteral("http://127.0.0.1:8080"));
        // The account root falls back to the CRM root in force, not to its default, so it picks up
        // the environment value as well.
        EXPECT_EQ(config.accountRoot(), QStringLiteral("http://127.0.0.1:8080"));
        config.setOverride(name, QStringLiteral("http://127.0.0.1:9090"));
        EXPECT_EQ(config.crmRoot(), QStringLiteral("http://127.0.0.1:9090"));
        EXPECT_EQ(config.value(name), QStringLiteral("http://127.0.0.1:9090"));
        // Clearing the override uncovers the environment value again, port 8080, and not the
        // default.
        config.clearOverride(name);
        EXPECT_EQ(config.crmRoot(), QStringLiteral("http://127.0.0.1:8080"));
    }
    // The guard has ended with the block, so only the built-in value is left.
    EXPECT_EQ(config.crmRoot(), builtIn);
}

TEST_F(AppConfigTest, NumbersListsAndTheSocketAddressFollowTheirSettings)
{
    config.setOverride(QStringLiteral("CRM_IM_SOCKET_SCHEME"), QStringLiteral("ws"));
    config.setOverride(QStringLiteral("CRM_IM_SOCKET_HOST"), QStringLiteral("127.0.0.1"));
    config.setOverride(QStringLiteral("CRM_IM_SOCKET_PORT"), QStringLiteral("9001"));
    EXPECT_EQ(config.imSocketUrl(), QStringLiteral("ws://127.0.0.1:9001"));

    // Text that is no number gives the default port instead of zero or an error.
    config.setOverride(QStringLiteral("CRM_IM_SOCKET_PORT"), QStringLiteral("not a port"));
    EXPECT_EQ(config.imSocketPort(), 7272);

    {
        ScopedEnv env("CRM_REQUEST_TIMEOUT_MS", "1500");
        EXPECT_EQ(config.requestTimeoutMs(), 1500);
    }

    // Entries are trimmed and put in lower case, and the empty ones left by the trailing commas
    // are dropped, so two hosts remain.
    config.setOverride(QStringLiteral("CRM_WEB_COMMAND_HOSTS"), QStringLiteral(" Pages.Example, b.example,,"));
    EXPECT_EQ(config.webCommandHosts(), QStringList({"pages.example", "b.example"}));

    // Once the account root has a setting of its own it no longer follows the CRM root.
    config.setOverride(QStringLiteral("CRM_ROOT_ACCOUNT"), QStringLiteral("http://127.0.0.1:7000"));
    EXPECT_EQ(config.accountRoot(), QStringLiteral("http://127.0.0.1:7000"));
    EXPECT_NE(config.crmRoot(), config.accountRoot());

    // An unknown name gives an empty string rather than a failure.
    EXPECT_EQ(config.value(QStringLiteral("CRM_NO_SUCH_SETTING")), QString());
}

TEST_F(AppConfigTest, BuiltInSecretsAreMarked)
{
    const QStringList secrets{"CRM_CLIENT_SECRET",     "CRM_WECHAT_APP_SECRET", "CRM_CARD_SCAN_PIN",
                              "CRM_CARD_SCAN_USER",    "CRM_CARD_SCAN_PASSWORD", "CRM_VERSION_APP_KEY",
                              "CRM_MAP_SDK_KEY",       "CRM_AMAP_STATIC_MAP_KEY", "CRM_WEIBO_APP_KEY"};
    for (const QString& name : config.settingNames()) {
        // Compared for equality, so the test fails both when a listed secret is not marked and
        // when another setting is marked by mistake. A new secret setting must be added to the
        // list above.
        EXPECT_EQ(config.isSecret(name), secrets.contains(name)) << name.toStdString();
        EXPECT_FALSE(config.describe(name).isEmpty()) << name.toStdString();
    }
    EXPECT_EQ(config.secretValues().size(), secrets.size());
    EXPECT_TRUE(config.secretValues().contains(config.clientSecret()));
}

TEST_F(AppConfigTest, SecretsNeverReachTheLog)
{
    // Set before secretValues() is read, so the log is tried with this override in force.
    config.setOverride(QStringLiteral("CRM_WECHAT_APP_SECRET"), QStringLiteral("overridden-wx-secret"));
    // Writes each secret in five forms: in plain text, in a query string, percent-encoded, inside
    // a described map, and as JSON through the logging macro.
    for (const QString& secret : config.secretValues()) {
        DebugLog::log("f", 1, QStringLiteral("plain %1 text").arg(secret));
        DebugLog::log("f", 2, QStringLiteral("http://h/BCRService/BCR_VCF2?PIN=%1&user=%1&pass=%1&lang=15")
                                  .arg(secret));
        DebugLog::log("f", 3, QStringLiteral("http://h/q?u=%1").arg(QString::fromLatin1(QUrl::toPercentEncoding(secret))));
        DebugLog::log("f", 4, DebugLog::describe(QVariantMap{{"anything", secret}}));
        ZQObjectLog(this, QStringLiteral("{\"key\":\"%1\"}").arg(secret));
    }
    const QStringList lines = DebugLog::capturedLines();
    // Five lines for each secret, so nine secrets give 45. The exact count shows that no line was
    // dropped, which would otherwise hide a form that was never checked.
    ASSERT_EQ(lines.size(), config.secretValues().size() * 5);
    for (const QString& line : lines) {
        // Each line is held against all the secrets, not just the one it was written with.
        for (const QString& secret : config.secretValues())
            EXPECT_FALSE(line.contains(secret)) << line.toStdString();
        // The mask must be there too, so a line that merely lost its text does not pass.
        EXPECT_TRUE(line.contains(QStringLiteral("***"))) << line.toStdString();
    }
}

TEST_F(AppConfigTest, EveryVariableIsDocumented)
{
    // ctest names the source folder; run by hand, this file's own path does.
    QString source = qEnvironmentVariable("CRM_SOURCE_DIR");
    if (source.isEmpty())
        source = QFileInfo(QStringLiteral(__FILE__)).absolutePath() + QStringLiteral("/../..");
    QFile doc(source + "/docs/configuration.md");
    ASSERT_TRUE(doc.open(QIODevice::ReadOnly)) << doc.fileName().toStdString();
    const QString text = QString::fromUtf8(doc.readAll());
    // The name is searched for with its backticks, so a longer name that contains it does not
    // count as its entry.
    for (const QString& name : config.settingNames())
        EXPECT_TRUE(text.contains("`" + name + "`")) << name.toStdString();
}

} // namespace
