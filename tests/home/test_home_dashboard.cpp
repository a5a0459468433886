// The dashboard as a person sees it after signing in: the figures of the
// three periods, the notice tiles and the scope row.
#include "HomeAppTest.h"
#include "PaidDeals.h"

#include "composition/ZQMainViewController.h"
#include "home/ZQHomeBusinessViewController.h"
#include "home/ZQHomeNotiTableViewCell.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderFiveRowView.h"
#include "home/ZQHomeRecorderRowView.h"
#include "home/ZQHomeRecorderSecondRowView.h"
#include "home/ZQHomeRecorderSecondTableViewCell.h"
#include "home/ZQHomeRecorderTableViewCell.h"
#include "home/ZQHomeRecorderView.h"
#include "kits/homefeed/ZQHomePageNotiView.h"
#include "pickers/ZQSDeptContactViewController.h"
#include "profile/ZQMyNotificationViewController.h"
#include "records/ZQCustomerParamer.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "records/ZQRecordMapper.h"
#include "ui/ResourceRegistry.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"

#include <gtest/gtest.h>

namespace {

// Grey goes with a count of exactly "0", red with any other text.
const QColor kGrey(181, 181, 182);
const QColor kRed(251, 99, 98);

struct TileLook {
    QString text;
    QColor colour;
    bool dot;
};

// Reads the three things the display rule decides together, turning the image's hidden state into
// "dot shown".
TileLook lookOf(ZQHomePageNotiView* tile)
{
    return {tile->unReadLable()->text(), tile->unReadLable()->textColor(), !tile->dotImgView()->isHidden()};
}

// Makes the notice records a summary would carry, one for each count, with boxes numbered from 1.
// Counts stay text so that a test can pass values such as "00" or "abc" unchanged.
ListPtr noticeList(const QStringList& counts)
{
    auto list = std::make_shared<QVariantList>();
    for (int i = 0; i < counts.size(); ++i) {
        auto notice = std::make_shared<ZQHomePageNotiModel>();
        notice->setBox(QString::number(i + 1));
        notice->setCount(counts.at(i));
        list->append(recordVariant(notice));
    }
    return list;
}

// The type given here is that of the scope, "1" for a person and "2" or "3" for a department
// without or with those below it. It is separate from the "type" of the request, which picks the
// feed.
std::shared_ptr<ZQFrontPageParamSubModel> scopeOf(const QString& type, const QString& id, const QString& name)
{
    auto sub = std::make_shared<ZQFrontPageParamSubModel>();
    sub->setType(type);
    sub->setID(id);
    sub->setName(name);
    return sub;
}

} // namespace

TEST_F(HomeAppTest, TheSalespersonLandsOnTheOwnDashboard)
{
    // The paid figures are counted from the salesperson's payments.
    const PaidDeals::Laid paid = PaidDeals::figures(QStringLiteral("sp"), platform.user(kSalesperson).muid,
                                                    {32000, 4}, {88000, 11}, {210000, 27});
    // Deals and payments go in before the sign-in, so the first summary already counts them.
    crm.setDeals(paid.deals);
    crm.setPayments(paid.payments);
    signInHome(kSalesperson);
    ASSERT_EQ(homeTop(), home());
    // Month, quarter, year: target, paid amount over its count, rate.
    const QStringList values{QStringLiteral("50000"), QStringLiteral("32000"), QStringLiteral("64%"),
                             QStringLiteral("150000"), QStringLiteral("88000"), QStringLiteral("58.7%"),
                             QStringLiteral("600000"), QStringLiteral("210000"), QStringLiteral("35%")};
    const QStringList captions{QStringLiteral("目标"), QStringLiteral("4笔"),   QStringLiteral("完成率"),
                               QStringLiteral("目标"), QStringLiteral("11笔"),  QStringLiteral("完成率"),
                               QStringLiteral("目标"), QStringLiteral("27笔"),  QStringLiteral("完成率")};
    // Three figures belong to each period, so j = 4 is the quarter's paid figure: 88000 over 11笔.
    // The quarter's rate is 88000 / 150000 = 58.67%, expected rounded as 58.7%, not as the 58.6%
    // text in salespersonSummary.
    for (int j = 0; j < 9; ++j) {
        EXPECT_EQ(figureValue(j), values.at(j)) << j;
        EXPECT_EQ(figureCaption(j), captions.at(j)) << j;
    }
    // The tiles by the one display rule.
    const QList<TileLook> looks{{QStringLiteral("0"), kGrey, false},
                                {QStringLiteral("5"), kRed, true},
                                {QStringLiteral("99"), kRed, true},
                                {QStringLiteral("..."), kRed, true}};
    // Boxes count from 1, the expected looks from 0. Box 4 holds 100 unread, which is over the
    // limit and shows as "...".
    for (int box = 1; box <= 4; ++box) {
        ZQHomePageNotiView* shown = tile(box);
        ASSERT_NE(shown, nullptr);
        const TileLook look = lookOf(shown);
        EXPECT_EQ(look.text, looks.at(box - 1).text) << box;
        EXPECT_EQ(look.colour, looks.at(box - 1).colour) << box;
        EXPECT_EQ(look.dot, looks.at(box - 1).dot) << box;
    }
    // The own view: no scope row, 240 points; the feed table shows it.
    UITableView* table = header()->h_tableView();
    // The header's own table is used directly as the header of the feed table, so its frame height
    // decides where the feed begins.
    EXPECT_EQ(home()->tableView()->tableHeaderView(), table);
    EXPECT_EQ(table->frame().height(), 240);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 105);
    EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(1, 0)).height(), 115);
    EXPECT_EQ(table->rectForHeaderInSection(1).height(), 10);
    // One own-view records summary, and the unread count of page 1.
    ASSERT_FALSE(summaryParams().isEmpty());
    // Comparing the whole object also rules out a "sub" key, which would mean that a scope was
    // sent.
    EXPECT_EQ(summaryParams().first(), (QJsonObject{{"type", "1"}}));
    ASSERT_FALSE(backend.requestsTo(kCountPath).isEmpty());
    EXPECT_EQ(CrmModel::paramOf(backend.requestsTo(kCountPath).first()).value("page").toInt(), 1);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("home-own-view.png")).isEmpty());
}

TEST_F(HomeAppTest, TilesShowCountsByTheDisplayRule)
{
    struct Case {
        QStringList counts;
        QList<TileLook> looks;
    };
    const QList<Case> cases{
        {{"0", "5", "99", "100"},
         {{"0", kGrey, false}, {"5", kRed, true}, {"99", kRed, true}, {"...", kRed, true}}},
        // Counts that are no plain number show as received.
        {{"00", "-3", "abc", "0"},
         {{"00", kRed, true}, {"-3", kRed, true}, {"abc", kRed, true}, {"0", kGrey, false}}},
        // Two entries leave 客户 and 其他 as the cell made them.
        {{"7", "12"}, {{"7", kRed, true}, {"12", kRed, true}, {"0", kGrey, false}, {"0", kGrey, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.counts.join(QLatin1Char(',')).toStdString());
        // The cell is built without signing in or a table, so only handleData can change what its
        // tiles show. The test owns the cell, and each case gets a fresh one so that no count
        // carries over.
        std::unique_ptr<ZQHomeNotiTableViewCell> loaded(
            ResourceRegistry::shared().makeView<ZQHomeNotiTableViewCell>());
        auto* cell = loaded.get();
        ASSERT_NE(cell, nullptr);
        cell->handleData(noticeList(c.counts));
        const QStringList names{QStringLiteral("简报"), QStringLiteral("记录"), QStringLiteral("客户"),
                                QStringLiteral("其他")};
        for (int box = 1; box <= 4; ++box) {
            ZQHomePageNotiView* shown = cell->tileOfBox(box);
            ASSERT_NE(shown, nullptr);
            // The tiles are tagged 1111 to 1114 in box order.
            EXPECT_EQ(shown->tag(), 1110 + box);
            EXPECT_EQ(shown->nameLable()->text(), names.at(box - 1));
            // Four tiles of 80 points fill a width of 320 side by side; box 3 starts at 160.
            EXPECT_EQ(shown->frame(), QRectF((box - 1) * 80, 15, 80, 100));
            const TileLook look = lookOf(shown);
            EXPECT_EQ(look.text, c.looks.at(box - 1).text) << box;
            EXPECT_EQ(look.colour, c.looks.at(box - 1).colour) << box;
            EXPECT_EQ(look.dot, c.looks.at(box - 1).dot) << box;
        }
    }
}

TEST_F(HomeAppTest, TheNoticeListUpdatesTheTilesInPlace)
{
    struct Case {
        QVariantMap object;
        QStringList texts;
        QList<bool> dots;
    };
    signInHome(kSalesperson);
    // The cases build on each other: each expects the state after all posts so far. Key "5" with
    // "0" clears all four tiles, wiping the 0, 5, 99 and 100 from the sign-in. Keys "2" and "3"
    // change just their own box, and "7" matches no box and changes nothing.
    const QList<Case> cases{
        {{{"5", "0"}}, {"0", "0", "0", "0"}, {false, false, false, false}},
        {{{"2", "100"}}, {"0", "...", "0", "0"}, {false, true, false, false}},
        {{{"3", "99"}}, {"0", "...", "99", "0"}, {false, true, true, false}},
        {{{"7", "3"}}, {"0", "...", "99", "0"}, {false, true, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object.firstKey().toStdString());
        NotificationCenter::defaultCenter().post(QStringLiteral("modifyNotiNum"), c.object);
        // Gives the tiles time to take the change before they are read.
        pump(20);
        for (int box = 1; box <= 4; ++box) {
            EXPECT_EQ(tile(box)->unReadLable()->text(), c.texts.at(box - 1)) << box;
            EXPECT_EQ(!tile(box)->dotImgView()->isHidden(), c.dots.at(box - 1)) << box;
        }
    }
    // Box 2 was last set to 100 and box 1 was cleared, so the text colour has to follow the count
    // on updates too, not just on the first load.
    EXPECT_EQ(tile(2)->unReadLable()->textColor(), kRed);
    EXPECT_EQ(tile(1)->unReadLable()->textColor(), kGrey);
}

TEST_F(HomeAppTest, ATileOpensItsNoticeListAndTakesItsCountsBack)
{
    signInHome(kSalesperson);
    ASSERT_TRUE(driver.tap(tile(3)));
    // The push may not be finished when the tap returns, so this first cast can give null. The
    // wait below assigns the pointer again through its reference capture until the list is on top.
    auto* list = qobject_cast<ZQMyNotificationViewController*>(homeTop());
    ASSERT_TRUE(pumpUntil([&] { return (list = qobject_cast<ZQMyNotificationViewController*>(homeTop())); }));
    EXPECT_EQ(list->notiType, 3);
    // Five counts over four entries: four taken, a number as its text.
    list->setUnreadArray({QStringLiteral("1"), 7, QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("9")});
    // The counts are taken back on the way home, so the array must be set before going back.
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return homeTop() == home(); }));
    const ListPtr notices = home()->result()->notice();
    QStringList counts;
    // Reads the records behind the tiles, which shows that the counts reached the stored result
    // and not just the labels. The fifth value, "9", has no entry to go to and is dropped.
    for (const QVariant& entry : *notices)
        counts.append(recordCast<ZQHomePageNotiModel>(entry)->count());
    EXPECT_EQ(counts, (QStringList{"1", "7", "0", "2"}));
    // Box 2 goes from 5 to 7 and box 3 from 99 to 0, so the tiles are redrawn from the changed
    // records.
    EXPECT_EQ(tile(2)->unReadLable()->text(), QStringLiteral("7"));
    EXPECT_EQ(tile(3)->unReadLable()->text(), QStringLiteral("0"));
}

TEST_F(HomeAppTest, PeriodsFollowTabsAndSwipesAndThePaidFigureOpensPayments)
{
    signInHome(kSalesperson);
    ZQHomeRecorderSecondTableViewCell* cell = targetCell();
    ASSERT_NE(cell, nullptr);
    // Tabs are tagged from 1000 on: 1000 month, 1001 quarter, 1002 year.
    auto tabSelected = [cell](int i) {
        return ResourceRegistry::control<ZQHomeRecorderRowView>(cell->contentView(), 1000 + i)->selected();
    };
    // Between pages the tabs keep their selection; at rest on page 2, 本季.
    cell->h_scrollView()->setContentOffset(QPointF(200, 0));
    // Pages are 320 wide, so 200 is already past the middle of the first. Picking the nearest page
    // would select the second tab here; only a strip resting exactly on a page may do so.
    EXPECT_TRUE(tabSelected(0));
    EXPECT_FALSE(tabSelected(1));
    cell->h_scrollView()->setContentOffset(QPointF(320, 0));
    EXPECT_FALSE(tabSelected(0));
    EXPECT_TRUE(tabSelected(1));
    // 本年: selected at once, the strip moves to the third page.
    ASSERT_TRUE(driver.tap(ResourceRegistry::control<ZQHomeRecorderRowView>(cell->contentView(), 1002)));
    EXPECT_TRUE(tabSelected(2));
    // The tab is selected at once but the strip takes its time to arrive, at 2 * 320 = 640, hence
    // a wait here and none for the selection.
    ASSERT_TRUE(pumpUntil([cell] { return cell->h_scrollView()->contentOffset().x() == 640; }));
    EXPECT_EQ(cell->h_recorderViewTag, 1002);
    // The target and the rate open nothing; the paid figure the payments.
    for (int tag : {16, 18}) {
        // On the year's page the buttons are 16 for the target, 17 for the paid figure and 18 for
        // the rate.
        ASSERT_TRUE(driver.tap(ResourceRegistry::control<UIButton>(cell->h_scrollView(), tag)));
        pump(50);
        EXPECT_EQ(homeTop(), home()) << tag;
    }
    ASSERT_TRUE(driver.tap(ResourceRegistry::control<UIButton>(cell->h_scrollView(), 17)));
    auto* deals = qobject_cast<ZQHomeBusinessViewController*>(homeTop());
    ASSERT_TRUE(pumpUntil([&] { return (deals = qobject_cast<ZQHomeBusinessViewController*>(homeTop())); }));
    // Time type "3" is the third period, matching the 本年回款 title awaited below. There is no scope
    // to hand over in the own view, so subModel stays null.
    EXPECT_EQ(deals->timeType(), QStringLiteral("3"));
    EXPECT_EQ(deals->stageType(), QStringLiteral("3"));
    EXPECT_EQ(deals->subModel(), nullptr);
    EXPECT_TRUE(pumpUntil([this] { return driver.findByText(QStringLiteral("本年回款")) != nullptr; }));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return homeTop() == home(); }));
    // Two summaries change nothing; a reload keeps the period.
    const QString before = figureValue(0);
    cell->handleData(noticeList({"1", "2"}));
    EXPECT_EQ(figureValue(0), before);
    const int asked = backend.requestsTo(kSummaryPath).size();
    home()->headerRefreshing();
    ASSERT_TRUE(waitForSummaries(asked + 1));
    // The cell is looked up again because a reload may put another one in the row. The old pointer
    // would then say nothing about what is shown.
    EXPECT_EQ(targetCell()->h_recorderViewTag, 1002);
    EXPECT_TRUE(ResourceRegistry::control<ZQHomeRecorderRowView>(targetCell()->contentView(), 1002)->selected());
}

TEST_F(HomeAppTest, AChosenScopeShowsItsRowAndAPullDownReturnsToTheOwnView)
{
    signInHome(kManager);
    struct Case {
        QString type;
        QString name;
        QString title;
        QString picture; // shown until the avatar arrives
    };
    // The type decides the words added to the name: none for a person, with or without lower
    // departments for "3" and "2". 全公司 has the same type and ID as the second case, so its other
    // picture can only come from the name.
    const QList<Case> cases{
        {"1", QStringLiteral("赵销售"), QStringLiteral("赵销售"), "bg_img_44"},
        {"3", QStringLiteral("销售部"), QStringLiteral("销售部(包含下属部门)"), "img_841"},
        {"2", QStringLiteral("销售部"), QStringLiteral("销售部(不包含下属部门)"), "img_841"},
        {"3", QStringLiteral("全公司"), QStringLiteral("全公司(包含下属部门)"), "img_308"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        const int asked = backend.requestsTo(kSummaryPath).size();
        // Every case sends the department's ID, even the one for a person, because that is the
        // scope the back end has a summary for.
        home()->chooseScope(scopeOf(c.type, kDepartmentId, c.name));
        ASSERT_TRUE(waitForSummaries(asked + 1));
        // An answered request isn't enough: the table is measured only once the header has
        // switched to the scope layout.
        ASSERT_TRUE(pumpUntil([this] { return !header()->showLoginUserRecorde(); }));
        UITableView* table = header()->h_tableView();
        // The scope row adds its 45 points to the 240 of the own view.
        EXPECT_EQ(table->frame().height(), 285);
        EXPECT_EQ(table->numberOfRowsInSection(0), 2);
        EXPECT_EQ(table->rectForRowAtIndexPath(IndexPath(0, 0)).height(), 45);
        auto* row = qobject_cast<ZQHomeRecorderTableViewCell*>(table->cellForRowAtIndexPath(IndexPath(0, 0)));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->h_titleLable()->text(), c.title);
        EXPECT_EQ(row->h_imgview()->image().name(), c.picture);
        EXPECT_EQ(summaryParams().last().value("sub").toObject().value("ID").toString(), kDepartmentId);
        // Compares pointers: the screen shows the very scope object that its requests are built
        // from.
        EXPECT_EQ(home()->sub(), home()->param()->sub());
    }
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("home-scope-view.png")).isEmpty());
    // Only the scope row opens the picker.
    UITableView* table = header()->h_tableView();
    // With a scope chosen, row 0 is the scope, row 1 the figures and section 1 the notices. The
    // last two are tried first, so that a picker opened by either would be noticed before the real
    // tap.
    table->tapRowAtIndexPath(IndexPath(0, 1));
    table->tapRowAtIndexPath(IndexPath(1, 0));
    pump(50);
    EXPECT_EQ(homeTop(), home());
    table->tapRowAtIndexPath(IndexPath(0, 0));
    auto* picker = qobject_cast<ZQSDeptContactViewController*>(homeTop());
    ASSERT_TRUE(pumpUntil([&] { return (picker = qobject_cast<ZQSDeptContactViewController*>(homeTop())); }));
    // A pick pops the picker and reloads with the new scope.
    const int asked = backend.requestsTo(kSummaryPath).size();
    // Hands over a choice directly instead of tapping through the picker's own lists.
    picker->chooseSub(scopeOf("3", kDepartmentId, QStringLiteral("华东销售部")));
    ASSERT_TRUE(pumpUntil([this] { return homeTop() == home(); }));
    ASSERT_TRUE(waitForSummaries(asked + 1));
    // The feed is still "1" although the scope picked has type "3"; the two must not be mixed up.
    EXPECT_EQ(summaryParams().last().value("type").toString(), QStringLiteral("1"));
    EXPECT_EQ(home()->param()->sub()->name(), QStringLiteral("华东销售部"));
    // A deal list opened now carries the scope.
    auto* deals = new ZQHomeBusinessViewController;
    // The header adds the scope and has the screen pushed, so the test needs only an empty deal
    // list to see what it is given.
    header()->secondTableIntoNextPage(deals);
    ASSERT_TRUE(pumpUntil([&] { return homeTop() == deals; }));
    EXPECT_EQ(deals->subModel(), home()->param()->sub());
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([this] { return homeTop() == home(); }));
    // A missing summary leaves the header as it is.
    const auto shown = header()->h_HomePageResultModel();
    // Null must be ignored, not stored, or the header would lose the figures it is showing.
    header()->setH_HomePageResultModel(nullptr);
    EXPECT_EQ(header()->h_HomePageResultModel(), shown);
    // A pull-down returns to the own view and the smaller header.
    home()->headerRefreshing();
    // asked was taken before the pick, so the pick made the first new request and the pull-down
    // makes the second.
    ASSERT_TRUE(waitForSummaries(asked + 2));
    EXPECT_FALSE(summaryParams().last().contains("sub"));
    ASSERT_TRUE(pumpUntil([this] { return header()->showLoginUserRecorde(); }));
    EXPECT_EQ(header()->h_tableView()->frame().height(), 240);
    EXPECT_EQ(home()->sub(), nullptr);
}

TEST_F(HomeAppTest, AnOwnViewReplyAfterAScopeWasChosenChangesNothing)
{
    signInHome(kManager);
    // No earlier summary request may still be running when the hold starts, as the held ones are
    // told apart by their order.
    ASSERT_TRUE(waitIdle());
    FakeHold* summaries = backend.hold(kSummaryPath);
    home()->headerRefreshing(); // the own view, answered late
    // Waiting here fixes the order: the own view's request is number 0 and the scope's will be
    // number 1.
    ASSERT_TRUE(summaries->waitHeld(1));
    home()->chooseScope(scopeOf("3", kDepartmentId, QStringLiteral("华东销售部")));
    ASSERT_TRUE(summaries->waitHeld(2));
    // Lets the newer request be answered first, while the older one stays held. The 80000 below is
    // the department's month target; the manager's own would be 200000.
    summaries->releaseOne(1);
    ASSERT_TRUE(pumpUntil([this] { return !header()->showLoginUserRecorde(); }));
    EXPECT_EQ(figureValue(0), QStringLiteral("80000"));
    summaries->release();
    // The late reply must have been received before the checks are repeated, otherwise they would
    // pass without testing anything.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    EXPECT_FALSE(header()->showLoginUserRecorde());
    EXPECT_EQ(figureValue(0), QStringLiteral("80000"));
}

TEST_F(HomeAppTest, TheStripLabelIsACentredRedPill)
{
    // The strip is 36 high and the label 20, so y = (36 - 20) / 2 = 8. A corner radius of 10, half
    // the label's height, rounds its ends fully.
    ZQHomeRecorderFiveRowView strip(QRectF(0, 0, 320, 36));
    EXPECT_EQ(strip.backgroundColor(), QColor(239, 238, 244));
    strip.setH_haveLable(true);
    strip.setH_text(QStringLiteral("今天"));
    UILabel* label = strip.h_timeLable();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font(), Style::systemFont(12));
    EXPECT_EQ(label->textColor(), QColor(Qt::white));
    EXPECT_EQ(label->cornerRadius(), 10);
    const double width = label->frame().width();
    // The expected position is worked out from the label's own width, which depends on the fonts
    // installed.
    EXPECT_DOUBLE_EQ(label->frame().x(), (320 - width) / 2);
    EXPECT_EQ(label->frame().y(), 8);
    EXPECT_EQ(label->frame().height(), 20);
    // A pill without room for its text would still be centred, so a least width is checked as
    // well.
    EXPECT_GT(width, 15);
}

// Under the figures come the notice tiles, with no blank band between them,
// in the own view and in a manager's scope (one row more); the tiles stay
// whole inside their row, and the dashboard ends where its last row ends.
TEST_F(HomeAppTest, TheNoticeTilesStandCloseUnderTheFigures)
{
    signInHome(kManager);
    ASSERT_TRUE(waitIdle());
    // The own view comes first because it is what signing in shows; once chosen, the scope stays
    // for the rest of the test.
    for (const bool scope : {false, true}) {
        SCOPED_TRACE(scope);
        if (scope) {
            const int asked = backend.requestsTo(kSummaryPath).size();
            home()->chooseScope(scopeOf("3", kDepartmentId, QStringLiteral("华东销售部")));
            ASSERT_TRUE(waitForSummaries(asked + 1));
            ASSERT_TRUE(pumpUntil([this] { return !header()->showLoginUserRecorde(); }));
            ASSERT_TRUE(waitIdle());
        }
        UITableView* table = header()->h_tableView();
        ZQHomeRecorderSecondTableViewCell* figures = targetCell();
        ASSERT_NE(figures, nullptr);
        // The first figure stands for its whole row, and its caption is the lowest text the tiles
        // must keep clear of.
        auto* figure = ResourceRegistry::control<ZQHomeRecorderSecondRowView>(
            figures->h_scrollView(), ZQHomeRecorderSecondTableViewCell::kFirstFigureTag);
        ASSERT_NE(figure, nullptr);
        // Figures and tiles lie in different cells, so their rectangles are converted to one
        // common space before their edges are compared.
        const QRectF caption = figure->h_bottomLable()->convertRectToView(figure->h_bottomLable()->bounds(), nullptr);
        // Kept in the table's own coordinates too, because the table's height and the tiles'
        // frames are compared without conversion.
        const QRectF rowInTable = table->rectForRowAtIndexPath(IndexPath(1, 0));
        const QRectF row = table->convertRectToView(rowInTable, nullptr);
        for (int box = 1; box <= ZQHomeNotiTableViewCell::kTileCount; ++box) {
            SCOPED_TRACE(box);
            ZQHomePageNotiView* shown = tile(box);
            ASSERT_NE(shown, nullptr);
            const QRectF icon = shown->imgView()->convertRectToView(shown->imgView()->bounds(), nullptr);
            const QRectF count = shown->unReadLable()->convertRectToView(shown->unReadLable()->bounds(), nullptr);
            // No more than the strip between the rows and a margin on either side of it.
            EXPECT_GT(icon.top(), caption.bottom());
            // The check above rules out an overlap and this one a gap of more than 40 points, so
            // the tiles can't drift either way unnoticed.
            EXPECT_LE(icon.top() - caption.bottom(), 40);
            EXPECT_GE(icon.top(), row.top());
            EXPECT_LE(count.bottom(), row.bottom());
            // The tile itself must fit too, not just its icon and count: its frame ends at 15 +
            // 100 = 115, the full height of the notice row.
            EXPECT_LE(shown->frame().bottom(), rowInTable.height());
        }
        // With the table 240 high and the notice row 115, that row has to begin at 125. With a
        // scope all of it moves down by 45, to 170 and 285.
        EXPECT_EQ(table->frame().height(), rowInTable.bottom());
        EXPECT_FALSE(ScreenDriver::screenshot(scope ? QStringLiteral("home-tiles-scope-view.png")
                                                    : QStringLiteral("home-tiles-own-view.png"))
                         .isEmpty());
    }
}
