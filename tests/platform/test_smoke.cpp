/*
 * A single test that cannot fail once the test program builds and starts.
 */
#include <gtest/gtest.h>
TEST(Smoke, Runs) { EXPECT_TRUE(true); }
