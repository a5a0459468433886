// The message centre with 500 stored conversations: one new-message notice
// handled while the list is shown (the row stored, the list re-read, the
// unread total recounted and announced, the table redrawn), beside the same
// store work done straight on the database: the conversation's row written
// back (one committed transaction, synced to the disk as every write of the
// store is) and the list read. Most of a notice's wall time is that sync.
#include "foundation/AppFolders.h"
#include "foundation/Keychain.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "im/centre/ZQCommunicateViewController.h"
#include "im/client/LoginService.h"
#include "im/client/MessengerEvents.h"
#include "im/store/DBUtil.h"
#include "ui/UINavigationController.h"
#include "ui/UIWindow.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int kConversations = 500;

QVariantList storedConversations()
{
    QVariantList out;
    for (int i = 0; i < kConversations; ++i) {
        out.append(QVariantMap{{"id", 1000 + i},
                               {"obj_type", i % 3},
                               {"name", QStringLiteral("会话%1").arg(i)},
                               {"msg", QStringLiteral("第%1条：明天下午三点到客户那里开会").arg(i)},
                               {"sendtime", QString::number(1765000000 + i * 60)},
                               {"newMsgCount", i % 4},
                               {"isNoRemindWin", i % 10 == 0 ? "1" : "0"},
                               {"isTop", i % 50 == 0 ? 1 : 0}});
    }
    return out;
}

// A data folder of its own with a signed-in messenger account and the
// conversations stored once. Other benchmarks of the run point the process
// at their own folders, so each benchmark here points it back first.
struct CentreAccount {
    QTemporaryDir folder;
    CentreAccount()
    {
        use();
        DBUtil::sharedDB()->clearRecentMessage();
        DBUtil::sharedDB()->saveRecentMessage(storedConversations(), 0);
    }
    void use()
    {
        AppFolders::setDataRoot(folder.path());
        UserDefaults::standard().reload();
        Keychain::shared().useBackend(Keychain::Backend::Memory);
        LoginService::saveUserInfo(QVariantMap{{"user_id", 502}, {"qz_id", "89"}});
        DBUtil::reloadDB();
    }
};

void useCentreAccount()
{
    static CentreAccount instance;
    instance.use();
}

// The unread count stored for a one-to-one conversation, -1 when none is stored.
qint64 storedUnreadCount(const QString& id)
{
    for (const QVariant& row : DBUtil::sharedDB()->loadRecentMessageList()) {
        const QVariantMap map = row.toMap();
        if (map.value(QStringLiteral("obj_type")).toInt() == 0 && map.value(QStringLiteral("id")).toString() == id)
            return map.value(QStringLiteral("newMsgCount")).toLongLong();
    }
    return -1;
}

void BM_CentreMessageNotice(benchmark::State& state)
{
    useCentreAccount();
    auto* centre = new ZQCommunicateViewController;
    // The service's reload is not measured: a reload asked for meanwhile only waits.
    centre->isLoading = true;
    UIWindow window;
    window.setRootViewController(new UINavigationController(centre));
    window.makeKeyAndVisible();
    window.layoutIfNeeded();
    if (centre->imDataArray->size() != kConversations)
        state.SkipWithError("the conversations were not shown");
    const QString name = QString::fromLatin1(Events::MessagesUpdated::kName);
    // A one-to-one conversation (stored under its bare id) half-way down the list.
    const QString dialogId = QStringLiteral("1252");
    const QVariantMap payload{{"type", "msg"},
                              {"count", 1},
                              {"dialogid", dialogId},
                              {"mtype", 0},
                              {"content", QStringLiteral("@1024@@林 新的报价单已经发给你了")}};
    const qint64 before = storedUnreadCount(dialogId);
    if (before < 0)
        state.SkipWithError("the conversation is not stored");
    for (auto _ : state)
        NotificationCenter::defaultCenter().post(name, QVariant(), payload);
    // Every notice found its row and stored it.
    if (storedUnreadCount(dialogId) != before + qint64(state.iterations()))
        state.SkipWithError("the notices were not counted in the stored conversation");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_CentreMessageNotice)->Unit(benchmark::kMillisecond);

void BM_DBUtilLoadRecentMessageList(benchmark::State& state)
{
    useCentreAccount();
    for (auto _ : state) {
        const QVariantList rows = DBUtil::sharedDB()->loadRecentMessageList();
        if (rows.size() != kConversations)
            state.SkipWithError("not every conversation was read");
        benchmark::DoNotOptimize(rows);
    }
    state.SetItemsProcessed(state.iterations() * kConversations);
}
BENCHMARK(BM_DBUtilLoadRecentMessageList)->Unit(benchmark::kMillisecond);

// What the store does for one notice, without the screen: the conversation's
// row written back with one more unread message, and the list read again.
void BM_DBUtilNoticeRowWrittenAndListRead(benchmark::State& state)
{
    useCentreAccount();
    const QString dialogId = QStringLiteral("1252");
    const qint64 before = storedUnreadCount(dialogId);
    if (before < 0)
        state.SkipWithError("the conversation is not stored");
    QVariantMap row{{"id", 1252}, {"obj_type", 0}, {"msg", QStringLiteral("林:新的报价单已经发给你了")}};
    qint64 count = before;
    for (auto _ : state) {
        row[QStringLiteral("newMsgCount")] = ++count;
        DBUtil::sharedDB()->updateRecentMessage(row);
        const QVariantList rows = DBUtil::sharedDB()->loadRecentMessageList();
        if (rows.size() != kConversations)
            state.SkipWithError("not every conversation was read");
        benchmark::DoNotOptimize(rows);
    }
    if (storedUnreadCount(dialogId) != count)
        state.SkipWithError("the row was not written");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DBUtilNoticeRowWrittenAndListRead)->Unit(benchmark::kMillisecond);

} // namespace
