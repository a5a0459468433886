// The owner of a briefing just published shows their picture on the new
// card, as on their other cards of the feed.
#include "BriefingAppTest.h"
#include "PickerStrip.h"
#include "ServedPictures.h"
#include "briefing/BriefingListController.h"
#include "briefing/CreateBriefingViewController.h"
#include "briefing/OptionLimitView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "pickers/ZQCompanyContactListController.h"
#include "shell/UIImageViewEx.h"
#include "ui/UITextView.h"

#include <gtest/gtest.h>

namespace {

// Publishes a briefing through the two editor screens as the manager and checks that the new card
// draws the owner's picture, as the earlier card does. One picture, served in this colour, is
// given both to the manager's account and to the earlier briefing's record, and the cards are then
// searched for the colour.
const QColor kManagerColour(200, 40, 40);

class BriefingPictures : public BriefingAppTest {
protected:
    void SetUp() override
    {
        BriefingAppTest::SetUp();
        CrmModel::Colleague reader;
        reader.id = QStringLiteral("u41");
        reader.name = QStringLiteral("安一");
        crm.setColleagues({reader});
        picture_ = servePicture(backend, QStringLiteral("/avatars/manager.png"), kManagerColour);
        platform.user(kManager).avatar = picture_;
        // An earlier briefing of the manager's, named with the picture.
        CrmModel::Briefing earlier = briefingBy(QStringLiteral("bf-old"), kManager);
        // toObject() returns a copy, so the owner must be inserted into the record again after the
        // avatar is added; changing the copy alone would leave the briefing without a picture.
        QJsonObject owner = earlier.record.value(QStringLiteral("OwnerID")).toObject();
        owner.insert(QStringLiteral("Avatar"), picture_);
        earlier.record.insert(QStringLiteral("OwnerID"), owner);
        crm.setBriefings({earlier});
    }
    QString picture_;
};

TEST_F(BriefingPictures, ABriefingJustPublishedShowsItsOwnersPictureAsTheOtherCards)
{
    BriefingListController* feed = openFeed(kManager);
    ASSERT_NE(feed, nullptr);
    ASSERT_TRUE(waitForRows(feed, 1));
    CreateBriefingViewController* summary = openNewBriefing(feed, 0);
    ASSERT_NE(summary, nullptr);
    ASSERT_TRUE(driver.tap(summary->optionLimitView()->limitButton()));
    auto* picker = workTopIs<ZQCompanyContactListController>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("安一")) != nullptr; }));
    ASSERT_TRUE(driver.tap(QStringLiteral("安一")));
    ASSERT_TRUE(driver.tap(pickerSubmitButton(picker)));
    ASSERT_TRUE(pumpUntil([&] { return workTop() == summary; }));
    ASSERT_TRUE(driver.type(summary->textView(), QStringLiteral("今天拜访了星河科技")));
    ASSERT_TRUE(driver.tap(QStringLiteral("下一步")));
    // Both editor steps are the same class, so the cast below would also succeed on the first one.
    // Waiting for a different top screen makes sure that plan is the second step.
    ASSERT_TRUE(pumpUntil([&] { return workTop() != summary; }));
    auto* plan = qobject_cast<CreateBriefingViewController*>(workTop());
    ASSERT_NE(plan, nullptr);
    ASSERT_TRUE(driver.type(plan->textView(), QStringLiteral("明天整理报价")));
    ASSERT_TRUE(driver.tap(QStringLiteral("发布")));
    ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    ASSERT_TRUE(waitForRows(feed, 2));
    for (int row : {0, 1}) {
        SCOPED_TRACE(row);
        // The card is looked up anew on each pass, and a null card counts as not ready yet, so
        // neither a late row nor a late picture fails the check early.
        EXPECT_TRUE(pumpUntil([&] {
            ZQTheBriefingCell* shown = card(feed, row);
            return shown && showsPicture(shown->iHeadPortraitIV(), kManagerColour);
        }));
    }
    card(feed, 0);
    EXPECT_FALSE(
        ScreenDriver::screenshot(QStringLiteral("briefing-published-owner-picture.png")).isEmpty());
}

} // namespace
