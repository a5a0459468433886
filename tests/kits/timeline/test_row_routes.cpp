#include "../../platform/ui/UiFixture.h"
#include "briefing/CreateBriefingViewController.h"
#include "kits/timeline/TimelineRowActions.h"
#include "profile/ZQMyNotificationViewController.h"
#include "profile/ZQTitleMyViewController.h"
#include "records/WXClickModel.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "routes/BriefingRoutes.h"
#include "routes/ProfileRoutes.h"
#include "routes/RecordScreenRoutes.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UIViewController.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<WXClickModel> itemOf(const QString& id, const QString& type)
{
    auto item = std::make_shared<WXClickModel>();
    item->setID(id);
    item->setObjType(type);
    return item;
}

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
        navigation_.reset();
        UiTest::TearDown();
    }

    UIViewController* root_ = nullptr;
    std::unique_ptr<UINavigationController> navigation_;
};

// A person item of a timeline row opens the profile through its route alone:
// the route gets the person's id once, and the row pushes nothing itself.
TEST_F(RowRoutesTest, APersonItemOpensTheProfileRouteWithItsIdAndPushesNothingItself)
{
    QList<QPair<UINavigationController*, QString>> opened;
    RouteStub<ProfileRoutes::OpenPersonProfile> stub(
        [&opened](UINavigationController* navigation, const QString& userID) { opened.append({navigation, userID}); });

    TimelineRowActions::openItem(navigation_.get(), itemOf(QStringLiteral("u-17"), QStringLiteral("99")));

    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().first, navigation_.get());
    EXPECT_EQ(opened.first().second, QStringLiteral("u-17"));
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
    EXPECT_EQ(calls.first().shownList, ProfileRoutes::TitleList::Teasing);
    EXPECT_EQ(calls.first().title, QStringLiteral("张三的称号"));
    EXPECT_EQ(navigation_->viewControllers(), (QList<UIViewController*>{root_, made}));
}

// The record detail opened from each place gets that place's own code, by
// which it names its notifications and the reload flag it raises.
TEST_F(RowRoutesTest, TheRecordDetailGetsTheCodeOfThePlaceItWasOpenedFrom)
{
    const struct {
        RecordOrigin origin;
        unsigned fromType;
    } cases[] = {{RecordOrigin::HomeFeed, 0},       {RecordOrigin::Customer, 1},
                 {RecordOrigin::Deal, 2},           {RecordOrigin::Contact, 3},
                 {RecordOrigin::ProfileRecords, 4}, {RecordOrigin::ColleagueRecords, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fromType);
        std::unique_ptr<UIViewController> made(RecordScreenRoutes::makeRowRecordDetail(nullptr, c.origin));
        auto* detail = qobject_cast<ZQRecordDetailController*>(made.get());
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->fromType, c.fromType);
    }
}

// The titles, the notices and the briefing editor opened by a named list, box
// or period show the screen's own code of it first.
TEST_F(RowRoutesTest, TheTitlesNoticesAndBriefingEditorGetTheirOwnCodeOfWhatIsNamed)
{
    using ProfileRoutes::TitleList;
    for (const auto& [list, index] : {std::pair{TitleList::Praising, 0}, std::pair{TitleList::Teasing, 1}}) {
        std::unique_ptr<UIViewController> made(ProfileRoutes::makeTitles(QStringLiteral("u-1"), list, QString()));
        auto* titles = qobject_cast<ZQTitleMyViewController*>(made.get());
        ASSERT_NE(titles, nullptr);
        EXPECT_EQ(titles->iSelectIndex, index);
    }
    using ProfileRoutes::NoticeBox;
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
    const std::pair<BriefingPeriod, qint64> periods[] = {{BriefingPeriod::Day, 0},
                                                         {BriefingPeriod::Week, 1},
                                                         {BriefingPeriod::Month, 2},
                                                         {BriefingPeriod::Year, 3}};
    for (const auto& [period, code] : periods) {
        SCOPED_TRACE(code);
        std::unique_ptr<UIViewController> made(BriefingRoutes::makeCreateBriefing(period));
        auto* editor = qobject_cast<CreateBriefingViewController*>(made.get());
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->briefingType(), code);
    }
}

} // namespace
