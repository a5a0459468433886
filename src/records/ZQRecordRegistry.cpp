/*
 * Keeps one process-wide hash from class name to meta object and factory, guarded by a read/write
 * lock. Lookups and the kind listing first make sure the built-in registrations have run, then
 * read under the shared lock; registering takes the write lock. Creation works on a copied entry,
 * so the factory runs after the lock is released.
 */
#include "records/ZQRecordRegistry.h"

#include "records/ZQRecordKinds.h"

#include <QReadWriteLock>
#include <mutex>

namespace {

struct Entry {
    const QMetaObject* meta = nullptr;
    ZQRecordRegistry::Factory factory = nullptr;
};

struct Registry {
    QReadWriteLock lock;
    QHash<QString, Entry> entries;
};

Registry& registry()
{
    // Built on first use, so a registration made during static initialisation elsewhere still
    // finds a constructed lock and hash.
    static Registry instance;
    return instance;
}

void addEntry(const QMetaObject& meta, ZQRecordRegistry::Factory factory)
{
    Registry& r = registry();
    QWriteLocker locker(&r.lock);
    // A second registration under the same class name replaces the first. The meta object is kept
    // by address and must outlive the registry.
    r.entries.insert(QString::fromLatin1(meta.className()), Entry{&meta, factory});
}

void ensureBuiltins()
{
    static std::once_flag once;
    // Concurrent first callers wait here until every registration is done. A registration that
    // looked up a kind would re-enter this call and deadlock.
    std::call_once(once, [] {
        registerBaseRecords();
        registerSessionRecords();
        registerPeopleRecords();
        registerActivityRecords();
        registerSummaryRecords();
        registerCustomerRequestRecords();
        registerTimelineRequestRecords();
        registerAnalysisRequestRecords();
        registerBriefingRecords();
        registerRegionRecords();
        registerImStoreRecords();
        registerTimelineRecords();
        registerBriefingRowRecords();
        registerProfileRecords();
        registerHomeRecords();
        registerPaymentRecords();
    });
}

Entry lookup(const QString& kind)
{
    ensureBuiltins();
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    // An unknown kind yields a default Entry with both pointers null.
    return r.entries.value(kind);
}

} // namespace

// Also called by the built-in registrations inside ensureBuiltins(), so it
// must not wait for them.
void ZQRecordRegistry::registerKind(const QMetaObject& meta, Factory factory)
{
    addEntry(meta, factory);
}

RecordPtr ZQRecordRegistry::create(const QString& kind)
{
    const Entry entry = lookup(kind);
    return entry.factory ? entry.factory() : RecordPtr();
}

RecordPtr ZQRecordRegistry::create(const QMetaObject& meta)
{
    return create(QString::fromLatin1(meta.className()));
}

ZQRecordRegistry::Factory ZQRecordRegistry::factory(const QString& kind)
{
    return lookup(kind).factory;
}

const QMetaObject* ZQRecordRegistry::metaObject(const QString& kind)
{
    return lookup(kind).meta;
}

bool ZQRecordRegistry::contains(const QString& kind)
{
    return lookup(kind).meta != nullptr;
}

QStringList ZQRecordRegistry::kinds()
{
    ensureBuiltins();
    Registry& r = registry();
    QReadLocker locker(&r.lock);
    return r.entries.keys();
}
