#pragma once

#include "FakeReply.h"
#include "RecordedRequest.h"

#include <QObject>
#include <functional>

class QTcpSocket;

// One client connection of the fake back end's HTTP/1.1 server: reads
// requests (Content-Length or chunked bodies, 100-continue), answers them one
// after the other on the connection, keeps it alive unless the client asks to
// close. Deletes itself when the socket disconnects.
class FakeHttpConnection final : public QObject {
    Q_OBJECT
public:
    // Records the request and chooses its reply; called on the main thread
    // when the request's turn has come.
    using Dispatcher = std::function<FakeReply(const RecordedRequest&)>;

    // A request whose body is longer than `maxBodyBytes` is answered 413 and
    // the connection closed without reading the body (0: no limit).
    FakeHttpConnection(QTcpSocket* socket, int id, Dispatcher dispatcher, QObject* parent,
                       qsizetype maxBodyBytes = 0);

    // Waiting delayed replies are abandoned; the socket is closed.
    void shutdown();

private:
    struct Pending {
        RecordedRequest request;
        bool closeAfter = false; // the client asked to close after this one
    };

    void readAvailable();
    bool takeRequest();
    void serveNext();
    void respond(const FakeReply& reply, const Pending& pending);

    QTcpSocket* socket_;
    int id_;
    Dispatcher dispatch_;
    QByteArray buffer_;
    QList<Pending> waiting_;
    bool busy_ = false;
    bool continueSent_ = false;
    bool refused_ = false;
    qsizetype maxBody_ = 0;

    void refuseTooLarge();
};
