/*
 * Checks that a typed event and a plain notification are two views of one post in the
 * NotificationCenter. Nearly every test rests on two helpers: seenByName posts a typed event and
 * returns what a plain observer received, and seenTyped posts a name, object and map and returns
 * what a typed observer made of them. Both register first, then post, then read the result at
 * once, so they rely on delivery happening inside the post call. One direction pins exact names,
 * keys and value kinds; the other pins how missing, null or differently typed values are read. The
 * shared state is the default centre, which the fixture resets around each test.
 */
#include "routes/Events.h"

#include "foundation/NotificationCenter.h"
#include "im/client/MessengerEvents.h"
#include "records/ZQCustomerParamer.h"
#include "server/SessionEvents.h"
#include "toolkit/base/ToolkitEvents.h"

#include <gtest/gtest.h>

#include <optional>

// Each cross-feature event keeps the notification name and keys it always
// had: a typed post reads back as the same event, a screen (or a test's spy)
// that watches the plain name sees the plain keys, and a plain post reaches
// a typed observer.
namespace {

// The centre is one object for the whole process, so an observer left over from one test would
// also receive the posts of the next. Resetting on both sides keeps a test independent of what ran
// before it and leaves nothing behind for other suites.
struct TypedEvents : ::testing::Test {
    void SetUp() override { NotificationCenter::defaultCenter().reset(); }
    void TearDown() override { NotificationCenter::defaultCenter().reset(); }
};

// Posts `event` through the typed side and returns what a plain observer of
// the event's name saw.
template <class E>
Notification seenByName(const E& event)
{
    // Stays default-constructed if no notification arrives, so the caller's check of the name
    // fails. It is declared before owner and therefore destroyed after it, which keeps the
    // captured reference valid for as long as the observer is registered.
    Notification seen;
    QObject owner;
    // The observer must be in place before the post, since the result is read right after it. The
    // name comes from E::kName, so a test that compares seen.name with a literal is what pins the
    // constant itself.
    NotificationCenter::defaultCenter().addObserver(&owner, QString::fromLatin1(E::kName),
                                                    [&seen](const Notification& note) { seen = note; });
    Events::post(event);
    return seen;
}

// Posts a plain notification by `name` and returns what observe<E> made of it.
template <class E>
std::optional<E> seenTyped(const QString& name, const QVariant& object, const QVariantMap& userInfo)
{
    // Being empty means that no typed observer ran, which is a different result from an event
    // whose fields are all unset. That is why the tests assert the optional first and only then
    // read through it.
    std::optional<E> seen;
    QObject owner;
    Events::observe<E>(&owner, [&seen](const E& event) { seen = event; });
    // The name is passed as a literal by the tests rather than taken from E::kName. If the two
    // ever differ, the observer is not called and the optional comes back empty.
    NotificationCenter::defaultCenter().post(name, object, userInfo);
    return seen;
}

// Makes a record whose identity is what matters: the tests compare the pointers, so a copy with
// the same object name would not pass as equal.
RecordPtr someRecord(const QString& id)
{
    auto deal = std::make_shared<ZQBuinessListResult>();
    deal->setObjectName(id);
    return deal;
}

TEST_F(TypedEvents, ASavedDealTravelsAsItsRecordUnderModel)
{
    const RecordPtr deal = someRecord(QStringLiteral("d1"));
    const Notification seen = seenByName(Events::DealSaved{deal});
    EXPECT_EQ(seen.name, QStringLiteral("changeBusiness"));
    // Unwraps the record from its variant and expects the very same pointer back, so the record is
    // shared through the post and not duplicated.
    EXPECT_EQ(variantRecord(seen.userInfo.value(QStringLiteral("model"))), deal);
    // Reads the captured notification directly with from, without a second trip through the
    // centre. This closes the round trip from typed event to notification and back.
    EXPECT_EQ(Events::DealSaved::from(seen).model, deal);

    const auto typed = seenTyped<Events::DealSaved>(QStringLiteral("changeBusiness"), {},
                                                    {{QStringLiteral("model"), recordVariant(deal)}});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->model, deal);
    // A bare post (no model) still reaches the observers, with no record.
    const auto bare = seenTyped<Events::DealSaved>(QStringLiteral("changeBusiness"), {}, {});
    ASSERT_TRUE(bare);
    EXPECT_EQ(bare->model, nullptr);
}

TEST_F(TypedEvents, ASavedCustomerIsTheSenderAndTheModel)
{
    const RecordPtr customer = someRecord(QStringLiteral("c1"));
    const Notification seen = seenByName(Events::CustomerSaved{customer});
    EXPECT_EQ(seen.name, QStringLiteral("changeCustomerVC"));
    // The customer goes out twice, as the notification's object and under "model", so plain
    // observers may read either place.
    EXPECT_EQ(variantRecord(seen.object), customer);
    EXPECT_EQ(variantRecord(seen.userInfo.value(QStringLiteral("model"))), customer);
    EXPECT_EQ(Events::CustomerSaved::from(seen).model, customer);

    // The object is left empty here on purpose: reading the event back needs the "model" key
    // alone.
    const auto typed = seenTyped<Events::CustomerSaved>(QStringLiteral("changeCustomerVC"), {},
                                                        {{QStringLiteral("model"), recordVariant(customer)}});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->model, customer);
}

TEST_F(TypedEvents, ASavedContactCarriesItsFormFlagsAsTexts)
{
    const RecordPtr contact = someRecord(QStringLiteral("p1"));
    // The three booleans are positional: editor, notJumpNext, customerContact. With true, false,
    // true they must come out as "1", "0", "1", and the mixed values make a swap of the middle
    // flag with either neighbour show up.
    const Notification seen = seenByName(Events::ContactSaved{ContactRoutes::ContactFormKind::Existing, true, false, true, contact});
    EXPECT_EQ(seen.name, QStringLiteral("changeContact"));
    // Flags and the form kind are texts, not booleans or numbers; the kind Existing is written as
    // "1". The maps are compared whole, so a missing key, an extra key or a false flag left out
    // instead of sent as "0" fails the test.
    const QVariantMap expected{{QStringLiteral("type"), QStringLiteral("1")},
                               {QStringLiteral("isEditor"), QStringLiteral("1")},
                               {QStringLiteral("isNotJumpNext"), QStringLiteral("0")},
                               {QStringLiteral("isCustomerContact"), QStringLiteral("1")},
                               {QStringLiteral("model"), recordVariant(contact)}};
    EXPECT_EQ(seen.userInfo, expected);

    const auto typed = seenTyped<Events::ContactSaved>(QStringLiteral("changeContact"), {}, expected);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, ContactRoutes::ContactFormKind::Existing);
    EXPECT_TRUE(typed->editor);
    EXPECT_FALSE(typed->notJumpNext);
    EXPECT_TRUE(typed->customerContact);
    EXPECT_EQ(typed->model, contact);
}

TEST_F(TypedEvents, AVoidedDealTravelsAsItsId)
{
    const Notification seen = seenByName(Events::DealVoided{QStringLiteral("d7")});
    EXPECT_EQ(seen.name, QStringLiteral("changeBusinessDisable"));
    EXPECT_EQ(seen.userInfo, (QVariantMap{{QStringLiteral("ID"), QStringLiteral("d7")}}));
    // Feeds the map just captured back in, so what the typed side writes is also proved to be what
    // it can read.
    const auto typed = seenTyped<Events::DealVoided>(QStringLiteral("changeBusinessDisable"), {}, seen.userInfo);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->id, QStringLiteral("d7"));
}

TEST_F(TypedEvents, ANoticeCountIsTheSendersOneEntryMap)
{
    const Notification seen = seenByName(
        Events::NoticeCountChanged{Events::NoticeCountChanged::Box::Records, QStringLiteral("7")});
    EXPECT_EQ(seen.name, QStringLiteral("modifyNotiNum"));
    // The box number is the key and the count is the value of a single-entry map: Records with "7"
    // becomes {"2": "7"}. The map is the object of the notification, which is why userInfo has to
    // be empty.
    EXPECT_EQ(seen.object.toMap(), (QVariantMap{{QStringLiteral("2"), QStringLiteral("7")}}));
    EXPECT_TRUE(seen.userInfo.isEmpty());

    using Box = Events::NoticeCountChanged::Box;
    struct Case {
        QVariant object;
        Box box;
        QString count;
    };
    // Reading runs from the entry's key to a box and from its value to a text. Keys "1" to "5"
    // give Briefings, Records, Customers, Others and All; "2" is covered by the typed post above.
    const Case cases[] = {
        {QVariantMap{{QStringLiteral("5"), QStringLiteral("0")}}, Box::All, QStringLiteral("0")},
        {QVariantMap{{QStringLiteral("3"), 12}}, Box::Customers, QStringLiteral("12")},
        // The count is kept as the sender wrote it.
        {QVariantMap{{QStringLiteral("1"), QStringLiteral("99+")}}, Box::Briefings,
         QStringLiteral("99+")},
        {QVariantMap{{QStringLiteral("4"), QStringLiteral("1")}}, Box::Others, QStringLiteral("1")},
        // A number that names no box names none.
        {QVariantMap{{QStringLiteral("6"), QStringLiteral("2")}}, Box::None, QStringLiteral("2")},
        {QVariantMap{{QStringLiteral("-1"), QStringLiteral("2")}}, Box::None, QStringLiteral("2")},
        {QVariantMap{{QStringLiteral("box"), QStringLiteral("4")}}, Box::None, QStringLiteral("4")},
        {QVariantMap{}, Box::None, QString()},
        {QStringLiteral("not a map"), Box::None, QString()},
        {QVariant(), Box::None, QString()},
    };
    for (const Case& c : cases) {
        const auto typed = seenTyped<Events::NoticeCountChanged>(QStringLiteral("modifyNotiNum"), c.object, {});
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->box, c.box) << c.object.toString().toStdString();
        EXPECT_EQ(typed->count, c.count) << c.object.toString().toStdString();
    }
}

TEST_F(TypedEvents, ATappedCalloutIsSentByItsMap)
{
    // A bare QObject is enough as the map, because the event identifies its sender by address and
    // the test compares only the pointers.
    QObject map;
    const Notification seen = seenByName(Events::CalloutTapped{&map});
    EXPECT_EQ(seen.name, QStringLiteral("paopaoViewBtnClicked"));
    EXPECT_EQ(seen.object.value<QObject*>(), &map);
    const auto typed = seenTyped<Events::CalloutTapped>(QStringLiteral("paopaoViewBtnClicked"),
                                                        QVariant::fromValue<QObject*>(&map), {});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->map.data(), &map);
}

TEST_F(TypedEvents, AMessengerUpdateSendsTheKeysItHasSet)
{
    using Updated = Events::MessagesUpdated;
    using Kind = Updated::Kind;
    // Each row is used in both directions: updated is posted and must give exactly the map update,
    // and that map is posted and must give updated again.
    struct Case {
        Updated updated;
        QVariantMap update;
    };
    // The fields are set one by one, and a field left out has no key in the map at all. The first
    // row sets nothing and therefore sends an empty map. Unset and set to a zero-like value must
    // stay apart: a count of 0 is sent, an unset count is not.
    const Case cases[] = {
        {{}, {}},
        {{.count = -200}, {{"count", -200}}},
        {{.type = Kind::Message, .count = -1, .dialogId = QStringLiteral("1024"), .cleared = true},
         {{"type", "msg"}, {"count", -1}, {"dialogid", "1024"}, {"key", "clear"}}},
        {{.type = Kind::Message,
          .count = 1,
          .dialogId = QStringLiteral("9"),
          .sendTime = QStringLiteral("1700000000"),
          .messageType = QStringLiteral("0"),
          .name = QStringLiteral("张三"),
          .content = QStringLiteral("你好")},
         {{"type", "msg"}, {"count", 1}, {"dialogid", "9"}, {"sendtime", "1700000000"}, {"mtype", "0"},
          {"name", "张三"}, {"content", "你好"}}},
        // A title not known yet is still sent, as a null text.
        {{.type = Kind::Message, .count = 0, .dialogId = QStringLiteral("9"), .name = QString()},
         {{"type", "msg"}, {"count", 0}, {"dialogid", "9"}, {"name", QString()}}},
        {{.type = Kind::State, .conversationId = QStringLiteral("31"), .conversationKind = 1, .muted = true},
         {{"type", "state"}, {"fid", "31"}, {"ftype", 1}, {"isNoRemindWin", "1"}}},
        {{.type = Kind::State, .conversationId = QStringLiteral("tg_66"), .conversationKind = 3, .muted = false},
         {{"type", "state"}, {"fid", "tg_66"}, {"ftype", 3}, {"isNoRemindWin", "0"}}},
        {{.type = Kind::Notice, .count = 2}, {{"type", "notice"}, {"count", 2}}},
        {{.type = Kind::Reload}, {{"type", "reload"}}},
    };
    for (const Case& c : cases) {
        const Notification seen = seenByName(c.updated);
        EXPECT_EQ(seen.name, QStringLiteral("_notice_msg_update_"));
        EXPECT_EQ(seen.userInfo, c.update);

        const auto typed = seenTyped<Updated>(QStringLiteral("_notice_msg_update_"), {}, c.update);
        ASSERT_TRUE(typed);
        // Compares the whole event, so a field that reading wrongly fills in or drops is caught
        // along with the ones the row sets.
        EXPECT_EQ(*typed, c.updated);
        // Only the wholly empty update asks for a reload. The last row, with the type "reload",
        // has a key in its map, so asksForReload is false for it too.
        EXPECT_EQ(typed->asksForReload(), c.update.isEmpty());
    }

    // What a plain post sends as numbers or texts reads as the field's kind;
    // a null content stays null (no content), unlike an empty one.
    const auto plain = seenTyped<Updated>(QStringLiteral("_notice_msg_update_"), {},
                                          {{"type", "notice"}, {"count", "3"}, {"dialogid", 9}, {"mtype", 2},
                                           {"ftype", "1"}, {"isNoRemindWin", 1}, {"content", QVariant::fromValue(nullptr)}});
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->type, Kind::Notice);
    EXPECT_EQ(plain->count, 3);
    EXPECT_EQ(plain->dialogId, QStringLiteral("9"));
    EXPECT_EQ(plain->messageType, QStringLiteral("2"));
    EXPECT_EQ(plain->conversationKind, 1);
    EXPECT_EQ(plain->muted, true);
    // Two questions are asked in turn: whether the content key was there at all, and whether its
    // text is null. sendTime, whose key is missing, has no value in the first sense.
    ASSERT_TRUE(plain->content);
    EXPECT_TRUE(plain->content->isNull());
    EXPECT_FALSE(plain->sendTime);
    EXPECT_FALSE(plain->asksForReload());

    // A type it does not know reads as none; a key other than "clear" clears nothing.
    const auto unknown = seenTyped<Updated>(QStringLiteral("_notice_msg_update_"), {},
                                            {{"type", "other"}, {"count", 1}, {"key", "keep"}});
    ASSERT_TRUE(unknown);
    // Only the type is dropped when it is not recognised; the count next to it is still read, so
    // one odd field does not spoil the rest of the update.
    EXPECT_FALSE(unknown->type);
    EXPECT_FALSE(unknown->cleared);
    EXPECT_EQ(unknown->count, 1);
}

TEST_F(TypedEvents, ASocketStateIsTheSenderWithTheDetailsItHas)
{
    using Changed = Events::SocketStatusChanged;
    using Status = Changed::Status;
    // The same error object is posted and compared after the trip, so its domain, code and details
    // must survive being wrapped in a variant.
    const Error failure(QStringLiteral("WebSocket"), 1, {{QStringLiteral("NSLocalizedDescription"), QStringLiteral("refused")}});
    struct Case {
        Changed changed;
        QVariantMap details;
    };
    // The map holds just the details that a state has. Opened has none, so not even a code is
    // sent, while Failed adds the error, Closed the reason, and NotSent also the frame that did
    // not go out, under "msg".
    const Case cases[] = {
        {{.status = Status::Opened}, {}},
        {{.status = Status::Failed, .code = 1, .error = failure}, {{"code", 1}, {"error", QVariant::fromValue(failure)}}},
        {{.status = Status::Closed, .code = 1000, .reason = QStringLiteral("bye")}, {{"code", 1000}, {"reason", "bye"}}},
        {{.status = Status::Closed, .code = 1006, .reason = QStringLiteral("")}, {{"code", 1006}, {"reason", ""}}},
        {{.status = Status::NotSent, .code = 4, .reason = QStringLiteral("not connected"), .unsentFrame = QStringLiteral("{}")},
         {{"code", 4}, {"reason", "not connected"}, {"msg", "{}"}}},
    };
    for (const Case& c : cases) {
        // These traces name the status and code of the failing row. Both are needed, because
        // Closed occurs twice and differs only by 1000 and 1006.
        SCOPED_TRACE(static_cast<int>(c.changed.status));
        SCOPED_TRACE(c.changed.code);
        const Notification seen = seenByName(c.changed);
        EXPECT_EQ(seen.name, QStringLiteral("_notice_msg_server_status"));
        // The status travels as a plain number in the object, apart from the details, so an
        // observer can read it without touching the map.
        EXPECT_EQ(seen.object, QVariant(static_cast<int>(c.changed.status)));
        EXPECT_EQ(seen.userInfo, c.details);

        const auto typed = seenTyped<Changed>(QStringLiteral("_notice_msg_server_status"),
                                              static_cast<int>(c.changed.status), c.details);
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->status, c.changed.status);
        EXPECT_EQ(typed->code, c.changed.code);
        EXPECT_EQ(typed->reason, c.changed.reason);
        EXPECT_EQ(typed->error, c.changed.error);
        EXPECT_EQ(typed->unsentFrame, c.changed.unsentFrame);
    }
}

TEST_F(TypedEvents, AReceivedFrameIsTheSendersText)
{
    const Notification seen = seenByName(Events::SocketMessageReceived{QStringLiteral("{\"t\":1}")});
    EXPECT_EQ(seen.name, QStringLiteral("_notice_msg_new_"));
    EXPECT_EQ(seen.object.toString(), QStringLiteral("{\"t\":1}"));
    // The frame is handed over as text and not parsed, so even "x", which is not JSON, reads back
    // unchanged.
    const auto typed = seenTyped<Events::SocketMessageReceived>(QStringLiteral("_notice_msg_new_"), QStringLiteral("x"), {});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->frame, QStringLiteral("x"));
}

TEST_F(TypedEvents, AMessageCountTravelsAsText)
{
    const Notification seen = seenByName(Events::MessageCountChanged{12});
    EXPECT_EQ(seen.name, QStringLiteral("_notice_msg_count_"));
    // The count is a number in the event but a text in the map: 12 is sent as "12" and read back
    // as 12.
    EXPECT_EQ(seen.userInfo, (QVariantMap{{QStringLiteral("count"), QStringLiteral("12")}}));
    const auto typed = seenTyped<Events::MessageCountChanged>(QStringLiteral("_notice_msg_count_"), {}, seen.userInfo);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->count, 12);
}

TEST_F(TypedEvents, ACallStateTravelsUnderDataAsItsNumberAndType)
{
    using Changed = Events::TalkStateChanged;
    using State = Changed::State;
    const Notification seen = seenByName(Changed{.mobile = QStringLiteral("13800000001"), .state = State::HungUp});
    EXPECT_EQ(seen.name, QStringLiteral("_notice_app_talk_state_"));
    // The fields sit one level down, in a map under "data", and the state is sent as a number:
    // HungUp is 2.
    const QVariantMap data{{"mobile", "13800000001"}, {"type", 2}};
    EXPECT_EQ(seen.userInfo, (QVariantMap{{"data", data}}));

    // The server's notice is passed on whole, its keys as they came; a field
    // set after reading it is written over it.
    const QVariantMap notice{{"type_detail", "talk_state"}, {"mobile", 13800000002LL}, {"type", "1"}, {"room", "5"}};
    // Nothing is normalised when a notice is passed on untouched: the mobile stays a number, the
    // type stays the text "1", and keys the event has no field for, such as "room", remain.
    EXPECT_EQ(seenByName(Changed::ofNotice(notice)).userInfo, (QVariantMap{{"data", notice}}));
    Changed hungUp = Changed::ofNotice(notice);
    hungUp.state = State::HungUp;
    QVariantMap hungUpData = notice;
    hungUpData.insert("type", 2);
    // Only "type" changes, from the text "1" to the number 2. The mobile was not set after
    // reading, so it keeps its numeric form in the posted map.
    EXPECT_EQ(seenByName(hungUp).userInfo, (QVariantMap{{"data", hungUpData}}));

    struct Case {
        QVariantMap data;
        QString mobile;
        State state;
        bool ended;
    };
    // A missing or null mobile reads as "0", and a missing type reads as 0, which is Calling.
    // HungUp and Failed count as ended; Calling, Talking and an unknown number do not.
    const Case cases[] = {
        {data, QStringLiteral("13800000001"), State::HungUp, true},
        {notice, QStringLiteral("13800000002"), State::Talking, false},
        {{{"type", 0}}, QStringLiteral("0"), State::Calling, false},
        {{{"mobile", QVariant()}, {"type", "3"}}, QStringLiteral("0"), State::Failed, true},
        {{}, QStringLiteral("0"), State::Calling, false},
        // A state the screen does not know keeps its number and ends nothing.
        {{{"type", 7}}, QStringLiteral("0"), static_cast<State>(7), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mobile.toStdString());
        const auto typed = seenTyped<Changed>(QStringLiteral("_notice_app_talk_state_"), {}, {{"data", c.data}});
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->mobile, c.mobile);
        EXPECT_EQ(typed->state, c.state);
        EXPECT_EQ(typed->ended(), c.ended);
        // The original data stays with the event whatever the fields were read as, which is what
        // lets a received notice be posted again with its keys intact.
        EXPECT_EQ(typed->notice, c.data);
    }
}

TEST_F(TypedEvents, APushedChatMessageNamesItsDialogAndCarriesTheFrame)
{
    using Arrived = Events::DialogMessageArrived;
    const QVariantMap frame{{"type", "msg"}, {"qzid", "42"}, {"u", "1024"}, {"c", "你好"}};
    struct Case {
        Arrived arrived;
        QVariantMap notice;
    };
    // The type "msg" and the count 1 are sent although neither row sets them. The frame goes under
    // "data" only when there is one; an empty frame leaves the key out.
    const Case cases[] = {
        {{.dialogId = QStringLiteral("1024")}, {{"type", "msg"}, {"count", 1}, {"dialogid", "1024"}}},
        {{.dialogId = QStringLiteral("1024"), .frame = frame},
         {{"type", "msg"}, {"count", 1}, {"dialogid", "1024"}, {"data", frame}}},
    };
    for (const Case& c : cases) {
        const Notification seen = seenByName(c.arrived);
        EXPECT_EQ(seen.name, QStringLiteral("_notice_dialog_msg_new_"));
        EXPECT_FALSE(seen.object.isValid());
        EXPECT_EQ(seen.userInfo, c.notice);
    }

    // A plain post: what it leaves out reads as none (null), a number as its text.
    struct Plain {
        QVariantMap notice;
        QString type, dialogId;
        qint64 count;
        QVariantMap frame;
    };
    // The defaults of a typed event are not assumed when reading: a missing count reads as 0, not
    // 1, and a missing type as a null text, not "msg".
    const Plain plains[] = {
        {{{"type", "msg"}, {"count", 1}, {"dialogid", "1024"}, {"data", frame}}, "msg", "1024", 1, frame},
        {{{"type", "msg"}, {"dialogid", 2048}}, "msg", "2048", 0, {}},
        {{{"dialogid", "1024"}}, QString(), "1024", 0, {}},
        {{{"type", "msg"}}, "msg", QString(), 0, {}},
    };
    for (const Plain& p : plains) {
        const auto typed = seenTyped<Arrived>(QStringLiteral("_notice_dialog_msg_new_"), {}, p.notice);
        ASSERT_TRUE(typed);
        EXPECT_EQ(typed->type, p.type);
        // Checked separately because QString compares a null text equal to an empty one, so the
        // line above cannot tell a missing key from an empty value.
        EXPECT_EQ(typed->type.isNull(), p.type.isNull());
        EXPECT_EQ(typed->dialogId, p.dialogId);
        EXPECT_EQ(typed->dialogId.isNull(), p.dialogId.isNull());
        EXPECT_EQ(typed->count, p.count);
        EXPECT_EQ(typed->frame, p.frame);
    }
}

TEST_F(TypedEvents, ASignInOrOutIsSentByItsCause)
{
    const QVariantMap reply{{QStringLiteral("qzId"), QStringLiteral("7")}};
    const Notification seen = seenByName(Events::SignedInOrOut{reply});
    EXPECT_EQ(seen.name, QStringLiteral("loginOrLogout"));
    EXPECT_EQ(seen.object.toMap(), reply);
    EXPECT_TRUE(seen.userInfo.isEmpty());
    const auto typed = seenTyped<Events::SignedInOrOut>(QStringLiteral("loginOrLogout"), reply, {});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->cause.toMap(), reply);
    // A post with no object is still delivered; its cause is an invalid variant, which observers
    // can tell from a reply.
    const auto bare = seenTyped<Events::SignedInOrOut>(QStringLiteral("loginOrLogout"), {}, {});
    ASSERT_TRUE(bare);
    EXPECT_FALSE(bare->cause.isValid());
}

TEST_F(TypedEvents, AStoredHomeFeedIsSentAsItsKind)
{
    const Notification seen = seenByName(Events::HomeFeedStored{QStringLiteral("1")});
    EXPECT_EQ(seen.name, QStringLiteral("changeButtonStatus"));
    EXPECT_EQ(seen.object.toString(), QStringLiteral("1"));
    // Uses "0" where the typed post used "1", so a reader that returned a fixed kind would fail.
    const auto typed = seenTyped<Events::HomeFeedStored>(QStringLiteral("changeButtonStatus"), QStringLiteral("0"), {});
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->kind, QStringLiteral("0"));
}

TEST_F(TypedEvents, AWeChatAnswerTravelsUnderResp)
{
    WeChatResponse response;
    response.code = QStringLiteral("c0de");
    response.state = QStringLiteral("s1");
    const Notification seen = seenByName(Events::WeChatAnswered{response});
    EXPECT_EQ(seen.name, QStringLiteral("wxBound"));
    // The response is stored in the map as a whole value, not as separate keys, so an observer has
    // to take it out as a WeChatResponse.
    EXPECT_EQ(seen.userInfo.value(QStringLiteral("resp")).value<WeChatResponse>().code, QStringLiteral("c0de"));
    const auto typed = seenTyped<Events::WeChatAnswered>(QStringLiteral("wxBound"), {}, seen.userInfo);
    ASSERT_TRUE(typed);
    EXPECT_EQ(typed->response.code, QStringLiteral("c0de"));
    EXPECT_EQ(typed->response.state, QStringLiteral("s1"));
}

// Events that carry nothing but their name.
TEST_F(TypedEvents, ABareEventIsItsNameAlone)
{
    // The event is taken by value so that decltype gives the plain event type, which seenTyped
    // then needs as its template argument. Expectations are used rather than assertions, so one
    // wrong name does not hide the results for the others.
    auto check = [](auto event, const char* name) {
        using E = decltype(event);
        const Notification seen = seenByName(event);
        EXPECT_EQ(seen.name, QString::fromLatin1(name));
        EXPECT_FALSE(seen.object.isValid()) << name;
        EXPECT_TRUE(seen.userInfo.isEmpty()) << name;
        EXPECT_TRUE(seenTyped<E>(QString::fromLatin1(name), {}, {})) << name;
    };
    check(Events::DealStageChanged{}, "changeBusinessStage");
    check(Events::CompanySwitched{}, "switchQzId");
    check(Events::BackToMessages{}, "backMessageViewController");
    check(Events::SpaceSwitched{}, "_notice_swich_qz_");
    check(Events::SessionCodesStored{}, "_notice_im_session_codes_");
    check(Events::TalkUpdated{}, "_notice_talk_update");
    check(Events::MessengerStarted{}, "_notice_im_start_");
    check(Events::MessengerStopped{}, "_notice_im_stop_");
    check(Events::PictureViewerClosed{}, "dismissDelButton");
}

TEST_F(TypedEvents, AnObserverGoesWithItsOwner)
{
    // Lives outside the inner block because it must still be readable after the owner is gone.
    int calls = 0;
    {
        QObject owner;
        Events::observe<Events::DealSaved>(&owner, [&calls](const Events::DealSaved&) { ++calls; });
        Events::post(Events::DealSaved{});
        EXPECT_EQ(calls, 1);
        // Ends the observation while the owner is still alive; the next post must leave the count
        // at 1.
        Events::stopObserving<Events::DealSaved>(&owner);
        Events::post(Events::DealSaved{});
        EXPECT_EQ(calls, 1);
        // Registers again so that the end of the block, and not stopObserving, is what has to
        // remove this observer.
        Events::observe<Events::DealSaved>(&owner, [&calls](const Events::DealSaved&) { ++calls; });
    }
    Events::post(Events::DealSaved{});
    EXPECT_EQ(calls, 1);
    // An unchanged call count could also come from a dead entry that is merely skipped. A count of
    // zero shows that the registration itself was removed.
    EXPECT_EQ(NotificationCenter::defaultCenter().observerCount(), 0);
}

} // namespace
