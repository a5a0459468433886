// The code-to-text tables, one row per case.
#include "kits/crmrequests/ZQSelectUntil.h"

#include <gtest/gtest.h>

namespace {

using Lookup = std::function<QStringList()>;

// The lookup is held as a callable, so building the table runs none of the conversions; each one
// runs inside its own test. Single texts, optional texts and multi-part results are all reduced to
// a QStringList, which lets one comparison serve every row.
struct TableRow {
    const char* name;
    Lookup lookup;
    QStringList expected; // {"<nothing>"} for no text at all
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// TableRow. Without it a failing row would be printed as raw bytes, because the struct has no
// stream operator.
void PrintTo(const TableRow& row, std::ostream* os)
{
    *os << row.name;
}

QStringList one(const QString& text)
{
    return {text};
}
// Overload resolution picks this version for conversions that return an optional. A missing value
// becomes the marker, while an optional holding an empty string stays empty, so the two outcomes
// remain distinguishable in a row.
QStringList one(const std::optional<QString>& text)
{
    return {text.value_or(QStringLiteral("<nothing>"))};
}

const QStringList kNothing{QStringLiteral("<nothing>")};
// One empty string, not an empty list: the sizes differ, so comparing a lookup result with {}
// would fail. QString equality treats null and empty alike, so these rows accept either.
const QStringList kEmpty{QString()};

// Rows sit mostly at the edges of each code range, where the fallbacks differ: role 9 gives empty
// text, but stage 7 gives no value. A badge with an unknown honour keeps its period prefix, so (2,
// 7) yields "月", an empty second entry and label_img_0.
std::vector<TableRow> tableRows()
{
    return {
        {"RoleZero", [] { return one(ZQSelectUntil::changRole(0)); }, kEmpty},
        {"RoleEight",
         [] { return one(ZQSelectUntil::changRole(8)); },
         {QStringLiteral("影响意见人")}},
        {"RoleNine", [] { return one(ZQSelectUntil::changRole(9)); }, kEmpty},
        {"ScaleOne", [] { return one(ZQSelectUntil::changeScale(1)); }, {QStringLiteral("无")}},
        {"ScaleFive",
         [] { return one(ZQSelectUntil::changeScale(5)); },
         {QStringLiteral("VIP客户")}},
        {"RelationOne",
         [] { return one(ZQSelectUntil::changeRelation(1)); },
         {QStringLiteral("无")}},
        {"RelationSix", [] { return one(ZQSelectUntil::changeRelation(6)); }, kEmpty},
        {"SourceTen",
         [] { return one(ZQSelectUntil::changeSource(10)); },
         {QStringLiteral("其他广告")}},
        {"SourceZero", [] { return one(ZQSelectUntil::changeSource(0)); }, kEmpty},
        {"StageZero",
         [] { return one(ZQSelectUntil::stringStage(0)); },
         {QStringLiteral("未开始")}},
        {"StageSix", [] { return one(ZQSelectUntil::stringStage(6)); }, {QStringLiteral("输单")}},
        {"StageSeven", [] { return one(ZQSelectUntil::stringStage(7)); }, kNothing},
        {"StageMinusOne", [] { return one(ZQSelectUntil::stringStage(-1)); }, kNothing},
        {"TitleZero", [] { return one(ZQSelectUntil::changeTextTitle(0)); }, kNothing},
        {"TitleSix",
         [] { return one(ZQSelectUntil::changeTextTitle(6)); },
         {QStringLiteral("卖兜")}},
        {"TitleSeven", [] { return one(ZQSelectUntil::changeTextTitle(7)); }, kNothing},
        {"CycleZero", [] { return ZQSelectUntil::stringCycleNum(0); }, {QString(), QString()}},
        {"CycleFour",
         [] { return ZQSelectUntil::stringCycleNum(4); },
         {QStringLiteral("重点跟进客户"), QStringLiteral("list_img_29")}},
        {"CycleSeven",
         [] { return ZQSelectUntil::stringCycleNum(7); },
         {QStringLiteral("唤醒客户"), QStringLiteral("list_img_31")}},
        {"CycleEight", [] { return ZQSelectUntil::stringCycleNum(8); }, {QString(), QString()}},
        {"BadgeMonthThree",
         [] { return ZQSelectUntil::stringTextTitleNum(2, 3); },
         {QStringLiteral("月销魂"), QStringLiteral("label_img_8_x"),
          QStringLiteral("label_img_8")}},
        {"BadgeYearSix",
         [] { return ZQSelectUntil::stringTextTitleNum(4, 6); },
         {QStringLiteral("年卖兜"), QStringLiteral("label_img_24_x"),
          QStringLiteral("label_img_24")}},
        {"BadgeWeekOne",
         [] { return ZQSelectUntil::stringTextTitleNum(1, 1); },
         {QStringLiteral("周卖霸"), QStringLiteral("label_img_1_x"),
          QStringLiteral("label_img_1")}},
        {"BadgeQuarterSix",
         [] { return ZQSelectUntil::stringTextTitleNum(3, 6); },
         {QStringLiteral("季卖兜"), QStringLiteral("label_img_18_x"),
          QStringLiteral("label_img_18")}},
        {"BadgeTypeZero",
         [] { return ZQSelectUntil::stringTextTitleNum(0, 1); },
         {QString(), QString(), QStringLiteral("label_img_0")}},
        {"BadgeTypeFive",
         [] { return ZQSelectUntil::stringTextTitleNum(5, 1); },
         {QString(), QString(), QStringLiteral("label_img_0")}},
        {"BadgeUnknownHonour",
         [] { return ZQSelectUntil::stringTextTitleNum(2, 7); },
         {QStringLiteral("月"), QString(), QStringLiteral("label_img_0")}},
    };
}

class CodeTables : public ::testing::TestWithParam<TableRow> {};

TEST_P(CodeTables, GiveTheirTextOrTheFallback)
{
    EXPECT_EQ(GetParam().lookup(), GetParam().expected);
}

// The row name becomes the test name suffix, so it must be unique and contain only letters, digits
// or underscores; GoogleTest rejects the suite otherwise.
INSTANTIATE_TEST_SUITE_P(Rows, CodeTables, ::testing::ValuesIn(tableRows()),
                         [](const auto& info) { return std::string(info.param.name); });

// Every badge number of the full table, week to year.
TEST(CodeTablesBadges, NumberTheBadgesOneToTwentyFour)
{
    // Rows are honours and columns are types. Types 1 to 3 follow (honour - 1) * 3 + type, while
    // type 4 continues after them at 18 + honour: honour 5 gives 14 for type 2 and 23 for type 4.
    const int expected[6][4] = {{1, 2, 3, 19},    {4, 5, 6, 20},    {7, 8, 9, 21},
                                {10, 11, 12, 22}, {13, 14, 15, 23}, {16, 17, 18, 24}};
    for (int honour = 1; honour <= 6; ++honour) {
        for (int type = 1; type <= 4; ++type) {
            const QStringList badge = ZQSelectUntil::stringTextTitleNum(type, honour);
            // Codes start at 1, hence the shifted indices. EXPECT lets the remaining pairs run
            // after a mismatch, and the streamed values identify the pair.
            EXPECT_EQ(badge.at(2),
                      QStringLiteral("label_img_%1").arg(expected[honour - 1][type - 1]))
                << honour << " " << type;
        }
    }
}

} // namespace
