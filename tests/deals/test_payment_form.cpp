// The payment form in the whole client, against the fake back end: its two
// faces, the rows and their rules, the date sheet, the method list, the
// owner rule with both pickers, the save and the cancel.
#include "PaymentAppTest.h"
#include "deals/DateSheet.h"
#include "deals/ZQChoiseEntyTypeCell.h"
#include "deals/ZQCreateRefundTableViewCell.h"
#include "deals/ZQJoinPeopleListViewController.h"
#include "deals/ZQJoinPersonListTableViewCell.h"
#include "deals/ZQPaymentInputTableViewCell.h"
#include "deals/ZQPaymentPersonTableViewCell.h"
#include "deals/ZQPaymentWayViewController.h"
#include "kits/objectforms/Colleagues.h"
#include "kits/objectforms/ZQDatePick.h"
#include "pickers/ZQCompanyContactListController.h"
#include "records/ZQRecordMapper.h"
#include "toolkit/text/ZQLength.h"
#include "toolkit/views/UITextViewPlaceholderLimit.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIScreen.h"
#include "ui/UISwitch.h"

#include <gtest/gtest.h>

namespace {

// The request paths as QString, the form in which failNext is given them below.
const QString kSavePath = QString::fromLatin1(CrmModel::kPaymentSavePath);
const QString kStagePath = QString::fromLatin1(CrmModel::kPaymentStagePath);

// Fixture for the payment form. The helpers reach it as a user does, through the deal's payment
// list or a payment's detail, and return null when a step on the way fails, so callers assert on
// the pointer before using it. Most tests then mix taps with direct reads of the form's infoModel
// and end by comparing the parameters of the save. Requests are counted from 1 by nthParam.
class PaymentForm : public PaymentAppTest {
protected:
    void SetUp() override
    {
        PaymentAppTest::SetUp();
        // Two payments on the deal, b01p1 and b01p2. Their number is why a new payment is expected
        // to be instalment 3. The first has an amount with a decimal, a method, an invoice and a
        // remark for the edit tests to find again.
        auto payments = CrmModel::numberedPayments(2, kWonDeal, managerId(), managerName());
        payments[0].amount = QStringLiteral("1200.5");
        payments[0].type = QStringLiteral("4");
        payments[0].invoiceType = QStringLiteral("1");
        payments[0].description = QStringLiteral("首付款");
        // A null description, unlike an empty one: the test of the description relies on it to see
        // the key left out of the save.
        payments[1].description = QString();
        crm.setPayments(payments);
    }
    // The deal as the deal detail builds it: the manager owns it, the
    // salesperson takes part.
    std::shared_ptr<ZQAddPaymentResultOpportunityModel> deal(const QString& endDate = QStringLiteral("2026-10-01"),
                                                              bool withOwner = true)
    {
        // Builds a fresh model at each call, so a test can change the end date or the owner
        // without touching another's deal. With withOwner false the owner stays null, which is the
        // first case of the owner rule.
        auto model = std::make_shared<ZQAddPaymentResultOpportunityModel>();
        model->setID(kWonDeal);
        model->setEndDate(endDate);
        if (withOwner) {
            auto owner = std::make_shared<ZQContactModel>();
            owner->setID(managerId());
            owner->setName(managerName());
            model->setOwnerID(owner);
        }
        auto participant = std::make_shared<ZQContactModel>();
        participant->setID(salesId());
        participant->setName(platform.user(kSalesperson).name);
        participant->setDept(QStringLiteral("销售部"));
        participant->setTitle(QStringLiteral("销售"));
        // The participants are held as a list of record variants, hence the wrapping by
        // recordVariant. The salesperson is the sole entry; the manager owns the deal but is not
        // listed, and the owner rule test depends on that.
        auto list = ZQRecord::newList();
        list->append(recordVariant(participant));
        model->setRelUsers(list);
        return model;
    }
    // The deal's payments, then its add button.
    ZQCreateRefundViewController* openCreate(const QString& phone = kManager,
                                             std::shared_ptr<ZQAddPaymentResultOpportunityModel> model = {})
    {
        // Leads from the list to the form: open the list as the given user, hand it the deal,
        // wait, tap the add button. Without a model the standard deal() is used. Each failing step
        // returns null.
        auto* list = openDealPayments(kWonDeal, phone);
        if (!list)
            return nullptr;
        // Must come before the tap on the add button, as the form works with this deal: its end
        // date bounds the date sheet and its owner and participants decide the owner row.
        list->setOpportunityModel(model ? model : deal());
        // As a person waits for the list to settle before tapping.
        if (!settled() || !toastGone())
            return nullptr;
        pump(300);
        if (!driver.tapTag(ZQPaymentListViewController::kAddItemTag))
            return nullptr;
        return crmTopIs<ZQCreateRefundViewController>();
    }
    // A payment's detail, then "编辑回款" from its menu.
    ZQCreateRefundViewController* openEdit(const QString& paymentId = QStringLiteral("b01p1"))
    {
        // Waits for the detail's infoModel before going on, since that record is what the form
        // starts from. Toasts are waited out too, as they would cover the menu button.
        auto* detail = openDetail(paymentId);
        if (!detail || !pumpUntil([detail] { return detail->infoModel() != nullptr; }) || !settled())
            return nullptr;
        if (!toastGone()) {
            ADD_FAILURE() << "toast " << qPrintable(driver.toastText());
            return nullptr;
        }
        // The conditions run in order and stop at the first failure: open the menu, wait until its
        // entry exists, then tap it. The wait is needed because the entry is not there at the
        // moment of the tap.
        if (!driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag) ||
            !pumpUntil([this] { return driver.findByText(QStringLiteral("编辑回款")) != nullptr; }) ||
            !driver.tap(QStringLiteral("编辑回款")))
            return nullptr;
        return crmTopIs<ZQCreateRefundViewController>();
    }
    // Null when the cell at the index is of another class. The owner row 5 and the remark row 6
    // have cell classes of their own, so the tests cast those cells themselves.
    static ZQCreateRefundTableViewCell* row(ZQCreateRefundViewController* form, int index)
    {
        return qobject_cast<ZQCreateRefundTableViewCell*>(cell(form->tableView(), index));
    }
    // A missing row and an empty field both give an empty string here; the same holds for
    // labelText. Comparisons with a real text tell them apart, a comparison with an empty one
    // would not.
    static QString fieldText(ZQCreateRefundViewController* form, int index)
    {
        auto* c = row(form, index);
        return c ? c->h_textFiled()->text() : QString();
    }
    static QString labelText(ZQCreateRefundViewController* form, int index)
    {
        auto* c = row(form, index);
        return c ? c->h_lable()->text() : QString();
    }
    // Looks the field up by its tag at each call instead of keeping a pointer, so callers ask
    // again after a picker or a toast and check for null.
    UITextField* amountField() const
    {
        return qobject_cast<UITextField*>(driver.findByTag(ZQCreateRefundTableViewCell::kAmountTag));
    }
    bool tapRow(ZQCreateRefundViewController* form, int index)
    {
        return driver.tap(cell(form->tableView(), index));
    }
    // The button is the custom view inside the bar item, so the tap goes to that view. False means
    // there was no such item or view, or the driver could not tap it.
    bool tapSave(ZQCreateRefundViewController* form)
    {
        UIBarButtonItem* item = form->navigationItem()->rightBarButtonItem();
        return item && item->customView() && driver.tap(item->customView());
    }
    // Both the bar item and the control inside it must be enabled. A view that is no UIControl
    // counts as disabled.
    bool saveEnabled(ZQCreateRefundViewController* form)
    {
        UIBarButtonItem* item = form->navigationItem()->rightBarButtonItem();
        auto* button = item ? qobject_cast<UIControl*>(item->customView()) : nullptr;
        return item && item->isEnabled() && button && button->isEnabled();
    }
    // The form's "取消" stands where the back button was.
    bool tapCancel(ZQCreateRefundViewController*) { return driver.back(); }
    // A toast lies over the screen until it goes, as for a person.
    bool toastGone() const
    {
        // Waits for two things: an empty toast and the failure text gone from the screen. Tests
        // call it before a tap that a lingering toast would swallow.
        return pumpUntil([this] {
            return driver.toastText().isEmpty() && !driver.findByText(QStringLiteral("操作失败"));
        });
    }
    // The notice after a creation shows half a second later for two seconds.
    bool noticeCameAndWent() const
    {
        // Two waits in this order: first for the message to appear, then for it to go. Waiting for
        // the empty message alone would succeed at once, before the notice had come up.
        return pumpUntil([this] { return !driver.alertMessage().isEmpty(); }) &&
               pumpUntil([this] { return driver.alertMessage().isEmpty(); });
    }
    // "修改成功" shows half a second after an edit's save, then goes.
    bool successCameAndWent() const
    {
        // The same pair of waits as for the notice, but the first insists on the exact text, so
        // another toast does not count as the success.
        return pumpUntil([this] { return driver.toastText() == QStringLiteral("修改成功"); }) &&
               pumpUntil([this] { return driver.toastText().isEmpty(); });
    }
    // Today in the yyyy-MM-dd form that the records and the date row use.
    static QString today() { return QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")); }
};

// Looks at an untouched new form: the values it starts with, the one request it sends, and the
// look of its seven rows.
TEST_F(PaymentForm, CreateOpensWithTodayNoInvoiceTheUserAsOwnerAndTheNextInstalment)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("创建回款"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("取消")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("确定")));
    // The number comes with the answer to the stage request, so the label is waited for. With two
    // payments on the deal the next instalment is 3. Reaching this text also means the request was
    // sent, which the dereference on the next check needs.
    ASSERT_TRUE(pumpUntil([&] { return labelText(form, 1) == QStringLiteral("3期"); }));
    EXPECT_EQ(*nthParam(CrmModel::kPaymentStagePath, 1), (QJsonObject{{"opportunityID", kWonDeal}}));
    EXPECT_EQ(fieldText(form, 0), today());
    EXPECT_EQ(form->infoModel->PaymentTime(), today());
    EXPECT_EQ(labelText(form, 2), QStringLiteral("未开票"));
    EXPECT_FALSE(row(form, 2)->h_switch()->isOn());
    EXPECT_FALSE(row(form, 2)->h_switch()->isHidden());
    EXPECT_TRUE(row(form, 4)->h_arrow()->isHidden() == false);
    ASSERT_TRUE(form->infoModel->OwnerID());
    EXPECT_EQ(form->infoModel->OwnerID()->ID(), managerId());
    // Rows 5 and 6 are checked by their class because row() casts to the class of the first five.
    EXPECT_TRUE(qobject_cast<ZQPaymentPersonTableViewCell*>(cell(form->tableView(), 5)));
    EXPECT_TRUE(qobject_cast<ZQPaymentInputTableViewCell*>(cell(form->tableView(), 6)));
    // Seven rows: 0 to 5 are 47 high, the remark in row 6 is 80.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(form->tableView()->rectForRowAtIndexPath(IndexPath(0, i)).height(), i == 6 ? 80 : 47) << i;
    // An empty placeholder in the table means that it is not checked, as for rows 1 and 2, which
    // show their text in the label.
    struct Look {
        int row;
        QString icon;
        QString placeholder;
    };
    for (const Look& look : {Look{0, "list_img_5", "实际日期"}, Look{1, "list_img_106_n", {}},
                             Look{2, "list_img_107_n", {}}, Look{3, "list_img_3", "金额"},
                             Look{4, "list_img_108_n", "付款方式"}}) {
        SCOPED_TRACE(look.row);
        EXPECT_EQ(row(form, look.row)->h_imgview()->image().image(), UIImage::imageNamed(look.icon).image());
        if (!look.placeholder.isEmpty()) {
            EXPECT_EQ(row(form, look.row)->h_textFiled()->placeholder(), look.placeholder);
        }
    }
    EXPECT_EQ(row(form, 3)->h_textFiled()->textColor(), Style::colorFromHex(QStringLiteral("#1cbf9b")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-form-create.png")).isEmpty());
}

TEST_F(PaymentForm, WithoutAnInstalmentTheRowReadsQiAndSavingStillWorks)
{
    // Has to be set before the form opens, since the form asks for the stage as it comes up.
    crm.failNext(kStagePath);
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    // With no number from the back end just the unit is left in the label.
    EXPECT_EQ(labelText(form, 1), QStringLiteral("期"));
    ASSERT_TRUE(toastGone());
    // The model is filled directly: how the fields take their input is tested elsewhere, and here
    // the save needs an amount and a method to get past its checks.
    form->infoModel->setAmount(QStringLiteral("100"));
    form->infoModel->setType(QStringLiteral("2"));
    ASSERT_TRUE(tapSave(form));
    ASSERT_NE(crmTopIs<ZQPaymentInfoViewController>(), nullptr);
    // The unknown instalment is left out of the record altogether, not sent as an empty value.
    EXPECT_FALSE(nthParam(CrmModel::kPaymentSavePath, 1)->value("data").toObject().contains("Stage"));
    // Waits the notice out so that it does not outlast the test.
    EXPECT_TRUE(noticeCameAndWent());
}

// An edited payment knows its instalment already, so no stage request may be sent; the label reads
// 1 from the record b01p1.
TEST_F(PaymentForm, EditShowsTheCopysValuesAndAsksNothing)
{
    auto* form = openEdit();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("编辑回款"));
    EXPECT_EQ(sent(CrmModel::kPaymentStagePath), 0);
    EXPECT_EQ(labelText(form, 1), QStringLiteral("1期"));
    EXPECT_EQ(labelText(form, 2), QStringLiteral("已开票"));
    EXPECT_TRUE(row(form, 2)->h_switch()->isOn());
    // The stored amount is shown as it is, 1200.5 without a comma; grouping is seen only where the
    // amount is typed, in the tests below.
    EXPECT_EQ(fieldText(form, 3), QStringLiteral("1200.5"));
    // The word for the code 4 that SetUp gave the payment.
    EXPECT_EQ(fieldText(form, 4), QStringLiteral("电汇"));
    auto* remark = qobject_cast<ZQPaymentInputTableViewCell*>(cell(form->tableView(), 6));
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->rechTextView()->text(), QStringLiteral("首付款"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-form-edit.png")).isEmpty());
}

// Two taps go there and back: on gives the code 1, off gives 0. The model is read after the label
// has changed, so both the word and the code are covered in each direction.
TEST_F(PaymentForm, TheInvoiceSwitchSetsTheCodeAndTheWord)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(driver.tap(row(form, 2)->h_switch()));
    ASSERT_TRUE(pumpUntil([&] { return labelText(form, 2) == QStringLiteral("已开票"); }));
    EXPECT_EQ(form->infoModel->InvoiceType(), QStringLiteral("1"));
    ASSERT_TRUE(driver.tap(row(form, 2)->h_switch()));
    ASSERT_TRUE(pumpUntil([&] { return labelText(form, 2) == QStringLiteral("未开票"); }));
    EXPECT_EQ(form->infoModel->InvoiceType(), QStringLiteral("0"));
}

// The rule works at each key and also on text put in at once, so every case has one of the two
// inputs. What remains in the field is compared, and at the end the way from the field through the
// model to the save.
TEST_F(PaymentForm, TheAmountRuleGroupsAndRefusesAsATable)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    struct Case {
        QString typed;    // typed key by key
        QString pasted;   // then put in at once
        QString shown;
    };
    // Seven digits are grouped as 1,234,567. After a leading 0 the 5 is refused. Of ten digits the
    // last is refused, leaving nine. Of 12.345 the third decimal is refused. A point with nothing
    // before it is refused. Pasted 0012 loses its leading zeros and reads 12.
    const QList<Case> cases = {
        {"1234567", {}, "1,234,567"},
        {"05", {}, "0"},
        {"1234567890", {}, "123,456,789"},
        {"12.345", {}, "12.34"},
        {".", {}, ""},
        {{}, "0012", "12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.typed + c.pasted));
        UITextField* field = amountField();
        ASSERT_NE(field, nullptr);
        // Emptied first, because typing adds to what the field holds and the cases would otherwise
        // run into one another.
        field->setText(QString());
        if (!c.typed.isEmpty()) {
            ASSERT_TRUE(driver.type(field, c.typed));
        }
        if (!c.pasted.isEmpty()) {
            ASSERT_TRUE(driver.commit(field, c.pasted));
        }
        EXPECT_EQ(field->text(), c.shown);
    }
    // Another field with the tag 103 is not this row's: it is left alone.
    UITextField stranger;
    // The stranger shares the tag and is posted as the sender of the text change, so a handler
    // that went by the tag alone would turn its 1234 into 1,234. The row has to recognise its own
    // field.
    stranger.setTag(ZQCreateRefundTableViewCell::kAmountTag);
    stranger.setText(QStringLiteral("1234"));
    NotificationCenter::defaultCenter().post(QString::fromLatin1(UITextField::kTextDidChangeNotification),
                                             QVariant::fromValue<QObject*>(&stranger));
    EXPECT_EQ(stranger.text(), QStringLiteral("1234"));

    UITextField* field = amountField();
    field->setText(QString());
    ASSERT_TRUE(driver.type(field, QStringLiteral("1234567")));
    // Ending the editing hands the text to the model, which keeps the grouped form 1,234,567. The
    // commas are dropped only on the way to the back end, as the save's 1234567 shows.
    form->view()->endEditing(true);
    ASSERT_TRUE(pumpUntil([&] { return form->infoModel->Amount() == QStringLiteral("1,234,567"); }));
    form->infoModel->setType(QStringLiteral("1"));
    ASSERT_TRUE(tapSave(form));
    const auto param = nthParam(CrmModel::kPaymentSavePath, 1);
    ASSERT_TRUE(param);
    EXPECT_EQ(param->value("data").toObject().value("Amount").toString(), QStringLiteral("1234567"));
    EXPECT_TRUE(noticeCameAndWent());
}

// Pins the order of the checks: with both values missing the amount is asked for first, and once
// it is there the method. Neither attempt may reach the back end or leave the form.
TEST_F(PaymentForm, TheSaveChecksAmountThenMethodAndTakesAnAmountBeingTyped)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tapSave(form));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("请输入回款金额"); }));
    // The toast must be gone before the next step, both because it covers the form and so that the
    // second message is not mistaken for the first.
    ASSERT_TRUE(toastGone());
    ASSERT_NE(amountField(), nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(amountField())) << qPrintable(driver.shownTexts().join("|"));
    // The field keeps the focus while the save is tapped. That the second toast is about the
    // method, and that the model holds 500, shows the save took over the amount still being typed.
    ASSERT_TRUE(driver.type(amountField(), QStringLiteral("500")));
    ASSERT_TRUE(tapSave(form));
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("请选择付款方式"); }));
    EXPECT_EQ(form->infoModel->Amount(), QStringLiteral("500"));
    EXPECT_EQ(sent(CrmModel::kPaymentSavePath), 0);
    EXPECT_EQ(crmTop(), form);
}

// Runs through a refused save, a successful one and two repeated taps while it is under way, then
// follows the new payment into its detail.
TEST_F(PaymentForm, ACreationSendsTheRecordKeyByKeyOnceAndOpensTheDetail)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(driver.type(amountField(), QStringLiteral("12345")));
    form->infoModel->setType(QStringLiteral("4"));
    // Set only after the form has settled, so the failure meets the save and no earlier request.
    crm.failNext(kSavePath);
    ASSERT_TRUE(tapSave(form));
    // A refusal: the form stays as it was and can save again.
    ASSERT_TRUE(settled());
    // The button is disabled during a save, so its coming back is what shows that the refusal was
    // handled. The amount in the model must still be the grouped 12,345.
    ASSERT_TRUE(pumpUntil([&] { return saveEnabled(form); }));
    EXPECT_EQ(form->infoModel->Amount(), QStringLiteral("12,345"));
    EXPECT_EQ(crmTop(), form);
    EXPECT_FALSE(form->isSaving());
    ASSERT_TRUE(toastGone());

    // What the tap runs, without the driver's pumping: the fake answers fast.
    form->addPayment();
    EXPECT_TRUE(driver.findByText(QStringLiteral("创建中...")));
    EXPECT_FALSE(saveEnabled(form));
    EXPECT_TRUE(form->isSaving());
    // A second tap sends nothing.
    form->addPayment();
    // The result of the tap is left unchecked, as a disabled button may refuse it; what counts is
    // the number of requests below.
    driver.tap(form->navigationItem()->rightBarButtonItem()->customView());
    auto* detail = crmTopIs<ZQPaymentInfoViewController>();
    ASSERT_NE(detail, nullptr);
    // Two saves in total: the refused one and the one that went through. The repeated call and the
    // tap on the button added none, which is why the second request is the one examined next.
    EXPECT_EQ(sent(CrmModel::kPaymentSavePath), 2);
    const QJsonObject param = *nthParam(CrmModel::kPaymentSavePath, 2);
    EXPECT_EQ(param.value("opportunityID").toString(), kWonDeal);
    const QJsonObject data = param.value("data").toObject();
    // The whole object is compared, so the five keys are also the limit: a new payment sends no
    // ID, no Stage and no Description that was not entered. The invoice code 0 is the form's
    // starting value.
    EXPECT_EQ(data, (QJsonObject{{"Amount", "12345"},
                                 {"InvoiceType", "0"},
                                 {"PaymentTime", today()},
                                 {"OwnerID", managerId()},
                                 {"Type", "4"}}));
    // The id comes from the fake's answer to the save; the deal is handed on by the form, and the
    // detail's title is the payment date.
    EXPECT_EQ(detail->paymentId(), QStringLiteral("pm1"));
    EXPECT_EQ(detail->opportunityID(), kWonDeal);
    EXPECT_EQ(detail->titleStr(), today());
    ASSERT_TRUE(pumpUntil([&] {
        return driver.alertMessage() == QStringLiteral("回款信息一周内可进行删除，请检查数据准确性尽早处理");
    }));
    // The notice has no buttons, so it must go by itself, which the last wait confirms.
    EXPECT_TRUE(driver.alertButtons().isEmpty());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-form-created-notice.png")).isEmpty());
    EXPECT_TRUE(pumpUntil([&] { return driver.alertMessage().isEmpty(); }));
}

// Follows an edit from the form back to the detail it came from: what is sent, who is told, and
// what the detail holds afterwards.
TEST_F(PaymentForm, AnEditSendsItsIdAndTheStoredRemarkPostsBothListsAndPops)
{
    auto* form = openEdit();
    ASSERT_NE(form, nullptr);
    // The second from the top of the stack is the detail below the form. It is kept now to compare
    // with the top after the pop.
    auto* detail = qobject_cast<ZQPaymentInfoViewController*>(crmNavigation()->viewControllers().value(
        crmNavigation()->viewControllers().size() - 2));
    ASSERT_NE(detail, nullptr);
    // The spies have to exist before the save, since a notification posted earlier would be
    // missed. Each list must be told exactly once.
    NotificationSpy payments(QStringLiteral("refreshPaymentList"));
    NotificationSpy mine(QStringLiteral("refreshMyPaymentList"));
    UITextField* field = amountField();
    field->setText(QString());
    ASSERT_TRUE(driver.type(field, QStringLiteral("2000")));
    ASSERT_TRUE(tapSave(form));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == detail; }));
    const QJsonObject data = nthParam(CrmModel::kPaymentSavePath, 1)->value("data").toObject();
    EXPECT_EQ(data.value("ID").toString(), QStringLiteral("b01p1"));
    EXPECT_EQ(data.value("Amount").toString(), QStringLiteral("2000"));
    // The remark was not touched, yet it is sent with its stored text, so an edit does not depend
    // on which fields were changed.
    EXPECT_EQ(data.value("Description").toString(), QStringLiteral("首付款"));
    EXPECT_EQ(payments.count(), 1);
    EXPECT_EQ(mine.count(), 1);
    EXPECT_TRUE(successCameAndWent());
    // The open detail holds the new amount in the ungrouped form that was sent.
    EXPECT_EQ(detail->infoModel()->Amount(), QStringLiteral("2000"));
}

// Tells a null description from an empty one through two edits in a row, one of each payment.
TEST_F(PaymentForm, TheDescriptionGoesAsTheRecordHoldsIt)
{
    // Never touched: absent. Emptied: "".
    auto* form = openEdit(QStringLiteral("b01p2"));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tapSave(form));
    ASSERT_TRUE(settled());
    EXPECT_FALSE(nthParam(CrmModel::kPaymentSavePath, 1)->value("data").toObject().contains("Description"));
    // The success toast of the first edit has to pass before the second form is opened, and seeing
    // it go keeps it from being taken for the second one.
    ASSERT_TRUE(successCameAndWent());
    form = openEdit(QStringLiteral("b01p1"));
    ASSERT_NE(form, nullptr);
    auto* remark = qobject_cast<ZQPaymentInputTableViewCell*>(cell(form->tableView(), 6));
    ASSERT_NE(remark, nullptr);
    ASSERT_TRUE(driver.tap(remark->rechTextView()));
    // The stored remark has three characters, so three backspaces empty it exactly.
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(driver.pressBackspace(remark->rechTextView()));
    ASSERT_TRUE(tapSave(form));
    ASSERT_TRUE(settled());
    const QJsonObject data = nthParam(CrmModel::kPaymentSavePath, 2)->value("data").toObject();
    // The key is checked on its own because reading a missing key also gives an empty string; the
    // comparison alone could not tell emptied from absent.
    ASSERT_TRUE(data.contains("Description"));
    EXPECT_EQ(data.value("Description").toString(), QString());
    EXPECT_TRUE(successCameAndWent());
}

// Declining the question must keep the form, confirming it must drop the form and what was typed
// in it.
TEST_F(PaymentForm, CancelAsksAndAConfirmedCancelLeavesTheDetailAsItWas)
{
    auto* form = openEdit();
    ASSERT_NE(form, nullptr);
    auto* detail = qobject_cast<ZQPaymentInfoViewController*>(crmNavigation()->viewControllers().value(
        crmNavigation()->viewControllers().size() - 2));
    // A value different from the stored one is typed so that the check at the end can show whether
    // it leaked into the detail.
    UITextField* field = amountField();
    field->setText(QString());
    ASSERT_TRUE(driver.type(field, QStringLiteral("9")));
    ASSERT_TRUE(tapCancel(form));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃此次编辑？"); }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a wrongly started pop the time to happen, so that still finding the form on top means
    // something.
    pump(100);
    EXPECT_EQ(crmTop(), form);
    ASSERT_TRUE(tapCancel(form));
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == detail; }));
    // The detail keeps 1200.5 although 9 was typed: the form edits a copy of the record, not the
    // detail's own.
    EXPECT_EQ(detail->infoModel()->Amount(), QStringLiteral("1200.5"));
    EXPECT_EQ(sent(CrmModel::kPaymentSavePath), 0);
    EXPECT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }));
}

// The same dialogue as for an edit but with its own wording, and the way out leads to the payment
// list, where the creation began.
TEST_F(PaymentForm, CancellingACreationAsksAboutTheCreation)
{
    auto* created = openCreate();
    ASSERT_NE(created, nullptr);
    ASSERT_TRUE(tapCancel(created));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("是否放弃此次创建？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQPaymentListViewController*>(crmTop()) != nullptr; }));
    EXPECT_EQ(sent(CrmModel::kPaymentSavePath), 0);
}

// The list has seven methods in a fixed order, and the code handed back is the row plus one: row 6
// gives 7.
TEST_F(PaymentForm, TheMethodListHandsTheCodeAndTheFormReadsTheRecordsWord)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tapRow(form, 4));
    auto* way = crmTopIs<ZQPaymentWayViewController>();
    ASSERT_NE(way, nullptr);
    EXPECT_EQ(way->title(), QStringLiteral("付款方式"));
    EXPECT_EQ(way->tableView()->separatorColor(), Style::rgba(232, 232, 232));
    // The words of the list in row order. Moving one would change which code belongs to it.
    const QStringList words = {"支票", "现金", "邮政汇款", "电汇", "网上转账", "其他", "银行承兑汇款"};
    ASSERT_EQ(way->tableView()->numberOfRowsInSection(0), 7);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(i);
        auto* c = qobject_cast<ZQChoiseEntyTypeCell*>(cell(way->tableView(), i));
        ASSERT_NE(c, nullptr);
        EXPECT_EQ(c->iTextLabel()->text(), words.at(i));
        // No row is marked when the list opens, also on a second visit with a method already
        // chosen, as checked further down.
        EXPECT_FALSE(c->iSelectPic()->isHighlighted());
        EXPECT_EQ(way->tableView()->rectForRowAtIndexPath(IndexPath(0, i)).height(), 47);
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-method-list.png")).isEmpty());
    ASSERT_TRUE(driver.tap(cell(way->tableView(), 6)));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->infoModel->Type(), QStringLiteral("7"));
    // The list and the form do not share their words: the list's last entry and the word the form
    // shows for code 7 differ in the final character. The form looks its word up by the code, and
    // both texts are pinned here.
    EXPECT_EQ(fieldText(form, 4), QStringLiteral("银行承兑汇票"));

    // Again: the earlier choice is not marked; leaving keeps it.
    ASSERT_TRUE(tapRow(form, 4));
    way = crmTopIs<ZQPaymentWayViewController>();
    ASSERT_NE(way, nullptr);
    EXPECT_FALSE(qobject_cast<ZQChoiseEntyTypeCell*>(cell(way->tableView(), 6))->iSelectPic()->isHighlighted());
    // Leaving without a tap calls no handler, so the code 7 chosen before must survive.
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->infoModel->Type(), QStringLiteral("7"));

    // Without a handler a tap only closes.
    auto* bare = push(make<ZQPaymentWayViewController>(ZQPaymentWayViewController::kResourceName));
    ASSERT_NE(bare, nullptr);
    ASSERT_TRUE(driver.tap(cell(bare->tableView(), 0)));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->infoModel->Type(), QStringLiteral("7"));
}

// An amount still being typed is stored before a picker of the form opens:
// back on the form the 金额 row shows it, not its placeholder, and the save
// sends it.
TEST_F(PaymentForm, AnAmountBeingTypedStaysShownAfterEachPicker)
{
    // Someone other than the deal's owner, so the owner row opens the deal's people.
    auto* form = openCreate(kSalesperson);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(toastGone());
    // The cases build on each other and must stay in this order: 5000 is typed and reads 5,000,
    // then a single 0 is added to what is there and it reads 50,000.
    const struct {
        const char* picker;
        int row;
        QString typed;
        QString shown;
    } cases[] = {
        {"付款方式", 4, QStringLiteral("5000"), QStringLiteral("5,000")},
        {"负责人", 5, QStringLiteral("0"), QStringLiteral("50,000")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.picker);
        ASSERT_NE(amountField(), nullptr);
        ASSERT_TRUE(driver.type(amountField(), c.typed));
        // The field must still have the focus when the picker's row is tapped; ending the editing
        // here would store the amount in the ordinary way and miss the case meant.
        ASSERT_TRUE(amountField()->isFirstResponder());
        ASSERT_EQ(amountField()->text(), c.shown);
        ASSERT_TRUE(tapRow(form, c.row));
        if (c.row == 4) {
            auto* way = crmTopIs<ZQPaymentWayViewController>();
            ASSERT_NE(way, nullptr);
            // Row 1 stands for the code 2, which the save is checked for at the end.
            ASSERT_TRUE(driver.tap(cell(way->tableView(), 1)));   // 现金
        } else {
            auto* people = crmTopIs<ZQJoinPeopleListViewController>();
            ASSERT_NE(people, nullptr);
            UITableViewCell* manager = nullptr;
            // People are filed in sections by initial, so the manager's row is not at a fixed
            // place and is searched for by the name shown.
            for (int s = 0; s < people->tableView()->numberOfSections(); ++s)
                for (int r = 0; r < people->tableView()->numberOfRowsInSection(s); ++r)
                    if (auto* person = qobject_cast<ZQJoinPersonListTableViewCell*>(cell(people->tableView(), r, s));
                        person && person->nameLable()->text() == managerName())
                        manager = person;
            ASSERT_NE(manager, nullptr);
            ASSERT_TRUE(driver.tap(manager));
        }
        ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
        pump(400);   // as a person looks once the form has slid back
        EXPECT_EQ(form->infoModel->Amount(), c.shown);
        EXPECT_EQ(fieldText(form, 3), c.shown);
        ASSERT_NE(amountField(), nullptr);
        EXPECT_TRUE(ScreenDriver::isShown(amountField()));
        // Holds in both rounds: the method chosen in the first must still be shown after the owner
        // picker of the second.
        EXPECT_EQ(fieldText(form, 4), QStringLiteral("现金"));
    }
    EXPECT_EQ(form->infoModel->OwnerID()->ID(), managerId());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-form-amount-after-pickers.png")).isEmpty());
    ASSERT_TRUE(tapSave(form));
    const std::optional<QJsonObject> param = nthParam(CrmModel::kPaymentSavePath, 1);
    ASSERT_TRUE(param.has_value());
    const QJsonObject data = param->value("data").toObject();
    // The amount from both rounds, sent without its comma.
    EXPECT_EQ(data.value("Amount").toString(), QStringLiteral("50000"));
    EXPECT_EQ(data.value("Type").toString(), QStringLiteral("2"));
    EXPECT_EQ(data.value("OwnerID").toString(), managerId());
    // The creation's notice comes and goes over the detail.
    ASSERT_NE(crmTopIs<ZQPaymentInfoViewController>(), nullptr);
    EXPECT_TRUE(noticeCameAndWent());
}

// First the earliest date as a table, then the sheet itself: its size, its range, closing it
// without a choice, and confirming it.
TEST_F(PaymentForm, TheDateSheetOffersTheDealsEndToTodayAndStoresTheChoice)
{
    struct Case {
        QString endDate;
        QDate earliest; // invalid: none
    };
    const QDate today = QDate::currentDate();
    // The earliest date is the deal's end or today, whichever comes first: an end 30 days ahead
    // gives today. An empty or unreadable end gives no lower limit, which shows as an invalid
    // date.
    const QList<Case> cases = {{"2026-10-01", QDate(2026, 10, 1) > today ? today : QDate(2026, 10, 1)},
                               {"", QDate()},
                               {"not a date", QDate()},
                               {today.addDays(30).toString("yyyy-MM-dd"), today}};
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(qPrintable(c.endDate));
        form->OpportunityModel->setEndDate(c.endDate);
        EXPECT_EQ(form->earliestDate().date(), c.earliest);
    }
    // An end 40 days back makes the two limits differ, so that a sheet mixing them up would be
    // noticed.
    form->OpportunityModel->setEndDate(today.addDays(-40).toString("yyyy-MM-dd"));
    // A stored date before the lower limit and unlike today: it proves both that the wheels start
    // at today whatever the record holds and that closing the sheet changes nothing.
    form->infoModel->setPaymentTime(QStringLiteral("2020-01-01"));
    ASSERT_TRUE(tapRow(form, 0));
    ASSERT_TRUE(pumpUntil([&] { return form->datePick().isOpen(); }));
    ZQDatePick* sheet = form->datePick().sheet();
    UIDatePicker* wheels = form->datePick().wheels();
    const double height = UIScreen::mainScreen().bounds().height();
    // The sheet sits at the bottom edge over the full width. Its height of 262 is the 46 above the
    // wheels plus their 216.
    EXPECT_EQ(sheet->frame(), QRectF(0, height - 262, UIScreen::mainScreen().bounds().width(), 262));
    EXPECT_EQ(wheels->frame().top(), 46);
    EXPECT_EQ(wheels->frame().height(), 216);
    EXPECT_EQ(wheels->maximumDate().date(), today);
    EXPECT_EQ(wheels->minimumDate().date(), today.addDays(-40));
    EXPECT_EQ(wheels->date().date(), today);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-form-date-sheet.png")).isEmpty());
    // One sheet at a time.
    form->buildDatePick();
    // Asking for the sheet while it is open must give the same object, not a second one over it.
    EXPECT_EQ(form->datePick().sheet(), sheet);
    // The dimmed layer closes it unchanged.
    ASSERT_TRUE(driver.tap(form->datePick().layer()));
    ASSERT_TRUE(pumpUntil([&] { return !form->datePick().isOpen(); }));
    EXPECT_EQ(form->infoModel->PaymentTime(), QStringLiteral("2020-01-01"));
    // An unmoved confirm stores today.
    ASSERT_TRUE(tapRow(form, 0));
    ASSERT_TRUE(pumpUntil([&] { return form->datePick().isOpen(); }));
    // The wheels were not moved, so what is stored is the date they opened with, today, and not
    // the 2020-01-01 of the record.
    ASSERT_TRUE(driver.tap(form->datePick().sheet()->determinButton()));
    // The qualified name is needed because the local variable today hides the fixture's function.
    ASSERT_TRUE(pumpUntil([&] { return form->infoModel->PaymentTime() == PaymentForm::today(); }));
    EXPECT_FALSE(form->datePick().isOpen());
    EXPECT_EQ(fieldText(form, 0), PaymentForm::today());
}

// The owner row acts on who the user is, and the person chosen is then judged by the deal's
// participants. The choices are handed in by calling handleDataWhenBack directly, as a picker
// would.
TEST_F(PaymentForm, TheOwnerRuleAsATable)
{
    // The deal without an owner: nothing happens.
    auto* form = openCreate(kManager, deal(QStringLiteral("2026-10-01"), false));
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tapRow(form, 5));
    // Time for a wrongly opened picker to appear before the form is checked to be on top.
    pump(200);
    EXPECT_EQ(crmTop(), form);

    // The deal's owner: the company picker, single choice, his own choice locked.
    form->OpportunityModel = deal();
    ASSERT_TRUE(tapRow(form, 5));
    auto* company = crmTopIs<ZQCompanyContactListController>();
    ASSERT_NE(company, nullptr);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));

    // A participant picked becomes the owner at once.
    auto sales = Colleagues::peopleOf(form->OpportunityModel->RelUsers()).first();
    form->handleDataWhenBack(sales);
    EXPECT_EQ(form->infoModel->OwnerID(), sales);
    // Someone else is asked about; "取消" keeps the owner, "确定" takes him.
    auto stranger = std::make_shared<ZQContactModel>();
    stranger->setID(QStringLiteral("u-stranger"));
    form->handleDataWhenBack(stranger);
    ASSERT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("提示"); }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("所选择的负责人不是该生意的参与人，需要选择他并同步添加到生意参与人吗？"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-owner-confirmation.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    pump(100);
    EXPECT_EQ(form->infoModel->OwnerID(), sales);
    form->handleDataWhenBack(stranger);
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return form->infoModel->OwnerID() == stranger; }));
    // Confirming sets the payment's owner but leaves the participants held by the form at one; the
    // stranger is not added to them here.
    EXPECT_EQ(form->OpportunityModel->RelUsers()->size(), 1);
    // The deal's owner missing from the participants picking himself is asked too.
    auto self = std::make_shared<ZQContactModel>();
    self->setID(managerId());
    form->handleDataWhenBack(self);
    ASSERT_TRUE(pumpUntil([&] { return !driver.alertMessage().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
}

// A user who does not own the deal gets the people of the deal to choose from, not the company's.
TEST_F(PaymentForm, SomeoneElseChoosesAmongTheDealsOwnerAndParticipants)
{
    auto* form = openCreate(kSalesperson);
    ASSERT_NE(form, nullptr);
    ASSERT_TRUE(tapRow(form, 5));
    auto* picker = crmTopIs<ZQJoinPeopleListViewController>();
    ASSERT_NE(picker, nullptr);
    EXPECT_EQ(picker->title(), QStringLiteral("参与人"));
    // The deal's owner comes first, then the participants. The picker's ownerID is the payment's
    // present owner, here the user who opened the form, and not the owner of the deal.
    ASSERT_EQ(picker->joinSource.size(), 2);
    EXPECT_EQ(picker->joinSource.at(0)->ID(), managerId());
    EXPECT_EQ(picker->joinSource.at(1)->ID(), salesId());
    EXPECT_EQ(picker->ownerID->ID(), salesId());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-owner-picker.png")).isEmpty());
    // The manager's row: the check moves, and 0.1 s later he comes back.
    UITableViewCell* managerRow = nullptr;
    // Searched by the name shown, since the rows are spread over sections by initial.
    for (int s = 0; s < picker->tableView()->numberOfSections(); ++s)
        for (int r = 0; r < picker->tableView()->numberOfRowsInSection(s); ++r) {
            auto* c = qobject_cast<ZQJoinPersonListTableViewCell*>(cell(picker->tableView(), r, s));
            if (c && c->nameLable()->text() == managerName())
                managerRow = c;
        }
    ASSERT_NE(managerRow, nullptr);
    ASSERT_TRUE(driver.tap(managerRow));
    // The picker hands the person over after a short delay, so the return is waited for before the
    // owner is read.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == form; }));
    EXPECT_EQ(form->infoModel->OwnerID()->ID(), managerId());
}

// Feeds the picker directly, without the form, to reach names, duplicates and an empty list that
// the standard deal does not have.
TEST_F(PaymentForm, TheOwnerPickerFilesNamesUnderTheirInitials)
{
    ASSERT_TRUE(onCrmTab(kManager));
    struct Person {
        QString name;
        QString key;
    };
    // The first character decides: a Chinese name goes by its pinyin initial, a Latin one by its
    // capital letter, and a digit, a symbol, an emoji or an empty name goes to #.
    const QList<Person> people = {{"张三", "Z"}, {"alice", "A"}, {"3M", "#"}, {QStringLiteral("\u2764朋友"), "#"},
                                  {QStringLiteral("😀"), "#"}, {"", "#"}};
    auto* picker = make<ZQJoinPeopleListViewController>(ZQJoinPeopleListViewController::kResourceName);
    ASSERT_NE(picker, nullptr);
    for (const Person& p : people) {
        SCOPED_TRACE(qPrintable(p.name));
        EXPECT_EQ(ZQJoinPeopleListViewController::sectionKey(p.name), p.key);
        auto person = std::make_shared<ZQContactModel>();
        person->setID(QStringLiteral("id-") + p.name);
        person->setName(p.name);
        picker->joinSource.append(person);
    }
    // The owner listed twice, both checked.
    picker->joinSource.append(picker->joinSource.first());
    picker->ownerID = recordCast<ZQContactModel>(RecordPtr(picker->joinSource.first()));
    std::shared_ptr<ZQPersonModel> handed;
    int calls = 0;
    picker->returnPerson([&](const ZQJoinPeopleListViewController::Person& p) { handed = p, ++calls; });
    ASSERT_EQ(push(picker), picker);
    const QStringList keys = picker->sectionTitleArray();
    EXPECT_TRUE(keys.contains(QString::fromLatin1(UITableView::kIndexSearch)));
    // Compared as sets, so this pins which keys exist and leaves their order open.
    EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
              (QSet<QString>{"A", "Z", "#", QString::fromLatin1(UITableView::kIndexSearch)}));
    // The four are 3M, the name that begins with a heart, the emoji and the empty name.
    EXPECT_EQ(picker->dataDic().value("#").size(), 4);
    EXPECT_EQ(picker->dataDic().value("Z").size(), 2);
    // The nameless one reads "#" but his record keeps its empty name.
    EXPECT_EQ(picker->joinSource.at(5)->Name(), QString());
    UITableView* table = picker->tableView();
    EXPECT_EQ(table->sectionIndexColor(), Style::rgba(22, 182, 137));
    // Section 0 belongs to the search symbol and has no header; the lettered sections after it
    // have one of 22.
    EXPECT_EQ(table->rectForHeaderInSection(0).height(), 0);
    for (int s = 1; s < table->numberOfSections(); ++s)
        EXPECT_EQ(table->rectForHeaderInSection(s).height(), 22) << s;
    const int z = int(keys.indexOf("Z"));
    ASSERT_GE(z, 0);
    for (int r = 0; r < 2; ++r) {
        auto* c = qobject_cast<ZQJoinPersonListTableViewCell*>(cell(table, r, z));
        ASSERT_NE(c, nullptr);
        EXPECT_TRUE(c->selectedButton()->isSelected());
        EXPECT_EQ(c->contentLable()->text(), QStringLiteral("未设置部门|未设置职位"));
        EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(z, r)).height(), 60);
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-owner-picker-index.png")).isEmpty());
    const int a = int(keys.indexOf("A"));
    ASSERT_TRUE(driver.tap(cell(table, 0, a)));
    // Must be read right after the tap: the handler is not called at once but a moment later, and
    // then exactly once.
    EXPECT_EQ(calls, 0);
    ASSERT_TRUE(pumpUntil([&] { return calls == 1; }));
    EXPECT_EQ(handed->Name(), QStringLiteral("alice"));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != picker; }));

    // No candidates: only the search symbol's empty section. "取消" hands nothing.
    auto* empty = make<ZQJoinPeopleListViewController>(ZQJoinPeopleListViewController::kResourceName);
    int none = 0;
    empty->returnPerson([&](const ZQJoinPeopleListViewController::Person&) { ++none; });
    ASSERT_EQ(push(empty), empty);
    EXPECT_EQ(empty->sectionTitleArray(), QStringList{QString::fromLatin1(UITableView::kIndexSearch)});
    EXPECT_EQ(empty->tableView()->numberOfRowsInSection(0), 0);
    // Leaves the picker as its cancel button does; the handler's counter must stay at 0 once the
    // picker is gone.
    empty->goBack();
    ASSERT_TRUE(pumpUntil([&] { return crmTop() != empty; }));
    EXPECT_EQ(none, 0);
}

// The form is popped while its save is still on the way. The answer must nevertheless reach the
// handler and both lists, though no form is on the screen.
TEST_F(PaymentForm, ASaveAnsweredAfterTheFormWentStillReachesTheOpenerAndTheLists)
{
    auto* form = openEdit();
    ASSERT_NE(form, nullptr);
    NotificationSpy payments(QStringLiteral("refreshPaymentList"));
    NotificationSpy mine(QStringLiteral("refreshMyPaymentList"));
    int handed = 0;
    // A proper call, with a payment and mode 1, adds 1 and a wrong one adds 100, so the sum is 1
    // only after exactly one proper call.
    form->returnPaymentInfo([&](const std::shared_ptr<ZQAddPaymentResultDataModel>& p, quint64 mode) {
        handed += p && mode == 1 ? 1 : 100;
    });
    // The save is started directly and the form popped at once without animation, leaving the
    // answer no chance to be handled in between. The form is not used after the pop.
    form->addPayment();
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(settled());
    ASSERT_TRUE(pumpUntil([&] { return handed == 1; }));
    EXPECT_EQ(payments.count(), 1);
    EXPECT_EQ(mine.count(), 1);
}

// The limit counts weight, not characters, so a Chinese text reaches it at half the length.
TEST_F(PaymentForm, ARemarkOverTheLimitIsCutWhileTyping)
{
    auto* form = openCreate();
    ASSERT_NE(form, nullptr);
    auto* remark = qobject_cast<ZQPaymentInputTableViewCell*>(cell(form->tableView(), 6));
    ASSERT_NE(remark, nullptr);
    EXPECT_EQ(remark->rechTextView()->limitCount(), QStringLiteral("200"));
    ASSERT_TRUE(driver.tap(remark->rechTextView()));
    // 120 characters of weight 2 make 240. Cut to the limit of 200, that leaves 100 characters,
    // the size expected in the model once the editing has ended.
    ASSERT_TRUE(driver.commit(remark->rechTextView(), QString(120, QChar(0x56DE))));
    EXPECT_EQ(ZQLength::weightedLength(remark->rechTextView()->text()), 200);
    form->view()->endEditing(true);
    EXPECT_EQ(form->infoModel->Description().size(), 100);
}

} // namespace
