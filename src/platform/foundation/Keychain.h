#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Generic keychain items by service and account. Synchronous and
// thread-safe: an in-memory copy is written through to the backing store.
// The store is the desktop's Secret Service when one answers a bounded probe,
// otherwise a file readable by the user alone in the data folder; tests use
// an in-memory store.
class Keychain final {
public:
    enum class Backend { Memory, File, SecretService };

    static Keychain& shared();

    bool setItem(const QString& service, const QString& account, const QByteArray& data);
    std::optional<QByteArray> item(const QString& service, const QString& account) const;
    bool removeItem(const QString& service, const QString& account);

    // Text helpers over the same items.
    bool setString(const QString& service, const QString& account, const QString& value);
    QString string(const QString& service, const QString& account) const;

    Backend backend() const;
    // Chooses the backend (tests pick Memory); drops the in-memory copy and
    // loads the chosen store.
    void useBackend(Backend backend);
    // The file of the File backend.
    QString filePath() const;
    // Removes every item (tests).
    void reset();

private:
    Keychain();
    struct Impl;
    Impl* d_;
};
