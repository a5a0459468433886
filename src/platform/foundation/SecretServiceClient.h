#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Synchronous access to the desktop's Secret Service through QtKeychain.
// QtKeychain's jobs are asynchronous: they run on a worker thread of their
// own and the caller waits for them a bounded time, so a Secret Service that
// is missing, locked or stuck never freezes the caller.
class SecretServiceClient final {
public:
    struct Entry {
        bool answered = false;            // false: the service failed or did not answer
        std::optional<QByteArray> data;   // empty when there is no such entry
    };

    // True when the Secret Service answers a read within about 2 s. Probed
    // once per process.
    static bool available();

    Entry read(const QString& key);
    bool write(const QString& key, const QByteArray& data);
    // True also when there was no such entry.
    bool remove(const QString& key);
};
