#include "im/client/IMSessionContext.h"

#include "toolkit/Utils.h"

IMSessionContext* IMSessionContext::current() { return dynamic_cast<IMSessionContext*>(Utils::appDelegate()); }
