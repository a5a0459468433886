#pragma once

#include "CrmModel.h"
#include "CrmModelNotices.h"
#include "ServiceHost.h"

#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

class DemoCalendar;
class DemoDataFiles;
class DemoPeople;

// The home of the data set: the dashboards of home.json, the records as the
// company holds their objects, the users' notices made from the objects they
// are about and those that fall due, and the company's history loaded once
// as the CRM model's acts, from which every dynamic is told.
class DemoHome final {
public:
    DemoHome(const DemoDataFiles& files, const DemoCalendar& calendar, const DemoPeople& people, CrmModel& crm,
             CrmNoticeModel& notices);

    // The home dashboards: the account's own and those of the scopes a
    // manager may pick, the same for both feeds.
    void fillHome();
    // `record` whose origin ("From") is its object as the company holds it now.
    QJsonObject withOrigin(QJsonObject record) const;
    // The users' notices of home.json, each made from the object it is about.
    QJsonArray builtNotices() const;
    // What falls due for a member by `now`: derived when the notices are
    // asked for, never kept.
    QList<QJsonObject> dueNotices(const QString& member, const QDateTime& now) const;
    // The company's history as the CRM model's acts, loaded once from the
    // objects' dated fields; every dynamic is told from them when asked. A
    // customer, deal or contact saved under a new name shows so on the
    // records that name it.
    void loadActs(ServiceHost& backend);

private:
    // Every record of records.json, as the service holds it.
    QList<QJsonObject> storedRecords() const;
    // Every record source naming a customer, deal or contact by
    // the name it has now, each kept where it stands, once the object of
    // `saved` was saved: the records kept by ID that can name it are those
    // written on it and, for a customer, on its deals and contacts.
    void showObjectsAsTheyAre(const QString& saved);

    const DemoDataFiles& files_;
    const DemoCalendar& calendar_;
    const DemoPeople& people_;
    CrmModel& crm_;
    CrmNoticeModel& notices_;
    // The name and the customer's name each saved object's records were
    // last brought to (showObjectsAsTheyAre): a save that changes neither
    // leaves them as they are; the timelines are brought to the names at
    // the first save, and again at a save that changes a name.
    QHash<QString, QString> namesShown_;
    bool timelinesShown_ = false;
};
