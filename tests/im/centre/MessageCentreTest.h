#pragma once

// The message centre as the messages tab's root, in the whole client's
// setting, signed in as user 7 of space 42 with the fake's IM model.
#include "CentreAppTest.h"
#include "ImModel.h"
#include "LaidConversation.h"
#include "NotificationSpy.h"
#include "ScriptedConversationRows.h"

#include "im/centre/ZQCommunicateViewController.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/store/DBUtil.h"
#include "ui/UINavigationController.h"

#include <QJsonObject>

class MessageCentreTest : public CentreAppTest {
protected:
    static constexpr const char* kToken = "tok-centre";

    void SetUp() override
    {
        CentreAppTest::SetUp();
        LoginService::saveUserLogin(QStringLiteral("13800138000"), QStringLiteral("pw-1"),
                                    {{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}});
        LoginService::saveUserInfo({{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}, {"uname", "李雷"}});
        DBUtil::reloadDB();
        delegate->setUserModel(LoginService::storedUserModel());
    }
    // A chat opened by a test may still be asking the IM service.
    void TearDown() override
    {
        pumpUntil([] { return ImHttpClient::inFlight() == 0; });
        CentreAppTest::TearDown();
    }
    static QJsonObject conversation(int id, int type, const QString& name, int unread, const char* muted = "0")
    {
        return {{"id", id},      {"obj_type", type},       {"name", name},          {"msg", "你好"},
                {"sendtime", "0"}, {"newMsgCount", unread}, {"isNoRemindWin", muted}};
    }
    // A row the store gives is laid down as its conversation; any other (a
    // team's, one's own, a mention) is scripted around the model, with the
    // team in the store so that its chat opens.
    void addConversation(const QJsonObject& row)
    {
        serveAsUser();
        if (LaidConversation::canLay(row, QStringLiteral("7"))) {
            LaidConversation::lay(im, QStringLiteral("7"), QStringLiteral("42"), row);
            return;
        }
        scripted.add(row);
        if (row.value("obj_type").toInt() == 1)
            im.addTeam({.id = row.value("id").toVariant().toString(), .name = row.value("name").toString(), .memberIds = {"7"}});
    }
    // The service's requests of the signed-in user act as member 7.
    void serveAsUser() { im.setMember(QString::fromLatin1(kToken), QStringLiteral("7")); }
    // A service with nothing stored or scripted.
    void resetService()
    {
        im = ImModel();
        scripted.clear();
    }

    // Shows the centre (in a new window) and waits for its first reload from the service.
    void show()
    {
        serveAsUser();
        im.install(backend);
        im.installChat(backend);
        centre = new ZQCommunicateViewController;
        window = std::make_unique<UIWindow>();
        window->setRootViewController(new UINavigationController(centre));
        window->makeKeyAndVisible();
        window->layoutIfNeeded();
        settle();
    }
    // Waits until no request is on its way and the screen is idle.
    void settle()
    {
        pumpUntil([] { return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0; });
        pump(30);
    }
    QStringList rowNames() const
    {
        QStringList names;
        for (const QVariant& row : *centre->dataArray())
            names.append(row.toMap().value("name").toString());
        return names;
    }
    int requestsTo(const char* command) const { return static_cast<int>(backend.requestsTo(im.path(command)).size()); }

    ZQCommunicateViewController* centre = nullptr;
    ScriptedConversationRows scripted{backend, im};
};
