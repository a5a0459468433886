// The sales ability analysis, pushed directly (nothing in the client opens it yet).
#include "AnalysisScreenTest.h"
#include "crm/ZQSaleAnalysisCell.h"
#include "crm/ZQSaleAnalysisViewController.h"
#include "records/ZQDRInfoResult.h"
#include "ui/RefreshFooter.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QJsonArray>

namespace {

// Drives the sales ability screen against a fake back end and checks its header, step buttons,
// rows and request parameters. A test first sets up teams, a canned reply or a failure, then calls
// open(), which pushes the screen and waits until its summary and list requests have gone out.
// Canned replies must therefore be in place before the push, unless they are meant for a later
// request. Tests that loop over cases pop to the root and settle after each round, so the next
// case meets a new screen.
const char* const kAbilitySummary = CrmAnalysesModel::kSummaryPath;
const char* const kAbilityList = CrmAnalysesModel::kPagePath;

// Position, rank and total are tied together so that expected texts can be worked out:
// abilityTeams(3) gives t1 to t3 with ranks 1 to 3 and a total of 3 each, so the second team reads
// as No.2 of 3. A count of 0 gives an empty list.
QList<CrmAnalysesModel::Team> abilityTeams(int count)
{
    QList<CrmAnalysesModel::Team> teams;
    for (int i = 0; i < count; ++i)
        teams.append({QStringLiteral("t%1").arg(i + 1), QStringLiteral("团队%1").arg(i + 1), QString::number(i + 1),
                      QString::number(count)});
    return teams;
}

class SaleAbilityScreen : public AnalysisScreenTest {
protected:
    // The result of pumpUntil is ignored, so a request that never goes out shows up in the
    // assertions of the calling test rather than here.
    ZQSaleAnalysisViewController* open()
    {
        screen = push(new ZQSaleAnalysisViewController);
        pumpUntil([this] { return requestCount(kAbilitySummary) >= 1 && requestCount(kAbilityList) >= 1; });
        settle();
        return screen;
    }
    // Compares pictures by name, which tells the enabled art of a button from the disabled one
    // without looking at pixels.
    QString picture(UIButton* button) const { return button->imageForState(UIControl::StateNormal).name(); }
    // Answers the next summary with `members`.
    void nextSummary(const QJsonObject& members)
    {
        backend.onPost(QString::fromLatin1(kAbilitySummary), FakeBackend::crmEnvelope(0, QString(), members));
    }
    void nextList(const QJsonObject& members)
    {
        backend.onPost(QString::fromLatin1(kAbilityList), FakeBackend::crmEnvelope(0, QString(), members));
    }
    // Gives null when the table has no cell for the row or the cell has another class, so check
    // the result before reading its labels.
    ZQSaleAnalysisCell* cell(int row) const
    {
        return qobject_cast<ZQSaleAnalysisCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath{0, row}));
    }

    // QPointer turns null once the screen is destroyed, so a popped screen leaves no dangling
    // pointer behind.
    QPointer<ZQSaleAnalysisViewController> screen;
};

TEST_F(SaleAbilityScreen, StepButtonsFollowTheTeamsAndThePosition)
{
    // back and next are the expected enabled states after stepsForward taps on the next button.
    struct Case {
        int teams;
        int stepsForward;
        bool back;
        bool next;
    };
    // With no team or a single one there is nowhere to step. With three, index 0 allows only next,
    // index 1 both ways, and index 2, the last, only back.
    const QList<Case> cases{{0, 0, false, false}, {1, 0, false, false}, {3, 0, false, true},
                            {3, 1, true, true},   {3, 2, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 teams, %2 steps").arg(c.teams).arg(c.stepsForward).toStdString());
        analyses.setTeams(abilityTeams(c.teams));
        open();
        for (int i = 0; i < c.stepsForward; ++i) {
            ASSERT_TRUE(driver.tap(screen->nextButton()));
            // The wait panel covers the screen while a step loads, so the next tap has to wait
            // until the replies are in.
            settle();
        }
        EXPECT_EQ(screen->currentIndex, c.stepsForward);
        EXPECT_EQ(picture(screen->backButton()), c.back ? QStringLiteral("pic_img_41_n") : QStringLiteral("pic_img_41_d"));
        EXPECT_EQ(screen->backButton()->isEnabled(), c.back);
        EXPECT_EQ(picture(screen->nextButton()), c.next ? QStringLiteral("pic_img_40_n") : QStringLiteral("pic_img_40_d"));
        EXPECT_EQ(screen->nextButton()->isEnabled(), c.next);
        // currentIndex belongs to the screen, so the next case needs a new one to start from index
        // 0.
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SaleAbilityScreen, ATeamStepAsksThatTeamAndShowsItsHeaderAtOnce)
{
    analyses.setTeams(abilityTeams(3));
    open();
    EXPECT_EQ(screen->teamName()->text(), QStringLiteral("团队1"));
    ASSERT_TRUE(driver.tap(screen->nextButton()));
    // Nothing is pumped between the tap and these checks, so name and rank must come from the team
    // list already held, not from the reply to the step.
    EXPECT_EQ(screen->teamName()->text(), QStringLiteral("团队2"));
    EXPECT_EQ(screen->teamRank()->text(), QStringLiteral("3个团队中排名No.2"));
    // Request 1 was made by open(); number 2 is the one caused by the step. It names the new team
    // and keeps the period code 1.
    const QJsonObject asked = waitForParam(kAbilitySummary, 2);
    EXPECT_EQ(asked.value(QStringLiteral("deptID")).toString(), QStringLiteral("t2"));
    EXPECT_EQ(asked.value(QStringLiteral("timeType")).toString(), QStringLiteral("1"));
}

// The index is found by looking up the ID of dept among siblingDepts. An ID that is not in the
// list, or a reply without dept, falls back to index 0.
TEST_F(SaleAbilityScreen, TheShownTeamIsTheReplysOwnOrTheFirst)
{
    const QJsonArray siblings{QJsonObject{{QStringLiteral("ID"), QStringLiteral("a")}, {QStringLiteral("Name"), QStringLiteral("甲")}},
                              QJsonObject{{QStringLiteral("ID"), QStringLiteral("b")}, {QStringLiteral("Name"), QStringLiteral("乙")}}};
    struct Case {
        QJsonValue dept;
        qint64 index;
    };
    // "b" is the second sibling, so index 1; "z" is in no sibling, so 0; Undefined stands for a
    // reply that has no dept key at all.
    const QList<Case> cases{{QJsonObject{{QStringLiteral("ID"), QStringLiteral("b")}, {QStringLiteral("Name"), QStringLiteral("乙")}}, 1},
                            {QJsonObject{{QStringLiteral("ID"), QStringLiteral("z")}, {QStringLiteral("Name"), QStringLiteral("丙")}}, 0},
                            {QJsonValue::Undefined, 0}};
    for (const Case& c : cases) {
        QJsonObject reply{{QStringLiteral("siblingDepts"), QJsonObject{{QStringLiteral("list"), siblings}}}};
        if (!c.dept.isUndefined())
            reply.insert(QStringLiteral("dept"), c.dept);
        nextSummary(reply);
        open();
        EXPECT_EQ(screen->currentIndex, c.index);
        // There are only two siblings, so index 0 can go forward only and index 1 back only.
        EXPECT_EQ(screen->nextButton()->isEnabled(), c.index == 0);
        EXPECT_EQ(screen->backButton()->isEnabled(), c.index == 1);
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SaleAbilityScreen, CountsAndAmountsAreShownAsTheHeaderSays)
{
    // The reply has no count, so the count label keeps just its unit. The amount is cut, not
    // rounded: 1234567.89 becomes 1,234,567, where rounding would give 1,234,568.
    nextSummary({{QStringLiteral("totalAmountPlan"), QStringLiteral("1234567.89")}});
    open();
    EXPECT_EQ(screen->saleCount()->text(), QStringLiteral("笔"));
    EXPECT_EQ(screen->saleMoney()->text(), QStringLiteral("1,234,567"));
}

TEST_F(SaleAbilityScreen, TheRankLineShowsOnlyForARealRank)
{
    struct Case {
        QJsonValue rank;
        bool shown;
    };
    // A rank of "0" is treated like an absent one: both hide the line, although the total of 5 is
    // there in all three cases.
    for (const Case& c : QList<Case>{{QStringLiteral("2"), true}, {QStringLiteral("0"), false}, {QJsonValue::Undefined, false}}) {
        QJsonObject dept{{QStringLiteral("ID"), QStringLiteral("a")}, {QStringLiteral("Name"), QStringLiteral("甲")},
                         {QStringLiteral("Total"), QStringLiteral("5")}};
        if (!c.rank.isUndefined())
            dept.insert(QStringLiteral("Rank"), c.rank);
        nextSummary({{QStringLiteral("dept"), dept}});
        open();
        EXPECT_EQ(!screen->teamRank()->isHidden(), c.shown);
        if (c.shown) {
            EXPECT_EQ(screen->teamRank()->text(), QStringLiteral("5个团队中排名No.2"));
        }
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SaleAbilityScreen, ARowShowsItsAmountAndHonourPicture)
{
    // The first row carries nothing but an ID, to show the defaults: amount 0 and picture 49. The
    // second has Honor "1" and an amount, and gets picture 50.
    nextList({{QStringLiteral("count"), QStringLiteral("2")},
              {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("p1")}},
                                                  QJsonObject{{QStringLiteral("ID"), QStringLiteral("p2")},
                                                              {QStringLiteral("Honor"), QStringLiteral("1")},
                                                              {QStringLiteral("TotalAmountPlan"), QStringLiteral("800")}}}}});
    open();
    ASSERT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
    ASSERT_NE(cell(0), nullptr);
    EXPECT_EQ(cell(0)->moneyLbl()->text(), QStringLiteral("赢单￥0"));
    EXPECT_EQ(cell(0)->honorIV()->image().name(), QStringLiteral("pic_img_49"));
    EXPECT_EQ(cell(1)->moneyLbl()->text(), QStringLiteral("赢单￥800"));
    EXPECT_EQ(cell(1)->honorIV()->image().name(), QStringLiteral("pic_img_50"));
}

TEST_F(SaleAbilityScreen, AShortListPageEndsLoadingAFullOneDoesNot)
{
    // The page size is 25. A page of 24 is short, so the list is at its end; a page of 25 is full,
    // so another may follow and the footer must stay usable.
    for (const int count : {24, 25}) {
        SCOPED_TRACE(count);
        analyses.setSalespeople(count);
        open();
        ASSERT_NE(screen->tableView()->refreshFooter(), nullptr);
        EXPECT_EQ(screen->tableView()->refreshFooter()->isNoMoreData(), count < 25);
        if (count == 25) {
            ASSERT_TRUE(ScreenDriverTables::loadMore(driver, screen->tableView()));
            const QJsonObject asked = waitForParam(kAbilityList, 2);
            EXPECT_EQ(asked.value(QStringLiteral("page")).toString(), QStringLiteral("2"));
            EXPECT_EQ(asked.value(QStringLiteral("rowsPerPage")).toString(), QStringLiteral("25"));
        }
        navigation->popToRootViewController(false);
        settle();
        // waitForParam counts requests in the log. Without emptying it, the list request of the
        // first round would be counted in the second, and number 2 would no longer be the
        // load-more.
        backend.clearLog();
    }
}

TEST_F(SaleAbilityScreen, APeriodChangeOrATeamStepStartsTheListAgainForThatTeam)
{
    analyses.setTeams(abilityTeams(3));
    open();
    const QJsonObject first = waitForParam(kAbilityList);
    // Comparing the whole object also proves that no deptID is sent at first: the teams become
    // known only with the summary reply.
    EXPECT_EQ(first, QJsonObject({{QStringLiteral("page"), QStringLiteral("1")},
                                  {QStringLiteral("rowsPerPage"), QStringLiteral("25")},
                                  {QStringLiteral("timeType"), QStringLiteral("1")}}));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
    ASSERT_TRUE(driver.tap(screen->monthButton()));
    // The rows go at the tap itself, before any reply, so rows of the old period are never shown
    // under the new one.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    const QJsonObject period = waitForParam(kAbilityList, 2);
    EXPECT_EQ(period.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_EQ(period.value(QStringLiteral("timeType")).toString(), QStringLiteral("2"));
    // By now the summary has named the teams, so the first team's ID goes along with the new
    // period.
    EXPECT_EQ(period.value(QStringLiteral("deptID")).toString(), QStringLiteral("t1"));
    EXPECT_EQ(screen->monthButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("pic_img_56"));
    EXPECT_EQ(screen->weekButton()->imageForState(UIControl::StateNormal).name(), QStringLiteral("pic_img_57"));
    settle();
    ASSERT_TRUE(driver.tap(screen->nextButton()));
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 0);
    const QJsonObject step = waitForParam(kAbilityList, 3);
    EXPECT_EQ(step.value(QStringLiteral("page")).toString(), QStringLiteral("1"));
    EXPECT_EQ(step.value(QStringLiteral("deptID")).toString(), QStringLiteral("t2"));
    // The step changes only the team; the period chosen before, code 2, has to survive it.
    EXPECT_EQ(step.value(QStringLiteral("timeType")).toString(), QStringLiteral("2"));
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 6);
}

TEST_F(SaleAbilityScreen, ALateListOfTheFormerTeamIsDropped)
{
    analyses.setTeams(abilityTeams(3));
    open();
    // Set after open(), so the opening list request does not use up an answer. The step to t2
    // takes the one-row answer, the step to t3 the two-row answer.
    backend.onSequence("POST", QString::fromLatin1(kAbilityList),
                       {FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("count"), QStringLiteral("1")},
                                                                          {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("old")}}}}}),
                        FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("count"), QStringLiteral("2")},
                                                                          {QStringLiteral("list"), QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("n1")}},
                                                                                                              QJsonObject{{QStringLiteral("ID"), QStringLiteral("n2")}}}}})});
    FakeHold* answers = backend.hold(QString::fromLatin1(kAbilityList));
    ASSERT_TRUE(driver.tap(screen->nextButton()));
    ASSERT_TRUE(answers->waitHeld(1));
    // The wait panel holds the screen while the list loads; the step comes from the code.
    screen->nextTeam(screen->nextButton());
    ASSERT_TRUE(answers->waitHeld(2));
    // Held answers are numbered from 0, so this lets the newer, two-row answer out first. The
    // release() below then delivers the older one late; if the screen accepted it, the table would
    // fall to one row.
    answers->releaseOne(1);
    ASSERT_TRUE(pumpUntil([this] { return screen->tableView()->numberOfRowsInSection(0) == 2; }));
    answers->release();
    settle();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 2);
}

TEST_F(SaleAbilityScreen, TheRefusalCodeClosesTheScreenAnotherOnlyHidesTheWait)
{
    analyses.failNext(QString::fromLatin1(kAbilitySummary), 500, QStringLiteral("服务器忙"));
    screen = push(new ZQSaleAnalysisViewController);
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    settle();
    pumpUntil([this] { return !progressShowing(); }, 2000);
    EXPECT_FALSE(progressShowing());
    // Longer than the delay after which the refusal code closes the screen, so a wrongly started
    // close would have happened by now.
    pump(700);
    EXPECT_EQ(navigation->topViewController(), screen.data());
    driver.answerAlert(0);
    navigation->popToRootViewController(false);
    settle();

    // Code -113 is the refusal: after its alert the screen leaves by itself, without the alert
    // being answered.
    analyses.failNext(QString::fromLatin1(kAbilitySummary), -113, QStringLiteral("无权查看"));
    screen = push(new ZQSaleAnalysisViewController);
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    // A lower bound only: the screen must stay long enough for the alert to be seen, and a slow
    // machine may take longer without failing the test.
    EXPECT_GE(msUntilClosed(screen), 400);
    EXPECT_EQ(navigation->topViewController(), home);
}

// Checks only that a picture was produced; its content is not compared with anything.
TEST_F(SaleAbilityScreen, Screenshot)
{
    analyses.setTeams(abilityTeams(3));
    open();
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-sale-ability.png")).isEmpty());
}

} // namespace
