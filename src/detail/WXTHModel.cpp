/*
 * Turns the object and figures maps of a summary into the flat text record behind a detail header,
 * then derives the header's labels, picture names and lines from those stored texts. The three
 * fill functions build a new record and leave the fields of the other screens unset. Values pass
 * through as text, and a missing one stays null unless a fallback is written here, so the derived
 * getters must cope with unset fields. Stage, status and relation codes are read either as exact
 * text or as integers, and the two readings treat odd input differently.
 */
#include "detail/WXTHModel.h"

#include "toolkit/data/NSDictionaryGetValue.h"
#include "toolkit/text/ZQLength.h"

#include <QStringList>
#include <array>

namespace {

// These codes are also the positions of "赢单" and "输单" in the table of stageText, so table and
// constants must change together. They are compared as exact text: "05" would count as an open
// deal.
const QString kWon = QStringLiteral("5");
const QString kLost = QStringLiteral("6");

// The entry's text form; null (unset) for a missing or null entry.
QString valueOf(const QVariantMap& obj, const QString& key)
{
    return NSDictionaryGetValue::stringValueDefault(obj, QString(), key);
}

// A missing or non-map `object` becomes an empty map, so the result is null just as for a missing
// key.
QString nestedValue(const QVariantMap& obj, const QString& object, const QString& key)
{
    return valueOf(obj.value(object).toMap(), key);
}

// The amount behind its label, "￥0" when there is none.
QString amountLine(const QString& label, const QString& amount)
{
    // A non-empty amount follows the label unchanged: "成交金额" and "1200" give "成交金额1200". The
    // currency sign belongs to the fallback text alone.
    return label + (amount.isEmpty() ? QStringLiteral("￥0") : amount);
}

// The index of a small code text ("0".."count-1"); -1 for anything else.
int codeIndex(const QString& code, int count)
{
    // With a count of 6, "5" gives 5, while "6", "-1", "x" and an empty code give -1.
    bool ok = false;
    const int value = code.toInt(&ok);
    return ok && value >= 0 && value < count ? value : -1;
}

} // namespace

std::shared_ptr<WXTHModel> WXTHModel::customerFrom(const QVariantMap& obj, const QVariantMap& figures)
{
    auto model = std::make_shared<WXTHModel>();
    model->setCustomer_userID(valueOf(obj, QStringLiteral("ID")));
    model->setCustomer_userName(valueOf(obj, QStringLiteral("Name")));
    model->setCustomer_imagePath(valueOf(obj, QStringLiteral("ImgPath")));
    model->setCustomer_thumbPath(valueOf(obj, QStringLiteral("ThumbPath")));
    model->setCustomer_address(valueOf(obj, QStringLiteral("Address")));
    model->setCustomer_lng(valueOf(obj, QStringLiteral("Lng")));
    model->setCustomer_lat(valueOf(obj, QStringLiteral("Lat")));
    model->setCustomer_cjje(amountLine(QStringLiteral("成交金额"), valueOf(figures, QStringLiteral("totalAmount"))));
    model->setCustomer_hkje(amountLine(QStringLiteral("回款金额"), valueOf(figures, QStringLiteral("paymentAmount"))));
    // The raw code is kept beside its text because stageBadgeImage needs the number. With no stage
    // in the figures the code stays null, yet the text becomes "未开始".
    const QString stage = valueOf(figures, QStringLiteral("opportunityStage"));
    model->setCustomer_opportunityStage(stage);
    model->setCustomer_stage(stageText(stage));
    model->setCustomer_stageFlag(valueOf(figures, QStringLiteral("status")));
    model->setOpportunityID(valueOf(figures, QStringLiteral("opportunityID")));
    model->setOpportunityCount(valueOf(figures, QStringLiteral("opportunityCount")));
    return model;
}

// The deal's customer is a nested map under "AccountID". Its ID, name and thumbnail are copied
// flat into the record, so later changes to the customer must be written here separately.
std::shared_ptr<WXTHModel> WXTHModel::businessFrom(const QVariantMap& obj)
{
    auto model = std::make_shared<WXTHModel>();
    model->setBusiness_ID(valueOf(obj, QStringLiteral("ID")));
    model->setBusiness_name(valueOf(obj, QStringLiteral("Name")));
    const QString stage = valueOf(obj, QStringLiteral("Stage"));
    model->setBusiness_stage(stage);
    const bool closed = stage == kWon || stage == kLost;
    // The stage decides which amount is shown. Stage "5" with Amount "12000" and AmountPlan
    // "10000" takes 12000; at stage "4" the same object takes 10000. The text is grouped before it
    // is stored.
    model->setBusiness_monery(
        ZQLength::changeStr(valueOf(obj, closed ? QStringLiteral("Amount") : QStringLiteral("AmountPlan"))));
    model->setBusiness_status(valueOf(obj, QStringLiteral("Status")));
    model->setBusiness_source(valueOf(obj, QStringLiteral("Source")));
    model->setBusiness_userID(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("ID")));
    model->setBusiness_userName(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("Name")));
    model->setBusiness_imagePath(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("ThumbPath")));
    model->setBusiness_fxrq(valueOf(obj, QStringLiteral("DiscoverDate")));
    model->setBusiness_yjcjrq(valueOf(obj, QStringLiteral("ExpectedCloseDate")));
    model->setBusiness_cjrq(valueOf(obj, QStringLiteral("EndDate")));
    model->setIsImportant(valueOf(obj, QStringLiteral("IsImportant")));
    return model;
}

std::shared_ptr<WXTHModel> WXTHModel::contactFrom(const QVariantMap& obj, const QVariantMap& figures)
{
    auto model = std::make_shared<WXTHModel>();
    model->setContact_id(valueOf(obj, QStringLiteral("ID")));
    model->setContact_name(valueOf(obj, QStringLiteral("Name")));
    model->setContact_path(valueOf(obj, QStringLiteral("ThumbPath")));
    model->setContact_phone(valueOf(obj, QStringLiteral("Phone")));
    model->setContact_mobilePhone(valueOf(obj, QStringLiteral("Mobile")));
    model->setContact_relation(valueOf(obj, QStringLiteral("Relation")));
    model->setContact_userID(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("ID")));
    model->setContact_userName(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("Name")));
    model->setContact_imagePath(nestedValue(obj, QStringLiteral("AccountID"), QStringLiteral("ThumbPath")));
    // Null and empty counts both become "0", so the count text reads "生意X0" instead of ending
    // after the X.
    const QString count = valueOf(figures, QStringLiteral("opportunityCount"));
    model->setOpportunityCount(count.isEmpty() ? QStringLiteral("0") : count);
    return model;
}

QString WXTHModel::stageText(const QString& code)
{
    // The position in the table is the stage code, so the order must not change. The texts are
    // UTF-8 and need fromUtf8 below.
    static const std::array<const char*, 7> kStages{"未开始", "初期沟通", "销售跟进", "方案/报价",
                                                    "商务谈判", "赢单",   "输单"};
    // The server sends no stage for a customer without deals: that is "not started".
    bool numeric = false;
    const int number = code.toInt(&numeric);
    const int index = numeric ? number : 0;
    // "4" gives "商务谈判" and "abc" falls back to "未开始", but a number outside the table, such as "7"
    // or "-1", gives an empty text, not the first row.
    return index < 0 || index >= int(kStages.size()) ? QString() : QString::fromUtf8(kStages[size_t(index)]);
}

namespace {

// A code read as an integer: an absent, empty or non-numeric code reads 0.
int integerOf(const QString& code)
{
    bool ok = false;
    const int value = code.trimmed().toInt(&ok);
    return ok ? value : 0;
}

} // namespace

// The status picks the family of pictures and the stage picks the picture in it: status "1" with
// stage "3" gives "img_bs_3_s", status "2" with the same stage "img_bs_3_d". An unset status reads
// 0 and gives "img_bs_1_n" whatever the stage.
QString WXTHModel::stageBadgeImage() const
{
    const int stage = integerOf(customer_opportunityStage());
    switch (integerOf(customer_stageFlag())) {
    case 0:
        return QStringLiteral("img_bs_1_n");
    case 1:
        // Stage 0 has no picture name of its own, so it borrows the "_d" picture of stage 1, even
        // under status 1.
        return stage == 0 ? QStringLiteral("img_bs_1_d") : QStringLiteral("img_bs_%1_s").arg(stage);
    case 2:
    case 3:
        return stage == 0 ? QStringLiteral("img_bs_1_d") : QStringLiteral("img_bs_%1_d").arg(stage);
    default:
        // A status the client does not know shows no badge.
        return QString();
    }
}

QString WXTHModel::stageBadgeBackground() const
{
    // Knows the same statuses as stageBadgeImage, so badge and background are either both named or
    // both empty. A new status has to be added to both.
    switch (integerOf(customer_stageFlag())) {
    case 0:
    case 1:
        return QStringLiteral("bg_img_14");
    case 2:
    case 3:
        return QStringLiteral("bg_img_13");
    default:
        return QString();
    }
}

QString WXTHModel::opportunityCountText() const { return QStringLiteral("生意X") + opportunityCount(); }

QString WXTHModel::businessTitle() const
{
    // The status is matched as text, and any value besides "2" and "3", unset included, leaves the
    // name unmarked.
    if (business_status() == QStringLiteral("2"))
        return business_name() + QStringLiteral("-已停滞");
    if (business_status() == QStringLiteral("3"))
        return business_name() + QStringLiteral("-已作废");
    return business_name();
}

// The amount was already grouped when it was stored, so it is not formatted again here.
QString WXTHModel::businessAmountText() const { return business_monery(); }

QString WXTHModel::businessHeaderBackground() const
{
    // Uses the same two statuses that mark the title, so a marked title and "bg_img_7" appear
    // together.
    const QString status = business_status();
    return status == QStringLiteral("2") || status == QStringLiteral("3") ? QStringLiteral("bg_img_7")
                                                                           : QStringLiteral("bg_img_8");
}

// An unset stage matches neither code and therefore counts as open.
bool WXTHModel::businessIsClosed() const { return business_stage() == kWon || business_stage() == kLost; }

QString WXTHModel::businessDiscoverLine() const { return QStringLiteral("发现日期： ") + business_fxrq(); }

QString WXTHModel::businessExpectedLine() const
{
    // Complements businessEndLine: an open deal has just this line, a closed one just the other. A
    // missing date leaves the label alone.
    return businessIsClosed() ? QString() : QStringLiteral("预计成交日期： ") + business_yjcjrq();
}

QString WXTHModel::businessEndLine() const
{
    if (business_stage() == kWon)
        return QStringLiteral("成交日期： ") + business_cjrq();
    if (business_stage() == kLost)
        return QStringLiteral("输单日期： ") + business_cjrq();
    return QString();
}

QString WXTHModel::relationLabel(const QString& code)
{
    static const std::array<const char*, 6> kLabels{"亲密程度", "无", "浅表相识", "普通关系", "朋友关系", "密友关系"};
    // Row 0 ("no level chosen") stands for anything not a level.
    const int index = qMax(0, codeIndex(code, int(kLabels.size())));
    return QString::fromUtf8(kLabels[size_t(index)]);
}

QString WXTHModel::relationIcon(const QString& code)
{
    // Runs parallel to the labels in relationLabel, row by row: "3" gives "pic_img_17" here and
    // "普通关系" there. Both tables must keep the same order and length.
    static const std::array<const char*, 6> kIcons{"list_img_37", "pic_img_15", "pic_img_16",
                                                   "pic_img_17",  "pic_img_18", "pic_img_19"};
    const int index = qMax(0, codeIndex(code, int(kIcons.size())));
    return QString::fromLatin1(kIcons[size_t(index)]);
}
