// The home screen's company panel and quick actions in the whole client
// against the fake account platform and CRM service.
#include "HomeAppTest.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "briefing/CreateBriefingViewController.h"
#include "contacts/ZQNewContactViewController.h"
#include "customers/ZQCustomerViewController.h"
#include "deals/ZQCreatBusiInputViewController.h"
#include "device/ABAddressBook.h"
#include "device/ABAddressBookPicker.h"
#include "device/CLLocationManager.h"
#include "device/CameraDevice.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "foundation/AppConfig.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderLeftAndRightView.h"
#include "home/ZQHomeUpMenuView.h"
#include "kits/addressbook/ZQAdressBook.h"
#include "kits/briefingviews/BriefingView.h"
#include "records/CRMUser.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQFrontPageParamModel.h"
#include "server/TarnUserManager.h"
#include "shell/ZQNavigationController.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIImage.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UIWindow.h"

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Three companies beside kCompany, one for each state a panel row can be in: joined and usable,
// joined without CRM, and applied for but not yet accepted.
const QString kOtherCompany = QStringLiteral("62");
const QString kClosedCompany = QStringLiteral("63");
const QString kPendingCompany = QStringLiteral("64");
const QString kSwitchPath = QString::fromLatin1(AccountPlatformModel::kSwitchSpacePath);
const QString kRevokePath = QString::fromLatin1(AccountPlatformModel::kRevokeJoinPath);

// The fixture gives kSalesperson a company panel of four rows, which the tests address by number:
// 0 is kCompany, 1 kOtherCompany, 2 kClosedCompany and 3 kPendingCompany. A company added in SetUp
// can shift these numbers. The helpers below open the two panels and read them through the same
// taps a user makes.
class HomePanels : public HomeAppTest {
protected:
    void SetUp() override
    {
        HomeAppTest::SetUp();
        platform.addCompany(kOtherCompany, QStringLiteral("青禾物流"));
        platform.addCompany(kClosedCompany, QStringLiteral("青禾咨询")).crmOpened = false;
        // Bound by reference so that the name set below reaches the platform's own record; the
        // alert for a pending application quotes it as the administrator to wait for.
        AccountPlatformModel::Company& pending = platform.addCompany(kPendingCompany, QStringLiteral("远山建材"));
        pending.adminName = QStringLiteral("刘主管");
        platform.addMembership(kSalesperson, kOtherCompany);
        platform.addMembership(kSalesperson, kClosedCompany);
        platform.addApplication(kSalesperson, kPendingCompany);
    }
    UIWindow* window() const { return home()->view()->uiWindow(); }
    UIBarButtonItem* companyItem() const { return home()->navigationItem()->leftBarButtonItem(); }
    // Taps the bar item and waits until the panel exists and is not hidden. Null means there was
    // no item, the tap failed or no panel came. The outcome of the wait is not reported, so a
    // returned panel alone does not prove that it is visible. Closing hides the panel rather than
    // destroying it, so a second call is expected to give the same object.
    ZQHomeRecorderLeftAndRightView* openCompanies()
    {
        UIView* item = companyItem() ? companyItem()->customView() : nullptr;
        if (!item || !driver.tap(item))
            return nullptr;
        pumpUntil([this] { return home()->h_RecorderLeftView && !home()->h_RecorderLeftView->isHidden(); });
        return home()->h_RecorderLeftView;
    }
    // Reads section 0 from top to bottom and adds a star to a name whose arrow button is selected,
    // so the current company reads 青禾贸易*. A row without the expected cell gives an empty entry
    // instead of being skipped, which keeps list positions equal to row numbers.
    QStringList rowNames(ZQHomeRecorderLeftAndRightView* panel) const
    {
        QStringList names;
        for (int row = 0; row < panel->h_tableView()->numberOfRowsInSection(0); ++row) {
            auto* c = qobject_cast<ZQHomeRecorderLeftViewTableViewCell*>(cell(panel->h_tableView(), row));
            names.append(c ? c->H_leftLable()->text() + (c->h_arrowButton()->isSelected() ? "*" : "") : QString());
        }
        return names;
    }
    bool tapPlus() { return driver.tap(home()->plusButton()); }
    // Leaves a form, giving up what it holds.
    bool leaveForm()
    {
        if (!driver.back())
            return false;
        // Going back either raises a confirmation or returns home directly, depending on what the
        // form holds. The wait ends on whichever comes first, and the alert is answered only if
        // there is one.
        pumpUntil([this] { return !driver.alertTitle().isEmpty() || homeTop() == home(); }, 2000);
        if (!driver.alertTitle().isEmpty())
            driver.answerAlert(QStringLiteral("确定"));
        // Both ways out are judged by the same result: home is the top screen again.
        return pumpUntil([this] { return homeTop() == home(); });
    }
    // Finds a quick action by its tag. In these tests 1111 is the customer form, 1112 the business
    // form, 1113 the contact sheet, 1114 the card, 1115 the briefing sheet and 1116 the check-in.
    // A null panel gives null, so callers may pass the home screen's current panel without
    // checking it first.
    static UIButton* menuButton(ZQHomeRecorderLeftAndRightView* panel, int tag)
    {
        if (!panel)
            return nullptr;
        for (UIButton* button : panel->upMenuView()->buttons())
            if (button->tag() == tag)
                return button;
        return nullptr;
    }
};

TEST_F(HomePanels, TheCompanyPanelListsCompaniesThenApplicationsAndMarksTheCurrentOne)
{
    signInHome(kSalesperson);
    ASSERT_NE(companyItem(), nullptr);
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    // The panel hangs on the window and not on the home view, which lets it start at y 0 and cover
    // the navigation bar too.
    EXPECT_EQ(panel->superview(), window());
    EXPECT_EQ(panel->frame(), QRectF(0, 0, 320, 568));
    EXPECT_EQ(panel->backgroundColor(), QColor::fromRgbF(0, 0, 0, 0.5));
    // The parts tile the window: 64 for the header plus 504 for the table make 568 down, and 250
    // for the table plus 70 for the strip make 320 across.
    EXPECT_EQ(panel->h_tableView()->frame(), QRectF(0, 64, 250, 504));
    EXPECT_EQ(panel->h_topView()->frame(), QRectF(0, 0, 250, 64));
    EXPECT_EQ(panel->closeButton()->frame(), QRectF(10, 25, 35, 35));
    EXPECT_EQ(panel->closeButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("nav_img_16_h"));
    EXPECT_EQ(panel->stripButton()->frame(), QRectF(250, 0, 70, 568));
    EXPECT_EQ(panel->h_tableView()->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 45);
    // Comparing the whole list checks the order and also that no row but the first carries the
    // star.
    EXPECT_EQ(rowNames(panel), (QStringList{QStringLiteral("青禾贸易*"), QStringLiteral("青禾物流"),
                                            QStringLiteral("青禾咨询"), QStringLiteral("远山建材")}));
    auto* mark = qobject_cast<ZQHomeRecorderLeftViewTableViewCell*>(cell(panel->h_tableView(), 0))->h_arrowButton();
    // The x works out as 320 - 107 = 213, so the 17 wide mark ends at 230, inside the 250 wide
    // table. Down the row it spans 15 to 32 of the 45.
    EXPECT_EQ(mark->frame(), QRectF(320 - 107, 15, 17, 17));
    EXPECT_EQ(mark->backgroundImageForState(UIControl::StateSelected).name(), QStringLiteral("pic_img_2"));
    ScreenDriver::screenshot(QStringLiteral("home-company-panel.png"));
    // The strip and the close button hide it.
    ASSERT_TRUE(driver.tap(panel->stripButton()));
    ASSERT_TRUE(pumpUntil([panel] { return panel->isHidden(); }));
    // Hiding must not discard the panel: reopening has to show the same object, and the pointer
    // taken earlier stays usable for the close button.
    ASSERT_EQ(openCompanies(), panel);
    ASSERT_TRUE(driver.tap(panel->closeButton()));
    ASSERT_TRUE(pumpUntil([panel] { return panel->isHidden(); }));
}

TEST_F(HomePanels, ACompanyWithoutCrmExplainsItselfAndSendsNothing)
{
    // Row 1 is altered for this one user, while row 2 was closed for its whole company in SetUp.
    // Both have to end in the same explanation.
    platform.setInTarn(kSalesperson, kOtherCompany, QStringLiteral(""));
    signInHome(kSalesperson);
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    for (int row : {1, 2}) {
        SCOPED_TRACE(row);
        // Counts requests to all paths, so the later comparison rules out a switch request as well
        // as any other traffic caused by the tap.
        const int sent = int(backend.requests().size());
        ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, row)));
        ASSERT_TRUE(pumpUntil([this] { return !driver.alertTitle().isEmpty(); }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
        EXPECT_EQ(driver.alertMessage(),
                  QStringLiteral("您所在的企业暂未为您开通Corvane营销使用权限，请联系企业管理员为您开通。"));
        EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("好吧")});
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("好吧")));
        // A request that should not exist cannot be waited for, so the loop runs on briefly before
        // the count is compared.
        pump(50);
        EXPECT_EQ(int(backend.requests().size()), sent);
        // The panel stays open after the alert, which is also what lets the second pass tap its
        // row without opening the panel again.
        EXPECT_FALSE(panel->isHidden());
    }
}

TEST_F(HomePanels, AnOpenCompanySwitchesTheSessionAndTheDashboardReloads)
{
    signInHome(kSalesperson);
    // The spy has to exist before the row is tapped, or a notification posted early would go
    // uncounted.
    NotificationSpy switched(QStringLiteral("switchQzId"));
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    // Signing in has already asked for summaries, so the reload is recognised as one more than
    // this count rather than by an absolute number.
    const int summaries = int(backend.requestsTo(kSummaryPath).size());
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, 1)));
    ASSERT_TRUE(pumpUntil([panel] { return panel->isHidden(); }));
    ASSERT_TRUE(switched.wait(1));
    // The notification has arrived by now, so a switch request must have been recorded and last()
    // has an entry to read.
    EXPECT_EQ(backend.requestsTo(kSwitchPath).last().field(QStringLiteral("qzid")).value_or(QString()), kOtherCompany);
    EXPECT_TRUE(waitForSummaries(summaries + 1));
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginData()->qz_id(), kOtherCompany);
    ASSERT_EQ(openCompanies(), panel);
    // The star moves while the rows keep their places: row 1 gains it and row 0 loses it.
    EXPECT_EQ(rowNames(panel).value(1), QStringLiteral("青禾物流*"));
    EXPECT_EQ(rowNames(panel).value(0), QStringLiteral("青禾贸易"));
}

TEST_F(HomePanels, AFailedSwitchLeavesTheSessionWhereItWas)
{
    signInHome(kSalesperson);
    NotificationSpy switched(QStringLiteral("switchQzId"));
    // The failure is armed before the tap because it applies to the next request on this path.
    platform.failNext(kSwitchPath, AccountPlatformModel::ScriptedError, QStringLiteral("切换失败"));
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, 1)));
    ASSERT_TRUE(backend.waitForRequest(kSwitchPath));
    // The request has been seen but its answer may still be on the way. Draining the traffic and
    // then pumping a little longer gives a wrong notification or session change time to happen
    // before the checks.
    pumpUntil([] { return HttpExchange::inFlight() == 0; });
    pump(100);
    // The panel closes even though the switch fails, so a hidden panel is no sign of success; the
    // notification and the session's company id are.
    EXPECT_TRUE(panel->isHidden());
    EXPECT_EQ(switched.count(), 0);
    EXPECT_EQ(TarnUserManager::shareUserManager().getLoginData()->qz_id(), kCompany);
}

// The same row is tapped twice, once for each answer. Waiting must send nothing and keep all four
// rows; withdrawing must send the request, drop the row at once and also refresh the stored list,
// which is checked by closing and reopening the panel.
TEST_F(HomePanels, APendingApplicationWaitsOrIsWithdrawnAndLeavesTheList)
{
    signInHome(kSalesperson);
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, 3)));
    ASSERT_TRUE(pumpUntil([this] { return !driver.alertTitle().isEmpty(); }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您正在申请加入该企业，请等待管理员刘主管审核或取消申请。"));
    ScreenDriver::screenshot(QStringLiteral("home-company-panel-pending.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("等待审核")));
    pump(50);
    EXPECT_TRUE(backend.requestsTo(kRevokePath).isEmpty());
    EXPECT_EQ(panel->h_arrayList()->size(), 4);

    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, 3)));
    ASSERT_TRUE(pumpUntil([this] { return !driver.alertTitle().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消申请")));
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("取消成功")); }));
    const RecordedRequest revoke = backend.requestsTo(kRevokePath).last();
    EXPECT_EQ(revoke.field(QStringLiteral("qzId")).value_or(QString()), kPendingCompany);
    // The member id sent is the user's muid on the platform, not the kSalesperson key with which
    // the test looks the user up.
    EXPECT_EQ(revoke.field(QStringLiteral("member_id")).value_or(QString()), platform.user(kSalesperson).muid);
    // The row leaves the open panel straight away, before the refreshed list is waited for: 4 - 1
    // = 3.
    EXPECT_EQ(panel->h_tableView()->numberOfRowsInSection(0), 3);
    // The stored list is refreshed: the next showing lacks the application.
    ASSERT_TRUE(backend.waitForRequest(QString::fromLatin1(AccountPlatformModel::kCompanyListPath)));
    // So far the list request has merely been sent. Its answer must land before the panel is shown
    // again, or the reopened list could still be the old one.
    pumpUntil([] { return HttpExchange::inFlight() == 0; });
    // The toast holds the touches while it shows.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    ASSERT_TRUE(driver.tap(panel->closeButton()));
    ASSERT_TRUE(pumpUntil([panel] { return panel->isHidden(); }));
    ASSERT_EQ(openCompanies(), panel);
    EXPECT_EQ(rowNames(panel).size(), 3);
}

// The counterpart of the withdrawal above: the row may go only once the platform has accepted, so
// after a scripted error all four rows must remain.
TEST_F(HomePanels, AFailedWithdrawalKeepsTheRow)
{
    signInHome(kSalesperson);
    platform.failNext(kRevokePath, AccountPlatformModel::ScriptedError, QStringLiteral("撤回失败"));
    ZQHomeRecorderLeftAndRightView* panel = openCompanies();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, panel->h_tableView(), IndexPath(0, 3)));
    ASSERT_TRUE(pumpUntil([this] { return !driver.alertTitle().isEmpty(); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消申请")));
    ASSERT_TRUE(backend.waitForRequest(kRevokePath));
    pumpUntil([] { return HttpExchange::inFlight() == 0; });
    pump(100);
    EXPECT_EQ(panel->h_tableView()->numberOfRowsInSection(0), 4);
}

// --- The quick-action panel ---------------------------------------------------------

TEST_F(HomePanels, ThePlusButtonOpensTheQuickPanelAndClosesIt)
{
    signInHome(kManager);
    // Created after the sign-in, this clock lets the test step through the half-second removal by
    // hand and place a second tap inside it.
    ManualTimerClock clock;
    ASSERT_TRUE(tapPlus());
    ZQHomeRecorderLeftAndRightView* panel = home()->h_RecorderRightView;
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->superview(), window());
    EXPECT_EQ(panel->frame(), QRectF(0, 64, 320, 504));
    EXPECT_EQ(panel->backgroundColor(), QColor::fromRgbF(1, 1, 1, 0.7));
    EXPECT_TRUE(home()->plusButton()->isSelected());
    EXPECT_FALSE(home()->titleView()->isUserInteractionEnabled());
    const QList<UIBarButtonItem*> right = home()->navigationItem()->rightBarButtonItems();
    ASSERT_EQ(right.size(), 2);
    // While the panel is open, the title and this bar item take no touches; both must be given
    // back when it closes, which is checked at the end.
    EXPECT_FALSE(right.at(1)->customView()->isUserInteractionEnabled());
    EXPECT_EQ(panel->upMenuView()->frame().topLeft(), QPointF(275, 0));
    QStringList images;
    for (int tag = 1111; tag <= 1116; ++tag) {
        UIButton* button = menuButton(panel, tag);
        ASSERT_NE(button, nullptr) << tag;
        images.append(button->backgroundImageForState(UIControl::StateNormal).name());
    }
    EXPECT_EQ(images, (QStringList{"btn_231_n", "btn_232_n", "btn_233_n", "btn_234_n", "btn_235_n", "btn_236_n"}));
    ScreenDriver::screenshot(QStringLiteral("home-quick-panel.png"));
    // The plus button again closes it half a second later; a tap meanwhile does no harm.
    ASSERT_TRUE(tapPlus());
    clock.advance(0.2);
    ASSERT_TRUE(tapPlus());
    EXPECT_EQ(home()->h_RecorderRightView, panel);
    // This brings the clock to 0.2 + 0.35 = 0.55 since the closing tap. That is past its half
    // second but short of 0.7, when a removal counted from the second tap would fall due, so the
    // panel must go by the first tap's timer.
    clock.advance(0.35);
    EXPECT_EQ(home()->h_RecorderRightView, nullptr);
    EXPECT_FALSE(home()->plusButton()->isSelected());
    EXPECT_TRUE(home()->titleView()->isUserInteractionEnabled());
    EXPECT_TRUE(right.at(1)->customView()->isUserInteractionEnabled());
    // At 1.05 anything the second tap may have scheduled has run too. It must neither bring a
    // panel back nor select the button again.
    clock.advance(0.5);
    EXPECT_EQ(home()->h_RecorderRightView, nullptr);
    EXPECT_FALSE(home()->plusButton()->isSelected());
}

// Two close calls 0.2 apart could leave two removals, due at 0.5 and 0.7. The first panel is gone
// at 0.6, a second is opened there, and the step to 0.7 shows that a late removal does not take
// the newer panel with it.
TEST_F(HomePanels, ALateRemovalLeavesANewerPanelAndAClearedSelectionClosesWithoutDoubling)
{
    signInHome(kSalesperson);
    ManualTimerClock clock;
    ASSERT_TRUE(tapPlus());
    // A QPointer turns null when its object is destroyed, so the old panel can still be compared
    // and queried later without touching freed memory.
    QPointer<ZQHomeRecorderLeftAndRightView> first = home()->h_RecorderRightView.data();
    home()->rightViewHiden(home()->plusButton());
    clock.advance(0.2);
    home()->rightViewHiden(home()->plusButton());
    clock.advance(0.4);
    ASSERT_EQ(home()->h_RecorderRightView, nullptr);
    ASSERT_TRUE(tapPlus());
    QPointer<ZQHomeRecorderLeftAndRightView> second = home()->h_RecorderRightView.data();
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    clock.advance(0.1);
    EXPECT_EQ(home()->h_RecorderRightView, second);
    EXPECT_EQ(second->superview(), window());
    EXPECT_TRUE(home()->plusButton()->isSelected());
    // The old panel may be deleted already or merely detached from the window; either is accepted,
    // since deletion can come later than removal.
    EXPECT_TRUE(!first || !first->superview());
    // The selection cleared behind the panel's back: a tap closes it, no second one.
    home()->plusButton()->setSelected(false);
    ASSERT_TRUE(tapPlus());
    EXPECT_EQ(home()->h_RecorderRightView, second);
    clock.advance(0.6);
    EXPECT_EQ(home()->h_RecorderRightView, nullptr);
    EXPECT_FALSE(home()->plusButton()->isSelected());
    // Counts the quick panels left on the window. The company panel has the same class and may sit
    // there too, so h_isLeft() keeps it out of the sum.
    int panels = 0;
    for (UIView* child : window()->subviews())
        panels += qobject_cast<ZQHomeRecorderLeftAndRightView*>(child) && !static_cast<ZQHomeRecorderLeftAndRightView*>(child)->h_isLeft();
    EXPECT_EQ(panels, 0);
}

TEST_F(HomePanels, ATapBesideTheMenuClosesItAndTheNewCustomerButtonPushesTheForm)
{
    signInHome(kSalesperson);
    ASSERT_TRUE(tapPlus());
    ZQHomeRecorderLeftAndRightView* panel = home()->h_RecorderRightView;
    ASSERT_NE(panel, nullptr);
    // This point lies inside the panel, which starts at y 64, but well to the left of the menu at
    // x 275, so the tap hits the background and no button.
    driver.tapAt(QPointF(60, 300));
    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    ASSERT_TRUE(tapPlus());
    panel = home()->h_RecorderRightView;
    ASSERT_TRUE(driver.tap(menuButton(panel, 1111)));
    auto* form = qobject_cast<ZQCustomerViewController*>(homeTop());
    // The push may not be finished when the tap returns, so the top screen is looked up afresh on
    // each turn until it is the customer form.
    ASSERT_TRUE(pumpUntil([&] { return (form = qobject_cast<ZQCustomerViewController*>(homeTop())) != nullptr; }));
    EXPECT_TRUE(form->canNotSlideToPop());
    EXPECT_EQ(form->showMode(), 0u);
    // Choosing an action closes the panel as well. The test waits for that because a plus tap with
    // the panel still up would close it instead of opening a new one.
    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    ASSERT_TRUE(leaveForm());
    ASSERT_TRUE(tapPlus());
    ASSERT_TRUE(driver.tap(menuButton(home()->h_RecorderRightView, 1112)));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQCreatBusiInputViewController*>(homeTop()) != nullptr; }));
    EXPECT_TRUE(qobject_cast<ZQCreatBusiInputViewController*>(homeTop())->canNotSlideToPop());
}

// Both sheets are checked for their exact choices in order. The contact sheet is opened twice,
// first to cancel and stay on the home screen, then to create by hand; the briefing sheet is
// followed through one of its four kinds.
TEST_F(HomePanels, TheContactAndBriefingSheetsOpenTheirFormsAndCancelDoesNothing)
{
    signInHome(kSalesperson);
    ASSERT_TRUE(tapPlus());
    ASSERT_TRUE(driver.tap(menuButton(home()->h_RecorderRightView, 1113)));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("手动创建")); }));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("手动创建"), QStringLiteral("通讯录创建"), QStringLiteral("取消")}));
    ScreenDriver::screenshot(QStringLiteral("home-contact-sheet.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Gives a form pushed by mistake time to appear before the home screen is checked to be on top
    // still.
    pump(100);
    EXPECT_EQ(homeTop(), home());
    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    ASSERT_TRUE(tapPlus());
    ASSERT_TRUE(driver.tap(menuButton(home()->h_RecorderRightView, 1113)));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("手动创建")); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("手动创建")));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQNewContactViewController*>(homeTop()) != nullptr; }));
    ASSERT_TRUE(leaveForm());

    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    ASSERT_TRUE(tapPlus());
    ASSERT_TRUE(driver.tap(menuButton(home()->h_RecorderRightView, 1115)));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("发周报")); }));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("发日报"), QStringLiteral("发周报"), QStringLiteral("发月报"),
                                                  QStringLiteral("发年报"), QStringLiteral("取消")}));
    ScreenDriver::screenshot(QStringLiteral("home-briefing-sheet.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("发周报")));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<CreateBriefingViewController*>(homeTop()) != nullptr; }));
}

// The caller hands over a bare controller, and what the home screen presents is a navigation
// controller with that controller on top.
TEST_F(HomePanels, APresentedScreenSitsInANavigationController)
{
    signInHome(kSalesperson);
    auto* screen = new UIViewController;
    home()->presentView(screen);
    ASSERT_TRUE(pumpUntil([this] { return home()->presentedViewController() != nullptr; }));
    auto* navigation = qobject_cast<ZQNavigationController*>(home()->presentedViewController());
    ASSERT_NE(navigation, nullptr);
    EXPECT_EQ(navigation->topViewController(), screen);
}

// Adds the address book and camera ways of making a contact. Each helper starts from the home
// screen and goes through the quick panel.
class HomeContactWays : public HomePanels {
protected:
    void TearDown() override
    {
        // The access answer is static and would outlive this test, so it is put back before the
        // base fixture is taken down.
        ABAddressBook::setAccessGranted(std::nullopt);
        HomePanels::TearDown();
    }
    bool openContactSheet()
    {
        if (!tapPlus() || !driver.tap(menuButton(home()->h_RecorderRightView, 1113)))
            return false;
        return pumpUntil([this] { return driver.alertButtons().contains(QStringLiteral("通讯录创建")); });
    }
    bool openCard()
    {
        // The panel of an earlier action may still be closing. Tapping plus before it has gone
        // would not open the fresh panel whose card button is needed here.
        pumpUntil([this] { return !home()->h_RecorderRightView; });
        return tapPlus() && driver.tap(menuButton(home()->h_RecorderRightView, 1114));
    }
    // Writes a blank white 600 by 360 picture into a folder under the test's data folder and
    // points the camera setting at it. The ASSERT leaves just this method when saving fails; the
    // setting is then not changed and the calling test runs on.
    void provideCamera()
    {
        const QString folder = dataFolder() + QStringLiteral("/camera");
        QDir().mkpath(folder);
        QImage card(600, 360, QImage::Format_RGB32);
        card.fill(Qt::white);
        ASSERT_TRUE(card.save(folder + QStringLiteral("/card.png")));
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder);
    }
    UIViewController* presented() const { return home()->presentedViewController(); }
};

TEST_F(HomeContactWays, TheAddressBookIsAskedHalfASecondLaterAndAPickedPersonPrefillsTheForm)
{
    signInHome(kSalesperson);
    ABAddressBook::setAccessGranted(false);
    ASSERT_TRUE(openContactSheet());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertMessage() == ZQAdressBook::alertMessage(2); }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    // The refusal alert has to be gone before the way is tried again, or it would still be the top
    // alert when the sheet is opened.
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() == nullptr; }));

    ABAddressBook::setAccessGranted(true);
    ABAddressBook book;
    ABPerson person;
    person.lastName = QStringLiteral("张");
    person.firstName = QStringLiteral("三");
    person.phones = {{"mobile", "+8613800000000"}};
    // The person is added and saved before the sheet is opened, so that the picker finds the entry
    // when it appears.
    book.addRecord(person);
    ASSERT_TRUE(book.save());
    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    ASSERT_TRUE(openContactSheet());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("通讯录创建")));
    // 300 ms is still inside the half second that the screen waits after the sheet is answered, so
    // no picker may be up yet; the next wait then sees it arrive.
    pump(300);
    EXPECT_EQ(presented(), nullptr);
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ABPeoplePickerNavigationController*>(presented()) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("张三")));
    ZQNewContactViewController* form = nullptr;
    ASSERT_TRUE(pumpUntil([&] { return (form = qobject_cast<ZQNewContactViewController*>(homeTop())) != nullptr; }));
    EXPECT_TRUE(form->isAddressBook);
    ASSERT_NE(form->paramer, nullptr);
    // The family name comes first and no space is put between the parts: 张 and 三 give 张三.
    EXPECT_EQ(form->paramer->Name(), QStringLiteral("张三"));
    EXPECT_EQ(form->iCreatType, 0u);
    EXPECT_TRUE(form->canNotSlideToPop());
}

TEST_F(HomeContactWays, TheCardWayChecksTheCameraAndTheQuota)
{
    signInHome(kSalesperson);
    ASSERT_TRUE(openCard());
    EXPECT_TRUE(pumpUntil([this] { return driver.toastText().contains(QStringLiteral("该设备不支持拍照")); }));
    // A showing toast holds the touches, so the second attempt has to wait until it has left.
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    provideCamera();
    // Sets the answer to the scan permission question before the second try, so the photo can be
    // taken and used but the scan itself is turned down.
    crm.setCanScan(QStringLiteral("2"));
    ASSERT_TRUE(openCard());
    ASSERT_TRUE(pumpUntil([this] { return driver.findControlByText(QStringLiteral("拍照")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("拍照")));
    ASSERT_TRUE(driver.tap(QStringLiteral("使用照片")));
    ASSERT_TRUE(pumpUntil([this] { return driver.alertMessage() == QStringLiteral("不可以扫描名片"); }));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("知道了")});
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("知道了")));
    EXPECT_EQ(homeTop(), home());
    // The refusal must come before any upload: even with a photo accepted by the user, the scan
    // path is not called.
    EXPECT_TRUE(backend.requestsTo(QString::fromLatin1(CrmModel::kCardScanPath)).isEmpty());
}

// Adds the check-in action, whose outcome depends on the location permission, a delivered position
// and the service's answer.
class HomeCheckIn : public HomePanels {
protected:
    void TearDown() override
    {
        // The authorization answer is static as well, and a refusal left behind would reach later
        // tests.
        CLLocationManager::setAuthorizationAnswer(std::nullopt);
        HomePanels::TearDown();
    }
    bool checkIn()
    {
        // Waits for the panel of the previous check-in to close, then requires that the plus tap
        // really opened one before looking for its button.
        pumpUntil([this] { return !home()->h_RecorderRightView; });
        if (!tapPlus() || !home()->h_RecorderRightView)
            return false;
        return driver.tap(menuButton(home()->h_RecorderRightView, 1116));
    }
    const QString kSign = QString::fromLatin1(CrmModel::kSignPath);
};

TEST_F(HomeCheckIn, OnlyASuccessfulCheckInOpensTheHistory)
{
    signInHome(kSalesperson);
    // Location refused: the tool's message, nothing sent, no history.
    CLLocationManager::setAuthorizationAnswer(CLAuthorizationStatus(2));
    ASSERT_TRUE(checkIn());
    EXPECT_TRUE(pumpUntil([this] { return driver.toastText() == QStringLiteral("定位未开启,无法签到"); }));
    // Time for a sign-in request or a pushed screen to show up despite the refusal, before both
    // are ruled out.
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kSign).isEmpty());
    EXPECT_EQ(homeTop(), home());
    CLLocationManager::setAuthorizationAnswer(std::nullopt);
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));

    // A refused sign-in opens nothing either.
    crm.failNext(kSign, CrmModel::ScriptedError, QStringLiteral("签到失败"));
    ASSERT_TRUE(checkIn());
    // The position is delivered after the tap, when the check-in is already waiting for one; the
    // sign-in request follows from it.
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    ASSERT_TRUE(backend.waitForRequest(kSign));
    pumpUntil([] { return HttpExchange::inFlight() == 0; });
    pump(200);
    EXPECT_EQ(homeTop(), home());
    // The request path's notice leaves by itself.
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() == nullptr; }, 8000));

    // A tap while a check-in runs starts nothing; the success ends on 我的轨迹.
    ASSERT_TRUE(checkIn());
    // Calls the action directly while the check-in started above still waits for its position, as
    // a second tap would.
    home()->check();
    CLLocationManager::deliverToAll(CLLocation(39.9834, 116.3153));
    // The recorded requests include the refused one, so the successful sign-in is the second on
    // this path.
    ASSERT_TRUE(backend.waitForRequest(kSign, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([this] { return qobject_cast<ZQTraceListViewController*>(homeTop()) != nullptr; }));
    EXPECT_TRUE(pumpUntil([this] { return driver.findByText(QStringLiteral("我的轨迹")) != nullptr; }));
    pump(200);
    // One refused and one successful request make 2. Had the extra call started its own check-in,
    // the single delivered position could have produced a third.
    EXPECT_EQ(backend.requestsTo(kSign).size(), 2);
}

// Showing the summary again may touch the bar while the panel is open. The plus button is
// therefore read anew for the closing tap, which must still close the panel and clear the
// selection.
TEST_F(HomePanels, AManagerFlagArrivingWhileTheQuickPanelIsOpenKeepsThePlusButtonClosingIt)
{
    signInHome(kManager);
    ASSERT_TRUE(tapPlus());
    QPointer<ZQHomeRecorderLeftAndRightView> panel = home()->h_RecorderRightView.data();
    ASSERT_NE(panel, nullptr);
    // The summary is shown again (its manager flag included) while the panel is open.
    home()->setResult(home()->result());
    ASSERT_TRUE(tapPlus());
    ASSERT_TRUE(pumpUntil([this] { return !home()->h_RecorderRightView; }));
    EXPECT_TRUE(!panel || !panel->superview());
    EXPECT_FALSE(home()->plusButton()->isSelected());
}

TEST_F(HomePanels, AScopePickedWhileTheDynamicsShowReloadsThemWithTheScope)
{
    signInHome(kManager);
    home()->refreshData(ZQHomeRecorderTitleView::kDynamicsTag);
    // Counts from the start: one summary for the sign-in and one for the change to the dynamics.
    ASSERT_TRUE(waitForSummaries(2));
    const int asked = int(backend.requestsTo(kSummaryPath).size());
    auto scope = std::make_shared<ZQFrontPageParamSubModel>();
    scope->setType(QStringLiteral("3"));
    scope->setID(kDepartmentId);
    scope->setName(QStringLiteral("华东销售部"));
    home()->chooseScope(scope);
    ASSERT_TRUE(waitForSummaries(asked + 1));
    const QJsonObject sent = summaryParams().last();
    // The outer type is 2 although the scope's own type was set to 3. The scope travels separately
    // in the sub object, where its ID is checked.
    EXPECT_EQ(sent.value("type").toString(), QStringLiteral("2"));
    EXPECT_EQ(sent.value("sub").toObject().value("ID").toString(), kDepartmentId);
    // These compare pointers, so the screen and its request parameters must hold the very scope
    // that was picked, not an equal copy.
    EXPECT_EQ(home()->sub(), scope);
    EXPECT_EQ(home()->param()->sub(), scope);
}

} // namespace
