/*
 * Finds the session context by casting the application delegate at run time.
 */
#include "im/client/IMSessionContext.h"

#include "toolkit/base/Utils.h"

IMSessionContext* IMSessionContext::current() { return dynamic_cast<IMSessionContext*>(Utils::appDelegate()); }
