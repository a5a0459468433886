/*
 * Routes record operations to a table object that sits on a freshly opened database queue. Each
 * insert, update, delete, clear or search asks Factory() for a table, keeps it in classValues_ and
 * passes the work on to it. Factory() also puts its queue in a process-wide slot, which
 * CreateTable() later reads. CreateTable() opens nothing itself, so CreateDataBase() or Factory()
 * has to run before it.
 */
#include "server/TarnDBManager.h"

#include "foundation/DebugLog.h"
#include "server/DatabaseQueue.h"
#include "server/SSQModelBase.h"
#include "toolkit/data/SandboxFile.h"

#include <mutex>

namespace {

// The one current queue of the process, replaced by CreateDataBase and Factory.
struct QueueSlot {
    // Guards the pointer below, not the work done on the queue; readers take a shared_ptr copy and
    // release the lock.
    std::mutex mutex;
    std::shared_ptr<DatabaseQueue> queue;
};

QueueSlot& queueSlot()
{
    static QueueSlot slot;
    return slot;
}

std::shared_ptr<DatabaseQueue> openCurrentQueue()
{
    // Opened before the lock is taken, so a slow open does not hold up currentQueue(). The result
    // is stored even when it is null, so after a failed open the slot holds no queue rather than
    // the previous one.
    std::shared_ptr<DatabaseQueue> queue = DatabaseQueue::databaseQueueWithPath(TarnDBManager::databasePath());
    QueueSlot& slot = queueSlot();
    std::lock_guard lock(slot.mutex);
    slot.queue = queue;
    return queue;
}

QString outcome(const char* format, bool succeeded)
{
    // Fills the %1 of the format with 1 or 0: "添加%1" with true gives "添加1".
    return QString::fromUtf8(format).arg(succeeded ? 1 : 0);
}

} // namespace

TarnDBManager::TarnDBManager() = default;

TarnDBManager::~TarnDBManager()
{
    classValues_.reset();
    ZQLog(QStringLiteral("DataFactory dealloc"));
}

TarnDBManager& TarnDBManager::shardDataFactory()
{
    // Allocated once and not deleted here, so the shared store stays usable while other static
    // objects are destroyed at exit.
    static TarnDBManager* instance = new TarnDBManager;
    return *instance;
}

QString TarnDBManager::databasePath()
{
    return SandboxFile::GetPathForDocuments(QString::fromLatin1(kFileName), QString::fromLatin1(kFolder));
}

bool TarnDBManager::hasDataBase() const
{
    return SandboxFile::IsFileExists(databasePath());
}

bool TarnDBManager::CreateDataBase()
{
    return openCurrentQueue() != nullptr;
}

std::shared_ptr<DatabaseQueue> TarnDBManager::currentQueue()
{
    QueueSlot& slot = queueSlot();
    std::lock_guard lock(slot.mutex);
    return slot.queue;
}

bool TarnDBManager::CreateTable(const QVariant&, int Classtype)
{
    // The kind is tested before the queue is touched, so an unknown kind returns false whatever
    // the slot holds.
    if (Classtype != kRegionListTable)
        return false;
    const std::shared_ptr<DatabaseQueue> queue = currentQueue();
    // The table object is a temporary that lives just long enough to be asked isReady();
    // classValues_ is left as it was. Without a current queue the answer is false.
    return queue && SSQModelBase(queue).isReady();
}

std::shared_ptr<RecordTable> TarnDBManager::Factory(int Classtype)
{
    if (Classtype != kRegionListTable)
        return nullptr;
    // Replaces the current queue even if a table from an earlier call is still in use; that table
    // was given its own shared_ptr to the older queue.
    std::shared_ptr<DatabaseQueue> queue = openCurrentQueue();
    return queue ? std::make_shared<SSQModelBase>(queue) : nullptr;
}

void TarnDBManager::insertToDB(const RecordPtr& record, int Classtype)
{
    // For an unknown kind Factory() returns null, which also drops the table kept from the
    // previous operation; the test below then skips the work.
    setClassValues(Factory(Classtype));
    if (classValues_)
        classValues_->insertToDB(record, [](bool ok) { ZQLog(outcome("添加%1", ok)); });
}

void TarnDBManager::updateToDB(const RecordPtr& record, int Classtype)
{
    setClassValues(Factory(Classtype));
    if (classValues_)
        classValues_->updateToDB(record, [](bool ok) { ZQLog(outcome("修改%1", ok)); });
}

void TarnDBManager::deleteToDB(const RecordPtr& record, int Classtype)
{
    setClassValues(Factory(Classtype));
    if (classValues_)
        classValues_->deleteToDB(record, [](bool ok) { ZQLog(outcome("删除%1", ok)); });
}

void TarnDBManager::clearTableData(int Classtype)
{
    setClassValues(Factory(Classtype));
    if (classValues_) {
        classValues_->deleteAll();
        ZQLog(QStringLiteral("删除全部数据"));
    }
}

void TarnDBManager::deleteWhereData(const QVariantMap& where, int Classtype)
{
    setClassValues(Factory(Classtype));
    if (classValues_)
        classValues_->deleteWithWhere(where, [](bool) { ZQLog(QStringLiteral("删除成功")); });
}

void TarnDBManager::searchWhere(const QVariantMap& where, const QString& orderBy, int offset, int count,
                                int Classtype, const SearchCallback& callback)
{
    setClassValues(Factory(Classtype));
    // An empty callback is swapped for one that does nothing, so the table gets something
    // callable. Without a table the caller's callback is not run at all.
    if (classValues_)
        classValues_->search(where, orderBy, offset, count, callback ? callback : SearchCallback([](const auto&) {}));
}

std::shared_ptr<RecordTable> TarnDBManager::classValues() const
{
    return classValues_;
}

void TarnDBManager::setClassValues(std::shared_ptr<RecordTable> table)
{
    classValues_ = std::move(table);
}
