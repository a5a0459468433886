/*
 * Turns the service's numeric codes into display texts and icon names by looking them up in fixed
 * tables. The public methods go through entry(), passing the code at which their table starts, and
 * choose between an empty text and no value for a code outside it. The honour badge is the one
 * result that is also calculated, from a period and an honour together.
 */
#include "kits/crmrequests/ZQSelectUntil.h"

#include <array>

namespace {

// The entry of `code` in a table starting at code `first`; empty outside.
template <std::size_t N>
std::optional<QString> entry(const std::array<const char*, N>& table, int first, int code)
{
    // For roles, which start at 1, code 1 gives index 0 and code 8 gives index 7; codes 0 and 9
    // give -1 and 8, which are both turned away below.
    const int index = code - first;
    if (index < 0 || index >= static_cast<int>(N))
        return std::nullopt;
    // The table bytes are read as UTF-8, so the source has to stay in that encoding.
    return QString::fromUtf8(table[static_cast<std::size_t>(index)]);
}

// A text's position is its code, so reordering or inserting entries changes what existing codes
// show. A stated size larger than the number of texts would leave null pointers at the end.
const std::array<const char*, 8> kRoles{"普通人",         "决策者",         "项目决策者",
                                        "商务谈判决策者", "产品技术决策者", "财务决策者",
                                        "项目使用者",     "影响意见人"};
const std::array<const char*, 5> kRelations{"无", "浅表相识", "普通关系", "朋友关系", "密友关系"};
const std::array<const char*, 5> kScales{"无", "小型客户", "中型客户", "大型客户", "VIP客户"};
const std::array<const char*, 10> kSources{"独立开发",     "来电咨询", "客户介绍",   "促销活动",
                                           "会议销售",     "搜索引擎", "互联网广告", "平面媒体广告",
                                           "电视媒体广告", "其他广告"};
const std::array<const char*, 7> kStages{"未开始",   "初期沟通", "销售跟进", "方案/报价",
                                         "商务谈判", "赢单",     "输单"};
const std::array<const char*, 6> kTitles{"卖霸", "豪卖", "销魂", "销兽", "卖菜", "卖兜"};
const std::array<const char*, 7> kCycles{"新客户",   "老客户",   "忠实客户", "重点跟进客户",
                                         "沉默客户", "流失客户", "唤醒客户"};
// The icon numbers do not follow the code order.
const std::array<const char*, 7> kCycleIcons{"list_img_28", "list_img_30", "list_img_32",
                                             "list_img_29", "list_img_33", "list_img_34",
                                             "list_img_31"};
const std::array<const char*, 4> kPeriods{"周", "月", "季", "年"};

} // namespace

QString ZQSelectUntil::changRole(int code)
{
    return entry(kRoles, 1, code).value_or(QStringLiteral(""));
}

QString ZQSelectUntil::changeRelation(int code)
{
    return entry(kRelations, 1, code).value_or(QStringLiteral(""));
}

QString ZQSelectUntil::changeScale(int code)
{
    return entry(kScales, 1, code).value_or(QStringLiteral(""));
}

QString ZQSelectUntil::changeSource(int code)
{
    return entry(kSources, 1, code).value_or(QStringLiteral(""));
}

std::optional<QString> ZQSelectUntil::stringStage(int code)
{
    // Stages count from 0, unlike the other tables: 0 is 未开始 and 6 is 输单.
    return entry(kStages, 0, code);
}

std::optional<QString> ZQSelectUntil::changeTextTitle(int code)
{
    return entry(kTitles, 1, code);
}

QStringList ZQSelectUntil::stringTextTitleNum(int type, int hoonor)
{
    QString title = QStringLiteral("");
    QString highlighted = QStringLiteral("");
    QString image = QStringLiteral("label_img_0");
    const std::optional<QString> period = entry(kPeriods, 1, type);
    // Without a known period there is no title, even for a valid honour, and the image stays
    // label_img_0.
    if (!period)
        return {title, highlighted, image};
    // An unknown honour has no text: the period alone.
    title = *period + changeTextTitle(hoonor).value_or(QStringLiteral(""));
    // A known period with an unknown honour keeps label_img_0 and an empty highlighted name.
    if (hoonor >= 1 && hoonor <= 6) {
        // Week, month and quarter badges interleave (1 to 18); the year's follow.
        const int badge = type == 4 ? 18 + hoonor : 3 * (hoonor - 1) + type;
        // Month (2) with honour 3 gives 3 * 2 + 2 = 8, so label_img_8; year with honour 3 gives 18
        // + 3 = 21. Years thus fill 19 to 24 without meeting the others.
        image = QStringLiteral("label_img_%1").arg(badge);
        highlighted = image + QStringLiteral("_x");
    }
    return {title, highlighted, image};
}

QStringList ZQSelectUntil::stringCycleNum(int code)
{
    // Both tables are read with the same code and must keep the same order: code 4 gives 重点跟进客户
    // with list_img_29.
    return {entry(kCycles, 1, code).value_or(QStringLiteral("")),
            entry(kCycleIcons, 1, code).value_or(QStringLiteral(""))};
}
