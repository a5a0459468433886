#pragma once

#include "FakeReply.h"
#include "ServiceHost.h"
#include "TestCompression.h"

// The tests' name for the service host (demo/transport/ServiceHost.h): the
// same server the demo runs on, in the test's process; a test scripts its
// replies with on(), holds them with hold() and reads back the requests.
using FakeBackend = ServiceHost;
