#pragma once

#include "CrmModel.h"
#include "CrmModelProfile.h"
#include "ImModel.h"
#include "ServiceHost.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

class DemoDataFiles;

// Who the company's people are now: the colleagues of company.json under the
// name and picture they set last (a rename, an uploaded picture, kept by the
// profile model), their places in the org chart (superior, the messenger's
// departments, teams and follow groups), and the records, forms, briefings
// and pickers that name them, brought to them as they are.
class DemoPeople final {
public:
    DemoPeople(const DemoDataFiles& files, CrmModel& crm, CrmProfileModel& profile, ImModel& im);

    // A colleague of company.json ({} for nobody).
    QJsonObject colleague(const QString& id) const;
    // Who a colleague is now: the name and picture they set last (a rename,
    // an uploaded picture), else company.json's name and tile; "" for nobody.
    // Every person the service names is named through these two.
    QString colleagueName(const QString& id) const;
    QString colleaguePicture(const ServiceHost& backend, const QString& id) const;
    // The colleague above `id` in the org chart; "" for nobody.
    QString superiorOf(const QString& id) const;
    // A colleague's profile as company.json makes it (name, number, title,
    // department, company, superior, picture).
    QJsonObject profileOf(const ServiceHost& backend, const QString& id) const;
    // The messenger's number of a department of company.json, and that of
    // a person's department; "" when none.
    QString messengerDepartmentId(const QString& deptId) const;
    QString messengerDepartmentOf(const QString& member) const;

    // `record` whose people (its author, likers, commenters and the people
    // they answer) carry their pictures ("Avatar"), each from colleaguePicture.
    QJsonObject withPersonPictures(QJsonObject record, const ServiceHost& backend) const;
    // `record` (a record, a briefing, a comment) with every colleague it names
    // ("OwnerID", "ToUser", "Like", "ScopeUser", "RelUsers", the comments')
    // by their name and picture now.
    QJsonObject withPeopleAsTheyAre(QJsonObject record, const ServiceHost& backend) const;
    // Brings what the service keeps of people to the colleagues as they are
    // now (after a rename or a new picture).
    void showPeopleAsTheyAre(const ServiceHost& backend);

    // The messenger's colleague list, and its departments, teams and follow groups.
    void fillColleagues(const ServiceHost& backend);
    void fillGroups();

private:
    // The IDs of every record the service keeps by ID (the data set's and
    // those written here).
    QStringList keptRecordIds() const;

    const DemoDataFiles& files_;
    CrmModel& crm_;
    CrmProfileModel& profile_;
    ImModel& im_;
};
