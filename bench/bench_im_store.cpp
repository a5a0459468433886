// The messenger's colleague store: saving 2,000 colleagues of a space and
// reading them back, beside the same rows written and read through bare
// sqlite3 prepared statements in one transaction.
#include "foundation/AppFolders.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <sqlite3.h>

namespace {

constexpr int kColleagues = 2000;

QVariantList colleagues()
{
    QVariantList out;
    for (int i = 0; i < kColleagues; ++i) {
        out.append(QVariantMap{{"member_id", 100000 + i}, {"qz_id", 88}, {"status", 1},
                               {"name", QStringLiteral("同事%1").arg(i)}, {"email", QStringLiteral("u%1@example.com").arg(i)},
                               {"pinyin", QStringLiteral("tongshi%1").arg(i, 4, 10, QLatin1Char('0'))},
                               {"duty", QStringLiteral("销售经理")}, {"short_pinyin", "ts"}, {"dept_id", i % 20},
                               {"avatar", QStringLiteral("http://static.example/avatar/%1").arg(i)},
                               {"mobile", QStringLiteral("138%1").arg(i, 8, 10, QLatin1Char('0'))}});
    }
    return out;
}

// A data folder of its own and a signed-in account for the whole run.
struct Account {
    QTemporaryDir folder;
    Account()
    {
        AppFolders::setDataRoot(folder.path());
        UserDefaults::standard().reload();
        Keychain::shared().useBackend(Keychain::Backend::Memory);
        LoginService::saveUserInfo(QVariantMap{{"user_id", 501}, {"qz_id", "88"}});
        DBUtil::reloadDB();
    }
};

Account& account()
{
    static Account instance;
    return instance;
}

void BM_DBUtilSaveUsers(benchmark::State& state)
{
    account();
    const QVariantList users = colleagues();
    for (auto _ : state)
        DBUtil::sharedDB()->saveUsers(users);
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_DBUtilSaveUsers)->Unit(benchmark::kMillisecond);

void BM_DBUtilLoadUsersByZoneId(benchmark::State& state)
{
    account();
    DBUtil::sharedDB()->saveUsers(colleagues());
    for (auto _ : state) {
        const QVariantList rows = DBUtil::sharedDB()->loadUsersByZoneId(QStringLiteral("88"));
        if (rows.size() != kColleagues)
            state.SkipWithError("not every colleague was read");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_DBUtilLoadUsersByZoneId)->Unit(benchmark::kMillisecond);

// The same two tables in a file of their own, written without the wrapper.
struct BareFile {
    sqlite3* db = nullptr;
    BareFile()
    {
        const QByteArray path = (account().folder.path() + QStringLiteral("/bare.db")).toUtf8();
        sqlite3_open(path.constData(), &db);
        sqlite3_exec(db,
                     "CREATE TABLE IF NOT EXISTS zone(iid INTEGER PRIMARY KEY AUTOINCREMENT,qzid INTEGER,"
                     "mid VARCHAR(260),status INTEGER,updatetime CHAR(20),systime CHAR(20));"
                     "CREATE TABLE IF NOT EXISTS user(iid INTEGER PRIMARY KEY AUTOINCREMENT,mid INTEGER,"
                     "name VARCHAR(260),avatar VARCHAR(260),pinyin VARCHAR(260),status INTEGER,email VARCHAR(260),"
                     "duty VARCHAR(260),shortpinyin VARCHAR(260),userid INTEGER,deptid INTEGER,usertype INTEGER,"
                     "updatetime CHAR(20),systime CHAR(20),mobile CHAR(40))",
                     nullptr, nullptr, nullptr);
    }
    ~BareFile() { sqlite3_close(db); }
};

void bindText(sqlite3_stmt* statement, int index, const QVariant& value)
{
    const QByteArray text = value.toString().toUtf8();
    sqlite3_bind_text(statement, index, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
}

// Both tables' rows of every colleague, each replaced by a delete and an
// insert as the store does, in one transaction.
void saveBare(sqlite3* db, const QVariantList& users)
{
    sqlite3_stmt* deleteZone = nullptr;
    sqlite3_stmt* insertZone = nullptr;
    sqlite3_stmt* deleteUser = nullptr;
    sqlite3_stmt* insertUser = nullptr;
    sqlite3_prepare_v2(db, "DELETE FROM zone WHERE qzid=? AND mid=?", -1, &deleteZone, nullptr);
    sqlite3_prepare_v2(db, "INSERT INTO zone(qzid,mid,systime) VALUES(?,?,?)", -1, &insertZone, nullptr);
    sqlite3_prepare_v2(db, "DELETE FROM user WHERE mid=?", -1, &deleteUser, nullptr);
    sqlite3_prepare_v2(db,
                       "INSERT INTO user(mid,name,pinyin,status,email,duty,shortpinyin,deptid,avatar,mobile,systime) "
                       "VALUES(?,?,?,?,?,?,?,?,?,?,?)",
                       -1, &insertUser, nullptr);
    const auto run = [](sqlite3_stmt* statement) {
        sqlite3_step(statement);
        sqlite3_reset(statement);
    };
    const double now = DBUtil::systime();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    for (const QVariant& element : users) {
        const QVariantMap user = element.toMap();
        const qint64 mid = user.value("member_id").toLongLong();
        sqlite3_bind_int64(deleteZone, 1, user.value("qz_id").toLongLong());
        sqlite3_bind_int64(deleteZone, 2, mid);
        run(deleteZone);
        sqlite3_bind_int64(insertZone, 1, user.value("qz_id").toLongLong());
        sqlite3_bind_int64(insertZone, 2, mid);
        sqlite3_bind_double(insertZone, 3, now);
        run(insertZone);
    }
    for (const QVariant& element : users) {
        const QVariantMap user = element.toMap();
        sqlite3_bind_int64(deleteUser, 1, user.value("member_id").toLongLong());
        run(deleteUser);
        sqlite3_bind_int64(insertUser, 1, user.value("member_id").toLongLong());
        bindText(insertUser, 2, user.value("name"));
        bindText(insertUser, 3, user.value("pinyin"));
        sqlite3_bind_int64(insertUser, 4, user.value("status").toLongLong());
        bindText(insertUser, 5, user.value("email"));
        bindText(insertUser, 6, user.value("duty"));
        bindText(insertUser, 7, user.value("short_pinyin"));
        bindText(insertUser, 8, user.value("dept_id"));
        bindText(insertUser, 9, user.value("avatar"));
        bindText(insertUser, 10, user.value("mobile"));
        sqlite3_bind_double(insertUser, 11, now);
        run(insertUser);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    for (sqlite3_stmt* statement : {deleteZone, insertZone, deleteUser, insertUser})
        sqlite3_finalize(statement);
}

void BM_BareSqliteSaveUsers(benchmark::State& state)
{
    BareFile file;
    const QVariantList users = colleagues();
    for (auto _ : state)
        saveBare(file.db, users);
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_BareSqliteSaveUsers)->Unit(benchmark::kMillisecond);

void BM_BareSqliteLoadUsers(benchmark::State& state)
{
    BareFile file;
    saveBare(file.db, colleagues());
    sqlite3_stmt* select = nullptr;
    sqlite3_prepare_v2(file.db,
                       "SELECT B.*,A.qzid AS qz_id FROM zone AS A INNER JOIN user AS B ON A.mid = B.mid AND "
                       "A.qzid=? ORDER BY pinyin ASC",
                       -1, &select, nullptr);
    for (auto _ : state) {
        sqlite3_bind_int64(select, 1, 88);
        int rows = 0;
        while (sqlite3_step(select) == SQLITE_ROW) {
            for (int i = 0; i < sqlite3_column_count(select); ++i)
                benchmark::DoNotOptimize(sqlite3_column_text(select, i));
            ++rows;
        }
        sqlite3_reset(select);
        if (rows != kColleagues)
            state.SkipWithError("not every colleague was read");
    }
    sqlite3_finalize(select);
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_BareSqliteLoadUsers)->Unit(benchmark::kMillisecond);

} // namespace
