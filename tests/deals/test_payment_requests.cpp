// The payment requests against the fake back end: per operation the path,
// the keys each caller sends and the reply record handed back; the shapes
// a payment takes going out and coming back.
#include "CrmFacadeTest.h"
#include "deals/PaymentCodes.h"
#include "deals/ZQPaymentRequest.h"
#include "records/ZQPaymentModel.h"
#include "records/ZQRecordMapper.h"

#include <QJsonArray>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

using Send = std::function<void(ZQPaymentRequest::Success, ZQPaymentRequest::Failure)>;

// One row is one test: the call to make, the exact body it must post, the reply to feed back and
// the class of record expected from it.
struct OperationRow {
    // Also becomes the end of the test's name, so it has to be unique and made of letters, digits
    // and underscores.
    const char* name;
    QString path;
    Send send;
    QJsonObject sent;      // the "param" the caller's record gives
    QJsonObject reply;     // the reply's "data"
    // Compared by class name, because replies are handed on as a common record type.
    const QMetaObject* replyKind;
};

// GoogleTest finds this by argument lookup and prints the name when a row fails, instead of a dump
// of the struct's bytes.
void PrintTo(const OperationRow& row, std::ostream* os) { *os << row.name; }

// A null timestamp leaves the field unset, and an unset field does not appear in the posted body.
// That is how page 1 differs from page 2 here.
std::shared_ptr<ZQListParamsModel> dealPage(const QString& page, const QString& timestamp)
{
    auto p = std::make_shared<ZQListParamsModel>();
    p->setOpportunityID(QStringLiteral("b1"));
    p->setRowsPerPage(QStringLiteral("25"));
    p->setPage(page);
    // Tests for null and not for empty: an empty text would be set on the record.
    if (!timestamp.isNull())
        p->setTimestamp(timestamp);
    return p;
}

// A null user asks for the caller's own payments, so the key must be absent from the body.
std::shared_ptr<ZQPaymentListParamsModel> userPage(const QString& user)
{
    auto p = std::make_shared<ZQPaymentListParamsModel>();
    if (!user.isNull())
        p->setUser(user);
    p->setRowsPerPage(QStringLiteral("25"));
    p->setPage(QStringLiteral("1"));
    return p;
}

// Serves three operations: without an ID it asks for the deal's next instalment, with one it names
// the payment to fetch or delete.
std::shared_ptr<ZQAvailStageParamsModel> onePayment(const QString& id)
{
    auto p = std::make_shared<ZQAvailStageParamsModel>();
    p->setOpportunityID(QStringLiteral("b1"));
    if (!id.isNull())
        p->setID(id);
    return p;
}

// A save as the form fills it: no ID for a new payment, no Description
// when the remark was never touched.
std::shared_ptr<ZQAddPaymentParamsModel> save(const QString& id, const QString& description)
{
    // The payment's fields sit in a record of their own under "data"; only the deal's ID stands
    // beside it.
    auto data = std::make_shared<ZQAddPaymentDataParamsModel>();
    if (!id.isNull())
        data->setID(id);
    // Amounts travel as plain text without grouping, unlike the "1,200.00" that replies carry for
    // display.
    data->setAmount(QStringLiteral("1234567.5"));
    data->setInvoiceType(QStringLiteral("1"));
    data->setPaymentTime(QStringLiteral("2026-12-01"));
    data->setOwnerID(QStringLiteral("5001"));
    data->setType(QStringLiteral("4"));
    // Null means that the remark was not touched and leaves the key out; an empty text means that
    // it was cleared and must go out as "Description": "". Testing isEmpty here would merge the
    // two cases.
    if (!description.isNull())
        data->setDescription(description);
    auto p = std::make_shared<ZQAddPaymentParamsModel>();
    p->setOpportunityID(QStringLiteral("b1"));
    p->setData(data);
    return p;
}

// The reply's form of a payment: owner and deal are nested objects here, while a save sends the
// owner as the bare text "5001".
const QJsonObject kPayment{{"ID", "p9"},
                           {"Amount", "1200"},
                           {"AmountDisplay", "1,200.00"},
                           {"InvoiceType", "1"},
                           {"PaymentTime", "2026-11-02"},
                           {"Type", "4"},
                           {"Stage", "3"},
                           {"OwnerID", QJsonObject{{"ID", "5001"}, {"Name", "王经理"}}},
                           {"OpportunityID",
                            QJsonObject{{"ID", "b1"},
                                        {"Name", "大单"},
                                        {"RelUsers", QJsonArray{QJsonObject{{"ID", "5002"}}}}}}};

QJsonObject saveSent(const QJsonObject& data)
{
    return QJsonObject{{"opportunityID", "b1"}, {"data", data}};
}

// Starts from the five fields that save sets in each case and adds the ones that vary. A key given
// twice would take the later value, and the order does not matter when JSON objects are compared.
QJsonObject saveData(std::initializer_list<std::pair<QString, QJsonValue>> extra)
{
    QJsonObject d{{"Amount", "1234567.5"}, {"InvoiceType", "1"}, {"PaymentTime", "2026-12-01"},
                  {"OwnerID", "5001"},     {"Type", "4"}};
    for (const auto& [key, value] : extra)
        d.insert(key, value);
    return d;
}

// Wraps an operation in a function without captures. The parameter record is built inside it, so
// each call gets a fresh one when the test runs, not when the table is made. Commas within the
// inner call's brackets do not split the macro's arguments.
#define SEND(op, make) [](auto s, auto f) { ZQPaymentRequest::op(make, std::move(s), std::move(f)); }

// Several rows share a path and differ only in which keys are left out, so the three saves cover
// an untouched, an emptied and a written remark.
std::vector<OperationRow> rows()
{
    return {
        {"deal_page_1", "/rest/tarnPayment/getList", SEND(getPaymentLis, dealPage("1", QString())),
         QJsonObject{{"opportunityID", "b1"}, {"rowsPerPage", "25"}, {"page", "1"}},
         QJsonObject{{"count", "1"}, {"list", QJsonArray{kPayment}}, {"amountDisplay", "9,000.00"},
                     {"paymentAmountDisplay", "1,200.00"}, {"timestamp", "t1"}},
         &ZQListResultModel::staticMetaObject},
        {"deal_page_2", "/rest/tarnPayment/getList", SEND(getPaymentLis, dealPage("2", "t1")),
         QJsonObject{{"opportunityID", "b1"}, {"rowsPerPage", "25"}, {"page", "2"}, {"timestamp", "t1"}},
         QJsonObject{{"count", "0"}, {"list", QJsonArray{}}}, &ZQListResultModel::staticMetaObject},
        {"own_payments", "/rest/tarnPayment/getListByUser", SEND(getPaymentListByUser, userPage(QString())),
         QJsonObject{{"rowsPerPage", "25"}, {"page", "1"}},
         QJsonObject{{"opportunityCount", "1"}, {"list", QJsonArray{kPayment}}},
         &ZQPaymentListResultModel::staticMetaObject},
        {"a_users_payments", "/rest/tarnPayment/getListByUser", SEND(getPaymentListByUser, userPage("5002")),
         QJsonObject{{"user", "5002"}, {"rowsPerPage", "25"}, {"page", "1"}},
         QJsonObject{{"opportunityCount", "0"}, {"list", QJsonArray{}}},
         &ZQPaymentListResultModel::staticMetaObject},
        {"next_instalment", "/rest/tarnPayment/getAvailStage", SEND(getAvailStage, onePayment(QString())),
         QJsonObject{{"opportunityID", "b1"}}, QJsonObject{{"stage", "4"}},
         &ZQAvailStageResultModel::staticMetaObject},
        {"one_payment", "/rest/tarnPayment/get", SEND(getPaymentBasicInfo, onePayment("p9")),
         QJsonObject{{"opportunityID", "b1"}, {"ID", "p9"}}, kPayment,
         &ZQAddPaymentResultDataModel::staticMetaObject},
        {"delete", "/rest/tarnPayment/delete", SEND(deletePayment, onePayment("p9")),
         QJsonObject{{"opportunityID", "b1"}, {"ID", "p9"}}, QJsonObject{}, &ZQPaymentModel::staticMetaObject},
        {"save_new_untouched_remark", "/rest/tarnPayment/save", SEND(addPayment, save(QString(), QString())),
         saveSent(saveData({})), kPayment, &ZQAddPaymentResultDataModel::staticMetaObject},
        {"save_new_emptied_remark", "/rest/tarnPayment/save", SEND(addPayment, save(QString(), "")),
         saveSent(saveData({{"Description", ""}})), kPayment, &ZQAddPaymentResultDataModel::staticMetaObject},
        {"save_edit", "/rest/tarnPayment/save", SEND(addPayment, save("p9", "尾款")),
         saveSent(saveData({{"ID", "p9"}, {"Description", "尾款"}})), kPayment,
         &ZQAddPaymentResultDataModel::staticMetaObject},
    };
}

// Joins the facade fixture, which has the fake back end, with the table row as the test's
// parameter.
class PaymentOperation : public CrmFacadeTest, public ::testing::WithParamInterface<OperationRow> {};

TEST_P(PaymentOperation, PostsTheCallersKeysAndHandsOnTheReplyRecord)
{
    const OperationRow& row = GetParam();
    // The reply has to be in place before the call is made.
    backend.onPost(row.path, crmReply(row.reply));
    Answers answers;
    row.send(onSuccess(answers), onFailure(answers));
    // Marks the point where the call has returned. It must stand between the send and the settle,
    // because beforeReturn below is judged against it.
    returned(answers);
    ASSERT_TRUE(settle());

    const QList<RecordedRequest> sent = backend.requestsTo(row.path);
    ASSERT_EQ(sent.size(), 1);
    // The whole body is compared, so an extra key fails the test just as a missing one does.
    EXPECT_EQ(posted(sent.first()), QJsonValue(row.sent));
    ASSERT_EQ(answers.successes(), 1);
    const RecordPtr record = answers.record(0);
    ASSERT_TRUE(record);
    // Asks for this very class: a record of a derived class has another name and would fail.
    EXPECT_STREQ(record->metaObject()->className(), row.replyKind->className());
    // The answer may not arrive while the call is still running, so callers can finish their own
    // set-up after sending. It comes on the main thread, where the views may be touched.
    EXPECT_FALSE(answers.all.first().beforeReturn);
    EXPECT_TRUE(answers.all.first().onMainThread);
}

INSTANTIATE_TEST_SUITE_P(Payments, PaymentOperation, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CrmFacadeTest, APaymentComesBackWithItsOwnerAndDealAsRecords)
{
    backend.onPost(QStringLiteral("/rest/tarnPayment/get"), crmReply(kPayment));
    Answers answers;
    ZQPaymentRequest::getPaymentBasicInfo(onePayment("p9"), onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    // The cast gives null for a record of another class, so the assertion after it also checks the
    // type.
    const auto payment = recordCast<ZQAddPaymentResultDataModel>(answers.record(0));
    ASSERT_TRUE(payment);
    // The owner goes out as an id text and comes back as a person.
    ASSERT_TRUE(payment->OwnerID());
    EXPECT_EQ(payment->OwnerID()->ID(), QStringLiteral("5001"));
    EXPECT_EQ(payment->OwnerID()->Name(), QStringLiteral("王经理"));
    const auto deal = payment->OpportunityID();
    ASSERT_TRUE(deal);
    EXPECT_EQ(deal->ID(), QStringLiteral("b1"));
    // The participants are nested two levels down, in the deal within the payment, and must still
    // come out as person records.
    const auto participants = recordsOf<ZQPersonModel>(deal->RelUsers());
    ASSERT_EQ(participants.size(), 1);
    EXPECT_EQ(participants.first()->ID(), QStringLiteral("5002"));
    EXPECT_EQ(payment->Stage(), QStringLiteral("3"));
}

TEST_F(CrmFacadeTest, PaymentListsHoldPaymentRecords)
{
    // The count says 25 although two payments are listed: it is a value of its own and does not
    // follow the length of the list.
    backend.onPost(QStringLiteral("/rest/tarnPayment/getList"),
                   crmReply(QJsonObject{{"count", "25"}, {"list", QJsonArray{kPayment, kPayment}}}));
    Answers answers;
    ZQPaymentRequest::getPaymentLis(dealPage("1", QString()), onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    const auto reply = recordCast<ZQListResultModel>(answers.record(0));
    ASSERT_TRUE(reply);
    const auto payments = recordsOf<ZQAddPaymentResultDataModel>(reply->list());
    ASSERT_EQ(payments.size(), 2);
    EXPECT_EQ(payments.at(1)->AmountDisplay(), QStringLiteral("1,200.00"));
}

TEST_F(CrmFacadeTest, AMissingStageReadsEmptyAndTheInstalmentKeyIsLowerCase)
{
    // Works on a copy, so the shared payment keeps its stage for the other tests.
    QJsonObject bare = kPayment;
    bare.remove(QStringLiteral("Stage"));
    const auto payment = recordCast<ZQAddPaymentResultDataModel>(
        ZQRecordMapper::recordFromKeyValues(ZQAddPaymentResultDataModel::staticMetaObject, bare.toVariantMap()));
    ASSERT_TRUE(payment);
    // Both checks are needed, because in Qt a null string compares equal to an empty one. Only
    // isNull shows that the getter returned an empty text.
    EXPECT_FALSE(payment->Stage().isNull());
    EXPECT_EQ(payment->Stage(), QStringLiteral(""));
    // Left out of the record's own key/values all the same.
    EXPECT_FALSE(ZQRecordMapper::keyValues(*payment).contains(QStringLiteral("Stage")));

    // Keys are matched by exact case: "Stage" belongs to a payment and is ignored here, which
    // leaves the field null, while "stage" fills it.
    const auto upper = recordCast<ZQAvailStageResultModel>(ZQRecordMapper::recordFromKeyValues(
        ZQAvailStageResultModel::staticMetaObject, QVariantMap{{"Stage", "7"}}));
    ASSERT_TRUE(upper);
    EXPECT_TRUE(upper->stage().isNull());
    const auto lower = recordCast<ZQAvailStageResultModel>(ZQRecordMapper::recordFromKeyValues(
        ZQAvailStageResultModel::staticMetaObject, QVariantMap{{"stage", "7"}}));
    EXPECT_EQ(lower->stage(), QStringLiteral("7"));
}

TEST_F(CrmFacadeTest, ADeletionAnsweredWithoutDataCarriesTheEnvelope)
{
    // The reply has an envelope but no data, so the record is filled from the envelope itself. Its
    // numeric code 0 is read back as the text "0".
    backend.onPost(QStringLiteral("/rest/tarnPayment/delete"), FakeBackend::crmEnvelope(0, QStringLiteral("已删除")));
    Answers answers;
    ZQPaymentRequest::deletePayment(onePayment("p9"), onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    const auto reply = recordCast<ZQPaymentModel>(answers.record(0));
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->error_code(), QStringLiteral("0"));
    EXPECT_EQ(reply->error_description(), QStringLiteral("已删除"));
}

TEST_F(CrmFacadeTest, ARefusedDeletionReachesTheFailureAfterItWasShown)
{
    // A code other than 0 in the envelope makes this a failure although the request itself was
    // answered, and the same number reaches the caller in the error.
    backend.onPost(QStringLiteral("/rest/tarnPayment/delete"),
                   FakeBackend::crmEnvelope(50000, QStringLiteral("您没有权限")));
    Answers answers;
    ZQPaymentRequest::deletePayment(onePayment("p9"), onSuccess(answers), onFailure(answers));
    ASSERT_TRUE(settle());
    ASSERT_EQ(answers.failures(), 1);
    // Reading an empty optional is undefined, so its value is asserted before the code is read.
    ASSERT_TRUE(answers.all.first().error.has_value());
    EXPECT_EQ(answers.all.first().error->code, 50000);
}

TEST(PaymentCodes, OneTableServesEveryMethodAndInvoiceText)
{
    // The position in the list is the code: 1 is 支票, 4 is 电汇, 7 is 银行承兑汇票. Codes 0, 8 and 9 have
    // no text, which covers both edges of the table.
    const QStringList methods = {"", "支票", "现金", "邮政汇款", "电汇", "网上转账", "其他", "银行承兑汇票", "", ""};
    for (int code = 0; code < methods.size(); ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(PaymentCodes::methodText(code), methods.at(code));
        // The same code as text must give the same words, since payments carry it as a string.
        EXPECT_EQ(PaymentCodes::methodText(QString::number(code)), methods.at(code));
    }
    // A code below the range and a missing one both give an empty text, so a caller can show the
    // result without checking first.
    EXPECT_EQ(PaymentCodes::methodText(-1), QString());
    EXPECT_EQ(PaymentCodes::methodText(QString()), QString());
    struct Invoice {
        QString code;
        QString text;
    };
    // Only "0" reads as not invoiced. Null, empty and the unknown "2" all fall to the other text,
    // so a missing code shows as invoiced.
    for (const Invoice& c : {Invoice{"0", "未开票"}, Invoice{"1", "已开票"}, Invoice{QString(), "已开票"},
                             Invoice{"2", "已开票"}, Invoice{"", "已开票"}}) {
        SCOPED_TRACE(c.code.toStdString());
        EXPECT_EQ(PaymentCodes::invoiceText(c.code), c.text);
    }
}

TEST(PaymentRecords, ACopyOfAPaymentIsAnotherRecordWithEqualValues)
{
    auto payment = recordCast<ZQAddPaymentResultDataModel>(
        ZQRecordMapper::recordFromKeyValues(ZQAddPaymentResultDataModel::staticMetaObject, kPayment.toVariantMap()));
    ASSERT_TRUE(payment);
    const auto copy = payment->copy();
    // Equal values alone would also hold for the same record returned again, so the pointers are
    // compared first.
    EXPECT_NE(copy.get(), payment.get());
    EXPECT_EQ(ZQRecordMapper::keyValues(*copy), ZQRecordMapper::keyValues(*payment));
    // A change to the copy must not reach the source, which still has its 1200.
    copy->setAmount(QStringLiteral("1"));
    EXPECT_EQ(payment->Amount(), QStringLiteral("1200"));
}

} // namespace
