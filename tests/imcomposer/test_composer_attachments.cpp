// The "more" panel and what it brings in.
#include "ComposerTest.h"

#include <gtest/gtest.h>

namespace {

} // namespace
