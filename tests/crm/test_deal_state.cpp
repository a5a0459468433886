// The deal-state analysis as a person uses it, against the fake back end's analyses.
#include "AnalysisScreenTest.h"
#include "crm/ZQBusinessAnalysisSectionView.h"
#include "crm/ZQBusinessAnalysisTableViewCell.h"
#include "crm/ZQBusinessStateAnalysisViewController.h"
#include "home/ZQHomeBusiDetailViewController.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQSaleAnalysisParamer.h"
#include "ui/NSAttributedString.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QJsonArray>
#include <QRegularExpression>

namespace {

// Drives the deal-state analysis by taps and compares what the screen shows with what it posts.
// The fixture's open() pushes the screen and waits for the stages request; tapping a section
// header then sends the expand request that fills that section's rows. Replies come from the
// analyses model unless a test puts a canned, failing or held one in front of it, which has to
// happen before the step that sends the request. Tests wait for a numbered request and then
// settle, so that the reply is in the table before rows are read. The last test pushes the deal
// list itself and looks at the request it makes.
const char* const kStages = CrmAnalysesModel::kStagesPath;
const char* const kExpand = CrmAnalysesModel::kExpandPath;

// Gives each stage a share of five percent times its number, so {1, 2, 5} yields "5%", "10%" and
// "25%". The shares need not add up to 100; tests that use this look at sections and rows, not at
// sums.
QJsonArray stageEntries(const QList<int>& stages)
{
    QJsonArray entries;
    for (const int stage : stages)
        entries.append(QJsonObject{{QStringLiteral("stage"), stage}, {QStringLiteral("per"), QStringLiteral("%1%").arg(stage * 5)}});
    return entries;
}

class DealStateScreen : public AnalysisScreenTest {
protected:
    // Waits until the stages request has been counted before settling, so that the sections are
    // there when a test reads them. Stages other than the model's own must be set before this
    // call, because the first request goes out here.
    ZQBusinessStateAnalysisViewController* open()
    {
        screen = push(new ZQBusinessStateAnalysisViewController);
        pumpUntil([this] { return requestCount(kStages) >= 1; });
        settle();
        return screen;
    }
    UITableView* list() const { return screen->tableView(); }
    // Header views are found by their tag, which is the section index plus 100: section 2 has tag
    // 102. The type is checked as well, so another view with the same tag is not taken for a
    // header. Gives null when no header matches.
    ZQBusinessAnalysisSectionView* section(int index) const
    {
        return qobject_cast<ZQBusinessAnalysisSectionView*>(
            driver.findFirst([index](UIView* view) {
                return qobject_cast<ZQBusinessAnalysisSectionView*>(view) && view->tag() == index + 100;
            }));
    }
    // False when the header is missing, so that an ASSERT_TRUE around it stops the test instead of
    // tapping a null view.
    bool tapSection(int index)
    {
        ZQBusinessAnalysisSectionView* header = section(index);
        return header && driver.tap(header);
    }
    // Null when the table has no cell for the row or the cell is of another type, so check it
    // before the first use.
    ZQBusinessAnalysisTableViewCell* cell(int sectionIndex, int row) const
    {
        return qobject_cast<ZQBusinessAnalysisTableViewCell*>(list()->cellForRowAtIndexPath(IndexPath{sectionIndex, row}));
    }
    // The cast is repeated after the wait because the wait may run out: a tap that opened nothing
    // gives null here, which callers assert on.
    ZQHomeBusiDetailViewController* openedDeals()
    {
        pumpUntil([this] { return qobject_cast<ZQHomeBusiDetailViewController*>(navigation->topViewController()) != nullptr; });
        return qobject_cast<ZQHomeBusiDetailViewController*>(navigation->topViewController());
    }
    // Pops without animation to the same screen object, so a section opened earlier is still open
    // for the next step.
    void backToScreen()
    {
        navigation->popToViewController(screen, false);
        settle();
    }

    // Watches the pushed screen without owning it, and turns null once the screen is destroyed.
    QPointer<ZQBusinessStateAnalysisViewController> screen;
};

// The shares 30, 25, 20 and 10 of the sections and 10 and 5 of the footer add up to 100, so
// nothing is left for stage 0 and it gets no section. Section 0 is therefore stage 1 here.
TEST_F(DealStateScreen, SevenStagesGiveFourSectionsAndTheWonAndLostShares)
{
    open();
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("生意状态分析"));
    ASSERT_EQ(list()->numberOfSections(), 4);
    const QStringList names{QStringLiteral("初期沟通30%"), QStringLiteral("销售跟进25%"), QStringLiteral("方案/报价20%"),
                            QStringLiteral("商务谈判10%")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        ZQBusinessAnalysisSectionView* header = section(i);
        ASSERT_NE(header, nullptr);
        EXPECT_EQ(header->h_textLable()->text(), names.at(i));
        // Counts the image views 25 points wide, which leaves out images of other widths in the
        // header. The number falls by one per stage: four in section 0, one in section 3.
        int icons = 0;
        for (UIView* child : header->subviews())
            icons += qobject_cast<UIImageView*>(child) && qobject_cast<UIImageView*>(child)->frame().width() == 25 ? 1 : 0;
        EXPECT_EQ(icons, 4 - i);
    }
    EXPECT_EQ(screen->h_footerView()->h_wonLable()->text(), QStringLiteral("赢单10%"));
    EXPECT_EQ(screen->h_footerView()->h_lostLable()->text(), QStringLiteral("5%输单"));
}

// Deals that sit in stage 0 (not started) are shown in a section of their
// own above the funnel, so that the shares on the screen add up to the
// whole; with none there, stage 0 stays away (see above).
TEST_F(DealStateScreen, DealsNotStartedYetHaveTheirOwnSection)
{
    QJsonArray stages;
    // The shares add up to 100: 45 + 20 + 10 + 0 + 5 for the five sections and 15 + 5 for the
    // footer. Stage 3 has 0% and still gets its section, unlike stage 0, which appears here
    // because it has a share.
    const QList<QPair<int, const char*>> shares{{0, "45%"}, {1, "20%"}, {2, "10%"}, {3, "0%"},
                                                {4, "5%"},  {5, "15%"}, {6, "5%"}};
    for (const auto& [stage, per] : shares)
        stages.append(QJsonObject{{QStringLiteral("stage"), stage}, {QStringLiteral("per"), QString::fromLatin1(per)}});
    analyses.setStages(stages);
    open();
    ASSERT_EQ(list()->numberOfSections(), 5);
    const QStringList names{QStringLiteral("未开始45%"), QStringLiteral("初期沟通20%"), QStringLiteral("销售跟进10%"),
                            QStringLiteral("方案/报价0%"), QStringLiteral("商务谈判5%")};
    // Takes the digits before the percent sign wherever they stand, so it reads section titles,
    // where the share comes last, as well as the footer's lost label, where it comes first.
    const QRegularExpression share(QStringLiteral("(\\d+)%"));
    int sum = 0;
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        ZQBusinessAnalysisSectionView* header = section(i);
        ASSERT_NE(header, nullptr);
        const UILabel* label = header->h_textLable();
        EXPECT_EQ(label->text(), names.at(i));
        sum += share.match(label->text()).captured(1).toInt();
        // The name and share end before the arrow.
        const QSizeF needed = label->sizeThatFits(QSizeF(1000, 1000));
        EXPECT_LE(label->frame().left() + needed.width(), header->h_arrowButton()->frame().left());
    }
    for (const UILabel* label : {screen->h_footerView()->h_wonLable(), screen->h_footerView()->h_lostLable()})
        sum += share.match(label->text()).captured(1).toInt();
    // The sections bring 80 and the footer 20. A stage that was dropped or shown twice with a
    // share above zero would move the sum away from 100.
    EXPECT_EQ(sum, 100);
    // Stage 0's tiles: five, as wide as the pictures of the stages below it,
    // each showing the stage's first character.
    QList<const UILabel*> tiles;
    for (UIView* child : section(0)->subviews()) {
        auto* tile = qobject_cast<UILabel*>(child);
        // The header's own title is a label too and has to be left out, or there would be six.
        if (tile && tile != section(0)->h_textLable())
            tiles.append(tile);
    }
    ASSERT_EQ(tiles.size(), 5);
    for (const UILabel* tile : tiles) {
        EXPECT_EQ(tile->text(), QStringLiteral("未"));
        EXPECT_EQ(tile->frame().size(), QSizeF(25, 35));
        EXPECT_LT(tile->frame().right(), section(0)->h_textLable()->frame().left());
    }
    // Its section opens the deals of stage 0 like any other.
    ASSERT_TRUE(tapSection(0));
    // With stage 0 shown, section 0 asks for stage 0; without it the same section asks for stage
    // 1, as the test of one open stage shows. The index alone does not tell the stage.
    EXPECT_EQ(waitForParam(kExpand).value(QStringLiteral("stage")), QJsonValue(0));
    settle();
    // One row for the total and three for the statuses.
    EXPECT_EQ(list()->numberOfRowsInSection(0), 4);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-deal-state-not-started.png")).isEmpty());
}

// Compares the whole object, so an added scope key fails the test just as a period sent as the
// text "1" would.
TEST_F(DealStateScreen, TheFirstRequestPostsThePeriodAsANumberWithoutScope)
{
    open();
    EXPECT_EQ(waitForParam(kStages), QJsonObject({{QStringLiteral("timeType"), 1}}));
}

// A reply that is a plain array has no field for the manager flag. The button given by the first
// reply must then stay, and go away when a later reply says "0".
TEST_F(DealStateScreen, ABareArrayOfStagesLeavesTheScopeButton)
{
    open();
    ASSERT_EQ(rightBarImage(), QStringLiteral("nav_103_n"));
    // Replaces the model's reply for this path until the model is installed again. Of the stages
    // 1, 2 and 5, the first two become sections and stage 5 belongs to the footer, hence two
    // sections below.
    backend.onPost(QString::fromLatin1(kStages), FakeBackend::crmEnvelope(0, QString(), stageEntries({1, 2, 5})));
    screen->scrollToIndex(2);
    // Waits for the second request; the first one, sent by open(), is already recorded and would
    // satisfy a plain wait at once.
    waitForParam(kStages, 2);
    settle();
    EXPECT_EQ(list()->numberOfSections(), 2);
    EXPECT_EQ(rightBarImage(), QStringLiteral("nav_103_n"));
    analyses.setIsMaster(QStringLiteral("0"));
    // Puts the model's replies back in place of the canned array; otherwise the third request
    // would get the array again and the new flag would not reach the screen.
    analyses.install(backend);
    screen->scrollToIndex(3);
    waitForParam(kStages, 3);
    settle();
    EXPECT_EQ(rightBarImage(), QString());
}

// Opening a second stage closes the first, and the rows fetched for a stage are kept, so closing
// and reopening it needs no new request.
TEST_F(DealStateScreen, OneStageIsOpenAtATime)
{
    open();
    ASSERT_TRUE(tapSection(0));
    const QJsonObject asked = waitForParam(kExpand);
    EXPECT_EQ(asked, QJsonObject({{QStringLiteral("timeType"), 1}, {QStringLiteral("stage"), 1}}));
    settle();
    EXPECT_EQ(list()->numberOfRowsInSection(0), 4);
    ASSERT_TRUE(tapSection(1));
    waitForParam(kExpand, 2);
    settle();
    EXPECT_EQ(list()->numberOfRowsInSection(0), 0);
    EXPECT_EQ(list()->numberOfRowsInSection(1), 4);
    EXPECT_TRUE(section(1)->h_arrowButton()->isSelected());
    EXPECT_FALSE(section(0)->h_arrowButton()->isSelected());
    // Closing and opening again asks nothing more.
    ASSERT_TRUE(tapSection(1));
    EXPECT_EQ(list()->numberOfRowsInSection(1), 0);
    ASSERT_TRUE(tapSection(1));
    EXPECT_EQ(list()->numberOfRowsInSection(1), 4);
    // Leaves time for an unwanted third request to go out before the count is checked.
    pump(100);
    EXPECT_EQ(requestCount(kExpand), 2);
}

// The total row sums the three statuses: 7 + 3 + 4 = 14 deals. The amounts run at 1000 a deal, so
// 14 deals show 14000 and the 3 stalled ones 3000.
TEST_F(DealStateScreen, AnOpenStageShowsItsTotalThenItsStatuses)
{
    open();
    ASSERT_TRUE(tapSection(1));
    waitForParam(kExpand);
    settle();
    ASSERT_NE(cell(1, 0), nullptr);
    // Stage 2: 7 followed, 3 stalled, 4 closed.
    EXPECT_EQ(cell(1, 0)->h_titleLable()->text(), QStringLiteral("14个生意在此状态"));
    EXPECT_EQ(cell(1, 0)->h_contentLable()->text(), QStringLiteral("￥14000"));
    EXPECT_EQ(cell(1, 0)->h_contentLable()->textColor(), Style::rgba(255, 96, 86));
    EXPECT_EQ(cell(1, 1)->h_titleLable()->text(), QStringLiteral("7个生意可持续跟进"));
    EXPECT_EQ(cell(1, 2)->h_titleLable()->text(), QStringLiteral("3个生意停滞"));
    EXPECT_EQ(cell(1, 3)->h_titleLable()->text(), QStringLiteral("4个生意关闭"));
    const NSAttributedString content = cell(1, 2)->h_contentLable()->attributedText();
    EXPECT_EQ(content.string(), QStringLiteral("15% | ￥3000"));
    const QString colour = QString::fromLatin1(kForegroundColorAttributeName);
    // In "15% | ￥3000" position 0 is in the share, 4 is the bar and 6 is the currency sign that
    // starts the amount. The share and the amount have the status colour and the bar is grey.
    EXPECT_EQ(content.attribute(colour, 0).value<QColor>(), Style::rgba(5, 165, 127));
    EXPECT_EQ(content.attribute(colour, 4).value<QColor>(), Style::rgba(178, 178, 178));
    EXPECT_EQ(content.attribute(colour, 6).value<QColor>(), Style::rgba(5, 165, 127));
}

TEST_F(DealStateScreen, RowsAndHalvesOpenTheDealsBehindThem)
{
    open();
    ASSERT_TRUE(tapSection(1));
    waitForParam(kExpand);
    settle();
    // The tap is kept as a function so that the row or view is looked up when its turn comes,
    // after the screen has been left and shown again.
    struct Case {
        std::function<bool()> tap;
        qint64 stage;
        QString status;
    };
    // Row 0, the total, passes status "0", and row 2, the stalled deals, passes "2". The views
    // tagged 1111 and 2222 open stages 5 and 6, which have no section of their own, with the
    // statuses "1,2".
    const QList<Case> cases{
        {[this] { return ScreenDriverTables::tapRow(driver, list(), IndexPath{1, 0}); }, 2, QStringLiteral("0")},
        {[this] { return ScreenDriverTables::tapRow(driver, list(), IndexPath{1, 2}); }, 2, QStringLiteral("2")},
        {[this] { return driver.tapTag(1111); }, 5, QStringLiteral("1,2")},
        {[this] { return driver.tapTag(2222); }, 6, QStringLiteral("1,2")}};
    for (const Case& c : cases) {
        // Labels a failure by stage and status length: stage 5 with "1,2" gives 53.
        SCOPED_TRACE(c.stage * 10 + c.status.size());
        ASSERT_TRUE(c.tap());
        ZQHomeBusiDetailViewController* deals = openedDeals();
        ASSERT_NE(deals, nullptr);
        EXPECT_EQ(deals->timeType(), QStringLiteral("1"));
        EXPECT_EQ(deals->stage(), c.stage);
        EXPECT_EQ(deals->status(), c.status);
        EXPECT_EQ(deals->topTen(), 2);
        EXPECT_EQ(deals->Sub(), nullptr);
        // The next case taps the analysis screen again, where section 1 must still be open for its
        // rows to exist.
        backToScreen();
    }
}

TEST_F(DealStateScreen, ThisQuarterSendsTwoAndTheDealListsFollow)
{
    open();
    ASSERT_TRUE(driver.tap(QStringLiteral("本季")));
    // The second request is the one that follows the tap; the first still carried period 1.
    EXPECT_EQ(waitForParam(kStages, 2).value(QStringLiteral("timeType")), QJsonValue(2));
    settle();
    ASSERT_TRUE(driver.tapTag(1111));
    ZQHomeBusiDetailViewController* deals = openedDeals();
    ASSERT_NE(deals, nullptr);
    // The deal list takes the period as text although the stages request posts it as a number.
    EXPECT_EQ(deals->timeType(), QStringLiteral("2"));
}

TEST_F(DealStateScreen, AScopeGoesIntoEveryLaterRequest)
{
    open();
    ASSERT_TRUE(tapRightBarButton());
    auto* picker = qobject_cast<ZQSDeptContactViewController*>(navigation->topViewController());
    ASSERT_NE(picker, nullptr);
    auto choice = std::make_shared<ZQFrontPageParamSubModel>();
    choice->setType(QStringLiteral("1"));
    choice->setID(QStringLiteral("u2"));
    choice->setName(QStringLiteral("李四"));
    // Hands the choice straight to the picker instead of tapping through its list; the screen then
    // asks again with the scope.
    picker->chooseSub(choice);
    const QJsonObject asked = waitForParam(kStages, 2);
    EXPECT_EQ(asked.value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(), QStringLiteral("u2"));
    // Waits for the picker to be gone and the transition to end, since the section tapped below is
    // on the screen underneath.
    pumpUntil([this] { return navigation->topViewController() == screen && !navigation->isTransitioning(); });
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("李四"));
    settle();
    ASSERT_TRUE(tapSection(0));
    EXPECT_EQ(waitForParam(kExpand).value(QStringLiteral("sub")).toObject().value(QStringLiteral("ID")).toString(),
              QStringLiteral("u2"));
}

// With stages 1 and 3 missing, section 1 is stage 4. The request and the rows must follow the
// stage held by the section, not a fixed offset from its index.
TEST_F(DealStateScreen, AnExpansionGoesOnTheSectionOfItsStage)
{
    analyses.setStages(stageEntries({2, 4, 5, 6}));
    open();
    ASSERT_EQ(list()->numberOfSections(), 2);
    ASSERT_TRUE(tapSection(1));
    EXPECT_EQ(waitForParam(kExpand).value(QStringLiteral("stage")), QJsonValue(4));
    settle();
    EXPECT_EQ(list()->numberOfRowsInSection(1), 4);
    EXPECT_EQ(list()->numberOfRowsInSection(0), 0);
    // The first section's record must hold no expansion either, which an empty row count alone
    // would not show, as a closed section has no rows in any case.
    EXPECT_EQ(recordCast<ZQBusinessStateAnalysisSectionResultModel>(screen->h_array().at(0))->list(), nullptr);
}

TEST_F(DealStateScreen, AnExpansionArrivingAfterAPeriodChangeIsDropped)
{
    open();
    // A valid expansion, so that if it were taken, a section's record would get a list and the
    // last check would fail.
    backend.onPost(QString::fromLatin1(kExpand),
                   FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("totalCount"), 1}}));
    // The expansion is answered only after the period changed.
    FakeHold* expansion = backend.hold(QString::fromLatin1(kExpand));
    // The hold is in place before this tap, so the expansion request stays out while the period
    // changes.
    ASSERT_TRUE(tapSection(0));
    ASSERT_TRUE(expansion->waitHeld());
    ASSERT_TRUE(driver.tap(QStringLiteral("本季")));
    // The period's answer has come; only the held expansion is out.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    expansion->release();
    settle();
    ASSERT_EQ(list()->numberOfSections(), 4);
    // The old reply must not land on a section of the new period, so no section's record has a
    // list.
    for (const QVariant& entry : screen->h_array())
        EXPECT_EQ(recordCast<ZQBusinessStateAnalysisSectionResultModel>(entry)->list(), nullptr);
}

// The section opens on the tap and stays open when its request fails: the arrow is selected and
// there are no rows.
TEST_F(DealStateScreen, AFailedExpansionLeavesTheStageOpenAndEmpty)
{
    open();
    // Armed after open(), for the next request to the expand path.
    analyses.failNext(QString::fromLatin1(kExpand), 500, QStringLiteral("服务器忙"));
    ASSERT_TRUE(tapSection(2));
    waitForParam(kExpand);
    settle();
    driver.answerAlert(0);
    EXPECT_TRUE(section(2)->h_arrowButton()->isSelected());
    EXPECT_EQ(list()->numberOfRowsInSection(2), 0);
}

// A failed period change clears the sections, while the footer goes on showing the shares of the
// last good reply.
TEST_F(DealStateScreen, AFailedStageRequestEmptiesTheTableAndKeepsTheFooter)
{
    open();
    analyses.failNext(QString::fromLatin1(kStages), 500, QStringLiteral("服务器忙"));
    ASSERT_TRUE(driver.tap(QStringLiteral("本年")));
    waitForParam(kStages, 2);
    settle();
    EXPECT_EQ(list()->numberOfSections(), 0);
    EXPECT_EQ(screen->h_footerView()->h_wonLable()->text(), QStringLiteral("赢单10%"));
    // Gives the wait indicator a bounded time to go; the check after it reports one that stays.
    pumpUntil([this] { return !progressShowing(); }, 2000);
    EXPECT_FALSE(progressShowing());
}

TEST_F(DealStateScreen, Screenshot)
{
    open();
    // Opened so that the picture shows the total and status rows too.
    ASSERT_TRUE(tapSection(1));
    waitForParam(kExpand);
    settle();
    pump(100);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("crm-deal-state.png")).isEmpty());
}

// --- The deal list behind a row --------------------------------------------------------

TEST_F(DealStateScreen, TheDealListAsksTheAnalysisListOfItsRow)
{
    auto* deals = ResourceRegistry::shared().make<ZQHomeBusiDetailViewController>();
    ASSERT_NE(deals, nullptr);
    // The values are set before the push, because the list's request is built from them once it is
    // on screen.
    deals->setTimeType(QStringLiteral("3"));
    deals->setTopTen(2);
    deals->setStage(5);
    deals->setStatus(QStringLiteral("1,2"));
    push(deals);
    EXPECT_EQ(deals->navigationItem()->title(), QStringLiteral("生意列表"));
    const QJsonObject asked = waitForParam(CrmAnalysesModel::kDealsPath);
    // The period text "3" is posted as a number and the status stays text. The exact comparison
    // also shows that the top-ten value is not posted.
    EXPECT_EQ(asked, QJsonObject({{QStringLiteral("timeType"), 3}, {QStringLiteral("stage"), 5},
                                  {QStringLiteral("status"), QStringLiteral("1,2")}}));
    settle();
    EXPECT_EQ(deals->tableView()->numberOfRowsInSection(0), 3);
    // No refresh footer means that this list does not offer further pages.
    EXPECT_EQ(deals->tableView()->refreshFooter(), nullptr);
}

} // namespace
