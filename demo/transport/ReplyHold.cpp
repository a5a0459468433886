/*
 * Stores held replies as callbacks and runs them later, all at once or singly by index.
 */
#include "ReplyHold.h"

#include "EventPump.h"

#include <utility>

bool ReplyHold::waitHeld(int count, int ms)
{
    return EventPump::until([&] { return waiting() >= count; }, ms);
}

void ReplyHold::release()
{
    held_ = false;
    // The list is emptied first, so a callback that holds another reply does not change the list
    // being walked.
    const QList<std::function<void()>> sending = std::exchange(waiting_, {});
    for (const auto& send : sending)
        send();
    Q_EMIT released();
}

void ReplyHold::releaseOne(int index)
{
    if (index < 0 || index >= waiting_.size())
        return;
    const std::function<void()> send = waiting_.takeAt(index);
    send();
}

void ReplyHold::keepWaiting(std::function<void()> send)
{
    waiting_.append(std::move(send));
    Q_EMIT replyHeld();
}
