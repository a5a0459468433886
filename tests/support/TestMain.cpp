// The entry of every test executable: a quiet, repeatable process (offscreen
// screens, fixed locale and time zone, a throw-away home) and a fresh client
// state at the start of every test.
#include "AccountPlatformModel.h"
#include "CrmTest.h"
#include "foundation/UserDefaults.h"
#include "ui/UIWebView.h"
#include "ui/WebEngineSandbox.h"

#include <QApplication>
#include <QByteArrayList>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <gtest/gtest.h>

namespace {

// Resets before the fixture is constructed, so even tests that do not derive
// from CrmTest start fresh, and fixture members see the test's own state.
class ResetListener final : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override { CrmTest::resetForCurrentTest(); }
    void OnTestEnd(const ::testing::TestInfo&) override { CrmTest::testEnded(); }
};

void setChromiumFlags()
{
    WebEngineSandbox::prepareProcess();
    const QByteArrayList wanted{"--disable-gpu", "--disable-background-networking", "--no-first-run",
                                "--disable-component-update", "--disable-sync"};
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS").trimmed();
    for (const QByteArray& flag : wanted) {
        if (!flags.split(' ').contains(flag))
            flags += (flags.isEmpty() ? "" : " ") + flag;
    }
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// A home of its own for the whole process; the per-test data folders live in it.
void makeTemporaryHome(QTemporaryDir& home)
{
    if (!home.isValid()) {
        fprintf(stderr, "cannot create a temporary home: %s\n", qPrintable(home.errorString()));
        std::exit(2);
    }
    const QDir dir(home.path());
    const auto sub = [&dir](const char* name) {
        dir.mkpath(name);
        return dir.filePath(name).toLocal8Bit();
    };
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", sub(".config"));
    qputenv("XDG_DATA_HOME", sub(".local/share"));
    qputenv("XDG_CACHE_HOME", sub(".cache"));
    qputenv("XDG_STATE_HOME", sub(".local/state"));
    const QByteArray runtime = sub("runtime");
    QFile::setPermissions(QString::fromLocal8Bit(runtime),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", runtime);
    qputenv("CRM_DATA_DIR", sub("data"));
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    setChromiumFlags();
    qputenv("TZ", "Asia/Shanghai");
    tzset();
    qputenv("CRM_KEYCHAIN_BACKEND", "memory");
    // The test machine's position comes only from the tests (and the drive
    // scripts' "fix"): a source that never has a fix of its own and no
    // time-out unless a test sets one. The client under drive inherits both.
    qputenv("CRM_POSITION_SOURCE", "silent");
    qputenv("CRM_POSITION_TIMEOUT_MS", "0");

    QTemporaryDir home(QDir::tempPath() + "/crm-test-home-XXXXXX");
    makeTemporaryHome(home);

    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    UIWebView::prepareApplication();
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    QStandardPaths::setTestModeEnabled(true);
    // Every request of a test goes to 127.0.0.1: never through a proxy of the machine.
    QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);

    ::testing::InitGoogleTest(&argc, argv);
    // A test that names an unknown user or company of the account platform fails.
    AccountPlatformModel::setUnknownKeyReporter([](const QString& what) { ADD_FAILURE() << what.toStdString(); });
    ::testing::UnitTest::GetInstance()->listeners().Append(new ResetListener);
    const int result = RUN_ALL_TESTS();
    // Pending writes land now, while the temporary home still exists.
    UserDefaults::standard().synchronize();
    return result;
}
