// The service commands' own rules: absent arguments, optional fields, the
// member list of a team group, the avatar upload, the team root and the
// participant parts of calls.
#include "ServiceCommandTest.h"

#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// Adds a check for avatar uploads to the shared command fixture; the other rules use the inherited
// run, sent and expectUnsent directly.
class Rules : public ServiceCommands {
protected:
    // Uploads `items` as the avatar and expects one picture part per index.
    void expectAvatarParts(const QVariantList& items, const QList<int>& indexes)
    {
        backend.onPost(imPath("user/selfinfo"), FakeBackend::imReply(0, "", QJsonObject{}));
        // The lambda is generic because run supplies the success and error callbacks, whose types
        // need not be spelled out here.
        run([items](auto s, auto e) { CmdBase::selfinfo({}, items, s, e); });
        const auto request = sent("user/selfinfo");
        ASSERT_TRUE(request);
        FormPairs expected = withEnvelope({});
        // The number in the file name is the item's position in the list and not a count of the
        // parts sent. Indexes {0, 3} therefore expect attachment0.jpg and attachment3.jpg, placed
        // after the envelope's fields.
        for (int index : indexes)
            expected.append(FormPair{"avatar", QStringLiteral("attachment%1.jpg|image/jpeg|jpeg").arg(index)});
        EXPECT_EQ(formOf(*request), expected);
    }
};

TEST_F(Rules, AReplyWithoutDataGivesSuccessNothing)
{
    backend.onPost(imPath("im/initwin"), FakeBackend::imReply(0, ""));
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::initWin("42", "7", s, e); });
    ASSERT_EQ(outcome.successes, 1);
    // An invalid variant and a valid but null one both count as nothing, so the condition fails
    // only for a real value.
    EXPECT_FALSE(outcome.value.isValid() && !outcome.value.isNull());
}

TEST_F(Rules, AFailureOfTipLevelThreeShowsNothingAndStillReachesError)
{
    // Level 3 silences the display but not the callback: the code and the level still arrive in
    // the error record.
    backend.onPost(imPath("im/topConversation"),
                   FakeBackend::imReply("500", "静默", QJsonValue::Undefined, QJsonObject{{"tip_level", 3}}));
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::topConversation("42", 6, 1, s, e); });
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("500"));
    EXPECT_EQ(outcome.error->tip_level(), 3);
    EXPECT_TRUE(tips().isEmpty());
    EXPECT_TRUE(alerts().isEmpty());
}

TEST_F(Rules, AnAbsentTextArgumentSendsNothing)
{
    // Absent means a null QString, or std::nullopt for the list of members. Each entry leaves out
    // one required argument and fills in the others it needs. An empty but non-null text is a
    // different case and is sent, as the discussion group test further down does with its member
    // ids.
    const QList<ServiceCall> calls{
        [](auto s, auto e) { CmdBase::initWin("42", QString(), s, e); },
        [](auto s, auto e) { CmdBase::sendmsg(QString(), "7", "c", "v", 0, 0, 0, s, e); },
        [](auto s, auto e) { CmdBase::getChatMsg("42", 0, 8, 0, 26, QString(), 1, s, e); },
        // The space id of a team group's member list too.
        [](auto s, auto e) { CmdBase::getGroupMember(QString(), 3, s, e); },
        [](auto s, auto e) { CmdBase::delMsgByMsgId(QString(), s, e); },
        [](auto s, auto e) { CmdBase::setDiscussionGroup("42", 0, "4", QString(), s, e); },
        [](auto s, auto e) { CmdBase::verifyCode("139", QString(), 1, s, e); },
        [](auto s, auto e) { CmdBase::switchSpace(QString(), s, e); },
        [](auto s, auto e) { CmdBase::getTalkRecordInfo("42", 31, QString(), 8, s, e); },
        [](auto s, auto e) { CmdBase::closeTalk("42", QString(), s, e); },
        [](auto s, auto e) { CmdBase::talk(QString(), {}, {}, "1", s, e); },
        [](auto s, auto e) { CmdBase::getGroupListWithQz_id("42", QString(), "20", s, e); },
        [](auto s, auto e) { CmdBase::groupAddmemberWithQz_id("42", "g1", std::nullopt, s, e); },
    };
    for (qsizetype i = 0; i < calls.size(); ++i) {
        // Puts the index of the entry into a failure message, since the lambdas have no names to
        // print.
        SCOPED_TRACE(i);
        expectUnsent(calls.at(i));
    }
}

TEST_F(Rules, TheMissingFieldIsNamed)
{
    ImOutcome outcome;
    CmdBase::getTalkRecordInfo("42", 31, QString(), 8, outcome.success(), outcome.failure());
    // Nothing is pumped between the call and this check, so the failure has to be reported before
    // the command returns.
    ASSERT_EQ(outcome.errors, 1);
    // The error names the field as it is called in the form, tel_val.
    EXPECT_TRUE(outcome.error->error_description().toString().contains(QStringLiteral("tel_val")));
}

TEST_F(Rules, TheMemberListOfATeamGroupTakesADictionaryReplyAsTheWrongShape)
{
    // This command expects the reply itself to be a list. Here the list sits in the data of an
    // ordinary envelope, so the reply is a dictionary and is refused although its code is 0.
    backend.onPost(imPath("user/getUserBaseInfoListInGroup"), FakeBackend::imReply(0, "", QJsonArray{1}));
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::getGroupMember("42", 3, s, e); });
    ASSERT_EQ(outcome.errors, 1);
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("-1"));
    // Level 1 goes with an alert and not a tip. The text after the bar in the alert is the error's
    // description.
    EXPECT_EQ(outcome.error->tip_level(), 1);
    EXPECT_EQ(alerts(), QStringList{QStringLiteral("错误提示|请求出错")});
}

TEST_F(Rules, TheDiscussionGroupWriteLogsItsRequestAndReply)
{
    backend.onPost(imPath("im/setDiscussionGroup"), FakeBackend::imReply(0, "", QJsonObject{{"id", 12}}));
    // The member ids are empty but not null, so the request goes out and there is both a request
    // and a reply to log.
    run([](auto s, auto e) { CmdBase::setDiscussionGroup("42", 12, "", "新名字", s, e); });
    EXPECT_TRUE(logged(QStringLiteral("requestDic\n")));
    EXPECT_TRUE(logged(QStringLiteral("responseDic\n")));
}

// --- Colleague lists.

struct KeywordRow {
    const char* name;
    QString keywords;
    // Whether the form is expected to hold a keywords field.
    bool sent;
};

// gtest finds this by argument-dependent lookup, so it must stay in the namespace of the row type.
// Without it a failing case would print the raw bytes of the row.
void PrintTo(const KeywordRow& row, std::ostream* os) { *os << row.name; }

class Keywords : public ServiceCommands, public ::testing::WithParamInterface<KeywordRow> {};

// Checks that an optional text which is null or empty drops its field, while the request itself is
// still sent.
TEST_P(Keywords, AreSentOnlyWhenThereIsText)
{
    backend.onPost(imPath("user/userListInQZ"), FakeBackend::imReply(0, "", QJsonArray{}));
    const QString keywords = GetParam().keywords;
    run([keywords](auto s, auto e) { CmdBase::userListInQZ("42", 3, 1, 20, keywords, s, e); });
    const auto request = sent("user/userListInQZ");
    ASSERT_TRUE(request);
    FormPairs own{{"count", "20"}, {"deptid", "3"}, {"page", "1"}, {"qz_id", "42"}};
    if (GetParam().sent)
        own.insert(2, FormPair{"keywords", "a"});
    EXPECT_EQ(formOf(*request), withEnvelope(own));
}

// QString() is null, whereas QString(QLatin1String("")) is empty but not null. Both rows are
// needed because required text arguments treat the two differently.
INSTANTIATE_TEST_SUITE_P(Table, Keywords,
                         ::testing::Values(KeywordRow{"Absent", QString(), false},
                                           KeywordRow{"Empty", QString(QLatin1String("")), false},
                                           KeywordRow{"OneLetter", QStringLiteral("a"), true}),
                         [](const auto& info) { return std::string(info.param.name); });

// --- The avatar upload.

TEST_F(Rules, TheAvatarUploadSendsOnePartPerPicture)
{
    expectAvatarParts({QVariant::fromValue(picture(Qt::red)), QVariant::fromValue(picture(Qt::blue))}, {0, 1});
}

TEST_F(Rules, TheAvatarUploadWithoutPicturesPostsAtOnceWithoutParts)
{
    backend.onPost(imPath("user/selfinfo"), FakeBackend::imReply(0, "", QJsonObject{}));
    ImOutcome outcome;
    // Called directly and not through run, so that the state right after the call can be checked.
    CmdBase::selfinfo({{"a", "1"}}, {}, outcome.success(), outcome.failure());
    // With no picture to walk through, the upload needs no turn of the event loop before it posts.
    EXPECT_EQ(ImHttpClient::inFlight(), 1); // posted before the call returned
    ASSERT_TRUE(pumpUntil([&] { return outcome.calls() > 0; }));
    const auto request = sent("user/selfinfo");
    ASSERT_TRUE(request);
    EXPECT_EQ(formOf(*request), withEnvelope({{"a", "1"}}));
}

TEST_F(Rules, AVideoThatCannotBeExportedGivesNoPartAndTheWalkGoesOn)
{
    // The two videos come in two forms, a bare URL and a dictionary with a url key. Neither yields
    // a part, yet both use up an index, so the green picture keeps index 3 and not 1.
    expectAvatarParts({QVariant::fromValue(picture(Qt::red)), QUrl::fromLocalFile("/tmp/clip.mov"),
                       QVariantMap{{"url", QUrl::fromLocalFile("/tmp/clip2.mov")}},
                       QVariant::fromValue(picture(Qt::green))},
                      {0, 3});
}

TEST_F(Rules, TheAvatarUploadShowsNoFailure)
{
    // Three kinds of failure: an error envelope that asks for an alert by its level 1, a reply of
    // the wrong shape, and an HTTP status of 500. All three must end in the same empty record.
    const QList<FakeReply> replies{
        FakeBackend::imReply("300", "失败", QJsonValue::Undefined, QJsonObject{{"tip_level", 1}}),
        FakeBackend::jsonReply(QJsonArray{1}), FakeBackend::jsonReply(QJsonObject{}, 500)};
    for (const FakeReply& reply : replies) {
        // Registered again in each round, so that the upload which follows meets the next kind of
        // failure.
        backend.onPost(imPath("user/selfinfo"), reply);
        const ImOutcome outcome = run([](auto s, auto e) { CmdBase::selfinfo({}, {}, s, e); });
        ASSERT_EQ(outcome.errors, 1);
        // The record holds neither the code nor the text of the reply. A caller can tell that the
        // upload failed, but not why.
        EXPECT_FALSE(outcome.error->error_code().isValid());
        EXPECT_FALSE(outcome.error->error_description().isValid());
        EXPECT_EQ(outcome.error->tip_level(), 0);
        EXPECT_TRUE(tips().isEmpty());
        EXPECT_TRUE(alerts().isEmpty());
    }
}

// Runs without a fixture, as the walk posts nothing; this is why the pumping helpers are named
// through CrmTest.
TEST(AttachmentWalk, HandsEachKindToTheBuilderInOrder)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString voice = dir.filePath("v.mp3");
    QFile file(voice);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("ID3voice");
    // Closing flushes the bytes to disk before the walk reads the file by its path.
    file.close();
    QStringList calls;
    QVariantList collected;
    int completions = 0;
    // The arguments are the items, the index to start from, the parts gathered so far, a builder
    // called for each item and a completion that receives the parts.
    CmdBase::processVideoDataArray(
        {QVariant::fromValue(picture(Qt::red)), QVariantMap{{"declaration", voice}}, QUrl::fromLocalFile("/tmp/x.mov"),
         QVariantMap{{"declaration", dir.filePath("missing.mp3")}}},
        0, {QStringLiteral("before")},
        [&](const QString& suffix, qint64 index, const QByteArray& bytes, const std::optional<Error>& error) {
            // Each call is noted as suffix, index, whether there were bytes and whether there was
            // an error. ".mp4 2 0 1" reads as item 2, no bytes, an error.
            calls.append(QStringLiteral("%1 %2 %3 %4").arg(suffix).arg(index).arg(bytes.size() > 0).arg(bool(error)));
            // Null for item 3 tests that the walk leaves out what the builder declines.
            return index == 3 ? QVariant() : QVariant(index);
        },
        [&](const QVariantList& parts) {
            ++completions;
            collected = parts;
        });
    // The video's export ends later; the walk goes on from there.
    ASSERT_TRUE(CrmTest::pumpUntil([&] { return completions > 0; }));
    // Leaves time for a second completion, which the count of 1 would reveal.
    CrmTest::pump(20);
    EXPECT_EQ(completions, 1);
    // The voice file that does not exist still reaches the builder, with empty bytes and no error
    // (".mp3 3 0 0"), so the builder has to decide what to do with it. The failed video export
    // does carry an error.
    EXPECT_EQ(calls, (QStringList{".jpg 0 1 0", ".mp3 1 1 0", ".mp4 2 0 1", ".mp3 3 0 0"}));
    // The video's result is dropped, and so is a builder's null.
    EXPECT_EQ(collected, (QVariantList{QStringLiteral("before"), qint64(0), qint64(1)}));
}

TEST(AttachmentWalk, AnIndexAtTheEndCompletesAtOnce)
{
    int builds = 0;
    // Starts with one element so that an empty list at the end proves that the completion ran.
    QVariantList collected{1};
    // The start index 1 equals the length of the list, so there is nothing left to build. The
    // checks follow without pumping, so the completion must run before the call returns.
    CmdBase::processVideoDataArray(
        {QVariant::fromValue(picture(Qt::red))}, 1, {},
        [&](const QString&, qint64, const QByteArray&, const std::optional<Error>&) { return QVariant(++builds); },
        [&](const QVariantList& parts) { collected = parts; });
    EXPECT_EQ(builds, 0);
    EXPECT_TRUE(collected.isEmpty());
}

// --- Teams.

TEST_F(Rules, WithoutATeamRootNothingIsSent)
{
    // Blanks the root that the team commands post to.
    AppConfig::shared().setOverride("CRM_ROOT_IM_GROUP", "");
    // The arguments here are all present, even if some are empty, so the blank root is the one
    // reason left for not sending.
    const QList<ServiceCall> calls{
        [](auto s, auto e) { CmdBase::groupCreateWithQz_id("42", "g", "n", 0, "l", "d", s, e); },
        [](auto s, auto e) { CmdBase::groupVerifyWithQz_id("42", "n", "1", s, e); },
        [](auto s, auto e) { CmdBase::groupGetInfoWithQz_id("42", 8, s, e); },
        [](auto s, auto e) { CmdBase::groupAddmemberWithQz_id("42", "g", QVariantList{1}, s, e); },
        [](auto s, auto e) { CmdBase::groupGetMemberListWithQz_id("42", 8, "k", 20, "", s, e); },
        [](auto s, auto e) { CmdBase::getGroupListWithQz_id("42", "1", "20", s, e); },
        [](auto s, auto e) { CmdBase::groupDismissWithQz_id("42", "g", s, e); },
    };
    for (qsizetype i = 0; i < calls.size(); ++i) {
        SCOPED_TRACE(i);
        expectUnsent(calls.at(i));
    }
}

TEST_F(Rules, TheTeamRootIsEmptyByDefault)
{
    // Asks for the default and not for the value in force, so an override does not affect the
    // answer.
    EXPECT_TRUE(AppConfig::shared().defaultValue("CRM_ROOT_IM_GROUP").isEmpty());
}

TEST_F(Rules, ATeamSuccessCarryingATipShowsItAndSucceedsOnce)
{
    // The code 0 makes this a success, while the text and level 2 ask for a tip. Both must happen,
    // and the tip must not turn the result into an error.
    teamBackend.onPost(imPath("user/dismissGroup"),
                       FakeBackend::imReply(0, "已解散", QJsonObject{{"ok", 1}}, QJsonObject{{"tip_level", 2}}));
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::groupDismissWithQz_id("42", "g1", s, e); });
    EXPECT_EQ(outcome.successes, 1);
    EXPECT_EQ(outcome.errors, 0);
    // The tip may come up after success has been called, so it gets some time. The result is not
    // checked here because the comparison below fails if no tip came.
    pumpUntil([] { return !tips().isEmpty(); }, 1000);
    EXPECT_EQ(tips(), QStringList{QStringLiteral("已解散")});
}

TEST_F(Rules, AddingNoTeamMembersSendsAnEmptyIdFieldAndLogsTheFields)
{
    teamBackend.onPost(imPath("user/addGroupMember"), FakeBackend::imReply(0, "", QJsonObject{}));
    // An empty list is a valid argument, unlike std::nullopt, which keeps the request from being
    // sent.
    run([](auto s, auto e) { CmdBase::groupAddmemberWithQz_id("42", "g1", QVariantList{}, s, e); });
    const auto request = sent("user/addGroupMember", true);
    ASSERT_TRUE(request);
    // The field must be there with an empty value; a form that left it out would not compare
    // equal.
    EXPECT_EQ(request->field("member_ids"), QString(QLatin1String("")));
    EXPECT_TRUE(logged(QStringLiteral("parameters====")));
}

// --- Calls.

struct PartsRow {
    const char* name;
    QVariantList members;
    QVariantList phones;
    FormPairs talkParts; // what talk sends after its fields
    FormPairs addParts;  // what addTalkUsers sends
};

// Prints the case name in place of the raw bytes of the row.
void PrintTo(const PartsRow& row, std::ostream* os) { *os << row.name; }

class ParticipantParts : public ServiceCommands, public ::testing::WithParamInterface<PartsRow> {};

// Runs both commands on the same entries, so that a difference between their forms shows up within
// one case.
TEST_P(ParticipantParts, FollowTheEntries)
{
    const PartsRow& r = GetParam();
    backend.onPost(imPath("talk/talk"), FakeBackend::imReply(0, "", QJsonObject{{"session_id", "s-9"}}));
    backend.onPost(imPath("talk/addTalkUsers"), FakeBackend::imReply(0, "", QJsonObject{}));
    run([&](auto s, auto e) { CmdBase::talk("42", r.members, r.phones, "13900000001", s, e); });
    run([&](auto s, auto e) { CmdBase::addTalkUsers("42", r.members, r.phones, "s-9", s, e); });
    const auto talk = sent("talk/talk");
    const auto add = sent("talk/addTalkUsers");
    ASSERT_TRUE(talk && add);
    // The parts for the participants come after the command's own fields, and in the order of the
    // row.
    EXPECT_EQ(formOf(*talk), withEnvelope({{"qz_id", "42"}}) + r.talkParts);
    EXPECT_EQ(formOf(*add), withEnvelope({{"qz_id", "42"}, {"session_id", "s-9"}}) + r.addParts);
    // Searches the raw body, so the number is caught under whatever name it might be sent. A row
    // must therefore not use this number for a participant.
    EXPECT_FALSE(talk->body.contains("13900000001")); // the caller
}

// In the first case talk keeps one phone per key, the first one ("1"), while addTalkUsers sends
// both. Entries whose key is invalid or null are dropped, but a null or absent value is sent as
// empty text. A numeric key is written as text, so 5 becomes members[5]. In the odd name the
// quotation mark becomes %22 and the line feed %0A, as either would break the quoted part name in
// the header.
INSTANTIATE_TEST_SUITE_P(
    Table, ParticipantParts,
    ::testing::Values(
        PartsRow{"TwoPhonesOfOneKey",
                 {},
                 {entry("张三", "1"), entry("张三", "2")},
                 {{"phones[张三]", "1"}},
                 {{"phones[张三]", "1"}, {"phones[张三]", "2"}}},
        PartsRow{"KeylessEntries",
                 {entry(QVariant(), "1"), entry(QVariant::fromValue(nullptr), "2"), entry(5, "3")},
                 {entry(QVariant(), "4"), entry("李四", "5")},
                 {{"members[5]", "3"}, {"phones[李四]", "5"}},
                 {{"members[5]", "3"}, {"phones[李四]", "5"}}},
        PartsRow{"NullAndMissingValues",
                 {entry(5, QVariant::fromValue(nullptr)), QVariantMap{{"key", 6}}},
                 {},
                 {{"members[5]", ""}, {"members[6]", ""}},
                 {{"members[5]", ""}, {"members[6]", ""}}},
        PartsRow{"NoEntries", {}, {}, {}, {}},
        // A phone-book name holding a quotation mark and a line feed.
        PartsRow{"AnOddName",
                 {},
                 {entry("王\"五\n", "13900000009")},
                 {{"phones[王%22五%0A]", "13900000009"}},
                 {{"phones[王%22五%0A]", "13900000009"}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Rules, RecentCallsWithoutASpaceIdSendZeroAndAnEmptyListWithoutData)
{
    backend.onPost(imPath("talk/getRecentTalkRecord"), FakeBackend::imReply(0, ""));
    // The space id is optional here: a null one is sent as "0" and does not stop the request.
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::getRecentTalkRecord(QString(), 5, 0, s, e); });
    ASSERT_EQ(outcome.successes, 1);
    // The type is checked on its own because toList() on an invalid variant gives an empty list
    // too.
    EXPECT_EQ(outcome.value.typeId(), QMetaType::QVariantList);
    EXPECT_TRUE(outcome.value.toList().isEmpty());
    const auto request = sent("talk/getRecentTalkRecord");
    ASSERT_TRUE(request);
    EXPECT_EQ(request->field("qz_id"), QStringLiteral("0"));
}

TEST_F(Rules, AMeetingThatHadEndedReachesErrorWithItsCode)
{
    backend.onPost(imPath("talk/closeTalk"), FakeBackend::imReply("27012", "会议已结束"));
    const ImOutcome outcome = run([](auto s, auto e) { CmdBase::closeTalk("42", "s-1", s, e); });
    ASSERT_EQ(outcome.errors, 1);
    // The server's code is handed on unchanged, so a caller can recognise this case by it.
    EXPECT_EQ(outcome.error->error_code().toString(), QStringLiteral("27012"));
}

} // namespace
