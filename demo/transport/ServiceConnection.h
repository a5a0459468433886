#pragma once

#include "RecordedRequest.h"
#include "ServiceReply.h"

#include <QObject>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

class QTcpSocket;

class ServiceConnection;

// What the connections of one server hold of requests not yet answered,
// together, and the bound on it: a connection reads no more than is left
// (its client's sends wait in the system's buffers) until an answer or a
// close makes room. A body of known length takes its room whole before it
// is read, so that bodies begun never wait on each other; a chunked body
// takes what it reads, and the request deadline ends one that cannot arrive
// whole.
//
// The connections that stopped for want of room wait in a queue, and freed
// room goes to the one that stopped first: were they all woken at once,
// whichever the event loop served first would take it, and one that had
// waited longer could be left with half a body it cannot finish.
struct SharedReadAhead {
    qsizetype limit = 0; // 0: no bound
    qsizetype held = 0;
    // Oldest first; a connection leaves the queue before it is destroyed.
    QList<ServiceConnection*> waiting{};

    qsizetype room() const;
    // What `connection` may take now: nothing while another waits before it.
    qsizetype roomFor(const ServiceConnection* connection) const;
    // Puts `connection` at the end of the queue, unless it is in it already.
    void wait(ServiceConnection* connection);
    // Takes `connection` out of the queue; the next in line is woken when
    // there is room for it.
    void leave(ServiceConnection* connection);
    // Room was made: the first in line reads again.
    void wake();
};

// One client connection of the service host's HTTP/1.1 server: reads
// requests (Content-Length or chunked bodies, 100-continue), answers them one
// after the other on the connection, keeps it alive unless the client asks to
// close. Deletes itself when the socket disconnects.
//
// What a connection holds stays bounded: a few requests are read ahead while
// one is answered (then nothing more is read until one is done, so a client
// that sends requests faster than they are answered waits on its own
// socket); the next request is answered from the event loop, never from the
// previous answer; a chunked body's framing (its extensions and trailer
// lines) has a total limit; a connection with nothing to answer closes
// after its idle time; a request has a deadline to arrive whole; and the
// connections of one server share a bound on what they hold together
// (SharedReadAhead).
class ServiceConnection final : public QObject {
    Q_OBJECT
public:
    // Records the request and chooses its reply; called on the main thread
    // when the request's turn has come.
    using Dispatcher = std::function<ServiceReply(const RecordedRequest&)>;

    struct Limits {
        // A request whose body is longer is answered 413 and the connection
        // closed without reading the body (0: no limit). A body whose framing
        // cannot be read (a chunk size that is not 1-16 hex digits, a chunk
        // beyond what is left of the limit, a Content-Length that is not a
        // number, two of them, or one beside a chunked coding) is answered
        // 400 and the connection closed.
        qsizetype maxBodyBytes = 0;
        // A connection with no reply to send (none chosen, delayed or held)
        // that receives nothing for this long is closed (0: never).
        int idleTimeoutMs = 0;
        // A request that has begun to arrive and is not whole this long
        // after is answered 408 and the connection closed (0: no deadline).
        // It runs while no reply is due on the connection, so a request
        // read ahead behind an answer is not timed for it.
        // It runs too while a request waits unread for room in the shared
        // read-ahead; that one is answered 503.
        int requestDeadlineMs = 0;
        // A connection whose client takes nothing of the answers sent to it
        // for this long is closed, its answers and the requests behind them
        // dropped (0: never).
        int writeDeadlineMs = 0;
        // Shared by the connections of one server (null: no bound).
        std::shared_ptr<SharedReadAhead> readAhead{};
    };

    // Requests read ahead of the one being answered; beyond them nothing
    // more is read from the connection until one is answered.
    static constexpr int kMaxWaitingRequests = 4;
    // The chunk extensions and trailer lines of one request, in all; more
    // is answered 400 (they are read and dropped, but each has to be looked at).
    static constexpr qsizetype kMaxFramingBytes = 64 * 1024;

    ServiceConnection(QTcpSocket* socket, int id, Dispatcher dispatcher, QObject* parent,
                      const Limits& limits);
    ~ServiceConnection() override;

    // Waiting delayed replies are abandoned; the socket is closed.
    void shutdown();
    // Whether no reply is being chosen, delayed, held or waits to be chosen:
    // closing it loses no answer (a request still arriving is lost).
    bool hasNoReplyDue() const { return !busy_ && waiting_.isEmpty(); }
    // Whether answers written to it wait for its client to take them.
    bool answersUnsent() const;
    // Whether it may be closed to make room for a new connection: it has no
    // reply due, or its client leaves its answers untaken (it reads nothing
    // more meanwhile, and is closed at its write deadline anyway).
    bool isStale() const { return hasNoReplyDue() || answersUnsent(); }
    // The bytes received and not yet answered: the unread input, the body
    // read so far and the bodies of the requests waiting their turn.
    qsizetype heldBytes() const;
    // When something last arrived on it, was answered on it or was taken by
    // its client, as an order (a higher number is later): the stalest
    // connection goes first for a new one.
    qint64 lastActivity() const { return lastActivity_; }
    // Closes the connection at once, whatever it was doing (for one that
    // has no reply due: its idle time is up, or its place is needed).
    void closeNow();

    // Sends what was written to `socket`, ends its sending side, and reads
    // and drops what the client still sends until it closes (a few seconds
    // at most): closing with input unread would reset the connection, and
    // the client could lose the answer it was sent.
    static void closeAfterWriting(QTcpSocket* socket);

private:
    struct Pending {
        RecordedRequest request;
        bool closeAfter = false; // the client asked to close after this one
    };
    // A request whose head has been read and whose body is still arriving.
    // Each byte is decoded once: what is decoded leaves buffer_, so that a
    // body sent in many pieces is not read again from its start at every
    // piece, and buffer_ holds only what is not decoded yet.
    struct Incoming {
        Pending pending;
        qsizetype length = -1; // Content-Length; -1 for a chunked body
        enum class Stage { Size, Data, DataEnd, Trailer } stage = Stage::Size;
        qsizetype chunkLeft = 0;    // bytes of the current chunk still to come (Stage::Data)
        qsizetype framingBytes = 0; // chunk extensions and trailer lines so far
        bool reserved = false;      // its whole Content-Length is counted in the shared read-ahead
    };
    enum class Step { More, Done, Refused };

    friend struct SharedReadAhead;

    void readAvailable();
    // Reads and serves again from the event loop (after an answer, once the
    // socket has written what it held, or when room was made for it).
    void resumeLater();
    bool takeRequest();
    bool readHead();
    // Decodes what has arrived of the chunked body; Done when the whole
    // message has been read.
    Step readChunks(Incoming& incoming);
    void finish(Incoming& incoming);
    void serveNext();
    // Responds now, or when the reply's hold is released.
    void respondOrWait(const ServiceReply& reply, const Pending& pending);
    void respond(const ServiceReply& reply, const Pending& pending);
    // Answers `status` and closes the connection; nothing more of it is read.
    void refuse(int status, const QByteArray& text);
    // Ends the connection's work before it closes: nothing more is read or
    // served, its timers stop, and what it held (unread input, the request
    // arriving, those waiting) is dropped and given back to the shared
    // read-ahead.
    void dropState();
    // Brings the shared read-ahead to what this connection holds now.
    void account();
    // What this connection may read now before it has to wait for room.
    qsizetype roomToRead() const;
    // Leaves the queue for room (it is closing, or reads on).
    void stopWaitingForRoom();
    // Takes room in the shared read-ahead for the whole of a body of known
    // length before it is read, so that a body begun is never held back
    // half-read for want of room (two of them would wait on each other);
    // false, and nothing more is read, while there is not enough.
    bool reserveBody(Incoming& incoming);
    // Runs the request deadline while a request is arriving and no reply is due.
    void updateDeadline();
    void noteActivity();

    QTcpSocket* socket_;
    int id_;
    Dispatcher dispatch_;
    QByteArray buffer_;
    std::optional<Incoming> incoming_;
    QList<Pending> waiting_;
    bool busy_ = false;
    bool continueSent_ = false;
    bool refused_ = false;
    bool resumeQueued_ = false;
    bool waitingForRoom_ = false;
    qsizetype accounted_ = 0; // what this connection counts in the shared read-ahead
    qint64 lastActivity_ = 0;
    Limits limits_;
    QTimer idle_;
    QTimer deadline_;
    QTimer write_; // the write deadline, while answers are unsent
};
