#pragma once

#include "ReplyHold.h"

// The tests' name for a hold on the service host's replies
// (demo/transport/ReplyHold.h).
using FakeHold = ReplyHold;
