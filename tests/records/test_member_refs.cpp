// The messenger's people and call records as features hand them on, and
// the dictionaries the messenger's screens keep of them.
#include "records/MemberRef.h"

#include <gtest/gtest.h>

namespace {

TEST(MemberRefs, AMemberSurvivesItsDictionaryAndAnUnknownValueLeavesItsKeyOut)
{
    // Each case is checked in both directions: an empty member field has no key in the map, and an
    // absent key reads back as an empty field. That is why the all-empty member pairs with an
    // empty map.
    const struct {
        MemberRef member;
        QVariantMap map;
    } cases[] = {
        {{"7", "李雷", "http://pic/7.jpg", "13800000000"},
         {{"member_id", "7"}, {"name", "李雷"}, {"avatar", "http://pic/7.jpg"}, {"mobile", "13800000000"}}},
        {{"", "韩梅梅", "", "13900000001"}, {{"name", "韩梅梅"}, {"mobile", "13900000001"}}},
        {{"9", "", "", ""}, {{"member_id", "9"}}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.member.toMap(), c.map) << c.member.name.toStdString();
        EXPECT_EQ(MemberRef::fromMap(c.map), c.member) << c.member.name.toStdString();
    }
}

TEST(MemberRefs, MissingKeysReadAsEmptyAndOtherKeysAreNotRead)
{
    // The number 12 is read as the text "12", while uname does not stand in for the missing name.
    const MemberRef member = MemberRef::fromMap(
        {{"member_id", 12}, {"uname", "别名"}, {"pinyin", "li"}, {"status", 1}});
    EXPECT_EQ(member, (MemberRef{"12", "", "", ""}));
}

TEST(MemberRefs, AListBecomesItsDictionariesInOrder)
{
    const MemberList members{{"1", "甲", "", ""}, {}, {"3", "丙", "", "137"}};
    const QVariantList maps = memberMaps(members);
    ASSERT_EQ(maps.size(), 3);
    EXPECT_EQ(maps.at(0).toMap(), (QVariantMap{{"member_id", "1"}, {"name", "甲"}}));
    // An empty member keeps its place as an empty dictionary, so positions in the result still
    // match those in the member list.
    EXPECT_TRUE(maps.at(1).toMap().isEmpty());
    EXPECT_EQ(maps.at(2).toMap(), (QVariantMap{{"member_id", "3"}, {"name", "丙"}, {"mobile", "137"}}));
}

TEST(CallRecordRefs, ARecordSurvivesItsDictionaryAndMissingKeysReadAsNothing)
{
    const CallRecordRef record{41, QStringLiteral("13800000000"), 9};
    EXPECT_EQ(record.toMap(), (QVariantMap{{"id", 41}, {"tel_val", "13800000000"}, {"talk_id", 9}}));
    EXPECT_EQ(CallRecordRef::fromMap(record.toMap()), record);

    // The list's rows carry ids as numbers or texts.
    EXPECT_EQ(CallRecordRef::fromMap({{"id", "41"}, {"talk_id", 9.0}, {"tel_val", 13800000000LL}}), record);

    // An invalid value under tel_val must read the same as a missing key.
    const CallRecordRef none = CallRecordRef::fromMap({{"tel_val", QVariant()}, {"name", "张三"}});
    EXPECT_EQ(none, CallRecordRef{});
    EXPECT_TRUE(none.telephone.isEmpty());
    // Unlike a member, a call record writes its three keys even when it holds nothing: 0 for the
    // ids and an empty text for the telephone.
    EXPECT_EQ(none.toMap(), (QVariantMap{{"id", 0}, {"tel_val", ""}, {"talk_id", 0}}));
}

} // namespace
