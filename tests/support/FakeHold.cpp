/*
 * Counts the replies parked on a hold and announces their release, with flag and count reset
 * before the signal.
 */
#include "FakeHold.h"

#include "EventPump.h"

bool FakeHold::waitHeld(int count, int ms)
{
    return EventPump::until([&] { return waiting_ >= count; }, ms);
}

void FakeHold::release()
{
    held_ = false;
    waiting_ = 0;
    Q_EMIT released();
}

void FakeHold::noteWaiting()
{
    ++waiting_;
    Q_EMIT replyHeld();
}
