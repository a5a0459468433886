// The messenger's records: accessor names, result records from errors,
// the account record with its archive, circles, profiles and team members.
#include "CrmTest.h"
#include "ImTestRecords.h"

#include "foundation/DebugLog.h"
#include "im/store/ErrorModel.h"
#include "im/store/ProfileModel.h"
#include "im/store/TeamModel.h"
#include "im/store/UserModel.h"

#include <QMetaProperty>

namespace {

class ImStoreRecords : public CrmTest {};

// Only the first character is raised and the rest stays as it is, underscores included:
// "tip_level_string" gives "setTip_level_string", not a camel-case name.
TEST_F(ImStoreRecords, AccessorNamesCapitaliseOnlyTheFirstCharacter)
{
    EXPECT_EQ(BaseModel::setterMethod("mid"), QStringLiteral("setMid"));
    EXPECT_EQ(BaseModel::setterMethod("aNewMsgCount"), QStringLiteral("setANewMsgCount"));
    EXPECT_EQ(BaseModel::setterMethod("tip_level_string"), QStringLiteral("setTip_level_string"));
    EXPECT_EQ(BaseModel::getterMethod("uname"), QStringLiteral("getUname"));
}

TEST_F(ImStoreRecords, ContentThatIsNoDictionaryIsLoggedAndTheRecordKept)
{
    const auto record = BaseModel::withContent<MemberTestModel>(QVariant(QVariantList{1, 2}));
    ASSERT_TRUE(record);
    // The constructor of MemberTestModel sets this value, so finding it again shows that the
    // refused content did not touch the record.
    EXPECT_EQ(record->score(), QVariant(QStringLiteral("default")));
    const QStringList lines = DebugLog::capturedLines();
    // Has to stop the test if nothing was logged, because last() must not be called on an empty
    // list.
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.last().contains(QStringLiteral("setModelData"))) << lines.last().toStdString();
}

TEST_F(ImStoreRecords, ResultRecordsFromCodesAndErrors)
{
    const auto fromCode = ErrorModel::initWithErrorCode(QStringLiteral("-2"), QStringLiteral("没有空间"), 1);
    EXPECT_EQ(fromCode->error_code(), QVariant(QStringLiteral("-2")));
    EXPECT_EQ(fromCode->error_description(), QVariant(QStringLiteral("没有空间")));
    EXPECT_EQ(fromCode->tip_level(), 1);
    EXPECT_FALSE(fromCode->isSuccessed());

    // An error without details of its own gives its number as text, "-1001", its description, and
    // tip level 2.
    const auto timedOut = ErrorModel::initWithError(Error::withDescription(QStringLiteral("network"), -1001,
                                                                           QStringLiteral("请求超时")));
    EXPECT_EQ(timedOut->error_code(), QVariant(QStringLiteral("-1001")));
    EXPECT_EQ(timedOut->error_description(), QVariant(QStringLiteral("请求超时")));
    EXPECT_EQ(timedOut->tip_level(), 2);

    // Where the error carries the result fields itself, they win over its own number: the code is
    // "10002" and not "-800". The tip level given as the text "1" is read as the number 1.
    const auto commandFailure = ErrorModel::initWithError(Error(
        QStringLiteral("im"), -800,
        QVariantMap{{"error_code", "10002"}, {"error_description", "登录已过期"}, {"tip_level", "1"}}));
    EXPECT_EQ(commandFailure->error_code(), QVariant(QStringLiteral("10002")));
    EXPECT_EQ(commandFailure->error_description(), QVariant(QStringLiteral("登录已过期")));
    EXPECT_EQ(commandFailure->tip_level(), 1);
}

// The source record is filled with every field compared below, so a field the copy dropped by
// mistake would differ from it.
TEST_F(ImStoreRecords, AResultCopyLeavesOutTheErrorToken)
{
    const auto result = BaseModel::withContent<ErrorModel>(QVariantMap{
        {"error_code", "5"}, {"error", "denied"}, {"error_description", "x"}, {"errcode", 7}, {"errstr", "y"},
        {"data", QVariantMap{{"k", 1}}}, {"tip_level", 2}});
    const auto copy = result->copy();
    EXPECT_EQ(copy->error_code(), result->error_code());
    EXPECT_EQ(copy->error_description(), result->error_description());
    EXPECT_EQ(copy->errcode(), QVariant(7));
    EXPECT_EQ(copy->errstr(), result->errstr());
    EXPECT_EQ(copy->data(), result->data());
    EXPECT_EQ(copy->tip_level(), 2);
    // The original is checked first; if it had no token either, the missing one in the copy would
    // prove nothing.
    EXPECT_EQ(result->error(), QVariant(QStringLiteral("denied")));
    EXPECT_FALSE(copy->error().isValid());
}

TEST_F(ImStoreRecords, IsMeComparesIntegerValues)
{
    // Both sides are read as whole numbers from their leading digits: "0042" gives 42, " 7x" gives
    // 7 and 7.9 is cut to 7. An unset id and "abc" both come to 0 and still do not match, so 0
    // does not identify a user.
    const struct {
        QVariant userId;
        QVariant asked;
        bool me;
    } cases[] = {
        {QVariant(42), QVariant(QStringLiteral("0042")), true},
        {QVariant(42), QVariant(42), true},
        {QVariant(QStringLiteral("42")), QVariant(43), false},
        {QVariant(), QVariant(QStringLiteral("abc")), false},
        {QVariant(0), QVariant(QStringLiteral("x1")), false},
        {QVariant(7), QVariant(QStringLiteral(" -7")), false},
        {QVariant(QStringLiteral(" 7x")), QVariant(7.9), true},
    };
    for (const auto& c : cases) {
        // A new record for each row, so that no id from an earlier row remains.
        UserModel user;
        user.setUser_id(c.userId);
        EXPECT_EQ(user.isMe(c.asked), c.me) << c.userId.toString().toStdString() << " / " << c.asked.toString().toStdString();
    }
}

TEST_F(ImStoreRecords, AnArchivedAccountReadsBackEqualInEveryField)
{
    auto user = BaseModel::withContent<UserModel>(QVariantMap{
        {"user_id", 42}, {"expires_in", 7200}, {"email", "li@example.com"}, {"is_active", "1"}, {"scope", "all"},
        {"access_token", "t0k3n"}, {"refresh_token", "r3fr3sh"}, {"uname", "李雷"}, {"avatar_middle", "a.jpg"},
        {"PHPSESSID", "s1"}, {"loginName", "138"}, {"isadmin", "0"}, {"mobile_bind", "1"}, {"email_bind", "0"},
        {"qzname", "测试"}, {"qzFlag", "1"}, {"redirectUrl", ""}, {"qzQcShow", "0"}, {"qz_id", "301"},
        {"qz_list", QVariantList{QVariantMap{{"qz_id", "301"}, {"qz_type", "2"},
                                             {"group_list", QVariantList{QVariantMap{{"gid", "g1"}, {"description", "华东"}}}}}}},
        {"module_list", QVariantList{QVariantMap{{"mid", "m1"}, {"mnum", 3}}}}});
    // Not part of the content above, so it is set by hand; otherwise the loop would compare two
    // unset values.
    user->setToken_type(QStringLiteral("bearer"));

    const auto back = UserModel::initWithCoder(user->encodeWithCoder());
    ASSERT_TRUE(back);
    const QMetaObject* meta = user->metaObject();
    // Walks the properties below ZQRecord by index, so a property added to the account later is
    // compared without a change here. It also needs a value above, or the comparison says little.
    for (int i = ZQRecord::staticMetaObject.propertyCount(); i < meta->propertyCount(); ++i) {
        const char* name = meta->property(i).name();
        // These two hold lists of records, which are checked member by member further down.
        if (QByteArray(name) == "qz_list" || QByteArray(name) == "module_list")
            continue;
        EXPECT_EQ(back->property(name), user->property(name)) << name;
    }
    // Fixed values are expected here, because the loop would also accept a field that is empty on
    // both sides.
    EXPECT_EQ(back->token_type(), QVariant(QStringLiteral("bearer")));
    EXPECT_EQ(back->PHPSESSID(), QVariant(QStringLiteral("s1")));

    ASSERT_TRUE(back->qz_list());
    ASSERT_EQ(back->qz_list()->size(), 1);
    const auto circle = recordCast<CircleModel>(back->qz_list()->at(0));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->qz_type(), QVariant(QStringLiteral("2")));
    const auto group = recordCast<GroupModel>(circle->group_list()->at(0));
    ASSERT_TRUE(group);
    // The group's text comes from the server key "description" but is read through desc(), so this
    // covers the renamed key as well as the archive.
    EXPECT_EQ(group->desc(), QVariant(QStringLiteral("华东")));
    const auto tile = recordCast<ModuleModel>(back->module_list()->at(0));
    ASSERT_TRUE(tile);
    EXPECT_EQ(tile->mnum(), QVariant(3));

    // Bytes that are no archive, and no bytes at all, give a null record and not a partly filled
    // one.
    EXPECT_FALSE(UserModel::initWithCoder(QByteArray("not an archive")));
    EXPECT_FALSE(UserModel::initWithCoder(QByteArray()));
}

// Missing content gives a record with unset fields and not a null pointer, so the fields can be
// read without a check for null first.
TEST_F(ImStoreRecords, AnAccountFromNothingIsStillARecord)
{
    const auto user = BaseModel::withContent<UserModel>(QVariant());
    ASSERT_TRUE(user);
    EXPECT_FALSE(user->user_id().isValid());
    EXPECT_FALSE(user->qz_list());
    EXPECT_FALSE(user->access_token().isValid());
}

TEST_F(ImStoreRecords, CircleListsAreReplacedOnlyByLists)
{
    auto circles = BaseModel::withContent<MyCirclesModel>(QVariantMap{
        {"qz_id", "12"},
        {"qz_list", QVariantList{QVariantMap{{"qz_id", "7"}, {"qz_type", "1"}}, QVariantMap{{"qz_id", "012"}, {"qz_type", "3"}}}},
        {"module_list", QVariantList{QVariantMap{{"mid", "m1"}}}}});
    // The current id "12" has to find the entry "012", so ids are matched by number and not as
    // text. The result is that entry's type "3", not the "1" of the first entry.
    EXPECT_EQ(circles->getQz_type(), QStringLiteral("3"));

    // Content without lists keeps the two circles but drops the module list. The new id 99 fits
    // none of the circles kept, so the type falls back to "0".
    circles->setModelData(QVariantMap{{"qz_id", "99"}});
    ASSERT_TRUE(circles->qz_list());
    EXPECT_EQ(circles->qz_list()->size(), 2);
    EXPECT_FALSE(circles->module_list());
    EXPECT_EQ(circles->getQz_type(), QStringLiteral("0"));

    // A text in the place of the list must not replace the circles either.
    circles->setModelData(QVariantMap{{"qz_list", "not a list"}});
    EXPECT_EQ(circles->qz_list()->size(), 2);
}

TEST_F(ImStoreRecords, ProfileInstantMessengerFieldsAreNeverEmptyOnceAssigned)
{
    auto profile = BaseModel::withContent<ProfileModel>(QVariantMap{{"qq", "10001"}, {"birthday", "1990-01-01"}});
    EXPECT_EQ(profile->qq(), QVariant(QStringLiteral("10001")));
    // The second filling has no "qq", and the earlier number is not kept: the field becomes an
    // empty text, not an unset value.
    profile->setModelData(QVariantMap{{"uname", "李雷"}});
    EXPECT_EQ(profile->qq(), QVariant(QStringLiteral("")));
    EXPECT_EQ(profile->birthday(), QVariant(QStringLiteral("")));

    ProfileModel unfilled;
    // The order of these three checks matters. msn() shows the stored value, still unset; getMsn()
    // answers with an empty text and also stores it, so msn() gives that text afterwards.
    EXPECT_FALSE(unfilled.msn().isValid());
    EXPECT_EQ(unfilled.getMsn(), QVariant(QStringLiteral("")));
    EXPECT_EQ(unfilled.msn(), QVariant(QStringLiteral("")));
}

TEST_F(ImStoreRecords, ATeamMemberTakesThreeMembersAsTheyAre)
{
    // The email is in the dictionary on purpose, to show that it is not taken over.
    const auto member = TeamModel::initWithDict(
        QVariantMap{{"qz_id", "301"}, {"avatar", QVariant::fromValue(nullptr)}, {"email", "x@example.com"}});
    EXPECT_EQ(member->qz_id(), QVariant(QStringLiteral("301")));
    // A null from the server stays a null value, while the missing name stays invalid, so the two
    // cases can still be told apart.
    EXPECT_EQ(member->avatar().metaType().id(), QMetaType::Nullptr);
    EXPECT_FALSE(member->name().isValid());
    EXPECT_FALSE(member->email().isValid());
}

} // namespace
