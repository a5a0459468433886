// The position picker.
#include "ComposerTest.h"

#include <gtest/gtest.h>

namespace {

} // namespace
