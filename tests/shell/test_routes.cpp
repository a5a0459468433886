#include "routes/Route.h"

#include <gtest/gtest.h>

// Every route that some code calls or sets is set by the feature that owns its
// screen: the whole library is linked, so each opener's and each owner's code
// is here.
TEST(Routes, EveryRouteThatIsCalledIsSetByItsFeature)
{
    EXPECT_GT(RouteTable::declared().size(), 20) << "the routes' declarations were not linked";
    QStringList unset = RouteTable::unset();
    unset.removeIf([](const QString& name) { return name.startsWith(QStringLiteral("Test::")); });
    EXPECT_EQ(unset, QStringList());
}

namespace {
struct Echo : Route<Echo, int(int)> {
    static constexpr const char* kName = "Test::echo";
};
}

TEST(Routes, AStubStandsInWhileItLivesAndAnUnsetRouteDoesNothing)
{
    EXPECT_EQ(Echo::call(4), 0);
    EXPECT_TRUE(RouteTable::unset().contains(QStringLiteral("Test::echo")));
    Echo::set([](int v) { return v * 2; });
    EXPECT_EQ(Echo::call(4), 8);
    {
        RouteStub<Echo> stub([](int v) { return v + 1; });
        EXPECT_EQ(Echo::call(4), 5);
    }
    EXPECT_EQ(Echo::call(4), 8);
    Echo::set({});
}
