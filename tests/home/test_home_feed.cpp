// The home feed in the whole client signed in as the manager: records and
// dynamics by day, further pages, taps, likes, comments and deletions.
#include "../kits/timeline/TypedLineInk.h"
#include "HomeAppTest.h"

#include "NotificationSpy.h"
#include "ScreenDriverTables.h"
#include "composition/ZQMainViewController.h"
#include "detail/DetailFrame.h"
#include "foundation/NotificationCenter.h"
#include "home/ZQHomePageViewController.h"
#include "home/ZQHomeRecorderTitleView.h"
#include "home/ZQHomeRecorderView.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/WFTextView.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMShowImageView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "kits/timeline/YMTextData.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "routes/Events.h"
#include "shell/UIImageViewEx.h"
#include "shell/ZQNothingView.h"
#include "ui/RefreshFooter.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITabBar.h"
#include "ui/UITableView.h"

#include <QDate>
#include <QDateTime>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QTime>
#include <utility>

namespace {

// Short names for the request paths, kept as plain character pointers because sentTo, lastParam
// and answered take them in that form and convert them to QString themselves.
const char* const kLike = CrmModel::kRecordLikePath;
const char* const kComment = CrmModel::kRecordCommentPath;
const char* const kDelete = CrmModel::kRecordDeletePath;
const char* const kRecordPage = CrmModel::kRecordPagePath;
const char* const kDynamicPage = CrmModel::kDynamicPagePath;

// The ID and Name pair is the shape shared by a record's owner, a comment's author, the person
// answered and a liker, so one helper serves them all.
QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
}

// The date must have the form "2016-03-02 08:00": the first ten characters are the day, and what
// follows the eleventh, "08:00", becomes Time. The weekday is taken as given and must fit the
// date.
QJsonObject timeOf(const QString& date, const QString& week)
{
    return QJsonObject{{QStringLiteral("Date"), date},
                       {QStringLiteral("Time"), date.mid(11)},
                       {QStringLiteral("DetailTime"), date},
                       {QStringLiteral("Week"), week}};
}

// Makes a record with only the fields that each one needs. Whether it can be deleted, its likes,
// comments, pictures and place are inserted by the caller afterwards, so a plain record also shows
// what happens when those are missing.
QJsonObject record(const QString& id, const QJsonObject& owner, const QString& date, const QString& week,
                   const QString& text)
{
    return QJsonObject{{QStringLiteral("ID"), id},
                       {QStringLiteral("Content"), text},
                       {QStringLiteral("OwnerID"), owner},
                       {QStringLiteral("Time"), timeOf(date, week)}};
}

} // namespace

// The manager's feed: four records on three days, the manager's own and
// those of 张三, who works in the manager's department.
//   a1 (2016-03-02) 张三's, with the manager's comment m1, 张三's m2 and
//      李四's m3 answering 张三;
//   a2 (2016-03-01 09:00) the manager's own, deletable, from 客户A of 星河公司;
//   a3 (2016-03-01 17:30) 张三's, with an empty voice address, at 星河大厦;
//   a4 (2016-02-28) the manager's own, deletable: its day's only record.
class HomeFeedTest : public HomeAppTest {
protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, because the next line already looks up the
        // manager in the platform model.
        HomeAppTest::SetUp();
        me = platform.user(kManager).muid;
        crm.setUserDepartment(kManager, kDepartmentId);
        // The colleague is appended to the list already there. 张三 gets the manager's department,
        // so the records of u2 belong to someone in it.
        crm.setColleagues(crm.colleagues() + QList<CrmModel::Colleague>{{.id = QStringLiteral("u2"),
                                                                         .name = QStringLiteral("张三"),
                                                                         .deptId = kDepartmentId}});
        // The records list is stamped "hts1" and the dynamics further down "hts2". A page request
        // that mixed up the two lists would therefore show the wrong stamp.
        QJsonObject summary = managerSummary();
        summary.insert(QStringLiteral("records"), QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("hts1")}});
        crm.setHomeSummary(QStringLiteral("1"), summary, QString(), kManager);
        for (const QJsonValue& each : records())
            crm.setActivityRecord(each.toObject());
        // The 动态 are told from the acts: the manager made customer 客户A and edited it the day before.
        for (const auto& [day, kind] : {std::pair{QDate(2016, 3, 2), CrmModel::kCreated},
                                        std::pair{QDate(2016, 3, 1), CrmModel::kEdited}})
            crm.recordAct(CrmModel::Act{.when = QDateTime(day, QTime(10, 0)),
                                        .by = me,
                                        .kind = QLatin1String(kind),
                                        .objectKind = CrmModel::Customers,
                                        .objectId = QStringLiteral("c1"),
                                        .objectName = QStringLiteral("客户A")});
        QJsonObject dynamics = managerSummary();
        dynamics.insert(QStringLiteral("records"), QJsonObject{{QStringLiteral("timestamp"), QStringLiteral("hts2")}});
        crm.setHomeSummary(QStringLiteral("2"), dynamics, QString(), kManager);
    }

    // Builds the manager's person object from me, so it is usable only once SetUp has read the id.
    QJsonObject mine() const { return person(me, QStringLiteral("王经理")); }
    // Keeps `count` more of the manager's records, p0 onwards, older than
    // the four: a page after the first that ends with the four.
    void keepOlderRecords(int count)
    {
        // The minutes count down from 59, so p0 is the newest at 10:59 and p21 is at 10:38. More
        // than 60 records would run past minute 00 and give no valid time.
        for (int i = 0; i < count; ++i)
            crm.setActivityRecord(record(QStringLiteral("p%1").arg(i), mine(),
                                         QStringLiteral("2016-02-20 10:%1").arg(59 - i, 2, 10, QLatin1Char('0')),
                                         QStringLiteral("星期六"), QStringLiteral("第二页")));
    }

    // Builds the four records afresh on each call. The tests depend on details such as the order
    // of the comments, the two pictures and who likes what, so a change here has to be checked
    // against them.
    QJsonArray records() const
    {
        const QJsonObject zhang = person(QStringLiteral("u2"), QStringLiteral("张三"));
        // The comments share one time, so the order in the array is the only one they have: m1 at
        // 0, m2 at 1 and m3 at 2, the positions the tests use.
        auto comment = [](const QString& id, const QJsonObject& owner, const QString& text) {
            return QJsonObject{{QStringLiteral("ID"), id},
                               {QStringLiteral("Content"), text},
                               {QStringLiteral("Time"), QStringLiteral("2016-03-02 18:00")},
                               {QStringLiteral("OwnerID"), owner}};
        };
        QJsonObject a1 = record(QStringLiteral("a1"), zhang, QStringLiteral("2016-03-02 08:00"),
                                QStringLiteral("星期三"), QStringLiteral("早上的拜访"));
        QJsonObject answer = comment(QStringLiteral("m3"), person(QStringLiteral("u3"), QStringLiteral("李四")),
                                     QStringLiteral("李四的回复"));
        // ToUser is what makes m3 an answer. The other two comments lack it, and the first is
        // expected to name nobody as replied to.
        answer.insert(QStringLiteral("ToUser"), zhang);
        a1.insert(QStringLiteral("Comment"),
                  QJsonArray{comment(QStringLiteral("m1"), mine(), QStringLiteral("我的评论")),
                             comment(QStringLiteral("m2"), zhang, QStringLiteral("张三的评论")), answer});
        QJsonObject a2 = record(QStringLiteral("a2"), mine(), QStringLiteral("2016-03-01 09:00"),
                                QStringLiteral("星期二"), QStringLiteral("上午的电话"));
        // Flags are sent as the strings "1" and "0". The record a1 has no CanDel at all and is
        // expected to count as not deletable.
        a2.insert(QStringLiteral("CanDel"), QStringLiteral("1"));
        a2.insert(QStringLiteral("IsFavour"), QStringLiteral("0"));
        // The object the record was written for. Its Account and ObjType are read back from the
        // row's body in the first test.
        a2.insert(QStringLiteral("From"), QJsonObject{{QStringLiteral("Label"), QStringLiteral("客户")},
                                                      {QStringLiteral("Name"), QStringLiteral("客户A")},
                                                      {QStringLiteral("ObjID"), QStringLiteral("c1")},
                                                      {QStringLiteral("ObjType"), QStringLiteral("1")},
                                                      {QStringLiteral("Account"), QStringLiteral("星河公司")}});
        QJsonObject a3 = record(QStringLiteral("a3"), zhang, QStringLiteral("2016-03-01 17:30"),
                                QStringLiteral("星期二"), QStringLiteral("下午的拜访"));
        // A length alone must not turn the record into a voice one: the first test expects
        // isVoice() to be false for it.
        a3.insert(QStringLiteral("Sound"), QJsonObject{{QStringLiteral("URL"), QString()},
                                                       {QStringLiteral("Length"), QStringLiteral("3")}});
        a3.insert(QStringLiteral("Address"), QStringLiteral("上海市世纪大道1号"));
        a3.insert(QStringLiteral("AddrName"), QStringLiteral("星河大厦"));
        // IsFavour goes together with the manager's entry in Like below. The like test starts from
        // this state to take a like back, so both have to stay.
        a3.insert(QStringLiteral("IsFavour"), QStringLiteral("1"));
        // There are two pictures so that the viewer test can tap the second one and tell its page
        // from the first.
        a3.insert(QStringLiteral("File"),
                  QJsonArray{QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("/p/1.jpg")}},
                             QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("/p/2.jpg")}}});
        a3.insert(QStringLiteral("Like"), QJsonArray{mine()});
        QJsonObject a4 = record(QStringLiteral("a4"), mine(), QStringLiteral("2016-02-28 10:00"),
                                QStringLiteral("星期日"), QStringLiteral("周末的记录"));
        a4.insert(QStringLiteral("CanDel"), QStringLiteral("1"));
        return QJsonArray{a1, a2, a3, a4};
    }

    // Waits for the row count and then for the traffic to end, so that no late answer changes the
    // rows under the test. If the count is already right, the first wait ends at once: after a
    // refresh that keeps the count, a test must first wait for the request itself.
    bool feedShown(qsizetype rows)
    {
        return pumpUntil([&] { return home() && home()->feed().tableDataSource.size() == rows; }) &&
               pumpUntil([] { return HttpExchange::inFlight() == 0; });
    }
    // Finds a record's place by its id, or {-1, -1} if no row has it. The place holds only until
    // the rows are sorted or built again, so the tests ask for it anew each time.
    IndexPath pathOf(const QString& id) const
    {
        const DetailTimeline& feed = home()->feed();
        for (int s = 0; s < feed.sections.size(); ++s)
            for (int r = 0; r < feed.rowCount(s); ++r)
                if (feed.rowAt(s, r)->messageBody()->posterID() == id)
                    return IndexPath{s, r};
        return IndexPath{-1, -1};
    }
    // Looks up the body behind a record's current row and gives nullptr when there is no such row.
    // After a refresh the rows are built anew, so a body kept from before may no longer be the one
    // shown.
    std::shared_ptr<WFMessageBody> bodyOf(const QString& id) const
    {
        const IndexPath path = pathOf(id);
        const auto row = home()->feed().rowAt(path.section, path.row);
        return row ? row->messageBody() : nullptr;
    }
    // Scrolls the table until the row lies 164 points below its top and then asks for the cell,
    // since a table view keeps cells for rows on the screen only. It returns nullptr for an
    // unknown id, and the table stays scrolled.
    YMTableViewCell* cellOf(const QString& id)
    {
        const IndexPath path = pathOf(id);
        if (path.section < 0)
            return nullptr;
        UITableView* table = home()->tableView();
        table->setContentOffset(QPointF(0, table->rectForRowAtIndexPath(path).y() - 164));
        pump(30);
        return qobject_cast<YMTableViewCell*>(table->cellForRowAtIndexPath(path));
    }
    // Lists the names of those who like a record, in their stored order. An unknown record and one
    // without likes both give an empty list, so a test that expects no likers must know that the
    // row exists.
    QStringList likers(const QString& id) const
    {
        QStringList names;
        if (const auto body = bodyOf(id))
            for (const QVariant& like : *body->posterFavour())
                names.append(recordCast<WXClickModel>(like)->Name());
        return names;
    }
    // Counts the requests in the back end's log. Tests that compare exact numbers call clearLog()
    // first, so that the sign-in's requests do not count.
    qsizetype sentTo(const char* path) const { return backend.requestsTo(QString::fromLatin1(path)).size(); }
    // With nothing sent the result is an empty object, so the comparisons in a test fail normally
    // instead of reading the last element of an empty list.
    QJsonObject lastParam(const char* path) const
    {
        const QList<RecordedRequest> sent = backend.requestsTo(QString::fromLatin1(path));
        return sent.isEmpty() ? QJsonObject() : CrmModel::paramOf(sent.last());
    }
    // Waits in a fixed order: until the request was sent, until nothing is in flight, and until
    // the toast is gone. Without the first step the second could pass too early, since a like goes
    // out only some time after its tap. The count covers the whole log, so a second like is
    // awaited with 2.
    bool answered(const char* path, qsizetype count = 1)
    {
        return pumpUntil([&] { return sentTo(path) >= count; }) &&
               pumpUntil([] { return HttpExchange::inFlight() == 0; }) && pumpUntil([this] {
                   return driver.toastText().isEmpty();
               });
    }
    // Taps the row's reply button and waits for the pop-out. The button also closes an open
    // pop-out, so this is meant for a closed one. It gives false when the record has no cell.
    bool openPopOut(const QString& id)
    {
        YMTableViewCell* cell = cellOf(id);
        return cell && driver.tap(cell->replyBtn()) &&
               pumpUntil([&] { return home()->operationView()->shouldShowed(); });
    }

    QString me;
};

// Checks the way from the service's JSON to the rows: the order of days, the order within a day,
// and the fields of the bodies, including what a missing field turns into.
TEST_F(HomeFeedTest, RecordsShowByDayNewestFirstWithTheirFields)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    const DetailTimeline& feed = home()->feed();
    EXPECT_EQ(feed.sections, (QStringList{"2016-03-02", "2016-03-01", "2016-02-28"}));
    // 17:30 before 09:00 within their day.
    EXPECT_EQ(pathOf(QStringLiteral("a3")), (IndexPath{1, 0}));
    EXPECT_EQ(pathOf(QStringLiteral("a2")), (IndexPath{1, 1}));
    EXPECT_EQ(feed.dayTitle(1), QStringLiteral("2016-03-01  星期二"));
    EXPECT_EQ(home()->numberOfSectionsInTableView(home()->tableView()), 3);
    EXPECT_EQ(home()->heightForHeaderInSection(home()->tableView(), 0), 36);

    const auto a1 = bodyOf(QStringLiteral("a1"));
    ASSERT_NE(a1, nullptr);
    ASSERT_EQ(a1->posterReplies()->size(), 3);
    // The first comment has no ToUser and the third one does, so the pair covers both a plain
    // comment and an answer.
    const auto plain = recordCast<WFReplyBody>(a1->posterReplies()->at(0));
    const auto answer = recordCast<WFReplyBody>(a1->posterReplies()->at(2));
    EXPECT_TRUE(plain->repliedUserID().isEmpty());
    EXPECT_TRUE(plain->repliedUser().isEmpty());
    EXPECT_EQ(answer->repliedUserID(), QStringLiteral("u2"));
    EXPECT_EQ(answer->repliedUser(), QStringLiteral("张三"));
    EXPECT_EQ(answer->messageID(), QStringLiteral("m3"));
    const auto a2 = bodyOf(QStringLiteral("a2"));
    EXPECT_TRUE(a2->canDel());
    EXPECT_FALSE(a2->isFavour());
    EXPECT_EQ(a2->fromAccount(), QStringLiteral("星河公司"));
    EXPECT_EQ(a2->fromObjType(), QStringLiteral("1"));
    const auto a3 = bodyOf(QStringLiteral("a3"));
    EXPECT_FALSE(a3->isVoice());
    EXPECT_TRUE(a3->isFavour());
    EXPECT_FALSE(bodyOf(QStringLiteral("a1"))->canDel());
    ScreenDriver::screenshot(QStringLiteral("home-feed-records.png"));
}

TEST_F(HomeFeedTest, RowHeightsFollowTheirParts)
{
    // A feed without rows: asking for the height of row 0 must give 0 for records and dynamics
    // alike rather than read past the end.
    DetailTimeline empty(DetailTimeline::Screen::Home);
    EXPECT_EQ(empty.rowHeight(0, 0, false), 0);
    EXPECT_EQ(empty.rowHeight(0, 0, true), 0);
    struct Case {
        float dynamic;
        float height;
    };
    // The cases set a floor and a margin: text heights of 30 and 44 both give a row of 44, while
    // 60 gives 64, which is 4 more than the text.
    for (const Case& c : {Case{30, 44}, Case{44, 44}, Case{60, 64}}) {
        YMTextData data;
        data.setDynamicHeight(c.dynamic);
        EXPECT_EQ(DetailTimeline::dynamicRowHeight(data), c.height) << c.dynamic;
    }
    YMTextData bare;
    // The body is set but left empty, so the 135 is the height of a record that has nothing
    // optional to show.
    bare.setMessageBody(std::make_shared<WFMessageBody>());
    bare.setIslessLimit(true);
    EXPECT_EQ(empty.recordRowHeight(bare), 135);
}

// Works on a feed of its own, without signing in: five dates are appended out of order and
// sortSection groups them. Expected are the days in descending text order with the newest record
// first within a day.
TEST_F(HomeFeedTest, DaysKeyOnTheFirstTenCharactersShorterDatesAreTheirOwnDay)
{
    DetailTimeline feed(DetailTimeline::Screen::Home);
    for (const QString& date : {QStringLiteral("2016-03-01 09:00"), QStringLiteral("2016-03-01 17:30"),
                                QStringLiteral("2016-03-02 08:00"), QStringLiteral("2016-3"), QString()}) {
        auto body = std::make_shared<WFMessageBody>();
        body->setPosterDate(date);
        auto data = std::make_shared<YMTextData>();
        data->setMessageBody(body);
        feed.tableDataSource.append(data);
    }
    feed.sortSection();
    // The days are compared as text. "2016-3" comes before "2016-03-02" because the two first
    // differ at the sixth character, where "3" is greater than "0"; the empty date sorts last.
    EXPECT_EQ(feed.sections, (QStringList{"2016-3", "2016-03-02", "2016-03-01", ""}));
    EXPECT_EQ(feed.rowAt(2, 0)->messageBody()->posterDate(), QStringLiteral("2016-03-01 17:30"));
    EXPECT_EQ(feed.rowAt(2, 1)->messageBody()->posterDate(), QStringLiteral("2016-03-01 09:00"));
}

// Goes through the paging of both lists: a full page, an empty one, and the change to 动态. The
// model's order explains the numbers: 4 and 46 records make 50, of which p21 to p45 are the second
// page of 25.
TEST_F(HomeFeedTest, FurtherPagesSendTheirPageAndTimestampAndFollowTheCount)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    RefreshFooter* footer = home()->tableView()->refreshFooter();
    ASSERT_NE(footer, nullptr);
    // A records first page of 4 still allows a pull-up.
    EXPECT_FALSE(footer->isNoMoreData());
    // Records kept since: the second page of 25 holds the last 25 of them.
    keepOlderRecords(46);
    // The first page was loaded before the older records were added, so the client goes from 4
    // rows to 29. The records p0 to p20 belong to the first page by now and are not fetched.
    backend.clearLog();
    home()->footerRefreshing();
    ASSERT_TRUE(feedShown(29));
    // The page's first rows under the first page's last day.
    ASSERT_NE(cellOf(QStringLiteral("p21")), nullptr);
    ScreenDriver::screenshot(QStringLiteral("home-feed-second-page.png"));
    QJsonObject sent = lastParam(kRecordPage);
    EXPECT_EQ(sent.value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    EXPECT_EQ(sent.value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    EXPECT_EQ(sent.value(QStringLiteral("timestamp")).toString(), QStringLiteral("hts1"));
    // Neither a page size nor a scope may be sent when the manager has not chosen one.
    EXPECT_FALSE(sent.contains(QStringLiteral("rowsPerPage")));
    EXPECT_FALSE(sent.contains(QStringLiteral("sub")));
    // currentPage is the page to ask for next: 2 after the first page, 3 after the second.
    EXPECT_EQ(home()->currentPage, 3);
    EXPECT_FALSE(footer->isNoMoreData());
    // The older records all fall on 2016-02-20, which adds a fourth day to the three.
    EXPECT_EQ(home()->feed().sections.size(), 4);
    // An empty page: the page still advances, no rows change, the count ends it.
    home()->footerRefreshing();
    // The row count does not change with an empty page, so the test waits for the page number
    // instead.
    ASSERT_TRUE(pumpUntil([&] { return home()->currentPage == 4; }));
    EXPECT_EQ(home()->feed().tableDataSource.size(), 29);
    EXPECT_TRUE(footer->isNoMoreData());
    EXPECT_EQ(lastParam(kRecordPage).value(QStringLiteral("page")).toString(), QStringLiteral("3"));
    // 动态: its first page of 2 ends the footer; a pull-up asks for its page 2.
    ASSERT_TRUE(driver.tap(QStringLiteral("动态")));
    ASSERT_TRUE(feedShown(2));
    EXPECT_TRUE(footer->isNoMoreData());
    EXPECT_EQ(home()->currentPage, 2);
    // The handler is called directly, so the page is requested although the footer is already
    // marked as having no more data.
    home()->footerRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kDynamicPage) == 1; }));
    EXPECT_EQ(lastParam(kDynamicPage).value(QStringLiteral("page")).toString(), QStringLiteral("2"));
    EXPECT_EQ(lastParam(kDynamicPage).value(QStringLiteral("type")).toString(), QStringLiteral("1"));
    // The last answer is awaited so that it does not arrive while the fixture is being taken down.
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
}

// A further page and a pull-down overlap, and the page's answer comes last. Its rows belong to the
// older list, so they must not be added to the new one.
TEST_F(HomeFeedTest, APageAnsweredAfterANewerFirstPageIsDropped)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    // Records kept since: the first page is 25 of them, the second the last one.
    keepOlderRecords(22);
    // The page is held until the pull-down has been answered.
    FakeHold* page = backend.hold(QString::fromLatin1(kRecordPage));
    // The order matters: the page is requested first and held, then the pull-down starts. One
    // request still in flight is the held page, which means that the pull-down has been answered.
    home()->footerRefreshing();
    home()->headerRefreshing();
    ASSERT_TRUE(page->waitHeld());
    ASSERT_EQ(sentTo(kRecordPage), 1);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    page->release();
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 0; }));
    // The model now has 26 records. The fresh first page shows 25 of them, the four and p0 to p20;
    // a page wrongly added would bring in p21 as the 26th row.
    EXPECT_EQ(home()->feed().tableDataSource.size(), 25);
    EXPECT_EQ(pathOf(QStringLiteral("p21")).section, -1);
    // The dropped page must not move the count on, or the next pull-up would skip page 2. It is
    // dropped silently, without a toast.
    EXPECT_EQ(home()->currentPage, 2);
    EXPECT_TRUE(driver.toastText().isEmpty());
}

// Covers both directions of the like button. On a2 the manager has no like yet, so one is added
// after an applause; a3 already has the manager's, so it is taken back.
TEST_F(HomeFeedTest, ALikeFollowsItsApplauseAnUnlikeRemovesTheOwnEntry)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    backend.clearLog();
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ScreenDriver::screenshot(QStringLiteral("home-feed-pop-out.png"));
    // A second tap on the reply button closes it.
    ASSERT_TRUE(driver.tap(cellOf(QStringLiteral("a2"))->replyBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !home()->operationView()->shouldShowed(); }));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(home()->operationView()->likeButton()));
    // The applause is found by its tag. While it is showing, the request has not been sent yet, so
    // the count of 0 has to be checked before anything is waited for.
    EXPECT_NE(home()->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    EXPECT_EQ(sentTo(kLike), 0);
    ASSERT_TRUE(answered(kLike));
    EXPECT_EQ(lastParam(kLike).value(QStringLiteral("ID")).toString(), QStringLiteral("a2"));
    EXPECT_EQ(lastParam(kLike).value(QStringLiteral("cancel")).toString(), QStringLiteral("0"));
    ASSERT_TRUE(pumpUntil([&] { return likers(QStringLiteral("a2")) == QStringList{QStringLiteral("王经理")}; }));
    // a3 is liked by the manager: no applause, "cancel" "1", the entry gone.
    ASSERT_TRUE(openPopOut(QStringLiteral("a3")));
    ASSERT_TRUE(driver.tap(home()->operationView()->likeButton()));
    EXPECT_EQ(home()->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    // The log was cleared once at the start, so the like of a2 is the first request and this one
    // the second.
    ASSERT_TRUE(answered(kLike, 2));
    EXPECT_EQ(lastParam(kLike).value(QStringLiteral("cancel")).toString(), QStringLiteral("1"));
    ASSERT_TRUE(pumpUntil([&] { return likers(QStringLiteral("a3")).isEmpty(); }));
    EXPECT_FALSE(bodyOf(QStringLiteral("a3"))->isFavour());
}

// Answers a comment and deletes a record in the same session. What is looked at afterwards is the
// touched record, the reset of the reply state and the number of rows left.
TEST_F(HomeFeedTest, CommentsAnswersAndDeletionsChangeTheirRecordOnly)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    backend.clearLog();
    // Another's comment: the bar answers its author.
    home()->rowActions().clickRichText(pathOf(QStringLiteral("a1")), 1);
    ASSERT_NE(home()->replyView, nullptr);
    // The position 1 handed to clickRichText is the comment m2, so the placeholder names its
    // author 张三.
    EXPECT_EQ(home()->replyView->lblPlaceholder()->text(), QStringLiteral("回复张三:"));
    // Opened at the foot of the screen's view; the keyboard may lift it since.
    EXPECT_EQ(home()->replyView->frame().size(), QSizeF(320, 44));
    EXPECT_EQ(home()->replyView->superview(), home()->view());
    ScreenDriver::screenshot(QStringLiteral("home-feed-reply-bar.png"));
    home()->replyView->setText(QStringLiteral("收到"));
    home()->replyView->sendButtonPressed();
    ASSERT_TRUE(answered(kComment));
    EXPECT_EQ(lastParam(kComment).value(QStringLiteral("ID")).toString(), QStringLiteral("a1"));
    EXPECT_EQ(lastParam(kComment).value(QStringLiteral("toComment")).toString(), QStringLiteral("m2"));
    ASSERT_TRUE(pumpUntil([&] { return bodyOf(QStringLiteral("a1"))->posterReplies()->size() == 4; }));
    const auto added = recordCast<WFReplyBody>(bodyOf(QStringLiteral("a1"))->posterReplies()->last());
    // The comment added to the row carries the person answered, u2, in the same fields as a
    // comment that came from the service.
    EXPECT_EQ(added->repliedUserID(), QStringLiteral("u2"));
    EXPECT_EQ(added->repliedUser(), QStringLiteral("张三"));
    EXPECT_EQ(added->replyInfo(), QStringLiteral("收到"));
    // After a successful send no comment is selected any more; a failed one keeps its index, as a
    // later test shows.
    EXPECT_EQ(home()->replyIndex, -1);
    // The own record deleted: its day's header goes with it.
    YMTableViewCell* cell = cellOf(QStringLiteral("a4"));
    ASSERT_NE(cell, nullptr);
    // The action gets the button itself and works out the row from it, so the cell has to be on
    // the screen, which cellOf has seen to.
    home()->rowActions().deleteRecord(cell->delButton());
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(answered(kDelete));
    EXPECT_EQ(lastParam(kDelete).value(QStringLiteral("ID")).toString(), QStringLiteral("a4"));
    // The record a4 was alone on its day, so the three days become two and three rows are left.
    ASSERT_TRUE(pumpUntil([&] { return home()->feed().sections.size() == 2; }));
    EXPECT_EQ(home()->feed().contentDataSource.size(), 3);
}

// The detail screen reports its changes by events. The cases run one after another on the same
// feed, so each expected state includes what the cases before it did, and their order cannot be
// changed freely.
TEST_F(HomeFeedTest, TheRecordDetailsChangesComeBackOnce)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    using Changed = Events::RecordChanged;
    auto liker = std::make_shared<WXClickModel>();
    liker->setID(QStringLiteral("u9"));
    liker->setName(QStringLiteral("赵六"));
    auto comment = std::make_shared<WFReplyBody>();
    comment->setMessageID(QStringLiteral("m9"));
    comment->setReplyInfo(QStringLiteral("详情里的评论"));
    comment->setRepliedUserImage(QStringLiteral("/a.png"));
    // The name list and the comment count are the state of a1 after the case, not the change the
    // case makes.
    struct Case {
        Changed::Change change;
        QString record;
        RecordPtr entry;
        QStringList likers;
        qsizetype comments;
    };
    const QString a1 = QStringLiteral("a1");
    for (const Case& c : {Case{Changed::Change::LikeAdded, a1, liker, {QStringLiteral("赵六")}, 3},
                          Case{Changed::Change::LikeAdded, a1, liker, {QStringLiteral("赵六")}, 3},
                          Case{Changed::Change::LikeAdded, QStringLiteral("zz"), liker, {QStringLiteral("赵六")}, 3},
                          Case{Changed::Change::LikeAdded, QString(), nullptr, {QStringLiteral("赵六")}, 3},
                          Case{Changed::Change::CommentAdded, a1, comment, {QStringLiteral("赵六")}, 4},
                          Case{Changed::Change::CommentAdded, a1, comment, {QStringLiteral("赵六")}, 4},
                          Case{Changed::Change::LikeRemoved, a1, liker, {}, 4}}) {
        // The repeated like and the repeated comment must change nothing, nor may an event for an
        // unknown record or one without id and entry. So the comments go from 3 to 4 once, and the
        // like disappears in the last case.
        Events::post(Changed{Changed::Place::Home, c.change, c.record, c.entry});
        pump(10);
        EXPECT_EQ(likers(QStringLiteral("a1")), c.likers) << int(c.change);
        EXPECT_EQ(bodyOf(QStringLiteral("a1"))->posterReplies()->size(), c.comments) << int(c.change);
    }
    const auto copied = recordCast<WFReplyBody>(bodyOf(QStringLiteral("a1"))->posterReplies()->last());
    EXPECT_EQ(copied->repliedUserImage(), QStringLiteral("/a.png"));
}

TEST_F(HomeFeedTest, TapsOpenTheRecordTheObjectAndTheTitles)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    home()->didSelectRowAtIndexPath(home()->tableView(), pathOf(QStringLiteral("a2")));
    ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQRecordDetailController*>(homeTop()) != nullptr; }));
    auto* detail = qobject_cast<ZQRecordDetailController*>(homeTop());
    EXPECT_EQ(detail->fromType, 0u);
    // The detail screen works on a body of its own with the same id, not on the row's. Changes
    // made there therefore reach the feed only by the events.
    EXPECT_NE(detail->messageData->messageBody(), bodyOf(QStringLiteral("a2")));
    EXPECT_EQ(detail->messageData->messageBody()->posterID(), QStringLiteral("a2"));
    // Popped without animation, so that the next step starts from the home screen after a short
    // pump.
    homeNavigation()->popViewController(false);
    pump(50);
    // 动态: the rows carry no likes, comments or pictures.
    ASSERT_TRUE(driver.tap(QStringLiteral("动态")));
    ASSERT_TRUE(feedShown(2));
    for (const auto& data : home()->feed().tableDataSource) {
        EXPECT_TRUE(data->messageBody()->posterFavour()->isEmpty());
        EXPECT_TRUE(data->messageBody()->posterPostImage()->isEmpty());
    }
    // In the 动态 list the screen has to use the height rule for dynamics and not the one for
    // records.
    EXPECT_EQ(home()->heightForRowAtIndexPath(home()->tableView(), IndexPath{0, 0}),
              DetailTimeline::dynamicRowHeight(*home()->feed().rowAt(0, 0)));
    // The titles screen: the first item's name, segment by the span's type.
    for (const auto& [type, segment] : {std::pair{QStringLiteral("41"), 0}, std::pair{QStringLiteral("42"), 1}}) {
        auto item = std::make_shared<WXClickModel>();
        item->setID(QStringLiteral("u2"));
        item->setObjType(type);
        // openItem is called directly because the rows here have no such span. Type "41" opens the
        // first segment and "42" the second, and the text passed in becomes the screen's title.
        TimelineRowActions::openItem(homeNavigation(), item, QStringLiteral("张三的称号"));
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQTitleMyViewController*>(homeTop()) != nullptr; }));
        auto* titles = qobject_cast<ZQTitleMyViewController*>(homeTop());
        EXPECT_EQ(titles->iSelectIndex, segment);
        EXPECT_EQ(titles->title(), QStringLiteral("张三的称号"));
        homeNavigation()->popViewController(false);
        pump(50);
    }
    ScreenDriver::screenshot(QStringLiteral("home-feed-dynamics.png"));
}


// The screen owns the rows' actions, not the rows: the avatar and the name
// still open the poster's profile from it.
TEST_F(HomeFeedTest, ThePostersAvatarAndNameOpenTheProfile)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    const QString poster = bodyOf(QStringLiteral("a2"))->posterUserID();
    ASSERT_FALSE(poster.isEmpty());
    // The avatar and the name are tried in turn. The cell is looked up again in the second round
    // because the profile was opened and closed in between.
    for (bool avatar : {true, false}) {
        SCOPED_TRACE(avatar);
        YMTableViewCell* cell = cellOf(QStringLiteral("a2"));
        ASSERT_NE(cell, nullptr);
        // The two views have different types, and the conditional expression needs a common one,
        // so the avatar is cast to UIView.
        ASSERT_TRUE(driver.tap(avatar ? static_cast<UIView*>(cell->userHeaderImage()) : cell->userNameLbl()));
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<ZQProfileViewController*>(homeTop()) != nullptr; }));
        auto* profile = qobject_cast<ZQProfileViewController*>(homeTop());
        const auto user = recordCast<ZQCRMUserModel>(profile->user());
        ASSERT_NE(user, nullptr);
        EXPECT_EQ(user->ID(), poster);
        homeNavigation()->popViewController(false);
        // The second round may start only when the home screen is on top again, or its tap would
        // meet the profile.
        ASSERT_TRUE(pumpUntil([&] { return homeTop() == home(); }));
    }
}

// There are three ways to close the pop-out: scrolling, leaving the tab and changing to 动态. It is
// opened again before each one, so each is tested by itself.
TEST_F(HomeFeedTest, ScrollingAndTheDynamicsCloseThePopOut)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    // The scroll handler is called directly. openPopOut does its own scrolling before the tap, so
    // that does not close the pop-out it opens.
    home()->scrollViewDidScroll(home()->tableView());
    EXPECT_TRUE(pumpUntil([&] { return !home()->operationView()->shouldShowed(); }));
    // Leaving the tab closes it too.
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(QStringLiteral("沟通")));
    EXPECT_TRUE(pumpUntil([&] { return !home()->operationView()->shouldShowed(); }));
    ASSERT_TRUE(driver.tap(QStringLiteral("首页")));
    // Coming back to the tab may start requests that rebuild the rows, so the test waits until
    // none is in flight before it looks for a cell again.
    ASSERT_TRUE(pumpUntil([&] { return homeTop() == home() && HttpExchange::inFlight() == 0; }));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(QStringLiteral("动态")));
    EXPECT_TRUE(pumpUntil([&] { return !home()->operationView()->shouldShowed(); }));
    ASSERT_TRUE(feedShown(2));
}

TEST_F(HomeFeedTest, AFailedFurtherPageKeepsRowsPageAndTimestamp)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    // The failure has to be arranged before the pull-up, because it applies to the next request on
    // that path.
    crm.failNext(QString::fromLatin1(kRecordPage));
    home()->footerRefreshing();
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kRecordPage) == 1; }));
    // The request layer's alert of the failure goes by itself.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    // The alert has to disappear without being answered, which takes longer than the usual wait,
    // hence the limit of 8000.
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));
    ASSERT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
    EXPECT_EQ(home()->feed().tableDataSource.size(), 4);
    // The page number and the stamp stay as they were, so the next pull-up asks for the same page
    // once more instead of leaving a gap.
    EXPECT_EQ(home()->currentPage, 2);
    EXPECT_EQ(home()->timestamp, QStringLiteral("hts1"));
}

TEST_F(HomeFeedTest, AnAnswerAfterAFreshFirstPageGoesToTheCommentItWasOpenedFor)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    backend.clearLog();
    // Position 1 is m2 again. The bar now remembers a record and a comment, and the refresh below
    // replaces the rows it was opened from.
    home()->rowActions().clickRichText(pathOf(QStringLiteral("a1")), 1);
    ASSERT_NE(home()->replyView, nullptr);
    // The rows are built anew meanwhile: the bar keeps its record and comment.
    home()->headerRefreshing();
    // The row count is 4 both before and after the refresh, so feedShown alone could pass on the
    // old rows. Waiting for the summary request first rules that out.
    ASSERT_TRUE(pumpUntil([&] { return sentTo(CrmModel::kHomeSummaryPath) >= 1; }));
    ASSERT_TRUE(feedShown(4));
    ASSERT_NE(home()->replyView, nullptr);
    home()->replyView->setText(QStringLiteral("稍后回复"));
    home()->replyView->sendButtonPressed();
    ASSERT_TRUE(answered(kComment));
    EXPECT_EQ(lastParam(kComment).value(QStringLiteral("ID")).toString(), QStringLiteral("a1"));
    EXPECT_EQ(lastParam(kComment).value(QStringLiteral("toComment")).toString(), QStringLiteral("m2"));
    ASSERT_TRUE(pumpUntil([&] { return bodyOf(QStringLiteral("a1"))->posterReplies()->size() == 4; }));
    // The neighbouring record must not receive the answer, as it might if the bar had kept a row
    // position that meant another record by then.
    EXPECT_EQ(bodyOf(QStringLiteral("a2"))->posterReplies()->size(), 0);
}

// When sending fails, the bar must return with the text and the comment it was meant for, so the
// user can send it again without typing.
TEST_F(HomeFeedTest, AFailedCommentComesBackInTheBarWithItsText)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    backend.clearLog();
    crm.failNext(QString::fromLatin1(kComment));
    home()->rowActions().clickRichText(pathOf(QStringLiteral("a1")), 1);
    ASSERT_NE(home()->replyView, nullptr);
    home()->replyView->setText(QStringLiteral("没发出去"));
    home()->replyView->sendButtonPressed();
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kComment) == 1; }));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000));
    ASSERT_TRUE(pumpUntil([&] { return home()->replyView != nullptr; }));
    EXPECT_EQ(home()->replyView->text(), QStringLiteral("没发出去"));
    EXPECT_EQ(bodyOf(QStringLiteral("a1"))->posterReplies()->size(), 3);
    // The index still points at m2, unlike the -1 after a successful send, so a second try answers
    // the same comment. The row itself keeps its 3 comments.
    EXPECT_EQ(home()->replyIndex, 1);
    EXPECT_TRUE(driver.toastText().isEmpty());
}

TEST_F(HomeFeedTest, APictureOpensTheViewerAndATapFadesItOut)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    YMTableViewCell* cell = cellOf(QStringLiteral("a3"));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->imageArray().size(), 2);
    ASSERT_TRUE(driver.tap(cell->imageArray().at(1)));
    // A guarded pointer is used because the viewer may be deleted once it has faded out; the last
    // wait accepts either a null pointer or a viewer without a superview.
    QPointer<YMShowImageView> viewer;
    ASSERT_TRUE(pumpUntil([&] {
        viewer = qobject_cast<YMShowImageView*>(
            driver.findFirst([](UIView* v) { return qobject_cast<YMShowImageView*>(v); }));
        return viewer != nullptr;
    }));
    // Pages count from 0, so the second picture of a3 is page 1.
    EXPECT_EQ(viewer->page(), 1);
    ScreenDriver::screenshot(QStringLiteral("home-feed-viewer.png"));
    ASSERT_TRUE(driver.tap(viewer));
    EXPECT_TRUE(pumpUntil([&] { return !viewer || !viewer->superview(); }));
}

// Scrolls to the real end of a long list by drags and checks where the footer comes to rest
// against the tab bar, both measured in screen coordinates.
TEST_F(HomeFeedTest, TheFeedsEndAndItsFooterShowAboveTheTabBar)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    keepOlderRecords(46);
    home()->footerRefreshing();
    ASSERT_TRUE(feedShown(29));
    UITableView* table = home()->tableView();
    RefreshFooter* footer = table->refreshFooter();
    ASSERT_NE(footer, nullptr);
    UITabBar* tabs = driver.find<UITabBar>();
    ASSERT_NE(tabs, nullptr);
    const double tabsTop = ScreenDriver::screenPointOf(tabs, QPointF()).y();
    // Flicked to the end as a person does: the empty next page ends the feed.
    const QPointF middle = ScreenDriver::screenPointOf(table);
    // Each drag moves 300 points up, and the traffic is awaited before the next one. The limit of
    // 40 makes the test fail at the assertion below rather than loop forever when the footer does
    // not reach its end.
    for (int i = 0; i < 40 && !footer->isNoMoreData(); ++i) {
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        pump(50);
    }
    ASSERT_TRUE(footer->isNoMoreData());
    // The footer may be marked as finished before the table has reached its last row, so a few
    // more drags go the rest of the way.
    for (int i = 0; i < 3; ++i)
        driver.drag(middle + QPointF(0, 150), middle - QPointF(0, 150));
    // The offset is compared exactly, which makes sense only after the table has stopped moving.
    ASSERT_TRUE(pumpUntil([table] { return !table->isDecelerating(); }));
    EXPECT_EQ(table->contentOffset().y(), table->maximumContentOffset().y());
    // The footer's line lies whole above the tab bar, where it can be read.
    EXPECT_EQ(footer->stateLabel()->text(), QStringLiteral("已经全部加载完毕"));
    EXPECT_EQ(ScreenDriver::screenPointOf(footer, QPointF(0, footer->frame().height())).y(), tabsTop);
    // A label takes no touches, so the footer holding it is what a tap at
    // its centre reaches when nothing lies over it.
    EXPECT_TRUE(ScreenDriver::reaches(footer));
    EXPECT_LE(ScreenDriver::screenPointOf(footer->stateLabel(), QPointF(0, footer->stateLabel()->frame().height())).y(), tabsTop);
    ScreenDriver::screenshot(QStringLiteral("home-feed-end-above-tab-bar.png"));
}

// Two likes for the same record are on their way before either is answered. Both will succeed, and
// the row must still show the manager's name once.
TEST_F(HomeFeedTest, TwoLikesBeforeTheirAnswersLeaveOneLiker)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    backend.clearLog();
    FakeHold* likes = backend.hold(QString::fromLatin1(kLike));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(home()->operationView()->likeButton()));
    // The first like has to be waiting at the back end before the second starts; otherwise they
    // might run one after the other and not overlap.
    ASSERT_TRUE(likes->waitHeld(1));
    ASSERT_EQ(sentTo(kLike), 1);
    // The wait panel holds the screen's touches: a second like from the
    // same pop-out, as a double tap would start it.
    home()->rowActions().addLike();
    ASSERT_TRUE(likes->waitHeld(2));
    ASSERT_EQ(sentTo(kLike), 2);
    // The second request still says "0": the first one has no answer yet, so the row does not
    // count as liked.
    EXPECT_EQ(lastParam(kLike).value(QStringLiteral("cancel")).toString(), QStringLiteral("0"));
    likes->release();
    ASSERT_TRUE(answered(kLike, 2));
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(likers(QStringLiteral("a2")), QStringList{QStringLiteral("王经理")});
}

// Measures the typed text in the picture of the bar, because a line cut by the text view's edge
// would still give the right string.
TEST_F(HomeFeedTest, TheCommentBarShowsTypedTextWhole)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(home()->operationView()->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return home()->replyView != nullptr; }));
    YMReplyInputView* bar = home()->replyView;
    ASSERT_TRUE(driver.type(bar->textView(), QStringLiteral("评论很好")));
    ASSERT_TRUE(pumpUntil([&] { return bar->lblPlaceholder()->isHidden(); }));
    ScreenDriver::screenshot(QStringLiteral("home-comment-bar-typed.png"));
    // The same character is drawn freely in the same font to learn how many pixel rows it needs.
    // The bar may fall short by at most 2 rows.
    const int whole = typed_line_ink::freeGlyphRows(bar->textView()->font(), QStringLiteral("评"), 2);
    EXPECT_GE(typed_line_ink::barGlyphRows(bar), whole - 2);
    // The whole line, against the same text drawn freely: no row of its
    // glyphs is cut by the text view's edge.
    const QPair<int, int> rows = typed_line_ink::typedLineRows(bar);
    // This lower bound keeps the next check meaningful: with no ink in either drawing, 0 would
    // pass against 0 - 1.
    EXPECT_GE(rows.second, 10);
    EXPECT_GE(rows.first, rows.second - 1) << "of " << rows.second;
}

TEST_F(HomeFeedTest, AWrappingCommentShowsBothItsLinesFromTheFirst)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    ASSERT_TRUE(openPopOut(QStringLiteral("a2")));
    ASSERT_TRUE(driver.tap(home()->operationView()->replyButton()));
    ASSERT_TRUE(pumpUntil([&] { return home()->replyView != nullptr; }));
    YMReplyInputView* bar = home()->replyView;
    // The height is taken before typing, as the measure for noticing that the bar has grown.
    const double oneLineBar = bar->frame().height();
    // Typed on until it wraps: the bar grows to two lines.
    ASSERT_TRUE(driver.type(bar->textView(), QStringLiteral("评论很好明天上午再去拜访一次客户顺便把报价单带过去")));
    ASSERT_TRUE(pumpUntil([&] { return bar->frame().height() > oneLineBar; }));
    // The first change of height may be the middle of the growth, so some time passes before the
    // ink is measured.
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("home-comment-bar-two-lines.png"));
    // Both lines inked, the first at the top of the field: the ink reaches
    // down more than a line's height from a first row near the top.
    const double line = QFontMetricsF(bar->textView()->font()).height();
    const QPair<double, double> ink = typed_line_ink::typedInkSpan(bar);
    EXPECT_GE(ink.first, 0);
    EXPECT_LT(ink.first, 0.75 * line) << "the first line's ink starts at " << ink.first;
    EXPECT_GT(ink.second - ink.first, line) << "the ink spans " << ink.second - ink.first;
    EXPECT_EQ(bar->text(), QStringLiteral("评论很好明天上午再去拜访一次客户顺便把报价单带过去"));
}

TEST_F(HomeFeedTest, TheDayHeadersHaveTheirLightBorder)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    UITableView* table = home()->tableView();
    const IndexPath first = pathOf(QStringLiteral("a1"));
    // Places the header 200 points below the table's top, so that it is on the screen and
    // headerViewForSection can return it.
    table->setContentOffset(QPointF(0, table->rectForHeaderInSection(first.section).y() - 200));
    pump(30);
    UIView* header = table->headerViewForSection(first.section);
    ASSERT_NE(header, nullptr);
    const QImage shot = header->grab().toImage();
    // The picture is in device pixels, so the point 5 is multiplied by the scale: at a ratio of 2,
    // pixel 10 is read.
    const double scale = shot.devicePixelRatio();
    // The top pixel row at the left is the border's, a row below it the strip's own colour.
    const QColor border = shot.pixelColor(qRound(5 * scale), 0);
    const QColor inside = shot.pixelColor(qRound(5 * scale), qRound(5 * scale));
    // The strip's colour is red 239, green 238 and blue 244. The border is compared with what was
    // measured here, so this has to hold first.
    EXPECT_EQ(inside.rgb(), QColor(0xef, 0xee, 0xf4).rgb());
    // The half-point line of RGB 229, 229, 229 over the strip: greyer than it.
    EXPECT_LT(border.red(), inside.red());
    EXPECT_LT(border.blue(), inside.blue());
    // Drawn half a point thin, the line may blend with the strip, giving a value between 229 and
    // 239. The lower limit of 227 leaves 2 for rounding and excludes a darker line.
    EXPECT_GE(border.red(), 229 - 2);
}

// A pop-out beside a row at the very bottom could reach under the tab bar. The row is moved there
// on purpose, and the pop-out's final rectangle is compared with the bar's top edge in window
// coordinates.
TEST_F(HomeFeedTest, ABottomRowsPopOutOpensAboveTheTabBar)
{
    signInHome(kManager);
    ASSERT_TRUE(feedShown(4));
    YMTableViewCell* cell = cellOf(QStringLiteral("a4"));
    ASSERT_NE(cell, nullptr);
    UITableView* table = home()->tableView();
    UIView* tabBar = mainScreen()->tabBar();
    const double tabTop = tabBar->superview()->convertRectToView(tabBar->frame(), nullptr).top();
    // The row's comment button just above the tab bar, where a person taps it.
    const auto buttonInWindow = [&] { return cell->replyBtn()->convertRectToView(cell->replyBtn()->bounds(), nullptr); };
    // Shifts the table so that the button ends 4 points above the tab bar. With the button's
    // bottom at 300 and the bar at 431, the offset changes by 300 - 427 = -127, and the row moves
    // down by 127.
    table->setContentOffset(QPointF(0, table->contentOffset().y() + buttonInWindow().bottom() - (tabTop - 4)));
    pump(30);
    ASSERT_LE(buttonInWindow().bottom(), tabTop);
    ASSERT_TRUE(driver.tap(cell->replyBtn()));
    WFPopView* pop = home()->operationView();
    // The pop-out is measured only at its full width, since shouldShowed() alone may be true while
    // it is still opening.
    ASSERT_TRUE(pumpUntil([&] { return pop->shouldShowed() && pop->frame().width() == WFPopView::kWidth; }));
    const QRectF shown = pop->convertRectToView(pop->bounds(), nullptr);
    EXPECT_LE(shown.bottom(), tabTop);
    ScreenDriver::screenshot(QStringLiteral("home-feed-bottom-pop-out.png"));
}

// A newcomer has written nothing yet: the empty picture shows whole below the
// dashboard and above the tab bar, and no footer offers to load more. Her
// first record, pulled in, takes its place and brings the footer back.
TEST_F(HomeAppTest, AnEmptyFeedShowsItsPictureBelowTheDashboardAndNoFooter)
{
    // Converts a view's bounds to window coordinates, so that views from different parents can be
    // compared.
    const auto onScreen = [](UIView* view) {
        return view->convertRectToView(view->bounds(), nullptr);
    };
    signInHome(kSalesperson);
    ZQHomePageViewController* screen = home();
    ASSERT_NE(screen, nullptr);
    UITableView* table = screen->tableView();
    // The empty picture is the table's background view, which appears once the feed is known to
    // have no rows; hence the wait before it is compared.
    ASSERT_TRUE(pumpUntil([&] { return table->backgroundView() != nullptr; }));
    ASSERT_EQ(table->backgroundView(), screen->nothingView());
    UITabBar* tabs = driver.find<UITabBar>();
    ASSERT_NE(tabs, nullptr);
    UIImageView* picture = screen->nothingView()->iMageView();
    // The position is checked repeatedly because the layout may still be settling. The picture has
    // to start below the dashboard's table and end above the tab bar; the coordinates are printed
    // if it does not.
    EXPECT_TRUE(pumpUntil([&] {
        const QRectF p = onScreen(picture);
        return ScreenDriver::isShown(picture) &&
               p.top() >= onScreen(header()->h_tableView()).bottom() &&
               p.bottom() <= onScreen(tabs).top();
    })) << onScreen(picture).y()
        << " " << onScreen(picture).bottom();
    // Neither of the footer's two texts may be found, whether it would offer more or report the
    // end.
    EXPECT_EQ(driver.findByText(QStringLiteral("上拉加载更多")), nullptr);
    EXPECT_EQ(driver.findByText(QStringLiteral("已经全部加载完毕")), nullptr);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("home-feed-empty.png")).isEmpty());

    // The salesperson's first record, written meanwhile.
    crm.setActivityRecord(record(QStringLiteral("n1"),
                                 person(platform.user(kSalesperson).muid, QStringLiteral("赵销售")),
                                 QStringLiteral("2016-03-02 08:00"), QStringLiteral("星期三"),
                                 QStringLiteral("第一条记录")));
    // The list is refreshed by a real pull of the table, so the gesture is tested along with the
    // loading.
    ASSERT_TRUE(ScreenDriverTables::pullToRefresh(driver, table));
    ASSERT_TRUE(pumpUntil([&] { return screen->feed().tableDataSource.size() == 1; }));
    // Background and footer swap places: with one row the picture has to be gone and the footer
    // visible. This may happen a little after the row arrives, so it is awaited.
    EXPECT_TRUE(pumpUntil([&] {
        return table->backgroundView() == nullptr && table->refreshFooter() &&
               ScreenDriver::isShown(table->refreshFooter());
    }));
    EXPECT_FALSE(ScreenDriver::isShown(picture));
}
