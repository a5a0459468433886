/*
 * Finds the messenger's account interface on the application's delegate by a runtime cast.
 */
#include "im/store/IMAccountContext.h"

#include "toolkit/base/Utils.h"

IMAccountContext* IMAccountContext::current() { return dynamic_cast<IMAccountContext*>(Utils::appDelegate()); }
