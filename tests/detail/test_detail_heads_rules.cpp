// The rules behind the deal's stage strip and the privileges a stall or a
// void leaves, as tables.
#include "detail/DetailHeads.h"

#include <gtest/gtest.h>

namespace {

using DetailHeads::StripLook;

// Turns five plain values into an expected strip column, in the order icon, pressed icon, dot,
// pressed dot, touches, so that the tables below read as rows. The tests hand a stage, the right
// and a column from 1 to 6 to DetailHeads::stripLook and compare the answer with such a row. An
// empty literal becomes an empty QString, which Qt holds equal to a null one.
StripLook look(const char* icon, const char* iconHighlighted, const char* dot, const char* dotHighlighted, bool touches)
{
    return {QString::fromLatin1(icon), QString::fromLatin1(iconHighlighted), QString::fromLatin1(dot),
            QString::fromLatin1(dotHighlighted), touches};
}

TEST(DetailHeadsRules, TheStripAtStageThreeWithTheRight)
{
    // Columns 1 and 2 lie behind stage 3 and carry the _s icon with a plain dot. Column 3 is the
    // stage itself, has the _h dot and takes no tap. Columns 4 to 6 lie ahead, and there the
    // pressed pictures are filled in.
    const StripLook expected[] = {
        look("img_bs_1_s", "", "btn_img_112_n", "", true),
        look("img_bs_2_s", "", "btn_img_112_n", "", true),
        look("img_bs_3_s", "", "btn_img_112_h", "", false),
        look("img_bs_4_n", "img_bs_4_s", "btn_img_112_n", "btn_img_112_h", true),
        look("img_bs_5_n", "img_bs_5_s", "btn_img_112_n", "btn_img_112_h", true),
        look("img_bs_6_n", "img_bs_6_s", "btn_img_112_n", "btn_img_112_h", true),
    };
    // Columns count from 1 and the array from 0, so column 4 is held against expected[3].
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(DetailHeads::stripLook(3, true, column), expected[column - 1]) << column;
}

TEST(DetailHeadsRules, TheStripAtStageZeroWithoutTheRight)
{
    // Without the right every column wears the _d pictures and takes no tap; column 2 expects
    // img_bs_2_d. The temporary byte array behind constData() lives until the end of the full
    // expression, long enough for look to copy it.
    for (int column = 1; column <= 6; ++column)
        EXPECT_EQ(DetailHeads::stripLook(0, false, column),
                  look(QStringLiteral("img_bs_%1_d").arg(column).toLatin1().constData(), "", "btn_img_112_d", "", false))
            << column;
}

TEST(DetailHeadsRules, AWonOrLostStripTakesNoTapsWhateverTheRight)
{
    // Stage 6 does not count stage 5 as passed: column 5 keeps its _n icon there, while at stage 5
    // column 4 turns to _s. Without the right the dots change from _n and _h to _d and _c. The
    // rows for stages 0 and 2 show the same rules on a deal still running.
    const struct {
        int stage;
        bool privilege;
        int column;
        StripLook look;
    } cases[] = {
        {5, true, 4, look("img_bs_4_s", "", "btn_img_112_n", "", false)},
        {5, true, 5, look("img_bs_5_s", "", "btn_img_112_h", "", false)},
        {5, true, 6, look("img_bs_6_n", "", "btn_img_112_n", "", false)},
        {6, true, 5, look("img_bs_5_n", "", "btn_img_112_n", "", false)},
        {6, true, 6, look("img_bs_6_s", "", "btn_img_112_h", "", false)},
        {5, false, 5, look("img_bs_5_s", "", "btn_img_112_c", "", false)},
        {5, false, 6, look("img_bs_6_n", "", "btn_img_112_d", "", false)},
        {6, false, 1, look("img_bs_1_n", "", "btn_img_112_d", "", false)},
        {6, false, 6, look("img_bs_6_s", "", "btn_img_112_c", "", false)},
        {0, true, 3, look("img_bs_3_n", "", "btn_img_112_n", "", true)},
        {2, false, 1, look("img_bs_1_s", "", "btn_img_112_d", "", false)},
        {2, false, 2, look("img_bs_2_s", "", "btn_img_112_c", "", false)},
        {2, false, 3, look("img_bs_3_n", "", "btn_img_112_d", "", false)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DetailHeads::stripLook(c.stage, c.privilege, c.column), c.look)
            << c.stage << (c.privilege ? " with " : " without ") << c.column;
}

TEST(DetailHeadsRules, AStallKeepsEntriesZeroElevenAndTwelveAndAVoidOnlyZero)
{
    // Starting from fourteen granted entries, a "0" in a result can come from nothing but the
    // function under test.
    QVariantList all;
    for (int i = 0; i < 14; ++i)
        all.append(QStringLiteral("1"));
    const QVariantList stalled = DetailHeads::stalledPrivileges(all);
    const QVariantList voided = DetailHeads::voidedPrivileges(all);
    ASSERT_EQ(stalled.size(), 14);
    ASSERT_EQ(voided.size(), 14);
    for (int i = 0; i < 14; ++i) {
        EXPECT_EQ(stalled.at(i).toString(), i == 0 || i == 11 || i == 12 ? QStringLiteral("1") : QStringLiteral("0")) << i;
        EXPECT_EQ(voided.at(i).toString(), i == 0 ? QStringLiteral("1") : QStringLiteral("0")) << i;
    }
    // An empty list stays empty and is not padded to fourteen refusals.
    EXPECT_TRUE(DetailHeads::stalledPrivileges({}).isEmpty());
}

TEST(DetailHeadsRules, OnlyTheValueOneGrants)
{
    // Entry 2 is the number 1 instead of a text and must grant as the text does.
    const auto list = std::make_shared<QVariantList>(QVariantList{QStringLiteral("1"), QStringLiteral("2"), 1,
                                                                  QStringLiteral(" 1 "), QStringLiteral("0")});
    EXPECT_TRUE(DetailHeads::granted(list, 0));
    EXPECT_FALSE(DetailHeads::granted(list, 1));
    EXPECT_TRUE(DetailHeads::granted(list, 2));
    EXPECT_FALSE(DetailHeads::granted(list, 4));
    // An index past the five entries, like a missing list below, reads as refused.
    EXPECT_FALSE(DetailHeads::granted(list, 13));
    EXPECT_FALSE(DetailHeads::granted(nullptr, 1));
}

} // namespace
