#pragma once

#include "ReplyHold.h"
#include "ServiceCompression.h"
#include "ServiceHost.h"
#include "ServiceReply.h"

// The names the services' models (service/, DemoDataSet*) were written
// against while this transport lived with the tests. They include this
// header in place of the old ones until their code says ServiceHost,
// ServiceReply, ReplyHold and ServiceCompression; then it goes.
using FakeBackend = ServiceHost;
using FakeReply = ServiceReply;
using FakeHold = ReplyHold;
namespace TestCompression = ServiceCompression;
