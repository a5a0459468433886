// The message facade over the fake back end: sends, the notice frame and the
// conversation operations of the current space.
#include "ImSessionTest.h"

#include "foundation/AppConfig.h"
#include "im/client/AImService.h"
#include "im/store/ProfileModel.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

using Call = std::function<void(AImService::Success, AImService::ErrorBlock)>;

// Exercises AImService through tables of calls: message sends, notice frames and conversation
// operations, plus single tests for the socket push and the storage of session codes. A row keeps
// its call as a function taking the success and error blocks; run() supplies them, waits for the
// request and then for the callback, and the test compares the recorded form fields with the row.
// Replies have to be registered before run() is called. Notice frames are built and parsed
// directly without a request, but they read the user defaults and the app delegate's profile,
// which the test fills beforehand.
struct SendRow {
    const char* name;
    Call call;
    int mtype;
    const char* v; // null: checked by the test itself
    int duration;
    int fileId;
};

// Lets GoogleTest name the row in its messages rather than dump the struct's bytes.
void PrintTo(const SendRow& row, std::ostream* os) { *os << row.name; }

// Text that is not a JSON object gives an empty object, so the expected texts in the tables must
// be valid JSON. Comparing parsed objects leaves key order and spacing free.
QJsonObject json(const QString& text) { return QJsonDocument::fromJson(text.toUtf8()).object(); }

class FacadeTest : public ImSessionTest {
protected:
    void SetUp() override
    {
        ImSessionTest::SetUp();
        // The team-group root is this back end too.
        AppConfig::shared().setOverride("CRM_ROOT_IM_GROUP", backend.httpRoot() + "/rest/");
    }

    // Starts the call and waits in two steps, first for the request at path, then for either
    // block. Only the first wait is an expectation here.
    ImOutcome run(const Call& call, const QString& path)
    {
        ImOutcome outcome;
        call(outcome.success(), outcome.failure());
        EXPECT_TRUE(backend.waitForRequest(imPath(path)));
        // A time-out is not reported at this point; a test that cares about the outcome has to
        // check its counts, as the table tests do with successes.
        pumpUntil([&] { return outcome.calls() > 0; });
        return outcome;
    }
};

class FacadeSends : public FacadeTest, public ::testing::WithParamInterface<SendRow> {};

// Every row sends to the same conversation, so qz_id "42", fid "8" and vc "c1" are fixed here, and
// only the kind, its numbers and its content come from the row.
TEST_P(FacadeSends, SendTheirKindOnTheCurrentSpace)
{
    const SendRow& row = GetParam();
    backend.onPost(imPath("im/sendmsg"), FakeBackend::imReply(0, "", QJsonObject{{"id", "5"}}));
    const ImOutcome outcome = run(row.call, "im/sendmsg");
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.value.toMap().value("id").toString(), QStringLiteral("5"));
    // value(0) on an empty list returns a default record instead of reading out of bounds, so a
    // missing request shows up as failed comparisons.
    const RecordedRequest request = backend.requestsTo(imPath("im/sendmsg")).value(0);
    EXPECT_EQ(request.field("qz_id").value_or(""), QStringLiteral("42"));
    EXPECT_EQ(request.field("fid").value_or(""), QStringLiteral("8"));
    EXPECT_EQ(request.field("vc").value_or(""), QStringLiteral("c1"));
    // A field that is absent or not a number reads as 0. A row's 0 is therefore met by an absent
    // field as well as by "0", whereas File needs mtype "4" and fileId "33" to be really sent.
    EXPECT_EQ(request.field("mtype").value_or("").toInt(), row.mtype);
    EXPECT_EQ(request.field("duration").value_or("").toInt(), row.duration);
    EXPECT_EQ(request.field("fileId").value_or("").toInt(), row.fileId);
    if (row.v) {
        EXPECT_EQ(json(request.field("v").value_or("")), json(QString::fromUtf8(row.v)));
    }
}

// The JSON comparison is strict about types. In the Exit, Join and Delete rows the member id 1001
// goes in as a number and must come out as the string "1001", while Delete's msgId stays the
// number 77. The system messages share mtype 255 and are told apart by action inside v. The Text
// row leaves v null because its content is plain text, not JSON; the test after this table checks
// it.
INSTANTIATE_TEST_SUITE_P(
    Kinds, FacadeSends,
    ::testing::Values(
        SendRow{"Text", [](auto s, auto e) { AImService::sendmsg_text("8", "c1", "你好", s, e); }, 0, nullptr, 0, 0},
        SendRow{"File", [](auto s, auto e) { AImService::sendmsg_file("8", "c1", 33, s, e); }, 4, nullptr, 0, 33},
        SendRow{"Position",
                [](auto s, auto e) {
                    // Latitude comes before longitude and both stay strings in v; 15 and 1 become
                    // the numbers zoom and mapType.
                    AImService::sendmsg_position("8", "c1", "上海市", QStringLiteral("31.2"), QStringLiteral("121.5"), 15,
                                                 1, s, e);
                },
                5, R"({"addrstr":"上海市","latitude":"31.2","longitude":"121.5","zoom":15,"mapType":1})", 0, 0},
        SendRow{"SystemText", [](auto s, auto e) { AImService::sendmsg_system_text("8", "c1", "提醒", s, e); }, 255,
                R"({"action":"msg","msg":"提醒"})", 0, 0},
        SendRow{"Rename", [](auto s, auto e) { AImService::sendmsg_system_rename("8", "c1", "新组", s, e); }, 255,
                R"({"action":"tlz_rename","msg":"改名为[新组]","data":{"newName":"新组"}})", 0, 0},
        SendRow{"Exit", [](auto s, auto e) { AImService::sendmsg_system_exitGroup("8", "c1", 1001, "王五", s, e); },
                255, R"({"action":"tlz_exitMember","msg":"[王五]已退出","data":{"memberId":"1001","memberName":"王五"}})",
                0, 0},
        SendRow{"Join", [](auto s, auto e) { AImService::sendmsg_system_joinGroup("8", "c1", 1001, "王五", s, e); },
                255, R"({"action":"tlz_joinMember","msg":"[王五]加入了","data":{"memberId":"1001","memberName":"王五"}})",
                0, 0},
        SendRow{"Delete",
                [](auto s, auto e) { AImService::sendmsg_system_deleteMsg("8", "c1", 1001, 77, "王五", s, e); }, 255,
                R"({"action":"msg_del","msg":"该消息已经删除","data":{"memberId":"1001","msgId":77,"memberName":"王五"}})",
                0, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// The quotation mark and line break would change if the text were wrapped or escaped as JSON, so
// an exact match shows that v carries plain text.
TEST_F(FacadeTest, TheTextIsSentAsGiven)
{
    backend.onPost(imPath("im/sendmsg"), FakeBackend::imReply(0, "", QJsonObject{}));
    run([](auto s, auto e) { AImService::sendmsg_text("8", "c1", "你好\"\n", s, e); }, "im/sendmsg");
    EXPECT_EQ(backend.requestsTo(imPath("im/sendmsg")).value(0).field("v").value_or(""), QStringLiteral("你好\"\n"));
}

// expected lists only the keys a row cares about; the test checks the total number of keys
// separately.
struct NoticeRow {
    const char* name;
    QVariantMap record;
    const char* title;
    QVariantMap expected;
};

void PrintTo(const NoticeRow& row, std::ostream* os) { *os << row.name; }

class NoticeFrames : public FacadeTest, public ::testing::WithParamInterface<NoticeRow> {};

// Builds the frame from a record, a title and the stored user state. Keys missing from the record
// get defaults, and values come out as strings: fid 8 is expected as "8".
TEST_P(NoticeFrames, CarryTheRecordAndDefaults)
{
    const NoticeRow& row = GetParam();
    // Source of the frame's "u"; the prefix check at the end relies on this value.
    UserDefaults::standard().setObject("im_uid", "55");
    // Supplies the user's own name, which the EmptyTypeUsesOwnName row expects as the title.
    appDelegate.setProfileModel(BaseModel::withContent<ProfileModel>(QVariantMap{{"uname", "我自己"}}));
    const QString frame = AImService::noticeFrame(row.record, QString::fromUtf8(row.title));
    const QJsonObject object = json(frame);
    // An empty object means the frame did not parse, for instance because a quotation mark in the
    // content was left unescaped.
    ASSERT_FALSE(object.isEmpty()) << frame.toStdString();
    // Guards against missing or extra keys that a row does not list. It also matters for values
    // expected to be empty, since an absent key reads as an empty string below.
    EXPECT_EQ(object.keys().size(), 11);
    for (auto it = row.expected.cbegin(); it != row.expected.cend(); ++it)
        EXPECT_EQ(object.value(it.key()).toString(), it.value().toString()) << it.key().toStdString();
    // Checked on the raw text because QJsonObject sorts its keys, so the parsed object cannot show
    // that u comes first and f second.
    EXPECT_TRUE(frame.startsWith(QStringLiteral(R"({"u":"55","f":)")));
}

// Full has its own qz_id 43, which wins over the current space 42 seen in Defaults, and its
// content tests the escaping of quotation marks and a line break. A missing ftype becomes "0" and
// keeps the given title, but an ftype that is present and empty stays empty and swaps the title
// for the user's own name. Missing content becomes "0".
INSTANTIATE_TEST_SUITE_P(
    Records, NoticeFrames,
    ::testing::Values(
        NoticeRow{"Full",
                  {{"fid", 8}, {"ftype", 1}, {"id", 90}, {"vc", "c1"}, {"qz_id", 43}, {"time", "1700"},
                   {"mtype", 0}, {"content", "说\"好\"\n吧"}},
                  "张三",
                  {{"u", "55"}, {"f", "8"}, {"ftype", "1"}, {"id", "90"}, {"vc", "c1"}, {"type", "msg"},
                   {"qzid", "43"}, {"st", "1700"}, {"mt", "0"}, {"tl", "张三"}, {"c", "说\"好\"\n吧"}}},
        NoticeRow{"Defaults", {}, "张三",
                  {{"f", ""}, {"ftype", "0"}, {"id", ""}, {"vc", ""}, {"qzid", "42"}, {"st", "0"}, {"mt", "0"},
                   {"tl", "张三"}, {"c", "0"}}},
        NoticeRow{"EmptyTypeUsesOwnName", {{"ftype", ""}}, "张三", {{"ftype", ""}, {"tl", "我自己"}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The push reports to neither block, whether it is made before the session starts or after, so
// callers cannot wait on it.
TEST_F(FacadeTest, ThePushGoesOverTheSocketAndNeverCallsItsBlocks)
{
    ImOutcome outcome;
    AImService::imPush({{"fid", 8}}, "张三", outcome.success(), outcome.failure());
    startLoggedIn();
    // Clears the record after start-up so that message 0 below is the second push, recognised by
    // its content "hi".
    backend.clearLog();
    AImService::imPush({{"fid", 8}, {"content", "hi"}}, "张三", outcome.success(), outcome.failure());
    ASSERT_TRUE(backend.waitForSocketMessages(1));
    EXPECT_EQ(json(backend.socketMessages().value(0)).value("c").toString(), QStringLiteral("hi"));
    // Leaves time for a late callback before the count is taken.
    pump(50);
    EXPECT_EQ(outcome.calls(), 0);
}

// Session codes must stay readable through AppDelegate::getValue while the user defaults hold them
// neither in the file nor in memory.
TEST_F(FacadeTest, TheSessionRecordsCodesAreKeptOutOfTheUserDefaultsFile)
{
    AImService::initOk({{"sesscode", "SESS-file-1"}, {"im_socket_code", "SOCK-file-2"}, {"im_uid", "55"}});
    // Writes pending values to disk first; otherwise the file could lack the codes merely because
    // nothing had been saved yet.
    ASSERT_TRUE(UserDefaults::standard().synchronize());
    QFile file(UserDefaults::standard().filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    EXPECT_FALSE(stored.contains("SESS-file-1"));
    EXPECT_FALSE(stored.contains("SOCK-file-2"));
    EXPECT_FALSE(UserDefaults::standard().objectForKey("sesscode").isValid());
    EXPECT_EQ(AppDelegate::getValue("sesscode").toString(), QStringLiteral("SESS-file-1"));
}

// replyData is what the back end serves and handedOn is what the success block must receive. They
// are separate because some operations unwrap the reply further.
struct ConversationRow {
    const char* name;
    const char* path;
    const char* spaceField; // null: no space id
    Call call;
    QJsonValue replyData;
    QVariant handedOn;
};

void PrintTo(const ConversationRow& row, std::ostream* os) { *os << row.name; }

class ConversationOperations : public FacadeTest, public ::testing::WithParamInterface<ConversationRow> {};

// Checks for one operation that the reply reaches the caller in the expected shape and that the
// current space's id is sent under the name that command uses.
TEST_P(ConversationOperations, CallTheirCommandOnTheCurrentSpace)
{
    const ConversationRow& row = GetParam();
    // The member list comes as a bare JSON list.
    backend.onPost(imPath(QString::fromLatin1(row.path)), row.replyData.isArray()
                                                              ? FakeBackend::jsonReply(row.replyData)
                                                              : FakeBackend::imReply(0, "", row.replyData));
    const ImOutcome outcome = run(row.call, QString::fromLatin1(row.path));
    ASSERT_EQ(outcome.successes, 1);
    // Both sides are turned into JSON values so that numbers compare by value: an int 2 in the row
    // equals a 2 parsed from the reply, whatever number type its QVariant holds.
    EXPECT_EQ(QJsonValue::fromVariant(outcome.value), QJsonValue::fromVariant(row.handedOn));
    const RecordedRequest request = backend.requestsTo(imPath(QString::fromLatin1(row.path))).value(0);
    // The field name differs between commands, so the row names it. A null name means the request
    // must carry no qz_id.
    if (row.spaceField)
        EXPECT_EQ(request.field(QString::fromLatin1(row.spaceField)).value_or(""), QStringLiteral("42"));
    else
        EXPECT_FALSE(request.field("qz_id").has_value());
}

// The same content twice, once as served JSON and once as the map handed to the caller; change
// both together.
const QJsonObject kData{{"a", 1}};
const QVariantMap kDataMap{{"a", 1}};

// For operations that hand on the reply's data unchanged. Braces do not shield commas from the
// preprocessor, so a lambda passed here may have commas only inside parentheses.
#define CONV(name, path, field, call) ConversationRow{name, path, field, call, kData, kDataMap}

// Two rows are written out because their replies differ. For upnoreadmsg the envelope's data is
// {"data":{"n":2},"other":1} and the caller gets only the inner {"n":2}, so other is dropped.
// getGroupMember is answered by a bare list, which arrives as a list, and it sends the space as
// qzid rather than qz_id. delMsg names no space field.
INSTANTIATE_TEST_SUITE_P(
    Commands, ConversationOperations,
    ::testing::Values(
        CONV("initWin", "im/initwin", "qz_id", [](auto s, auto e) { AImService::initWinWithDialogId("tg_5", s, e); }),
        CONV("getChatMsg", "im/getChatMsg", "qz_id",
             [](auto s, auto e) { AImService::getChatMsg(2, 8, 0, 20, "", 1, s, e); }),
        ConversationRow{"upnoreadmsg", "im/upnoreadmsg", "qz_id",
                        [](auto s, auto e) { AImService::upnoreadmsg("1,2", 8, 0, s, e); },
                        QJsonObject{{"data", QJsonObject{{"n", 2}}}, {"other", 1}}, QVariantMap{{"n", 2}}},
        ConversationRow{"getGroupMember", "user/getUserBaseInfoListInGroup", "qzid",
                        [](auto s, auto e) { AImService::getGroupMember(3, s, e); }, QJsonArray{1, 2},
                        QVariantList{1, 2}},
        CONV("getDiscussionGroupMember", "im/getDiscussionGroupMember", "qz_id",
             [](auto s, auto e) { AImService::getDiscussionGroupMember(3, s, e); }),
        CONV("delRecently", "im/delRecently", "qz_id", [](auto s, auto e) { AImService::delRecently(11, 2, s, e); }),
        CONV("getMsg", "im/getMsg", "qz_id", [](auto s, auto e) { AImService::getMsg(77, 1, s, e); }),
        CONV("getDiscussionGroupList", "im/getDiscussionGroupList", "qz_id",
             [](auto s, auto e) { AImService::getDiscussionGroupList(s, e); }),
        CONV("addDiscussionGroupMember", "im/addDiscussionGroupMember", "qz_id",
             [](auto s, auto e) { AImService::addDiscussionGroupMember(3, "4,5", s, e); }),
        CONV("delDiscussionGroupMember", "im/delDiscussionGroupMember", "qz_id",
             [](auto s, auto e) { AImService::delDiscussionGroupMember(3, 5, s, e); }),
        CONV("setDiscussionGroup", "im/setDiscussionGroup", "qz_id",
             [](auto s, auto e) { AImService::setDiscussionGroup(0, "4,5", "客户甲", s, e); }),
        CONV("getDiscussionGroupInfo", "im/getDiscussionGroupInfo", "qz_id",
             [](auto s, auto e) { AImService::getDiscussionGroupInfo(3, 1, s, e); }),
        CONV("getTopConversation", "im/getTopConversation", "qz_id",
             [](auto s, auto e) { AImService::getTopConversationByObjId(6, 1, s, e); }),
        CONV("topConversation", "im/topConversation", "qz_id",
             [](auto s, auto e) { AImService::topConversationByObjId(6, 1, s, e); }),
        CONV("untopConversation", "im/untopConversation", "qz_id",
             [](auto s, auto e) { AImService::untopConversationByObjId(6, 1, s, e); }),
        CONV("getFaceToFaceDiscuss", "im/getFaceToFaceDiscuss", "qz_id",
             [](auto s, auto e) { AImService::getFaceToFaceDiscuss(1234, 121, 31, s, e); }),
        CONV("joinFaceToFaceDiscuss", "im/joinFaceToFaceDiscuss", "qz_id",
             [](auto s, auto e) { AImService::joinFaceToFaceDiscuss(7, 1234, 0, "面对面", s, e); }),
        CONV("delMsg", "im/delMsg", nullptr, [](auto s, auto e) { AImService::delMsgByMsgId("90", s, e); })),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
