// The messenger of the demo data set: the messages, discussions and call
// records of messages.json, who may ask what, the socket's login, and the
// colleague's welcome.
#include "DemoMessenger.h"
#include "DemoCalendar.h"
#include "DemoDataFiles.h"
#include "DemoJournal.h"
#include "DemoJsonFields.h"
#include "DemoPeople.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using DemoJsonFields::list;
using DemoJsonFields::text;

qint64 now()
{
    return ServiceHost::now().toSecsSinceEpoch();
}

// How the messenger service's refusals show: a tip with their description.
constexpr int kRefusalShownAsTip = 2;

} // namespace

DemoMessenger::DemoMessenger(const DemoDataFiles& files, const DemoCalendar& calendar, const DemoPeople& people,
                             AccountPlatformModel& platform, ImModel& im, DemoJournal& journal)
    : files_(files), calendar_(calendar), people_(people), platform_(platform), im_(im), journal_(journal)
{
    welcomeTimer_.setSingleShot(true);
}

void DemoMessenger::fill(ServiceHost& backend)
{
    const QJsonObject account = files_.company().value(QStringLiteral("account")).toObject();
    const QString qzId = files_.companyId();
    // Who asks decides what is answered: every messenger request names its
    // account by a session the platform handed out and has not ended (any
    // other is refused as an ended session), and acts as that account
    // (ImModel::installWith).
    // Refusals say how the client shows them.
    im_.setRefusalTipLevel(kRefusalShownAsTip);
    // A sent message reaches the people of its chat only: the sender and
    // the peer, or a discussion's members; a group the demo has no members
    // of reaches its sender alone.
    im_.addresseesOf = [this](const QString& kind, const QString& dialog, const QString& sender) {
        QStringList members{sender};
        if (kind == QLatin1String("0"))
            members.append(dialog);
        else if (const std::optional<ImModel::Discussion> d = im_.discussion(dialog); kind == QLatin1String("2") && d)
            members.append(d->members);
        return members;
    };
    // Each message with the members who have not read it ("unreadBy").
    QList<QPair<qint64, QJsonArray>> unread;
    for (const QJsonValue& value : list(files_.messages(), "messages")) {
        QJsonObject message = value.toObject();
        if (message.contains(QStringLiteral("picture"))) {
            const QJsonArray size = list(message, "picture");
            message.insert(QStringLiteral("msg"), im_.addPicture(backend, size.at(0).toInt(400), size.at(1).toInt(300)));
        } else if (message.value(QStringLiteral("clip")).toBool()) {
            message.insert(QStringLiteral("msg"), im_.addClip(backend));
        }
        message.insert(
            QStringLiteral("sendtime"),
            QString::number(calendar_.messageTime(message.value(QStringLiteral("ago")).toInteger())));
        message.insert(QStringLiteral("qz_id"), qzId);
        const QJsonArray unreadBy = list(message, "unreadBy");
        for (const char* key : {"picture", "clip", "ago", "unreadBy"})
            message.remove(QLatin1String(key));
        unread.append({im_.addMessage(message), unreadBy});
    }
    // The discussions are one store: the chats, their settings, the
    // contacts' discussion lists and the conversation rows all read it.
    for (const QJsonValue& value : list(files_.messages(), "discussions")) {
        const QJsonObject d = value.toObject();
        QStringList memberIds;
        for (const QJsonValue& id : list(d, "members"))
            memberIds.append(id.toString());
        im_.addDiscussion({.id = text(d, "id"), .name = text(d, "name"), .creator = text(d, "creator"), .members = memberIds});
    }
    im_.installDiscussionLists(backend);
    for (const auto& [id, members] : std::as_const(unread)) {
        QStringList ids;
        for (const QJsonValue& member : members)
            ids.append(member.toString());
        im_.markUnread(id, ids);
    }
    // The call records are the demo account's and name their people by
    // member id (or, for a number outside the company, by name and number);
    // a colleague in a call sees it from their side.
    im_.setTalkOwner(text(account, "muid"));
    for (const QJsonValue& value : list(files_.messages(), "talks"))
        im_.addTalkRecord(value.toObject());
    // Every person the messenger's replies name (a message's sender, a
    // conversation's person, a call's people) is the colleague as now.
    // A colleague dialled by number (企业通讯录 dials numbers) is that colleague.
    im_.memberOfNumber = [this](const QString& mobile) {
        for (const QJsonValue& value : list(files_.company(), "colleagues"))
            if (text(value.toObject(), "mobile") == mobile)
                return text(value.toObject(), "id");
        return platform_.hasUser(mobile) ? platform_.user(mobile).muid : QString();
    };
    im_.personOf = [this, &backend](const QString& memberId) {
        const QString name = people_.colleagueName(memberId);
        if (name.isEmpty())
            return QJsonObject();
        return QJsonObject{{"name", name}, {"avatar", people_.colleaguePicture(backend, memberId)},
                           {"dept", text(people_.colleague(memberId), "dept")}};
    };
}

void DemoMessenger::socketFrame(ServiceHost& backend, const QString& message)
{
    // The socket's login is answered as the service does: success 1 for an
    // active session, 0 otherwise; a client logged in gets pushes.
    const QJsonObject frame = QJsonDocument::fromJson(message.toUtf8()).object();
    if (frame.value(QStringLiteral("type")).toString() != QLatin1String("login"))
        return;
    const QString token = frame.value(QStringLiteral("access_token")).toString();
    const bool active = platform_.isTokenActive(token) && !platform_.isTokenPending(token);
    const QJsonObject answer{{"type", "login"}, {"success", active ? 1 : 0}};
    backend.pushFrame(QString::fromUtf8(QJsonDocument(answer).toJson(QJsonDocument::Compact)), ServiceHost::SocketTarget::Sender);
    // The welcome is addressed to the demo account: another account's sign-in does not bring it.
    const QString addressee = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    const QString phone = platform_.phoneOfToken(token);
    const bool addressed = !phone.isEmpty() && platform_.user(phone).muid == addressee;
    // Pushes meant for one member go to the sockets logged in as that member.
    backend.nameSender(active && !phone.isEmpty() ? platform_.user(phone).muid : QString());
    if (active && addressed && !welcomed_ && !welcomeTimer_.isActive())
        welcomeTimer_.start(welcomeDelayMs_);
}

void DemoMessenger::welcome(ServiceHost& backend, qint64 time, bool push)
{
    if (welcomed_)
        return;
    welcomed_ = true;
    const QJsonObject welcome = files_.messages().value(QStringLiteral("welcome")).toObject();
    if (welcome.isEmpty())
        return;
    const QString from = text(welcome, "from");
    const QString message = text(welcome, "text");
    const QString self = text(files_.company().value(QStringLiteral("account")).toObject(), "muid");
    im_.receiveMessage({{"uid", from}, {"fid", self}, {"ftype", "0"}, {"mtype", "0"}, {"msg", message},
                        {"sendtime", QString::number(time)}, {"qz_id", files_.companyId()}});
    if (!push)
        return;
    journal_.write({{"kind", "welcome"}, {"time", time}});
    const QJsonObject frame{{"type", "msg"}, {"qzid", files_.companyId()}, {"u", from}, {"mt", "0"},
                            {"c", message}, {"tl", text(welcome, "name")}, {"st", QString::number(time)}};
    backend.pushFrameTo(self, QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

void DemoMessenger::listen(ServiceHost& backend)
{
    // The colleague's message, once, a few seconds after the first socket login.
    QObject::connect(&welcomeTimer_, &QTimer::timeout, &backend, [this, &backend] { welcome(backend, now(), true); });
    QObject::connect(&backend, &ServiceHost::socketMessageReceived, &backend, [this, &backend](const QString& message) {
        socketFrame(backend, message);
    });
}
