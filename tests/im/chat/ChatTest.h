#pragma once

// A conversation screen in the whole client's setting, signed in as user 7
// (IM user and member 7) of space 42, with the fake's IM model serving the
// chat commands.
#include "ImModel.h"
#include "NotificationSpy.h"
#include "im/centre/CentreAppTest.h"

#include "foundation/UserDefaults.h"
#include "im/chat/UIMessageDialogViewController.h"
#include "im/chat/UIMessageTableViewCellBase.h"
#include "im/client/ImHttpClient.h"
#include "im/client/LoginService.h"
#include "im/composer/UIMessageDialogToolbar.h"
#include "im/store/DBUtil.h"
#include "im/store/IMMessageModel.h"
#include "im/store/ProfileModel.h"
#include "toolkit/richtext/VKRichTextView.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <QJsonObject>
#include <QPointer>
#include <QSet>
#include <utility>

class ChatTest : public CentreAppTest {
protected:
    static constexpr const char* kToken = "tok-chat";
    static constexpr qint64 kStart = 1700000000;

    void SetUp() override
    {
        CentreAppTest::SetUp();
        LoginService::saveUserLogin(QStringLiteral("13800138000"), QStringLiteral("pw-1"),
                                    {{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}});
        LoginService::saveUserInfo({{"access_token", kToken}, {"qz_id", "42"}, {"user_id", "7"}, {"uname", "李雷"}});
        UserDefaults::standard().setObject(QStringLiteral("im_uid"), QStringLiteral("7"));
        DBUtil::reloadDB();
        delegate->setUserModel(LoginService::storedUserModel());
        delegate->setProfileModel(
            BaseModel::withContent<ProfileModel>(QVariantMap{{"muid", "7"}, {"uname", "李雷"}}));
        im.setMember(QString::fromLatin1(kToken), QStringLiteral("7"));
        // The colleagues of space 42 the chats are with.
        colleague(QStringLiteral("1024"), QStringLiteral("王五"));
        colleague(QStringLiteral("2048"), QStringLiteral("赵六"));
        im.installChat(backend);
    }
    void TearDown() override
    {
        settle();
        CentreAppTest::TearDown();
    }

    // `id` is a colleague of space 42 (once), whom the user may chat with.
    void colleague(const QString& id, const QString& name = QStringLiteral("王五"))
    {
        if (knownColleagues.contains(id))
            return;
        knownColleagues.insert(id);
        im.addColleague(QStringLiteral("42"), {{"member_id", id}, {"name", name}});
        im.addPerson(id, name);
    }
    // A message of the one-to-one chat with `other` (a colleague): from them (own false) or to them.
    qint64 personMessage(const QString& other, bool own, int mtype, const QString& msg, qint64 sendtime,
                         const QJsonObject& more = {})
    {
        colleague(other);
        QJsonObject m = more;
        m.insert("uid", own ? "7" : other);
        m.insert("fid", own ? other : "7");
        m.insert("ftype", "0");
        m.insert("mtype", QString::number(mtype));
        m.insert("msg", msg);
        m.insert("sendtime", QString::number(sendtime));
        m.insert("qz_id", "42");
        if (!m.contains("mh"))
            m.insert("mh", own ? "李雷" : "王五");
        return im.addMessage(m);
    }
    // A message of a team (type "1") or discussion ("2"); a discussion the
    // store does not hold yet is the user's and the sender's.
    qint64 groupMessage(const QString& type, const QString& group, const QString& sender, int mtype,
                        const QString& msg, qint64 sendtime)
    {
        if (type == QLatin1String("2") && !im.discussion(group))
            im.addDiscussion({.id = group, .name = QStringLiteral("项目讨论"), .creator = sender, .members = {QStringLiteral("7"), sender}});
        return im.addMessage({{"uid", sender}, {"fid", group}, {"ftype", type}, {"mtype", QString::number(mtype)},
                              {"msg", msg}, {"sendtime", QString::number(sendtime)}, {"qz_id", "42"},
                              {"mh", sender == "7" ? "李雷" : "韩梅梅"}});
    }

    // Pushes a new conversation screen, made ready by `init`, and waits until it is idle.
    UIMessageDialogViewController* open(const std::function<void(UIMessageDialogViewController*)>& init)
    {
        auto* chat = new UIMessageDialogViewController;
        init(chat);
        navigation()->pushViewController(chat, false);
        window->layoutIfNeeded();
        settle();
        return chat;
    }
    UIMessageDialogViewController* openUser(const QString& id, const QString& title = QStringLiteral("王五"))
    {
        colleague(id, title);
        return open([&](UIMessageDialogViewController* c) { c->initUserDialog(title, id); });
    }
    // Waits until no request is on its way and no transition runs.
    // An answer may start the next request only once the event loop runs
    // again, so idle counts only when it lasts over a short pump.
    void settle()
    {
        const auto idle = [this] {
            return HttpExchange::inFlight() == 0 && ImHttpClient::inFlight() == 0 && (!window || settled());
        };
        for (int round = 0; round < 100; ++round) {
            pumpUntil(idle);
            pump(30);
            if (idle())
                return;
        }
    }
    // The text label of the message in row `row`, laid out and painted (its
    // runs have their places); null when the row shows no text.
    static VKRichTextView* messageLabelAt(UIMessageDialogViewController* chat, int row)
    {
        auto* cell = qobject_cast<UIMessageTableViewCellBase*>(
            chat->dialogTableView()->cellForRowAtIndexPath(IndexPath(0, row)));
        VKRichTextView* label = cell ? cell->messageLabel : nullptr;
        if (label)
            label->repaint();
        return label;
    }
    // A finger's tap on the label's last run (a link's "网页链接"); whether it has runs.
    bool tapLastRun(VKRichTextView* label)
    {
        if (label->runRects().isEmpty())
            return false;
        driver.tapAt(ScreenDriver::screenPointOf(label, label->runRects().last().first.center()));
        settle();
        return true;
    }
    int requestsTo(const char* command) const { return static_cast<int>(backend.requestsTo(im.path(command)).size()); }
    QString lastField(const char* command, const char* name) const
    {
        const QList<RecordedRequest> requests = backend.requestsTo(im.path(command));
        return requests.isEmpty() ? QString() : requests.last().field(QString::fromLatin1(name)).value_or(QString());
    }
    static QStringList mids(UIMessageDialogViewController* chat)
    {
        QStringList out;
        for (const auto& record : chat->messages())
            out.append(BaseModel::textValue(record->mid()));
        return out;
    }

    ImModel im;
    QSet<QString> knownColleagues;
};
