#pragma once

// A drive test of the whole client signed in as a manager (phone
// 13800000093, member 9301) of space 52 whose address book holds the
// discussion group "项目一组" (id 5, with 李一 as "c1"), the fake's IM model
// serving its chat.
#include "AccountPlatformModel.h"
#include "CrmModel.h"
#include "CrmTest.h"
#include "DiscussionModel.h"
#include "DiscussionTiles.h"
#include "DriveRunner.h"
#include "FakeBackend.h"
#include "ImModel.h"
#include "ProfileAndNotices.h"

#include <QJsonObject>

class DiscussionChatDrive : public CrmTest {
protected:
    static inline const QString kCompany = QStringLiteral("52");
    static inline const QString kFirstCompany = QStringLiteral("51");
    static inline const QString kPhone = QStringLiteral("13800000093");
    static inline const QString kPassword = QStringLiteral("Crm-Pass-3");
    static inline const QString kMuid = QStringLiteral("9301");
    static constexpr qint64 kStart = 1700000000;

    void SetUp() override
    {
        CrmTest::SetUp();
        platform.addCompany(kCompany, QStringLiteral("远航商贸"));
        // The manager signs in to a company without the CRM first, so the
        // client switches into 远航商贸 and asks for its own profile there
        // (a test may take the membership away for a sign-in that stays).
        platform.addCompany(kFirstCompany, QStringLiteral("远航物流")).crmOpened = false;
        auto& user = platform.addUser(kPhone, kPassword, QStringLiteral("周经理"));
        user.isMaster = true;
        user.muid = kMuid;
        platform.addMembership(kPhone, kFirstCompany);
        platform.addMembership(kPhone, kCompany);
        // The messenger knows the platform's users, so the client's own
        // member id is the one the messages below are sent with.
        im.installWith(platform, backend);
        crm.install(backend);
        profileAndNotices.install(backend);
        using Member = DiscussionModel::Member;
        discussions.addGroup({.id = QStringLiteral("5"),
                              .name = QStringLiteral("项目一组"),
                              .members = {Member{.id = "c1", .name = "李一", .dept = "销售一部", .tile = "a"}}});
        discussions.install(backend);
        serveDiscussionTiles(backend, discussions);
        // The messenger's chat of the group is its members': the manager and 李一.
        im.addDiscussion({.id = QStringLiteral("5"), .name = QStringLiteral("项目一组"), .creator = QStringLiteral("c1"),
                          .members = {kMuid, QStringLiteral("c1")}});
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
    // A message between the manager and colleague `other` (own: sent by the manager).
    qint64 personMessage(const QString& other, bool own, int mtype, const QString& msg, qint64 at)
    {
        return im.addMessage({{"uid", own ? kMuid : other}, {"fid", own ? other : kMuid}, {"ftype", "0"},
                              {"mtype", QString::number(mtype)}, {"msg", msg}, {"sendtime", QString::number(at)},
                              {"qz_id", kCompany}, {"mh", own ? "周经理" : "周一鸣"}});
    }
    // The socket accepts the client's login, then announces a message in the dialog.
    void pushChatFrame(const QString& dialogId, const QString& text, const QString& title)
    {
        backend.waitForSocketClient(1, 5000);
        backend.pushFrame(QStringLiteral(R"({"type":"login","success":1})"));
        backend.pushFrame(ImModel::chatFrame(kCompany, dialogId, text, title, kStart));
    }
    DriveRun runScript(const QString& area, const char* name)
    {
        return runner.run(DriveRunner::scriptPath(area, QString::fromLatin1(name)));
    }

    FakeBackend backend;
    AccountPlatformModel platform;
    CrmModel crm{platform};
    ProfileAndNotices profileAndNotices{platform};
    DiscussionModel discussions;
    ImModel im;
    DriveRunner runner{backend};
};
