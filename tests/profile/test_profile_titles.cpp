// The honour titles: the two segments, the grid by year, the empty pictures
// and what is asked.
#include "ProfileAppTest.h"

#include "profile/ZQTitleMyCell.h"
#include "profile/ZQTitleMyViewController.h"
#include "shell/ZQNothingView.h"
#include "toolkit/bars/WJSegmentedControl.h"
#include "ui/UICollectionView.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UITextField.h"

#include <gtest/gtest.h>

namespace {

// Requests are counted, held and failed under this one path, so a test that arms a failure or a
// hold acts on the same requests that requests() counts.
const QString kHonorPath = QString::fromLatin1(CrmProfileModel::kHonorListPath);

// SetUp() seeds the honours per user and type, openTitles() brings the screen up over the Me tab,
// and the small readers below look at the recorded requests and at the grid's background. Segment
// 0 asks for type "1" and segment 1 for type "2".
class ProfileTitles : public ProfileAppTest {
protected:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        // Own honours exist here for type "1" only: two years make two sections, and the four of
        // 2016 are one more than a row holds. OnlyTheLatestAnswerIsShown counts on type "2" having
        // none.
        profile.setHonors(ownId(), "1",
                          {CrmProfileModel::honorGroup("2016", {CrmProfileModel::honor("2", "2", "2016年3月", "华东销售部"),
                                                                CrmProfileModel::honor("1", "1", "2016年第9周", "华东销售部"),
                                                                CrmProfileModel::honor("4", "6", "2016年", "华东销售部"),
                                                                CrmProfileModel::honor("3", "3", "2016年第1季度", "华东销售部")}),
                           CrmProfileModel::honorGroup("2015", {CrmProfileModel::honor("2", "1", "2015年12月", "华东销售部")})});
        // The colleague is the opposite case: nothing under type "1", so segment 0 opens empty,
        // and a single honour under type "2".
        profile.setHonors(kColleague, "2", {CrmProfileModel::honorGroup("2016", {CrmProfileModel::honor("1", "5", "2016年第3周", "华北销售部")})});
    }
    // Returns null when the Me tab does not open, so callers assert on the result before using it.
    // An empty id stands for the signed-in user.
    ZQTitleMyViewController* openTitles(const QString& id, qint64 index, int expectedRequests = 1)
    {
        signInProfile();
        if (!openMeTab())
            return nullptr;
        waitForSummaries(2);
        auto* titles = new ZQTitleMyViewController;
        // ID and index are set before the push, so that the first request already carries them:
        // index 1 sends type "2" without a segment being touched.
        titles->ID = id;
        titles->iSelectIndex = index;
        if (!id.isEmpty())
            titles->setTitle(QStringLiteral("李四的称号"));
        meNavigation()->pushViewController(titles, false);
        // Both conditions are needed. Nothing is in flight before the request has left, and the
        // request is counted before its answer is in.
        pumpUntil([&] { return requests() >= expectedRequests && HttpExchange::inFlight() == 0; });
        pump(100);
        return titles;
    }
    int requests() const { return static_cast<int>(backend.requestsTo(kHonorPath).size()); }
    // Needs at least one recorded request, since last() on an empty list is not allowed.
    QJsonObject lastParam() const { return CrmModel::paramOf(backend.requestsTo(kHonorPath).last()); }
    // An empty result means the grid has no ZQNothingView behind it; the cast also gives null when
    // there is no background at all.
    static QString emptyPicture(ZQTitleMyViewController* titles)
    {
        auto* nothing = qobject_cast<ZQNothingView*>(titles->iCollectionView()->backgroundView());
        return nothing ? nothing->iMageView()->image().name() : QString();
    }
};

TEST_F(ProfileTitles, TheOwnTitlesShowByYearInThreeColumns)
{
    ZQTitleMyViewController* titles = openTitles(QString(), 0);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->navigationItem()->title(), QStringLiteral("我的称号"));
    EXPECT_EQ(titles->iSegmentControl()->sectionTitles(), (QStringList{"棒棒哒", "羞羞哒"}));
    // The whole object is compared, so this also proves that no "user" key is sent for the own
    // titles.
    EXPECT_EQ(lastParam(), (QJsonObject{{"type", "1"}}));
    UICollectionView* grid = titles->iCollectionView();
    ASSERT_EQ(grid->numberOfSections(), 2);
    EXPECT_EQ(grid->numberOfItemsInSection(0), 4);
    const double width = 320;
    // Three columns share the width less 2: (320 - 2) / 3 = 106, and 3 * 106 + 2 fills the 320
    // again.
    EXPECT_EQ(titles->sizeForItemAtIndexPath(grid, nullptr, IndexPath(0, 0)), QSizeF((width - 2) / 3, 150));
    EXPECT_EQ(titles->referenceSizeForHeaderInSection(grid, nullptr, 0), QSizeF(width, 35));
    auto* header = qobject_cast<ZQCollectionHeaderView*>(grid->supplementaryViewForElementKind(
        QString::fromLatin1(UICollectionView::kElementKindSectionHeader), IndexPath(0, 0)));
    ASSERT_NE(header, nullptr);
    // The group's "2016" gets the year sign and a blank on either side.
    EXPECT_EQ(header->iTextField()->text(), QStringLiteral(" 2016年 "));
    auto* first = qobject_cast<ZQTitleMyCell*>(grid->cellForItemAtIndexPath(IndexPath(0, 0)));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->iNameLabel()->text(), QStringLiteral("月豪卖"));
    EXPECT_EQ(first->iPicIV()->image().name(), QStringLiteral("label_img_5_x"));
    EXPECT_EQ(first->iDepartLabel()->text(), QStringLiteral("华东销售部"));
    EXPECT_EQ(first->iTimeLabel()->text(), QStringLiteral("2016年3月"));
    // Three to a row: the fourth starts the second row.
    const auto a = grid->layoutAttributesForItemAtIndexPath(IndexPath(0, 0));
    const auto c = grid->layoutAttributesForItemAtIndexPath(IndexPath(0, 2));
    const auto d = grid->layoutAttributesForItemAtIndexPath(IndexPath(0, 3));
    ASSERT_TRUE(a && c && d);
    EXPECT_EQ(a->frame.y(), c->frame.y());
    EXPECT_GT(d->frame.y(), a->frame.y());
    EXPECT_TRUE(meNavigation()->navigationBar()->isTranslucent());
    EXPECT_EQ(emptyPicture(titles), QString());
    ScreenDriver::screenshot(QStringLiteral("profile-titles.png"));
}

TEST_F(ProfileTitles, EmptyPicturesAndTheOtherSegmentsTitles)
{
    ZQTitleMyViewController* titles = openTitles(kColleague, 0);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->navigationItem()->title(), QStringLiteral("李四的称号"));
    // With an ID set, the same request gains the "user" key.
    EXPECT_EQ(lastParam(), (QJsonObject{{"user", kColleague}, {"type", "1"}}));
    // The picture depends on the segment: img_85 when type "1" is empty, img_86 when type "2" is.
    EXPECT_EQ(emptyPicture(titles), QStringLiteral("img_85"));
    ScreenDriver::screenshot(QStringLiteral("profile-titles-none.png"));
    titles->iSegmentControl()->setSelectedSegmentIndex(1, false, true);
    ASSERT_TRUE(pumpUntil([&] { return requests() == 2 && HttpExchange::inFlight() == 0; }));
    pump(50);
    EXPECT_EQ(lastParam(), (QJsonObject{{"user", kColleague}, {"type", "2"}}));
    EXPECT_EQ(emptyPicture(titles), QString());
    EXPECT_EQ(titles->iCollectionView()->numberOfItemsInSection(0), 1);
    // Back to the praising ones: none, the good picture again; the teasing
    // segment's empty picture when it has none.
    profile.setHonors(kColleague, "2", {});
    // Segment 1 is already selected, yet choosing it again still sends a request, the third, which
    // now meets the emptied list.
    titles->iSegmentControl()->setSelectedSegmentIndex(1, false, true);
    ASSERT_TRUE(pumpUntil([&] { return requests() == 3 && HttpExchange::inFlight() == 0; }));
    pump(50);
    EXPECT_EQ(emptyPicture(titles), QStringLiteral("img_86"));
}

TEST_F(ProfileTitles, OpenedOnTheTeasingSegmentAsksForThem)
{
    ZQTitleMyViewController* titles = openTitles(kColleague, 1);
    ASSERT_NE(titles, nullptr);
    EXPECT_EQ(titles->iSegmentControl()->selectedSegmentIndex(), 1);
    EXPECT_EQ(lastParam().value("type").toString(), QStringLiteral("2"));
}

TEST_F(ProfileTitles, AFailureKeepsTheGridAndHidesTheHud)
{
    ZQTitleMyViewController* titles = openTitles(QString(), 0);
    ASSERT_NE(titles, nullptr);
    // Armed only after the first list has loaded, so the failure hits the reload and there is a
    // filled grid to keep.
    profile.failNext(kHonorPath);
    titles->getHonorList();
    ASSERT_TRUE(pumpUntil([&] { return requests() == 2 && HttpExchange::inFlight() == 0; }));
    pump(100);
    EXPECT_EQ(titles->iCollectionView()->numberOfSections(), 2);
    EXPECT_EQ(driver.findByText(QStringLiteral("正在加载数据")), nullptr);
}

TEST_F(ProfileTitles, OnlyTheLatestAnswerIsShown)
{
    ZQTitleMyViewController* titles = openTitles(QString(), 0);
    ASSERT_NE(titles, nullptr);
    // The slow answer to the praising segment comes after the teasing one's.
    FakeHold* lists = backend.hold(kHonorPath);
    // This asks for type "1" again and stays held; the segment change below adds a type "2"
    // request while it waits.
    titles->getHonorList();
    ASSERT_TRUE(lists->waitHeld(1));
    ASSERT_EQ(requests(), 2);
    // The loading text does show during a request, which gives meaning to the check in the failure
    // test that it is gone.
    EXPECT_NE(driver.findByText(QStringLiteral("正在加载数据")), nullptr);
    titles->iSegmentControl()->setSelectedSegmentIndex(1, false, true);
    ASSERT_TRUE(lists->waitHeld(2));
    ASSERT_EQ(requests(), 3);
    // The held requests count from 0, so 1 is the newer one. Its answer goes first and takes the
    // number in flight from two to one.
    lists->releaseOne(1);
    ASSERT_TRUE(pumpUntil([] { return HttpExchange::inFlight() == 1; }));
    lists->release();
    ASSERT_TRUE(pumpUntil([&] { return HttpExchange::inFlight() == 0; }));
    // The late type "1" answer would have brought back the two year sections. None are left, so it
    // was dropped and the empty type "2" list stands.
    EXPECT_EQ(titles->iCollectionView()->numberOfSections(), 0);
    EXPECT_EQ(emptyPicture(titles), QStringLiteral("img_86"));
}

} // namespace
