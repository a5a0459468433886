// The work map on a device that cannot locate says so instead of waiting
// for a fix that never comes.
#include "WorkAppTest.h"

#include "foundation/AppConfig.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

// Opens the work map twice, once with no position source and once with a silent one under a 50 ms
// timeout, and expects the same failure toast both times. Each pass ends back on the navigation's
// first screen.
class WorkMapWithoutFix : public WorkAppTest {};

TEST_F(WorkMapWithoutFix, TheMapSaysLocatingFailed)
{
    const struct {
        const char* name;
        bool scripted;
        const char* source;
        const char* timeoutMs;
    } cases[] = {
        {"no position source", false, "none", "0"},
        {"no fix in time", true, "silent", "50"},
    };
    // The deleter runs at scope end even for a null pointer, so scripting is back on even when an
    // ASSERT returns early.
    const std::shared_ptr<void> rescript(nullptr, [](void*) { CLLocationManager::setScripted(true); });
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CLLocationManager::setScripted(c.scripted);
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_SOURCE"), QString::fromLatin1(c.source));
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_TIMEOUT_MS"), QString::fromLatin1(c.timeoutMs));
        ZQWorkViewController* map = openWorkMap();
        ASSERT_NE(map, nullptr);
        ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("定位失败"); }));
        ScreenDriver::screenshot(QStringLiteral("work_map_without_fix_%1.png").arg(&c - cases));
        // A toast left from the first case would satisfy the second case's wait at once.
        driver.dismissToasts();
        ASSERT_TRUE(backTo(workNavigation()->viewControllers().value(0)));
    }
}

} // namespace
