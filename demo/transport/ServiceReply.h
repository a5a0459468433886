#pragma once

#include "ReplyHold.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>

// What the service host answers to one request. The modifiers return a
// changed copy, so a reply reads as one expression:
//   ServiceHost::crmEnvelope(0, "", data).withDelay(200)
struct ServiceReply {
    int status = 200;
    QByteArray contentType = "application/json"; // empty: no Content-Type header
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers; // extra headers, sent as given
    int delayMs = 0;                              // answer this much later
    // Close the connection after the reply's head, before its body: the client
    // sees a connection closed mid-reply (RemoteHostClosedError), once. (A close
    // before any byte would make the client resend the request on its own.)
    bool dropConnection = false;
    // Set by ServiceHost when the reply's path is held: the reply waits
    // (after its delay) until the hold is released.
    QPointer<ReplyHold> hold;

    ServiceReply withStatus(int value) const
    {
        auto r = *this;
        r.status = value;
        return r;
    }
    ServiceReply withContentType(const QByteArray& value) const
    {
        auto r = *this;
        r.contentType = value;
        return r;
    }
    ServiceReply withBody(const QByteArray& value) const
    {
        auto r = *this;
        r.body = value;
        return r;
    }
    ServiceReply withHeader(const QByteArray& name, const QByteArray& value) const
    {
        auto r = *this;
        r.headers.append({name, value});
        return r;
    }
    ServiceReply withDelay(int ms) const
    {
        auto r = *this;
        r.delayMs = ms;
        return r;
    }
    ServiceReply dropped() const
    {
        auto r = *this;
        r.dropConnection = true;
        return r;
    }
};
