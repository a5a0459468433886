#pragma once

// A drive test of the whole client signed in as a manager (phone
// 13800000093, member 9301) of space 52 whose address book holds the
// discussion group "项目一组" (id 5, with 李一 as "c1"), the fake's IM model
// serving its chat.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DiscussionModel.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"

#include <QJsonObject>

class DiscussionChatDrive : public CrmTest {
protected:
    static inline const QString kCompany = QStringLiteral("52");
    static inline const QString kMuid = QStringLiteral("9301");
    static constexpr qint64 kStart = 1700000000;

    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        auto& user = platform.addUser(QStringLiteral("13800000093"), QStringLiteral("Crm-Pass-3"), QStringLiteral("周经理"));
        user.isMaster = true;
        user.muid = kMuid;
        platform.addMembership(QStringLiteral("13800000093"), kCompany);
        platform.install(backend);
        crm.install(backend);
        using Member = DiscussionModel::Member;
        discussions.addGroup({.id = QStringLiteral("5"),
                              .name = QStringLiteral("项目一组"),
                              .members = {Member{.id = "c1", .name = "李一", .dept = "销售一部", .tile = "a"}}});
        discussions.install(backend);
        im.install(backend);
        im.installChat(backend);
    }
    // A message of the group from `sender` (the manager or "c1").
    qint64 message(const QString& sender, int mtype, const QString& msg, qint64 at, const QJsonObject& more = {})
    {
        QJsonObject m = more;
        m.insert("uid", sender);
        m.insert("fid", "5");
        m.insert("ftype", "2");
        m.insert("mtype", QString::number(mtype));
        m.insert("msg", msg);
        m.insert("sendtime", QString::number(at));
        m.insert("qz_id", kCompany);
        m.insert("mh", sender == kMuid ? "周经理" : "李一");
        return im.addMessage(m);
    }
    DriveRun runScript(const QString& area, const char* name)
    {
        return runner.run(DriveRunner::scriptPath(area, QString::fromLatin1(name)));
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    DiscussionModel discussions;
    ImModel im;
    DriveRunner runner{backend};
};
