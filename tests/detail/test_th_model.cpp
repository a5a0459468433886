// The header record of the object detail screens: what it takes from the
// object of a timeline reply and what the header makes of it.
#include "detail/WXTHModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

// Text that doesn't parse, or whose root isn't an object, gives an empty map, so a slip in one of
// the literals below shows up as missing fields and not as a parse error. JSON numbers and nulls
// keep their kind in the map, which lets a test mix "121.4" with 31.2.
QVariantMap objectOf(const char* json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object().toVariantMap();
}

TEST(WXTHModelTest, ANewRecordHasEveryFieldUnset)
{
    // QString compares a null string equal to an empty one, so only isNull() can tell a field
    // nobody filled from one filled with "".
    WXTHModel model;
    EXPECT_TRUE(model.customer_userID().isNull());
    EXPECT_TRUE(model.business_name().isNull());
    EXPECT_TRUE(model.contact_relation().isNull());
    EXPECT_TRUE(model.opportunityCount().isNull());
}

TEST(WXTHModelTest, TheCustomerGroupComesFromTheCustomerObjectAndTheSummarysFigures)
{
    // The first map is the customer object, the second the summary. Lng is a string and Lat a
    // number on purpose, and both must come out as text. totalAmount brings its own ￥, which
    // appears once in the line for the deal amount, while the empty paymentAmount turns into ￥0.
    const auto model = WXTHModel::customerFrom(objectOf(R"({"ID":"C-1","Name":"华东机械","ImgPath":"i.jpg",
        "ThumbPath":"t.jpg","Address":"上海","Lng":"121.4","Lat":31.2})"),
        objectOf(R"({"totalAmount":"￥1,200","paymentAmount":"","opportunityStage":"3","status":"1",
        "opportunityID":"O-9","opportunityCount":2})"));
    EXPECT_EQ(model->customer_userID(), "C-1");
    EXPECT_EQ(model->customer_userName(), QStringLiteral("华东机械"));
    EXPECT_EQ(model->customer_imagePath(), "i.jpg");
    EXPECT_EQ(model->customer_thumbPath(), "t.jpg");
    EXPECT_EQ(model->customer_address(), QStringLiteral("上海"));
    EXPECT_EQ(model->customer_lng(), "121.4");
    EXPECT_EQ(model->customer_lat(), "31.2");
    EXPECT_EQ(model->customer_cjje(), QStringLiteral("成交金额￥1,200"));
    EXPECT_EQ(model->customer_hkje(), QStringLiteral("回款金额￥0"));
    EXPECT_TRUE(model->customer_yjcjje().isNull());
    // Stage "3" counts from zero in the list of texts: 未开始, 初期沟通, 销售跟进, 方案/报价.
    EXPECT_EQ(model->customer_stage(), QStringLiteral("方案/报价"));
    EXPECT_EQ(model->customer_stageFlag(), "1");
    EXPECT_EQ(model->opportunityID(), "O-9");
    EXPECT_EQ(model->opportunityCountText(), QStringLiteral("生意X2"));
    // The other screens' groups stay unset.
    EXPECT_TRUE(model->business_ID().isNull());
    EXPECT_TRUE(model->contact_id().isNull());
}

TEST(WXTHModelTest, FiguresInsideTheObjectAreNotTheSummarys)
{
    // The object carries the same key names as a summary, but the summary passed along is empty.
    // If customerFrom looked in the wrong map, 500 and 300 would show instead of ￥0, and stage "4"
    // would read 商务谈判.
    const QVariantMap obj = objectOf(R"({"ID":"C-1","totalAmount":"500","paymentAmount":"300",
        "opportunityStage":"4","opportunityCount":"3"})");
    const auto customer = WXTHModel::customerFrom(obj, {});
    EXPECT_EQ(customer->customer_cjje(), QStringLiteral("成交金额￥0"));
    EXPECT_EQ(customer->customer_hkje(), QStringLiteral("回款金额￥0"));
    EXPECT_EQ(customer->customer_stage(), QStringLiteral("未开始"));
    // The two builders differ on a missing count: a customer keeps it null, a contact turns it
    // into "0".
    EXPECT_TRUE(customer->opportunityCount().isNull());
    EXPECT_EQ(WXTHModel::contactFrom(obj, {})->opportunityCount(), "0");
    EXPECT_EQ(WXTHModel::contactFrom({}, objectOf(R"({"opportunityCount":"3"})"))->opportunityCount(), "3");
}

TEST(WXTHModelTest, AMissingOrNullAmountReadsAsZero)
{
    // These are the three ways an amount can be empty: no key, null and "". None of them has a
    // paymentAmount, so the second check reads a missing key each time.
    for (const char* json : {R"({})", R"({"totalAmount":null})", R"({"totalAmount":""})"}) {
        const auto model = WXTHModel::customerFrom({}, objectOf(json));
        EXPECT_EQ(model->customer_cjje(), QStringLiteral("成交金额￥0")) << json;
        EXPECT_EQ(model->customer_hkje(), QStringLiteral("回款金额￥0")) << json;
    }
}

TEST(WXTHModelTest, StageCodesGiveTheirTextsAndOthersNone)
{
    // A text's position is its code, so the order matters: 赢单 is 5 and 输单 is 6.
    const QStringList texts{QStringLiteral("未开始"),   QStringLiteral("初期沟通"), QStringLiteral("销售跟进"),
                            QStringLiteral("方案/报价"), QStringLiteral("商务谈判"), QStringLiteral("赢单"),
                            QStringLiteral("输单")};
    for (int code = 0; code < 7; ++code)
        EXPECT_EQ(WXTHModel::stageText(QString::number(code)), texts.at(code)) << code;
    // No stage, an empty or a non-numeric one: not started.
    for (const QString& none : {QString(), QStringLiteral(""), QStringLiteral("x")})
        EXPECT_EQ(WXTHModel::stageText(none), QStringLiteral("未开始")) << none.isNull();
    // Both parse as numbers but lie outside 0 to 6, so they give no text, whereas "x" doesn't
    // parse and counts as stage 0.
    for (const char* other : {"7", "-1"})
        EXPECT_EQ(WXTHModel::stageText(QString::fromLatin1(other)), QString()) << other;
    // The code can also arrive as a JSON number. 7 stays out of range here and isn't taken for a
    // missing stage.
    EXPECT_EQ(WXTHModel::customerFrom({}, objectOf(R"({"opportunityStage":7})"))->customer_stage(), QString());
    EXPECT_EQ(WXTHModel::customerFrom({}, {})->customer_stage(), QStringLiteral("未开始"));
}

TEST(WXTHModelTest, TheBadgeFollowsStageAndStatus)
{
    struct Case {
        const char* stage;
        const char* flag;
        const char* image;
        const char* background;
    };
    // Status picks the ending and the background: 1 gives _s, 2 and 3 give _d, and 0 gives
    // img_bs_1_n whatever the stage. Stage "3" with status "2" is therefore img_bs_3_d. Stage 0 is
    // drawn with number 1 and _d even at status 1. Statuses 0 and 1 use bg_img_14, 2 and 3 use
    // bg_img_13.
    const Case cases[] = {
        {"3", "0", "img_bs_1_n", "bg_img_14"}, {"3", "1", "img_bs_3_s", "bg_img_14"},
        {"3", "2", "img_bs_3_d", "bg_img_13"}, {"4", "3", "img_bs_4_d", "bg_img_13"},
        {"0", "1", "img_bs_1_d", "bg_img_14"}, {"0", "3", "img_bs_1_d", "bg_img_13"},
        {"0", "0", "img_bs_1_n", "bg_img_14"},
        // An absent or non-numeric status reads 0, a stage past 6 keeps its number.
        {"4", "", "img_bs_1_n", "bg_img_14"}, {"4", "x", "img_bs_1_n", "bg_img_14"},
        {"", "1", "img_bs_1_d", "bg_img_14"}, {"7", "1", "img_bs_7_s", "bg_img_14"},
        // A status outside 0 to 3 shows nothing.
        {"4", "4", "", ""}, {"4", "-1", "", ""},
    };
    for (const Case& c : cases) {
        WXTHModel model;
        // The setters put the raw strings into the record, so the badge methods themselves have to
        // cope with "" and "x".
        model.setCustomer_opportunityStage(QString::fromLatin1(c.stage));
        model.setCustomer_stageFlag(QString::fromLatin1(c.flag));
        EXPECT_EQ(model.stageBadgeImage(), QString::fromLatin1(c.image)) << c.stage << "/" << c.flag;
        EXPECT_EQ(model.stageBadgeBackground(), QString::fromLatin1(c.background)) << c.stage << "/" << c.flag;
    }
}

TEST(WXTHModelTest, ADealShowsItsAmountAndDatesByStage)
{
    // %1 and %2 are filled in for each case. Both amounts and both closing dates are always
    // present, so the stage alone decides which pair the header shows.
    const char* deal = R"({"ID":"D-1","Name":"配件采购","Stage":"%1","Status":"%2","Amount":"1234567",
        "AmountPlan":"80000","Source":"网络","DiscoverDate":"2026-01-02","ExpectedCloseDate":"2026-03-01",
        "EndDate":"2026-02-20","IsImportant":"1","AccountID":{"ID":"C-1","Name":"华东机械","ThumbPath":"t.jpg"}})";
    struct Case {
        const char* stage;
        const char* status;
        const char* title;
        const char* amount;
        const char* expected;
        const char* end;
        const char* background;
    };
    // Stages 5 and 6 take Amount and EndDate, so 1234567 becomes 1,234,567 and the expected line
    // stays empty. Stage 2 takes AmountPlan and ExpectedCloseDate, so 80000 becomes 80,000 and the
    // end line stays empty. Statuses 2 and 3 add a suffix to the title and change the background
    // to bg_img_7.
    const Case cases[] = {
        {"5", "1", "配件采购", "1,234,567", "", "成交日期： 2026-02-20", "bg_img_8"},
        {"6", "1", "配件采购", "1,234,567", "", "输单日期： 2026-02-20", "bg_img_8"},
        {"2", "1", "配件采购", "80,000", "预计成交日期： 2026-03-01", "", "bg_img_8"},
        {"2", "2", "配件采购-已停滞", "80,000", "预计成交日期： 2026-03-01", "", "bg_img_7"},
        {"2", "3", "配件采购-已作废", "80,000", "预计成交日期： 2026-03-01", "", "bg_img_7"},
    };
    for (const Case& c : cases) {
        // The two-argument arg() replaces both markers in one pass, so an inserted value is never
        // searched for markers itself.
        const QString json = QString::fromUtf8(deal).arg(QString::fromLatin1(c.stage), QString::fromLatin1(c.status));
        const auto model = WXTHModel::businessFrom(objectOf(json.toUtf8().constData()));
        EXPECT_EQ(model->businessTitle(), QString::fromUtf8(c.title)) << c.stage << c.status;
        EXPECT_EQ(model->businessAmountText(), QString::fromLatin1(c.amount)) << c.stage;
        EXPECT_EQ(model->businessExpectedLine(), QString::fromUtf8(c.expected)) << c.stage;
        EXPECT_EQ(model->businessEndLine(), QString::fromUtf8(c.end)) << c.stage;
        EXPECT_EQ(model->businessHeaderBackground(), QString::fromLatin1(c.background)) << c.status;
        EXPECT_EQ(model->businessDiscoverLine(), QStringLiteral("发现日期： 2026-01-02"));
        EXPECT_EQ(model->business_userID(), "C-1");
        EXPECT_EQ(model->business_userName(), QStringLiteral("华东机械"));
        // The picture is the ThumbPath of the nested AccountID object, as are the customer's ID
        // and name above.
        EXPECT_EQ(model->business_imagePath(), "t.jpg");
        EXPECT_EQ(model->business_source(), QStringLiteral("网络"));
        EXPECT_EQ(model->IsImportant(), "1");
        // businessFrom takes no summary, so a deal's count stays null and doesn't become "0".
        EXPECT_TRUE(model->opportunityCount().isNull());
    }
}

TEST(WXTHModelTest, TheDealHoldsItsAmountGroupedByThousands)
{
    const struct {
        const char* stage;
        // Grouping applies to the stored value too, and it keeps the fraction: 1234567.5 becomes
        // 1,234,567.5. An empty stage counts as an open deal and takes the planned 80000.
        const char* money;
    } cases[] = {{"5", "1,234,567.5"}, {"6", "1,234,567.5"}, {"2", "80,000"}, {"", "80,000"}};
    for (const auto& c : cases) {
        QVariantMap obj = objectOf(R"({"Amount":"1234567.5","AmountPlan":"80000"})");
        obj.insert(QStringLiteral("Stage"), QString::fromLatin1(c.stage));
        EXPECT_EQ(WXTHModel::businessFrom(obj)->business_monery(), QString::fromLatin1(c.money)) << c.stage;
    }
}

TEST(WXTHModelTest, AContactTakesItsCustomerAndCountsNoDealsAsZero)
{
    // ID, Name and ThumbPath occur both in the contact and in its AccountID, so the checks below
    // also show that the two levels aren't mixed up. The null count must read "0".
    const auto model = WXTHModel::contactFrom(objectOf(R"({"ID":"P-1","Name":"李雷","ThumbPath":"p.jpg",
        "Phone":"021-5555","Mobile":"13800000000","Relation":"4",
        "AccountID":{"ID":"C-1","Name":"华东机械","ThumbPath":"t.jpg"}})"), objectOf(R"({"opportunityCount":null})"));
    EXPECT_EQ(model->contact_id(), "P-1");
    EXPECT_EQ(model->contact_name(), QStringLiteral("李雷"));
    EXPECT_EQ(model->contact_path(), "p.jpg");
    EXPECT_EQ(model->contact_phone(), "021-5555");
    EXPECT_EQ(model->contact_mobilePhone(), "13800000000");
    EXPECT_EQ(model->contact_userID(), "C-1");
    EXPECT_EQ(model->contact_userName(), QStringLiteral("华东机械"));
    EXPECT_EQ(model->contact_imagePath(), "t.jpg");
    EXPECT_EQ(model->opportunityCount(), "0");
    EXPECT_EQ(WXTHModel::relationLabel(model->contact_relation()), QStringLiteral("朋友关系"));
    EXPECT_EQ(WXTHModel::relationIcon(model->contact_relation()), "pic_img_18");
    EXPECT_EQ(WXTHModel::relationLabel(QStringLiteral("0")), QStringLiteral("亲密程度"));
    EXPECT_EQ(WXTHModel::relationIcon(QStringLiteral("0")), "list_img_37");
    // Empty, non-numeric and out-of-range codes, negative ones included, fall back to the label
    // and icon of code 0.
    for (const char* code : {"", "x", "6", "-1", "9"}) {
        EXPECT_EQ(WXTHModel::relationLabel(QString::fromLatin1(code)), QStringLiteral("亲密程度")) << code;
        EXPECT_EQ(WXTHModel::relationIcon(QString::fromLatin1(code)), "list_img_37") << code;
    }
}

} // namespace
