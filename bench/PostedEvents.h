#pragma once

#include <QCoreApplication>
#include <QEvent>

// What a screen's event loop delivers between two turns: the posted events
// and the deletions asked for. A benchmark that runs no loop calls it where
// a screen would return to its loop, so what piles up there is paid for as
// a screen pays for it.
inline void deliverPostedEvents()
{
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
