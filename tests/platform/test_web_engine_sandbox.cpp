// Run as root, the web engine is told to go without its sandbox (it will
// not start one for root); any other user keeps it.
#include "foundation/DebugLog.h"
#include "ui/WebEngineSandbox.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// The switch goes at the end after a single space, with outer spaces trimmed: " --disable-gpu "
// becomes "--disable-gpu --no-sandbox". If it is already there, the flags keep their order and it
// is not added twice. For other users the flags come back unchanged.
TEST(WebEngineSandbox, OnlyRootGetsTheNoSandboxSwitchAndOnlyOnce)
{
    const struct {
        const char* flags;
        bool root;
        const char* expected;
    } cases[] = {
        {"", true, "--no-sandbox"},
        {"--disable-gpu", true, "--disable-gpu --no-sandbox"},
        {" --disable-gpu ", true, "--disable-gpu --no-sandbox"},
        {"--no-sandbox --disable-gpu", true, "--no-sandbox --disable-gpu"},
        {"--disable-gpu", false, "--disable-gpu"},
        {"", false, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.flags) + (c.root ? " as root" : " as a user"));
        EXPECT_EQ(WebEngineSandbox::flagsFor(QByteArray(c.flags), c.root), QByteArray(c.expected));
    }
}

TEST(WebEngineSandbox, AProcessRunAsRootAddsTheSwitchToTheEnginesFlagsAndLogsIt)
{
    // The switch is expected only under an effective user id of 0, so other users skip the test.
    if (geteuid() != 0)
        GTEST_SKIP() << "not run as root";
    const QByteArray kept = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu");
    // Emptied first, so that the line found below was logged by this call.
    DebugLog::clearCaptured();
    EXPECT_TRUE(WebEngineSandbox::prepareProcess());
    EXPECT_EQ(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS"), QByteArray("--disable-gpu --no-sandbox"));
    EXPECT_TRUE(DebugLog::capturedLines().join(QLatin1Char('\n')).contains(QStringLiteral("--no-sandbox")));
    // Environment variables belong to the whole process, so the earlier flags are put back for the
    // tests that follow.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", kept);
}

} // namespace
