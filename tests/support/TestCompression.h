#pragma once

#include "ServiceCompression.h"

// The tests' name for the services' zlib and gzip coding
// (demo/transport/ServiceCompression.h).
namespace TestCompression = ServiceCompression;
