// The sales ranking as a person uses it, against the fake back end's analyses.
#include "AnalysisScreenTest.h"
#include "crm/ZQSaleAnalysisView.h"
#include "crm/ZQSaleAnalysisViewController.h"
#include "crm/ZQSaleRankTableViewCell.h"
#include "crm/ZQSaleRankViewController.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerParamer.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshFooter.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

// Drives the sales ranking screen against a fake back end: requests, paging, header, rows,
// failures and late replies, plus the navigation bar look it shares with the sales ability screen.
// The summary request brings the header together with the first page of rows; the page request is
// used from page 2 on. Tests set the model behind the fake back end, push the screen, tap buttons
// found by tag and read the parameters of the nth request. A changed model reaches the screen only
// with its next request, so it is set before open() or before the tap that asks again.
const char* const kRankSummary = CrmAnalysesModel::kSummaryPath;
const char* const kRankPage = CrmAnalysesModel::kPagePath;

class SaleRankScreen : public AnalysisScreenTest {
protected:
    // Waits for the summary alone, because the first rows come with it and no page request is made
    // on opening.
    ZQSaleRankViewController* open()
    {
        screen = push(new ZQSaleRankViewController);
        pumpUntil([this] { return requestCount(kRankSummary) >= 1; });
        settle();
        return screen;
    }
    RefreshFooter* footer() const { return screen->tableView()->refreshFooter(); }
    bool pullUp() { return ScreenDriverTables::loadMore(driver, screen->tableView()); }
    // Finds header buttons by tag: the six periods are 1000 to 1005. Gives null if the tag is
    // absent or belongs to a view that is not a button.
    UIButton* tagged(int tag) const { return qobject_cast<UIButton*>(screen->headerView()->viewWithTag(tag)); }

    QPointer<ZQSaleRankViewController> screen;
};

// QJsonObject returns its keys sorted, so the joined text does not depend on the order in which
// the screen inserted them.
QString keysOf(const QJsonObject& object) { return object.keys().join(u','); }

// --- The bar over the header picture ------------------------------------------------

// Both screens under the picture: the ranking and the sales ability.
class AnalysisBarLook : public AnalysisScreenTest, public ::testing::WithParamInterface<int> {};

// Runs once per parameter, 0 for the ranking and 1 for the sales ability. The bar belongs to the
// navigation controller and outlives the screen, so whatever the screen changes on it has to be
// put back on leaving.
TEST_P(AnalysisBarLook, TheBarIsClearWhileTheScreenShowsAndPlainAgainAtHome)
{
    // The two branches have unrelated pointer types, so one needs the cast to the common base for
    // the conditional to compile.
    UIViewController* analysis = GetParam() == 0 ? static_cast<UIViewController*>(new ZQSaleRankViewController)
                                                 : new ZQSaleAnalysisViewController;
    push(analysis);
    EXPECT_TRUE(bar()->isTranslucent());
    // An image that is set but null means a clear bar; no value at all, as checked after the pop,
    // means the bar's ordinary background.
    ASSERT_TRUE(bar()->backgroundImage().has_value());
    EXPECT_TRUE(bar()->backgroundImage()->isNull());
    const NSAttributedString::Attributes shown = bar()->titleTextAttributes();
    const QFont font = shown.value(QString::fromLatin1(kFontAttributeName)).value<QFont>();
    EXPECT_TRUE(font.italic());
    EXPECT_EQ(font, Style::fontWithName(QStringLiteral("Arial-ItalicMT"), 17));
    EXPECT_EQ(shown.value(QString::fromLatin1(kForegroundColorAttributeName)).value<QColor>(), Style::whiteColor());
    EXPECT_EQ(analysis->navigationItem()->title(), QStringLiteral("销售团队排行"));
    settle();

    navigation->popViewController(false);
    // The bar is read only once home is on top and no transition is running, as its look may still
    // be changing before that.
    pumpUntil([this] { return navigation->topViewController() == home && !navigation->isTransitioning(); });
    EXPECT_FALSE(bar()->isTranslucent());
    EXPECT_FALSE(bar()->backgroundImage().has_value());
    EXPECT_FALSE(bar()->shadowImage().has_value());
    const NSAttributedString::Attributes plain = bar()->titleTextAttributes();
    const QFont plainFont = plain.value(QString::fromLatin1(kFontAttributeName)).value<QFont>();
    EXPECT_EQ(plainFont, Style::systemFont(15));
    EXPECT_EQ(plain.value(QString::fromLatin1(kForegroundColorAttributeName)).value<QColor>(), Style::blackColor());
}

INSTANTIATE_TEST_SUITE_P(Screens, AnalysisBarLook, ::testing::Values(0, 1));

// --- Requests and paging -------------------------------------------------------------

TEST_F(SaleRankScreen, TheFirstRequestAsksLastMonthByAmountWithoutDepartmentOrPage)
{
    open();
    const QJsonObject asked = waitForParam(kRankSummary);
    // The exact key list proves that deptID, page and rowsPerPage are left out, which checking
    // single values would not show.
    EXPECT_EQ(keysOf(asked), QStringLiteral("order,sort,timeType"));
    EXPECT_EQ(asked.value(QStringLiteral("timeType")).toString(), QStringLiteral("1"));
    EXPECT_EQ(asked.value(QStringLiteral("order")).toString(), QStringLiteral("1"));
    EXPECT_EQ(asked.value(QStringLiteral("sort")).toString(), QStringLiteral("2"));
}

TEST_F(SaleRankScreen, ARankingOfTwentyFourRowsHasNoMore)
{
    // 4 departments and 20 colleagues make 24 rows, one short of the page size of 25, so the list
    // ends at once.
    analyses.setRanking(4, 20);
    open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 24);
    ASSERT_NE(footer(), nullptr);
    EXPECT_TRUE(footer()->isNoMoreData());
}

TEST_F(SaleRankScreen, AFullFirstPageLoadsTheSecondOnAPull)
{
    // 45 rows in all: the first page holds the 5 departments and 20 colleagues, the second the
    // other 20 colleagues.
    analyses.setRanking(5, 40);
    open();
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 25);
    EXPECT_FALSE(footer()->isNoMoreData());
    ASSERT_TRUE(pullUp());
    const QJsonObject asked = waitForParam(kRankPage);
    // Unlike the opening summary, a page request always names a department, "0" while none is
    // chosen. Ordering and period must match those of the first page, or the two pages would come
    // from different rankings.
    EXPECT_EQ(asked, QJsonObject({{QStringLiteral("page"), QStringLiteral("2")},
                                  {QStringLiteral("rowsPerPage"), QStringLiteral("25")},
                                  {QStringLiteral("deptID"), QStringLiteral("0")},
                                  {QStringLiteral("sort"), QStringLiteral("2")},
                                  {QStringLiteral("order"), QStringLiteral("1")},
                                  {QStringLiteral("timeType"), QStringLiteral("1")}}));
    settle();
    // 20 more colleagues: after the earlier ones, and the list ends.
    EXPECT_EQ(screen->tableView()->numberOfRowsInSection(0), 45);
    // Still 5: the second page adds to the colleagues and must not repeat or replace the
    // departments.
    EXPECT_EQ(screen->deptsArray().size(), 5);
    EXPECT_TRUE(footer()->isNoMoreData());
}

TEST_F(SaleRankScreen, AFailedLoadMoreAsksTheSamePageAgain)
{
    // 65 rows make pages of 25, 25 and 15, so there is a real third page to ask for at the end.
    analyses.setRanking(5, 60);
    open();
    analyses.failNext(QString::fromLatin1(kRankPage), 500, QStringLiteral("服务器忙"));
    ASSERT_TRUE(pullUp());
    waitForParam(kRankPage);
    settle();
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    // The alert lies over the table, so it has to be gone before the next pull.
    driver.answerAlert(0);
    pumpUntil([this] { return driver.topAlert() == nullptr; });
    EXPECT_FALSE(footer()->isRefreshing());
    ASSERT_TRUE(pullUp());
    // The page number may only move on after a success. Had the failure counted, this pull would
    // ask for page 3 and rows 26 to 50 would be lost.
    EXPECT_EQ(waitForParam(kRankPage, 2).value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    settle();
    ASSERT_TRUE(pullUp());
    EXPECT_EQ(waitForParam(kRankPage, 3).value(QStringLiteral("page")).toString(), QStringLiteral("3"));
}

TEST_F(SaleRankScreen, PeriodAndOrderingButtonsAskTheirCodes)
{
    open();
    // Number of summary requests so far, starting with the one from open(). Each tap must add
    // exactly one, or the wait below would read the parameters of another request.
    int sent = 1;
    for (int i = 0; i < 6; ++i) {
        // Runs 1001 to 1005 and then 1000. The chosen button is disabled, so 1000 can be tapped
        // only after another period has been chosen.
        const int tag = 1000 + (i + 1) % 6; // "上季" first, "上月" last (it starts chosen)
        ASSERT_TRUE(driver.tap(tagged(tag))) << tag;
        EXPECT_EQ(waitForParam(kRankSummary, ++sent).value(QStringLiteral("timeType")).toString(),
                  QString::number(tag - 999));
        EXPECT_FALSE(tagged(tag)->isEnabled());
        settle();
    }
    UIView* strip = screen->headerView()->bottomView();
    // The screen opens with order 1, so 2000 comes first to make a real change to "2", and 2001
    // then goes back to "1".
    for (const auto& [tag, order] : {std::pair{2000, "2"}, std::pair{2001, "1"}}) {
        auto* button = qobject_cast<UIButton*>(strip->viewWithTag(tag));
        ASSERT_TRUE(driver.tap(button)) << tag;
        EXPECT_EQ(waitForParam(kRankSummary, ++sent).value(QStringLiteral("order")).toString(), QString::fromLatin1(order));
        settle();
    }
}

TEST_F(SaleRankScreen, ADepartmentWithItsSubordinatesSendsSortOneAndItsId)
{
    open();
    ASSERT_TRUE(tapRightBarButton());
    auto* picker = qobject_cast<ZQSDeptContactViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->cannotSelectContact());
    EXPECT_TRUE(picker->showChangeNavTitle());
    // Type "3" is the department with its subordinates and sends sort 1; type "2" sends sort 2,
    // the same value as on opening. The ID goes along in both cases.
    for (const auto& [type, sort] : {std::pair{"3", "1"}, std::pair{"2", "2"}}) {
        auto choice = std::make_shared<ZQFrontPageParamSubModel>();
        choice->setType(QString::fromLatin1(type));
        choice->setID(QStringLiteral("22"));
        choice->setName(QStringLiteral("华南销售部"));
        // Taken before the choice, so that the request it causes is known to be number before + 1.
        const int before = requestCount(kRankSummary);
        // The choice is handed to the picker directly, so this test does not depend on the rows
        // the picker loads.
        picker->chooseSub(choice);
        const QJsonObject asked = waitForParam(kRankSummary, before + 1);
        EXPECT_EQ(asked.value(QStringLiteral("sort")).toString(), QString::fromLatin1(sort));
        EXPECT_EQ(asked.value(QStringLiteral("deptID")).toString(), QStringLiteral("22"));
        EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("华南销售部"));
        settle();
        // Choosing closes the picker, so the second round needs a newly opened one. The old
        // pointer must not be used again, and the bar button can be tapped only once the
        // transition has ended.
        if (QString::fromLatin1(type) == QLatin1String("3")) {
            pumpUntil([this] { return navigation->topViewController() == screen && !navigation->isTransitioning(); });
            ASSERT_TRUE(tapRightBarButton());
            picker = qobject_cast<ZQSDeptContactViewController*>(navigation->topViewController());
            ASSERT_NE(picker, nullptr);
        }
    }
}

// --- The header ----------------------------------------------------------------------

TEST_F(SaleRankScreen, TheHeaderShowsTheRankCountsAndPicture)
{
    // lineShown tells whether the rank line is visible; picture is the expected background behind
    // the header.
    struct Case {
        QString rank;
        QString total;
        bool lineShown;
        QString picture;
    };
    // Picture 1 is for the first rank, 3 for the last, 2 for those between. First is decided
    // before last, so 1 of 1 gets picture 1, while 5 of 5 gets 3. A rank of 0 hides the line and
    // also falls back to picture 1.
    const QList<Case> cases{{QStringLiteral("1"), QStringLiteral("5"), true, QStringLiteral("bg_xiaoshou_1")},
                            {QStringLiteral("0"), QStringLiteral("0"), false, QStringLiteral("bg_xiaoshou_1")},
                            {QStringLiteral("5"), QStringLiteral("5"), true, QStringLiteral("bg_xiaoshou_3")},
                            {QStringLiteral("2"), QStringLiteral("5"), true, QStringLiteral("bg_xiaoshou_2")},
                            {QStringLiteral("1"), QStringLiteral("1"), true, QStringLiteral("bg_xiaoshou_1")}};
    for (const Case& c : cases) {
        SCOPED_TRACE((c.rank + u'/' + c.total).toStdString());
        analyses.setRankingSummary({{QStringLiteral("rank"), c.rank}, {QStringLiteral("total"), c.total}});
        open();
        UILabel* rank = screen->headerView()->teamRankLable();
        EXPECT_EQ(!rank->isHidden(), c.lineShown);
        if (c.lineShown) {
            EXPECT_EQ(rank->text(), QStringLiteral("同级部门中排名N0.") + c.rank);
        }
        EXPECT_EQ(screen->bgIV()->image().name(), c.picture);
        // Count, amount and percentage are the model's own and must stay the same whatever the
        // rank and total are.
        EXPECT_EQ(screen->headerView()->pamentCountLable()->text(), QStringLiteral("回款生意数7笔"));
        EXPECT_EQ(screen->headerView()->percentLable()->text(), QStringLiteral("￥128,000    64%"));
        navigation->popToRootViewController(false);
        settle();
    }
}

TEST_F(SaleRankScreen, ALaterNonManagerReplyRemovesTheDepartmentButton)
{
    open();
    EXPECT_EQ(rightBarImage(), QStringLiteral("nav_109_n"));
    // The model changes first; the screen learns of it only from the next summary, which the
    // period tap below asks for.
    analyses.setIsMaster(QStringLiteral("0"));
    ASSERT_TRUE(driver.tap(tagged(1002)));
    waitForParam(kRankSummary, 2);
    settle();
    // The button is decided anew with each summary reply, so one that was already showing has to
    // disappear again.
    EXPECT_EQ(rightBarImage(), QString());
}

TEST_F(SaleRankScreen, RowsColourDepartmentsAndColleaguesApart)
{
    // Departments come first: rows 0 and 1 are departments, 2 to 4 colleagues. Rows 1 and 2
    // therefore sit on either side of the border.
    analyses.setRanking(2, 3);
    open();
    const auto shown = [this](int row) {
        return qobject_cast<ZQSaleRankTableViewCell*>(screen->tableView()->cellForRowAtIndexPath(IndexPath{0, row}));
    };
    ASSERT_NE(shown(1), nullptr);
    ASSERT_NE(shown(2), nullptr);
    EXPECT_EQ(shown(1)->partmentLable()->text(), QStringLiteral("销售2部"));
    EXPECT_EQ(shown(1)->partmentLable()->textColor(), Style::rgba(240, 255, 144));
    EXPECT_EQ(shown(2)->partmentLable()->text(), QStringLiteral("同事1"));
    EXPECT_EQ(shown(2)->partmentLable()->textColor(), Style::whiteColor());
    EXPECT_EQ(shown(2)->finishPercentLable()->textColor(), Style::rgba(156, 194, 153));
    EXPECT_EQ(shown(2)->paymentLable()->text(), QStringLiteral("99000"));
}

TEST_F(SaleRankScreen, AColleagueRowOpensTheProfileADepartmentRowNothing)
{
    analyses.setRanking(2, 3);
    open();
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath{0, 1}));
    // Gives a wrongly started push time to show before the screen on top is checked.
    pump(100);
    EXPECT_EQ(navigation->topViewController(), screen.data());
    // Row 3 is the second colleague after two departments, hence user u2. An index that forgot to
    // subtract the departments would not lead to that user.
    ASSERT_TRUE(ScreenDriverTables::tapRow(driver, screen->tableView(), IndexPath{0, 3}));
    pumpUntil([this] { return qobject_cast<ZQProfileViewController*>(navigation->topViewController()) != nullptr; });
    auto* profile = qobject_cast<ZQProfileViewController*>(navigation->topViewController());
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userID(), QStringLiteral("u2"));
}

// --- Failures and late replies ----------------------------------------------------

TEST_F(SaleRankScreen, TheRefusalCodeClosesTheScreenHalfASecondAfterItsAlert)
{
    analyses.failNext(QString::fromLatin1(kRankSummary), -113, QStringLiteral("无权查看"));
    // Pushed without open(), so the test can catch the alert while the screen is still on top.
    screen = push(new ZQSaleRankViewController);
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("无权查看"));
    EXPECT_EQ(navigation->topViewController(), screen.data());
    const qint64 waited = msUntilClosed(screen);
    // The bound is a little under the half second to allow for timer tolerance, and there is no
    // upper one, so a slow run does not fail.
    EXPECT_GE(waited, 400);
    EXPECT_EQ(navigation->topViewController(), home);
}

TEST_F(SaleRankScreen, AnotherFailureLeavesTheScreen)
{
    analyses.failNext(QString::fromLatin1(kRankSummary), 500, QStringLiteral("服务器忙"));
    screen = push(new ZQSaleRankViewController);
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    // Well past the half second after which a refusal would close the screen; the alert is left
    // unanswered.
    pump(800);
    EXPECT_EQ(navigation->topViewController(), screen.data());
}

TEST_F(SaleRankScreen, ALateReplyOfThePreviousPeriodIsDropped)
{
    analyses.setRanking(2, 3);
    // The opening request gets the first answer, with 99 payments; the tap on 1003 gets the
    // second, with 3. The two counts tell which reply the header shows.
    backend.onSequence("POST", QString::fromLatin1(kRankSummary),
                       {FakeBackend::crmEnvelope(0, QString(),
                                                 QJsonObject{{QStringLiteral("rank"), QStringLiteral("4")},
                                                             {QStringLiteral("paidCount"), QStringLiteral("99")}}),
                        FakeBackend::crmEnvelope(0, QString(),
                                                 QJsonObject{{QStringLiteral("rank"), QStringLiteral("1")},
                                                             {QStringLiteral("paidCount"), QStringLiteral("3")}})});
    // Must be set before the push, because the opening request itself is to be held. open() is not
    // used here, as it would settle before the second request is made.
    FakeHold* answers = backend.hold(QString::fromLatin1(kRankSummary));
    screen = push(new ZQSaleRankViewController);
    ASSERT_TRUE(answers->waitHeld(1));
    ASSERT_TRUE(driver.tap(tagged(1003)));
    ASSERT_TRUE(answers->waitHeld(2));
    // Index 1 is the second held answer, so the newer reply arrives first. release() then lets the
    // opening reply through late, and the header must keep its 3 and not go to 99.
    answers->releaseOne(1);
    ASSERT_TRUE(pumpUntil([this] {
        return screen->headerView()->pamentCountLable()->text() == QStringLiteral("回款生意数3笔");
    }));
    answers->release();
    settle();
    EXPECT_EQ(screen->headerView()->pamentCountLable()->text(), QStringLiteral("回款生意数3笔"));
}

// Checks only that a picture could be taken, not what it shows.
TEST_F(SaleRankScreen, Screenshot)
{
    open();
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-sale-rank.png")).isEmpty());
}

} // namespace
