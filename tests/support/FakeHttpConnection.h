#pragma once

#include "FakeReply.h"
#include "RecordedRequest.h"

#include <QObject>
#include <functional>
#include <optional>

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
    // the connection closed without reading the body (0: no limit). A body
    // whose framing cannot be read (a chunk size that is not 1-16 hex digits,
    // a chunk beyond what is left of the limit, a Content-Length that is not
    // a number) is answered 400 and the connection closed.
    FakeHttpConnection(QTcpSocket* socket, int id, Dispatcher dispatcher, QObject* parent,
                       qsizetype maxBodyBytes = 0);

    // Waiting delayed replies are abandoned; the socket is closed.
    void shutdown();

private:
    struct Pending {
        RecordedRequest request;
        bool closeAfter = false; // the client asked to close after this one
    };
    // A request whose head has been read and whose body is still arriving.
    // The chunked decoder's place is kept across reads, so that a body sent
    // in many pieces is read once, not again from its start at every piece.
    struct Incoming {
        Pending pending;
        qsizetype length = -1; // Content-Length; -1 for a chunked body
        enum class Stage { Size, Data, Trailer } stage = Stage::Size;
        qsizetype pos = 0;       // the next byte of buffer_ to decode
        qsizetype chunkLeft = 0; // bytes of the current chunk (Stage::Data)
    };
    enum class Step { More, Done, Refused };

    void readAvailable();
    bool takeRequest();
    bool readHead();
    // Decodes what has arrived of the chunked body; Done with `*end` the end
    // of the whole message in buffer_.
    Step readChunks(Incoming& incoming, qsizetype* end);
    void finish(Incoming& incoming, qsizetype end);
    void serveNext();
    // Responds now, or when the reply's hold is released.
    void respondOrWait(const FakeReply& reply, const Pending& pending);
    void respond(const FakeReply& reply, const Pending& pending);
    // Answers `status` and closes the connection; nothing more of it is read.
    void refuse(int status, const QByteArray& text);

    QTcpSocket* socket_;
    int id_;
    Dispatcher dispatch_;
    QByteArray buffer_;
    std::optional<Incoming> incoming_;
    QList<Pending> waiting_;
    bool busy_ = false;
    bool continueSent_ = false;
    bool refused_ = false;
    qsizetype maxBody_ = 0;
};
