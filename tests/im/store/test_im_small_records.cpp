// Recent-conversation rows, call participants, discussion groups and the
// other small messenger records filled from the IM service's dictionaries.
#include "CrmTest.h"

#include "im/store/DissModel.h"
#include "im/store/IMMessageModel.h"
#include "im/store/IMMessageRecords.h"
#include "im/store/IMUnreadMessage.h"
#include "im/store/MinorIMRecords.h"
#include "im/store/POIAnnotation.h"
#include "im/store/TalkModel.h"

#include <limits>

namespace {

class ImSmallRecords : public CrmTest {};

// A valid QVariant that holds a null pointer. It stands for a key that is present with a null
// value, whereas QVariant() is invalid and stands for no value at all; several expectations below
// depend on that difference.
const QVariant kNull = QVariant::fromValue(nullptr);

TEST_F(ImSmallRecords, DialogIdsByConversationKind)
{
    // The prefix follows the number in obj_type whether it is sent as text or as an integer: "1"
    // gives g_25 and 2 gives tg_25. Unknown kinds such as 7 and an invalid value fall back to the
    // bare id, as kind 0 does.
    const struct {
        QVariant objType;
        const char* dialogId;
    } cases[] = {{"1", "g_25"}, {2, "tg_25"}, {"0", "25"}, {"7", "25"}, {QVariant(), "25"}};
    for (const auto& c : cases) {
        const auto row = BaseModel::withContent<IMUnreadMessage>(QVariantMap{{"id", 25}, {"obj_type", c.objType}});
        EXPECT_EQ(row->getDialogId(), c.dialogId) << c.objType.toString().toStdString();
    }
}

TEST_F(ImSmallRecords, SystemPreviewsReadAsTheChatsNoticeRow)
{
    // The notations differ in how they quote: escaped entities, entities with = and ;, and plain
    // JSON. Text that merely starts with a brace, or an object without an action, must come
    // through unchanged, while an object with an unknown action gets the fixed "cannot be parsed"
    // text.
    const struct {
        const char* name;
        QString preview;
        QString shown;
        bool chatReadsIt; // the chat's notice row shows the same text
    } cases[] = {
        {"join with backslash quotes", R"({action:\&quot;tlz_joinMember\&quot;,data:{memberName:\&quot;A\&quot;}})",
         "A 加入了讨论组", false},
        {"join in the entity notation", R"({action = &quot;tlz_joinMember&quot;; data = {memberName = &quot;C&quot;;};})",
         "C 加入了讨论组", true},
        {"exit in JSON", R"({"action":"tlz_exitMember","data":{"memberName":"B"}})", "B 退出了讨论组", true},
        {"rename", R"({"action":"tlz_rename","data":{"newName":"销售部"}})", "重命名讨论组：销售部", true},
        {"rename without newName", R"({"action":"tlz_rename","data":{}})", "重命名讨论组：", true},
        {"join without data", R"({"action":"tlz_joinMember"})", "服务器消息内容为空", true},
        {"a withdrawal", R"({"action":"msg_del","data":{"memberName":"周一鸣","msgId":57}})", "周一鸣 撤销了一条消息",
         true},
        {"a text notice", R"({"action":"msg","msg":"hi"})", "hi", true},
        {"an action the chat does not know", R"({"action":"vote","data":{}})", "无法解析的服务器消息", false},
        {"typed text starting with {", "{哈哈} 好的", "{哈哈} 好的", false},
        {"an object without action", R"({"data":{"memberName":"A"}})", R"({"data":{"memberName":"A"}})", false},
        {"plain text", "你好 {x}", "你好 {x}", false},
        {"empty", "", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The kind of conversation must not influence the preview, so each text is run through a
        // single chat, a group and a discussion.
        for (const char* kind : {"0", "1", "2"}) {
            auto row = BaseModel::withContent<IMUnreadMessage>(QVariantMap{{"msg", c.preview}, {"obj_type", kind}});
            // Filling the row and parsing its message are separate steps; msgText is read here
            // only after parseMsg.
            row->parseMsg();
            EXPECT_EQ(row->msgText(), c.shown) << kind;
        }
        // Rows marked false are checked against the conversation list alone; nothing is claimed
        // here about what the chat shows for them.
        if (!c.chatReadsIt)
            continue;
        // The same raw text goes through a chat message with mtype 255 and through the static
        // noticeText with System. Both must match the list's preview, so a change to one reader
        // has to be carried over to the others.
        auto notice = BaseModel::withContent<IMMessageModel>(QVariantMap{{"mtype", "255"}, {"msg", c.preview}});
        notice->parseMsg();
        EXPECT_EQ(notice->msgText(), c.shown);
        EXPECT_EQ(IMMessageModel::noticeText(IMMessageModel::System, c.preview), c.shown);
    }
    // Without any content the withdrawal text has no name in front, unlike the msg_del case above,
    // which reads 周一鸣 撤销了一条消息.
    EXPECT_EQ(IMMessageModel::noticeText(IMMessageModel::Withdrawn, QString()), QStringLiteral("撤销了一条消息"));
    // An ordinary text message is no notice, and noticeText says so with a null string, which
    // isNull tells apart from an empty notice.
    EXPECT_TRUE(IMMessageModel::noticeText(IMMessageModel::Text, QStringLiteral("hi")).isNull());
    // With no msg key, parsing must leave the field invalid and not turn it into an empty text.
    auto absent = BaseModel::withContent<IMUnreadMessage>(QVariantMap{});
    absent->parseMsg();
    EXPECT_FALSE(absent->msg().isValid());
}

TEST_F(ImSmallRecords, WholeNumbersFromRealsStayAtTheLimits)
{
    // Casting a double outside the range of qint64 is undefined behaviour in C++, so integerValue
    // has to clamp before it converts.
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // Values beyond the range end at the nearer limit: 1e300 gives kMax and negative infinity
    // gives kMin. NaN has no nearer limit and gives 0. Fractions are cut towards zero, so -59.9
    // becomes -59 and not -60, and text yields its leading digits, "42abc" giving 42.
    const struct {
        const char* name;
        QVariant value;
        qint64 whole;
    } cases[] = {
        {"huge", 1e300, kMax},
        {"huge negative", -1e300, kMin},
        {"not a number", std::numeric_limits<double>::quiet_NaN(), 0},
        {"infinity", -std::numeric_limits<double>::infinity(), kMin},
        {"float", QVariant(-3.9e30f), kMin},
        {"normal", 59.9, 59},
        {"normal negative", -59.9, -59},
        {"text", QStringLiteral("42abc"), 42},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BaseModel::integerValue(c.value), c.whole) << c.name;
}

TEST_F(ImSmallRecords, ConversationRowsKeepTheirValues)
{
    // The avatar may arrive as a list or as a single address; avatarList returns strings in both
    // forms, with one entry for the single address.
    const auto row = BaseModel::withContent<IMUnreadMessage>(
        QVariantMap{{"id", "25"}, {"name", "讨论组"}, {"avatar", QVariantList{"http://h/a", "http://h/b"}},
                    {"newMsgCount", 3}, {"atFlag", "1"}, {"isNoRemindWin", kNull}, {"sendtime", "1700000000"}});
    EXPECT_EQ(row->avatarList(), QStringList({"http://h/a", "http://h/b"}));
    // The getter's name differs from the key: aNewMsgCount is filled from newMsgCount, and the
    // integer stays an integer.
    EXPECT_EQ(row->aNewMsgCount(), QVariant(3));
    // A null in the dictionary is stored as an empty string, so the field is valid afterwards.
    EXPECT_EQ(row->isNoRemindWin(), QVariant(QString("")));
    EXPECT_EQ(BaseModel::withContent<IMUnreadMessage>(QVariantMap{{"avatar", "http://h/a"}})->avatarList(),
              QStringList{"http://h/a"});
}

TEST_F(ImSmallRecords, CallParticipantsAcceptAlternativeKeys)
{
    // The first key present decides, even when its value is null: mobile null beside phone 138
    // gives "", not 138. The order is member_id before id, and mobile before phone before tel.
    const struct {
        const char* name;
        QVariantMap content;
        // An invalid value here means the field stays unset, while "" is a stored empty text. The
        // name differs from the other two: without a name key it still reads as "".
        QVariant memberId, mobile, uname;
    } cases[] = {
        {"colleague by id", {{"id", 12}, {"name", "张三"}}, 12, QVariant(), "张三"},
        {"member_id wins", {{"member_id", 7}, {"id", 12}}, 7, QVariant(), ""},
        {"phone", {{"phone", "138"}, {"tel", "010"}}, QVariant(), "138", ""},
        {"tel only", {{"tel", "010"}}, QVariant(), "010", ""},
        {"mobile null", {{"mobile", kNull}, {"phone", "138"}}, QVariant(), "", ""},
        {"numeric name", {{"name", 42}}, QVariant(), QVariant(), "42"},
        {"null name", {{"name", kNull}}, QVariant(), QVariant(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto talk = BaseModel::withContent<TalkModel>(c.content);
        EXPECT_EQ(talk->member_id(), c.memberId);
        EXPECT_EQ(talk->mobile(), c.mobile);
        EXPECT_EQ(talk->uname(), c.uname);
        // getUname is the string form of the same field, so both have to agree for numbers and
        // nulls too; 42 reads "42".
        EXPECT_EQ(talk->getUname(), c.uname.toString());
    }
    // Types 0 to 3 each have their own text and 4 falls to the general 通话. An empty or invalid
    // type reads like 0, so a call without a type shows as dialling.
    const struct {
        QVariant type;
        const char* state;
    } states[] = {{"0", "拨号中..."}, {1, "通话中..."}, {"2", "通话结束"}, {"3", "通话失败"},
                  {"4", "通话"},      {"", "拨号中..."}, {QVariant(), "拨号中..."}};
    for (const auto& s : states) {
        const auto talk = BaseModel::withContent<TalkModel>(QVariantMap{{"type", s.type}});
        EXPECT_EQ(talk->getTalkStateString(), s.state) << s.type.toString().toStdString();
    }
    // A record that was never filled must still give an empty name.
    EXPECT_EQ(TalkModel().getUname(), "");
}

TEST_F(ImSmallRecords, DiscussionGroupsAndUsers)
{
    // discuzid is filled from the key id. A dictionary that carries the key discuzid itself leaves
    // the field invalid, as the last check of this group shows.
    const auto group = BaseModel::withContent<IMDIscussionModel>(QVariantMap{{"id", 301}, {"name", "Sales team"}});
    EXPECT_EQ(group->discuzid(), QVariant(301));
    EXPECT_EQ(group->name(), QVariant("Sales team"));
    EXPECT_FALSE(BaseModel::withContent<IMDIscussionModel>(QVariantMap{{"discuzid", 5}})->discuzid().isValid());

    // Values keep the type they came with: the id stays the text "9" and the member count the
    // integer 4.
    const auto diss = BaseModel::withContent<DissModel>(
        QVariantMap{{"id", "9"}, {"name", "项目组"}, {"avatar", QVariantList{"a", "b"}}, {"memberCount", 4}});
    EXPECT_EQ(diss->Id(), QVariant("9"));
    EXPECT_EQ(diss->memberCount(), QVariant(4));

    // One avatar key feeds four readers: ava and avatar return the value as sent, avatarList
    // returns strings, and avaText returns the first address.
    const QVariantList avatars{"http://h/1", "http://h/2"};
    const auto listed = BaseModel::withContent<IMUserModel>(QVariantMap{{"id", 3}, {"avatar", avatars}});
    EXPECT_EQ(listed->ava(), QVariant(avatars));
    EXPECT_EQ(listed->avatar(), QVariant(avatars));
    EXPECT_EQ(listed->avatarList(), QStringList({"http://h/1", "http://h/2"}));
    EXPECT_EQ(listed->avaText(), "http://h/1");
    EXPECT_EQ(listed->uid(), QVariant(3));
    // With no unRead and no isOnline key, the typed getters fall back to 0 and false.
    EXPECT_EQ(listed->unReadCount(), 0);
    EXPECT_FALSE(listed->online());

    // The typed getters convert as they read: the text "4" becomes the number 4 and the integer 1
    // becomes true.
    const auto texted = BaseModel::withContent<IMUserModel>(
        QVariantMap{{"avatar", "http://h/1"}, {"unRead", "4"}, {"isOnline", 1}});
    EXPECT_EQ(texted->avaText(), "http://h/1");
    EXPECT_EQ(texted->avatarList(), QStringList{"http://h/1"});
    EXPECT_EQ(texted->unReadCount(), 4);
    EXPECT_TRUE(texted->online());
}

TEST_F(ImSmallRecords, MessageAnswersHoldTheirValuesAsSent)
{
    // The key id ends up in mid, and the time stays text; code that calculates with these fields
    // has to convert them itself.
    const auto sent = BaseModel::withContent<IMMessageSdModel>(
        QVariantMap{{"time", "1700000000"}, {"fid", 9}, {"id", "88"}, {"vc", "x"}});
    EXPECT_EQ(sent->time(), QVariant("1700000000"));
    EXPECT_EQ(sent->fid(), QVariant(9));
    EXPECT_EQ(sent->mid(), QVariant("88"));

    const auto received = BaseModel::withContent<IMMessageReModel>(QVariantMap{{"id", 88}});
    EXPECT_EQ(received->mid(), QVariant(88));
    EXPECT_FALSE(received->uid().isValid());
}

TEST_F(ImSmallRecords, MinorRecords)
{
    // Here online returns the stored integer 1, unlike IMUserModel above, whose online gives a
    // bool.
    const auto user = BaseModel::withContent<IMUser>(QVariantMap{{"id", 5}, {"online", 1}, {"name", "甲"}});
    EXPECT_EQ(user->uid(), QVariant(5));
    EXPECT_EQ(user->online(), QVariant(1));

    const auto box = BaseModel::withContent<MessageModel>(QVariantMap{{"nid", "1"}, {"total", "9"}, {"unread", "2"}});
    EXPECT_EQ(box->unread(), QVariant("2"));

    // No key table: filling leaves the fields as they are.
    const auto member = BaseModel::withContent<IMGroupModel>(QVariantMap{{"name", "甲"}, {"uid", "5"}});
    EXPECT_FALSE(member->name().isValid());
    const auto online = BaseModel::withContent<IMRecentlyList>(QVariantMap{{"onlinenum", 3}});
    EXPECT_FALSE(online->onlinenum().isValid());

    // The record's own id is read through aid, while feed_id keeps its name.
    const auto detail = BaseModel::withContent<MessageDetailModel>(
        QVariantMap{{"id", "77"}, {"content", "赞了你"}, {"feed_id", "501"}});
    EXPECT_EQ(detail->aid(), QVariant("77"));
    EXPECT_EQ(detail->feed_id(), QVariant("501"));
}

TEST_F(ImSmallRecords, PositionsTakeTheirCoordinatesFromLocation)
{
    // lat and lng sit one level down in the location dictionary, so filling has to reach into the
    // nested map.
    const auto position = BaseModel::withContent<PositionModel>(QVariantMap{
        {"status", "0"}, {"formatted_address", "北京市"}, {"location", QVariantMap{{"lat", 39.9}, {"lng", 116.4}}}});
    EXPECT_DOUBLE_EQ(position->lat().toDouble(), 39.9);
    EXPECT_DOUBLE_EQ(position->lng().toDouble(), 116.4);

    // A missing lng stays invalid and does not become 0, which would be a real longitude.
    const auto partial =
        BaseModel::withContent<PositionModel>(QVariantMap{{"location", QVariantMap{{"lat", 39.9}}}});
    EXPECT_DOUBLE_EQ(partial->lat().toDouble(), 39.9);
    EXPECT_FALSE(partial->lng().isValid());
}

TEST_F(ImSmallRecords, AnnotationsShowTheirPlace)
{
    // Name and address become the title and subtitle, and the location becomes the coordinate.
    auto place = std::make_shared<AMapPOI>();
    place->name = QStringLiteral("天安门");
    place->address = QStringLiteral("东城区");
    place->location = AMapPOI::GeoPoint{39.9, 116.4};
    const POIAnnotation annotation = POIAnnotation::initWithPOI(place);
    EXPECT_EQ(annotation.title(), "天安门");
    EXPECT_EQ(annotation.subtitle(), "东城区");
    EXPECT_DOUBLE_EQ(annotation.coordinate().latitude, 39.9);
    EXPECT_DOUBLE_EQ(annotation.coordinate().longitude, 116.4);

    auto nowhere = std::make_shared<AMapPOI>();
    nowhere->name = QStringLiteral("某地");
    // A place without a location still gives an annotation, at 0, 0. Unlike PositionModel, the
    // coordinate cannot show that the position was missing.
    const POIAnnotation unplaced = POIAnnotation::initWithPOI(nowhere);
    EXPECT_DOUBLE_EQ(unplaced.coordinate().latitude, 0);
    EXPECT_DOUBLE_EQ(unplaced.coordinate().longitude, 0);
    EXPECT_EQ(POIAnnotation().title(), QString());
}

} // namespace
