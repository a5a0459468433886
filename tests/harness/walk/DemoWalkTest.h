#pragma once

// The walk as a fixture: a seeded random walk of the client's own writes
// over the demo service (test_demo_walk.cpp says what it does and checks),
// in a library of its own, so that its tests over the service and over the
// service's copy with rules broken on purpose (test_demo_walk_breaks.cpp)
// run the same walk.
#include "DemoServiceTest.h"
#include "walk/ClientShapes.h"
#include "walk/DemoWalk.h"

#include <QDateTime>
#include <QDir>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <string>

namespace demo_walk {

// The failures `run` reports, caught instead of failing the test (`run`
// is handed them as they come).
QStringList failuresOf(const std::function<void(const ::testing::TestPartResultArray&)>& run);

class DemoWalk : public DemoService {
protected:
    // --- Setup.
    quint64 seed = 20261217;
    int steps = 300;
    int sweepEvery = 25;
    Checks checks;
    std::mt19937_64 random;
    int step = 0;
    QDateTime clock;
    QList<WalkAccount> accounts;
    QHash<QString, WalkDeal> deals;          // the walk's deals by id
    QHash<QString, QString> discussionNames; // discussion id -> the name the walk gave it
    QHash<QString, QString> customerNames;   // the walk's customers -> the name it gave
    QHash<QString, QString> contactNames;
    QHash<QString, QString> customerSites;  // the walk's customers -> the web site it gave
    QHash<QString, QString> contactMobiles; // the walk's contacts -> the mobile it gave
    QHash<QString, QString> contactCustomers; // the walk's contacts -> their customer
    QHash<QString, QString> recordCustomers;  // the walk's records -> the customer written on
    QHash<QString, QStringList> recordComments; // the walk's records -> the comments made on them
    int counts[kActKinds] = {};
    // Failures caught instead of reported (findings()): the walk stops at the first.
    const ::testing::TestPartResultArray* caught = nullptr;
    int serial = 0;

    void SetUp() override;
    std::string where() const;
    int pick(int count) { return count <= 1 ? 0 : int(random() % quint64(count)); }
    bool chance(int percent) { return pick(100) < percent; }
    QString fresh(const char* stem) { return QString::fromUtf8(stem) + QString::number(++serial); }

    QString clockPath() const { return QDir(data.path()).filePath(QStringLiteral("clock.txt")); }
    void writeClock() { ASSERT_TRUE(setServiceClock(clockPath(), clock)); }
    // Starts the service the walk acts on, with `more` options besides those
    // DemoService::start() gives: the service itself (the walk over the
    // service's copy with breaks starts that copy instead).
    virtual bool startService(const QStringList& more) { return start(more); }
    bool startWalked();
    // Whether the walk has found something (failures caught, or reported).
    bool found() const { return caught ? caught->size() > 0 : HasFailure(); }

    // --- Requests as the client sends them.
    RawAnswer write(const WalkAccount& who, const QByteArray& path, const QJsonObject& param) const;
    QJsonObject ask(const WalkAccount& who, const QByteArray& path, const QJsonObject& param = {}) const;
    // Where a reply was read, for a field it lacks.
    std::string at(const QByteArray& path) const { return where() + ' ' + path.toStdString(); }
    QJsonValue imAs(const WalkAccount& who, const QByteArray& command, QList<QPair<QString, QString>> fields = {}) const;
    // The conversation rows of the account: id -> row.
    QHash<QString, QJsonObject> rows(const WalkAccount& who) const;
    // The whole customer list: id -> row.
    static QJsonObject wholeCustomerList();
    QHash<QString, CustomerRow> customerRows(const WalkAccount& who) const;
    // Every deal row, all pages: id -> row.
    QHash<QString, DealRow> dealRows(const WalkAccount& who) const;
    // The unread count as the home asks for it.
    static QJsonObject noticeCount();
    static QJsonObject homeSummary(const QString& type);
    // An object's page as it opens: its summary with the records tab.
    static QJsonObject recordsTab(const QString& id);
    static QJsonObject recordById(const QString& id);
    static QJsonObject byId(const QString& id);
    WalkAccount* accountOf(const QString& member);

    // --- The invariants of one account's whole view.
    // Every figure equals its list: the home's paid deals of each period,
    // the unread count and the boxes; every row naming one of the walk's
    // people names them as they are now; each of the walk's objects shows
    // as the walk left it.
    void checkView(const WalkAccount& who);

    // Every read of every account, as text: the same before and after a
    // restart, and the same when read twice.
    QStringList sweep();
    void checkSweep();


    // --- The chart and the rights, as the walk knows them: the first
    // account (林晓) leads the department of the second (王芳); the third
    // is alone in a company of its own.
    bool isManagerOf(const WalkAccount& above, const WalkAccount& below) const;
    // Whether `viewer` may open what `owner` owns: the owner and those above in the chart.
    bool mayOpen(const WalkAccount& viewer, const WalkAccount& owner) const;

    // --- The row of one act on the lists of dynamics.
    using Rows = QList<std::shared_ptr<ZQCustomRecordModel>>;
    // Whether `rows` hold the row of the act just made: by `by`, on `object`
    // (a record's id for what is done to a record), saying `verb`, at the
    // walk's clock.
    bool holdsAct(const Rows& rows, const WalkAccount& by, const QString& object, const QString& verb) const;
    // An object's 动态 as its page's second tab asks for them.
    Rows objectDynamics(const WalkAccount& who, const QByteArray& summaryPath, const QString& id) const;
    Rows ownDynamics(const WalkAccount& who) const;
    Rows homeDynamics(const WalkAccount& who) const;
    // The act's row is on the object's 动态 (when it has a page: `summaryPath`
    // and `pageId`), on the actor's 我的动态, and on the home of the actor and
    // of each one above the actor; on no other account's home.
    void checkActRows(const WalkAccount& by, const QString& object, const QString& verb, const QByteArray& summaryPath = {},
                      const QString& pageId = {});

    // --- Rights both ways: each other account reads the object (its form,
    // its page, its contacts or payments) and tries a write; what the chart
    // hides is refused and not listed, what it shows answers and is listed.
    enum class Kind { Customer, Deal, Contact };
    void checkReach(Kind kind, const QString& id, const WalkAccount& owner);

    // --- Figures from the walk's own deals: the customer's head.
    void checkHead(const WalkAccount& owner, const QString& customer);
    // The home's paid total of each period (this month, quarter and year).
    QList<double> homePaid(const WalkAccount& who) const;
    // The homes that count what `who` is paid: hers and those of the ones above her.
    QList<const WalkAccount*> homesCounting(const WalkAccount& who) const;
    QList<QList<double>> homesPaid(const QList<const WalkAccount*>& homes) const;
    // What the deal's payments add to the home's period `period` (0 this
    // month, 1 this quarter, 2 this year) as the walk's clock stands.
    double paidInPeriod(const WalkDeal& deal, int period) const;
    // Each home's totals moved by `change` of each period from `before`.
    void checkHomesPaid(const QList<const WalkAccount*>& homes, const QList<QList<double>>& before,
                        const std::function<double(int)>& change);

    // --- The day's briefing counters of an account (its 日报's figures), as
    // the briefing screen asks for them: what one act adds to them.
    using DayCounts = QHash<QString, int>;
    DayCounts dayCounts(const WalkAccount& who) const;
    // The counters moved from `before` by `change` (one more dynamic, the
    // act's own, unless it says otherwise); those in `loose` are not looked
    // at, every other one stays.
    void checkDay(const WalkAccount& who, const DayCounts& before, DayCounts change, const QStringList& loose = {});

    // --- Acts. Each makes its write as the client does and checks at once
    // the replies it must change.
    WalkAccount& anyone() { return accounts[pick(int(accounts.size()))]; }
    WalkAccount& aColleague();

    // The customer form's save: `post` as the form fills it.
    RawAnswer saveCustomer(const WalkAccount& who, const std::shared_ptr<ZQCustomerPostModel>& post) const;
    std::shared_ptr<ZQCustomerRequestModel> customer(const WalkAccount& who, const QString& id) const;
    void createCustomer(WalkAccount& who);
    void editCustomer(WalkAccount& who);
    // The contact form's save: `data` as the form fills it.
    RawAnswer saveContact(const WalkAccount& who, const std::shared_ptr<ZQNewContactSaveResult>& data) const;
    std::shared_ptr<ZQNewContactGetResult> contact(const WalkAccount& who, const QString& id) const;
    void createContact(WalkAccount& who);
    void editContact(WalkAccount& who);
    // The deal form's save: `data` as the form fills it; the saved deal comes back.
    RawAnswer saveDeal(const WalkAccount& who, const std::shared_ptr<ZQBusinessIntroSaveParamer>& data) const;
    std::shared_ptr<ZQBusinessIntroGetParamer> deal(const WalkAccount& who, const QString& id) const;
    void createDeal(WalkAccount& who);
    QString aDeal(WalkAccount& who, bool open);
    void editDeal(WalkAccount& who);
    // A deal's id and, for a stage move, its stage, as the stage bar and the closing buttons send them.
    static QJsonObject stageOf(const QString& id, const QString& stage = {});
    void moveStage(WalkAccount& who, int stage);
    void voidDeal(WalkAccount& who);
    void pay(WalkAccount& who);
    void writeRecord(WalkAccount& who);
    QString aRecord(WalkAccount& who);
    static QJsonObject onRecord(const QString& id, const QString& content = {});
    qint64 unread(const WalkAccount& who) const;
    // The notices of a box as its screen lists them (which marks them read).
    QList<std::shared_ptr<ZQTarnNoticeListModel>> noticeBox(const WalkAccount& who, const QString& box) const;
    void comment(WalkAccount& who);
    // Every comment the walk made is on its record (after a restart too).
    void checkComments();
    void like(WalkAccount& who);
    void checkIn(WalkAccount& who);
    void readNotices(WalkAccount& who);
    void rename(WalkAccount& who);
    void switchCompany(WalkAccount& who);
    void chat(WalkAccount& who, bool toNew);
    void renameDiscussion(WalkAccount& who);
    void call(WalkAccount& who);
    void restart();
    void moveClock();

    void act(Act kind);

    QStringList colleagues;          // the member ids of the demo company
    QHash<QString, QString> mobiles; // member id -> mobile

    static WalkAccount account(const QString& phone, const QString& password, const QString& qzId, const QString& name, bool colleague);
    // Signs up the third account in a company of its own, as the client does.
    WalkAccount registered();
    void signInAll();

    // The walk: setup, then `steps` random acts, every kind at least once.
    // Its clock starts at `start`, or at a time of day drawn from the seed.
    void walk(QTime start = {});
    // The findings of the walk from `start`: the failures it met, caught
    // instead of failing the test (it stops at the step of the first).
    QStringList findings(QTime start);
    // Forgets the walk so far, for the next seed.
    void forgetWalk();
};

} // namespace demo_walk
