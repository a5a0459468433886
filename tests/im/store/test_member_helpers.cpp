// Reading ids, names, avatars and phones of member dictionaries of any
// shape, lists without duplicate ids, and telling the current user.
#include "ImStoreTest.h"

#include "composition/AppDelegate.h"
#include "im/store/NSMutableArrayAddMember.h"
#include "im/store/ProfileModel.h"
#include "ui/UIApplication.h"
#include "ui/UIScreen.h"

namespace {

namespace M = NSMutableArrayAddMember;

class MemberHelpers : public ImStoreTest {};

const QVariant kNull = QVariant::fromValue(nullptr);

TEST_F(MemberHelpers, IdsComeFromTheFirstPresentKey)
{
    // QVariantMap sorts its keys, so the order of preference comes from the helper: mid wins over
    // id although id sorts first. A present null ends the search, so member_id null beside uid 9
    // gives "". The id 3000000000 does not fit 32 bits and must survive as text.
    const struct {
        QVariantMap member;
        const char* id;
    } cases[] = {
        {{{"member_id", 7}, {"uid", 9}}, "7"},
        {{{"mid", "a1"}, {"id", "b2"}}, "a1"},
        {{{"recordID", 12}, {"mid", 3}}, "12"},
        {{{"uid", 5}}, "5"},
        {{{"muid", 3000000000LL}}, "3000000000"},
        {{{"member_id", kNull}, {"uid", 9}}, ""},
        {{{"name", "无名"}}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(M::getMemberId(c.member), QString(c.id));
}

TEST_F(MemberHelpers, NamesAndPhones)
{
    // uname goes before name, and a null uname still counts as present, so the name 张三 is not used
    // in its place.
    EXPECT_EQ(M::getMemberName({{"uname", kNull}, {"name", "张三"}}), "");
    EXPECT_EQ(M::getMemberName({{"name", "张三"}}), "张三");
    EXPECT_EQ(M::getMemberName({{"uname", "李四"}, {"name", "张三"}}), "李四");
    EXPECT_EQ(M::getMemberName({}), "");
    // Only the digits are kept: the plus sign, blanks and hyphen go, but the country code 86 stays
    // in front.
    EXPECT_EQ(M::getMobile({{"phone", "+86 138-0013 8000"}}), "8613800138000");
    // An empty mobile is still a present key and hides the phone.
    EXPECT_EQ(M::getMobile({{"mobile", ""}, {"phone", "13800138000"}}), "");
    EXPECT_EQ(M::getMobile({{"mobile", 13800138000LL}}), "13800138000");
}

TEST_F(MemberHelpers, AvatarsGetTheSizeOfTheScreenMode)
{
    // The suffix depends on the mode: 640 by 960 takes .thumb.jpg, the two taller modes take
    // .middle.jpg. An address that already names a size is left alone, even with a query behind
    // it. Of a list only the first address counts, and an empty or null avatar gets no suffix.
    const struct {
        QVariant avatar;   // invalid: no "avatar"
        QSizeF mode;
        const char* address;
    } cases[] = {
        {"http://h/a", {640, 1136}, "http://h/a.middle.jpg"},
        {"http://h/a", {640, 960}, "http://h/a.thumb.jpg"},
        {"http://h/a", {750, 1334}, "http://h/a.middle.jpg"},
        {QVariantList{"http://h/a.thumb.jpg", "http://h/b"}, {640, 1136}, "http://h/a.thumb.jpg"},
        {QVariantList{"http://h/a.thumb.jpg"}, {640, 960}, "http://h/a.thumb.jpg"},
        {"http://h/a.middle.jpg?x=1", {640, 960}, "http://h/a.middle.jpg?x=1"},
        {QVariant(), {640, 1136}, ""},
        {QVariantList{}, {640, 1136}, ""},
        {"", {640, 1136}, ""},
        {kNull, {640, 1136}, ""},
    };
    for (const auto& c : cases) {
        UIScreen::mainScreen().setCurrentModeSize(c.mode);
        QVariantMap member{{"name", "x"}};
        // kNull is valid and is inserted, so a null avatar and a missing avatar are tested as
        // separate cases.
        if (c.avatar.isValid())
            member.insert("avatar", c.avatar);
        EXPECT_EQ(M::getMemberAvatar(member), QString(c.address)) << c.mode.height();
    }
    // The screen is shared by the whole process, so the mode is put back; an empty size restores
    // the default of 640 by 1136.
    UIScreen::mainScreen().setCurrentModeSize({});
    EXPECT_EQ(UIScreen::mainScreen().currentModeSize(), QSizeF(640, 1136));
}

TEST_F(MemberHelpers, ListsKeepOneEntryPerId)
{
    // Ids are compared as text whatever key they come from, so uid 2 matches mid "2". addMember
    // then replaces the entry in its place and returns true; it returns false when it appends.
    QVariantList list{QVariantMap{{"member_id", 1}, {"name", "甲"}}, QVariantMap{{"mid", "2"}, {"name", "乙"}}};
    EXPECT_TRUE(M::addMember(list, {{"uid", 2}, {"name", "乙二"}}));
    EXPECT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(1).toMap().value("name").toString(), "乙二");
    EXPECT_FALSE(M::addMember(list, {{"id", 3}, {"name", "丙"}}));
    EXPECT_EQ(list.size(), 3);
    // The empty id is nobody's: appended, never found, never deleted.
    EXPECT_FALSE(M::addMember(list, {{"name", "无名"}}));
    EXPECT_FALSE(M::addMember(list, {{"name", "无名"}}));
    EXPECT_EQ(list.size(), 5);
    EXPECT_TRUE(M::findMemberById(list, "").isEmpty());
    EXPECT_FALSE(M::deleteMember(list, {{"name", "无名"}}));

    EXPECT_EQ(M::findMember(list, {{"muid", "3"}}).value("name").toString(), "丙");
    EXPECT_TRUE(M::findMemberById(list, "4").isEmpty());
    // Appending directly bypasses addMember and creates a second entry with id 1. Deleting removes
    // only the first match, 甲, and leaves 甲二 to be found.
    list.append(QVariantMap{{"member_id", 1}, {"name", "甲二"}});
    EXPECT_TRUE(M::deleteMemberById(list, "1"));
    EXPECT_EQ(M::findMemberById(list, "1").value("name").toString(), "甲二");
    EXPECT_FALSE(M::deleteMemberById(list, "9"));
}

TEST_F(MemberHelpers, TheCurrentUserIsKnownByNonZeroIds)
{
    // The application keeps a pointer to this local object, so it has to be cleared before the
    // test ends.
    AppDelegate delegate;
    UIApplication::sharedApplication().setDelegate(&delegate);
    // Ids are compared as numbers: "0042" equals 42, and "+17" reads as 17 and so fails against
    // 18. Empty, missing and unreadable ids all count as 0, and 0 matches nobody, or else a member
    // without an id would pass for the current user.
    const struct {
        QVariant uid, muid;
        qint64 userId, memberId;
        bool byUser, byMember, byEither;
    } cases[] = {
        {"0042", "17", 42, 17, true, true, true},
        {" 42", "+17", 42, 18, true, false, true},
        {"42", "17", 41, 17, false, true, true},
        {"", "", 0, 0, false, false, false},
        {"abc", "x1", 0, 0, false, false, false},
        {QVariant(), QVariant(), 0, 0, false, false, false},
        {0, 0, 0, 0, false, false, false},
        {"-0", "0", 0, 0, false, false, false},
    };
    for (const auto& c : cases) {
        auto profile = std::make_shared<ProfileModel>();
        profile->setUid(c.uid);
        profile->setMuid(c.muid);
        delegate.setProfileModel(profile);
        EXPECT_EQ(M::isMeByUserId(c.userId), c.byUser) << c.uid.toString().toStdString();
        EXPECT_EQ(M::isMeByMemberId(c.memberId), c.byMember) << c.muid.toString().toStdString();
        // With two ids, one match is enough.
        EXPECT_EQ(M::isMeByUserId(c.userId, c.memberId), c.byEither);
    }
    UIApplication::sharedApplication().setDelegate(nullptr);
    // Without a delegate there is no profile to compare with, and the answer is no.
    EXPECT_FALSE(M::isMeByUserId(42));
}

} // namespace
