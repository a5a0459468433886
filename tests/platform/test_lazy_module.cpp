// The large frameworks are modules loaded on first use: the build tree's
// modules are found, a missing module or symbol gives nothing.
#include "PlatformTest.h"

#include "device/MediaModule.h"
#include "foundation/LazyModule.h"
#include "ui/WebEngineModule.h"

#include <gtest/gtest.h>

namespace {

TEST(LazyModule, FindsTheBuiltModulesAndNothingElse)
{
    EXPECT_NE(LazyModule::resolve("webengine", CRM_WEBENGINE_MODULE_ENTRY), nullptr);
    EXPECT_NE(LazyModule::resolve("media", CRM_MEDIA_MODULE_ENTRY), nullptr);
    EXPECT_NE(MediaModules::media(), nullptr);
    // Asked twice, the second answer comes from the loaded module.
    EXPECT_EQ(LazyModule::resolve("media", CRM_MEDIA_MODULE_ENTRY),
              LazyModule::resolve("media", CRM_MEDIA_MODULE_ENTRY));
    EXPECT_EQ(LazyModule::resolve("media", "noSuchSymbol"), nullptr);
    EXPECT_EQ(LazyModule::resolve("no_such_module", "anything"), nullptr);
    EXPECT_EQ(LazyModule::resolve("no_such_module", "anything"), nullptr);
}

} // namespace
