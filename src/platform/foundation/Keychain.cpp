/*
 * Holds byte items under (service, account) pairs in a map and writes changes through to one of
 * three stores: one that keeps nothing, a single file, or the Secret Service. The first use picks
 * a store and loads it into the map, and from then on lookups are answered from the map. Setting
 * or removing an item builds a changed copy of the map, hands it to the store and swaps it in once
 * the store reports success, so a failed write leaves the old items in place. One mutex covers all
 * this, store work included, so a slow store holds up other callers.
 */
#include "foundation/Keychain.h"

#include "foundation/AppFolders.h"
#include "foundation/PrivateFile.h"
#include "foundation/SecretServiceClient.h"

#include <QDataStream>
#include <QFile>
#include <QMap>
#include <QSet>

#include <memory>
#include <mutex>

namespace {

using ItemKey = std::pair<QString, QString>;   // service, account
using Items = QMap<ItemKey, QByteArray>;

const char kFileMagic[] = "CRM-KEYCHAIN";
// load() accepts this number alone, so a change to the layout that save() writes needs a new one.
constexpr quint32 kFileVersion = 1;
const char kIndexKey[] = "index";   // item keys always hold a "/", so this one is apart

} // namespace

// The stores are named, not file-local: Keychain::Impl, a member of the
// header's class, holds one.
namespace KeychainStores {

// Where items are kept. Each store writes synchronously and reports failure.
class Store {
public:
    // Impl owns its store through a Store pointer, so deleting it has to reach the derived class.
    virtual ~Store() = default;
    // Every item, or nothing when the store cannot be read.
    virtual std::optional<Items> load() = 0;
    // Writes the change of one item (`value` empty: removed); `all` is the
    // complete set after the change.
    virtual bool save(const Items& all, const ItemKey& changed,
                      const std::optional<QByteArray>& value) = 0;
    virtual bool clear(const Items& all) = 0;
};

// Keeps nothing itself: the map in Impl is the sole copy, and it is gone when the process ends or
// a backend is chosen again.
class MemoryStore final : public Store {
public:
    std::optional<Items> load() override { return Items(); }
    bool save(const Items&, const ItemKey&, const std::optional<QByteArray>&) override { return true; }
    bool clear(const Items&) override { return true; }
};

// Keeps all items in one file that each save rewrites whole, so it has no use for the changed key
// and value it is passed.
class FileStore final : public Store {
public:
    explicit FileStore(QString path) : path_(std::move(path)) {}

    std::optional<Items> load() override
    {
        const std::optional<QByteArray> bytes = PrivateFile::read(path_);
        // A missing file is an empty store, not a failure.
        if (!bytes) return Items();
        QDataStream in(*bytes);
        // Reader and writer pin the same stream format, so the bytes keep their meaning when a
        // newer Qt changes its default.
        in.setVersion(QDataStream::Qt_6_4);
        QByteArray magic;
        quint32 version = 0;
        quint32 count = 0;
        in >> magic >> version >> count;
        Items items;
        // The status check ends the loop at the first short read, so a damaged count in the
        // billions does not keep it running past the end of the data.
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString service, account;
            QByteArray data;
            in >> service >> account >> data;
            items.insert({service, account}, data);
        }
        // Tested after the loop, so a file cut off in its fourth item gives no items at all, not
        // the first three as if they were complete.
        if (magic != kFileMagic || version != kFileVersion || in.status() != QDataStream::Ok) {
            qWarning("Keychain: %s is unreadable", qPrintable(path_));
            return std::nullopt;
        }
        return items;
    }

    bool save(const Items& all, const ItemKey&, const std::optional<QByteArray>&) override
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << QByteArray(kFileMagic) << kFileVersion << quint32(all.size());
        for (auto it = all.cbegin(); it != all.cend(); ++it) {
            out << it.key().first << it.key().second << it.value();
        }
        return PrivateFile::write(path_, bytes);
    }

    bool clear(const Items&) override { return !QFile::exists(path_) || QFile::remove(path_); }

    const QString& path() const { return path_; }

private:
    QString path_;
};

// One Secret Service entry per item under the key "service/account" (a "/"
// or "%" inside the service is escaped so that keys cannot collide), and one
// entry holding the index of items, which listing and reset need.
class SecretStore final : public Store {
public:
    // The index is read first, as it alone tells which entries exist. No answer fails the load,
    // while an answer without data means that no index has been written yet and gives an empty
    // set.
    std::optional<Items> load() override
    {
        const SecretServiceClient::Entry index = client_.read(QString::fromLatin1(kIndexKey));
        if (!index.answered) return std::nullopt;
        Items items;
        for (const ItemKey& key : decodeIndex(index.data)) {
            const SecretServiceClient::Entry entry = client_.read(entryKey(key));
            if (entry.data) items.insert(key, *entry.data);
        }
        return items;
    }

    bool save(const Items& all, const ItemKey& changed,
              const std::optional<QByteArray>& value) override
    {
        // The entry comes before the index, so a new item is listed only once its data is stored.
        // If a removal gets no further than the entry, the index names an item that is gone, which
        // load() leaves out.
        const bool stored = value ? client_.write(entryKey(changed), *value)
                                  : client_.remove(entryKey(changed));
        return stored && client_.write(QString::fromLatin1(kIndexKey), encodeIndex(all.keys()));
    }

    bool clear(const Items& all) override
    {
        bool ok = true;
        // remove() stands before "&& ok", so one failure is remembered but does not keep the
        // remaining entries from being removed.
        for (auto it = all.cbegin(); it != all.cend(); ++it) ok = client_.remove(entryKey(it.key())) && ok;
        return client_.remove(QString::fromLatin1(kIndexKey)) && ok;
    }

private:
    // "%" is escaped before "/", since the other order would escape the "%" of each new "%2F"
    // again. Service "a/b" with account "c" gives "a%2Fb/c", while service "a" with account "b/c"
    // gives "a/b/c". The account can stay as it is, because the first "/" ends the service.
    static QString entryKey(const ItemKey& key)
    {
        QString service = key.first;
        service.replace(QLatin1Char('%'), QLatin1String("%25")).replace(QLatin1Char('/'), QLatin1String("%2F"));
        return service + QLatin1Char('/') + key.second;
    }

    static QByteArray encodeIndex(const QList<ItemKey>& keys)
    {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << quint32(keys.size());
        for (const ItemKey& key : keys) out << key.first << key.second;
        return bytes;
    }

    static QList<ItemKey> decodeIndex(const std::optional<QByteArray>& bytes)
    {
        QList<ItemKey> keys;
        if (!bytes) return keys;
        QDataStream in(*bytes);
        in.setVersion(QDataStream::Qt_6_4);
        quint32 count = 0;
        in >> count;
        for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
            QString service, account;
            in >> service >> account;
            if (in.status() == QDataStream::Ok) keys.append({service, account});
        }
        return keys;
    }

    SecretServiceClient client_;
};

} // namespace KeychainStores

namespace {

QString keychainFilePath()
{
    return AppFolders::library() + QStringLiteral("/keychain.dat");
}

} // namespace

struct Keychain::Impl {
    mutable std::mutex mutex;
    bool initialised = false;
    // The store in use after any fallback, which may differ from the one asked for.
    Backend backend = Backend::Memory;
    std::unique_ptr<KeychainStores::Store> store;
    Items items;

    // Both with mutex held.
    void ensureInitialised();
    void choose(Backend requested);
};

void Keychain::Impl::ensureInitialised()
{
    if (initialised) return;
    const QString configured = qEnvironmentVariable("CRM_KEYCHAIN_BACKEND").trimmed().toLower();
    if (configured == QLatin1String("memory")) {
        choose(Backend::Memory);
    } else if (configured == QLatin1String("file")) {
        choose(Backend::File);
    } else {
        // "secret", or nothing configured: the Secret Service when it answers.
        choose(Backend::SecretService);
    }
}

// Sets the flag itself, so that after an early useBackend() call ensureInitialised() does not
// choose again. Items in the previous store stay there and are not carried over.
void Keychain::Impl::choose(Backend requested)
{
    initialised = true;
    // available() probes once per process and keeps the answer, so a service that starts later is
    // not picked up.
    if (requested == Backend::SecretService && !SecretServiceClient::available()) {
        requested = Backend::File;
    }
    backend = requested;
    switch (requested) {
    case Backend::Memory: store = std::make_unique<KeychainStores::MemoryStore>(); break;
    case Backend::File: store = std::make_unique<KeychainStores::FileStore>(keychainFilePath()); break;
    case Backend::SecretService: store = std::make_unique<KeychainStores::SecretStore>(); break;
    }
    items = store->load().value_or(Items());
}

Keychain::Keychain() : d_(new Impl) {}

Keychain& Keychain::shared()
{
    // Never destroyed: the stores hold nothing that needs a final write.
    static Keychain* keychain = new Keychain;
    return *keychain;
}

// Replaces an item already under this key. Empty `data` is stored as an item of no bytes; it is
// not a removal, which the store recognises by std::nullopt.
bool Keychain::setItem(const QString& service, const QString& account, const QByteArray& data)
{
    std::lock_guard lock(d_->mutex);
    d_->ensureInitialised();
    const ItemKey key{service, account};
    Items next = d_->items;
    next.insert(key, data);
    if (!d_->store->save(next, key, data)) return false;
    d_->items = std::move(next);
    return true;
}

std::optional<QByteArray> Keychain::item(const QString& service, const QString& account) const
{
    std::lock_guard lock(d_->mutex);
    d_->ensureInitialised();
    const auto it = d_->items.constFind({service, account});
    if (it == d_->items.cend()) return std::nullopt;
    return it.value();
}

// False means either that there was no such item, and the store was not touched, or that the store
// could not remove it.
bool Keychain::removeItem(const QString& service, const QString& account)
{
    std::lock_guard lock(d_->mutex);
    d_->ensureInitialised();
    const ItemKey key{service, account};
    if (!d_->items.contains(key)) return false;
    Items next = d_->items;
    next.remove(key);
    if (!d_->store->save(next, key, std::nullopt)) return false;
    d_->items = std::move(next);
    return true;
}

// Takes no lock here: setItem() does, and the mutex is not recursive.
bool Keychain::setString(const QString& service, const QString& account, const QString& value)
{
    return setItem(service, account, value.toUtf8());
}

// A missing item and a stored empty text both come back empty; item() tells them apart.
QString Keychain::string(const QString& service, const QString& account) const
{
    const std::optional<QByteArray> data = item(service, account);
    return data ? QString::fromUtf8(*data) : QString();
}

Keychain::Backend Keychain::backend() const
{
    std::lock_guard lock(d_->mutex);
    d_->ensureInitialised();
    return d_->backend;
}

void Keychain::useBackend(Backend backend)
{
    std::lock_guard lock(d_->mutex);
    d_->items.clear();
    d_->choose(backend);
}

QString Keychain::filePath() const
{
    std::lock_guard lock(d_->mutex);
    // Works before first use as well: the store pointer is then null, the cast gives null, and the
    // default path is returned without loading anything.
    if (const auto* file = dynamic_cast<const KeychainStores::FileStore*>(d_->store.get())) return file->path();
    return keychainFilePath();
}

void Keychain::reset()
{
    std::lock_guard lock(d_->mutex);
    // The items must be loaded before clear(), because SecretStore removes the entries that the
    // map names.
    d_->ensureInitialised();
    d_->store->clear(d_->items);
    d_->items.clear();
}
