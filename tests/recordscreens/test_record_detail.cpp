// The record detail screen over the whole client signed in, pushed on the
// CRM tab as its openers push it, against the fake back end's records.
#include "CrmAppTest.h"
#include "ManualTimerClock.h"
#include "NotificationSpy.h"
#include "ToastLog.h"
#include "detail/ZQBusinessDetailViewController.h"
#include "detail/ZQContactDetailViewController.h"
#include "detail/ZQCustomerDetailViewController.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "kits/timeline/WFMessageBody.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMButton.h"
#include "kits/timeline/YMFavourCell.h"
#include "kits/timeline/YMReplyCell.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMShowImageView.h"
#include "kits/timeline/YMTableViewCell.h"
#include "kits/timeline/YMTextData.h"
#include "profile/ZQProfileViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomRecordModel.h"
#include "records/ZQDRInfoResult.h"
#include "records/ZQRecordMapper.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "routes/Events.h"
#include "server/RefreshFlagTool.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UITableView.h"
#include "ui/UITextView.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QPointer>

namespace {

// The one record id all the tests share. It is written into the record, handed to a screen that
// opens by id, and looked for in sent requests, reported changes and the fake back end's store.
const QString kRecord = QStringLiteral("R-1");

using Changed = Events::RecordChanged;

// The name a spy of the record detail's reported changes watches.
QString recordChanges() { return Events::nameOf<Changed>(); }

// A reported change as a spy saw it.
Changed changeOf(const NotificationSpy::Entry& entry) { return Changed::from({entry.name, entry.object, entry.userInfo}); }

// Authors, likers and comment owners all take this form. The ID is what sets the signed-in user
// apart from others, so tests pass me_ here when a like or a comment has to be the user's own.
QJsonObject person(const QString& id, const QString& name)
{
    return QJsonObject{{QStringLiteral("ID"), id}, {QStringLiteral("Name"), name}};
}

// Without a toUser the ToUser key is left out altogether, not sent as an empty object, so the
// default describes a comment on the record itself and not a reply to a person.
QJsonObject comment(const QString& id, const QJsonObject& owner, const QString& text,
                    const QJsonObject& toUser = {})
{
    QJsonObject c{{QStringLiteral("ID"), id},
                  {QStringLiteral("Time"), QStringLiteral("12-14 09:30")},
                  {QStringLiteral("Content"), text},
                  {QStringLiteral("OwnerID"), owner}};
    if (!toUser.isEmpty())
        c.insert(QStringLiteral("ToUser"), toUser);
    return c;
}

// What a record holds besides its author and object.
struct Shape {
    // The defaults give the simplest record: text only, nobody's like or comment, so the table has
    // a single row. Tests that start from Shape{} count on this, as when a first like takes the
    // rows from 1 to 2.
    QString content = QStringLiteral("今天拜访了华东机械，对方对新报价很满意。");
    int pictures = 0;
    bool voice = false;
    QJsonArray likes;
    QJsonArray comments;
    bool liked = false;
    // Has two effects that must agree: recordJson writes it as CanDel "1" or "0", and keptRecord
    // also makes the signed-in user the author when it is true.
    bool canDel = true;
    QString objType = QStringLiteral("1");
};

// Builds the record as the service would send it, with flags, coordinates and the voice length as
// strings. The author here is always U-9; keptRecord replaces it for the back end's copy, so the
// row's view model and the kept record may name different owners.
QJsonObject recordJson(const Shape& shape)
{
    QJsonArray files;
    // Pictures are numbered from 0, so three of them give p0 to p2 with the thumbnails t0 to t2.
    // Zero pictures leave an empty File array, and the key itself stays.
    for (int i = 0; i < shape.pictures; ++i)
        files.append(QJsonObject{{QStringLiteral("ImgPath"), QStringLiteral("http://127.0.0.1:1/p%1.jpg").arg(i)},
                                 {QStringLiteral("ThumbPath"), QStringLiteral("http://127.0.0.1:1/t%1.jpg").arg(i)}});
    QJsonObject record{
        {QStringLiteral("ID"), kRecord},
        {QStringLiteral("Content"), shape.content},
        {QStringLiteral("OwnerID"), person(QStringLiteral("U-9"), QStringLiteral("王经理"))},
        {QStringLiteral("Time"), QJsonObject{{QStringLiteral("Date"), QStringLiteral("12-14")},
                                             {QStringLiteral("Time"), QStringLiteral("09:12")},
                                             {QStringLiteral("DetailTime"), QStringLiteral("2026-12-14 09:12")},
                                             {QStringLiteral("Week"), QStringLiteral("星期一")}}},
        {QStringLiteral("From"), QJsonObject{{QStringLiteral("Label"), QStringLiteral("客户")},
                                             {QStringLiteral("Name"), QStringLiteral("华东机械")},
                                             {QStringLiteral("ObjID"), QStringLiteral("OBJ-1")},
                                             {QStringLiteral("ObjType"), shape.objType}}},
        {QStringLiteral("Address"), QStringLiteral("上海市浦东新区")},
        {QStringLiteral("AddrName"), QStringLiteral("华东机械大厦")},
        {QStringLiteral("Lat"), QStringLiteral("31.2")},
        {QStringLiteral("Lng"), QStringLiteral("121.5")},
        {QStringLiteral("CanDel"), shape.canDel ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("IsFavour"), shape.liked ? QStringLiteral("1") : QStringLiteral("0")},
        {QStringLiteral("Like"), shape.likes},
        {QStringLiteral("Comment"), shape.comments},
        {QStringLiteral("File"), files},
    };
    // A record without voice has no Sound key at all, unlike File, Like and Comment, which are
    // present even when empty.
    if (shape.voice)
        record.insert(QStringLiteral("Sound"), QJsonObject{{QStringLiteral("URL"), QStringLiteral("http://127.0.0.1:1/v.mp3")},
                                                          {QStringLiteral("Length"), QStringLiteral("12")}});
    return record;
}

class RecordDetailTest : public CrmAppTest {
protected:
    // Signing in has to come before me_ is read and before any detail is pushed on the CRM tab. If
    // the tab does not open, the fatal assertion ends the setup and Google Test skips the test
    // body.
    void SetUp() override
    {
        CrmAppTest::SetUp();
        RefreshFlagTool& flags = RefreshFlagTool::instance();
        // The flag tool is a single shared instance, so a flag raised by one test would still be
        // up in the next. All six are lowered here because tests check both that a comment raises
        // a flag and that a like does not.
        for (auto set : {&RefreshFlagTool::setReloadHomePageRecordData, &RefreshFlagTool::setReloadCustomRecordData,
                         &RefreshFlagTool::setReloadBusinessRecordData, &RefreshFlagTool::setReloadContactRecordData,
                         &RefreshFlagTool::setReloadMyRecordData, &RefreshFlagTool::setReloadTARecordData})
            (flags.*set)(false);
        signIn(kSalesperson);
        ASSERT_TRUE(openCrmTab());
        me_ = platform.user(kSalesperson).muid;
    }
    void TearDown() override
    {
        // Timers run on the manual clock, so moving it five seconds on lets short ones still
        // pending, such as the 0.6 s applause, come due while the app still stands, before the
        // base class takes it down.
        clock_.advance(5);
        CrmAppTest::TearDown();
    }

    // Pushes the screen as a list does (with the row's view model and
    // `fromType`), or as a notice does (with the record id only).
    // The record as the service keeps it: one the user may delete is the
    // user's own, since only its author deletes a record.
    QJsonObject keptRecord(const Shape& shape) const
    {
        // Inserting an existing key replaces its value, so OwnerID changes from U-9 to me_ and the
        // rest of the record stays as recordJson built it. With canDel false the author remains
        // U-9.
        QJsonObject record = recordJson(shape);
        if (shape.canDel)
            record.insert(QStringLiteral("OwnerID"), person(me_, QStringLiteral("王经理")));
        return record;
    }
    // Puts the record in the back end before the push, so requests the screen makes find it there.
    // The row path sets messageData and fromType, the id path only recordID, and both do so before
    // the screen is pushed. It returns once the screen is laid out. The navigation stack decides
    // how long the screen lives, so the returned pointer must not be used after a pop; screen_
    // turns null instead.
    ZQRecordDetailController* openDetail(const Shape& shape, unsigned fromType = 1, bool byId = false)
    {
        crm.setActivityRecord(keptRecord(shape));
        auto* screen = new ZQRecordDetailController;
        if (byId) {
            screen->recordID = kRecord;
        } else {
            const auto record = ZQRecordMapper::recordFromKeyValues<ZQCustomRecordModel>(
                recordJson(shape).toVariantMap());
            auto data = std::make_shared<YMTextData>();
            data->setMessageBody(RecordActions::bodyFromRecord(record));
            screen->messageData = data;
            screen->fromType = fromType;
        }
        crmNavigation()->pushViewController(screen, false);
        screen_ = screen;
        pumpUntil([screen] { return screen->isLaidOut(); });
        pump(30);
        return screen;
    }
    // These helpers read through screen_ without a check, so they may be called only while a
    // detail is open. body() also needs messageData, which a screen opened by id does not get from
    // the test.
    UITableView* table() const { return screen_->mainTable(); }
    int rows() const { return table()->numberOfRowsInSection(0); }
    double height(int row) const { return screen_->heightForRowAtIndexPath(table(), IndexPath(0, row)); }
    YMTableViewCell* recordRow() const { return qobject_cast<YMTableViewCell*>(cell(table(), 0)); }
    std::shared_ptr<WFMessageBody> body() const { return screen_->messageData->messageBody(); }

    // Taps the record row's action button and then a button of the pop-out.
    void tapPopOut(bool like)
    {
        // The pop-out has to be opened from the row before its buttons can be tapped. A failed
        // assertion here leaves only this helper, and the calling test runs on, so its later
        // checks may fail as a result.
        ASSERT_TRUE(driver.tap(recordRow()->replyBtn()));
        pump(20);
        WFPopView* pop = screen_->operationView();
        ASSERT_TRUE(pop->shouldShowed());
        ASSERT_TRUE(driver.tap(like ? pop->likeButton() : pop->replyButton()));
        pump(20);
    }
    QList<RecordedRequest> sent(const char* path) const { return backend.requestsTo(QString::fromLatin1(path)); }
    // Waits for a total, not for new requests: requests of earlier steps count too. A second
    // comment is therefore awaited with a count of 2, and a looped test adds 1 to the number it
    // read beforehand.
    bool waitFor(const char* path, int count = 1)
    {
        return pumpUntil([this, path, count] { return sent(path).size() >= count; });
    }
    // Gives an empty string both when the row is not a comment row and when the comment cell holds
    // no text, so a wrong row shows up as a failed comparison and not as a crash.
    QString commentText(int row) const
    {
        auto* reply = qobject_cast<YMReplyCell*>(cell(table(), row));
        return reply && !reply->ymTextArray().isEmpty() ? reply->ymTextArray().first()->oldString() : QString();
    }
    // Types into the open comment bar and sends it.
    void sendComment(const QString& text)
    {
        // The bar must already be open, through the pop-out, a tapped comment or replyMessage.
        // Pressing return is what sends the text; there is no separate send button to tap.
        ASSERT_TRUE(screen_->replyView());
        ASSERT_TRUE(driver.type(screen_->replyView()->textView(), text));
        ASSERT_TRUE(driver.pressReturn(screen_->replyView()->textView()));
    }
    // Answers the failure alert if one comes up within the limited wait. The clock is then moved
    // three seconds on in either case, so that timed messages can run out before a test checks
    // that no toast is left.
    void dismissFailure()
    {
        if (pumpUntil([this] { return driver.topAlert() != nullptr; }, 1000))
            driver.answerAlert(0);
        clock_.advance(3);
        pump(20);
    }

    // Time for timers passes only when a test calls advance. That is why a test can look at the
    // state during the applause without racing it, and why a like is not sent until the clock has
    // been moved.
    ManualTimerClock clock_;
    // Follows the screen without owning it and becomes null when the screen is destroyed. Tests
    // that close the screen early use this to prove it is really gone before an answer arrives.
    QPointer<ZQRecordDetailController> screen_;
    QString me_;
};

TEST_F(RecordDetailTest, RowsFollowTheLikesAndTheComments)
{
    const QJsonArray twoComments{comment(QStringLiteral("c1"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                                         QStringLiteral("收到")),
                                 comment(QStringLiteral("c2"), person(QStringLiteral("U-6"), QStringLiteral("韩梅梅")),
                                         QStringLiteral("好的"))};
    // The expected rows are one for the record, one more if there are likes, and one per comment.
    // For "both" that is 1 + 1 + 2 = 4, with the first comment at row 2; without likes the
    // comments start at row 1. A firstCommentRow of -1 means there are none.
    struct Case {
        const char* name;
        QJsonArray likes;
        QJsonArray comments;
        int rows;
        int firstCommentRow;
    };
    const Case cases[] = {
        {"nothing", {}, {}, 1, -1},
        {"likes only", {person(QStringLiteral("U-5"), QStringLiteral("李雷"))}, {}, 2, -1},
        {"comments only", {}, twoComments, 3, 1},
        {"both", {person(QStringLiteral("U-5"), QStringLiteral("李雷"))}, twoComments, 4, 2},
    };
    for (const Case& c : cases) {
        Shape shape;
        shape.likes = c.likes;
        shape.comments = c.comments;
        openDetail(shape);
        EXPECT_EQ(rows(), c.rows) << c.name;
        // However many likes there are, they share a single row at index 1 with a fixed height of
        // 45.
        if (!c.likes.isEmpty()) {
            EXPECT_DOUBLE_EQ(height(1), 45) << c.name;
            EXPECT_TRUE(qobject_cast<YMFavourCell*>(cell(table(), 1))) << c.name;
        }
        if (c.firstCommentRow > 0) {
            // Checks the way back from a table row to a comment index. In the "both" case rows 2
            // and 3 must give 0 and 1, while with comments only the same indexes come from rows 1
            // and 2. Each row is as high as its own reply plus 45.
            for (int k = 0; k < 2; ++k) {
                const int row = c.firstCommentRow + k;
                EXPECT_EQ(screen_->commentIndexForRow(row), k) << c.name;
                const auto reply = recordCast<WFReplyBody>(body()->posterReplies()->value(k));
                EXPECT_DOUBLE_EQ(height(row), double(reply->height()) + 45) << c.name;
                auto* replyCell = qobject_cast<YMReplyCell*>(cell(table(), row));
                ASSERT_TRUE(replyCell) << c.name;
                // Only the first comment row shows the comment icon.
                EXPECT_EQ(replyCell->replyIcon()->isHidden(), k > 0) << c.name;
                EXPECT_EQ(replyCell->separatorInset().left(), 35) << c.name;
            }
        }
        EXPECT_EQ(recordRow()->separatorInset().left(), 0) << c.name;
        if (c.rows == 4) {
            ScreenDriver::screenshot("timeline-record-detail.png");
        }
        // Popping the detail puts the stack back as it was, so the next case does not pile its
        // screen on this one.
        crmNavigation()->popViewController(false);
        pump(20);
    }
}

TEST_F(RecordDetailTest, RowZeroHasTheGapOnlyWithTextAndPicturesAndRoomForVoice)
{
    // The extra is what row 0 needs beyond 135 plus the picture and text heights reported by the
    // view model. The gap of 5 separates text from pictures, so either one alone gets 0, while
    // voice needs 18.
    struct Case {
        const char* name;
        QString content;
        int pictures;
        bool voice;
        double extra;
    };
    const Case cases[] = {
        {"text and pictures", QStringLiteral("有字"), 2, false, 5},
        {"text only", QStringLiteral("有字"), 0, false, 0},
        {"pictures only", QString(), 3, false, 0},
        {"voice", QString(), 0, true, 18},
    };
    for (const Case& c : cases) {
        Shape shape;
        shape.content = c.content;
        shape.pictures = c.pictures;
        shape.voice = c.voice;
        openDetail(shape);
        const YMTextData& d = *screen_->messageData;
        EXPECT_DOUBLE_EQ(height(0), 135 + d.showImageHeight() + d.unFoldShuoHeight() + c.extra) << c.name;
        // A reused record row of a record without voice shows no bubble.
        EXPECT_EQ(recordRow()->contentView()->viewWithTag(YMTableViewCell::kVoiceTag) != nullptr, c.voice) << c.name;
        crmNavigation()->popViewController(false);
        pump(20);
    }
}

TEST_F(RecordDetailTest, OpenedWithAnIdItWaitsForTheRecordUnderTheLoadingPanel)
{
    // Held until the panel and the empty screen have been seen.
    FakeHold* answer = backend.hold(QString::fromLatin1(CrmModel::kRecordGetPath));
    // One comment and no likes make two rows once the answer is in, so the count goes from 0 to 2
    // and cannot be mistaken for the empty screen. canDel is left true, so the kept record belongs
    // to the user and the body must say it can be deleted.
    Shape shape;
    shape.comments = {comment(QStringLiteral("c1"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                              QStringLiteral("收到"))};
    crm.setActivityRecord(keptRecord(shape));
    // The log keeps the panel, however busy the machine.
    ToastLog panels;
    // Pushed by hand and not through openDetail, which would wait for a layout that cannot come
    // while the answer is held.
    auto* screen = new ZQRecordDetailController;
    screen->recordID = kRecord;
    crmNavigation()->pushViewController(screen, false);
    screen_ = screen;
    // The panel shows while the record is awaited.
    ASSERT_TRUE(answer->waitHeld());
    EXPECT_TRUE(panels.waitFor(QStringLiteral("加载中…"))) << panels.texts().join(u'|').toStdString();
    EXPECT_EQ(rows(), 0);
    answer->release();
    ASSERT_TRUE(pumpUntil([screen] { return screen->isLaidOut(); }));
    EXPECT_TRUE(pumpUntil([this] { return rows() == 2; }));
    EXPECT_EQ(rows(), 2);
    EXPECT_EQ(screen->title(), QStringLiteral("记录详情"));
    EXPECT_EQ(body()->posterName(), QStringLiteral("王经理"));
    EXPECT_TRUE(body()->canDel());
    const auto sentParam = CrmModel::paramOf(sent(CrmModel::kRecordGetPath).value(0));
    EXPECT_EQ(sentParam.value(QStringLiteral("ID")).toString(), kRecord);
}

TEST_F(RecordDetailTest, AFailedFetchLeavesAnEmptyScreen)
{
    // The failure has to be arranged before the push, since opening by id sends the fetch.
    // openDetail is not used because it waits for isLaidOut, which stays false here.
    crm.failNext(QString::fromLatin1(CrmModel::kRecordGetPath));
    auto* screen = new ZQRecordDetailController;
    screen->recordID = kRecord;
    crmNavigation()->pushViewController(screen, false);
    screen_ = screen;
    ASSERT_TRUE(waitFor(CrmModel::kRecordGetPath));
    dismissFailure();
    pump(100);
    EXPECT_EQ(rows(), 0);
    EXPECT_FALSE(screen->isLaidOut());
    // An empty toast text means the loading panel has been taken down again, even though no record
    // came.
    EXPECT_EQ(driver.toastText(), QString());
}

TEST_F(RecordDetailTest, TheOriginButtonGoesBackOrOpensTheObject)
{
    // The origin decides first. From types 1, 2 and 3 the button goes back, as the object's own
    // screen is where the user came from. From 0 and 4 the object type decides: "1" opens a
    // customer, "2" a contact, "4" a deal, and "3" opens nothing.
    struct Case {
        unsigned fromType;
        const char* objType;
        const char* opens;   // class name of the screen on top afterwards; "" back, "-" stays
    };
    const Case cases[] = {
        {1, "1", ""}, {2, "4", ""}, {3, "2", ""},
        {0, "1", "ZQCustomerDetailViewController"}, {4, "2", "ZQContactDetailViewController"},
        {0, "4", "ZQBusinessDetailViewController"}, {0, "3", "-"},
    };
    for (const Case& c : cases) {
        Shape shape;
        shape.objType = QString::fromLatin1(c.objType);
        // Taken before the push, so that going back can be checked against the very screen that
        // was on top.
        UIViewController* below = crmTop();
        openDetail(shape, c.fromType);
        YMButton* origin = recordRow()->fromButton();
        ASSERT_TRUE(origin) << c.fromType << c.objType;
        ASSERT_TRUE(driver.tap(origin)) << c.fromType << c.objType;
        pump(50);
        const QString opens = QString::fromLatin1(c.opens);
        if (opens.isEmpty()) {
            EXPECT_EQ(crmTop(), below) << c.fromType;
            // The tap has already popped the detail, so the pops at the end of the loop must be
            // skipped; they would remove the screen below.
            continue;
        }
        if (opens == QStringLiteral("-")) {
            EXPECT_EQ(crmTop(), screen_.data()) << c.objType;
        } else {
            ASSERT_TRUE(crmTop()) << c.objType;
            EXPECT_EQ(QString::fromLatin1(crmTop()->metaObject()->className()), opens) << c.objType;
            // The three detail screens are separate classes, each with its own ID member. At most
            // the cast that fits the class gives a pointer, and the id stays empty if none does,
            // which fails the check.
            QString shownId;
            if (auto* customer = qobject_cast<ZQCustomerDetailViewController*>(crmTop()))
                shownId = customer->ID;
            if (auto* contact = qobject_cast<ZQContactDetailViewController*>(crmTop()))
                shownId = contact->ID;
            if (auto* deal = qobject_cast<ZQBusinessDetailViewController*>(crmTop()))
                shownId = deal->ID;
            EXPECT_EQ(shownId, QStringLiteral("OBJ-1")) << c.objType;
            // An opened object screen lies on top of the detail, so these cases pop twice, here
            // and after the branch. Where the tap opened nothing, the second pop alone is enough.
            crmNavigation()->popViewController(false);
            pump(20);
        }
        crmNavigation()->popViewController(false);
        pump(20);
    }
}

TEST_F(RecordDetailTest, TappingANameOpensThatPersonsProfile)
{
    Shape shape;
    shape.comments = {comment(QStringLiteral("c1"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                              QStringLiteral("收到"))};
    // The row's view model comes from recordJson, so the name shown is that of U-9 although the
    // kept record belongs to the user. The profile must therefore open for U-9.
    openDetail(shape);
    ASSERT_TRUE(driver.tap(recordRow()->userNameLbl()));
    auto* profile = crmTopIs<ZQProfileViewController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userID(), QStringLiteral("U-9"));
    crmNavigation()->popViewController(false);
    pump(50);
    auto* replyCell = qobject_cast<YMReplyCell*>(cell(table(), 1));
    ASSERT_TRUE(replyCell);
    ASSERT_TRUE(driver.tap(replyCell->userNameLbl()));
    profile = crmTopIs<ZQProfileViewController>();
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->userID(), QStringLiteral("U-5"));
}

TEST_F(RecordDetailTest, LikingPlaysTheApplauseFirstThenAddsTheLikesRow)
{
    openDetail(Shape{});
    NotificationSpy likes(recordChanges());
    tapPopOut(true);
    // The applause plays for 0.6 s before anything is sent.
    EXPECT_TRUE(sent(CrmModel::kRecordLikePath).isEmpty());
    // Reaching 0.6 s ends the applause and lets the request go out. The spy was set up before the
    // tap, so the change that follows the answer cannot be missed.
    clock_.advance(0.6);
    ASSERT_TRUE(waitFor(CrmModel::kRecordLikePath));
    // One path serves both directions: cancel is "0" for a like and "1" for taking it back.
    EXPECT_EQ(CrmModel::paramOf(sent(CrmModel::kRecordLikePath).first()).value(QStringLiteral("cancel")).toString(),
              QStringLiteral("0"));
    ASSERT_TRUE(likes.wait());
    ASSERT_TRUE(pumpUntil([this] { return rows() == 2; }));
    EXPECT_TRUE(body()->isFavour());
    EXPECT_TRUE(screen_->messageData->hasFavour());
    // The change names the customer's place, the record and the new like.
    const Changed changed = changeOf(likes.last());
    EXPECT_EQ(changed.place, Changed::Place::Customer);
    EXPECT_EQ(changed.change, Changed::Change::LikeAdded);
    EXPECT_EQ(changed.recordId, kRecord);
    const auto like = recordCast<WXClickModel>(changed.entry);
    ASSERT_TRUE(like);
    EXPECT_EQ(like->ID(), me_);
    EXPECT_EQ(like->Name(), QStringLiteral("赵销售"));
    // Likes raise no flag.
    EXPECT_FALSE(RefreshFlagTool::instance().reloadCustomRecordData());
    EXPECT_EQ(driver.toastText(), QString());
}

TEST_F(RecordDetailTest, UnlikingSendsAtOnceAndRemovesOnlyTheOwnLike)
{
    // In both cases the record counts as liked. If the user's like is listed, removing it empties
    // the list, which leaves 1 row and reports one change. If only someone else's is listed, that
    // like stays, which leaves 2 rows and reports nothing, though the liked state is still
    // cleared.
    struct Case {
        const char* name;
        bool ownLikeListed;
        int rowsAfter;
        int notices;
    };
    const Case cases[] = {{"own like listed", true, 1, 1}, {"own like missing", false, 2, 0}};
    for (const Case& c : cases) {
        Shape shape;
        shape.liked = true;
        shape.likes = {person(QStringLiteral("U-5"), QStringLiteral("李雷"))};
        if (c.ownLikeListed)
            shape.likes = {person(me_, QStringLiteral("赵销售"))};
        openDetail(shape);
        // Requests of the earlier case are still listed, so the wait has to be for one more than
        // this number. Otherwise the second case would be satisfied at once by the first one's
        // request.
        const int before = int(sent(CrmModel::kRecordLikePath).size());
        NotificationSpy unlikes(recordChanges());
        tapPopOut(true);
        ASSERT_TRUE(waitFor(CrmModel::kRecordLikePath, before + 1)) << c.name;
        EXPECT_EQ(CrmModel::paramOf(sent(CrmModel::kRecordLikePath).last()).value(QStringLiteral("cancel")).toString(),
                  QStringLiteral("1"))
            << c.name;
        ASSERT_TRUE(pumpUntil([this] { return !body()->isFavour(); })) << c.name;
        // Gives a wrongly sent notice time to arrive, so that a count of 0 means something.
        pump(50);
        EXPECT_FALSE(screen_->messageData->hasFavour()) << c.name;
        EXPECT_EQ(rows(), c.rowsAfter) << c.name;
        EXPECT_EQ(unlikes.count(), c.notices) << c.name;
        for (const auto& entry : unlikes.entries()) {
            const Changed changed = changeOf(entry);
            EXPECT_EQ(changed.change, Changed::Change::LikeRemoved) << c.name;
            EXPECT_EQ(changed.place, Changed::Place::Customer) << c.name;
            const auto mine = recordCast<WXClickModel>(changed.entry);
            ASSERT_TRUE(mine) << c.name;
            EXPECT_EQ(mine->ID(), me_) << c.name;
        }
        crmNavigation()->popViewController(false);
        pump(20);
    }
}

TEST_F(RecordDetailTest, CommentingAndReplyingPostTheCommentAndRaiseTheFlag)
{
    Shape shape;
    shape.comments = {comment(QStringLiteral("c1"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                              QStringLiteral("什么时候签约？"))};
    openDetail(shape);
    NotificationSpy comments(recordChanges());
    // A comment on the record.
    tapPopOut(false);
    ASSERT_TRUE(screen_->replyView());
    EXPECT_EQ(screen_->replyView()->lblPlaceholder()->text(), QStringLiteral("评论..."));
    sendComment(QStringLiteral("下周一"));
    ASSERT_TRUE(waitFor(CrmModel::kRecordCommentPath));
    auto param = CrmModel::paramOf(sent(CrmModel::kRecordCommentPath).last());
    EXPECT_EQ(param.value(QStringLiteral("ID")).toString(), kRecord);
    EXPECT_EQ(param.value(QStringLiteral("content")).toString(), QStringLiteral("下周一"));
    // The lack of toComment is what makes this a comment on the record and not an answer to
    // another comment.
    EXPECT_FALSE(param.contains(QStringLiteral("toComment")));
    ASSERT_TRUE(comments.wait());
    ASSERT_TRUE(pumpUntil([this] { return rows() == 3; }));
    // The new comment goes to the end: row 0 is the record, row 1 the old comment c1, row 2 the
    // new one.
    EXPECT_EQ(commentText(2), QStringLiteral("下周一"));
    EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData());
    const Changed changed = changeOf(comments.last());
    EXPECT_EQ(changed.place, Changed::Place::Customer);
    EXPECT_EQ(changed.change, Changed::Change::CommentAdded);
    EXPECT_EQ(changed.recordId, kRecord);
    const auto added = recordCast<WFReplyBody>(changed.entry);
    ASSERT_TRUE(added);
    EXPECT_EQ(added->replyInfo(), QStringLiteral("下周一"));
    EXPECT_EQ(added->replyID(), me_);
    EXPECT_EQ(added->messageID(), QStringLiteral("cm1"));
    // A sent comment closes the bar and sets the reply target back to -1, so the next comment does
    // not go to an old target by mistake.
    EXPECT_FALSE(screen_->replyView());
    EXPECT_EQ(screen_->replyIndex(), -1);

    // A reply to someone else's comment names its author.
    ASSERT_TRUE(driver.tap(cell(table(), 1)));
    pump(20);
    ASSERT_TRUE(screen_->replyView());
    EXPECT_EQ(screen_->replyView()->lblPlaceholder()->text(), QStringLiteral("回复李雷:"));
    EXPECT_EQ(screen_->replyIndex(), 0);
    sendComment(QStringLiteral("好的"));
    ASSERT_TRUE(waitFor(CrmModel::kRecordCommentPath, 2));
    param = CrmModel::paramOf(sent(CrmModel::kRecordCommentPath).last());
    EXPECT_EQ(param.value(QStringLiteral("toComment")).toString(), QStringLiteral("c1"));
    ASSERT_TRUE(pumpUntil([this] { return rows() == 4; }));
    EXPECT_EQ(commentText(3), QStringLiteral("回复李雷: 好的"));
    ScreenDriver::screenshot("timeline-record-detail-comments.png");
}

TEST_F(RecordDetailTest, AnOwnCommentAsksBeforeItIsDeletedAndPostsNothing)
{
    Shape shape;
    shape.comments = {comment(QStringLiteral("c1"), person(me_, QStringLiteral("赵销售")), QStringLiteral("我的评论")),
                      comment(QStringLiteral("c2"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                              QStringLiteral("别人的"))};
    openDetail(shape);
    NotificationSpy all{QString()};
    ASSERT_TRUE(driver.tap(cell(table(), 1)));
    // A tap on the user's own comment brings up a question where someone else's would open the
    // reply bar.
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("删除评论？"));
    EXPECT_FALSE(screen_->replyView());
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(waitFor(CrmModel::kRecordDeleteCommentPath));
    EXPECT_EQ(CrmModel::paramOf(sent(CrmModel::kRecordDeleteCommentPath).last()).value(QStringLiteral("ID")).toString(),
              QStringLiteral("c1"));
    ASSERT_TRUE(pumpUntil([this] { return rows() == 2; }));
    // With c1 gone the other comment moves up from row 2 to row 1, which proves that the right one
    // was removed and not just any.
    EXPECT_EQ(commentText(1), QStringLiteral("别人的"));
    EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData());
    // Deleting a comment raises the reload flag but reports no change, unlike adding one, which
    // does both.
    for (const auto& entry : all.entries()) {
        EXPECT_FALSE(entry.name.contains(QStringLiteral("Noti"))) << entry.name.toStdString();
        EXPECT_NE(entry.name, recordChanges());
    }
    EXPECT_EQ(screen_->replyIndex(), -1);
}

TEST_F(RecordDetailTest, NotificationsAndFlagsFollowWhereTheScreenCameFrom)
{
    // Each origin pairs the place named in the change with the flag a comment raises. Types 4 and
    // 5 share the Profile place but raise different flags. Since no flag appears twice, a comment
    // in one case cannot upset the check in a later one that its own flag is still down.
    struct Case {
        unsigned fromType;
        Changed::Place place;
        bool (RefreshFlagTool::*flag)() const;
    };
    const Case cases[] = {
        {0, Changed::Place::Home, &RefreshFlagTool::reloadHomePageRecordData},
        {2, Changed::Place::Deal, &RefreshFlagTool::reloadBusinessRecordData},
        {3, Changed::Place::Contact, &RefreshFlagTool::reloadContactRecordData},
        {4, Changed::Place::Profile, &RefreshFlagTool::reloadMyRecordData},
        {5, Changed::Place::Profile, &RefreshFlagTool::reloadTARecordData},
    };
    for (const Case& c : cases) {
        openDetail(Shape{}, c.fromType);
        NotificationSpy changes(recordChanges());
        screen_->addLike();
        clock_.advance(0.6);
        ASSERT_TRUE(changes.wait()) << c.fromType;
        EXPECT_EQ(changeOf(changes.last()).place, c.place) << c.fromType;
        EXPECT_EQ(changeOf(changes.last()).change, Changed::Change::LikeAdded) << c.fromType;
        EXPECT_FALSE((RefreshFlagTool::instance().*c.flag)()) << c.fromType;
        screen_->replyMessage();
        sendComment(QStringLiteral("跟进"));
        // The spy already holds the like, so the comment is the second entry; waiting for one
        // would return at once and last() would still be the like.
        ASSERT_TRUE(changes.wait(2)) << c.fromType;
        EXPECT_EQ(changeOf(changes.last()).place, c.place) << c.fromType;
        EXPECT_EQ(changeOf(changes.last()).change, Changed::Change::CommentAdded) << c.fromType;
        EXPECT_TRUE((RefreshFlagTool::instance().*c.flag)()) << c.fromType;
        crmNavigation()->popViewController(false);
        pump(20);
    }
    // A detail opened from no known place reports to none.
    EXPECT_EQ(RecordActions::placeOf(6), std::nullopt);
}

TEST_F(RecordDetailTest, AFailedCommentComesBackInTheBarWithItsTextAndTarget)
{
    Shape shape;
    shape.comments = {comment(QStringLiteral("c1"), person(QStringLiteral("U-5"), QStringLiteral("李雷")),
                              QStringLiteral("什么时候签约？"))};
    openDetail(shape);
    crm.failNext(QString::fromLatin1(CrmModel::kRecordCommentPath));
    ASSERT_TRUE(driver.tap(cell(table(), 1)));
    pump(20);
    sendComment(QStringLiteral("月底前"));
    ASSERT_TRUE(waitFor(CrmModel::kRecordCommentPath));
    dismissFailure();
    // The bar closes on sending and must come back after the failure with everything needed to try
    // again: the typed text, the placeholder naming the person, and index 0. No comment row is
    // added, so the rows stay at 2.
    ASSERT_TRUE(pumpUntil([this] { return screen_->replyView() != nullptr; }));
    EXPECT_EQ(screen_->replyView()->text(), QStringLiteral("月底前"));
    EXPECT_EQ(screen_->replyView()->lblPlaceholder()->text(), QStringLiteral("回复李雷:"));
    EXPECT_EQ(screen_->replyIndex(), 0);
    EXPECT_EQ(rows(), 2);
    EXPECT_FALSE(RefreshFlagTool::instance().reloadCustomRecordData());
    EXPECT_EQ(driver.toastText(), QString());
    // Sent again, it still answers the same comment.
    ASSERT_TRUE(driver.pressReturn(screen_->replyView()->textView()));
    ASSERT_TRUE(waitFor(CrmModel::kRecordCommentPath, 2));
    EXPECT_EQ(CrmModel::paramOf(sent(CrmModel::kRecordCommentPath).last()).value(QStringLiteral("toComment")).toString(),
              QStringLiteral("c1"));
    ASSERT_TRUE(pumpUntil([this] { return rows() == 3; }));
}

TEST_F(RecordDetailTest, ALikeWhoseScreenClosedDuringTheApplauseIsStillSentAndPosted)
{
    openDetail(Shape{});
    NotificationSpy likes(recordChanges());
    tapPopOut(true);
    // The screen goes while the applause is still running, before any request. Once screen_ is
    // null, the like sent when the clock moves cannot depend on the screen being alive.
    crmNavigation()->popViewController(false);
    pump(50);
    ASSERT_FALSE(screen_);
    clock_.advance(0.6);
    ASSERT_TRUE(waitFor(CrmModel::kRecordLikePath));
    ASSERT_TRUE(likes.wait());
    EXPECT_EQ(changeOf(likes.last()).recordId, kRecord);
    EXPECT_EQ(recordCast<WXClickModel>(changeOf(likes.last()).entry)->ID(), me_);
    EXPECT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
}

TEST_F(RecordDetailTest, ACommentAnsweredAfterItsScreenClosedStillPostsAndRaisesTheFlag)
{
    openDetail(Shape{});
    // In this test the name comment means this hold and hides the helper function that builds
    // comment JSON. The hold must be in place before the comment is sent, so that the answer can
    // be kept back until the screen is gone.
    FakeHold* comment = backend.hold(QString::fromLatin1(CrmModel::kRecordCommentPath));
    NotificationSpy comments(recordChanges());
    screen_->replyMessage();
    sendComment(QStringLiteral("稍后回复"));
    ASSERT_TRUE(comment->waitHeld());
    crmNavigation()->popViewController(false);
    // Releasing the answer only after the screen has been destroyed fixes the order, so the change
    // and the flag must come from something that outlives the screen.
    ASSERT_TRUE(pumpUntil([this] { return !screen_; }));
    comment->release();
    ASSERT_TRUE(comments.wait());
    EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData());
    EXPECT_EQ(changeOf(comments.last()).change, Changed::Change::CommentAdded);
    EXPECT_EQ(recordCast<WFReplyBody>(changeOf(comments.last()).entry)->replyInfo(), QStringLiteral("稍后回复"));
    EXPECT_TRUE(pumpUntil([this] { return driver.toastText().isEmpty(); }));
}

TEST_F(RecordDetailTest, DeletingTheRecordGoesBackOnlyOnceTheServiceAccepted)
{
    UIViewController* below = crmTop();
    openDetail(Shape{});
    // Held while the screen waits for the answer.
    FakeHold* deletion = backend.hold(QString::fromLatin1(CrmModel::kRecordDeletePath));
    ASSERT_TRUE(driver.tap(recordRow()->delButton()));
    ASSERT_TRUE(pumpUntil([this] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确认删除该条记录吗？"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("删除")));
    ASSERT_TRUE(deletion->waitHeld());
    // The confirmation alone does not leave the screen: with the answer held, the detail is still
    // on top. It goes back after the release, and by then the record is gone from the back end as
    // well.
    EXPECT_EQ(crmTop(), screen_.data());
    deletion->release();
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == below; }));
    EXPECT_TRUE(RefreshFlagTool::instance().reloadCustomRecordData());
    EXPECT_FALSE(crm.hasActivityRecord(kRecord));
}

TEST_F(RecordDetailTest, APictureOpensFullScreenAndASingleTapClosesIt)
{
    Shape shape;
    shape.pictures = 3;
    openDetail(shape);
    ASSERT_EQ(recordRow()->imageArray().size(), 3);
    ASSERT_TRUE(driver.tap(recordRow()->imageArray().at(1)));
    YMShowImageView* viewer = nullptr;
    // The predicate stores what it finds, so viewer is set as soon as the wait succeeds. It must
    // not be used after disappear(), which is why a QPointer watches it from then on.
    ASSERT_TRUE(pumpUntil([&] { return (viewer = driver.find<YMShowImageView>()) != nullptr; }));
    // It opens at the tapped picture, over a black cover of the screen.
    EXPECT_EQ(viewer->page(), 1);
    // Counted while the viewer is open, so the cover is included. One view fewer afterwards shows
    // that the cover was removed along with the viewer.
    const int views = int(screen_->view()->subviews().size());
    QPointer<YMShowImageView> shown(viewer);
    viewer->disappear();
    ASSERT_TRUE(pumpUntil([&] { return shown.isNull(); }));
    pump(50);
    EXPECT_EQ(int(screen_->view()->subviews().size()), views - 1);
}

TEST_F(RecordDetailTest, AFailedLikeLeavesTheRecordUnlikedAndNoPanel)
{
    openDetail(Shape{});
    crm.failNext(QString::fromLatin1(CrmModel::kRecordLikePath));
    NotificationSpy likes(recordChanges());
    tapPopOut(true);
    // The clock must pass the applause first, or the request that is meant to fail would never be
    // sent.
    clock_.advance(0.6);
    ASSERT_TRUE(waitFor(CrmModel::kRecordLikePath));
    dismissFailure();
    // The liked state, the likes row and the reported change all depend on the service accepting
    // the like, so after a failure the record looks as it did before the tap.
    EXPECT_FALSE(body()->isFavour());
    EXPECT_EQ(rows(), 1);
    EXPECT_EQ(likes.count(), 0);
    EXPECT_EQ(driver.toastText(), QString());
}

TEST_F(RecordDetailTest, ThePlaceOpensItsSinglePlaceMap)
{
    openDetail(Shape{});
    ASSERT_TRUE(driver.tap(recordRow()->locationLbl()));
    auto* map = crmTopIs<ZQCustomerMapViewController>();
    ASSERT_NE(map, nullptr);
    ASSERT_TRUE(map->location);
    // The map gets its place from the record: name, latitude and longitude must match the body's
    // values, not those of the customer it belongs to.
    EXPECT_EQ(map->location->AddrName(), body()->addrName());
    EXPECT_EQ(map->location->Lat(), body()->addrLat());
    EXPECT_EQ(map->location->Lng(), body()->addrLng());
}

TEST_F(RecordDetailTest, ThePopOutOpensOnTheFirstTapAndClosesOnTheSecondOrWhenScrolled)
{
    openDetail(Shape{});
    ASSERT_TRUE(driver.tap(recordRow()->replyBtn()));
    pump(20);
    EXPECT_TRUE(screen_->operationView()->shouldShowed());
    // The same button opens and closes the pop-out, so after two taps it is closed and a third
    // opens it again. Scrolling must then close it, and the scroll is reported to the screen
    // directly, without moving the table.
    ASSERT_TRUE(driver.tap(recordRow()->replyBtn()));
    pump(20);
    EXPECT_FALSE(screen_->operationView()->shouldShowed());
    ASSERT_TRUE(driver.tap(recordRow()->replyBtn()));
    pump(20);
    screen_->scrollViewDidScroll(table());
    EXPECT_FALSE(screen_->operationView()->shouldShowed());
}

} // namespace
