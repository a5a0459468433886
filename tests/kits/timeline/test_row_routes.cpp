/*
 * Checks how timeline rows reach other screens and how changes made there come back to them. Two
 * tests put stubs in place of routes, so they see exactly what a row passes on and what ends up on
 * the navigation stack. Others call the real routes and read from the screens made the numeric
 * code that each named origin, list, box or period turns into. One posts record changes to six
 * timelines at once and compares which of them altered their record with a table.
 */
#include "../../platform/ui/UiFixture.h"
#include "TimelineTestSupport.h"
#include "briefing/CreateBriefingViewController.h"
#include "kits/timeline/DetailTimeline.h"
#include "kits/timeline/TimelineRowActions.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFReplyBody.h"
#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "routes/BriefingRoutes.h"
#include "routes/Events.h"
#include "routes/ProfileRoutes.h"
#include "routes/RecordScreenRoutes.h"
#include "shell/ZQListViewController.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <gtest/gtest.h>

#include <array>
#include <iterator>
#include <memory>
#include <optional>

namespace {

// Sets just the id and the type, the two things these tests vary: openItem chooses the route by
// the type, with "99" leading to the profile and "42" to the titles.
std::shared_ptr<WXClickModel> itemOf(const QString& id, const QString& type)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setObjType(type);
    return item;
}

// Gives each test a navigation stack holding a single root screen, so that anything a row pushes
// shows up as a second entry.
class RowRoutesTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new UIViewController;
        navigation_ = std::make_unique<UINavigationController>(root_);
    }
    void TearDown() override
    {
        // The navigation controller goes before the base fixture takes down the environment it was
        // created in.
        navigation_.reset();
        UiTest::TearDown();
    }

    // Kept as a plain pointer for comparing with the stack; it is not to be used after navigation_
    // is reset.
    UIViewController* root_ = nullptr;
    std::unique_ptr<UINavigationController> navigation_;
};

// A person item of a timeline row opens the profile through its route alone:
// the route gets the person's id once, and the row pushes nothing itself.
TEST_F(RowRoutesTest, APersonItemOpensTheProfileRouteWithItsIdAndPushesNothingItself)
{
    // Declared before the stub that captures it by reference, so it outlives the stub. A list and
    // not a single value, so that a second call would be noticed.
    QList<QPair<UINavigationController*, QString>> opened;
    RouteStub<ProfileRoutes::OpenPersonProfile> stub(
        [&opened](UINavigationController* navigation, const QString& userID) { opened.append({navigation, userID}); });

    TimelineRowActions::openItem(navigation_.get(), itemOf(QStringLiteral("u-17"), QStringLiteral("99")));

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first, navigation_.get());
    EXPECT_EQ(opened.first().second, QStringLiteral("u-17"));
    // The stub pushes nothing, so a second screen here could have come only from the row itself.
    EXPECT_EQ(navigation_->viewControllers(), QList<UIViewController*>{root_});
}

// The honour-title items hand their id, their list and the row's title to
// the titles route, and the row pushes exactly the screen the route made.
TEST_F(RowRoutesTest, ATitlesItemPushesExactlyTheScreenItsRouteMade)
{
    struct Call {
        QString userID;
        ProfileRoutes::TitleList shownList;
        QString title;
    };
    QList<Call> calls;
    // The stub hands out this one screen, and the stack is compared by pointer, so an
    // equal-looking screen built elsewhere would not pass.
    auto* made = new UIViewController;
    RouteStub<ProfileRoutes::MakeTitles> stub([&calls, made](const QString& userID, ProfileRoutes::TitleList shownList,
                                                              const QString& title) -> UIViewController* {
        calls.append({userID, shownList, title});
        return made;
    });

    TimelineRowActions::openItem(navigation_.get(), itemOf(QStringLiteral("u-5"), QStringLiteral("42")),
                                 QStringLiteral("张三的称号"));

    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls.first().userID, QStringLiteral("u-5"));
    // The list is not named by the caller: it follows from the item's type, here "42".
    EXPECT_EQ(calls.first().shownList, ProfileRoutes::TitleList::Teasing);
    EXPECT_EQ(calls.first().title, QStringLiteral("张三的称号"));
    EXPECT_EQ(navigation_->viewControllers(), (QList<UIViewController*>{root_, made}));
}

// The record detail opened from each place gets that place's own code, by
// which it names the place it reports its changes to and the reload flag it
// raises.
TEST_F(RowRoutesTest, TheRecordDetailGetsTheCodeOfThePlaceItWasOpenedFrom)
{
    using Place = Events::RecordChanged::Place;
    // Each origin has a code of its own, but codes 4 and 5 both lead to the profile, so a place
    // cannot be turned back into one origin.
    const struct {
        RecordOrigin origin;
        unsigned fromType;
        Place place;
    } cases[] = {{RecordOrigin::HomeFeed, 0, Place::Home},
                 {RecordOrigin::Customer, 1, Place::Customer},
                 {RecordOrigin::Deal, 2, Place::Deal},
                 {RecordOrigin::Contact, 3, Place::Contact},
                 {RecordOrigin::ProfileRecords, 4, Place::Profile},
                 {RecordOrigin::ColleagueRecords, 5, Place::Profile}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromType);
        // No record is given, as the code depends on the origin alone. The screen is pushed
        // nowhere, so the unique_ptr deletes it at the end of the round.
        std::unique_ptr<UIViewController> made(RecordScreenRoutes::makeRowRecordDetail(nullptr, c.origin));
        // The route returns the base type; the cast gives null for any other kind of screen, and
        // the assertion stops the test before the field is read.
        auto* detail = qobject_cast<ZQRecordDetailController*>(made.get());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->fromType, c.fromType);
        EXPECT_EQ(RecordActions::placeOf(c.fromType), std::optional<Place>(c.place));
    }
    // 6 is the first number after the codes in the table and belongs to no place, so the answer is
    // empty and not some default place.
    EXPECT_EQ(RecordActions::placeOf(6), std::nullopt);
}

// A change the record detail reports reaches only the timelines of the place
// it was opened from: the home feed, the customer, deal or contact screen, or
// the profile's feeds (one's own and a colleague's alike).
TEST_F(RowRoutesTest, ARecordChangeReachesOnlyTheTimelinesOfItsPlace)
{
    using Place = Events::RecordChanged::Place;
    using Change = Events::RecordChanged::Change;
    // The position in this array is the timeline's index below and the column in each row of
    // reached, so a new origin needs a new column in every case.
    const RecordOrigin origins[] = {RecordOrigin::HomeFeed,       RecordOrigin::Customer,
                                    RecordOrigin::Deal,           RecordOrigin::Contact,
                                    RecordOrigin::ProfileRecords, RecordOrigin::ColleagueRecords};
    constexpr int kOrigins = int(std::size(origins));
    // Members are destroyed in reverse order, so actions goes before the rows and the screen it
    // was built on; keep it declared after them. Every timeline uses Screen::Home, which leaves
    // the origin in its rules as the thing that tells them apart.
    struct Timeline {
        std::unique_ptr<ZQListViewController> screen = std::make_unique<ZQListViewController>();
        DetailTimeline rows{DetailTimeline::Screen::Home};
        std::unique_ptr<TimelineRowActions> actions;
        std::shared_ptr<WFMessageBody> record = std::make_shared<WFMessageBody>();
    };
    const struct {
        Place place;
        Change change;
        std::array<bool, kOrigins> reached; // in the order of `origins`
    } cases[] = {
        {Place::Home, Change::LikeAdded, {true, false, false, false, false, false}},
        {Place::Customer, Change::CommentAdded, {false, true, false, false, false, false}},
        {Place::Deal, Change::LikeAdded, {false, false, true, false, false, false}},
        {Place::Contact, Change::CommentAdded, {false, false, false, true, false, false}},
        {Place::Profile, Change::LikeAdded, {false, false, false, false, true, true}},
        {Place::Profile, Change::LikeRemoved, {false, false, false, false, true, true}},
    };
    for (const auto& c : cases) {
        // Packs both values into one number for the failure message: the place in the tens, the
        // change in the units.
        SCOPED_TRACE(int(c.place) * 10 + int(c.change));
        // Built anew for each case, so one case's likes and comments do not carry over into the
        // next.
        std::array<Timeline, kOrigins> timelines;
        for (int i = 0; i < kOrigins; ++i) {
            Timeline& t = timelines[size_t(i)];
            // The six records share the id "r1", so the id matches everywhere and the place alone
            // decides who takes the change.
            t.record->setPosterID(QStringLiteral("r1"));
            t.record->setPosterFavour(TimelineTestSupport::listOf({TimelineTestSupport::person(
                QStringLiteral("u1"), QStringLiteral("王经理"))}));
            t.record->setPosterReplies(ZQRecord::newList());
            t.rows.contentDataSource = {t.record};
            t.actions = std::make_unique<TimelineRowActions>(t.screen.get(), t.rows);
            TimelineRowActions::Rules rules;
            // The origin goes into the rules before the timeline starts observing, since it is
            // what a reported place is matched against.
            rules.fromType = origins[i];
            t.actions->setRules(rules);
            t.actions->observeRecordChanges();
        }
        // The entry must alter a count to be seen. Adding u9 takes the likes from 1 to 2, removing
        // u1, who is already there, takes them to 0, and a reply takes the comments from 0 to 1.
        RecordPtr entry = TimelineTestSupport::person(QStringLiteral("u9"), QStringLiteral("钱七"));
        if (c.change == Change::LikeRemoved)
            entry = TimelineTestSupport::person(QStringLiteral("u1"), QStringLiteral("王经理"));
        if (c.change == Change::CommentAdded)
            entry = TimelineTestSupport::reply(QStringLiteral("钱七"), QString(), QStringLiteral("看到了"));
        // The counts are read straight after this without running the event loop, so the timelines
        // must have applied the change by the time the post returns.
        Events::post(Events::RecordChanged{c.place, c.change, QStringLiteral("r1"), entry});
        for (int i = 0; i < kOrigins; ++i) {
            const Timeline& t = timelines[size_t(i)];
            const qsizetype likes = t.record->posterFavour()->size();
            const qsizetype comments = t.record->posterReplies()->size();
            // One like and no comments is the starting state, so any difference means the change
            // got through. For Place::Profile that is expected at indexes 4 and 5 and at no other.
            const bool changed = likes != 1 || comments != 0;
            EXPECT_EQ(changed, c.reached[size_t(i)]) << "timeline " << i;
        }
    }
}

// The titles, the notices and the briefing editor opened by a named list, box
// or period show the screen's own code of it first.
TEST_F(RowRoutesTest, TheTitlesNoticesAndBriefingEditorGetTheirOwnCodeOfWhatIsNamed)
{
    using ProfileRoutes::TitleList;
    // The enum is named by the caller and the index is the screen's own, so the pairs pin the
    // mapping: reordering either side without the other would open the wrong list.
    for (const auto& [list, index] : {std::pair{TitleList::Praising, 0}, std::pair{TitleList::Teasing, 1}}) {
        std::unique_ptr<UIViewController> made(ProfileRoutes::makeTitles(QStringLiteral("u-1"), list, QString()));
        auto* titles = qobject_cast<ZQTitleMyViewController*>(made.get());
        ASSERT_NE(titles, nullptr);
        EXPECT_EQ(titles->iSelectIndex, index);
    }
    using ProfileRoutes::NoticeBox;
    // Default has a code of its own, 0, so the named boxes start at 1.
    const std::pair<NoticeBox, qint64> boxes[] = {{NoticeBox::Default, 0},   {NoticeBox::Briefings, 1},
                                                  {NoticeBox::Records, 2},   {NoticeBox::Customers, 3},
                                                  {NoticeBox::Others, 4}};
    for (const auto& [box, code] : boxes) {
        SCOPED_TRACE(code);
        std::unique_ptr<UIViewController> made(ProfileRoutes::makeNotices(box, {}));
        auto* notices = qobject_cast<ZQMyNotificationViewController*>(made.get());
        ASSERT_NE(notices, nullptr);
        EXPECT_EQ(notices->notiType, code);
    }
    using BriefingRoutes::BriefingPeriod;
    // The periods count from 0, unlike the named notice boxes, so the two tables cannot share a
    // conversion.
    const std::pair<BriefingPeriod, qint64> periods[] = {{BriefingPeriod::Day, 0},
                                                         {BriefingPeriod::Week, 1},
                                                         {BriefingPeriod::Month, 2},
                                                         {BriefingPeriod::Year, 3}};
    for (const auto& [period, code] : periods) {
        SCOPED_TRACE(code);
        std::unique_ptr<UIViewController> made(BriefingRoutes::makeCreateBriefing(period));
        auto* editor = qobject_cast<CreateBriefingViewController*>(made.get());
        // Stops here if the route made another kind of screen, since the next line reads through
        // the pointer.
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->briefingType(), code);
    }
}

} // namespace
