// The change-company screen as a user meets it, opened from a screen below
// with the shared list of companies and applications.
#include "ScreenDriverTables.h"
#include "WaitingScreenTest.h"

#include "records/ZQRecord.h"
#include "shell/ZQBaseViewController.h"
#include "shell/ZQChangeCompanyTableViewCell.h"
#include "shell/ZQChangeCompanyViewController.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UITableView.h"

namespace {

// Ids are kept as text because the screen compares them as text and the requests send them so.
constexpr const char* kCurrentQzId = "71";
constexpr const char* kSecondQzId = "72";
constexpr const char* kClosedQzId = "73";
constexpr const char* kAppliedQzId = "74";

// Opens the screen on four rows whose order the tests rely on: row 0 is the current company 71,
// row 1 is 72 with CRM access, row 2 is 73 without it, and row 3 is the application to 74. Each of
// these leads to a different outcome when tapped: a switch, an explanation, or a choice between
// waiting and withdrawing.
class ChangeCompany : public WaitingScreenTest {
protected:
    void SetUp() override
    {
        WaitingScreenTest::SetUp();
        platform.addCompany(QString::fromLatin1(kCurrentQzId), QStringLiteral("星河科技"));
        platform.addCompany(QString::fromLatin1(kSecondQzId), QStringLiteral("远山贸易"));
        // The flag is set on the platform's own record through the returned reference, so the list
        // the client gets shows this company as not opened.
        platform.addCompany(QString::fromLatin1(kClosedQzId), QStringLiteral("青石物流")).crmOpened = false;
        // Built field by field, unlike the others, because the alert for an application names the
        // company's administrator.
        Model::Company applied;
        applied.qzId = QString::fromLatin1(kAppliedQzId);
        applied.name = QStringLiteral("北辰咨询");
        applied.adminName = QStringLiteral("赵管理");
        platform.addCompany(applied);
        addAccount();
        for (const char* qzId : {kCurrentQzId, kSecondQzId, kClosedQzId})
            platform.addMembership(phone(), QString::fromLatin1(qzId));
        platform.addApplication(phone(), QString::fromLatin1(kAppliedQzId));
    }

    // The opener's rows: the companies joined, then the applications, of
    // the stored list; the screen is pushed above a plain base screen.
    ZQChangeCompanyViewController* open(const QString& currentQzId = QString::fromLatin1(kCurrentQzId))
    {
        storeSession(currentQzId);
        // A new list filled with copies of the stored rows. The test and the screen then share
        // this one list, so a row the screen removes is gone from here as well, while the stored
        // list changes only when it is refreshed.
        rows = std::make_shared<QVariantList>();
        const std::shared_ptr<QZListModel> list = manager().getQZList();
        *rows << *list->inList() << *list->applyList();
        opener = show(new ZQBaseViewController);
        auto* screen = ResourceRegistry::shared().make<ZQChangeCompanyViewController>();
        // ASSERT_NE cannot be used in a function that returns a value, hence the EXPECT and the
        // early return; each test asserts on the result.
        EXPECT_NE(screen, nullptr);
        if (!screen)
            return nullptr;
        screen->setDataArray(rows);
        navigation()->pushViewController(screen, true);
        // The push is animated. A tap during the transition could miss its row, so both the end of
        // the transition and the visible screen are awaited.
        pumpUntil([this, screen] { return !navigation()->isTransitioning() && screen->isVisible(); });
        return screen;
    }

    ZQChangeCompanyTableViewCell* cellAt(ZQChangeCompanyViewController* screen, int row)
    {
        return qobject_cast<ZQChangeCompanyTableViewCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath(0, row)));
    }

    // Each row's name and whether it carries the current-company mark.
    QList<QPair<QString, bool>> shownRows(ZQChangeCompanyViewController* screen)
    {
        // Stops at the first row without a cell and returns what it has, so a missing cell shows
        // up in the caller as a list that is too short.
        QList<QPair<QString, bool>> out;
        for (int row = 0; row < screen->tableView()->numberOfRowsInSection(0); ++row) {
            ZQChangeCompanyTableViewCell* cell = cellAt(screen, row);
            if (!cell)
                return out;
            // The cell's own flag and the selected state of its arrow button must agree. Checking
            // it here covers each row in each test that reads the rows.
            EXPECT_EQ(cell->h_isSelected(), cell->h_arrowButton()->isSelected());
            out.append({cell->h_nameLable()->text(), cell->h_isSelected()});
        }
        return out;
    }

    bool tapRow(ZQChangeCompanyViewController* screen, int row)
    {
        return ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath(0, row));
    }

    // Held by the fixture so that tests can look at the opener's list after the screen has changed
    // it, even if the screen is gone.
    std::shared_ptr<QVariantList> rows;
    ZQBaseViewController* opener = nullptr;
    // A member, so it listens from before the screen opens; a count of 0 therefore means that no
    // notice was posted during the whole test.
    NotificationSpy switchQzId{QStringLiteral("switchQzId")};
};

TEST_F(ChangeCompany, ListsCompaniesThenApplicationsWithTheCurrentOneMarked)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->title(), QStringLiteral("切换企业"));
    // Companies come first in the order they were joined, then the application. Only 71 carries
    // the mark.
    EXPECT_EQ(shownRows(screen), (QList<QPair<QString, bool>>{{QStringLiteral("星河科技"), true},
                                                             {QStringLiteral("远山贸易"), false},
                                                             {QStringLiteral("青石物流"), false},
                                                             {QStringLiteral("北辰咨询"), false}}));
    EXPECT_EQ(screen->tableView()->rectForRowAtIndexPath(IndexPath(0, 1)).height(), 47);
    EXPECT_TRUE(backend.requests().isEmpty()) << "the screen loads nothing itself";
    ScreenDriver::screenshot(QStringLiteral("shell-change-company.png"));
}

TEST_F(ChangeCompany, AnApplicationToTheCurrentCompanysIdIsMarkedToo)
{
    // The mark compares ids as texts, whatever kind the row is.
    ZQChangeCompanyViewController* screen = open(QString::fromLatin1(kAppliedQzId));
    ASSERT_NE(screen, nullptr);
    const auto shown = shownRows(screen);
    ASSERT_EQ(shown.size(), 4);
    // With 74 as the current id the mark moves from row 0 to row 3, although row 3 is an
    // application and not a joined company.
    EXPECT_EQ(shown.at(0).second, false);
    EXPECT_EQ(shown.at(3).second, true);
}

TEST_F(ChangeCompany, SwitchingPostsTheNoticeAndGoesBackWithoutANewMainScreen)
{
    // Makes the platform hand out a new token with the switch; without one, the comparison of old
    // and new token below would have nothing to tell apart.
    platform.setSwitchIssuesToken(true);
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // Read before the tap, because the request must still carry this token while the manager holds
    // the new one afterwards.
    const QString oldToken = manager().loginUserToken();
    ASSERT_TRUE(tapRow(screen, 1));
    ASSERT_TRUE(switchQzId.wait(1));
    // The screen goes back some time after the notice, so the notice alone is not enough to wait
    // for.
    ASSERT_TRUE(pumpUntil([this] { return navigation()->topViewController() == opener && !navigation()->isTransitioning(); }));

    expectFields(lastRequestTo(Model::kSwitchSpacePath), {{"qzid", QString::fromLatin1(kSecondQzId)},
                                                          {"access_token", oldToken}});
    EXPECT_EQ(switchQzId.count(), 1);
    // The notice carries no object, so a listener has to ask the manager for the new company.
    EXPECT_FALSE(switchQzId.last().object.isValid());
    // A login notice would make this a fresh sign-in; the switch has to leave the root alone and
    // only uncover the opener, which is then the sole controller on the stack.
    EXPECT_EQ(loginOrLogout.count(), 0);
    EXPECT_EQ(manager().getLoginData()->qz_id(), QString::fromLatin1(kSecondQzId));
    EXPECT_EQ(manager().loginUserToken(), platform.tokenOf(phone()));
    EXPECT_NE(manager().loginUserToken(), oldToken);
    EXPECT_EQ(navigation()->viewControllers().size(), 1);
}

TEST_F(ChangeCompany, TappingTheCurrentCompanySwitchesIntoItAgain)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapRow(screen, 0));
    ASSERT_TRUE(switchQzId.wait(1));
    ASSERT_TRUE(pumpUntil([this] { return navigation()->topViewController() == opener; }));
    // The current row is not skipped: the tap sends a real request with id 71 and is announced
    // like any other switch.
    expectFields(lastRequestTo(Model::kSwitchSpacePath), {{"qzid", QString::fromLatin1(kCurrentQzId)}});
}

TEST_F(ChangeCompany, AFailedSwitchKeepsTheScreenAndTheMark)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // Set up after open() and right before the tap, so the scripted error meets the switch request
    // and nothing earlier.
    platform.failNext(QString::fromLatin1(Model::kSwitchSpacePath), Model::ScriptedError, QStringLiteral("切换失败"));
    ASSERT_TRUE(tapRow(screen, 1));
    ASSERT_TRUE(settle());
    ScreenDriver::pump(700); // past the delay a successful switch would go back after
    EXPECT_EQ(switchQzId.count(), 0);
    EXPECT_EQ(navigation()->topViewController(), screen);
    // Nothing may be changed ahead of the answer: the session still names 71 and row 0 keeps its
    // mark.
    EXPECT_EQ(manager().getLoginData()->qz_id(), QString::fromLatin1(kCurrentQzId));
    EXPECT_TRUE(cellAt(screen, 0)->h_isSelected());
}

TEST_F(ChangeCompany, ASwitchThatEndsAfterTheUserWentBackStillAnnouncesTheNewCompany)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    QPointer<ZQChangeCompanyViewController> guard(screen);
    ASSERT_TRUE(tapRow(screen, 1));
    // Popped without animation straight after the tap, so that the user is back on the opener
    // before the switch is answered.
    navigation()->popViewController(false);
    // Runs pending deleteLater() calls now instead of at some later turn of the event loop, so the
    // answer does not find a popped screen that was merely waiting to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(switchQzId.wait(1));
    settle();
    // The new company is stored and announced even though the screen that asked for it has been
    // left.
    EXPECT_EQ(manager().getLoginData()->qz_id(), QString::fromLatin1(kSecondQzId));
    // Waits beyond the delay after which a switch goes back, since a late step back would act on a
    // stack that already shows the opener.
    ScreenDriver::pump(700);
    EXPECT_EQ(navigation()->topViewController(), opener) << "the screen below stays";
}

TEST_F(ChangeCompany, ACompanyWithoutCrmAccessExplainsItselfAndChangesNothing)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapRow(screen, 2));
    ASSERT_NE(driver.topAlert(), nullptr);
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(),
              QStringLiteral("您所在的企业暂未为您开通Corvane营销使用权限，请联系企业管理员为您开通。"));
    EXPECT_EQ(driver.alertButtons(), QStringList{QStringLiteral("好吧")});
    // The tag tells the screen's alerts apart when they are answered: 100 for this explanation,
    // 110 for the choice offered on an application.
    EXPECT_EQ(dynamic_cast<UIAlertView*>(driver.topAlert())->tag(), 100);
    EXPECT_FALSE(screen->tableView()->indexPathForSelectedRow()) << "the row is deselected";

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("好吧")));
    ScreenDriver::pump(50);
    // Neither the tap nor the answer may reach the platform; the row already says that the company
    // has no access.
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(switchQzId.count(), 0);
    EXPECT_EQ(rows->size(), 4);
}

TEST_F(ChangeCompany, AnApplicationOffersToWaitOrToWithdraw)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(tapRow(screen, 3));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    // The administrator's name in the text comes from the company record that SetUp filled in by
    // hand.
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("您正在申请加入该企业，请等待管理员赵管理审核或取消申请。"));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("等待审核"), QStringLiteral("取消申请")}));
    EXPECT_EQ(dynamic_cast<UIAlertView*>(driver.topAlert())->tag(), 110);
    // The tapped application is remembered while the alert is open, because the answer arrives
    // later and has to know which one to withdraw.
    ASSERT_TRUE(screen->h_currentModel());
    EXPECT_EQ(screen->h_currentModel()->qz_id(), QString::fromLatin1(kAppliedQzId));

    ASSERT_TRUE(driver.answerAlert(QStringLiteral("等待审核")));
    ScreenDriver::pump(50);
    EXPECT_TRUE(backend.requests().isEmpty());
    EXPECT_EQ(rows->size(), 4);
}

TEST_F(ChangeCompany, WithdrawingRemovesTheRowFromTheSharedListAndRefreshesTheStoredOne)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    // Taken before the withdrawal as the state to compare with. The toast can appear before the
    // refreshed list is stored, so the test later waits until the stored list differs from this
    // copy.
    const QVariantMap storedList = UserDefaults::standard().dictionaryForKey(QStringLiteral("qz_list"));
    ASSERT_TRUE(tapRow(screen, 3));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消申请")));
    ASSERT_TRUE(waitForToast(QStringLiteral("取消成功")));
    settle();

    expectFields(lastRequestTo(Model::kRevokeJoinPath), {{"qzId", QString::fromLatin1(kAppliedQzId)},
                                                         {"member_id", QString::fromLatin1(kMuid)},
                                                         {"access_token", platform.tokenOf(phone())}});
    EXPECT_EQ(platform.application(phone(), QString::fromLatin1(kAppliedQzId)), Model::Application::Withdrawn);
    EXPECT_EQ(rows->size(), 3) << "the opener's rows lose it too";
    // Compares the pointers, not the contents: the screen must remove the row from the shared list
    // itself. Had it put a shorter list of its own in place, the opener would still show four
    // rows.
    EXPECT_EQ(screen->dataArray(), rows);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 3);
    // The stored list is refreshed after the withdrawal and lacks it.
    ASSERT_TRUE(ScreenDriver::pumpUntil([&] {
        return UserDefaults::standard().dictionaryForKey(QStringLiteral("qz_list")) != storedList;
    }));
    settle();
    // 74 was the only application, so an empty list is a valid result here too.
    const QVariantList pending =
        UserDefaults::standard().dictionaryForKey(QStringLiteral("qz_list")).value(QStringLiteral("applyList")).toList();
    for (const QVariant& application : pending)
        EXPECT_NE(application.toMap().value(QStringLiteral("qz_id")).toString(), QString::fromLatin1(kAppliedQzId));
}

TEST_F(ChangeCompany, AFailedWithdrawalKeepsTheRow)
{
    ZQChangeCompanyViewController* screen = open();
    ASSERT_NE(screen, nullptr);
    platform.failNext(QString::fromLatin1(Model::kRevokeJoinPath), Model::ScriptedError, QStringLiteral("撤回失败"));
    ASSERT_TRUE(tapRow(screen, 3));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消申请")));
    ASSERT_TRUE(waitForToast(QStringLiteral("取消失败")));
    settle();
    // The row may go only after the platform has agreed. After an error the shared list and the
    // table both keep four rows, and the application is still pending on the platform.
    EXPECT_EQ(rows->size(), 4);
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 4);
    EXPECT_EQ(platform.application(phone(), QString::fromLatin1(kAppliedQzId)), Model::Application::Pending);
}

} // namespace
