// Chat message records: the texts a row shows for every kind, withdrawal
// notices marking the stored message, and the row heights.
#include "ImStoreTest.h"

#include "composition/AppDelegate.h"
#include "foundation/AppConfig.h"
#include "im/store/DBUtil.h"
#include "im/store/FeedModel.h"
#include "im/store/IMMessageModel.h"
#include "im/store/ProfileModel.h"
#include "toolkit/data/NSDataJSON.h"
#include "ui/Style.h"
#include "ui/UIApplication.h"

#include <limits>

namespace {

class ChatMessageRecord : public ImStoreTest {};

// Filling the record from a map does not decode its payload; parseMsg() is a separate step, and
// the texts and sizes checked below build on it.
std::shared_ptr<IMMessageModel> parsed(const QVariantMap& content)
{
    auto record = BaseModel::withContent<IMMessageModel>(content);
    record->parseMsg();
    return record;
}

// By default a system message, kind 255, from member 7 in conversation 9 of type 2. The withdrawal
// test varies these three values one at a time.
QVariantMap systemMessage(const QVariant& msg, const QVariant& uid = "7", const QVariant& fid = "9",
                          const QVariant& ftype = "2")
{
    return {{"id", "60"}, {"uid", uid}, {"fid", fid}, {"ftype", ftype}, {"mtype", "255"}, {"msg", msg}};
}

// The user of the application, member 7, for the time of a test.
class SignedInProfile {
public:
    // The delegate is handed to the application only once it holds the profile. A second object
    // made while the first still lives simply takes its place.
    explicit SignedInProfile(const QVariant& muid)
    {
        auto profile = std::make_shared<ProfileModel>();
        profile->setMuid(muid);
        delegate_.setProfileModel(profile);
        UIApplication::sharedApplication().setDelegate(&delegate_);
    }
    // The application keeps a bare pointer to the member below, so it has to be cleared before
    // that member is destroyed.
    ~SignedInProfile() { UIApplication::sharedApplication().setDelegate(nullptr); }

private:
    AppDelegate delegate_;
};

TEST_F(ChatMessageRecord, SystemMessagesShowTheirText)
{
    const QVariantList cases = NSDataJSON::toJson(dataFile("system_messages.json")).toList();
    // An unreadable or empty data file would otherwise run no case at all and pass.
    ASSERT_FALSE(cases.isEmpty());
    for (const QVariant& entry : cases) {
        const QVariantMap c = entry.toMap();
        SCOPED_TRACE(c.value("name").toString().toStdString());
        const auto record = parsed(systemMessage(c.value("msg")));
        EXPECT_EQ(record->msgText(), c.value("shown").toString());
    }
}

TEST_F(ChatMessageRecord, ServerObjectsAndKindsWithoutPayloads)
{
    // A payload the server sends as an object needs no decoding.
    const auto object = parsed(systemMessage(
        QVariantMap{{"action", "tlz_rename"}, {"data", QVariantMap{{"newName", "销售 一部"}}}}));
    EXPECT_EQ(object->msgText(), "重命名讨论组：销售 一部");

    // A withdrawn message, kind 254, shows the fixed notice and none of its original text.
    const auto withdrawn = parsed({{"id", "5"}, {"mtype", "254"}, {"msg", "原文"}});
    EXPECT_EQ(withdrawn->msgText(), "撤销了一条消息");

    // Text that happens to be JSON stays as typed, since for kind 0 the payload is not
    // interpreted.
    const auto text = parsed({{"id", "6"}, {"mtype", "0"}, {"msg", "{\"action\":\"msg\"}"}});
    EXPECT_EQ(text->msgText(), "{\"action\":\"msg\"}");
}

TEST_F(ChatMessageRecord, FileAndPositionPayloadsMoveToSysMessage)
{
    const QString file = R"({"filepath":"/f/a.doc","name":"a.doc","size":"12","ext_num":"3"})";
    const QVariantMap position{{"addrstr", "北京"}, {"latitude", 39.9}, {"longitude", 116.4}, {"zoom", 16}};
    const struct {
        const char* name;
        QVariantMap content;
        QVariantMap payload;
    } cases[] = {
        {"file text", {{"mtype", "4"}, {"msg", file}}, NSDataJSON::toJson(file.toUtf8()).toMap()},
        {"position object", {{"mtype", 5}, {"msg", position}}, position},
        {"not JSON", {{"mtype", "4"}, {"msg", "a.doc"}}, {}},
        {"a JSON array", {{"mtype", "5"}, {"msg", "[1,2]"}}, {}},
        {"no msg", {{"mtype", "4"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = BaseModel::withContent<IMMessageModel>(c.content);
        // The second pass parses a record whose `msg` the first one has already emptied. It must
        // keep the payload instead of replacing it with nothing.
        for (int run = 1; run <= 2; ++run) {
            record->parseMsg();
            EXPECT_EQ(record->sysMessageMap(), c.payload) << "run " << run;
            // The message ends as an empty string in every case, also where the content had none
            // or could not be decoded.
            EXPECT_EQ(record->msg(), QVariant(QString(""))) << "run " << run;
        }
    }
}

TEST_F(ChatMessageRecord, AWithdrawalNoticeMarksOnlyItsSendersOwnMessage)
{
    auto row = [](int id, int uid, int fid, int ftype) {
        return QVariantMap{{"id", id}, {"uid", uid}, {"fid", fid}, {"ftype", ftype}, {"mtype", 0}, {"msg", "原文"}};
    };
    // %1 takes the member the notice names and %2 an optional further field, so withId makes the
    // data end in "memberName":"张三","msgId":57.
    const QString notice = R"({"action":"msg_del","data":{"memberId":"%1","memberName":"张三"%2}})";
    const QString withId = QStringLiteral(",\"msgId\":57");
    const struct {
        const char* name;
        QVariantMap content;
        bool marked;
    } cases[] = {
        {"from its author in its conversation", systemMessage(notice.arg("7", withId), "7", "9", "2"), true},
        {"from its author, numbers", systemMessage(notice.arg("7", withId), 7, 9, 2), true},
        {"from another member naming the author", systemMessage(notice.arg("7", withId), "8", "9", "2"), false},
        {"in another conversation", systemMessage(notice.arg("7", withId), "7", "10", "2"), false},
        {"in another kind of conversation", systemMessage(notice.arg("7", withId), "7", "9", "1"), false},
        {"without msgId", systemMessage(notice.arg("7", ""), "7", "9", "2"), false},
        {"with a null msgId", systemMessage(notice.arg("7", ",\"msgId\":null"), "7", "9", "2"), false},
    };
    const QString table = DBUtil::getTableName("table_chat_message_2_1");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied for every case, or the mark left by an earlier one would still be there.
        run("DELETE FROM " + table);
        // The second row has id 0 and belongs to the same author and conversation. It is there to
        // catch a missing or null msgId being read as the number 0, which would mark this row.
        db()->saveMessage({row(57, 7, 9, 2), row(0, 7, 9, 2)}, 0, std::numeric_limits<qint64>::max());
        const auto record = parsed(c.content);
        // The text is shown in every case.
        EXPECT_EQ(record->msgText(), "张三 撤销了一条消息");
        // value(0) yields an empty map when the row is missing. The mtype would then still read as
        // 0, but the text comparison fails, so a lost row is noticed.
        const QVariantMap stored = select("SELECT mtype, msg FROM " + table + " WHERE id=57").value(0).toMap();
        EXPECT_EQ(stored.value("mtype").toInt(), c.marked ? 254 : 0);
        EXPECT_EQ(stored.value("msg").toString(), c.marked ? "该消息已被删除" : "原文");
        const QVariantMap zero = select("SELECT mtype FROM " + table + " WHERE id=0").value(0).toMap();
        EXPECT_EQ(zero.value("mtype").toInt(), 0);
    }
}

TEST_F(ChatMessageRecord, ShowMsgIsMadeOnceAndKept)
{
    auto text = parsed({{"mtype", "0"}, {"msg", "@1024@@Lin 看 [蛋糕] http://a.cn/x"}});
    // The mention keeps only its name, the bracketed word disappears and the address becomes a
    // label. Two of the three spaces stood around the bracketed word, the third comes from the
    // replacement.
    EXPECT_EQ(text->getShowMsg(), "@Lin 看   网页链接");
    text->setMsg("换了");
    // The text is built on the first call and then kept, so changing `msg` afterwards has no
    // effect on it.
    EXPECT_EQ(text->getShowMsg(), "@Lin 看   网页链接");

    // A system message shows its payload's own text, not the built one.
    auto system = parsed(systemMessage(R"({"action":"msg_del","msg":"原话","data":{"memberName":"张三"}})"));
    // The payload's top-level msg wins over the notice that would be built from memberName. A
    // system message whose payload is not JSON has no such field and shows nothing.
    EXPECT_EQ(system->getShowMsg(), "原话");
    auto plain = parsed(systemMessage("不是 JSON"));
    EXPECT_EQ(plain->getShowMsg(), "");
    auto empty = parsed({{"mtype", "0"}});
    EXPECT_EQ(empty->getShowMsg(), "");
}

QSizeF measured16(double width, const QString& text)
{
    // The height limit is so large that only the width makes the text wrap. Expected sizes are
    // measured here instead of written down, because they depend on the fonts installed.
    return FeedModel::calTextSize(QSizeF(width, 1000000), text, Style::systemFont(16));
}

TEST_F(ChatMessageRecord, RowHeightsByKind)
{
    // The profile has to be in place before the heights are calculated, since a group row from
    // someone else is taller than the user's own.
    SignedInProfile me("7");
    const QSizeF text = measured16(170, "你好，这是一条消息");
    const QSizeF system = measured16(190, "重命名讨论组：X");
    // A row is its content height plus 40, or plus 15 when the time label is hidden. Another
    // member's message in a group takes 25 more, though a system message does not: a video is 150
    // + 40 = 190, without time 165, and from someone else in a group 215. A voice bubble is 65 +
    // 125 * seconds / 60 wide, capped at 60 seconds, so 30 s gives 127.5 and 75 s gives 190. The
    // duration 1500 is taken as milliseconds and rounded up to 2 s.
    const struct {
        const char* name;
        QVariantMap content;
        bool hideTime;
        QSizeF contentSize;
        double height;
    } cases[] = {
        {"text", {{"mtype", "0"}, {"msg", "你好，这是一条消息"}, {"ftype", "0"}, {"uid", "7"}}, false,
         {text.width() + 20, text.height() + 20}, text.height() + 60},
        {"system", systemMessage(R"({"action":"tlz_rename","data":{"newName":"X"}})", "8"), false,
         {190, system.height()}, system.height() + 40},
        {"system without time", systemMessage(R"({"action":"tlz_rename","data":{"newName":"X"}})", "8"), true,
         {190, system.height()}, system.height() + 15},
        {"voice 1500 ms", {{"mtype", "2"}, {"duration", "1500"}, {"ftype", "0"}}, false,
         {65 + 125.0 * 2 / 60, 40}, 80},
        {"voice 75 s", {{"mtype", "2"}, {"duration", "75"}, {"ftype", "0"}}, false, {190, 40}, 80},
        {"voice 30 s", {{"mtype", "2"}, {"duration", "30"}, {"ftype", "0"}}, false, {127.5, 40}, 80},
        {"voice 0 s", {{"mtype", "2"}, {"duration", "0"}, {"ftype", "0"}}, false, {65, 40}, 80},
        {"picture not loaded", {{"mtype", "1"}, {"ftype", "0"}}, false, {145, 145}, 185},
        {"video", {{"mtype", "3"}, {"ftype", "0"}}, false, {200, 150}, 190},
        {"position", {{"mtype", "5"}, {"ftype", "0"}}, false, {200, 150}, 190},
        {"file", {{"mtype", "4"}, {"ftype", "0"}}, false, {190, 84}, 124},
        {"another user in a group", {{"mtype", "3"}, {"ftype", "2"}, {"uid", "8"}}, false, {200, 150}, 215},
        {"the user in a group", {{"mtype", "3"}, {"ftype", "2"}, {"uid", "7"}}, false, {200, 150}, 190},
        {"another user one-to-one", {{"mtype", "3"}, {"ftype", "0"}, {"uid", "8"}}, false, {200, 150}, 190},
        {"no time label", {{"mtype", "3"}, {"ftype", "0"}, {"uid", "7"}}, true, {200, 150}, 165},
        // Drawn by the text cells, so measured as a text.
        {"unknown kind", {{"mtype", "9"}, {"msg", "你好，这是一条消息"}, {"ftype", "0"}, {"uid", "7"}}, false,
         {text.width() + 20, text.height() + 20}, text.height() + 60},
        {"kind 7 from someone else in a group", {{"mtype", "7"}, {"msg", "你好，这是一条消息"}, {"ftype", "2"}, {"uid", "8"}},
         false, {text.width() + 20, text.height() + 20}, text.height() + 85},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto record = parsed(c.content);
        record->setHideTime(c.hideTime);
        // Must come first: calcHeight() also stores the height and the content size that the
        // following lines read.
        EXPECT_DOUBLE_EQ(record->calcHeight(), c.height);
        EXPECT_DOUBLE_EQ(record->cellHeight(), c.height);
        EXPECT_DOUBLE_EQ(record->contentSize().width(), c.contentSize.width());
        EXPECT_DOUBLE_EQ(record->contentSize().height(), c.contentSize.height());
    }
}

TEST_F(ChatMessageRecord, StoredHeightsUntilReset)
{
    auto picture = parsed({{"mtype", "1"}, {"ftype", "0"}});
    EXPECT_DOUBLE_EQ(picture->calcHeight(), 185);
    // A new picture size alone changes nothing, because the stored height is returned as long as
    // it is not zero.
    picture->setImageSize(QSizeF(120, 90));
    EXPECT_DOUBLE_EQ(picture->calcHeight(), 185);
    // Zero means not calculated yet, so the next call measures again: 90 + 40 = 130.
    picture->setCellHeight(0);
    EXPECT_DOUBLE_EQ(picture->calcHeight(), 130);
    EXPECT_EQ(picture->contentSize(), QSizeF(120, 90));

    // A withdrawn message takes no row and stores nothing.
    auto withdrawn = parsed({{"mtype", "254"}, {"ftype", "2"}});
    EXPECT_DOUBLE_EQ(withdrawn->calcHeight(), 0);
    EXPECT_DOUBLE_EQ(withdrawn->cellHeight(), 0);
    // As the withdrawn record stored no height, changing its kind is enough to have it measured.
    // No profile is set, so the group message counts as someone else's: 150 + 40 + 25 = 215.
    withdrawn->setMtype("3");
    EXPECT_DOUBLE_EQ(withdrawn->calcHeight(), 215);
}

// The kind is read once when `mtype` is set, by whichever way it is set.
TEST_F(ChatMessageRecord, TheKindFollowsEveryWayTheTypeIsSet)
{
    // Blanks before a number are accepted, while text that is no number and an absent type both
    // end as kind 0, the same as plain text.
    const struct {
        const char* name;
        QVariant mtype;
        qint64 kind;
    } cases[] = {{"number", 4, 4}, {"text", "255", 255}, {"text with blanks", " 1", 1},
                 {"not a number", "x", 0}, {"absent", QVariant(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap content{{"ftype", "0"}};
        if (c.mtype.isValid())
            content.insert("mtype", c.mtype);
        // Content map, setter and Qt property must each update the kind; a route that changed only
        // `mtype` would leave the old kind in use.
        EXPECT_EQ(BaseModel::withContent<IMMessageModel>(content)->kind(), c.kind);
        IMMessageModel bySetter;
        bySetter.setMtype(c.mtype);
        EXPECT_EQ(bySetter.kind(), c.kind);
        IMMessageModel byProperty;
        byProperty.setProperty("mtype", c.mtype);
        EXPECT_EQ(byProperty.kind(), c.kind);
    }
}

TEST_F(ChatMessageRecord, WhoseMessageItIs)
{
    const auto other = parsed({{"mtype", "3"}, {"ftype", "2"}, {"uid", "7"}});
    // Ownership is worked out during the height calculation, so isMySelf() is read only after it,
    // here and below.
    other->calcHeight();
    EXPECT_FALSE(other->isMySelf());   // no profile

    SignedInProfile me("7");
    // The ids are compared as text: the number 7 matches "7", but "07" does not, although it has
    // the same numeric value.
    const struct {
        QVariant uid;
        bool mine;
    } cases[] = {{"7", true}, {7, true}, {"07", false}, {"8", false}, {QVariant(), false}};
    for (const auto& c : cases) {
        auto record = parsed({{"mtype", "3"}, {"ftype", "2"}, {"uid", c.uid}});
        record->calcHeight();
        EXPECT_EQ(record->isMySelf(), c.mine) << c.uid.toString().toStdString();
    }
    // Replaces the profile above by one without a member id. An empty uid must not count as equal
    // to a missing id, or such messages would look like the user's own.
    SignedInProfile noMember{QVariant()};
    auto record = parsed({{"mtype", "3"}, {"ftype", "2"}, {"uid", ""}});
    record->calcHeight();
    EXPECT_FALSE(record->isMySelf());
}

// The send time is kept as seconds; the local date a time label shows is the
// one of those seconds, also when it was read before the time changed, and a
// group's time is its first row's.
TEST_F(ChatMessageRecord, SendAndGroupTimesFollowTheSecondsSet)
{
    IMMessageModel none;
    EXPECT_FALSE(none.sendtimeDt().isValid());
    // Without a send time there is nothing to group by, so starting a group leaves the record
    // ungrouped.
    none.startGroup();
    EXPECT_FALSE(none.isGrouped());
    EXPECT_FALSE(none.groupTime().isValid());

    // 0 is a real time, the epoch, and must not be mistaken for unset; -86400 is the day before
    // it. The others fall in December and June, which differ in their offset wherever summer time
    // is kept.
    const qint64 cases[] = {0, 1765000000, 1765000060, 1782000000, -86400};
    IMMessageModel anchor;
    IMMessageModel member;
    // The same two records are used for every value, so a date remembered from the previous round
    // would be caught.
    for (qint64 secs : cases) {
        SCOPED_TRACE(secs);
        anchor.setSendtimeSecs(secs);
        EXPECT_EQ(anchor.sendtimeSecs(), secs);
        EXPECT_EQ(anchor.sendtimeDt(), QDateTime::fromSecsSinceEpoch(secs));
        EXPECT_EQ(anchor.sendtimeDt().timeSpec(), Qt::LocalTime);
        // Called again in each round after the time was set, since the group takes its time from
        // the anchor at this point and the member copies it when joining.
        anchor.startGroup();
        member.setSendtimeSecs(secs + 120);
        member.joinGroupOf(anchor);
        for (const IMMessageModel* row : {&anchor, &member}) {
            EXPECT_TRUE(row->isGrouped());
            EXPECT_EQ(row->groupSecs(), secs);
            EXPECT_EQ(row->groupTime(), QDateTime::fromSecsSinceEpoch(secs));
        }
        // Joining changes only the group time; the member's own time stays 120 seconds later.
        EXPECT_EQ(member.sendtimeDt(), QDateTime::fromSecsSinceEpoch(secs + 120));
    }
}

} // namespace
