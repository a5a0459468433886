// The messenger's colleague store: saving 2,000 colleagues of a space and
// reading them back, beside the same rows written and read through bare
// sqlite3 prepared statements in one transaction. One chat page saved and
// read with 1,000 and with 100,000 messages stored: the page's cost must not
// grow with the history. And a chat scrolled back to its start at two sizes.
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/Keychain.h"
#include "foundation/UserDefaults.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"
#include "ui/UINavigationController.h"
#include "ui/UIView.h"
#include "ui/UIWindow.h"

#include "PostedEvents.h"
#include <QCoreApplication>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <tuple>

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

// Points the process at a data folder and a signed-in account whose database
// is then the shared one.
void signIn(const QTemporaryDir& folder, int userId, const QString& qzId)
{
    AppFolders::setDataRoot(folder.path());
    UserDefaults::standard().reload();
    Keychain::shared().useBackend(Keychain::Backend::Memory);
    LoginService::saveUserInfo(QVariantMap{{"user_id", userId}, {"qz_id", qzId}});
    DBUtil::reloadDB();
}

// A data folder of its own and a signed-in account. Other benchmarks of the
// run point the process at their own folders and accounts, so each
// benchmark here signs in again first.
struct Account {
    QTemporaryDir folder;
};

Account& account()
{
    static Account instance;
    signIn(instance.folder, 501, QStringLiteral("88"));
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

// The space's colleagues as a chooser loads them, each one checked read.
QVariantList loadedColleagues(benchmark::State& state)
{
    QVariantList rows = DBUtil::sharedDB()->loadUsersByZoneId(QStringLiteral("88"));
    if (rows.size() != kColleagues)
        state.SkipWithError("not every colleague was read");
    return rows;
}

// The load alone. The rows are let go untimed: a chooser lets go of its
// colleagues when it closes, not while it loads them, and freeing 2,000
// rows (about 50,000 heap blocks, merged by the allocator when the list's
// buffer goes) cost as much as reading them, by a share that followed the
// state of the heap more than the load. BM_DBUtilLoadedUsersLetGo times it.
void BM_DBUtilLoadUsersByZoneId(benchmark::State& state)
{
    account();
    DBUtil::sharedDB()->saveUsers(colleagues());
    for (auto _ : state) {
        QVariantList rows = loadedColleagues(state);
        benchmark::DoNotOptimize(rows);
        state.PauseTiming();
        rows = QVariantList();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_DBUtilLoadUsersByZoneId)->Unit(benchmark::kMillisecond);

// The colleagues loaded let go, the load untimed.
void BM_DBUtilLoadedUsersLetGo(benchmark::State& state)
{
    account();
    DBUtil::sharedDB()->saveUsers(colleagues());
    for (auto _ : state) {
        state.PauseTiming();
        QVariantList rows = loadedColleagues(state);
        state.ResumeTiming();
        rows = QVariantList();
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kColleagues);
}
BENCHMARK(BM_DBUtilLoadedUsersLetGo)->Unit(benchmark::kMillisecond);

// --- One chat page against a growing history, and a chat scrolled back to its start.

constexpr int kPage = 26;
constexpr int kConversations = 20;

// A file with `stored` messages (ids 1 to stored) of `conversations` person
// chats between the account's member `own` and users 1000 up, in turns,
// `spacing` seconds apart, no gap markers; written once by a connection of
// its own, and signed in to.
void signInToHistory(int stored, int conversations, int spacing, int own)
{
    static std::map<std::tuple<int, int, int, int>, std::unique_ptr<QTemporaryDir>> folders;
    std::unique_ptr<QTemporaryDir>& folder = folders[{stored, conversations, spacing, own}];
    const bool fresh = !folder;
    if (fresh)
        folder = std::make_unique<QTemporaryDir>();
    signIn(*folder, 7, QStringLiteral("history"));
    if (!fresh)
        return;
    sqlite3* db = nullptr;
    const QByteArray path = (AppFolders::documents() + QStringLiteral("/kxn_7_history.db")).toUtf8();
    sqlite3_open(path.constData(), &db);
    sqlite3_stmt* insert = nullptr;
    sqlite3_prepare_v2(db,
                       "INSERT INTO table_chat_message_2_1_7_history(id,uid,fid,ftype,qz_id,msg,mtype,sendtime,moreid) "
                       "VALUES(?,?,?,0,88,?,0,?,-1)",
                       -1, &insert, nullptr);
    sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    for (int id = 1; id <= stored; ++id) {
        const int other = 1000 + id % conversations;
        const bool mine = id % 2 == 0;
        sqlite3_bind_int64(insert, 1, id);
        sqlite3_bind_int64(insert, 2, mine ? own : other);
        sqlite3_bind_int64(insert, 3, mine ? other : own);
        const QByteArray text = QStringLiteral("第%1条：明天下午三点到客户那里开会").arg(id).toUtf8();
        sqlite3_bind_text(insert, 4, text.constData(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
        sqlite3_bind_int64(insert, 5, 1765000000 + static_cast<qint64>(id) * spacing);
        sqlite3_step(insert);
        sqlite3_reset(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_finalize(insert);
    sqlite3_close(db);
}

// The newest page of the chat with user 1000 + `other`, as the server sends it.
QVariantList serverPage(int stored, int other)
{
    QVariantList out;
    for (int id = stored - other; out.size() < kPage && id > 0; id -= kConversations) {
        const bool own = id % 2 == 0;
        out.append(QVariantMap{{"id", id}, {"uid", own ? 7 : 1000 + other}, {"fid", own ? 1000 + other : 7},
                               {"ftype", 0}, {"qz_id", 88}, {"mtype", 0}, {"sendtime", 1765000000 + id * 60},
                               {"msg", QStringLiteral("第%1条：明天下午三点到客户那里开会").arg(id)}});
    }
    return out;
}

void BM_DBUtilSaveMessagePage(benchmark::State& state)
{
    const int stored = static_cast<int>(state.range(0));
    signInToHistory(stored, kConversations, 60, 7);
    const QVariantList page = serverPage(stored, 0);
    const qint64 start = page.first().toMap().value("id").toLongLong() + kConversations;
    for (auto _ : state)
        benchmark::DoNotOptimize(DBUtil::sharedDB()->saveMessage(page, start, -1));
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_DBUtilSaveMessagePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_DBUtilLoadMessagePage(benchmark::State& state)
{
    const int stored = static_cast<int>(state.range(0));
    signInToHistory(stored, kConversations, 60, 7);
    for (auto _ : state) {
        const QVariantList rows = DBUtil::sharedDB()->loadHistoryMessage(stored + 1, 1000, 7, 0, 0, kPage);
        if (rows.size() != kPage)
            state.SkipWithError("not a whole page was read");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kPage);
}
BENCHMARK(BM_DBUtilLoadMessagePage)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A chat of `range(0)` messages a minute apart opened and scrolled back page
// by page to its first message: every row grouped and measured once, so ten
// times the messages cost about ten times as much. The messages are the
// chat's with user 1000 of member 0, who the screen is for without a
// signed-in profile.
void BM_ChatScrolledBackToItsStart(benchmark::State& state)
{
    const int stored = static_cast<int>(state.range(0));
    signInToHistory(stored, 1, 60, 0);
    // The screen's opening asks the IM service for the conversation; here
    // nobody answers, at once, and the history comes from the file alone.
    AppConfig::shared().setOverride(QStringLiteral("CRM_ROOT_IM"), QStringLiteral("http://127.0.0.1:9/rest/"));
    // Each page's scroll and the toast of the unanswered request are
    // animated. The screen's loop ends such an animation long before the
    // next pull; here no timer runs, so an animation would only move on when
    // another one starts, by however much time had passed since. The pages
    // of a long chat would then be painted under a half-faded toast that
    // covers the window and is drawn offscreen at every paint, the pages of
    // a short one mostly before it shows: a cost of the time spent, not of
    // the page. Every animation ends at once instead, and each page is
    // painted as the screen shows it before the next pull.
    const bool animationsWereImmediate = UIView::animationsFinishImmediately();
    UIView::setAnimationsFinishImmediately(true);
    for (auto _ : state) {
        auto* chat = new UIMessageDialogViewController;
        chat->initUserDialog(QStringLiteral("王五"), QStringLiteral("1000"));
        {
            UIWindow window;
            window.setRootViewController(new UINavigationController(chat));
            window.makeKeyAndVisible();
            window.layoutIfNeeded();
            deliverPostedEvents();
            qsizetype shown = -1;
            // Each older page comes with a pull of the list, in a turn of
            // the event loop of its own: what the page posted is delivered
            // before the next, as on the screen.
            while (chat->messages().size() > shown) {
                shown = chat->messages().size();
                chat->loadDBMoreData();
                window.layoutIfNeeded();
                deliverPostedEvents();
            }
            if (shown != stored)
                state.SkipWithError("the chat did not reach its first message");
        }
        // The refused request ends and what the closed screen posted is
        // delivered, as the event loop would; not part of the scrolling.
        state.PauseTiming();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    UIView::setAnimationsFinishImmediately(animationsWereImmediate);
    AppConfig::shared().clearOverride(QStringLiteral("CRM_ROOT_IM"));
    state.SetItemsProcessed(state.iterations() * stored);
}
BENCHMARK(BM_ChatScrolledBackToItsStart)->Arg(416)->Arg(4160)->Unit(benchmark::kMillisecond);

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
                     "updatetime CHAR(20),systime CHAR(20),mobile CHAR(40));"
                     // The lookup indexes the store's file has.
                     "CREATE INDEX IF NOT EXISTS zone_by_member ON zone(qzid,mid);"
                     "CREATE INDEX IF NOT EXISTS user_by_mid ON user(mid)",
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
