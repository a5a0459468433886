#pragma once

#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmModel.h"
#include "CrmModelInvite.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"
#include "CrmModelSettings.h"
#include "DiscussionModel.h"
#include "ImModel.h"
#include "ServiceHost.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimer>

// The demo company on the services' models: the data files of a folder
// (company.json, customers.json, records.json, messages.json, home.json) loaded into
// one model of each service, the journal of what the user changed, and the
// colleague's message pushed a few seconds after the first socket login.
class DemoDataSet final {
public:
    DemoDataSet();

    // Reads and checks every data file; "" when all are sound, else what is
    // wrong, naming the file.
    QString load(const QString& folder);
    // Fills the models from the data and routes them on `backend`.
    void install(ServiceHost& backend);

    // Applies a state file written by openJournal() (none is fine), checked
    // by readState() first, up to its first damaged line; "" when it was
    // applied, else why not.
    QString replay(const QString& path, ServiceHost& backend);
    // From now on, keeps what changes state in `path` (appended).
    QString openJournal(const QString& path, ServiceHost& backend);

    // "METHOD path" of every route that install() gave twice (a later model's
    // answer replacing an earlier one's); empty when each path has one model.
    QStringList routesServedTwice() const { return routesServedTwice_; }

    // `record` with its "Time" in the service's form (CrmModel::recordTime), read from its "DetailTime"
    // (or a "Date" that carries the time).
    static QJsonObject withRecordTime(QJsonObject record);

    // A company's name as it is known in talk: without "(股份)有限公司".
    static QString spokenName(QString name);

    // The first day of the briefing period of `kind` ("day", "week",
    // "month", "year") `ago` periods before the one holding `day`.
    static QDate periodStart(const QString& kind, int ago, const QDate& day);

    void setWelcomeDelay(int ms) { welcomeDelayMs_ = ms; }
    int welcomeDelay() const { return welcomeDelayMs_; }
    QString accountPhone() const;
    QString accountPassword() const;
    // The SMS codes the platform "sent", oldest first: the demo sends none,
    // it prints them for the person trying it.
    QList<AccountPlatformModel::Sms> sentSms() const { return platform_.smsLog(); }
    // The second account, whose mobile number is not bound; "" when the data set has none.
    QString unboundPhone() const;
    QString unboundPassword() const;
    // The number an account has bound by now ("" none): the second account
    // may have bound one since the data set was laid down.
    QString boundMobile(const QString& phone) const { return platform_.boundMobile(phone); }

private:
    // "" when no data file types what the service works out (a deal's paid
    // total) or writes a comment in keys the client does not read; else what is wrong.
    QString typedFields(const QString& folder) const;
    // `record` whose origin ("From") is its object as the company holds it now.
    QJsonObject withOrigin(QJsonObject record) const;
    // Gives each colleague the department of the org chart, and each account
    // its person's department and title (load()).
    void placePeopleInTheChart();
    void fillAccounts(const ServiceHost& backend);
    void fillCrm(const ServiceHost& backend);
    // The deal form's fields of the deals (deals.json, by deal id).
    void fillDealDetails(QList<CrmModel::Deal>& deals) const;
    void fillMessenger(ServiceHost& backend);
    // The briefings of briefings.json, their periods counted back from today.
    void fillBriefings(const ServiceHost& backend);
    void fillBriefingSums(); // briefingSums.json (DemoDataSetBriefing.cpp)
    void fillHome();
    // Every record of records.json, as the service holds it.
    QList<QJsonObject> storedRecords() const;
    // The users' notices of home.json, each made from the object it is
    // about (DemoDataSetHome.cpp).
    QJsonArray builtNotices() const;
    // What falls due for a member by `now` (DemoDataSetHome.cpp): derived
    // when the notices are asked for, never kept.
    QList<QJsonObject> dueNotices(const QString& member, const QDateTime& now) const;
    // The company's history as the CRM model's acts, loaded once from the
    // objects' dated fields (DemoDataSetHome.cpp); every dynamic is told from
    // them when asked. A customer, deal or contact saved under a new name
    // shows so on the records that name it.
    void loadActs(ServiceHost& backend);
    // Every record source naming a customer, deal or contact by
    // the name it has now, each kept where it stands, once the object of
    // `saved` was saved: the records kept by ID that can name it are those
    // written on it and, for a customer, on its deals and contacts.
    void showObjectsAsTheyAre(const QString& saved);
    // The IDs of every record the service keeps by ID (the data set's and
    // those written here).
    QStringList keptRecordIds() const;
    void fillColleagues(const ServiceHost& backend);
    void fillGroups();
    // The records and dynamics of the detail screens (DemoDataSetDetail.cpp).
    void fillDetail(ServiceHost& backend);
    void fillHeads();
    // Why the data refuses to load for typing a right or a relation the
    // service works out per asker (heads.json, profile.json); "" when none.
    QString typedRightsIn(const QString& folder) const;
    // The work tab's links (DemoDataSetFieldwork.cpp).
    void fillFieldwork();
    void fillProfile(ServiceHost& backend); // profile.json (DemoDataSetProfile.cpp)
    // A colleague's profile as company.json makes it (name, number, title,
    // department, company, superior, picture).
    QJsonObject profileOf(const ServiceHost& backend, const QString& id) const;
    // The colleague above `id` in the org chart; "" for nobody.
    QString superiorOf(const QString& id) const;
    void fillColleagueTraces();
    // `record` (a record, a briefing, a comment) with every colleague it names
    // ("OwnerID", "ToUser", "Like", "ScopeUser", "RelUsers", the comments')
    // by their name and picture now.
    QJsonObject withPeopleAsTheyAre(QJsonObject record, const ServiceHost& backend) const;
    // Brings what the service keeps of people to the colleagues as they are
    // now (after a rename or a new picture).
    void showPeopleAsTheyAre(const ServiceHost& backend);
    // The demo's web pages of pages/ and the addresses that name them (DemoDataSetPages.cpp).
    QString loadPages(const QString& folder);
    void fillPages(ServiceHost& backend);
    // A page whose marks ("{{person:502}}", "{{paidStars:5}}", ...) are
    // filled from the company as it stands at `at`; a mark's text is
    // never typed in the page. "" from pageMarkUnknown() when every mark of
    // every page names an object of the data set, else the first that does not.
    QByteArray renderedPage(const QString& name, const QDateTime& at) const;
    QString pageMarkUnknown() const;
    // Whether a page of pages/ is served without a session (the registration
    // page, the agreement, the style sheet); the others are served to a
    // session of the company's people alone (inCompanySession), else refusedPage().
    static bool publicPage(const QString& name);
    bool inCompanySession(const RecordedRequest& request) const;
    static ServiceHost::Reply refusedPage();
    // A data-set address "/..." on this service; any other as it is.
    static QString servedAddress(const ServiceHost& backend, const QString& address);
    // The payments of payments.json (DemoDataSetPayments.cpp).
    void fillPayments();
    // The running calls and the records of finished ones (DemoDataSetCalls.cpp).
    void fillCalls(ServiceHost& backend);
    struct Call {
        QJsonObject log{}; // as "talk/getTalkLog" answers it
        qint64 talkId = 0; // the record the call ends in
        qint64 started = 0;
        QString caller{}; // the member who placed it, whose record it is
    };
    void startCall(ServiceHost& backend, const QString& session, const RecordedRequest& request);
    // The people a start or an addition names by its parts "members[ID]" and "phones[NAME]".
    QList<QJsonObject> requestedPeople(const RecordedRequest& request) const;
    // Rings each of `people` in the call (adding those not yet in it); each picks up a moment later.
    void ring(ServiceHost& backend, const QString& session, const QList<QJsonObject>& people);
    // The state of the call's people of that number; pushed as a talk-state notice with `push`.
    void setCallState(ServiceHost& backend, const QString& session, const QString& mobile, const QString& state, bool push);
    void endCall(const QString& session);
    // Makes the finished call `act` (as its journal line keeps it: the talk,
    // its caller, when it started, how long it lasted, the people called by
    // member or number) the newest call record, in place of an earlier
    // record of its talk, whose calls it keeps below its own.
    void keepCall(const QJsonObject& act);
    // A participant of a call: the colleague of that member id (or, without
    // one, that name), else a phone number.
    QJsonObject callParticipant(const QString& memberId, const QString& name, const QString& mobile) const;
    void fillContactHeads();
    // The account's security fields and the version service (DemoDataSetSettings.cpp).
    void fillSettings(ServiceHost& backend);
    // Writes `line` whole at the journal's end; false (said on stderr, and
    // nothing of it left there) when it could not be written. True when no
    // journal is open.
    bool journal(const QJsonObject& line);
    // The journal line of a request that writes ({} for one not kept).
    QJsonObject requestLine(const RecordedRequest& request) const;
    // Answers `request` by `handler` once its line is kept, else with the
    // services' error for a failed save (saveFailed).
    ServiceHost::Reply answerKept(const RecordedRequest& request,
                                  const ServiceHost::Handler& handler);
    ServiceHost::Reply saveFailed(const RecordedRequest& request) const;
    // Cuts the journal back to `bytes`; whether it could.
    bool cutJournal(qint64 bytes);
    void noteToken();
    void welcome(ServiceHost& backend, qint64 time, bool push);
    void socketFrame(ServiceHost& backend, const QString& message);
    QString companyId() const;
    // A colleague of company.json ({} for nobody).
    QJsonObject colleague(const QString& id) const;
    // Who a colleague is now: the name and picture they set last (a rename,
    // an uploaded picture), else company.json's name and tile; "" for nobody.
    // Every person the service names is named through these two.
    QString colleagueName(const QString& id) const;
    QString colleaguePicture(const ServiceHost& backend, const QString& id) const;
    // `record` whose people (its author, likers, commenters and the people
    // they answer) carry their pictures ("Avatar"), each from colleaguePicture.
    QJsonObject withPersonPictures(QJsonObject record, const ServiceHost& backend) const;
    // The messenger's number of a department of company.json, and that of
    // a person's department; "" when none.
    QString messengerDepartmentId(const QString& deptId) const;
    QString messengerDepartmentOf(const QString& member) const;

    AccountPlatformModel platform_;
    CrmModel crm_{platform_};
    CrmProfileModel profile_{platform_};
    CrmInviteModel invite_{platform_};
    CrmNoticeModel notices_{platform_};
    CrmAnalysesModel analyses_;
    VersionServiceModel versions_;
    ImModel im_;
    QJsonObject company_;
    QJsonObject customers_;
    QJsonObject records_;
    QJsonObject deals_;
    QJsonObject detail_;
    QJsonObject heads_;
    QJsonObject fieldwork_;
    QJsonObject profileData_;
    QJsonObject messages_;
    QJsonObject briefings_;
    QJsonObject briefingSums_;
    QJsonObject home_;
    QJsonObject choosers_;
    QJsonObject payments_;
    QHash<QString, QByteArray> pages_; // pages/ by file name
    QMap<QString, Call> calls_; // running, by session
    QStringList routesServedTwice_;
    QString routeOwner_; // the model whose routes install() is giving now
    QFile journal_;
    qint64 journalBytes_ = 0;    // the journal's whole lines
    qint64 journalFailures_ = 0; // lines that could not be written
    bool welcomed_ = false;
    QTimer welcomeTimer_;
    int welcomeDelayMs_ = 3000;

    // --- The state file: what it keeps and when the data set was laid down
    // (DemoDataSetJournal.cpp).
public:
    // The data set's version, kept on the state file's first line: a state
    // file of another version is not replayed. Bump it whenever the data
    // set's meaning changes (its files, or what a kept line does on replay).
    static constexpr int kVersion = 4;
    // What readState() found in a state file.
    struct StateCheck {
        // Why none of it can be used ("" when it can): it cannot be read, or
        // it is of another version (otherVersion).
        QString unusable{};
        bool otherVersion = false;
        // The bytes of the whole lines before the first damaged one (a line
        // cut short, not JSON, of no kind the journal writes); -1 when none is.
        qint64 wholeBytes = -1;
        int damagedLine = 0; // from 1
        QString damage{};
    };
    // Checks every line of a state file (none is fine) before install(),
    // up to its first damaged line, and takes the time the data set was
    // first laid down from it, so that install() dates the conversations as
    // they were dated then.
    StateCheck readState(const QString& path);
    // The least time between two SMS codes to one number (the platform's
    // limits otherwise).
    void setSmsInterval(int seconds);

private:
    void notePlatformChange(const QJsonObject& change);
    // {"salt", "hash"} of a password, for a journal line.
    static QJsonObject passwordLine(const QString& password);
    void applyPasswordLine(const QString& phone, const QJsonObject& line);

    // When the data set was first laid down (seconds since the epoch): every
    // time of the data set counts back from it, so restarts keep them where
    // they were.
    qint64 laidDownAt_ = ServiceHost::now().toSecsSinceEpoch();
    // The day the data set calls today: the day it was laid down on. Its
    // times keep their clock times and their days' distances from it, but
    // those of that day the laid-down moment has not reached (laidDownTime()).
    QDate dataSetToday_;
    void settleDataSetToday();
    QDateTime laidDownMoment() const { return QDateTime::fromSecsSinceEpoch(laidDownAt_); }
    // A time of the data set as the company shows it: one of the day it was
    // laid down that lies after the laid-down moment goes into the working
    // hours (08:00-21:00) the moment has reached, in its place among them,
    // or, when the moment leaves that day less than an hour of them, to its
    // clock time of the day before, so that nothing shows ahead of the
    // moment (a company laid down at noon has the data set's afternoon
    // visits in its morning, one laid down at 07:00 on the day before). It
    // derives from the laid-down moment alone, so a restart keeps it.
    QDateTime laidDownTime(const QDateTime& when) const;
    // When a message of the data set sent `ago` seconds before the company
    // was laid down was sent (seconds since the epoch): those seconds are
    // working ones, counted back from the last working moment reached.
    qint64 messageTime(qint64 ago) const;
    // The data files are written against one day (company.json's
    // "writtenOn"); every full date in them is moved by as many days as the
    // company was laid down after it, so the data set's times keep their
    // distances from its today. datesMovedBy_ is how far they were moved.
    void moveDatesToDataSetToday();
    qint64 datesMovedBy_ = 0;
    // The data set's `daysAgo` days before its today, at `clock` (laidDownTime()).
    QDateTime dataSetTime(int daysAgo, const QTime& clock) const
    {
        return laidDownTime(QDateTime(dataSetToday_.addDays(-daysAgo), clock));
    }
    // The clock time of the generated check-in of the `n`-th colleague
    // `daysAgo` days back: between 09:00 and 17:30, mixed from the person
    // and the day, so that no one's visits step by a fixed time a day.
    static QTime colleagueVisitClock(qsizetype n, int daysAgo)
    {
        quint32 mixed = quint32(n + 1) * 2654435761U ^ quint32(daysAgo + 1) * 40503U;
        mixed ^= mixed >> 13;
        mixed *= 0x5bd1e995U;
        mixed ^= mixed >> 15;
        return QTime(9, 0).addSecs(60 * int(mixed % 510));
    }
    bool laidDownKept_ = false;              // laidDownAt_ came from the state file
    qint64 wholeStateBytes_ = -1;            // readState(): replay() stops there (-1: the whole file)
    QHash<QString, QString> keptTokens_;     // phone -> the session journalled last
    // The name and the customer's name each saved object's records were
    // last brought to (showObjectsAsTheyAre): a save that changes neither
    // leaves them as they are; the timelines are brought to the names at
    // the first save, and again at a save that changes a name.
    QHash<QString, QString> namesShown_;
    bool timelinesShown_ = false;
};
