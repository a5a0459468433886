#pragma once

#include "AccountPlatformModel.h"
#include "CrmAnalysesModel.h"
#include "CrmModel.h"
#include "CrmModelInvite.h"
#include "CrmModelNotices.h"
#include "CrmModelProfile.h"
#include "CrmModelSettings.h"
#include "DemoCalendar.h"
#include "DemoCalls.h"
#include "DemoDataFiles.h"
#include "DemoHome.h"
#include "DemoJournal.h"
#include "DemoMessenger.h"
#include "DemoPages.h"
#include "DemoPeople.h"
#include "ImModel.h"
#include "ServiceHost.h"

#include <QDate>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// The demo company on the services' models: the data files of a folder
// (company.json, customers.json, records.json, messages.json, home.json) loaded into
// one model of each service, the journal of what the user changed, and the
// colleague's message pushed a few seconds after the first socket login.
// It owns the models and the parts of the data set, each of one
// responsibility (the data files, the calendar, the people, the home, the
// pages, the calls, the messenger, the journal), and fills the CRM's
// objects, briefings, details, profiles and payments itself.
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
    QString replay(const QString& path, ServiceHost& backend) { return journal_.replay(path, backend); }
    // From now on, keeps what changes state in `path` (appended).
    QString openJournal(const QString& path, ServiceHost& backend) { return journal_.open(path, backend); }

    // "METHOD path" of every route that install() gave twice (a later model's
    // answer replacing an earlier one's); empty when each path has one model.
    QStringList routesServedTwice() const { return routesServedTwice_; }

    // `record` with its "Time" in the service's form (CrmModel::recordTime), read from its "DetailTime"
    // (or a "Date" that carries the time).
    static QJsonObject withRecordTime(QJsonObject record);

    // A company's name as it is known in talk: without "(股份)有限公司".
    static QString spokenName(QString name) { return DemoDataFiles::spokenName(std::move(name)); }

    // The first day of the briefing period of `kind` ("day", "week",
    // "month", "year") `ago` periods before the one holding `day`.
    static QDate periodStart(const QString& kind, int ago, const QDate& day)
    {
        return DemoCalendar::periodStart(kind, ago, day);
    }

    void setWelcomeDelay(int ms) { messenger_.setWelcomeDelay(ms); }
    int welcomeDelay() const { return messenger_.welcomeDelay(); }
    QString accountPhone() const { return files_.accountPhone(); }
    QString accountPassword() const { return files_.accountPassword(); }
    // The SMS codes the platform "sent", oldest first: the demo sends none,
    // it prints them for the person trying it.
    QList<AccountPlatformModel::Sms> sentSms() const { return platform_.smsLog(); }
    // The second account, whose mobile number is not bound; "" when the data set has none.
    QString unboundPhone() const { return files_.unboundPhone(); }
    QString unboundPassword() const { return files_.unboundPassword(); }
    // The number an account has bound by now ("" none): the second account
    // may have bound one since the data set was laid down.
    QString boundMobile(const QString& phone) const { return platform_.boundMobile(phone); }

    // --- The state file: what it keeps and when the data set was laid down
    // (DemoJournal).
    static constexpr int kVersion = DemoJournal::kVersion;
    using StateCheck = DemoJournal::StateCheck;
    // Checks every line of a state file (none is fine) before install(),
    // up to its first damaged line, and takes the time the data set was
    // first laid down from it, so that install() dates the conversations as
    // they were dated then.
    StateCheck readState(const QString& path) { return journal_.readState(path); }
    // The least time between two SMS codes to one number (the platform's
    // limits otherwise).
    void setSmsInterval(int seconds);

private:
    void fillAccounts(const ServiceHost& backend);
    void fillCrm(const ServiceHost& backend);
    // The deal form's fields of the deals (deals.json, by deal id).
    void fillDealDetails(QList<CrmModel::Deal>& deals) const;
    // The briefings of briefings.json, their periods counted back from today.
    void fillBriefings(const ServiceHost& backend);
    void fillBriefingSums(); // briefingSums.json (DemoDataSetBriefing.cpp)
    // The records and dynamics of the detail screens (DemoDataSetDetail.cpp).
    void fillDetail(ServiceHost& backend);
    void fillHeads();
    // The work tab's links (DemoDataSetFieldwork.cpp).
    void fillFieldwork();
    void fillProfile(ServiceHost& backend); // profile.json (DemoDataSetProfile.cpp)
    void fillColleagueTraces();
    // A check-in's "Time" as the service lists it (DemoDataSetFieldwork.cpp).
    static QJsonObject checkInTime(const QDateTime& when);
    // Check-ins newest first, as the service lists them.
    static void sortNewestFirst(QList<QJsonObject>& traces);
    // The payments of payments.json (DemoDataSetPayments.cpp).
    void fillPayments();
    void fillContactHeads();
    // The account's security fields and the version service (DemoDataSetSettings.cpp).
    void fillSettings(ServiceHost& backend);

    AccountPlatformModel platform_;
    CrmModel crm_{platform_};
    CrmProfileModel profile_{platform_};
    CrmInviteModel invite_{platform_};
    CrmNoticeModel notices_{platform_};
    CrmAnalysesModel analyses_;
    VersionServiceModel versions_;
    ImModel im_;
    // The parts of the data set, each given the models and the other parts
    // it works with.
    DemoDataFiles files_;
    DemoCalendar calendar_;
    DemoPeople people_{files_, crm_, profile_, im_};
    DemoHome home_{files_, calendar_, people_, crm_, notices_};
    DemoPages pages_{files_, people_, platform_, crm_, profile_, invite_};
    DemoCalls calls_{files_, platform_, im_, journal_};
    DemoMessenger messenger_{files_, calendar_, people_, platform_, im_, journal_};
    DemoJournal journal_{calendar_, platform_, im_, notices_, calls_, messenger_};
    QStringList routesServedTwice_;
    QString routeOwner_; // the model whose routes install() is giving now
};
