// A user's own records and dynamics feed as a person uses it, in the whole
// client signed in: the pages it asks, its days, its rows' heights and the
// writes of a record row, and what the record detail reports back.
#include "../kits/timeline/TypedLineInk.h"
#include "ProfileAppTest.h"

#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "ScriptedDynamics.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMDynamicCell.h"
#include "kits/timeline/YMTextData.h"
#include "profile/ZQPersonalDynamicRecordController.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "profile/ZQUserInforView.h"
#include "records/WXClickModel.h"
#include "routes/Events.h"
#include "server/RefreshFlagTool.h"
#include "shell/ZQNothingView.h"
#include "ui/NSAttributedString.h"
#include "ui/RefreshAutoFooter.h"
#include "ui/RefreshHeader.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using Screen = ZQPersonalDynamicRecordController;

// The paths are taken from CrmModel instead of being spelled out again, so the counts and holds
// below match on the same strings the model uses.
constexpr const char* kRecords = CrmModel::kRecordPagePath;
constexpr const char* kDynamics = CrmModel::kDynamicPagePath;
constexpr const char* kLike = CrmModel::kRecordLikePath;
constexpr const char* kComment = CrmModel::kRecordCommentPath;
constexpr const char* kDeleteComment = CrmModel::kRecordDeleteCommentPath;
constexpr const char* kDelete = CrmModel::kRecordDeletePath;

// One shape serves for a record's owner, a comment's author and an entry of the like list; the
// screen's code reads ID and Name from each.
QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
}

// The date must be "yyyy-MM-dd HH:mm": mid(11) skips the ten characters of the day and the blank,
// so "2016-03-02 17:00" gives the Time "17:00". A date without a clock time would leave Time
// empty.
QJsonObject timeOf(const QString& date, const QString& week)
{
    return QJsonObject{{QStringLiteral("Date"), date},
                       {QStringLiteral("Time"), date.mid(11)},
                       {QStringLiteral("DetailTime"), date},
                       {QStringLiteral("Week"), week}};
}

// The weekday is a fixed text, not worked out from the date, so a check of it shows only that the
// feed passes the text through. Comments, likes, a sound or a delete mark are inserted by the
// caller before the record goes to the model.
QJsonObject record(const QString& id, const QJsonObject& owner, const QString& date, const QString& text)
{
    return QJsonObject{{QStringLiteral("ID"), id},
                       {QStringLiteral("Content"), text},
                       {QStringLiteral("OwnerID"), owner},
                       {QStringLiteral("Time"), timeOf(date, QStringLiteral("星期三"))}};
}

// The salesperson's records: r1 and r2 on 2016-03-02 (r2 later, with
// 李四's comment c2 and the own comment c1), r3 alone on 2016-03-01,
// deletable; 李四's record l1.
class PersonalFeed : public ProfileAppTest {
protected:
    // The base set-up runs first, since ownId() and the model are used right after it. The records
    // are stored before a screen opens, because opening one asks for its first page at once.
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        me = ownId();
        const QJsonObject mine = person(me, QStringLiteral("赵销售"));
        QJsonObject r2 = record(QStringLiteral("r2"), mine, QStringLiteral("2016-03-02 17:00"), QStringLiteral("下午的拜访"));
        auto comment = [](const QString& id, const QJsonObject& owner, const QString& text) {
            return QJsonObject{{QStringLiteral("ID"), id},
                               {QStringLiteral("Content"), text},
                               {QStringLiteral("Time"), QStringLiteral("2016-03-02 18:00")},
                               {QStringLiteral("OwnerID"), owner}};
        };
        // The order matters: tests address comments by index, so 0 is the own c1, which can be
        // deleted, and 1 is 李四's c2, which can be answered.
        r2.insert(QStringLiteral("Comment"),
                  QJsonArray{comment(QStringLiteral("c1"), mine, QStringLiteral("我的补充")),
                             comment(QStringLiteral("c2"), person(kColleague, QStringLiteral("李四")),
                                     QStringLiteral("李四的评论"))});
        QJsonObject r3 = record(QStringLiteral("r3"), mine, QStringLiteral("2016-03-01 09:00"), QStringLiteral("上午的电话"));
        // Of the three own records only r3 carries this mark. r1 goes without it, so checking the
        // delete button on both rows covers an own record with and without the mark.
        r3.insert(QStringLiteral("CanDel"), QStringLiteral("1"));
        // r1 is stored before the later r2, so a feed that shows r2 first did not simply keep the
        // order of storing. l1 is dated after the others: if it leaked into the user's own feed,
        // it would bring a third day and a fourth row.
        for (const QJsonObject& each :
             {record(QStringLiteral("r1"), mine, QStringLiteral("2016-03-02 08:00"), QStringLiteral("早上的拜访")), r2, r3,
              record(QStringLiteral("l1"), person(kColleague, QStringLiteral("李四")), QStringLiteral("2016-03-03 08:00"),
                     QStringLiteral("李四的记录"))})
            crm.setActivityRecord(each);
    }
    // Held by the fixture and not by the test body, so it still exists while the backend it was
    // installed in winds down after the body returns.
    ScriptedDynamics scripted;
    // The salesperson heads a team with 李四 in it, so she reads his feed.
    void leadColleague()
    {
        // The mark as head, the user's department and the colleague's department work together,
        // and the two department ids must be the same text. The colleague list is set as a whole,
        // so the present entries are read and extended. Call this before open(), whose first
        // request already depends on it.
        platform.user(kSalesperson).isMaster = true;
        crm.setUserDepartment(kSalesperson, QStringLiteral("team-of-salesperson"));
        crm.setColleagues(crm.colleagues() +
                          QList<CrmModel::Colleague>{{.id = kColleague, .deptId = QStringLiteral("team-of-salesperson")}});
    }

    // Opens the feed on the signed-in user's tab: dataType 0 asks for records, 1 for dynamics, and
    // an empty user means the user's own feed. The result is null when the screen could not be
    // made, so callers assert on it. Pass waitForPage as false when the page is held, because
    // settle() would otherwise wait for an answer that cannot come.
    Screen* open(qint64 dataType, const QString& user = {}, const QString& title = QStringLiteral("我的记录"),
                 bool waitForPage = true)
    {
        auto* screen = makeForMeTab<Screen>(Screen::kResourceName);
        if (!screen)
            return nullptr;
        // These fields are set before the push: the first request takes its path from dataType and
        // its "user" parameter from user.
        screen->dataType = dataType;
        screen->user = user;
        screen->showTitle = title;
        // The home feed asks the same record path, so its requests are dropped from the log here.
        // After open() a count of 1 therefore means this screen's first page.
        backend.clearLog();
        pushOnMeTab(screen);
        if (waitForPage)
            settle();
        return screen;
    }
    // Waits until no request is out, then runs the event loop a little longer so that work queued
    // by the last answer gets done. The count is of the whole client and includes held requests,
    // so release a hold before calling this. False means the wait ran out; the extra 50 are pumped
    // either way.
    bool settle()
    {
        const bool done = pumpUntil([] { return HttpExchange::inFlight() == 0; });
        pump(50);
        return done;
    }
    qsizetype sentTo(const char* path) const { return backend.requestsTo(QString::fromLatin1(path)).size(); }
    // With nothing sent the result is an empty object, so a comparison with an expected value
    // fails as a check instead of last() being called on an empty list.
    QJsonObject lastParam(const char* path) const
    {
        const QList<RecordedRequest> sent = backend.requestsTo(QString::fromLatin1(path));
        return sent.isEmpty() ? QJsonObject() : CrmModel::paramOf(sent.last());
    }
    // Searches the feed's data and not the table's cells, so a row scrolled out of view is found
    // too. The answer is {-1, -1} for an id that is not loaded, and it goes stale once a page or a
    // deletion changes the rows.
    IndexPath pathOf(Screen* screen, const QString& id) const
    {
        const DetailTimeline& feed = screen->feed();
        for (int s = 0; s < feed.sections.size(); ++s)
            for (int r = 0; r < feed.rowCount(s); ++r)
                if (feed.rowAt(s, r)->messageBody()->posterID() == id)
                    return IndexPath{s, r};
        return IndexPath{-1, -1};
    }
    // For an id that is not loaded, section and row -1 go on to rowAt, and the null check covers
    // the empty result. Callers that dereference the body must know that the row is there.
    std::shared_ptr<WFMessageBody> bodyOf(Screen* screen, const QString& id) const
    {
        const IndexPath path = pathOf(screen, id);
        const auto row = screen->feed().rowAt(path.section, path.row);
        return row ? row->messageBody() : nullptr;
    }
    // Scrolls the row into view first, because a table has cells only for rows near the visible
    // part. The cell may be reused for another row after the next scroll, so fetch it again
    // instead of keeping it.
    YMTableViewCell* cellOf(Screen* screen, const QString& id)
    {
        const IndexPath path = pathOf(screen, id);
        if (path.section < 0)
            return nullptr;
        UITableView* table = screen->tableView();
        // The row is placed 100 below the top edge, clear of the day header, which is 36 high. A
        // row at y 500 scrolls to 400; one at y 36 would give -64 and is held at 0.
        table->setContentOffset(QPointF(0, std::max(0.0, table->rectForRowAtIndexPath(path).y() - 100)));
        pump(30);
        return qobject_cast<YMTableViewCell*>(table->cellForRowAtIndexPath(path));
    }
    // The comment button of the record's row, once a tap reaches it: the
    // row is scrolled below the day header again until no header or bar
    // lies over the button (the list may still move as it settles).
    YMButton* replyButtonOf(Screen* screen, const QString& id)
    {
        YMButton* button = nullptr;
        // Each try scrolls and looks the cell up anew, as both may have changed since the last
        // one. The result of the wait is not needed: when it runs out, the last try has left
        // button null.
        pumpUntil([&] {
            YMTableViewCell* cell = cellOf(screen, id);
            button = cell && ScreenDriver::reaches(cell->replyBtn()) ? cell->replyBtn() : nullptr;
            return button != nullptr;
        });
        return button;
    }
    // Names come in the order of the like list. An id that is not loaded gives the same empty list
    // as a record nobody likes, so an expected empty list says something only when the row is
    // known to be there.
    QStringList likers(Screen* screen, const QString& id) const
    {
        QStringList names;
        if (const auto body = bodyOf(screen, id))
            for (const QVariant& like : *body->posterFavour())
                names.append(recordCast<WXClickModel>(like)->Name());
        return names;
    }

    QString me;
};

TEST_F(PersonalFeed, EachFeedAsksItsListOfTheUserItShows)
{
    struct Row {
        qint64 dataType;
        QString user;
        const char* path;
    };
    // Both kinds of feed are crossed with both kinds of user, the empty one being the user's own
    // feed. 李四 is not put in the user's team here, as the checks are on what is asked and not on
    // what comes back.
    for (const Row& row : {Row{0, {}, kRecords}, Row{1, {}, kDynamics}, Row{0, kColleague, kRecords},
                           Row{1, kColleague, kDynamics}}) {
        SCOPED_TRACE(std::string(row.path) + " " + row.user.toStdString());
        Screen* screen = open(row.dataType, row.user);
        ASSERT_NE(screen, nullptr);
        ASSERT_EQ(sentTo(row.path), 1);
        const QJsonObject param = lastParam(row.path);
        EXPECT_EQ(param.value("type").toString(), QStringLiteral("2"));
        EXPECT_EQ(param.value("rowsPerPage").toString(), QStringLiteral("25"));
        EXPECT_EQ(param.value("page").toString(), QStringLiteral("1"));
        EXPECT_FALSE(param.contains("timestamp"));
        EXPECT_FALSE(param.contains("objType"));
        // A missing key also reads as an empty string, so this line alone could not tell "user"
        // left out from "user" sent empty. The contains check after it demands that the own feed
        // leaves the key out.
        EXPECT_EQ(param.value("user").toString(), row.user);
        EXPECT_EQ(param.contains("user"), !row.user.isEmpty());
        // The flag has to be down once the page is loaded; left up, it would make the feed load
        // again the next time it is shown.
        EXPECT_FALSE(RefreshFlagTool::instance().reloadMyRecordData());
        // Back to the root without animation, so the next case does not open on top of this case's
        // screen.
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(PersonalFeed, RecordsShowByDayTheLaterFirstWithTheirHeaders)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    const DetailTimeline& feed = screen->feed();
    ASSERT_EQ(feed.tableDataSource.size(), 3);
    // The days run from the latest to the earliest, and so do the rows inside a day: r2 at 17:00
    // stands before r1 at 08:00.
    EXPECT_EQ(feed.sections, (QStringList{QStringLiteral("2016-03-02"), QStringLiteral("2016-03-01")}));
    EXPECT_EQ(pathOf(screen, QStringLiteral("r2")), (IndexPath{0, 0}));
    EXPECT_EQ(pathOf(screen, QStringLiteral("r1")), (IndexPath{0, 1}));
    EXPECT_EQ(pathOf(screen, QStringLiteral("r3")), (IndexPath{1, 0}));
    EXPECT_EQ(feed.dayTitle(0), QStringLiteral("2016-03-02  星期三"));
    EXPECT_DOUBLE_EQ(screen->heightForHeaderInSection(screen->tableView(), 0), 36);
    // Missing texts and lists are empty ones.
    const auto r1 = bodyOf(screen, QStringLiteral("r1"));
    // The lists themselves must exist and be empty, not be null, because code such as likers()
    // dereferences them without a check.
    ASSERT_NE(r1, nullptr);
    EXPECT_TRUE(r1->posterReplies() && r1->posterReplies()->isEmpty());
    EXPECT_TRUE(r1->posterFavour() && r1->posterFavour()->isEmpty());
    EXPECT_EQ(r1->location(), QStringLiteral(""));
    // The user's own records are the user's to delete.
    EXPECT_FALSE(cellOf(screen, QStringLiteral("r3"))->delButton()->isHidden());
    EXPECT_FALSE(cellOf(screen, QStringLiteral("r1"))->delButton()->isHidden());
    // cellOf has moved the list, so it is taken back to the top for the picture to show the first
    // day.
    screen->tableView()->setContentOffset(QPointF(0, 0));
    pump(50);
    ScreenDriver::screenshot(QStringLiteral("personal-feed-records.png"));
}

TEST_F(PersonalFeed, AColleaguesRecordShowsNoDeleteButton)
{
    // The team is set up before the screen opens, so that the first page already comes back with
    // 李四's record.
    leadColleague();
    Screen* screen = open(0, kColleague, QStringLiteral("李四的记录"));
    ASSERT_NE(screen, nullptr);
    // One row only: the user's own three records must not appear in a colleague's feed.
    ASSERT_EQ(screen->feed().tableDataSource.size(), 1);
    ASSERT_NE(cellOf(screen, QStringLiteral("l1")), nullptr);
    EXPECT_TRUE(cellOf(screen, QStringLiteral("l1"))->delButton()->isHidden());
}

TEST_F(PersonalFeed, PagesCarryTheLastTimestampAndAnOvertakenPageIsDropped)
{
    QJsonArray many;
    // Thirty records and the fixture's three make 33, which is one full page of 25 and a rest of
    // 8. The day is 1 + i % 27, so m00 and m27 both fall on 2016-02-01, and all of them are older
    // than the fixture's records.
    for (int i = 0; i < 30; ++i)
        crm.setActivityRecord(record(QStringLiteral("m%1").arg(i, 2, 10, QLatin1Char('0')), person(ownId(), QStringLiteral("赵销售")),
                                     QStringLiteral("2016-02-%1 10:00").arg(1 + i % 27, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("记录%1").arg(i)));
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // A full page leaves open whether more follows, so the footer must still offer a pull-up.
    ASSERT_EQ(screen->feed().tableDataSource.size(), 25);
    RefreshFooter* footer = screen->tableView()->refreshFooter();
    ASSERT_NE(footer, nullptr);
    EXPECT_FALSE(footer->isNoMoreData());
    // Kept to compare with what the later request for page 2 sends.
    const QString first = screen->storedTimestamp();
    ASSERT_FALSE(first.isEmpty());
    // A pull-up answered after a pull-down began adds nothing.
    FakeHold* pages = backend.hold(QString::fromLatin1(kRecords));
    ScreenDriverTables::loadMore(driver, screen->tableView());
    // The pull-up's request for page 2 is now held, so the reload below can overtake it.
    ASSERT_TRUE(pages->waitHeld(1));
    ASSERT_EQ(sentTo(kRecords), 2);
    // The wait panel holds the touches: the status bar starts the pull-down.
    ASSERT_TRUE(UIScrollView::scrollToTopInView(screen->view()));
    ASSERT_TRUE(pages->waitHeld(2));
    ASSERT_EQ(sentTo(kRecords), 3);
    // The pull-down's answer first, then the pull-up's.
    pages->releaseOne(1);
    // Held requests are counted from 0, so index 1 was the pull-down's. The one still out is the
    // pull-up's, which now arrives last and belongs to a list that has since been started again.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    pages->release();
    ASSERT_TRUE(settle());
    EXPECT_EQ(screen->feed().tableDataSource.size(), 25);
    // The dropped page must not move the counter either; otherwise the next pull-up would ask for
    // page 3 and leave a gap of 25 rows.
    EXPECT_EQ(screen->nextPage(), 2);
    // The next pull-up asks page 2 with the timestamp; under 25 ends the list.
    ScreenDriverTables::loadMore(driver, screen->tableView());
    // The fourth request, after the first page, the overtaken pull-up and the pull-down. The count
    // is awaited before settle(), which could return before the request has even gone out.
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kRecords) == 4; }));
    settle();
    EXPECT_EQ(lastParam(kRecords).value("page").toString(), QStringLiteral("2"));
    EXPECT_EQ(lastParam(kRecords).value("timestamp").toString(), first);
    // 25 + 8: had the overtaken page been added as well, its rows would be here twice.
    EXPECT_EQ(screen->feed().tableDataSource.size(), 33);
    EXPECT_TRUE(footer->isNoMoreData());
}

// Scrolled to its end page by page, each feed shows what one build of all
// its rows shows: the same days in the same order, the same rows in each
// and the same heights; the rows of earlier pages keep their layout, and a
// long text opened before a page shows folded after it, as after any load.
TEST_F(PersonalFeed, PagedToItsEndEachFeedShowsWhatABuildOfAllItsRowsShows)
{
    const QJsonObject mine = person(ownId(), QStringLiteral("赵销售"));
    // 29 * 8 + 1 is 233 characters, eight lines of 29 and one more character that starts a ninth.
    // That puts the text over the fold limit, which the search for a long row below depends on.
    const QString nineLines = QStringLiteral("记").repeated(29 * 8 + 1);
    // 64 of each, newest first, seven a day: days run across the pages.
    for (int i = 0; i < 64; ++i) {
        // Division rounds toward zero, so i from 0 to 6 stays on 2016-02-28 and 7 starts the day
        // before. The hour falls from 20 to 14 within a day: i = 10 gives 2016-02-27 17:00. With
        // pages of 25, the dynamics' first page ends at i = 24, in the middle of the day that
        // holds 21 to 27.
        const QString date = QDate(2016, 2, 28).addDays(-i / 7).toString(Qt::ISODate) +
                             QStringLiteral(" %1:00").arg(20 - i % 7, 2, 10, QLatin1Char('0'));
        QJsonObject own = record(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')), mine, date,
                                 i % 5 == 0 ? nineLines : QStringLiteral("第%1条记录").arg(i));
        // A comment on each third record and a long text on each fifth give rows of different
        // heights, so a height taken from the wrong row is likely to show.
        if (i % 3 == 0)
            own.insert(QStringLiteral("Comment"),
                       QJsonArray{QJsonObject{{QStringLiteral("ID"), QStringLiteral("pc%1").arg(i)},
                                              {QStringLiteral("Content"), QStringLiteral("收到")},
                                              {QStringLiteral("OwnerID"), person(kColleague, QStringLiteral("李四"))}}});
        crm.setActivityRecord(own);
        // The user's acts, on customers, deals and contacts named at lengths of one to three lines.
        const int kind = i % 3;
        // The acts carry the same times as the records, so the dynamics feed has its days cut by
        // the pages too.
        crm.recordAct(CrmModel::Act{.when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm")),
                                    .by = ownId(),
                                    .kind = QLatin1String(i % 2 ? CrmModel::kEdited : CrmModel::kCreated),
                                    .objectKind = kind,
                                    .objectId = QStringLiteral("pa%1").arg(i),
                                    .objectName = QStringLiteral("星河科技%1").arg(i).repeated(1 + i % 7)});
    }
    for (const qint64 dataType : {qint64(0), qint64(1)}) {
        SCOPED_TRACE(dataType);
        const bool shownDynamics = dataType != 0;
        const char* path = shownDynamics ? kDynamics : kRecords;
        Screen* screen = open(dataType);
        ASSERT_NE(screen, nullptr);
        UITableView* table = screen->tableView();
        RefreshFooter* footer = table->refreshFooter();
        ASSERT_NE(footer, nullptr);
        // The first turn checks the page that open() loaded; each later turn loads one more and
        // then checks. The last page is therefore compared in the turn that brought it, before the
        // footer ends the loop.
        for (int page = 1; !footer->isNoMoreData(); ++page) {
            SCOPED_TRACE(page);
            // Both feeds end with their third page. The bound stops the test if the footer never
            // reports the end.
            ASSERT_LT(page, 6);
            // A copy of the shared pointers, not only of addresses: it keeps the old rows alive,
            // so a row built anew cannot land at a freed address and pass for the old one.
            const QList<std::shared_ptr<YMTextData>> before = screen->feed().tableDataSource;
            if (!shownDynamics && page > 1) {
                // A long text opened on the page shown before.
                const auto open = std::find_if(before.cbegin(), before.cend(),
                                               [](const auto& row) { return !row->islessLimit(); });
                // The search stops at the first long row, so the second and third turns open the
                // same one. The tap switches the fold, so finding it open afterwards also shows
                // that the page in between had folded it again.
                ASSERT_NE(open, before.cend());
                YMTableViewCell* cell = cellOf(screen, (*open)->messageBody()->posterID());
                ASSERT_NE(cell, nullptr);
                ASSERT_TRUE(driver.tap(cell->foldButton()));
                ASSERT_FALSE((*open)->foldOrNot());
            }
            if (page > 1) {
                // Counted before the pull-up, so the wait is for exactly one further request.
                // settle() alone could find nothing in flight and return before the request was
                // sent.
                const qsizetype asked = sentTo(path);
                ASSERT_TRUE(ScreenDriverTables::loadMore(driver, table));
                ASSERT_TRUE(pumpUntil([&] { return sentTo(path) == asked + 1; }));
                ASSERT_TRUE(settle());
            }
            const DetailTimeline& feed = screen->feed();
            // The rows built before the page are the same rows.
            ASSERT_GE(feed.tableDataSource.size(), before.size());
            for (qsizetype i = 0; i < before.size(); ++i)
                ASSERT_EQ(feed.tableDataSource.at(i).get(), before.at(i).get()) << i;
            // The reference is built in one go from the same content objects and at the screen's
            // own width, because line breaks and so heights depend on the width. Its long texts
            // start folded, so a row that stayed open in the feed would differ in height.
            DetailTimeline rebuilt(DetailTimeline::Screen::Home);
            rebuilt.contentDataSource = feed.contentDataSource;
            rebuilt.loadTextData(shownDynamics, float(screen->view()->frame().width()));
            ASSERT_EQ(feed.sections, rebuilt.sections);
            // The controller's answers to the table are compared too, since they, and not the
            // feed's lists, decide what is drawn.
            ASSERT_EQ(screen->numberOfSectionsInTableView(table), rebuilt.sections.size());
            for (int s = 0; s < rebuilt.sections.size(); ++s) {
                EXPECT_EQ(feed.dayTitle(s), rebuilt.dayTitle(s));
                ASSERT_EQ(screen->numberOfRowsInSection(table, s), rebuilt.rowCount(s)) << s;
                for (int r = 0; r < rebuilt.rowCount(s); ++r) {
                    // The content object itself is compared, not its id: both builds share
                    // contentDataSource, so equal rows point to the same body.
                    EXPECT_EQ(feed.rowAt(s, r)->messageBody().get(), rebuilt.rowAt(s, r)->messageBody().get())
                        << s << "," << r;
                    EXPECT_FLOAT_EQ(float(screen->heightForRowAtIndexPath(table, IndexPath{s, r})),
                                    rebuilt.rowHeight(s, r, shownDynamics))
                        << s << "," << r;
                }
            }
        }
        // Every item came, once: the own records (and the fixture's three) or the dynamics.
        EXPECT_EQ(screen->feed().tableDataSource.size(), shownDynamics ? 64 : 67);
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(PersonalFeed, AnEmptiedFeedShowsThePlaceholderWithoutFooter)
{
    // SetUp stores records but no acts, so the user's dynamics are empty although the records are
    // not.
    Screen* screen = open(1);
    ASSERT_NE(screen, nullptr);
    EXPECT_TRUE(screen->feed().sections.isEmpty());
    EXPECT_EQ(screen->tableView()->backgroundView(), static_cast<UIView*>(screen->iNothingView()));
    // With no rows there is no next page to pull up, so the footer must not show under the
    // placeholder.
    EXPECT_TRUE(screen->tableView()->refreshFooter()->isHidden());
    ScreenDriver::screenshot(QStringLiteral("personal-feed-empty.png"));
}

TEST_F(PersonalFeed, ALikeFollowsItsApplauseAndAFailedOneChangesNothing)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // The comment button opens the small panel with the like button; nothing is sent by opening
    // it.
    ASSERT_TRUE(driver.tap(replyButtonOf(screen, QStringLiteral("r1"))));
    ASSERT_TRUE(pumpUntil([&] { return screen->operationView()->shouldShowed(); }));
    ScreenDriver::screenshot(QStringLiteral("personal-feed-pop-out.png"));
    // A second tap on a comment button only closes it.
    ASSERT_TRUE(driver.tap(replyButtonOf(screen, QStringLiteral("r1"))));
    ASSERT_TRUE(pumpUntil([&] { return !screen->operationView()->shouldShowed(); }));
    EXPECT_EQ(sentTo(kLike), 0);
    // A refused like: the like line stays as it was.
    crm.failNext(QString::fromLatin1(kLike));
    ASSERT_TRUE(driver.tap(replyButtonOf(screen, QStringLiteral("r1"))));
    ASSERT_TRUE(pumpUntil([&] { return screen->operationView()->shouldShowed(); }));
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    // Right after the tap the applause is on the screen and no request has gone out; the like is
    // sent only later. Both checks must come before the event loop runs again.
    EXPECT_NE(screen->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    EXPECT_EQ(sentTo(kLike), 0);
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kLike) == 1; }));
    settle();
    // The request was made and refused, so an empty line here means that the name is added on
    // success and not at the tap.
    EXPECT_TRUE(likers(screen, QStringLiteral("r1")).isEmpty());
    // The refusal's message holds the touches until it goes.
    pumpUntil([&] { return driver.toastText().isEmpty() && driver.topAlert() == nullptr; });
    // Accepted: the own name joins the line.
    ASSERT_TRUE(driver.tap(replyButtonOf(screen, QStringLiteral("r1"))));
    ASSERT_TRUE(pumpUntil([&] { return screen->operationView()->shouldShowed(); }));
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    // The second like request in the log: the refused one counts as the first. The refusal was set
    // for one request only, so this one goes through.
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kLike) == 2; }));
    settle();
    EXPECT_EQ(lastParam(kLike).value("ID").toString(), QStringLiteral("r1"));
    // "0" marks a like being given and not taken back, as the own name was not in the line before.
    EXPECT_EQ(lastParam(kLike).value("cancel").toString(), QStringLiteral("0"));
    EXPECT_TRUE(pumpUntil([&] { return likers(screen, QStringLiteral("r1")) == QStringList{QStringLiteral("赵销售")}; }));
}

TEST_F(PersonalFeed, AWrappingCommentShowsBothItsLinesFromTheFirst)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    screen->rowActions().clickRichText(pathOf(screen, QStringLiteral("r2")), 1);
    ASSERT_NE(screen->replyView, nullptr);
    YMReplyInputView* bar = screen->replyView;
    // Measured before anything is typed, as the height to compare the grown bar with.
    const double oneLineBar = bar->frame().height();
    // Typed on until it wraps: the bar grows to two lines.
    ASSERT_TRUE(driver.type(bar->textView(), QStringLiteral("好的明天上午我们一起再去拜访一次这位客户顺便把报价单带上")));
    ASSERT_TRUE(pumpUntil([&] { return bar->frame().height() > oneLineBar; }));
    // Gives the growth time to finish, so that the ink is measured on a bar at rest.
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("personal-feed-comment-bar-two-lines.png"));
    // Both lines inked, the first at the top of the field.
    const double line = QFontMetricsF(bar->textView()->font()).height();
    // The pair holds where the ink begins and ends from top to bottom, measured in the field.
    const QPair<double, double> ink = typed_line_ink::typedInkSpan(bar);
    EXPECT_GE(ink.first, 0);
    EXPECT_LT(ink.first, 0.75 * line) << "the first line's ink starts at " << ink.first;
    EXPECT_GT(ink.second - ink.first, line) << "the ink spans " << ink.second - ink.first;
}

TEST_F(PersonalFeed, CommentsAnswersAndDeletionsChangeTheirRecord)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // The own comment asks before it is deleted; "取消" leaves a plain comment next.
    screen->rowActions().clickRichText(pathOf(screen, QStringLiteral("r2")), 0);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("删除评论？"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    pump(50);
    // -1 means that no comment is being answered. Had the index stayed at 0 after "取消", the next
    // text sent would be tied to the comment that was kept.
    EXPECT_EQ(screen->replyIndex, -1);
    // Another's comment: the bar answers its author.
    screen->rowActions().clickRichText(pathOf(screen, QStringLiteral("r2")), 1);
    ASSERT_NE(screen->replyView, nullptr);
    EXPECT_EQ(screen->replyView->lblPlaceholder()->text(), QStringLiteral("回复李四:"));
    ScreenDriver::screenshot(QStringLiteral("personal-feed-comment-bar.png"));
    screen->replyView->setText(QStringLiteral("好的"));
    screen->replyView->sendButtonPressed();
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kComment) == 1; }));
    settle();
    EXPECT_EQ(lastParam(kComment).value("ID").toString(), QStringLiteral("r2"));
    // The answer names both the record and the comment it replies to; "c2" comes from index 1 of
    // r2's comments.
    EXPECT_EQ(lastParam(kComment).value("toComment").toString(), QStringLiteral("c2"));
    // c1, c2 and the new answer make three.
    ASSERT_TRUE(pumpUntil([&] { return bodyOf(screen, QStringLiteral("r2"))->posterReplies()->size() == 3; }));
    // The own comment deleted.
    screen->rowActions().clickRichText(pathOf(screen, QStringLiteral("r2")), 0);
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kDeleteComment) == 1; }));
    settle();
    // Index 0 is still c1, so the new answer did not go in at the front of the list.
    EXPECT_EQ(lastParam(kDeleteComment).value("ID").toString(), QStringLiteral("c1"));
    ASSERT_TRUE(pumpUntil([&] { return bodyOf(screen, QStringLiteral("r2"))->posterReplies()->size() == 2; }));
    // The day's only record deleted: its day goes with it.
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r3"));
    ASSERT_NE(cell, nullptr);
    // The action is given the button alone and has to find the record from it, so the cell must be
    // showing r3 at this point.
    screen->rowActions().deleteRecord(cell->delButton());
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kDelete) == 1; }));
    settle();
    EXPECT_EQ(lastParam(kDelete).value("ID").toString(), QStringLiteral("r3"));
    // r3 was alone on 2016-03-01, so two days become one; a day left behind would show a header
    // without rows.
    ASSERT_TRUE(pumpUntil([&] { return screen->feed().sections.size() == 1; }));
}

TEST_F(PersonalFeed, TheRecordDetailsLikeShowsWithoutAReload)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // Taken after the first page has loaded, so that any later increase would be a reload.
    const qsizetype lists = sentTo(kRecords);
    auto liker = std::make_shared<WXClickModel>();
    liker->setID(QStringLiteral("9009"));
    liker->setName(QStringLiteral("钱七"));
    using Changed = Events::RecordChanged;
    EXPECT_EQ(RecordActions::placeOf(4), std::optional(Changed::Place::Profile));
    Events::post(Changed{Changed::Place::Profile, Changed::Change::LikeAdded, QStringLiteral("r1"), liker});
    pump(50);
    // The posted event alone changes the row: the name joins the line, the record counts as liked,
    // and the number of list requests stays the same.
    EXPECT_EQ(likers(screen, QStringLiteral("r1")), QStringList{QStringLiteral("钱七")});
    EXPECT_TRUE(bodyOf(screen, QStringLiteral("r1"))->isFavour());
    EXPECT_EQ(sentTo(kRecords), lists);
    // A record not loaded here changes nothing.
    Events::post(Changed{Changed::Place::Profile, Changed::Change::LikeAdded, QStringLiteral("zz"), liker});
    pump(50);
    // "zz" is in no row, so the event is ignored and the three records remain.
    EXPECT_EQ(screen->feed().tableDataSource.size(), 3);
}

TEST_F(PersonalFeed, AStatusBarTapReloadsTheFirstPage)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    const qsizetype lists = sentTo(kRecords);
    // The list is moved off its top first, so that the tap has somewhere to scroll back from.
    screen->tableView()->setContentOffset(QPointF(0, 100));
    pump(30);
    ASSERT_TRUE(UIScrollView::scrollToTopInView(screen->view()));
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kRecords) > lists; }));
    EXPECT_EQ(lastParam(kRecords).value("page").toString(), QStringLiteral("1"));
}

TEST_F(PersonalFeed, AColleaguesTitleNameOpensTheirTitles)
{
    // The first piece of Detail is plain text; the second carries an ID and an ObjType besides its
    // name, which makes it the piece that can be tapped. The ID is the colleague's, not one of the
    // title.
    QJsonObject dynamic{{QStringLiteral("Ico"), QStringLiteral("1")},
                        {QStringLiteral("Time"), timeOf(QStringLiteral("2016-03-02 10:00"), QStringLiteral("星期三"))},
                        {QStringLiteral("Detail"),
                         QJsonArray{QJsonObject{{QStringLiteral("Content"), QStringLiteral("获得了")}},
                                    QJsonObject{{QStringLiteral("ID"), kColleague},
                                                {QStringLiteral("Name"), QStringLiteral("月豪卖")},
                                                {QStringLiteral("ObjType"), QStringLiteral("41")}}}}};
    // A title won: a dynamic the model's acts never make. Signed in first:
    // the sign-in installs its own around the backend's requests, which
    // would put the scripted dynamics aside.
    signInProfile();
    // The dynamics are scripted and installed before open(), which asks for the page at once.
    scripted.setPerson(kColleague, QJsonArray{dynamic});
    scripted.install(backend);
    Screen* screen = open(1, kColleague, QStringLiteral("李四的动态"));
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(screen->feed().tableDataSource.size(), 1);
    ScreenDriver::screenshot(QStringLiteral("personal-feed-dynamics.png"));
    // The title's name tapped as a person taps it.
    auto* text = qobject_cast<WFTextView*>(driver.findFirst([](UIView* v) {
        // The row is found by its text among the views on the screen, and isShown leaves out those
        // that are hidden.
        auto* t = qobject_cast<WFTextView*>(v);
        return t && ScreenDriver::isShown(t) && t->newString().contains(QStringLiteral("月豪卖"));
    }));
    ASSERT_NE(text, nullptr);
    const int at = int(text->newString().indexOf(QStringLiteral("月豪卖")));
    // The range is 3 long because 月豪卖 has three characters. A name broken over two lines gives
    // more than one rectangle; the middle of the first lies on the name in either case.
    const QList<QRectF> rects = text->getSelectedCGRectWithClickRange(NSRange{at, 3});
    ASSERT_FALSE(rects.isEmpty());
    driver.tapAt(ScreenDriver::screenPointOf(text, rects.first().center()));
    auto* titles = meTopIs<ZQTitleMyViewController>();
    ASSERT_NE(titles, nullptr);
    // The heading names the person whose feed is open, not the words that were tapped.
    EXPECT_EQ(titles->title(), QStringLiteral("李四的称号"));
    EXPECT_EQ(titles->iSelectIndex, 0);
}

} // namespace

namespace {

// A record's row height is the sum of its parts as the layout record
// measured them; a voice clip adds 18, likes their line and 8.
TEST_F(PersonalFeed, ARowsHeightIsTheSumOfItsParts)
{
    // Dated before the fixture's records, so v1 gets a day of its own and leaves their places as
    // they are.
    QJsonObject voiced = record(QStringLiteral("v1"), person(ownId(), QStringLiteral("赵销售")), QStringLiteral("2016-02-20 10:00"),
                                QStringLiteral("带语音的记录"));
    voiced.insert(QStringLiteral("Sound"), QJsonObject{{QStringLiteral("URL"), QStringLiteral("/v/1.amr")},
                                                       {QStringLiteral("Length"), QStringLiteral("3")}});
    voiced.insert(QStringLiteral("Like"), QJsonArray{person(kColleague, QStringLiteral("李四"))});
    crm.setActivityRecord(voiced);
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // r2 covers the comments, v1 the voice clip and the like line, so between them those parts of
    // the sum are not zero.
    for (const QString& id : {QStringLiteral("r2"), QStringLiteral("v1")}) {
        SCOPED_TRACE(id.toStdString());
        const IndexPath path = pathOf(screen, id);
        const auto data = screen->feed().rowAt(path.section, path.row);
        ASSERT_NE(data, nullptr);
        const bool pictures = data->showImageArray() && !data->showImageArray()->isEmpty();
        // The 5 counts only when text and pictures are both there, the first 30 only for a text
        // over the fold limit, and the 8 only with a like line. The last term takes off 2 for each
        // comment, 4 for r2's two. v1 has none but adds 18 for its clip and 8 with its like.
        double expected = 105 + data->replyHeight() + data->showImageHeight() +
                          (!data->showShuoShuo().isEmpty() && pictures ? 5 : 0) + (data->islessLimit() ? 0 : 30) +
                          (data->foldOrNot() ? data->shuoshuoHeight() : data->unFoldShuoHeight()) + 30 +
                          data->favourHeight() + (data->favourHeight() != 0 ? 8 : 0) +
                          (data->messageBody()->isVoice() ? 18 : 0) - 2.0 * data->replyDataSource()->size();
        EXPECT_NEAR(screen->heightForRowAtIndexPath(screen->tableView(), path), expected, 0.01);
    }
    const auto voicedRow = screen->feed().rowAt(pathOf(screen, QStringLiteral("v1")).section, pathOf(screen, QStringLiteral("v1")).row);
    // Without these two checks the sum could agree while the clip and the like were both missing,
    // since each would then add 0 on both sides.
    EXPECT_TRUE(voicedRow->messageBody()->isVoice());
    EXPECT_GT(voicedRow->favourHeight(), 0);
    // A record without a clip keeps no voice view, also in a reused row.
    YMTableViewCell* plain = cellOf(screen, QStringLiteral("r1"));
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->viewWithTag(YMTableViewCell::kVoiceTag), nullptr);
}

// The like's applause ends after the feed has gone: the like still goes out.
TEST_F(PersonalFeed, ALikeTappedAsTheFeedClosesStillReachesTheService)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    YMButton* comment = replyButtonOf(screen, QStringLiteral("r1"));
    ASSERT_NE(comment, nullptr);
    ASSERT_TRUE(driver.tap(comment));
    ASSERT_TRUE(pumpUntil([&] { return screen->operationView()->shouldShowed(); }));
    // The panel counts as shown before its button can be hit, so the test also waits until a tap
    // would reach the button.
    ASSERT_TRUE(pumpUntil([&] { return ScreenDriver::reaches(screen->operationView()->likeButton()); }));
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    // The feed is taken away while the applause still runs. From here on screen and its views must
    // not be used; the checks read only the backend's log.
    meNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kLike) == 1; }));
    EXPECT_EQ(lastParam(kLike).value("ID").toString(), QStringLiteral("r1"));
}

} // namespace

namespace {

// Left before its page arrives, the feed takes its wait panel with it: the
// screen below takes touches again.
TEST_F(PersonalFeed, LeftWhileLoadingItLeavesNoWaitPanel)
{
    // Only the feed's own page (type 2) is held, not the home feed's page
    // of the same path.
    FakeHold* page = backend.hold(QString::fromLatin1(kRecords), [](const RecordedRequest& request) {
        return CrmModel::paramOf(request).value("type").toString() == QStringLiteral("2");
    });
    // Opened without waiting, since settle() would run its full time on the held page.
    Screen* screen = open(0, {}, QStringLiteral("我的记录"), false);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(page->waitHeld());
    // The wait panel is seen through its text. It must be up before the feed is left, or its going
    // away would prove nothing.
    ASSERT_TRUE(pumpUntil([&] { return !driver.toastText().isEmpty(); }));
    meNavigation()->popViewController(false);
    // The panel goes with the feed while its page is still out, and the
    // page that arrives later brings none back.
    EXPECT_TRUE(pumpUntil([&] { return driver.toastText().isEmpty(); }));
    page->release();
    ASSERT_TRUE(waitIdle());
    // Checked once more after the late page has come in, as its answer could have raised a panel
    // for a screen that is gone.
    EXPECT_TRUE(driver.toastText().isEmpty());
    ZQProfileViewController* me = qobject_cast<ZQProfileViewController*>(meTop());
    ASSERT_NE(me, nullptr);
    // An empty text does not prove that touches get through, so a real tap is made on the screen
    // below, and it must open another one.
    ASSERT_TRUE(driver.tap(me->userInforView()->iHeadBtn()));
    EXPECT_TRUE(pumpUntil([&] { return meTop() != me; }));
}

} // namespace

namespace {

// A comment or a deletion made in the record detail raises the feed's flag:
// back on the feed the first page loads again; without it the feed stays.
TEST_F(PersonalFeed, TheReloadFlagDecidesWhetherTheFeedLoadsWhenShownAgain)
{
    Screen* screen = open(0);
    ASSERT_NE(screen, nullptr);
    // The lowered flag comes first, to show that returning alone does not load; the raised one
    // then accounts for the single extra request.
    for (const bool raised : {false, true}) {
        SCOPED_TRACE(raised);
        // Read anew in each turn, so the second turn does not count requests of the first.
        const qsizetype lists = sentTo(kRecords);
        auto* above = new UIViewController;
        pushOnMeTab(above);
        // Set while the other screen covers the feed, as the record detail would do it, so that
        // the return is what reads the flag.
        RefreshFlagTool::instance().setReloadMyRecordData(raised);
        meNavigation()->popViewController(false);
        pumpUntil([&] { return meTop() == screen; });
        settle();
        EXPECT_EQ(sentTo(kRecords), lists + (raised ? 1 : 0));
        // Showing the feed again also lowers the flag, so one change leads to one reload and not
        // to a reload at each later return.
        EXPECT_FALSE(RefreshFlagTool::instance().reloadMyRecordData());
    }
}

} // namespace
