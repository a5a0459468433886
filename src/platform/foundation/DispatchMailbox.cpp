#include "foundation/DispatchMailbox.h"

#include <QCoreApplication>
#include <QEvent>

namespace Dispatch {

void BlockQueue::push(std::function<void()> fn)
{
    std::lock_guard lock(mutex_);
    blocks_.push_back(std::move(fn));
}

std::function<void()> BlockQueue::takeOldest()
{
    std::lock_guard lock(mutex_);
    if (blocks_.empty()) return {};
    std::function<void()> block = std::move(blocks_.front());
    blocks_.pop_front();
    return block;
}

std::deque<std::function<void()>> BlockQueue::takeAll()
{
    std::lock_guard lock(mutex_);
    std::deque<std::function<void()>> all;
    all.swap(blocks_);
    return all;
}

Mailbox::Mailbox() = default;

// The dropped blocks are released here, on the destroying thread.
Mailbox::~Mailbox()
{
    blocks_.takeAll();
}

void Mailbox::post(std::function<void()> fn)
{
    if (!fn) return;
    blocks_.push(std::move(fn));
    QCoreApplication::postEvent(this, new QEvent(QEvent::MetaCall));
}

bool Mailbox::event(QEvent* event)
{
    if (event->type() != QEvent::MetaCall) return QObject::event(event);
    // Run and release outside the lock: a block may post again.
    if (std::function<void()> block = blocks_.takeOldest()) block();
    return true;
}

} // namespace Dispatch
