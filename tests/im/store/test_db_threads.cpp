// Many threads sharing the messenger's database while it is reopened.
#include "ImStoreTest.h"

#include "im/store/DBUtil.h"

#include <QElapsedTimer>
#include <QSet>
#include <atomic>
#include <limits>
#include <thread>
#include <vector>

namespace {

// The fixture adds nothing of its own. Shared state is handled inside the test, with atomics and
// with one result list for each writer.
class DatabaseThreads : public ImStoreTest {};

// Writers note the ids whose save was reported as successful, while other threads read and reopen
// the database. After joining, each noted id must be stored. A save that reports failure is
// allowed and is simply not noted.
TEST_F(DatabaseThreads, ReadersWritersAndReopeningNeverLoseAConfirmedRow)
{
    constexpr int kWriters = 4;
    constexpr int kReaders = 2;
    constexpr int kReopeners = 2;
    constexpr qint64 kRunMs = 3000;
    std::atomic<bool> stop{false};
    std::atomic<int> reloads{0};
    std::atomic<int> reads{0};
    // The vector gets its full size before any thread starts and is not resized later. Each writer
    // appends to its own element and the lists are read after join, so no lock is needed.
    std::vector<QList<qint64>> confirmed(kWriters);
    std::vector<std::thread> threads;

    for (int w = 0; w < kWriters; ++w) {
        // The index is captured by value, since the loop changes w while the threads run.
        threads.emplace_back([w, &stop, &confirmed] {
            for (qint64 i = 1; !stop.load(); ++i) {
                // Each writer has its own range of ids: writer 0 starts at 1000001, writer 3 at
                // 4000001. They stay apart for the first 999999 passes.
                const qint64 id = (w + 1) * 1000000LL + i;
                const QVariantMap message{{"id", id}, {"uid", 7}, {"fid", 9}, {"ftype", 0}, {"msg", "并发"}};
                // sharedDB is asked again on each pass, so a writer moves on to the reopened
                // database instead of holding the first one.
                if (DBUtil::sharedDB()->saveMessage({message}, 0, std::numeric_limits<qint64>::max()) > 0)
                    confirmed[w].append(id);
                if (i % 10 == 0)
                    DBUtil::sharedDB()->saveUsers({QVariantMap{{"member_id", w}, {"qz_id", 88}, {"name", "同事"}}});
            }
        });
    }
    for (int r = 0; r < kReaders; ++r) {
        threads.emplace_back([&stop, &reads] {
            while (!stop.load()) {
                // The local shared_ptr keeps this instance alive for both loads, even if a
                // reopening thread replaces the shared one in between.
                const std::shared_ptr<DBUtil> db = DBUtil::sharedDB();
                db->loadHistoryMessage(std::numeric_limits<qint64>::max(), 9, 7, 0, 0, 26);
                db->loadUsersByZoneId("88");
                DBUtil::getTableName("table_user");
                ++reads;
            }
        });
    }
    for (int o = 0; o < kReopeners; ++o) {
        threads.emplace_back([&stop, &reloads] {
            while (!stop.load()) {
                DBUtil::reloadDB();
                ++reloads;
                std::this_thread::yield();
            }
        });
    }
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kRunMs)
        pump(50);
    // The flag must be set before joining, because the thread loops have no other end.
    stop = true;
    for (std::thread& thread : threads)
        thread.join();

    // These counts show that reopening and reading did take place during the run.
    EXPECT_GT(reloads.load(), 0);
    EXPECT_GT(reads.load(), 0);
    QSet<qint64> stored;
    for (const QVariant& row : select("SELECT id FROM table_chat_message_2_1_501_88"))
        stored.insert(row.toMap().value("id").toLongLong());
    qsizetype total = 0;
    for (const QList<qint64>& ids : confirmed) {
        total += ids.size();
        for (qint64 id : ids)
            ASSERT_TRUE(stored.contains(id)) << id;
    }
    EXPECT_GT(total, 0);
    EXPECT_TRUE(alerts().isEmpty());
}

} // namespace
