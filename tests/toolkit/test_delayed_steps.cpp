// Delayed steps of a screen: they fire once in time, and the holder's end
// cancels what is still pending, on whichever clock is installed.
#include "CrmTest.h"
#include "ManualTimerClock.h"
#include "toolkit/base/DelayedSteps.h"

#include <gtest/gtest.h>
#include <memory>

namespace {

class DelayedStepsTest : public CrmTest {};

TEST_F(DelayedStepsTest, StepsFireInTheirOwnTimeAndLeaveTheList)
{
    ManualTimerClock clock;
    DelayedSteps steps;
    QStringList fired;
    steps.after(1.0, [&fired] { fired << "first"; });
    clock.advance(0.5);
    steps.after(1.0, [&fired] { fired << "second"; });
    EXPECT_EQ(steps.pendingCount(), 2);
    clock.advance(0.5);
    EXPECT_EQ(fired, QStringList{"first"});
    EXPECT_EQ(steps.pendingCount(), 1);
    clock.advance(0.5);
    EXPECT_EQ(fired, (QStringList{"first", "second"}));
    EXPECT_EQ(steps.pendingCount(), 0);
}

TEST_F(DelayedStepsTest, TheHoldersEndCancelsWhatIsPending)
{
    ManualTimerClock clock;
    bool fired = false;
    {
        DelayedSteps steps;
        steps.after(1.0, [&fired] { fired = true; });
        EXPECT_EQ(clock.pendingCount(), 1);
    }
    EXPECT_EQ(clock.pendingCount(), 0);
    clock.advance(2.0);
    EXPECT_FALSE(fired);
}

TEST_F(DelayedStepsTest, AClockUninstalledMeanwhileIsLeftAlone)
{
    auto steps = std::make_unique<DelayedSteps>();
    {
        ManualTimerClock clock;
        steps->after(1.0, [] {});
    }
    // The clock is gone; ending the holder must not reach it.
    steps.reset();
    SUCCEED();
}

} // namespace
