// A check-in on a device that cannot locate ends in the check-in's own
// failure: the wait panel goes, nothing is sent and the screen is usable.
#include "DetailHeadsTest.h"

#include "foundation/AppConfig.h"
#include "ui/UIPresenter.h"

#include <gtest/gtest.h>

namespace {

const QString kSign = QString::fromLatin1(CrmModel::kSignPath);

class CheckInWithoutFix : public DetailHeadsTest {};

TEST_F(CheckInWithoutFix, TheCheckInSaysItCannotLocateAndLetsTheUserGoOn)
{
    ASSERT_TRUE(onCrmRoot());
    // Three ways to end up without a position. The silent source relies on its timeout, and 50 ms
    // lets that run out quickly.
    const struct {
        const char* name;
        const char* source;
        const char* timeoutMs;
    } cases[] = {
        {"no position source", "none", "0"},
        {"the source fails", "failing", "0"},
        {"no fix in time", "silent", "50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both overrides are set on each pass, so no case runs with a value left from the one
        // before.
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_SOURCE"), QString::fromLatin1(c.source));
        AppConfig::shared().setOverride(QStringLiteral("CRM_POSITION_TIMEOUT_MS"), QString::fromLatin1(c.timeoutMs));
        // The index in the array makes the ids cf0, cf1 and cf2, one customer per case.
        const QString id = QStringLiteral("cf%1").arg(&c - cases);
        // The customer has both coordinates, so the device is the one side without a position.
        addCustomer(id, QStringLiteral("签到客户"), QStringLiteral("39.9834"), managerId());
        auto* screen = openHead<ZQCustomerDetailViewController>(0, id);
        ASSERT_NE(screen, nullptr);
        // The backend keeps the requests of earlier passes, so the test compares with a count
        // taken just before the tap.
        const qsizetype before = backend.requestsTo(kSign).size();
        ASSERT_TRUE(driver.tap(button(screen, 2)));
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("定位失败, 无法签到"); }));
        EXPECT_FALSE(driver.toastText().contains(QStringLiteral("签到中...")));
        EXPECT_EQ(backend.requestsTo(kSign).size(), before);
        ScreenDriver::screenshot(QStringLiteral("detail_check_in_without_fix_%1.png").arg(&c - cases));
        // The check-in can be tried again, and "back" leaves the screen.
        UIPresenter::sharePresenter().dismissAllForTesting();
        ASSERT_TRUE(driver.tap(button(screen, 2)));
        // The first alert was dismissed above, so a matching message now can only come from the
        // second tap.
        ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("定位失败, 无法签到"); }));
        UIPresenter::sharePresenter().dismissAllForTesting();
        ASSERT_TRUE(driver.back());
        EXPECT_TRUE(pumpUntil([&] { return crmTop() != screen; }));
    }
}

} // namespace
