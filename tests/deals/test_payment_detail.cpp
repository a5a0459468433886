// The payment detail in the whole client, against the fake back end: its
// rows, the owner's menu, deleting, leaving, and the edit's hand-back.
#include "PaymentAppTest.h"
#include "deals/ZQPaymentInfoTableViewCell.h"
#include "deals/ZQPaymentPersonTableViewCell.h"
#include "deals/ZQPaymentRequest.h"
#include "records/ZQRecordMapper.h"
#include "shell/ZQNavChooseView.h"
#include "ui/NSAttributedString.h"
#include "ui/Style.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPresenter.h"
#include "ui/UIScreen.h"

#include <gtest/gtest.h>

namespace {

// Opens the detail of one of two seeded payments as a chosen user and follows what the screen, the
// fake back end and the notices do. The payment's owner decides whether the menu button exists,
// and editing and deleting start from that menu. A saved edit comes back through the form's
// backPaymentInfo callback and is shown without a new load, while a deletion goes to the back end
// and, once accepted, is reported by both a callback and the refreshPaymentList notice. Checks
// that something did not happen mostly let requests settle or the event loop run first. The last
// test needs no client and hands values straight to a text cell.
const QString kGetPath = QString::fromLatin1(CrmModel::kPaymentGetPath);
const QString kDeletePath = QString::fromLatin1(CrmModel::kPaymentDeletePath);

// Each test starts with two payments of the same deal, b01p1 owned by the manager and b01p2 by the
// salesperson, so that rights can be told apart by payment while the deal stays the same.
class PaymentDetail : public PaymentAppTest {
protected:
    void SetUp() override
    {
        // This override replaces the base version, so the base set-up has to be called by hand,
        // and before the fake is given its payments.
        PaymentAppTest::SetUp();
        auto payments = CrmModel::numberedPayments(2, kWonDeal, managerId(), managerName());
        // These raw codes are what the row texts are checked against: stage 3 reads 第3期, invoice
        // type 1 reads 已开票 and type 4 reads 电汇.
        payments[0].stage = QStringLiteral("3");
        payments[0].invoiceType = QStringLiteral("1");
        payments[0].amount = QStringLiteral("1200.5");
        payments[0].type = QStringLiteral("4");
        payments[0].description = QStringLiteral("首付款");
        // The deal's owner (the manager) does not own this one.
        payments[1].ownerId = salesId();
        payments[1].ownerName = QStringLiteral("赵销售");
        payments[1].invoiceType = QStringLiteral("0");
        // The missing remark makes row 5 fall back to its hint text. The amount is left as
        // numbered, 2000, which the refused edit relies on later.
        payments[1].description = QString();
        crm.setPayments(payments);
    }
    static QString textOfRow(ZQPaymentInfoViewController* detail, int row)
    {
        // Row 4 holds a cell of another class, so the cast fails there and the result is a null
        // string. Comparing with QString() does not tell null from empty.
        auto* c = qobject_cast<ZQPaymentInfoTableViewCell*>(cell(detail->tableView(), row));
        return c ? c->h_lable()->text() : QString();
    }
    static QColor colourOfRow(ZQPaymentInfoViewController* detail, int row)
    {
        auto* c = qobject_cast<ZQPaymentInfoTableViewCell*>(cell(detail->tableView(), row));
        return c ? c->h_lable()->textColor() : QColor();
    }
    bool loaded(ZQPaymentInfoViewController* detail)
    {
        // The record alone is not enough to go on: requests that are still running must settle
        // too, or they could change the screen in the middle of a test.
        return pumpUntil([detail] { return detail->infoModel() != nullptr; }) && settled();
    }
    UIView* menuButton() const { return driver.findByTag(ZQPaymentInfoViewController::kMenuButtonTag); }
    // The menu is looked up in the navigation controller's view, not in the detail's own. It would
    // therefore not vanish with the detail by itself and has to be taken off when the screen is
    // left.
    UIView* menu() const { return crmNavigation()->view()->viewWithTag(1111); }
};

TEST_F(PaymentDetail, TheRowsShowThePaymentAsLoaded)
{
    auto* detail = openDetail(QStringLiteral("b01p1"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    EXPECT_EQ(*nthParam(CrmModel::kPaymentGetPath, 1), (QJsonObject{{"opportunityID", "b01"}, {"ID", "b01p1"}}));
    EXPECT_EQ(detail->navigationItem()->title(), QStringLiteral("2026-11-02"));
    struct Row {
        QString text;
        QString colour;
        QString icon;
    };
    // The list index is the row number. The empty entry keeps row 4 in place for the owner, whose
    // cell has other parts and is checked after the loop.
    const QList<Row> rows = {{"第3期", "#231815", "list_img_106_n"},
                             {"已开票", "#231815", "list_img_107_n"},
                             {"1200.5", "#1cbf9b", "list_img_3"},
                             {"电汇", "#231815", "list_img_108_n"},
                             {},
                             {"首付款", "#231815", "list_img_109_n"}};
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // The remark row measures its text (one line of this font measures 21).
        EXPECT_EQ(detail->tableView()->rectForRowAtIndexPath(IndexPath(0, i)).height(),
                  i == 5 ? ZQPaymentInfoViewController::remarkRowHeight(
                               ZQPaymentInfoViewController::measureRemark(QStringLiteral("首付款")))
                         : 47);
        // The height above is still checked for the owner's row; only its text, colour and icon
        // are skipped.
        if (i == 4)
            continue;
        EXPECT_EQ(textOfRow(detail, i), rows.at(i).text);
        EXPECT_EQ(colourOfRow(detail, i), Style::colorFromHex(rows.at(i).colour));
        auto* c = qobject_cast<ZQPaymentInfoTableViewCell*>(cell(detail->tableView(), i));
        EXPECT_EQ(c->h_imgview()->image().image(), UIImage::imageNamed(rows.at(i).icon).image());
    }
    auto* owner = qobject_cast<ZQPaymentPersonTableViewCell*>(cell(detail->tableView(), 4));
    ASSERT_NE(owner, nullptr);
    EXPECT_TRUE(owner->h_arrow()->isHidden());
    EXPECT_EQ(owner->h_photoImg()->cornerRadius(), 15);
    // The same picture stands here before any payment has loaded.
    EXPECT_EQ(owner->h_photoImg()->image().image(), UIImage::imageNamed(QStringLiteral("bg_img_44")).image());
    EXPECT_EQ(owner->h_imgview()->image().image(), UIImage::imageNamed(QStringLiteral("list_img_8")).image());
}

TEST_F(PaymentDetail, WithoutARemarkTheRowReadsTheHintAndATallRemarkGrowsTheRow)
{
    // The salesperson owns b01p2, and only the owner gets the menu that this test uses further
    // down to reach the form.
    auto* detail = openDetail(QStringLiteral("b01p2"), kSalesperson);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    EXPECT_EQ(textOfRow(detail, 1), QStringLiteral("未开票"));
    EXPECT_EQ(textOfRow(detail, 5), QStringLiteral("备注"));
    EXPECT_EQ(colourOfRow(detail, 5), Style::colorFromHex(QStringLiteral("#999999")));
    EXPECT_EQ(detail->tableView()->rectForRowAtIndexPath(IndexPath(0, 5)).height(), 47);

    struct Height {
        double measured;
        double row;
    };
    // Up to a measured 20 the row keeps the common height of 47; above that it is the measured
    // height plus 25. So 20.5 gives 45.5, which is lower than the row for 20, and a single line
    // measuring 21 gives 46.
    for (const Height& h : {Height{0, 47}, Height{20, 47}, Height{20.5, 45.5}, Height{60, 85}}) {
        SCOPED_TRACE(h.measured);
        EXPECT_EQ(ZQPaymentInfoViewController::remarkRowHeight(h.measured), h.row);
    }
    const QString longRemark = QStringLiteral("这笔回款分三次到账，第一次为预付款，第二次为验收款，第三次为质保金，请财务按合同核对。");
    const double measured = ZQPaymentInfoViewController::measureRemark(longRemark);
    ASSERT_GT(measured, 20);
    // The remark is set on a copy, so the detail can learn of it only through the callback below
    // and not through a shared record.
    auto edited = detail->infoModel()->copy();
    edited->setDescription(longRemark);
    // Through the edit's hand-back, as the form gives it.
    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return menu() != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("编辑回款")));
    auto* shownForm = crmTopIs<ZQCreateRefundViewController>();
    ASSERT_NE(shownForm, nullptr);
    // The callback is called directly, without a save, so nothing is sent to the back end. The
    // detail has to take the record over while the form still covers it.
    shownForm->backPaymentInfo()(edited, 1);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == detail; }));
    // Measured above 20, the long remark takes the measured height plus 25.
    EXPECT_EQ(detail->tableView()->rectForRowAtIndexPath(IndexPath(0, 5)).height(), measured + 25);
    EXPECT_EQ(textOfRow(detail, 5), longRemark);
}

TEST_F(PaymentDetail, BeforeTheLoadAndAfterAFailedOneOnlyIconsShowAndNoMenu)
{
    // The failure has to be scripted before the detail opens, since opening it sends the load.
    crm.failNext(kGetPath);
    auto* detail = openDetail(QStringLiteral("b01p1"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(backend.waitForRequest(kGetPath).has_value());
    ASSERT_TRUE(settled());
    // A menu button or a record that came late would be missed without this extra run of the event
    // loop.
    pump(100);
    EXPECT_EQ(detail->infoModel(), nullptr);
    EXPECT_EQ(menuButton(), nullptr);
    // Row 4 is left out because it has no text label of this kind; its picture is checked after
    // the loop.
    for (int i : {0, 1, 2, 3, 5}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(textOfRow(detail, i), QString());
        auto* c = qobject_cast<ZQPaymentInfoTableViewCell*>(cell(detail->tableView(), i));
        EXPECT_FALSE(c->h_imgview()->image().image().isNull());
    }
    auto* owner = qobject_cast<ZQPaymentPersonTableViewCell*>(cell(detail->tableView(), 4));
    EXPECT_EQ(owner->h_photoImg()->image().image(), UIImage::imageNamed(QStringLiteral("bg_img_44")).image());
}

TEST_F(PaymentDetail, OnlyThePaymentsOwnerGetsTheMenuNotTheDealsOwner)
{
    struct Case {
        QString payment;
        QString phone;
        bool menu;
    };
    // The manager owns the deal and b01p1; the salesperson owns b01p2.
    for (const Case& c : {Case{"b01p1", kManager, true}, Case{"b01p2", kManager, false}}) {
        SCOPED_TRACE(c.payment.toStdString());
        auto* detail = openDetail(c.payment, c.phone);
        ASSERT_NE(detail, nullptr);
        ASSERT_TRUE(loaded(detail));
        // The button is expected to be absent in one case, so a late one gets time to appear
        // before the check.
        pump(50);
        EXPECT_EQ(menuButton() != nullptr, c.menu);
        if (c.menu) {
            auto* button = qobject_cast<UIButton*>(menuButton());
            EXPECT_EQ(button->backgroundImageForState(UIControl::StateNormal).image(),
                      UIImage::imageNamed(QStringLiteral("nav_img_5_nn")).image());
        }
        // The next case signs in as needed and opens its own detail, so the stack goes back to its
        // root first.
        crmNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    }
}

TEST_F(PaymentDetail, TheMenuOpensClosesAndGoesWithTheScreen)
{
    auto* detail = openDetail(QStringLiteral("b01p1"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    UINavigationBar* bar = crmNavigation()->navigationBar();
    const QString colourKey = QString::fromLatin1(kForegroundColorAttributeName);
    // The detail changes the bar it shares with the other screens: translucent with a white title
    // while it shows. The end of the test checks that both are put back.
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->titleTextAttributes().value(colourKey).value<QColor>(), Style::whiteColor());

    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    auto* open = qobject_cast<ZQNavChooseView*>(menu());
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open, detail->iNavChooseV());
    EXPECT_EQ(open->frame().x(), UIScreen::mainScreen().bounds().width() - 140);
    EXPECT_EQ(open->frame().y(), 60);
    EXPECT_TRUE(driver.findByText(QStringLiteral("编辑回款")));
    EXPECT_TRUE(driver.findByText(QStringLiteral("删除回款")));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-detail-menu.png")).isEmpty());
    // The same button closes the menu when it is open, and a further tap opens it again.
    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return menu() == nullptr; }));

    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return menu() != nullptr; }));
    // The screen is left with the menu still open on purpose, to see that leaving takes the menu
    // off the navigation view too.
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->titleTextAttributes().value(colourKey).value<QColor>(), Style::blackColor());
}

TEST_F(PaymentDetail, DeletingAsksFirstThenGoesBackAndToastsHalfASecondLater)
{
    // The deal's list is opened below the detail so that there is a screen to return to and one
    // that hears the notice.
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(waitForRows(list->tableView(), 2));
    // The callback captures this list by reference, so it is declared before the detail that is
    // given the callback.
    QList<std::shared_ptr<ZQAddPaymentResultDataModel>> removed;
    auto* detail = openDetail(QStringLiteral("b01p1"), kManager,
                              [&removed](const std::shared_ptr<ZQAddPaymentResultDataModel>& p) { removed.append(p); });
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    // Kept now because the callback is expected to hand over this very record, not an equal one;
    // the shared pointers are compared below.
    const auto shown = detail->infoModel();
    NotificationSpy refresh(QStringLiteral("refreshPaymentList"));

    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("删除回款")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("删除回款")));
    ASSERT_TRUE(pumpUntil([&] { return driver.alertTitle() == QStringLiteral("提示"); }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确定要删除此回款信息？"));
    EXPECT_EQ(driver.alertButtons(), QStringList({QStringLiteral("取消"), QStringLiteral("确定")}));
    // Choosing an entry closes the menu, so it is gone by the time the question shows.
    EXPECT_EQ(menu(), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("payment-delete-confirm.png")).isEmpty());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // The wait gives a request sent in spite of the refusal time to arrive before the count of 0
    // is checked.
    pump(200);
    EXPECT_EQ(sent(CrmModel::kPaymentDeletePath), 0);
    EXPECT_EQ(crmTop(), detail);

    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("删除回款")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("删除回款")));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    EXPECT_EQ(*nthParam(CrmModel::kPaymentDeletePath, 1), (QJsonObject{{"opportunityID", "b01"}, {"ID", "b01p1"}}));
    // The callback list is checked right after this wait without one of its own, so the callback
    // must have run by the time the notice is seen.
    ASSERT_TRUE(refresh.wait(1));
    ASSERT_EQ(removed.size(), 1);
    EXPECT_EQ(removed.first(), shown);
    // The bound of 400 stays below the half second after which the toast comes, so the next line
    // can still find it missing. A longer bound could let the toast appear first.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }, 400));
    EXPECT_NE(driver.toastText(), QStringLiteral("删除成功"));
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("删除成功"); }));
    // The list heard the notice: page 1 again, without the payment.
    ASSERT_TRUE(waitForRows(list->tableView(), 1));
}

TEST_F(PaymentDetail, ARefusedDeletionChangesNothing)
{
    QList<std::shared_ptr<ZQAddPaymentResultDataModel>> removed;
    auto* detail = openDetail(QStringLiteral("b01p1"), kManager,
                              [&removed](const std::shared_ptr<ZQAddPaymentResultDataModel>& p) { removed.append(p); });
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    NotificationSpy refresh(QStringLiteral("refreshPaymentList"));
    // One scripted refusal is enough, as a single deletion is sent. The call below goes straight
    // to deletePayment, without the menu and the question.
    crm.failNext(kDeletePath, CrmModel::ScriptedError, QStringLiteral("您没有权限"));
    detail->deletePayment();
    ASSERT_TRUE(backend.waitForRequest(kDeletePath).has_value());
    ASSERT_TRUE(settled());
    // This outlasts the half second that a success takes to show its toast, so a delayed effect
    // would have come by now.
    pump(700);
    EXPECT_EQ(refresh.count(), 0);
    EXPECT_TRUE(removed.isEmpty());
    EXPECT_EQ(crmTop(), detail);
    EXPECT_EQ(crm.payments().size(), 2);
}

TEST_F(PaymentDetail, TheFakeRefusesAnotherUsersDeletion)
{
    auto* detail = openDetail(QStringLiteral("b01p2"), kManager);
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    NotificationSpy refresh(QStringLiteral("refreshPaymentList"));
    // The menu is not there; a deletion sent all the same is refused.
    detail->deletePayment();
    // No failure is scripted here: the refusal comes from the fake's own check, because the
    // manager is signed in and b01p2 belongs to the salesperson.
    ASSERT_TRUE(backend.waitForRequest(kDeletePath).has_value());
    ASSERT_TRUE(settled());
    EXPECT_EQ(refresh.count(), 0);
    EXPECT_EQ(crm.payments().size(), 2);
    EXPECT_EQ(crmTop(), detail);
}

TEST_F(PaymentDetail, ADeletionAnsweredAfterTheScreenClosedStillReportsIt)
{
    QList<std::shared_ptr<ZQAddPaymentResultDataModel>> removed;
    auto* detail = openDetail(QStringLiteral("b01p1"), kManager,
                              [&removed](const std::shared_ptr<ZQAddPaymentResultDataModel>& p) { removed.append(p); });
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    NotificationSpy refresh(QStringLiteral("refreshPaymentList"));
    // The hold must be in place before the deletion is sent. It keeps the answer back so that the
    // screen can be closed in between.
    FakeHold* deletion = backend.hold(kDeletePath);
    detail->deletePayment();
    // Waiting until the request is held makes sure that it left before the pop; otherwise closing
    // the screen might come first and the test would show nothing.
    ASSERT_TRUE(deletion->waitHeld());
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmNavigation()->viewControllers().size() == 1; }));
    deletion->release();
    // Notice, callback and toast must all come although the screen has gone, so none of them may
    // depend on the detail still being open. The test does not touch detail after the pop either.
    ASSERT_TRUE(refresh.wait(1));
    EXPECT_EQ(removed.size(), 1);
    EXPECT_EQ(crm.payments().size(), 1);
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("删除成功"); }));
}

TEST_F(PaymentDetail, BackLeavesOutAPaymentFormBelowTheDetail)
{
    auto* list = openDealPayments(kWonDeal);
    ASSERT_NE(list, nullptr);
    auto* form = make<ZQCreateRefundViewController>(ZQCreateRefundViewController::kResourceName);
    ASSERT_EQ(push(form), form);
    auto* detail = openDetail(QStringLiteral("b01p1"));
    ASSERT_NE(detail, nullptr);
    // The stack is now root, list, form and detail. Going back must pass over the form, which
    // leaves the root and the list, hence the size of 2.
    detail->clickBack();
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == list; }));
    EXPECT_EQ(crmNavigation()->viewControllers().size(), 2);
}

TEST_F(PaymentDetail, EditingHandsTheFormACopyAndTakesOnlyTheSavedPaymentBack)
{
    auto* detail = openDetail(QStringLiteral("b01p1"));
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(loaded(detail));
    const auto shown = detail->infoModel();
    // The values are stored apart from the record. Comparing pointers alone would not notice a
    // form that writes into the record the detail shows.
    const QVariantMap before = ZQRecordMapper::keyValues(*shown);
    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("编辑回款")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("编辑回款")));
    auto* form = crmTopIs<ZQCreateRefundViewController>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->refund, 1u);
    EXPECT_EQ(form->opportunityID, kWonDeal);
    ASSERT_TRUE(form->infoModel);
    // Another object with equal values proves a copy. The deal, in contrast, is handed over as the
    // same object, as the pointer comparison further down shows.
    EXPECT_NE(form->infoModel, shown);
    EXPECT_EQ(ZQRecordMapper::keyValues(*form->infoModel), before);
    EXPECT_EQ(form->OpportunityModel, shown->OpportunityID());
    EXPECT_EQ(form->navigationItem()->title(), QStringLiteral("编辑回款"));

    // The form's changes stay in its copy when it is left without saving.
    form->infoModel->setAmount(QStringLiteral("9"));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确定放弃此次编辑？"); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == detail; }));
    EXPECT_EQ(detail->infoModel(), shown);
    EXPECT_EQ(ZQRecordMapper::keyValues(*detail->infoModel()), before);
    EXPECT_EQ(textOfRow(detail, 2), QStringLiteral("1200.5"));

    // A save hands back a payment now owned by the salesperson: shown as
    // it comes, without a new load, and the menu goes.
    ASSERT_TRUE(driver.tapTag(ZQPaymentInfoViewController::kMenuButtonTag));
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("编辑回款")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("编辑回款")));
    form = crmTopIs<ZQCreateRefundViewController>();
    ASSERT_NE(form, nullptr);
    // Counted before the hand-back, so that an equal count at the end proves that the detail did
    // not load the payment again.
    const int loads = sent(CrmModel::kPaymentGetPath);
    // This is the form's own copy, and the detail is expected to keep this same object from now
    // on, which is why the pointers are compared below.
    auto saved = form->infoModel;
    saved->setAmount(QStringLiteral("800"));
    auto owner = std::make_shared<ZQContactModel>();
    owner->setID(salesId());
    saved->setOwnerID(owner);
    form->backPaymentInfo()(saved, 1);
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == detail; }));
    EXPECT_EQ(detail->infoModel(), saved);
    EXPECT_EQ(textOfRow(detail, 2), QStringLiteral("800"));
    // The manager is still signed in but no longer owns the payment, so the button must go when
    // the new record is taken over and not only at a load.
    EXPECT_EQ(menuButton(), nullptr);
    EXPECT_EQ(sent(CrmModel::kPaymentGetPath), loads);
}

// The fake numbers new payments, keeps what is saved and refuses an edit by
// anyone but the payment's owner.
TEST_F(PaymentDetail, TheFakeNumbersNewPaymentsAndRefusesAnotherUsersEdit)
{
    // The detail itself is not used further. Opening it brings up the client in the manager's
    // session, under which the requests below are sent.
    ASSERT_NE(openDetail(QStringLiteral("b01p1")), nullptr);
    struct Answer {
        QVariant result;
        std::optional<Error> error;
        bool done = false;
    };
    // An empty id leaves the ID unset and so asks for a new payment; any other id edits that
    // payment. The owner sent is the manager in both cases.
    const auto save = [&](const QString& id, const QString& amount) {
        auto data = std::make_shared<ZQAddPaymentDataParamsModel>();
        if (!id.isEmpty())
            data->setID(id);
        data->setAmount(amount);
        data->setOwnerID(managerId());
        data->setType(QStringLiteral("2"));
        auto param = std::make_shared<ZQAddPaymentParamsModel>();
        param->setOpportunityID(kWonDeal);
        param->setData(data);
        // Both callbacks share ownership of the answer, so one that arrives after the wait has
        // given up still writes into a living object.
        auto answer = std::make_shared<Answer>();
        ZQPaymentRequest::addPayment(
            param, [answer](const QVariant& r) { answer->result = r, answer->done = true; },
            [answer](const std::optional<Error>& e) { answer->error = e, answer->done = true; });
        // The outcome of the wait is not checked here. After a timeout the copy holds neither
        // result nor error, and the assertions on it fail.
        pumpUntil([answer] { return answer->done; });
        return *answer;
    };
    const Answer created = save(QString(), QStringLiteral("5,000.5"));
    // The amount is sent with a grouping comma and comes back without it: 5,000.5 is kept as
    // 5000.5. The stage is one above the highest, 3 + 1 = 4, where counting the two payments would
    // give 3.
    const auto payment = recordCast<ZQAddPaymentResultDataModel>(created.result);
    ASSERT_TRUE(payment);
    EXPECT_EQ(payment->ID(), QStringLiteral("pm1"));
    // After instalments 3 (b01p1) and 2 (b01p2).
    EXPECT_EQ(payment->Stage(), QStringLiteral("4"));
    EXPECT_EQ(payment->Amount(), QStringLiteral("5000.5"));
    EXPECT_EQ(payment->OwnerID()->ID(), managerId());

    const Answer refused = save(QStringLiteral("b01p2"), QStringLiteral("1"));
    ASSERT_TRUE(refused.error.has_value());
    EXPECT_EQ(refused.error->code, CrmModel::ScriptedError);
    // The second payment still has its first amount and not the 1 that was sent, so the refused
    // edit left nothing behind.
    EXPECT_EQ(crm.payments().at(1).amount, QStringLiteral("2000"));
    // Whatever is still presented is taken down before the test ends.
    UIPresenter::sharePresenter().dismissAllForTesting();
}

// A text row sets nothing without a payment, for the owner's row 4 or for
// an index past the last row; the method row reads the code as a number.
TEST(PaymentInfoCell, SetsNothingOutsideItsRows)
{
    auto payment = std::make_shared<ZQAddPaymentResultDataModel>();
    // No method has the code 9, so row 3 has an empty text but still gets its icon.
    payment->setType(QStringLiteral("9"));
    payment->setStage(QStringLiteral("2"));
    struct Case {
        bool withPayment;
        qint64 index;
        QString text;
    };
    // The expected text also tells whether an icon is expected. QString() is null and stands for a
    // row that is left alone, while QStringLiteral("") is empty but not null and stands for a row
    // that is filled with no text.
    for (const Case& c : {Case{false, 0, QString()}, Case{true, 4, QString()}, Case{true, 6, QString()},
                          Case{true, -1, QString()}, Case{true, 0, QStringLiteral("第2期")},
                          Case{true, 3, QStringLiteral("")}}) {
        SCOPED_TRACE(c.index);
        std::unique_ptr<ZQPaymentInfoTableViewCell> cell(ZQPaymentInfoTableViewCell::load());
        ASSERT_TRUE(cell);
        cell->showData(c.withPayment ? payment : nullptr, c.index);
        // This comparison treats null and empty alike, so the icon check on the next line is what
        // tells an untouched row from the one with the unknown code.
        EXPECT_EQ(cell->h_lable()->text(), c.text);
        EXPECT_EQ(cell->h_imgview()->image().image().isNull(), c.text.isNull());
    }
}

} // namespace
