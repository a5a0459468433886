#pragma once

#include "im/store/IMAccountContext.h"

class KPLWebSocketOperation;

// The messenger's channel as the application's delegate holds it.
class IMSessionContext : public IMAccountContext {
public:
    virtual KPLWebSocketOperation* websocket() const = 0;

    // The application's delegate as an IMSessionContext; null while it has none.
    static IMSessionContext* current();
};
