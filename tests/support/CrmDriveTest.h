#pragma once

#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"
#include "ScriptedListCounts.h"
#include "SignedInOwners.h"

#include <QString>
#include <utility>

// The whole client driven by a folder's drive scripts against the fake back
// end's account platform, messenger and CRM service: one company with a user
// (kPhone), a manager and a salesperson, and the customer and deal counts of
// the CRM tab's scopes. A folder's fixture names its folder of scripts.
class CrmDriveTest : public CrmTest {
protected:
    static inline const QString kPhone = QStringLiteral("13800000072");
    static inline const QString kPassword = QStringLiteral("Crm-Pass-2");
    static inline const QString kCompany = QStringLiteral("52");
    static inline const QString kManager = QStringLiteral("13800000091");
    static inline const QString kSalesperson = QStringLiteral("13800000092");
    static inline const QString kTeamPassword = QStringLiteral("Crm-Pass-9");

    // `area`: the scripts' folder under tests/ ("crm", "customers").
    explicit CrmDriveTest(QString area) : area_(std::move(area)) {}

    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        platform.addUser(kPhone, kPassword, QStringLiteral("李四"));
        platform.addMembership(kPhone, kCompany);
        AccountPlatformModel::User manager;
        manager.phone = kManager;
        manager.password = kTeamPassword;
        manager.name = QStringLiteral("钱经理");
        manager.isMaster = true;
        platform.addUser(manager);
        platform.addUser(kSalesperson, kTeamPassword, QStringLiteral("孙销售"));
        platform.addMembership(kManager, kCompany);
        platform.addMembership(kSalesperson, kCompany);
        im.installWith(platform, backend);
        listCounts.set(CrmModel::Customers, {QStringLiteral("12"), QStringLiteral("5"), QStringLiteral("2"),
                                             QStringLiteral("4"), QStringLiteral("3")});
        listCounts.set(CrmModel::Deals, {QStringLiteral("30"), QStringLiteral("9"), QStringLiteral("6"),
                                         QStringLiteral("15"), QStringLiteral("7")});
        crm.install(backend);
        SignedInOwners::install(backend, crm, platform, listCounts.around());
        profileAndNotices.install(backend);
    }
    DriveRun runScript(const char* name)
    {
        return runner.run(DriveRunner::scriptPath(area_, QString::fromLatin1(name)));
    }

    // A customer on Zhongguancun Street, about 100 m north of the scripted fix.
    static CrmModel::Customer streetCustomer(const QString& id, const QString& name,
                                             const QString& lat = QStringLiteral("39.984400"))
    {
        CrmModel::Customer customer;
        customer.id = id;
        customer.name = name;
        customer.address = QStringLiteral("北京市海淀区中关村大街1号");
        customer.lat = lat;
        customer.lng = QStringLiteral("116.315300");
        return customer;
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    ImModel im;
    CrmModel crm{platform};
    // The scope menus' numbers, scripted around the model.
    ScriptedListCounts listCounts;
    ProfileAndNotices profileAndNotices{platform};
    DriveRunner runner{backend};

private:
    QString area_;
};
