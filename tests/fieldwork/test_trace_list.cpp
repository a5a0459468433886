// The check-in history in the whole client against the fake back end: its
// pages and day sections, the swipe-to-delete, the check-in from its bar
// button, and the single-place map of a record's place.
#include "ScreenDriverTables.h"
#include "ScriptedReplyData.h"
#include "WorkAppTest.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "fieldwork/ZQTraceTableViewCell.h"
#include "kits/location/ZQCheckTool.h"
#include "kits/location/ZQCustomerAnnotationView.h"
#include "kits/location/ZQMyLocationAnnotation.h"
#include "records/DaySections.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQFrontPageParamModel.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIPresenter.h"
#include "ui/UITableView.h"
#include "ui/UIWindow.h"

#include <QJsonArray>
#include <algorithm>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

namespace {

const QString kTrace = QString::fromLatin1(CrmModel::kTracePath);
const QString kDelete = QString::fromLatin1(CrmModel::kTraceDeletePath);
const QString kSign = QString::fromLatin1(CrmModel::kSignPath);
const CLLocation kHere(39.9834, 116.3153);

// A trace as the service sends it; `canDel` Undefined leaves `CanDel` out.
QJsonObject trace(const QString& id, const QString& date,
                  const QString& week = QStringLiteral("星期二"),
                  const QString& accountID = QStringLiteral("c01"), const QJsonValue& canDel = 1)
{
    // The clock time is cut out of the date text: characters 11 to 15 of "2016-03-20 17:30:00"
    // give "17:30". A text that ends sooner, such as "2016-3", gives an empty time.
    QJsonObject t{{QStringLiteral("ID"), id},
                  {QStringLiteral("AddrName"), QStringLiteral("地点") + id},
                  {QStringLiteral("Address"), QStringLiteral("北京市海淀区中关村大街") + id},
                  {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), date},
                                                       {QStringLiteral("Time"), date.mid(11, 5)},
                                                       {QStringLiteral("Week"), week}}}};
    // An empty account leaves the key out altogether, which makes the trace one of a place without
    // a customer.
    if (!accountID.isEmpty())
        t.insert(QStringLiteral("AccountID"), accountID);
    if (!canDel.isUndefined())
        t.insert(QStringLiteral("CanDel"), canDel);
    return t;
}

// `count` traces, newest first, two a day from 2016-03-20 back.
QList<QJsonObject> traces(int count)
{
    QList<QJsonObject> list;
    for (int i = 0; i < count; ++i) {
        // Whole-number division puts two traces on a day: t1 and t2 fall on 20 March, t3 and t4 on
        // the 19th, t25 and t26 on the 8th. The even index takes 17:30 and the odd one 09:00, so
        // each pair is newest first as well.
        const QDate day = QDate(2016, 3, 20).addDays(-(i / 2));
        const QString time = i % 2 ? QStringLiteral("09:00:00") : QStringLiteral("17:30:00");
        list.append(trace(QStringLiteral("t%1").arg(i + 1),
                          day.toString(Qt::ISODate) + QLatin1Char(' ') + time));
    }
    return list;
}

class TraceList : public WorkAppTest {
protected:
    // Pushes a trace list on the work tab (a colleague's with `userID`).
    ZQTraceListViewController* openList(const QString& userID = {}, const QString& title = {})
    {
        if (!openWorkTab())
            return nullptr;
        // The navigation stack holds the list from the push on, and popping it destroys it, so a
        // pointer from here must not be used after the list has been left.
        auto* list = new ZQTraceListViewController;
        list->userID = userID;
        if (!title.isEmpty())
            list->setTitle(title);
        workNavigation()->pushViewController(list, false);
        if (!pumpUntil([&] { return workTop() == list; }))
            return nullptr;
        // Returns only once the first page has been dealt with, whether it succeeded or failed, so
        // callers can read the rows straight away.
        return loaded(list, 1) ? list : nullptr;
    }
    // Waits until `n` page requests went out and the list took the last.
    bool loaded(ZQTraceListViewController* list, int n)
    {
        // The count runs over the whole test, not per list. The request is awaited before the
        // flags, because a list that has not yet asked for anything is not refreshing either.
        if (!backend.waitForRequest(kTrace, EventPump::kBoundMs, n))
            return false;
        // Both ends are checked, so the same wait serves a pull-down, a pull-up and a reload
        // started from code.
        return pumpUntil([&] {
            return !list->tableView()->refreshHeader()->isRefreshing() &&
                   !list->tableView()->refreshFooter()->isRefreshing();
        });
    }
    QStringList pagesSent() const
    {
        QStringList pages;
        for (const RecordedRequest& r : backend.requestsTo(kTrace))
            pages.append(paramOf(r).value("page").toString());
        return pages;
    }
    // Flattens the sections into the order seen on screen, so one comparison covers both the order
    // of the days and the order within a day.
    static QStringList ids(ZQTraceListViewController* list)
    {
        QStringList shown;
        for (int s = 0; s < list->sections.size(); ++s)
            for (int r = 0; r < list->numberOfRowsInSection(nullptr, s); ++r)
                shown.append(list->traceAt(s, r)->ID());
        return shown;
    }
    static ZQTraceTableViewCell* rowCell(ZQTraceListViewController* list, int section, int row)
    {
        // The row is scrolled into view first so that the table has a cell to give for it. The
        // cast yields null for a cell of another type, or when there is none.
        ScreenDriverTables::scrollToRow(list->tableView(), IndexPath(section, row));
        return qobject_cast<ZQTraceTableViewCell*>(
            list->tableView()->cellForRowAtIndexPath(IndexPath(section, row)));
    }
    bool swipe(ZQTraceListViewController* list, int section, int row)
    {
        // The result tells whether the row offered its delete button, which the test on `CanDel`
        // compares with what it expects.
        return ScreenDriverTables::swipeRow(driver, list->tableView(), IndexPath(section, row));
    }
    // Swipes the row and taps its "删除": the alert asks.
    bool askDelete(ZQTraceListViewController* list, int section, int row)
    {
        // Stops with the alert open; no deletion is requested until the caller answers it.
        if (!ScreenDriverTables::swipeToDelete(driver, list->tableView(), IndexPath(section, row)))
            return false;
        return pumpUntil(
            [&] { return driver.alertMessage() == QStringLiteral("确认删除签到信息?"); });
    }
};

// --- Pages ----------------------------------------------------------------------

TEST_F(TraceList, OnlyAFullCountKeepsThePagingAndAPullDownFreesTheFooterAgain)
{
    // A count left Undefined is the one the service counts: the page's rows.
    struct Case {
        const char* name;
        int rows;
        QJsonValue count;
        bool more;
    };
    // A full page is 25 rows, and only a count of exactly 25, as number or text, keeps the footer
    // paging. The last two cases still bring 25 rows but end the paging, so the decision rests on
    // the count and not on the rows received.
    const QList<Case> cases = {
        {"full page", 25, QJsonValue::Undefined, true},
        {"count as text", 25, QStringLiteral("25"), true},
        {"short page", 3, QJsonValue::Undefined, false},
        {"count 26", 25, 26, false},
        {"count 3 on 25 rows", 25, 3, false},
    };
    // Signed in first: the sign-in installs its own around the backend's
    // requests, which would put the scripted count aside.
    signIn(kManager);
    ScriptedReplyData scripted;
    scripted.install(backend);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The traces and the count must be in place before the list opens, because opening it
        // sends the first request.
        crm.setTraces(kManager, traces(c.rows));
        if (c.count.isUndefined())
            scripted.clear(kTrace);
        else
            scripted.set(kTrace, QJsonObject{{QStringLiteral("count"), c.count}});
        // The list is opened afresh for each case while the request count runs on. Opening adds
        // one request and the pull adds another, hence `before + 2` below.
        const int before = int(backend.requestsTo(kTrace).size());
        ZQTraceListViewController* list = openList();
        ASSERT_NE(list, nullptr);
        RefreshFooter* footer = list->tableView()->refreshFooter();
        EXPECT_EQ(footer->isNoMoreData(), !c.more);
        EXPECT_TRUE(footer->isVisible());
        if (c.more) {
            // With exactly 25 traces there is nothing on page 2, but a full count cannot tell the
            // list that, so it still has to ask.
            ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
            ASSERT_TRUE(loaded(list, before + 2));
            EXPECT_EQ(pagesSent().last(), "2");
        } else {
            // A full first page now.
            crm.setTraces(kManager, traces(25));
            // Without this the scripted count, 26 for instance, would answer the pull-down too and
            // the footer would stay closed.
            scripted.clear(kTrace);
            ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, list->tableView()));
            ASSERT_TRUE(loaded(list, before + 2));
            EXPECT_EQ(pagesSent().last(), "1");
            EXPECT_FALSE(footer->isNoMoreData());
        }
        // Returning to the root drops this list, so the next case pushes a new one with fresh
        // paging.
        ASSERT_TRUE(backTo(workNavigation()->viewControllers().first()));
    }
    // No page size, no timestamp, and no `user` in the own list.
    for (const RecordedRequest& r : backend.requestsTo(kTrace)) {
        EXPECT_FALSE(paramOf(r).contains("rowsPerPage"));
        EXPECT_FALSE(paramOf(r).contains("timestamp"));
        EXPECT_FALSE(paramOf(r).contains("user"));
    }
}

TEST_F(TraceList, NoTracesShowTheEmptyPictureCentredAndHideTheFooter)
{
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // The cast gives null both for no background and for one of another type, so the assertion
    // below covers both.
    auto* empty = qobject_cast<ZQNothingView*>(list->tableView()->backgroundView());
    ASSERT_NE(empty, nullptr);
    EXPECT_DOUBLE_EQ(empty->iMageView()->center().y(), list->tableView()->frame().height() / 2);
    EXPECT_FALSE(list->tableView()->refreshFooter()->isVisible());
    // Checks only that a picture was taken, not what it looks like; the other screenshots here
    // work the same way.
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("trace-list-empty.png")).isEmpty());
}

TEST_F(TraceList, AFirstPageWithoutAListEmptiesTheList)
{
    crm.setTraces(kManager, traces(4));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(ids(list).size(), 4);
    // Takes over from the model with a successful answer that has a count but no list of traces.
    // The reload must read that as no traces, not as a reason to keep the four old rows.
    backend.onPost(kTrace, FakeBackend::crmEnvelope(0, QString(), QJsonObject{{"count", 0}}));
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, list->tableView()));
    ASSERT_TRUE(loaded(list, 2));
    EXPECT_TRUE(ids(list).isEmpty());
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    EXPECT_NE(qobject_cast<ZQNothingView*>(list->tableView()->backgroundView()), nullptr);
}

TEST_F(TraceList, AStatusBarTapReloadsTheFirstPage)
{
    crm.setTraces(kManager, traces(30));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // The second page brings the list to 30 rows, so the 25 at the end can come only from the
    // reload replacing everything.
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(loaded(list, 2));
    // Calls the scroll callback directly in place of a tap on the status bar.
    list->scrollViewDidScrollToTop(list->tableView());
    ASSERT_TRUE(loaded(list, 3));
    EXPECT_EQ(pagesSent(), (QStringList{"1", "2", "1"}));
    EXPECT_EQ(ids(list).size(), 25);
}

TEST_F(TraceList, AFailedPullUpAsksTheSamePageAgain)
{
    crm.setTraces(kManager, traces(30));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // The failure applies to a single request: page 2 fails once and the retry below gets its
    // answer.
    crm.failNext(kTrace);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(loaded(list, 2));
    // The request path shows the failure; the user closes it.
    UIPresenter::sharePresenter().dismissAllForTesting();
    // A failed page leaves the 25 rows and the footer as they were. The page number must not move
    // on either: the retry has to send 2 again, or the last five traces would be skipped.
    EXPECT_EQ(ids(list).size(), 25);
    EXPECT_FALSE(list->tableView()->refreshFooter()->isNoMoreData());
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(loaded(list, 3));
    EXPECT_EQ(pagesSent(), (QStringList{"1", "2", "2"}));
    EXPECT_EQ(ids(list).size(), 30);
}

TEST_F(TraceList, APageAskedBeforeANewerPullDownIsDropped)
{
    crm.setTraces(kManager, traces(30));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // Both answers are held back so that the test decides which arrives first. Requests are held
    // in the order sent: page 2 is number 0 and the pull-down number 1.
    FakeHold* pages = backend.hold(kTrace);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(pages->waitHeld(1));
    // Called directly, while the pull-up is still waiting for its answer, so that two page
    // requests overlap.
    list->headerRefreshing();
    ASSERT_TRUE(pages->waitHeld(2));
    // The pull-down's answer first, then page two's.
    pages->releaseOne(1);
    // Waits until one of the two exchanges has ended, so the pull-down's answer has been delivered
    // before page 2's is let go.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    pages->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(pagesSent(), (QStringList{"1", "2", "1"}));
    // Still 25 rows, not 30: the late page 2 belongs to the list as it was before the pull-down,
    // and adding it would mix two states of the list.
    EXPECT_EQ(ids(list).size(), 25);
    // The next pull-up still asks for page 2.
    // The user goes back up, then pulls up again at the end.
    list->tableView()->setContentOffset(QPointF(0, 0));
    // Gives the scroll time to settle, and any message about the dropped page time to show, before
    // the toast is checked.
    pump(100);
    EXPECT_TRUE(driver.toastText().isEmpty());
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, list->tableView()));
    ASSERT_TRUE(loaded(list, 4));
    // The dropped page must not count as loaded, or this pull-up would ask for page 3 and leave
    // out traces 26 to 30.
    EXPECT_EQ(pagesSent().last(), "2");
}

TEST_F(TraceList, AfterAFailedFirstPageAPullUpAsksForPageOne)
{
    crm.setTraces(kManager, traces(30));
    // Set before the list opens, because the request for page 1 goes out on opening.
    crm.failNext(kTrace);
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    UIPresenter::sharePresenter().dismissAllForTesting();
    // The footer's action is called directly, as the list has no rows to pull up from.
    list->footerRefreshing();
    ASSERT_TRUE(backend.waitForRequest(kTrace, EventPump::kBoundMs, 2));
    EXPECT_TRUE(pumpUntil([&] { return ids(list).size() == 25; }));
    // Only a page that was received moves the number on, so after the failure the pull-up starts
    // at 1 and not at 2.
    EXPECT_EQ(pagesSent(), (QStringList{"1", "1"}));
}

TEST(DaySections, GroupsByTheFirstTenCharactersNewestDayAndTimeFirst)
{
    struct Case {
        const char* name;
        QStringList dates;
        QStringList sections;
        QStringList firstDay;
    };
    const QString none;
    // The whole text is compared, not just the time: "#b" is greater than "#a" and so comes first.
    // "2016-3" comes before "2016-03-01" because '3' is greater than '0' at the sixth character. A
    // null date gets the empty section, which sorts last.
    const QList<Case> cases = {
        {"one day over two texts",
         {"2016-03-01 09:00", "2016-03-01 17:30", "2016-03-02 08:00"},
         {"2016-03-02", "2016-03-01"},
         {"2016-03-02 08:00"}},
        {"equal dates keep their order",
         {"2016-03-01 09:00#a", "2016-03-01 09:00#b"},
         {"2016-03-01"},
         {"2016-03-01 09:00#b", "2016-03-01 09:00#a"}},
        {"short and absent",
         {"2016-3", none, "2016-03-01 09:00"},
         {"2016-3", "2016-03-01", ""},
         {"2016-3"}},
        {"none", {}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QHash<QString, QList<QString>> dataDict;
        QStringList sections;
        DaySections::group(
            c.dates, [](const QString& date) { return date; }, dataDict, sections);
        EXPECT_EQ(sections, c.sections);
        // The case without dates has no first section to look up, and first() may not be called on
        // an empty list.
        if (!c.sections.isEmpty()) {
            EXPECT_EQ(QStringList(dataDict.value(sections.first())), c.firstDay);
        }
    }
}

// Lists in order, nearly in order, reversed (the budget runs out half-way)
// and shuffled with equal keys end as a stable sort leaves them.
TEST(DaySections, AMostlyOrderedSortIsAStableSortWhateverTheOrderGiven)
{
    using Row = std::pair<int, int>;   // key, place
    // Only the key is compared, so rows with equal keys have no order of their own. The place is
    // still part of the final comparison, so two equal rows that changed places make the test
    // fail.
    const auto newerFirst = [](const Row& a, const Row& b) { return a.first > b.first; };
    const auto rows = [](std::vector<int> keys) {
        std::vector<Row> out;
        for (size_t i = 0; i < keys.size(); ++i)
            out.emplace_back(keys[i], int(i));
        return out;
    };
    std::vector<int> ordered, nearly, reversed, shuffled;
    for (int i = 0; i < 500; ++i) {
        ordered.push_back(1000 - i);
        // Every thirteenth key is raised by 4, so its row is a few places too late: row 13 gets
        // 991 instead of 987, ties with row 9 and has to move up past rows 10, 11 and 12.
        nearly.push_back(1000 - i + (i % 13 == 0 ? 4 : 0));
        // Gives 0, 0, 1, 1 up to 249, 249: the exact opposite of newest first, with equal pairs
        // whose own order must survive the turn.
        reversed.push_back(i / 2);
        // Spreads 500 rows over the 61 keys from 0 to 60, so every key occurs at least eight times
        // and the order of equals matters throughout.
        shuffled.push_back(int((i * 7919) % 61));
    }
    const struct {
        const char* name;
        std::vector<int> keys;
    } cases[] = {
        {"empty", {}}, {"one", {3}}, {"in order", ordered}, {"nearly in order", nearly},
        {"reversed with equal pairs", reversed}, {"shuffled with equal keys", shuffled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Row> sorted = rows(c.keys);
        std::vector<Row> expected = sorted;
        // The standard library's stable sort is the yardstick, so no expected order has to be
        // written out by hand.
        std::stable_sort(expected.begin(), expected.end(), newerFirst);
        DaySections::sortMostlyOrdered(sorted.begin(), sorted.end(), newerFirst);
        EXPECT_EQ(sorted, expected);
    }
}

TEST(DaySections, ADaysRowsComeTogetherNewestFirstWithEqualTimesInTheOrderGiven)
{
    // Rows "id|date": days interleaved as pages bring them, equal times.
    const QStringList rows = {"a|2016-03-01 09:00", "b|2016-03-02 08:00", "c|2016-03-01 17:30",
                              "d|2016-03-01 09:00", "e|2016-03-02 08:00", "f|2016-02-28 10:00"};
    QHash<QString, QList<QString>> dataDict;
    QStringList sections;
    DaySections::group(
        rows, [](const QString& row) { return row.section(QLatin1Char('|'), 1); }, dataDict, sections);
    // A day appears once, however its rows were scattered in the input: the rows of 1 March stand
    // at places 1, 3 and 4.
    EXPECT_EQ(sections, (QStringList{"2016-03-02", "2016-03-01", "2016-02-28"}));
    // Both rows are from 08:00, so b stays before e as given.
    EXPECT_EQ(QStringList(dataDict.value("2016-03-02")), (QStringList{"b|2016-03-02 08:00", "e|2016-03-02 08:00"}));
    // The 17:30 row moves to the front; a and d share 09:00 and keep their order.
    EXPECT_EQ(QStringList(dataDict.value("2016-03-01")),
              (QStringList{"c|2016-03-01 17:30", "a|2016-03-01 09:00", "d|2016-03-01 09:00"}));
    EXPECT_EQ(QStringList(dataDict.value("2016-02-28")), (QStringList{"f|2016-02-28 10:00"}));
    // Grouping may leave no further keys behind, not even empty ones.
    EXPECT_EQ(dataDict.size(), 3);
}

// --- Sections and rows ----------------------------------------------------------

TEST_F(TraceList, DaysRunNewestFirstAndADaySplitOverPagesIsOneSection)
{
    // Traces 25 and 26 fall on the same day, one on each page; the page
    // order is not the time order within a day.
    QList<QJsonObject> list = traces(26);
    list[24] = trace("t25", "2016-03-08 08:00:00", "星期二");
    list[25] = trace("t26", "2016-03-08 18:45:00", "星期二", QString());
    crm.setTraces(kManager, list);
    ZQTraceListViewController* screen = openList();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->sections.first(), "2016-03-20");
    EXPECT_EQ(screen->sections.last(), "2016-03-08");
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, screen->tableView()));
    ASSERT_TRUE(loaded(screen, 2));
    // Twenty-six traces at two a day make 13 days. A fourteenth section would mean that 8 March
    // had been opened again for page 2.
    EXPECT_EQ(screen->sections.size(), 13);
    EXPECT_EQ(screen->sections.last(), "2016-03-08");
    // The first 24 rows fill the twelve newer days, so what is left is the split day, with t26
    // ahead of t25 by its time.
    EXPECT_EQ(ids(screen).mid(24), (QStringList{"t26", "t25"}));
    QStringList sorted = screen->sections;
    // Dates written year, month, day with leading zeros sort as text just as they do in time, so a
    // plain descending sort is enough.
    std::sort(sorted.begin(), sorted.end(), std::greater<>());
    EXPECT_EQ(screen->sections, sorted);

    UITableView* table = screen->tableView();
    EXPECT_EQ(screen->heightForHeaderInSection(table, 0), 36);
    EXPECT_EQ(screen->heightForRowAtIndexPath(table, IndexPath(0, 0)), 70);
    // Section 12 is the last of the thirteen, the day put together from both pages.
    UIView* header = screen->viewForHeaderInSection(table, 12);
    EXPECT_EQ(header->frame().height(), 36);
    EXPECT_EQ(header->backgroundColor(), QColor("#efeef4"));
    EXPECT_EQ(header->borderWidth(), 0.5);
    EXPECT_EQ(header->borderColor(), QColor(229, 229, 229));
    EXPECT_EQ(header->frame().width(), screen->view()->bounds().width());
    auto* badge = header->findChild<UIImageView*>();
    ASSERT_NE(badge, nullptr);
    EXPECT_EQ(badge->image().name(), "bg_img_21");
    EXPECT_EQ(badge->frame().size(), QSizeF(109, 16));
    auto* label = header->findChild<UILabel*>();
    ASSERT_NE(label, nullptr);
    // The day and the weekday are joined by two blanks, and the comparison is exact.
    EXPECT_EQ(label->text(), QStringLiteral("2016-03-08  星期二"));
    // The header was asked for directly and not through the table, so the test owns it and has to
    // delete it.
    delete header;
}

TEST_F(TraceList, ShortAndMissingDatesHaveTheirOwnDaysTheMissingOneLast)
{
    // The helper still writes a `Time` object for a null date, so the whole object is removed to
    // get a trace with no time at all.
    QJsonObject undated = trace("u1", QString());
    undated.remove("Time");
    crm.setTraces(kManager, {trace("s1", "2016-3"), undated, trace("d1", "2016-03-20 10:00:00")});
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // Days are ordered as text: '3' is greater than '0' at the sixth character, so "2016-3" comes
    // before "2016-03-20". The empty day is less than any other text and ends up last.
    EXPECT_EQ(list->sections, (QStringList{"2016-3", "2016-03-20", ""}));
    EXPECT_EQ(ids(list), (QStringList{"s1", "d1", "u1"}));
}

TEST_F(TraceList, ARowShowsItsPlaceAndTimeAPlaceIconWithoutCustomerAndGreensWhileTouched)
{
    crm.setTraces(kManager, {trace("a", "2016-03-20 17:30:00", "星期日", "c01"),
                             trace("b", "2016-03-20 09:05:00", "星期日", QString())});
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // Both traces are from the same day, so the time decides the rows: a at 17:30 is row 0 and b
    // at 09:05 is row 1.
    ZQTraceTableViewCell* atCustomer = rowCell(list, 0, 0);
    ZQTraceTableViewCell* atPlace = rowCell(list, 0, 1);
    ASSERT_TRUE(atCustomer && atPlace);
    EXPECT_EQ(atCustomer->h_nameLable->text(), QStringLiteral("地点a"));
    EXPECT_EQ(atCustomer->h_timeLable->text(), "17:30");
    EXPECT_EQ(atPlace->h_adressLable->text(), QStringLiteral("北京市海淀区中关村大街b"));
    EXPECT_EQ(atPlace->h_imgView->image().name(), "list_img_14");
    EXPECT_EQ(atCustomer->h_imgView->image().name(), ZQTraceTableViewCell::kCustomerIcon);
    // A cell that showed a place and is reused for a customer's trace shows the customer icon
    // again.
    auto customerTrace = std::make_shared<ZQTraceModel>();
    customerTrace->setAccountID(QStringLiteral("c02"));
    // Filling the same cell with a second trace does what reuse does. The icon has to be set for
    // customers too, or the place icon would stay from the earlier row.
    atPlace->handleDataWithModel(customerTrace);
    EXPECT_EQ(atPlace->h_imgView->image().name(), ZQTraceTableViewCell::kCustomerIcon);
    // The cell for b now shows another trace, so the table is filled again from its own data. The
    // cell for a is looked up once more, because the reload may have given its row a different
    // one.
    list->tableView()->reloadData();
    atCustomer = rowCell(list, 0, 0);

    const QPointF at = ScreenDriver::screenPointOf(atCustomer);
    // Press and release are separate steps, so the colours can be checked while the finger is
    // still down.
    driver.press(at);
    pump(50);
    EXPECT_EQ(atCustomer->h_nameLable->textColor(), QColor(28, 191, 155));
    ASSERT_NE(atCustomer->selectedBackgroundView(), nullptr);
    EXPECT_EQ(atCustomer->selectedBackgroundView()->backgroundColor(), QColor("#f2f2f2"));
    driver.release(at);
    pump(50);
    EXPECT_EQ(atCustomer->h_nameLable->textColor(), QColor(35, 24, 21));
    // Letting go must not leave the row selected, or it would keep its touched look.
    EXPECT_FALSE(atCustomer->isSelected());
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("trace-list-sections.png")).isEmpty());
}

TEST_F(TraceList, TheOwnListIsTitledAndChecksInAColleaguesAsksForTheUserOnEveryPage)
{
    crm.setTraces(kManager, traces(2));
    ZQTraceListViewController* own = openList();
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->title(), QStringLiteral("我的轨迹"));
    // The bar item only wraps the check-in button, so the button itself is reached through the
    // item's custom view.
    auto* button =
        qobject_cast<UIButton*>(own->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->backgroundImageForState(UIControl::StateNormal).name(), "nav_img_21_n");
    ASSERT_TRUE(backTo(workNavigation()->viewControllers().first()));

    crm.setTraces(QStringLiteral("u77"), traces(30));
    ZQTraceListViewController* colleague =
        openList(QStringLiteral("u77"), QStringLiteral("张三的轨迹"));
    ASSERT_NE(colleague, nullptr);
    EXPECT_EQ(colleague->title(), QStringLiteral("张三的轨迹"));
    // Checking in is for one's own list, so a colleague's has no button in the bar.
    EXPECT_EQ(colleague->navigationItem()->rightBarButtonItem(), nullptr);
    ASSERT_TRUE(ScreenDriverTables::loadMore(driver, colleague->tableView()));
    // The total is three: one request from the own list before and two pages of the colleague's.
    ASSERT_TRUE(loaded(colleague, 3));
    const QList<RecordedRequest> sent = backend.requestsTo(kTrace);
    // Request 0 belongs to the own list. Both pages of the colleague's must name the user,
    // otherwise page 2 would bring traces of the person signed in.
    EXPECT_EQ(paramOf(sent.at(1)).value("user").toString(), "u77");
    EXPECT_EQ(paramOf(sent.at(2)).value("user").toString(), "u77");
    EXPECT_EQ(ids(colleague).size(), 30);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("trace-list-colleague.png")).isEmpty());
}

TEST_F(TraceList, TheWorkTabsTraceRowOpensTheOwnList)
{
    crm.setTraces(kManager, traces(3));
    ASSERT_NE(openWorkTab(), nullptr);
    ASSERT_TRUE(driver.tap(QStringLiteral("轨迹")));
    // Here the work tab creates the list itself, so the test takes it from the top of the
    // navigation stack.
    auto* list = workTopIs<ZQTraceListViewController>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(loaded(list, 1));
    EXPECT_EQ(ids(list), (QStringList{"t1", "t2", "t3"}));
}

// --- Deletion -------------------------------------------------------------------

TEST_F(TraceList, TheSwipeShowsAThemeColouredDeleteAndCancelSendsNothing)
{
    crm.setTraces(kManager, traces(3));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(swipe(list, 0, 0));
    // Lets the swipe settle before the button's width and colour are read.
    pump(50);
    ZQTraceTableViewCell* cell = rowCell(list, 0, 0);
    UIButton* button = cell->deleteConfirmationButton();
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->titleForState(UIControl::StateNormal), QStringLiteral("删除"));
    EXPECT_EQ(button->frame().width(), 70);
    EXPECT_EQ(button->backgroundColor(), QColor("#1cbf9b"));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("trace-list-swipe.png")).isEmpty());
    ASSERT_TRUE(driver.tap(button));
    ASSERT_TRUE(
        pumpUntil([&] { return driver.alertMessage() == QStringLiteral("确认删除签到信息?"); }));
    EXPECT_EQ(driver.alertButtons(), (QStringList{QStringLiteral("取消"), QStringLiteral("确定")}));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Cancelling also closes the swiped row, so the delete button does not stay open.
    EXPECT_TRUE(pumpUntil([&] { return !list->tableView()->isShowingDeleteConfirmation(); }));
    // Allows time for a request sent by mistake to turn up; checking at once would prove little.
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kDelete).isEmpty());
    EXPECT_EQ(ids(list).size(), 3);
}

TEST_F(TraceList, ConfirmedDeletionRemovesTheRowAndItsEmptiedDayAndTheLastLeavesNoPicture)
{
    crm.setTraces(kManager, {trace("a", "2016-03-20 17:30:00"), trace("b", "2016-03-19 09:00:00")});
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // The older trace b is alone on its day, so it is row 0 of section 1 and its section must go
    // along with it.
    ASSERT_TRUE(askDelete(list, 1, 0));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    const std::optional<RecordedRequest> sent = backend.waitForRequest(kDelete);
    ASSERT_TRUE(sent);
    EXPECT_EQ(paramOf(*sent).value("ID").toString(), "b");
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText() == QStringLiteral("删除成功"); }));
    ASSERT_TRUE(pumpUntil([&] { return ids(list) == QStringList{"a"}; }));
    EXPECT_EQ(list->sections, QStringList{"2016-03-20"});
    // Waits for the first success message to go away before the next swipe begins.
    ASSERT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));

    ASSERT_TRUE(askDelete(list, 0, 0));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(backend.waitForRequest(kDelete, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return ids(list).isEmpty(); }));
    EXPECT_EQ(list->tableView()->numberOfSections(), 0);
    // Deleting down to nothing leaves the background empty, unlike a first page that arrives
    // without traces, which shows the empty picture.
    EXPECT_EQ(list->tableView()->backgroundView(), nullptr);
    // The row is taken out of the list on the spot; the one page request is still the one from
    // opening.
    EXPECT_EQ(backend.requestsTo(kTrace).size(), 1);
}

TEST_F(TraceList, OnlyAnErrorCodeZeroRemovesTheRow)
{
    // The service's answers in place of the model's deletion.
    struct Case {
        const char* name;
        FakeBackend::Reply reply;
    };
    // An envelope code of 0 only means that the call went through. The first two cases have it and
    // still must not remove the row, because the `error_code` inside is "1" or absent.
    const QList<Case> cases = {
        {"another error_code",
         FakeBackend::crmEnvelope(0, QString(), QJsonObject{{"error_code", QStringLiteral("1")}})},
        {"no error_code", FakeBackend::crmEnvelope(0, QString(), QJsonObject{})},
        {"refused", FakeBackend::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("操作失败"))},
        {"transport failure", FakeBackend::textReply("not json")},
    };
    crm.setTraces(kManager, traces(2));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    int sent = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        backend.onPost(kDelete, c.reply);
        ASSERT_TRUE(askDelete(list, 0, 0));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        // The total counts up by one per case, so an earlier case's request cannot satisfy this
        // wait.
        ASSERT_TRUE(backend.waitForRequest(kDelete, EventPump::kBoundMs, ++sent));
        // Gives a wrong removal or a success message time to appear before either is ruled out.
        pump(300);
        // Closes whatever the failure put on screen, so that the next case can swipe the row
        // again.
        UIPresenter::sharePresenter().dismissAllForTesting();
        // All cases share one list, which works because none of them may change it.
        EXPECT_EQ(ids(list), (QStringList{"t1", "t2"}));
        EXPECT_NE(driver.toastText(), QStringLiteral("删除成功"));
    }
}

TEST_F(TraceList, APageArrivingWhileTheAlertShowsStillDeletesTheSwipedTrace)
{
    crm.setTraces(kManager, traces(30));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // Row 1 of the first day is t2, the 09:00 trace of 20 March.
    ASSERT_TRUE(askDelete(list, 0, 1));
    const QString swiped = QStringLiteral("t2");
    // A newer page arrives meanwhile and brings traces of a newer day.
    QList<QJsonObject> newer = traces(30);
    newer.prepend(trace("n1", "2016-03-21 08:00:00"));
    crm.setTraces(kManager, newer);
    // Called directly, because the alert lies over the table while it waits for its answer.
    list->footerRefreshing();
    ASSERT_TRUE(loaded(list, 2));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    const std::optional<RecordedRequest> sent = backend.waitForRequest(kDelete);
    ASSERT_TRUE(sent);
    // The request has to name the trace that was swiped, not whatever stands at that position by
    // the time the alert is answered.
    EXPECT_EQ(paramOf(*sent).value("ID").toString(), swiped);
    ASSERT_TRUE(pumpUntil([&] { return !ids(list).contains(swiped); }));
    EXPECT_TRUE(ids(list).contains("t1"));
}

TEST_F(TraceList, TheSwipeIsOfferedByCanDelOrWithoutItOnlyInTheOwnList)
{
    struct Case {
        const char* name;
        QString userID;
        QJsonValue canDel;
        bool offered;
    };
    // Where `CanDel` is present it decides in both lists, and 1 counts as number or as text. Where
    // it is absent the owner decides: the own list offers the swipe, a colleague's does not.
    const QList<Case> cases = {
        {"own, 1", {}, 1, true},
        {"own, \"1\"", {}, QStringLiteral("1"), true},
        {"own, 0", {}, 0, false},
        {"own, absent", {}, QJsonValue::Undefined, true},
        {"colleague's, 1", QStringLiteral("u77"), 1, true},
        {"colleague's, 0", QStringLiteral("u77"), 0, false},
        {"colleague's, absent", QStringLiteral("u77"), QJsonValue::Undefined, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The trace is stored under the account whose list is about to open; an empty user stands
        // for the own list, that is, the manager signed in.
        crm.setTraces(
            c.userID.isEmpty() ? kManager : c.userID,
            {trace("x", "2016-03-20 10:00:00", QStringLiteral("星期日"), "c01", c.canDel)});
        ZQTraceListViewController* list = openList(c.userID, QStringLiteral("张三的轨迹"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(ids(list), QStringList{"x"});
        EXPECT_EQ(swipe(list, 0, 0), c.offered);
        // Closes a delete button left open by the swipe before the screen is left.
        list->tableView()->hideDeleteConfirmation(false);
        ASSERT_TRUE(backTo(workNavigation()->viewControllers().first()));
    }
}

// --- Check-in from the bar button -------------------------------------------------

TEST_F(TraceList, TheBarButtonChecksInAndReloadsTheFirstPageWithTheNewTraceOnTop)
{
    crm.setTraces(kManager, traces(3));
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    auto* button =
        qobject_cast<UIButton*>(list->navigationItem()->rightBarButtonItem()->customView());
    ASSERT_TRUE(driver.tap(button));
    // The check-in is already running at the tap, before any position is known. It waits for the
    // position delivered below, which leaves room for the second tap.
    ASSERT_TRUE(list->checkTool()->isChecking());
    // A second tap while it runs starts nothing.
    ASSERT_TRUE(driver.tap(button));
    CLLocationManager::deliverToAll(kHere);
    ASSERT_TRUE(backend.waitForRequest(kSign));
    EXPECT_TRUE(
        pumpUntil([&] { return driver.alertMessage() == QStringLiteral("\n签到成功\n "); }));
    // The second page request is the reload after the sign-in; opening the list sent the first.
    ASSERT_TRUE(backend.waitForRequest(kTrace, EventPump::kBoundMs, 2));
    ASSERT_TRUE(pumpUntil([&] { return ids(list).size() == 4; }));
    EXPECT_EQ(pagesSent(), (QStringList{"1", "1"}));
    // Two taps, one sign-in: the second tap fell into the running check-in.
    EXPECT_EQ(backend.requestsTo(kSign).size(), 1);
    ASSERT_EQ(ids(list).size(), 4);
    // The new trace carries today's date, later than the March 2016 ones, so it opens a section of
    // its own at the top.
    EXPECT_EQ(list->sections.first(), QDate::currentDate().toString(Qt::ISODate));
    EXPECT_EQ(list->traceAt(0, 0)->ID(), crm.traces(kManager).first().value("ID").toString());
}

TEST_F(TraceList, ADeniedLocationRefusesTheCheckInWithoutReloading)
{
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // The answer has to be set before the button's action runs, because the check-in asks for
    // permission there.
    CLLocationManager::setAuthorizationAnswer(CLAuthorizationStatus(2));
    list->rightButtonAction();
    EXPECT_TRUE(
        pumpUntil([&] { return driver.toastText() == QStringLiteral("定位未开启,无法签到"); }));
    // Leaves time for a sign-in or a reload to go out despite the refusal.
    pump(200);
    EXPECT_TRUE(backend.requestsTo(kSign).isEmpty());
    EXPECT_EQ(backend.requestsTo(kTrace).size(), 1);
}

TEST_F(TraceList, AListClosedBeforeTheSignInAnswersDoesNothingMore)
{
    ZQTraceListViewController* list = openList();
    ASSERT_NE(list, nullptr);
    // Holding the sign-in's answer keeps the check-in half done while the list is closed.
    FakeHold* sign = backend.hold(kSign);
    list->rightButtonAction();
    CLLocationManager::deliverToAll(kHere);
    ASSERT_TRUE(sign->waitHeld());
    // A QPointer turns null when its object is destroyed, so the wait below shows that the list is
    // really gone and not just off the stack before the answer is released.
    QPointer<ZQTraceListViewController> guarded(list);
    workNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return guarded.isNull(); }));
    sign->release();
    // The success message does not depend on the list and still appears; only the reload is
    // dropped.
    EXPECT_TRUE(
        pumpUntil([&] { return driver.alertMessage() == QStringLiteral("\n签到成功\n "); }));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(backend.requestsTo(kTrace).size(), 1);
}

// --- The single-place map ---------------------------------------------------------

class SinglePlaceMap : public WorkAppTest {
protected:
    // Tells apart a place whose name was never set and one whose name is empty. A null coordinate
    // text is likewise left unset, while any other text is passed on as it is, readable or not.
    ZQCustomerMapViewController* push(const QString& name, const QString& lat, const QString& lng,
                                      bool withName = true)
    {
        // The main screen is opened only once, so a test can push several places one after the
        // other.
        if (!mainScreen() && !openWorkTab())
            return nullptr;
        auto place = std::make_shared<ZQLBSLocationModel>();
        if (withName)
            place->setAddrName(name);
        if (!lat.isNull())
            place->setLat(lat);
        if (!lng.isNull())
            place->setLng(lng);
        auto* screen = new ZQCustomerMapViewController;
        screen->location = place;
        workNavigation()->pushViewController(screen, false);
        return pumpUntil([&] { return workTop() == screen; }) ? screen : nullptr;
    }
};

TEST_F(SinglePlaceMap, PinsThePlaceExactlyAtZoomSeventeenOrNotAtAllWhenItsCoordinateIsUnreadable)
{
    struct Case {
        const char* name;
        QString addrName;
        bool withName;
        QString lat;
        QString lng;
        QString title;
        bool pinned;
    };
    // An empty and an absent name both fall back to the same title. For the pin both numbers must
    // be readable and in range: 91 is past the latitude limit of 90 and 181 past the longitude
    // limit of 180, and one bad value is enough to leave the pin out.
    const QList<Case> cases = {
        {"precise", QStringLiteral("海龙大厦"), true, "39.98345678", "116.31234567",
         QStringLiteral("海龙大厦"), true},
        {"empty name", QString(""), true, "39.98", "116.31", QStringLiteral("位置"), true},
        {"no name", QString(), false, "39.98", "116.31", QStringLiteral("位置"), true},
        {"not a number", QStringLiteral("某处"), true, "abc", "116.31", QStringLiteral("某处"),
         false},
        {"latitude 91", QStringLiteral("某处"), true, "91", "116.31", QStringLiteral("某处"),
         false},
        {"longitude 181", QStringLiteral("某处"), true, "39.98", "181", QStringLiteral("某处"),
         false},
        {"absent", QStringLiteral("某处"), true, QString(), QString(), QStringLiteral("某处"),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ZQCustomerMapViewController* screen = push(c.addrName, c.lat, c.lng, c.withName);
        ASSERT_NE(screen, nullptr);
        EXPECT_EQ(screen->title(), c.title);
        MapView* map = screen->mapView();
        ASSERT_NE(map, nullptr);
        EXPECT_TRUE(map->isAppeared());
        if (c.pinned) {
            ASSERT_EQ(map->annotations().size(), 1);
            const MapAnnotationPtr pin = map->annotations().first();
            // Compared with the parsed text itself, so the eight decimals of the first case must
            // reach the pin without rounding.
            EXPECT_EQ(pin->coordinate, (MapCoordinate{c.lat.toDouble(), c.lng.toDouble()}));
            EXPECT_EQ(map->centerCoordinate(), pin->coordinate);
            EXPECT_EQ(map->zoomLevel(), ZQCustomerMapViewController::kZoomLevel);
            EXPECT_NE(qobject_cast<ZQLocationAnnotationView*>(map->viewForAnnotation(pin)),
                      nullptr);
            // Wrapping the name in a QByteArray compares the characters rather than the two
            // pointers.
            if (QByteArray(c.name) == "precise") {
                EXPECT_FALSE(
                    ScreenDriver::screenshot(QStringLiteral("single-place-map.png")).isEmpty());
            }
        } else {
            EXPECT_TRUE(map->annotations().isEmpty());
            // A map nobody has touched supplies the expected centre and zoom, so the check holds
            // even if those defaults change.
            const MapView fresh(QRectF(0, 0, 320, 480));
            EXPECT_EQ(map->centerCoordinate(), fresh.centerCoordinate());
            EXPECT_EQ(map->zoomLevel(), fresh.zoomLevel());
        }
        ASSERT_TRUE(backTo(workNavigation()->viewControllers().first()));
    }
}

TEST_F(SinglePlaceMap, ComingBackFromAPushedScreenShowsOnePinAndOtherAnnotationsGetTheDefaultView)
{
    ZQCustomerMapViewController* screen =
        push(QStringLiteral("海龙大厦"), "39.98345678", "116.31234567");
    ASSERT_NE(screen, nullptr);
    // Any screen would do as a cover; what matters is that the map goes out of sight without being
    // popped.
    auto* cover = new ZQTraceListViewController;
    workNavigation()->pushViewController(cover, false);
    ASSERT_TRUE(pumpUntil([&] { return workTop() == cover; }));
    EXPECT_FALSE(screen->mapView()->isAppeared());
    // While covered, the map must not call back into its screen, so the delegate is taken away.
    EXPECT_EQ(screen->mapView()->delegate(), nullptr);
    ASSERT_TRUE(backTo(screen));
    EXPECT_TRUE(screen->mapView()->isAppeared());
    // Appearing a second time must not add a second pin for the same place.
    ASSERT_EQ(screen->mapView()->annotations().size(), 1);
    EXPECT_EQ(screen->mapView()->annotations().first()->coordinate,
              (MapCoordinate{39.98345678, 116.31234567}));
    // A null view tells the map to use its own default, so only the place's pin gets the special
    // view.
    EXPECT_EQ(screen->viewForAnnotation(screen->mapView(),
                                        ZQMyLocationAnnotation::myLocationAnnotation()),
              nullptr);
}

} // namespace
