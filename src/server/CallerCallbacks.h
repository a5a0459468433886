#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

// A callback a screen handed to an operation whose own steps (storing a
// reply, a follow-up request) run whatever became of the screen: never empty,
// and skipped once `context` (the screen), when one is given, is destroyed.
template <typename... Args>
std::function<void(Args...)> callerCallback(QObject* context, std::function<void(Args...)> callback)
{
    if (!callback)
        callback = [](Args...) {};
    if (!context)
        return callback;
    return [owner = QPointer<QObject>(context), callback = std::move(callback)](Args... args) {
        if (owner)
            callback(args...);
    };
}
