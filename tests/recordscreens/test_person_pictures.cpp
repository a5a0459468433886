// Every row of the record detail that shows a person shows the picture the
// service sends with them, as the feed shows its authors': the likers and
// commenters of a record, and the user's own like and comment once the
// record is read again from the service.
#include "CrmAppTest.h"
#include "ManualTimerClock.h"
#include "ServedPictures.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "shell/UIImageViewEx.h"
#include "ui/UIImageView.h"
#include "ui/UINavigationController.h"
#include "ui/UIScrollView.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

// Drives the record detail screen in a signed-in app against the scripted back end and checks the
// pixels of the portraits it ends up showing. The fixture serves one single-colour picture for the
// record's author and one for the signed-in user, so the centre pixel of an image view tells whose
// picture it holds. The test likes and comments through the pop-out, leaves until the screen is
// destroyed, then opens the record again, so the rows checked are built from the service's answer.
// Rows are found by position: 0 is the record, 1 the likes, 2 the comment.
const QString kRecord = QStringLiteral("R-7");
// The two colours must differ, since the centre pixel is all that tells the author's picture from
// the user's.
const QColor kAuthorColour(40, 90, 200);
const QColor kUserColour(200, 40, 40);

class PersonPictures : public CrmAppTest {
protected:
    void SetUp() override
    {
        CrmAppTest::SetUp();
        author_ = servePicture(backend, QStringLiteral("/avatars/u9.png"), kAuthorColour);
        // Set before the test signs in, so the user has this picture from the start of the
        // session.
        platform.user(kSalesperson).avatar =
            servePicture(backend, QStringLiteral("/avatars/sales.png"), kUserColour);
        // A record of 王经理, with his picture, that nobody liked or commented yet.
        crm.setActivityRecord(QJsonObject{
            {"ID", kRecord},
            {"Content", QStringLiteral("下午去华东机械谈了二期")},
            {"OwnerID",
             QJsonObject{{"ID", "U-9"}, {"Name", QStringLiteral("王经理")}, {"Avatar", author_}}},
            {"Time", QJsonObject{{"Date", "12-14"},
                                 {"Time", "15:12"},
                                 {"DetailTime", "2026-12-14 15:12"},
                                 {"Week", QStringLiteral("星期一")}}},
            {"CanDel", "0"},
            {"IsFavour", "0"},
            {"Like", QJsonArray()},
            {"Comment", QJsonArray()}});
    }
    void TearDown() override
    {
        // Timers due within this span fire before the base class tears down, not during or after
        // it.
        clock_.advance(5);
        CrmAppTest::TearDown();
    }
    // The record detail as a notice opens it: read from the service.
    ZQRecordDetailController* openRecord()
    {
        auto* screen = new ZQRecordDetailController;
        screen->recordID = kRecord;
        crmNavigation()->pushViewController(screen, false);
        // A QPointer, so it turns null once the popped screen is destroyed; the helpers below that
        // read it need a screen that is still open.
        screen_ = screen;
        // Being laid out does not mean the record has arrived, so both are awaited; a timeout
        // gives null.
        return pumpUntil([screen] { return screen->isLaidOut() && screen->messageData; }) ? screen
                                                                                          : nullptr;
    }
    UITableView* table() const { return screen_->mainTable(); }
    int rows() const { return table()->numberOfRowsInSection(0); }
    // Returns void because the ASSERT macros need it. A failure here leaves only this helper, and
    // the caller runs on to its own next wait.
    void tapPopOut(bool like)
    {
        auto* record = qobject_cast<YMTableViewCell*>(cell(table(), 0));
        ASSERT_NE(record, nullptr);
        ASSERT_TRUE(driver.tap(record->replyBtn()));
        pump(20);
        WFPopView* pop = screen_->operationView();
        ASSERT_TRUE(pop->shouldShowed());
        ASSERT_TRUE(driver.tap(like ? pop->likeButton() : pop->replyButton()));
        pump(20);
    }
    // The picture of the likes row's first liker.
    UIImageView* firstLiker() const
    {
        // Row 1 is the likes row only once somebody has liked the record. Otherwise the result is
        // null, which showsPicture counts as not shown, so the caller can keep polling.
        auto* likes = qobject_cast<YMFavourCell*>(cell(table(), 1));
        if (!likes || likes->scrollView()->subviews().isEmpty())
            return nullptr;
        return qobject_cast<UIImageView*>(likes->scrollView()->subviews().first());
    }
    UIImageView* commenter(int row) const
    {
        auto* reply = qobject_cast<YMReplyCell*>(cell(table(), row));
        return reply ? reply->userHeaderImage() : nullptr;
    }

    ManualTimerClock clock_;
    QPointer<ZQRecordDetailController> screen_;
    QString author_;
};

TEST_F(PersonPictures, TheUsersOwnLikeAndCommentShowTheirPictureWhenTheRecordIsReadAgain)
{
    signIn(kSalesperson);
    ASSERT_TRUE(openCrmTab());
    ASSERT_NE(openRecord(), nullptr);
    tapPopOut(true);
    // Time on the manual clock stands still until it is advanced. Record and likes then make 2
    // rows, and the comment below makes 3.
    clock_.advance(0.6);
    ASSERT_TRUE(pumpUntil([this] { return rows() == 2; }));
    tapPopOut(false);
    ASSERT_TRUE(screen_->replyView());
    ASSERT_TRUE(driver.type(screen_->replyView()->textView(), QStringLiteral("周一去签")));
    ASSERT_TRUE(driver.pressReturn(screen_->replyView()->textView()));
    ASSERT_TRUE(pumpUntil([this] { return rows() == 3; }));
    ASSERT_TRUE(waitIdle());
    crmNavigation()->popViewController(false);
    // Once the old screen is gone, the rows checked below cannot be left over from the local like
    // and comment.
    ASSERT_TRUE(pumpUntil([this] { return screen_.isNull(); }));

    // Read again: the service's own like and comment of the user.
    ASSERT_NE(openRecord(), nullptr);
    ASSERT_TRUE(pumpUntil([this] { return rows() == 3; }));
    auto* record = qobject_cast<YMTableViewCell*>(cell(table(), 0));
    ASSERT_NE(record, nullptr);
    // Pictures may arrive after their rows, so each is polled, not read once.
    EXPECT_TRUE(pumpUntil([&] { return showsPicture(record->userHeaderImage(), kAuthorColour); }));
    EXPECT_TRUE(pumpUntil([&] { return showsPicture(firstLiker(), kUserColour); }));
    EXPECT_TRUE(pumpUntil([&] { return showsPicture(commenter(2), kUserColour); }));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("timeline-record-detail-own-pictures.png"))
                     .isEmpty());
}

} // namespace
