#pragma once

#include "im/store/BaseModel.h"
#include "records/TypedEvents.h"
#include "records/ZQRecord.h"
#include "routes/ContactRoutes.h"
#include "sdk/WeChatApi.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// "Something changed" between features: one struct per event that one
// feature announces and others react to. Each keeps the notification name
// and the keys it always had (Events::post and Events::observe in
// records/TypedEvents.h speak them), so a screen that still watches the plain
// name, or posts it, meets the typed side. Events that a floor below the
// routes posts are declared there (im/client/MessengerEvents.h).
namespace Events {

// The saved record that a form's save announces travels under "model".
inline const QString kModelKey = QStringLiteral("model");
inline RecordPtr modelOf(const Notification& note) { return variantRecord(note.userInfo.value(kModelKey)); }

// A deal was created or edited and saved: lists, the deal's customer and the
// home page reload; an open detail of that deal shows the saved fields.
struct DealSaved {
    static constexpr const char* kName = "changeBusiness";
    RecordPtr model;   // the saved deal; null when the poster sent none

    Notification note() const { return {kName, {}, {{kModelKey, recordVariant(model)}}}; }
    static DealSaved from(const Notification& note) { return {modelOf(note)}; }
};

// A like or comment of a record changed on the record's detail screen: the
// timeline the detail was opened from changes that record's row. The like
// added or taken back (a WXClickModel) or the comment added (a WFReplyBody)
// travels as the sender; where and what as numbers under "place" and
// "change", the record's id under "ID".
struct RecordChanged {
    static constexpr const char* kName = "recordChanged";
    // The timelines a record detail is opened from; a colleague's feed and
    // one's own are the profile's.
    enum class Place { Home, Customer, Deal, Contact, Profile };
    enum class Change { LikeAdded, LikeRemoved, CommentAdded };
    Place place = Place::Home;
    Change change = Change::LikeAdded;
    QString recordId{};
    RecordPtr entry;   // the like or the comment; null when the poster sent none

    Notification note() const
    {
        return {kName,
                recordVariant(entry),
                {{QStringLiteral("place"), static_cast<int>(place)},
                 {QStringLiteral("change"), static_cast<int>(change)},
                 {QStringLiteral("ID"), recordId}}};
    }
    static RecordChanged from(const Notification& note)
    {
        const QVariantMap& info = note.userInfo;
        return {static_cast<Place>(info.value(QStringLiteral("place")).toInt()),
                static_cast<Change>(info.value(QStringLiteral("change")).toInt()),
                info.value(QStringLiteral("ID")).toString(), variantRecord(note.object)};
    }
};

// A customer was created or edited and saved: customer lists, the deal form
// that asked for a new customer, the details that show it and the home page
// take it. The saved customer is also the notification's sender.
struct CustomerSaved {
    static constexpr const char* kName = "changeCustomerVC";
    RecordPtr model;   // the saved customer; null when the poster sent none

    Notification note() const { return {kName, recordVariant(model), {{kModelKey, recordVariant(model)}}}; }
    static CustomerSaved from(const Notification& note) { return {modelOf(note)}; }
};

// A contact was created or edited and saved: contact lists, the customer's
// portrait, an open detail of that contact and the home page take it. The
// flags are sent as "0"/"1" texts and the form's kind as its number's text.
struct ContactSaved {
    static constexpr const char* kName = "changeContact";
    ContactRoutes::ContactFormKind kind = ContactRoutes::ContactFormKind::New;
    bool editor = false;           // the form edited an existing contact
    bool notJumpNext = false;      // the form went back instead of on to the detail
    bool customerContact = false;  // the form was opened from a customer's contacts
    RecordPtr model;               // the saved contact; null when the poster sent none

    Notification note() const
    {
        auto flag = [](bool on) { return on ? QStringLiteral("1") : QStringLiteral("0"); };
        return {kName,
                {},
                {{QStringLiteral("type"), QString::number(static_cast<int>(kind))},
                 {QStringLiteral("isEditor"), flag(editor)},
                 {QStringLiteral("isNotJumpNext"), flag(notJumpNext)},
                 {QStringLiteral("isCustomerContact"), flag(customerContact)},
                 {kModelKey, recordVariant(model)}}};
    }
    static ContactSaved from(const Notification& note)
    {
        auto flag = [&note](const char* key) { return note.userInfo.value(QString::fromLatin1(key)).toInt() != 0; };
        return {static_cast<ContactRoutes::ContactFormKind>(note.userInfo.value(QStringLiteral("type")).toInt()),
                flag("isEditor"), flag("isNotJumpNext"),
                flag("isCustomerContact"), modelOf(note)};
    }
};

// A deal's stage was moved on its detail: deal lists and the customer's
// detail reload.
struct DealStageChanged : Bare<DealStageChanged> {
    static constexpr const char* kName = "changeBusinessStage";
};

// A deal was voided on its detail: the customer's portrait drops its row.
struct DealVoided {
    static constexpr const char* kName = "changeBusinessDisable";
    QString id{};   // the voided deal's ID

    Notification note() const { return {kName, {}, {{QStringLiteral("ID"), id}}}; }
    static DealVoided from(const Notification& note) { return {note.userInfo.value(QStringLiteral("ID")).toString()}; }
};

// The unread count of a notice box changed on the notice list: the home
// page's tile of that box shows it. Sent as the sender, a map of the box's
// number (as text) to its count (as text). The count is shown as it came.
struct NoticeCountChanged {
    static constexpr const char* kName = "modifyNotiNum";
    // The boxes by the numbers they travel as; All is every box at once
    // (their counts all read). None when the sender named no box there is.
    enum class Box { None = 0, Briefings = 1, Records = 2, Customers = 3, Others = 4, All = 5 };
    Box box = Box::None;
    QString count{};

    // The box a number names: 1 to 4 one box, 5 all, any other none.
    static Box boxNumbered(qint64 number)
    {
        return number >= int(Box::Briefings) && number <= int(Box::All) ? Box(number) : Box::None;
    }

    Notification note() const
    {
        return {kName, QVariantMap{{QString::number(int(box)), count}}, {}};
    }
    static NoticeCountChanged from(const Notification& note)
    {
        const QVariantMap counts = note.object.toMap();
        if (counts.isEmpty())
            return {};
        return {boxNumbered(counts.firstKey().toInt()), counts.first().toString()};
    }
};

// The session moved into another company: every screen that shows the
// company's data asks again.
struct CompanySwitched : Bare<CompanySwitched> {
    static constexpr const char* kName = "switchQzId";
};

// The callout of the user's own pin was touched: the screen whose map it is
// opens the places nearby. The map is the notification's sender.
struct CalloutTapped {
    static constexpr const char* kName = "paopaoViewBtnClicked";
    QPointer<QObject> map;   // the map the callout belongs to

    Notification note() const { return {kName, QVariant::fromValue<QObject*>(map.data()), {}}; }
    static CalloutTapped from(const Notification& note) { return {note.object.value<QObject*>()}; }
};

// A chat was left for the message list: the main screen shows the messages
// tab and the list reloads.
struct BackToMessages : Bare<BackToMessages> {
    static constexpr const char* kName = "backMessageViewController";
};

// The message list recounted its unread messages: the tab bar takes the
// count from now on. Sent as a text under "count".
struct MessageCountChanged {
    static constexpr const char* kName = "_notice_msg_count_";
    qint64 count = 0;

    Notification note() const { return {kName, {}, {{QStringLiteral("count"), QString::number(count)}}}; }
    static MessageCountChanged from(const Notification& note)
    {
        return {note.userInfo.value(QStringLiteral("count")).toLongLong()};
    }
};

// A call ended or changed on the call screen: the call records reload.
struct TalkUpdated : Bare<TalkUpdated> {
    static constexpr const char* kName = "_notice_talk_update";
};

// The messenger session started: a call screen that waited for it goes on.
struct MessengerStarted : Bare<MessengerStarted> {
    static constexpr const char* kName = "_notice_im_start_";
};

// The messenger session stopped.
struct MessengerStopped : Bare<MessengerStopped> {
    static constexpr const char* kName = "_notice_im_stop_";
};

// The server pushed a call's state: the call screen follows it. The server's
// notice travels whole under "data"; the screen reads whose state it is
// ("mobile") and the state ("type", its number; one the screen does not know
// keeps its number). The typed fields are written over the notice only where they
// differ from what it says, so a notice passed on as it came keeps its keys
// and their kinds.
struct TalkStateChanged {
    static constexpr const char* kName = "_notice_app_talk_state_";
    enum class State { Calling = 0, Talking = 1, HungUp = 2, Failed = 3 };
    QString mobile = QStringLiteral("0");   // "0" when the notice named no one
    State state = State::Calling;
    QVariantMap notice{};                      // the server's notice as it came

    // The call of that number is over: hung up or failed.
    bool ended() const { return state == State::HungUp || state == State::Failed; }

    static TalkStateChanged ofNotice(const QVariantMap& notice)
    {
        const QVariant mobile = notice.value(QStringLiteral("mobile"));
        return {mobile.isNull() ? QStringLiteral("0") : BaseModel::textValue(mobile),
                static_cast<State>(BaseModel::integerValue(notice.value(QStringLiteral("type")))), notice};
    }
    Notification note() const
    {
        QVariantMap data = notice;
        const TalkStateChanged said = ofNotice(notice);
        if (said.mobile != mobile)
            data.insert(QStringLiteral("mobile"), mobile);
        if (said.state != state)
            data.insert(QStringLiteral("type"), static_cast<int>(state));
        return {kName, {}, {{QStringLiteral("data"), data}}};
    }
    static TalkStateChanged from(const Notification& note)
    {
        return ofNotice(note.userInfo.value(QStringLiteral("data")).toMap());
    }
};

// A chat message was pushed: the open chat of that dialog shows it. Sent as
// "type", "count" and "dialogid" and, for a space's dialog, the server's
// frame under "data". The chat takes a notice that names no type or no
// dialog for none.
struct DialogMessageArrived {
    static constexpr const char* kName = "_notice_dialog_msg_new_";
    QString type = QStringLiteral("msg");   // null when the notice named none
    QString dialogId{};                        // null when the notice named none
    qint64 count = 1;
    QVariantMap frame{};                       // the server's frame as it came; empty when none was sent

    Notification note() const
    {
        QVariantMap notice{{QStringLiteral("count"), count}};
        if (!type.isNull())
            notice.insert(QStringLiteral("type"), type);
        if (!dialogId.isNull())
            notice.insert(QStringLiteral("dialogid"), dialogId);
        if (!frame.isEmpty())
            notice.insert(QStringLiteral("data"), frame);
        return {kName, {}, notice};
    }
    static DialogMessageArrived from(const Notification& note)
    {
        const QVariantMap& notice = note.userInfo;
        auto present = [&notice](const QString& key) {
            return notice.contains(key) ? BaseModel::plainText(notice.value(key)) : QString();
        };
        return {present(QStringLiteral("type")), present(QStringLiteral("dialogid")),
                BaseModel::integerValue(notice.value(QStringLiteral("count"))),
                notice.value(QStringLiteral("data")).toMap()};
    }
};

// WeChat answered an authorisation request: the web page that asked binds
// the account. The answer travels under "resp".
struct WeChatAnswered {
    static constexpr const char* kName = "wxBound";
    WeChatResponse response;

    Notification note() const { return {kName, {}, {{QStringLiteral("resp"), QVariant::fromValue(response)}}}; }
    static WeChatAnswered from(const Notification& note)
    {
        return {note.userInfo.value(QStringLiteral("resp")).value<WeChatResponse>()};
    }
};

} // namespace Events
