/*
 * Keeps a map of settings in memory and mirrors it to one file. Getters look a value up under a
 * mutex and convert it; setters bring the value to a storable kind, return early when nothing
 * would change, and otherwise mark the map dirty. The first change starts a background thread that
 * waits briefly and then writes the whole map. Explicit synchronisation, application exit and
 * destruction use the same flush. Code that needs both locks takes writeMutex before mutex.
 */
#include "foundation/UserDefaults.h"

#include "foundation/AppFolders.h"
#include "foundation/PrivateFile.h"
#include "foundation/VariantKinds.h"

#include <QCoreApplication>
#include <QDataStream>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

constexpr auto kFlushDelay = std::chrono::milliseconds(100);
// decode() checks this text and the version before it reads the map. Changing either makes
// existing files unreadable, and load() then starts with an empty store.
const char kFileMagic[] = "CRM-USER-DEFAULTS";
constexpr quint32 kFileVersion = 1;

// A flag is not counted as a number, so getters that accept flags test for Bool as well.
bool isNumber(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong:
    case QMetaType::ULongLong: case QMetaType::Long: case QMetaType::ULong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Double:
    case QMetaType::Float: case QMetaType::Char: case QMetaType::SChar: case QMetaType::UChar:
        return true;
    default:
        return false;
    }
}

// Brings a value to the property-list kinds the file holds: text, number,
// flag, date, data, list and dictionary. Nulls (an invalid variant, a JSON
// null) give an invalid result and are left out of lists and dictionaries.
QVariant plistValue(const QVariant& value)
{
    // A JSON null ends here on its second pass, once toVariant() has made it a null variant. A
    // null QString inside a variant does not count as null in Qt 6, so it is stored as empty text.
    if (!value.isValid() || value.isNull()) return {};
    switch (value.typeId()) {
    case QMetaType::QString: case QMetaType::QByteArray: case QMetaType::Bool:
    case QMetaType::QDateTime:
        return value;
    case QMetaType::QDate:
        // A plain date is kept as the first moment of that day in local time and reads back as a
        // date with time.
        return QDateTime(value.toDate().startOfDay());
    case QMetaType::QJsonValue:
        return plistValue(value.toJsonValue().toVariant());
    case QMetaType::QJsonObject:
        return plistValue(value.toJsonObject().toVariantMap());
    case QMetaType::QJsonArray:
        return plistValue(value.toJsonArray().toVariantList());
    case QMetaType::QJsonDocument: {
        const QJsonDocument doc = value.toJsonDocument();
        // A document that is not an array is taken as an object, so an empty document becomes an
        // empty dictionary.
        return plistValue(doc.isArray() ? QVariant(doc.array().toVariantList())
                                        : QVariant(doc.object().toVariantMap()));
    }
    // String lists leave as QVariantList, the one type arrayForKey() accepts. Dropped nulls close
    // the gap: [1, null, 3] is stored as [1, 3].
    case QMetaType::QStringList: case QMetaType::QVariantList: {
        QVariantList list;
        const QVariantList source = value.toList();
        for (const QVariant& element : source) {
            QVariant kept = plistValue(element);
            if (kept.isValid()) list.append(kept);
        }
        return list;
    }
    // A hash leaves as a QVariantMap, whose sorted keys make equal contents encode to equal bytes,
    // as storedAlike() needs.
    case QMetaType::QVariantMap: case QMetaType::QVariantHash: {
        QVariantMap map;
        const QVariantMap source = value.toMap();
        for (auto it = source.cbegin(); it != source.cend(); ++it) {
            QVariant kept = plistValue(it.value());
            if (kept.isValid()) map.insert(it.key(), kept);
        }
        return map;
    }
    default:
        break;
    }
    // Tested before the text conversion below, because numbers convert to text too and would lose
    // their type.
    if (isNumber(value)) return value;
    // Anything else that reads as text (an address, a character) is kept as text.
    if (value.canConvert<QString>()) return value.toString();
    qWarning("UserDefaults: a value of type %s cannot be stored", value.typeName());
    return {};
}

// The order of magic, version and map must match decode(). The pinned stream version keeps the
// layout the same when a newer Qt builds the program.
QByteArray encode(const QVariantMap& values)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_4);
    out << QByteArray(kFileMagic) << kFileVersion << values;
    return bytes;
}

// Whether the file would hold `a` and `b` as the same bytes (same kinds all
// the way down, a date in the same zone): setting such a value again changes
// nothing, and the file is left alone. Every start sets keys to what they
// already hold, and a needless write waits for the disk.
bool storedAlike(const QVariant& a, const QVariant& b)
{
    if (a.metaType() != b.metaType()) return false;
    const auto bytesOf = [](const QVariant& value) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << value;
        return bytes;
    };
    // Bytes tell apart what == would not: 12:00 UTC and 13:00 at +01:00 are the same instant but
    // are stored differently.
    return bytesOf(a) == bytesOf(b);
}

std::optional<QVariantMap> decode(const QByteArray& bytes)
{
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    quint32 version = 0;
    QVariantMap values;
    in >> magic >> version;
    // An empty or cut-off header fails here too, since the magic stays empty or the version stays
    // 0.
    if (magic != kFileMagic || version != kFileVersion) return std::nullopt;
    in >> values;
    // A map cut short shows only in the stream status; the part already read is thrown away.
    if (in.status() != QDataStream::Ok) return std::nullopt;
    return values;
}

QString defaultFilePath()
{
    return AppFolders::library() + QStringLiteral("/Preferences/user_defaults.dat");
}

} // namespace

struct UserDefaults::Impl {
    // Lock order: writeMutex before mutex. writeMutex keeps file writes in
    // the order their snapshots were taken.
    mutable std::mutex mutex;
    // flush() holds this through the disk write but releases mutex first, so getters and setters
    // do not wait for the disk.
    std::mutex writeMutex;
    std::condition_variable wake;
    QVariantMap values;
    QString path;
    // True while values holds a change that no snapshot has taken. It is cleared when the snapshot
    // is taken, not when the file is written.
    bool dirty = false;
    bool stopping = false;
    // Started by the first change, so a store that is only read has no thread.
    std::thread flusher;

    void load();
    bool flush(bool onlyWhenDirty);
    void flushLoop();
    void markDirty();
};

void UserDefaults::Impl::load()
{
    // Called with writeMutex and mutex held.
    path = defaultFilePath();
    values.clear();
    dirty = false;
    // A file that cannot be read leaves the store empty without a warning; one that reads but does
    // not decode is reported below and stays on disk until the next write.
    const std::optional<QByteArray> bytes = PrivateFile::read(path);
    if (!bytes) return;
    if (std::optional<QVariantMap> decoded = decode(*bytes)) {
        values = std::move(*decoded);
    } else {
        qWarning("UserDefaults: %s is unreadable; starting empty", qPrintable(path));
    }
}

bool UserDefaults::Impl::flush(bool onlyWhenDirty)
{
    std::lock_guard writeLock(writeMutex);
    QByteArray bytes;
    QString target;
    {
        std::lock_guard lock(mutex);
        if (onlyWhenDirty && !dirty) return true;
        bytes = encode(values);
        target = path;
        // Cleared under the same lock as the snapshot. A set made during the write marks the map
        // dirty again; clearing after the write would lose that change.
        dirty = false;
    }
    const bool written = PrivateFile::write(target, bytes);
    if (!written) {
        // Keep the change pending so that the next flush tries again.
        std::lock_guard lock(mutex);
        dirty = true;
    }
    return written;
}

// Runs on the flusher thread. mutex is released around flush(), which locks it itself; std::mutex
// cannot be locked twice by one thread.
void UserDefaults::Impl::flushLoop()
{
    std::unique_lock lock(mutex);
    while (!stopping) {
        // The condition is tested before sleeping, so a set made before the thread got here is not
        // missed.
        wake.wait(lock, [this] { return dirty || stopping; });
        if (stopping) break;
        // Let a burst of sets settle, then write them together.
        wake.wait_for(lock, kFlushDelay, [this] { return stopping; });
        if (stopping) break;
        lock.unlock();
        const bool written = flush(true);
        lock.lock();
        // A failed write is tried again after about 1.1 seconds: one second here, then the 100 ms
        // settling delay, as dirty is still set.
        if (!written) wake.wait_for(lock, std::chrono::seconds(1), [this] { return stopping; });
    }
}

void UserDefaults::Impl::markDirty()
{
    // Called with mutex held.
    dirty = true;
    // The caller's lock keeps two setters from starting two threads; the new thread waits in
    // flushLoop() until that lock is released.
    if (!flusher.joinable()) flusher = std::thread([this] { flushLoop(); });
    wake.notify_all();
}

UserDefaults::UserDefaults() : d_(new Impl)
{
    {
        std::lock_guard writeLock(d_->writeMutex);
        std::lock_guard lock(d_->mutex);
        d_->load();
    }
    if (QCoreApplication* app = QCoreApplication::instance()) {
        // The direct connection finishes the write before the aboutToQuit signal returns.
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [this] { d_->flush(true); },
                         Qt::DirectConnection);
    }
}

UserDefaults::~UserDefaults()
{
    {
        // Set under the lock, so the flusher cannot test the flag, miss the change and then sleep
        // through the notification.
        std::lock_guard lock(d_->mutex);
        d_->stopping = true;
    }
    d_->wake.notify_all();
    if (d_->flusher.joinable()) d_->flusher.join();
    // The loop leaves without writing when told to stop, so changes still pending are written
    // here, after the join.
    d_->flush(true);
    delete d_;
}

UserDefaults& UserDefaults::standard()
{
    static UserDefaults store;
    // Registers the routine once, however often standard() is called.
    static std::once_flag postRoutine;
    // Also written when the application object goes, before static destruction.
    std::call_once(postRoutine, [] { qAddPostRoutine([] { store.d_->flush(true); }); });
    return store;
}

// Returns a copy made under the lock. The typed getters go through here and convert without
// holding it.
QVariant UserDefaults::objectForKey(const QString& key) const
{
    std::lock_guard lock(d_->mutex);
    return d_->values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) return value.toString();
    // QVariant would turn a flag into "true" or "false"; here it reads as "1" or "0", like a
    // number.
    if (value.typeId() == QMetaType::Bool) return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    if (isNumber(value)) return value.toString();
    return {};
}

bool UserDefaults::boolForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed().toLower();
        if (text == QLatin1String("yes") || text == QLatin1String("true")) return true;
        // Text that is no whole number converts to 0: "12" is true, "no" and "on" are false.
        return text.toLongLong() != 0;
    }
    if (value.typeId() == QMetaType::Bool || isNumber(value)) return value.toDouble() != 0;
    return false;
}

qint64 UserDefaults::integerForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 whole = value.toString().trimmed().toLongLong(&ok);
        // Whole numbers are parsed directly, which keeps all digits of large values. Other text
        // goes through a double: "12.9" gives 12 and "abc" gives 0.
        return ok ? whole : wholeNumberOf(value.toString().trimmed().toDouble());
    }
    if (value.typeId() == QMetaType::Bool || isNumber(value)) {
        // Reals lose their fraction and stop at the 64-bit limits; integers skip the double, which
        // is exact only up to 2^53.
        return isRealMetaType(value.typeId()) ? wholeNumberOf(value.toDouble()) : value.toLongLong();
    }
    return 0;
}

double UserDefaults::doubleForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    if (value.typeId() == QMetaType::QString) return value.toString().trimmed().toDouble();
    if (value.typeId() == QMetaType::Bool || isNumber(value)) return value.toDouble();
    return 0;
}

QVariantMap UserDefaults::dictionaryForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    // The exact type test is enough, since plistValue() turns every other dictionary form into
    // QVariantMap before it is stored.
    return value.typeId() == QMetaType::QVariantMap ? value.toMap() : QVariantMap();
}

QVariantList UserDefaults::arrayForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QVariantList ? value.toList() : QVariantList();
}

QByteArray UserDefaults::dataForKey(const QString& key) const
{
    const QVariant value = objectForKey(key);
    return value.typeId() == QMetaType::QByteArray ? value.toByteArray() : QByteArray();
}

// Tells an absent key from one that holds 0, false or empty text, which the typed getters return
// alike.
bool UserDefaults::contains(const QString& key) const
{
    std::lock_guard lock(d_->mutex);
    return d_->values.contains(key);
}

QStringList UserDefaults::allKeys() const
{
    std::lock_guard lock(d_->mutex);
    return d_->values.keys();
}

void UserDefaults::setObject(const QString& key, const QVariant& value)
{
    // Converted before locking, so a large value does not hold up other threads.
    const QVariant stored = plistValue(value);
    std::lock_guard lock(d_->mutex);
    if (!stored.isValid()) {
        // Removing a key that is not there changes nothing and causes no write.
        if (d_->values.remove(key) == 0) return;
    } else {
        const auto held = d_->values.constFind(key);
        if (held != d_->values.cend() && storedAlike(*held, stored)) return;
        d_->values.insert(key, stored);
    }
    d_->markDirty();
}

void UserDefaults::setBool(const QString& key, bool value)
{
    setObject(key, value);
}

void UserDefaults::setInteger(const QString& key, qint64 value)
{
    // The fixed qint64 type lets a repeated set match in storedAlike(); an int of the same value
    // would count as a change.
    setObject(key, QVariant::fromValue<qint64>(value));
}

void UserDefaults::removeObjectForKey(const QString& key)
{
    setObject(key, QVariant());
}

bool UserDefaults::synchronize()
{
    // The file already holds every set that is not pending; a write still
    // under way is waited for.
    return d_->flush(true);
}

QString UserDefaults::filePath() const
{
    std::lock_guard lock(d_->mutex);
    return d_->path;
}

void UserDefaults::reload()
{
    // Both locks are held from the write to the reading. flush() cannot be called here, as it
    // would lock them again.
    std::lock_guard writeLock(d_->writeMutex);
    std::lock_guard lock(d_->mutex);
    // Pending sets go to the file first, under the same lock, so that none
    // made meanwhile is lost by the reading.
    if (d_->dirty) PrivateFile::write(d_->path, encode(d_->values));
    d_->load();
}

void UserDefaults::reset()
{
    // Waits for a write under way, which could otherwise bring the file back after its removal.
    std::lock_guard writeLock(d_->writeMutex);
    std::lock_guard lock(d_->mutex);
    QFile::remove(d_->path);
    // The default path may differ from the one in use, so the file is removed at both.
    d_->path = defaultFilePath();
    QFile::remove(d_->path);
    d_->values.clear();
    // With nothing pending, a flusher already awake finds no work and does not write the file
    // again.
    d_->dirty = false;
}
