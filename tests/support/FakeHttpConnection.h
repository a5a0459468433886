#pragma once

#include "ServiceConnection.h"

// The tests' names for a connection of the service host and the read-ahead
// its connections share (demo/transport/ServiceConnection.h).
using FakeHttpConnection = ServiceConnection;
using FakeReadAhead = SharedReadAhead;
