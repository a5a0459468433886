// The timeline of the detail screens: records turned into rows, rows
// measured and grouped into days, and the heights the table gives them.
#include "TimelineTestSupport.h"

#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMTextData.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQRecordMapper.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {

constexpr float kWidth = 320;

// Text that does not parse gives an empty object, not an error, so a typo in a test's JSON shows
// up as missing fields.
QJsonObject jsonOf(const char* json) { return QJsonDocument::fromJson(QByteArray(json)).object(); }

// Goes through the record mapper, so the tests start from the server's field names and cover the
// mapping too.
RecordPtr recordOf(const QJsonObject& json)
{
    return ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(json.toVariantMap());
}

// A record of `date` ("" for none) with `text`.
QJsonObject recordJson(const QString& id, const QString& date, const QString& text = QStringLiteral("好"),
                       const QString& week = QStringLiteral("星期一"))
{
    // With an empty date the "Time" key is left out altogether, as in a record that has no time.
    QJsonObject record{{QStringLiteral("ID"), id}, {QStringLiteral("Content"), text}};
    if (!date.isEmpty())
        record.insert(QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), date}, {QStringLiteral("Week"), week}});
    return record;
}

// Keeps the order given, which the tests below treat as the order of arrival.
ListPtr pageOf(const QList<QJsonObject>& records)
{
    auto list = ZQRecord::newList();
    for (const QJsonObject& json : records)
        list->append(recordVariant(recordOf(json)));
    return list;
}

// Lists the IDs in the order the rows are shown, so comparing two lists checks the order as well
// as the contents.
QStringList idsOf(const DetailTimeline& timeline, int section)
{
    QStringList ids;
    for (int row = 0; row < timeline.rowCount(section); ++row)
        ids.append(timeline.rowAt(section, row)->messageBody()->posterID());
    return ids;
}

class DetailTimelineTest : public ::testing::Test {
protected:
    // The expected heights are exact numbers, so they need text widths that do not vary with the
    // fonts installed. GoogleTest builds a new fixture for each test, and this member lives as
    // long as that fixture.
    TimelineTestSupport::FixedAdvances fixed_;
};

TEST_F(DetailTimelineTest, RecordsBecomeRowsWithTheirOriginOnlyWhenAsked)
{
    const RecordPtr record = recordOf(jsonOf(R"({"ID":"r1","Content":"拜访","CanDel":"1","IsFavour":"0",
        "Sound":{"URL":"v.amr","Length":"7"},"Time":{"Date":"2016-03-07","Time":"10:00","Week":"星期一"},
        "OwnerID":{"ID":"u1","Name":"王五","Avatar":"a.jpg"},
        "From":{"Label":"生意","Name":"大单","ObjID":"d1","ObjType":"4","Account":"星河科技"},
        "Comment":[{"ID":"m1","Content":"好","OwnerID":{"ID":"u2","Name":"赵六"}},
                   {"ID":"m2","Content":"收到","OwnerID":{"ID":"u3","Name":"钱七"},"ToUser":{"ID":"u2","Name":"赵六"}}],
        "Like":[{"ID":"u4","Name":"孙八"}]})"));
    // One record is turned into a row twice. It holds an origin both times, so the blanks of the
    // second case come from the flag and not from missing data.
    const struct {
        bool withOrigin;
        const char* label;
        const char* account;
    } cases[] = {{true, "生意", "星河科技"}, {false, "", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.withOrigin);
        const auto body = DetailTimeline::rowFromRecord(record, c.withOrigin);
        EXPECT_EQ(body->posterID(), "r1");
        EXPECT_EQ(body->posterContent(), QStringLiteral("拜访"));
        EXPECT_EQ(body->posterUserID(), "u1");
        EXPECT_EQ(body->posterDate(), "2016-03-07");
        // The server sends its flags as text: "1" reads as true here and "0" as false on the next
        // line.
        EXPECT_TRUE(body->canDel());
        EXPECT_FALSE(body->isFavour());
        EXPECT_TRUE(body->isVoice());
        EXPECT_EQ(body->fromLabel(), QString::fromUtf8(c.label));
        EXPECT_EQ(body->fromAccount(), QString::fromUtf8(c.account));
        EXPECT_EQ(body->fromObjID(), c.withOrigin ? QStringLiteral("d1") : QString());
        ASSERT_EQ(body->posterReplies()->size(), 2);
        // The second comment has a "ToUser" and so names the person replied to. The first has none
        // and leaves the name empty.
        const auto second = recordCast<WFReplyBody>(body->posterReplies()->at(1));
        EXPECT_EQ(second->repliedUser(), QStringLiteral("赵六"));
        EXPECT_EQ(recordCast<WFReplyBody>(body->posterReplies()->at(0))->repliedUser(), QString());
        EXPECT_EQ(body->posterFavour()->size(), 1);
    }
    // A bare record: no text, pictures, voice or rights.
    const auto bare = DetailTimeline::rowFromRecord(recordOf(jsonOf(R"({"ID":"r2"})")), false);
    EXPECT_EQ(bare->posterContent(), QString());
    // The picture list is read without a null check: a record without files must give an empty
    // list, not a null one.
    EXPECT_TRUE(bare->posterPostImage()->isEmpty());
    EXPECT_FALSE(bare->isVoice());
    EXPECT_FALSE(bare->canDel());
}

TEST_F(DetailTimelineTest, DaysAreSortedAndKeepTheirRowsInArrivalOrderAcrossPages)
{
    DetailTimeline timeline(DetailTimeline::Screen::Deal);
    // The newest record is not the first, and one has no date, so the order of arrival differs
    // from the order of the days.
    timeline.appendRecords(pageOf({recordJson("a", "2016-03-06"), recordJson("b", "2016-03-08"),
                                   recordJson("c", "", QStringLiteral("无日期"))}),
                           false);
    timeline.loadTextData(false, kWidth);
    // The next page brings an older day and more of a known one.
    timeline.appendRecords(pageOf({recordJson("d", "2016-03-07", QStringLiteral("好"), QString()),
                                   recordJson("e", "2016-03-06")}),
                           false);
    timeline.loadTextData(false, kWidth);
    // The newest day comes first and the rows without a date last, under an empty section name.
    // The second page's 2016-03-07 is placed between two known days.
    EXPECT_EQ(timeline.sections, (QStringList{"2016-03-08", "2016-03-07", "2016-03-06", ""}));
    // "e" came a page later than "a" but joins the same day, below it.
    EXPECT_EQ(idsOf(timeline, 2), (QStringList{"a", "e"}));
    EXPECT_EQ(idsOf(timeline, 3), (QStringList{"c"}));
    EXPECT_EQ(timeline.dayTitle(2), QStringLiteral("2016-03-06  星期一"));
    // Without a weekday the title keeps the two spaces that would have stood before it.
    EXPECT_EQ(timeline.dayTitle(1), QStringLiteral("2016-03-07  "));
    // This counts rows, not days: five records in four sections.
    EXPECT_EQ(timeline.tableDataSource.size(), 5);
    // Emptied, it has no days.
    timeline.clear();
    timeline.loadTextData(false, kWidth);
    EXPECT_TRUE(timeline.sections.isEmpty());
    // Asking for a row that no longer exists gives 0, so a table that still asks after the
    // timeline is emptied gets a harmless height.
    EXPECT_FLOAT_EQ(timeline.rowHeight(0, 0, false), 0);
}

// `paged` places the later pages among the rows it has, while `rebuilt` groups everything again
// after each page. Whatever the pages hold, both must show the same days, order, titles and
// heights.
TEST_F(DetailTimelineTest, AFurtherPagePlacesItsRowsAsARebuildWould)
{
    // 29 characters fill a line at this width, so 8 full lines and one character more make a
    // ninth, which is enough for the text to be folded.
    const QString nine = QString(29 * 8 + 1, QLatin1Char('x'));
    // Pages as they come: a day met again on a later page (newer and older
    // within it, and a tie), a day newer than all, one between, and rows
    // without a day.
    const QList<QList<QJsonObject>> pages = {
        {recordJson("a", "2016-03-08 09:00", nine), recordJson("b", "2016-03-06 10:00"),
         recordJson("c", "", QStringLiteral("无日期"))},
        {recordJson("d", "2016-03-08 18:00"), recordJson("e", "2016-03-07 12:00", nine),
         recordJson("f", "2016-03-06 08:00"), recordJson("g", "2016-03-09 07:00")},
        {recordJson("h", ""), recordJson("i", "2016-03-06 10:00"), recordJson("j", "2016-03-08 09:00")},
    };
    // The two screens name their days differently: Home by the date alone, Deal by the whole text
    // with its time. The same pages therefore form different sections.
    for (const auto screen : {DetailTimeline::Screen::Home, DetailTimeline::Screen::Deal}) {
        SCOPED_TRACE(int(screen));
        DetailTimeline paged(screen);
        DetailTimeline rebuilt(screen);
        for (qsizetype p = 0; p < pages.size(); ++p) {
            SCOPED_TRACE(p);
            // The page is built twice, so the two timelines share no record and a change to a row
            // of one cannot hide a difference.
            paged.appendRecords(pageOf(pages.at(p)), false);
            rebuilt.appendRecords(pageOf(pages.at(p)), false);
            // A long text opened before the page shows folded after it, as
            // after any load (the heights below compare it).
            if (p > 0)
                paged.rowOfRecord(QStringLiteral("a"))->setFoldOrNot(false);
            if (p == 0)
                paged.loadTextData(false, kWidth);
            else
                paged.loadPageTextData(false, kWidth);
            rebuilt.loadTextData(false, kWidth);
            // The loops below use one timeline's indexes on the other, so a difference here ends
            // the test before they run.
            ASSERT_EQ(paged.sections, rebuilt.sections);
            ASSERT_EQ(paged.tableDataSource.size(), rebuilt.tableDataSource.size());
            for (int s = 0; s < rebuilt.sections.size(); ++s) {
                EXPECT_EQ(idsOf(paged, s), idsOf(rebuilt, s)) << s;
                EXPECT_EQ(paged.dayTitle(s), rebuilt.dayTitle(s));
                for (int r = 0; r < rebuilt.rowCount(s); ++r)
                    EXPECT_FLOAT_EQ(paged.rowHeight(s, r, false), rebuilt.rowHeight(s, r, false));
            }
        }
        const bool home = screen == DetailTimeline::Screen::Home;
        // The home feed's day is the date's first ten characters, newest row first.
        EXPECT_EQ(paged.sections.first(), home ? QStringLiteral("2016-03-09") : QStringLiteral("2016-03-09 07:00"));
        // Home has one section for 2016-03-08: "d" of 18:00, then "a" and "j", both of 09:00, in
        // order of arrival. Deal has 18:00 as a section of its own at index 1, which puts "a" and
        // "j" at index 2.
        EXPECT_EQ(idsOf(paged, home ? 1 : 2), home ? (QStringList{"d", "a", "j"}) : (QStringList{"a", "j"}));
        // The rows without a day stay last even though "h" came two pages after "c".
        EXPECT_EQ(idsOf(paged, int(paged.sections.size()) - 1), (QStringList{"c", "h"}));
        // Emptied and given a page, it holds that page's day alone.
        paged.clear();
        paged.appendRecords(pageOf({recordJson("k", "2016-03-01 10:00")}), false);
        // Adding a page must also work on an emptied timeline, with no full load before it and no
        // day left over from earlier.
        paged.loadPageTextData(false, kWidth);
        EXPECT_EQ(paged.sections.size(), 1);
        EXPECT_EQ(idsOf(paged, 0), QStringList{"k"});
    }
}

// A further page folds the rows that the timeline still holds. Rows kept elsewhere, whether
// removed, copied or dropped by a rebuild, must not change.
TEST_F(DetailTimelineTest, APageFoldsTheRowsShownAgainButNoRowTakenOutOrRebuiltAway)
{
    const QString nine = QString(29 * 8 + 1, QLatin1Char('x'));
    const auto one = [&](const char* id, const char* date) { return pageOf({recordJson(id, date, nine)}); };
    // Eight lines of 20 points make 160 and all nine make 180, so opening a row adds 20: 325
    // folded, 345 open. The fold button's 30 points count in both.
    const float folded = 105 + 30 + 160 + 30;
    const float open = 105 + 30 + 180 + 30;
    // Measures a row by itself and not by its place, so it also works for a row that is not in the
    // timeline.
    const auto height = [](const DetailTimeline& timeline, const std::shared_ptr<YMTextData>& row) {
        return timeline.recordRowHeight(*row);
    };
    DetailTimeline timeline(DetailTimeline::Screen::Home);
    timeline.takePage(pageOf({recordJson("a", "2016-03-08 09:00", nine), recordJson("b", "2016-03-07 09:00", nine),
                              recordJson("c", "2016-03-06 09:00", nine)}),
                      true, false, false, kWidth);
    // The shared pointers keep the rows alive after the timeline lets them go, so their fold can
    // still be read.
    const auto a = timeline.rowOfRecord(QStringLiteral("a"));
    const auto b = timeline.rowOfRecord(QStringLiteral("b"));
    const auto c = timeline.rowOfRecord(QStringLiteral("c"));
    for (const auto& row : {a, b, c}) {
        EXPECT_TRUE(row->foldOrNot());
        row->setFoldOrNot(false);
        EXPECT_FLOAT_EQ(height(timeline, row), open);
    }
    // Taken while "a" is open, so the copy is open too and has to stay so when "a" folds.
    const auto copied = a->copy();
    // Removed before the next page comes, so that page must pass "c" by.
    timeline.removeRecord(QStringLiteral("c"));

    timeline.takePage(one("d", "2016-03-05 09:00"), false, false, false, kWidth);
    // The rows shown fold again; the row taken out and a copy keep their fold.
    EXPECT_TRUE(a->foldOrNot());
    EXPECT_TRUE(b->foldOrNot());
    // The height is checked as well as the flag: a row that says it is folded but measures open
    // would get the wrong space in the table.
    EXPECT_FLOAT_EQ(height(timeline, a), folded);
    EXPECT_FALSE(c->foldOrNot());
    EXPECT_FALSE(copied->foldOrNot());
    EXPECT_TRUE(timeline.rowOfRecord(QStringLiteral("d"))->foldOrNot());

    // Opened after the page, a row stays open until the next page; an empty
    // page is none.
    b->setFoldOrNot(false);
    EXPECT_FALSE(b->foldOrNot());
    EXPECT_FLOAT_EQ(height(timeline, b), open);
    // Had the empty page counted as one, "b" would fold here although nothing was added.
    timeline.takePage(ZQRecord::newList(), false, false, false, kWidth);
    EXPECT_FALSE(b->foldOrNot());
    timeline.takePage(one("e", "2016-03-04 09:00"), false, false, false, kWidth);
    EXPECT_TRUE(b->foldOrNot());
    // Folding one that the page folded keeps it folded.
    b->setFoldOrNot(true);
    // Setting the fold states the result wanted and does not flip it; a flip would open "b" again.
    EXPECT_TRUE(b->foldOrNot());

    // A first page rebuilds the feed: its rows fold with the next page, the
    // rows it dropped keep what they show.
    const auto d = timeline.rowOfRecord(QStringLiteral("d"));
    d->setFoldOrNot(false);
    // The `true` makes this a first page: "f" replaces the feed, and "d" lives on only through the
    // pointer held here.
    timeline.takePage(one("f", "2016-03-03 09:00"), true, false, false, kWidth);
    const auto f = timeline.rowOfRecord(QStringLiteral("f"));
    f->setFoldOrNot(false);
    timeline.takePage(one("g", "2016-03-02 09:00"), false, false, false, kWidth);
    EXPECT_TRUE(f->foldOrNot());
    // Two pages have come since "d" was opened, the one that dropped it and one more, and neither
    // folds it.
    EXPECT_FALSE(d->foldOrNot());
    EXPECT_FALSE(c->foldOrNot());
    // A copy made from a row takes the fold it shows.
    EXPECT_TRUE(f->copy()->foldOrNot());
}

TEST_F(DetailTimelineTest, RecordRowsMeasureAsTheTableSays)
{
    const QString nine = QString(29 * 8 + 1, QLatin1Char('x'));
    QJsonObject voice = recordJson("v", "2016-03-07");
    voice.insert(QStringLiteral("Sound"), QJsonObject{{QStringLiteral("URL"), QStringLiteral("v.amr")}});
    QJsonObject commented = recordJson("m", "2016-03-07");
    commented.insert(QStringLiteral("Comment"),
                     QJsonArray{jsonOf(R"({"ID":"1","Content":"好","OwnerID":{"ID":"u","Name":"王"}})"),
                                jsonOf(R"({"ID":"2","Content":"好","OwnerID":{"ID":"u","Name":"王"}})")});
    // The heights are those of the whole row. With the same one-line text a customer's row is 25
    // points higher than a deal's, and a voice adds 18 to a deal's 130.
    const struct {
        const char* name;
        DetailTimeline::Screen screen;
        QJsonObject record;
        float height;
    } cases[] = {
        {"one line, customer", DetailTimeline::Screen::Customer, recordJson("a", "2016-03-07"), 155},
        {"one line, deal", DetailTimeline::Screen::Deal, recordJson("a", "2016-03-07"), 130},
        {"one line, contact", DetailTimeline::Screen::Contact, recordJson("a", "2016-03-07"), 130},
        // Folded to 8 lines, with the fold button.
        {"nine lines", DetailTimeline::Screen::Deal, recordJson("n", "2016-03-07", nine), 80 + 30 + 160 + 30},
        {"voice", DetailTimeline::Screen::Deal, voice, 148},
        // Two comments of one line (18 + 5 each), 2 points less each.
        {"two comments", DetailTimeline::Screen::Deal, commented, 130 + 46 - 4},
    };
    // A new timeline for each case, so the record measured is always row 0 of section 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetailTimeline timeline(c.screen);
        timeline.appendRecords(pageOf({c.record}), false);
        timeline.loadTextData(false, kWidth);
        EXPECT_FLOAT_EQ(timeline.rowHeight(0, 0, false), c.height);
    }
    // Unfolded, the nine lines show whole.
    DetailTimeline timeline(DetailTimeline::Screen::Deal);
    timeline.appendRecords(pageOf({recordJson("n", "2016-03-07", nine)}), false);
    timeline.loadTextData(false, kWidth);
    // Loading measures both heights, folded and whole, so opening a row later needs no second
    // load.
    EXPECT_FLOAT_EQ(timeline.rowAt(0, 0)->shuoshuoHeight(), 160);
    EXPECT_FLOAT_EQ(timeline.rowAt(0, 0)->unFoldShuoHeight(), 180);
    timeline.rowAt(0, 0)->setFoldOrNot(false);
    // 320 points against 300 when folded: the ninth line's 20 are added, and the fold button keeps
    // its 30.
    EXPECT_FLOAT_EQ(timeline.rowHeight(0, 0, false), 80 + 30 + 180 + 30);
}

TEST_F(DetailTimelineTest, PictureGridsAndDynamicsMeasureAsTheTableSays)
{
    // Three pictures fit in a row, and a row takes 76.5 points: 4 to 6 pictures need two rows
    // (153), 7 to 9 three (229.5). A single picture is shown larger, at 152.5.
    const struct {
        int pictures;
        float grid;
    } grids[] = {{1, 152.5F}, {2, 76.5F}, {3, 76.5F}, {4, 153}, {6, 153}, {7, 229.5F}, {9, 229.5F}};
    for (const auto& g : grids) {
        SCOPED_TRACE(g.pictures);
        QJsonObject record = recordJson("p", "2016-03-07");
        QJsonArray files;
        for (int i = 0; i < g.pictures; ++i)
            files.append(QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("i.jpg")}});
        record.insert(QStringLiteral("File"), files);
        DetailTimeline timeline(DetailTimeline::Screen::Deal);
        timeline.appendRecords(pageOf({record}), false);
        timeline.loadTextData(false, kWidth);
        // The grid is checked alone first, then within the row: two pictures give 130 + 76.5 + 5 =
        // 211.5.
        EXPECT_FLOAT_EQ(timeline.rowAt(0, 0)->showImageHeight(), g.grid);
        // Text and pictures: 5 points between them.
        EXPECT_FLOAT_EQ(timeline.rowHeight(0, 0, false), 130 + g.grid + 5);
    }
    // Up to 44 points the row is 44 high; above that it is the content's height plus 4. The step
    // lies just past 44: 44 stays 44, while 44.5 becomes 48.5.
    const struct {
        float dynamicHeight;
        float row;
    } dynamics[] = {{0, 44}, {38, 44}, {44, 44}, {44.5F, 48.5F}, {57, 61}};
    for (const auto& d : dynamics) {
        // The height depends on the measured value alone, so a bare row outside any timeline is
        // enough.
        YMTextData data;
        data.setDynamicHeight(d.dynamicHeight);
        EXPECT_FLOAT_EQ(DetailTimeline::dynamicRowHeight(data), d.row) << d.dynamicHeight;
    }
}

} // namespace
