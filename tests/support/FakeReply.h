#pragma once

#include "FakeHold.h"
#include "ServiceReply.h"

// The tests' name for a reply of the service host (demo/transport/ServiceReply.h).
using FakeReply = ServiceReply;
