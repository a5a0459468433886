// A record row of the detail screens' timeline as a user meets it: taps on
// comments, pictures, the fold button, the text, the place, the poster and
// the source line; the like and comment pop-out; comments and answers; the
// deletion of comments and records; the deal's status guard; and what the
// record detail screen reports back.
#include "DetailRowsTest.h"

#include "NotificationSpy.h"
#include "detail/WXTHModel.h"
#include "fieldwork/ZQCustomerMapViewController.h"
#include "foundation/NotificationCenter.h"
#include "kits/crmrequests/ZQCRMTool.h"
#include "kits/timeline/BZVoiceBubble.h"
#include "kits/timeline/WFPopView.h"
#include "kits/timeline/WFReplyBody.h"
#include "kits/timeline/YMReplyInputView.h"
#include "kits/timeline/YMShowImageView.h"
#include "profile/ZQProfileViewController.h"
#include "records/WXClickModel.h"
#include "records/ZQCustomerModel.h"
#include "records/ZQDRInfoResult.h"
#include "recordscreens/ZQRecordDetailController.h"
#include "routes/Events.h"
#include "ui/UIImage.h"
#include "ui/UILabel.h"
#include "ui/UINavigationItem.h"
#include "ui/UIWindow.h"

#include <QPointer>
#include <gtest/gtest.h>

namespace {

// The routes by which a like, a comment and the two deletions leave the timeline. A test taps a
// row, looks up the request on one of these paths, and compares the rows once the answer is in.
// Holding or failing an answer on a path lets a test look at the time in between or at a refusal.
// Counts start at the last clearLog.
const char* const kLike = CrmModel::kRecordLikePath;
const char* const kComment = CrmModel::kRecordCommentPath;
const char* const kDeleteComment = CrmModel::kRecordDeleteCommentPath;
const char* const kDelete = CrmModel::kRecordDeletePath;

// Adds the row gestures that several tests repeat. They return false when a step fails, so that
// the test can assert on them with its own trace. A gesture ends with the tap or the pressed
// button; waiting for the request and its answer is left to the test.
class DetailRowsTests : public DetailRowsTest {
protected:
    // Opens the pop-out of record `id` with a finger on its reply button.
    bool openPopOut(DetailFrame* screen, const QString& id)
    {
        // The cell is looked up by record ID at the moment of use, because rows are rebuilt and a
        // cell kept from earlier may show another record.
        YMTableViewCell* cell = cellOf(screen, id);
        return cell && driver.tap(cell->replyBtn()) &&
               pumpUntil([&] { return screen->operationView()->shouldShowed(); });
    }
    // Opens the pop-out first, so it must be closed beforehand: a tap on the reply button of an
    // open one closes it. The request may follow later, as a like waits for the applause.
    bool tapLike(DetailFrame* screen, const QString& id)
    {
        return openPopOut(screen, id) && driver.tap(screen->operationView()->likeButton());
    }
    // Needs an input that is already open, from the pop-out or from a tapped comment, and reports
    // false without one.
    bool sendComment(DetailFrame* screen, const QString& text)
    {
        if (!screen->replyView)
            return false;
        // The pointer is taken once, since sending may clear the screen's replyView.
        YMReplyInputView* input = screen->replyView;
        input->setText(text);
        input->sendButtonPressed();
        pump(20);
        return true;
    }
    // Answers the confirmation with the button given, by default the one that deletes. It does not
    // fit a deal whose status refuses the deletion, because no alert comes up there.
    bool deleteRecordOf(DetailFrame* screen, const QString& id,
                        const QString& button = QStringLiteral("删除"))
    {
        YMTableViewCell* cell = cellOf(screen, id);
        return cell && driver.tap(cell->delButton()) &&
               pumpUntil([&] { return driver.topAlert() != nullptr; }) &&
               driver.answerAlert(button);
    }
    // The request layer's alert of a refusal (it goes by itself).
    bool dismissError()
    {
        // The alert has to appear first and then go without a tap; 8000 leaves it time for that.
        // Later steps ask for the top alert and would otherwise meet this one.
        return pumpUntil([&] { return driver.topAlert() != nullptr; }) &&
               pumpUntil([&] { return driver.topAlert() == nullptr; }, 8000);
    }
    // Counts the inputs in the whole view tree and not just the one in replyView, so a second
    // input left behind would be noticed.
    static int inputsOn(DetailFrame* screen)
    {
        return int(screen->view()->findChildren<YMReplyInputView*>().size());
    }
};

TEST_F(DetailRowsTests, AnOwnCommentAsksToDeleteAnotherOpensOneAnswerInput)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        DetailFrame* screen = openRows(kind, QStringLiteral("k%1").arg(kind));
        ASSERT_NE(screen, nullptr);
        // Drops the requests made by opening the screen, so the sum at the end of the round counts
        // what the taps sent.
        backend.clearLog();
        // A comment tap closes the pop-out.
        ASSERT_TRUE(openPopOut(screen, QStringLiteral("r1")));
        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("我的评论")));
        EXPECT_FALSE(screen->operationView()->shouldShowed());
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("删除评论？"));
        EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("确定")));
        EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("取消")));
        EXPECT_EQ(screen->replyView, nullptr);
        // replyIndex is the place of the comment within its record, counted from zero: 我的评论 is 0
        // and 张三的评论 is 1. Without a comment in hand it is -1.
        EXPECT_EQ(screen->replyIndex, 0);
        if (kind == 0)
            ScreenDriver::screenshot(QStringLiteral("detail-rows-comment-sheet.png"));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
        EXPECT_EQ(screen->replyIndex, -1);

        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
        ASSERT_NE(screen->replyView, nullptr);
        EXPECT_EQ(driver.topAlert(), nullptr);
        // Opened at the foot of the screen, it rides on the keyboard: lifted
        // by the keyboard's height once, its frame staying at the foot.
        const double foot = screen->view()->frame().height() - 44;
        EXPECT_EQ(screen->replyView->frame(), QRectF(0, foot, 320, 44));
        EXPECT_EQ(screen->replyView->transform().dy(), -screen->replyView->keyboardHeight());
        EXPECT_EQ(screen->replyView->geometry().y(), int(foot - screen->replyView->keyboardHeight()));
        EXPECT_EQ(screen->replyView->lblPlaceholder()->text(), QStringLiteral("回复张三:"));
        EXPECT_EQ(screen->replyIndex, 1);
        if (kind == 0)
            ScreenDriver::screenshot(QStringLiteral("detail-rows-answer-input.png"));
        // Another colleague's comment while it is open: still the one input.
        screen->rowActions().clickRichText(pathOf(screen, QStringLiteral("r2")), 0);
        EXPECT_EQ(inputsOn(screen), 1);
        EXPECT_EQ(screen->replyView->lblPlaceholder()->text(), QStringLiteral("回复张三:"));
        // A tap beside the input closes it and forgets the comment, without sending.
        ASSERT_TRUE(driver.tap(screen->replyView->tapView()));
        ASSERT_TRUE(pumpUntil([&] { return screen->replyView == nullptr; }));
        EXPECT_EQ(screen->replyIndex, -1);

        // A long press does nothing.
        ASSERT_TRUE(driver.longPress(
            commentLine(cellOf(screen, QStringLiteral("r1")), QStringLiteral("张三的评论"))));
        // Gives a sheet or an input that a long press might open the time to show itself.
        pump(100);
        EXPECT_EQ(driver.topAlert(), nullptr);
        EXPECT_EQ(screen->replyView, nullptr);
        // The round cancels or closes whatever it opened, so neither route may have been used.
        EXPECT_EQ(sentTo(kDeleteComment) + sentTo(kComment), 0);
    }
}

TEST_F(DetailRowsTests, APictureOpensTheViewerAtItsPageAndATapFadesItOut)
{
    DetailFrame* screen = openRows(2, QStringLiteral("p1"));
    ASSERT_NE(screen, nullptr);
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r2"));
    ASSERT_NE(cell, nullptr);
    ASSERT_EQ(cell->imageArray().size(), 2);
    EXPECT_EQ(cell->imageArray().at(1)->tag(), 10000);
    // Taps the second picture; the viewer's page counts from zero and is therefore 1.
    ASSERT_TRUE(driver.tap(cell->imageArray().at(1)));
    // The viewer may be deleted while it fades. A QPointer turns null then, where a plain pointer
    // would dangle in the wait below.
    QPointer<YMShowImageView> viewer;
    ASSERT_TRUE(pumpUntil([&] {
        viewer = qobject_cast<YMShowImageView*>(
            driver.findFirst([](UIView* v) { return qobject_cast<YMShowImageView*>(v); }));
        return viewer != nullptr;
    }));
    EXPECT_EQ(viewer->page(), 1);
    QPointer<UIView> black;
    // The backdrop is a view of its own beside the viewer and has no accessor, so it is recognised
    // by its size and colour.
    for (UIView* view : screen->view()->subviews())
        if (view->frame() == screen->view()->bounds() &&
            view->backgroundColor() == QColor(Qt::black))
            black = view;
    ASSERT_NE(black, nullptr);
    ScreenDriver::screenshot(QStringLiteral("detail-rows-picture-viewer.png"));
    ASSERT_TRUE(driver.tap(viewer));
    // Both parts have to be gone, either deleted or taken out of their superview.
    ASSERT_TRUE(pumpUntil(
        [&] { return (!viewer || !viewer->superview()) && (!black || !black->superview()); }));
}

TEST_F(DetailRowsTests, FoldingChangesOnlyThatRowsHeightAlsoAfterADeletion)
{
    DetailFrame* screen = openRows(1, QStringLiteral("f1"));
    ASSERT_NE(screen, nullptr);
    // Asks the screen the way the table does, with the path found anew at each call, so the
    // answers stay right after the rows have moved.
    auto height = [&](const char* id) {
        return screen->heightForRowAtIndexPath(screen->tableView(),
                                               pathOf(screen, QString::fromLatin1(id)));
    };
    // The heights before the tap are the measure: r2 must grow and r1 must stay as it is, at once
    // and after the deletion.
    const double r1 = height("r1");
    const double r2 = height("r2");
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r2"));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->foldButton()->currentTitle(), QStringLiteral("全文"));
    ASSERT_TRUE(driver.tap(cell->foldButton()));
    pump(50);
    const double unfolded = height("r2");
    EXPECT_GT(unfolded, r2);
    EXPECT_EQ(height("r1"), r1);
    EXPECT_EQ(cellOf(screen, QStringLiteral("r2"))->foldButton()->currentTitle(),
              QStringLiteral("收起"));
    ScreenDriver::screenshot(QStringLiteral("detail-rows-unfolded.png"));
    // The deletion of another record rebuilds the days from the same rows.
    ASSERT_TRUE(deleteRecordOf(screen, QStringLiteral("r3")));
    // pathOf gives a negative section for a record that is no longer on the timeline.
    ASSERT_TRUE(pumpUntil([&] { return pathOf(screen, QStringLiteral("r3")).section < 0; }));
    // The unfolded height has to survive, so the fold state must not be lost when the days are put
    // together again.
    EXPECT_EQ(height("r2"), unfolded);
    EXPECT_EQ(height("r1"), r1);
}

TEST_F(DetailRowsTests, ASecondVoiceClipStopsTheFirstTheSameOneNothing)
{
    DetailFrame* screen = openRows(0, QStringLiteral("v1"));
    ASSERT_NE(screen, nullptr);
    const QColor idle = QColor(QStringLiteral("#b5d15e"));
    auto* first = new BZVoiceBubble(QRectF(0, 0, 80, 30));
    auto* second = new BZVoiceBubble(QRectF(0, 0, 80, 30));
    screen->view()->addSubview(first);
    screen->view()->addSubview(second);
    // Red is a marker. A bubble that stop sets back to idle loses it, so the colour tells whether
    // the screen touched the bubble.
    first->setBackgroundColor(Qt::red);
    screen->rowActions().stop(first);
    // The same clip a second time must not be reset: the bubble stays red and remains the current
    // one.
    screen->rowActions().stop(first);
    EXPECT_EQ(first->backgroundColor(), QColor(Qt::red));
    EXPECT_EQ(screen->iVoiceBubble, first);
    // The new clip sets the earlier bubble back to the idle colour and takes its place in
    // iVoiceBubble.
    screen->rowActions().stop(second);
    EXPECT_EQ(first->backgroundColor(), idle);
    EXPECT_EQ(screen->iVoiceBubble, second);
}

TEST_F(DetailRowsTests, TheTextThePlaceThePosterAndTheSourceOpenTheirScreens)
{
    // The record's text opens the detail as a selection does.
    const struct {
        int kind;
        const char* label;
        unsigned fromType;
    } texts[] = {{0, "客户", 1}, {1, "生意", 2}, {2, "联系人", 3}};
    for (const auto& t : texts) {
        SCOPED_TRACE(t.kind);
        DetailFrame* screen = openRows(t.kind, QStringLiteral("j%1").arg(t.kind));
        ASSERT_NE(screen, nullptr);
        YMTableViewCell* cell = cellOf(screen, QStringLiteral("r1"));
        ASSERT_NE(cell, nullptr);
        ASSERT_FALSE(cell->ymShuoshuoArray().isEmpty());
        // The tap goes to the text itself and not to the row, as the text view takes it before the
        // table can select anything.
        ASSERT_TRUE(driver.tap(cell->ymShuoshuoArray().first()));
        auto* detail = crmTopIs<ZQRecordDetailController>();
        ASSERT_NE(detail, nullptr);
        EXPECT_EQ(detail->fromType, t.fromType);
        EXPECT_EQ(detail->messageData->messageBody()->fromLabel(), QString::fromUtf8(t.label));
        EXPECT_EQ(detail->messageData->messageBody()->posterID(), "r1");
    }
    // The place, with and without a name.
    const struct {
        const char* id;
        const char* title;
        const char* address;
    } places[] = {{"r1", "星河大厦", "上海市浦东新区世纪大道1号"}, {"r3", "位置", "无名之地"}};
    for (const auto& p : places) {
        SCOPED_TRACE(p.id);
        DetailFrame* screen = openRows(2, QStringLiteral("m%1").arg(p.id));
        ASSERT_NE(screen, nullptr);
        YMTableViewCell* cell = cellOf(screen, QString::fromLatin1(p.id));
        ASSERT_NE(cell, nullptr);
        ASSERT_TRUE(driver.tap(cell->locationLbl()));
        auto* map = crmTopIs<ZQCustomerMapViewController>();
        ASSERT_NE(map, nullptr);
        EXPECT_EQ(map->location->Address(), QString::fromUtf8(p.address));
        // Turns the expected title back into the expected name: 星河大厦 stays, 位置 becomes an empty
        // text.
        EXPECT_EQ(map->location->AddrName(), QString::fromUtf8(p.title) == QStringLiteral("位置")
                                                 ? QString()
                                                 : QString::fromUtf8(p.title));
        EXPECT_EQ(map->navigationItem()->title(), QString::fromUtf8(p.title));
        // Coordinates are checked for r1 alone, as numbers given as text.
        if (QString::fromLatin1(p.id) == QStringLiteral("r1")) {
            EXPECT_EQ(map->location->Lat(), "31.2");
            EXPECT_EQ(map->location->Lng(), "121.5");
        }
    }
    // The poster's name opens the profile of that user.
    DetailFrame* screen = openRows(1, QStringLiteral("n1"));
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(driver.tap(cellOf(screen, QStringLiteral("r2"))->userNameLbl()));
    auto* profile = crmTopIs<ZQProfileViewController>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userID(), "u2");
    // The customer's source line: "1", "2", "4" open the object, others nothing.
    screen = openRows(0, QStringLiteral("s1"));
    ASSERT_NE(screen, nullptr);
    YMButton* origin = cellOf(screen, QStringLiteral("r1"))->fromButton();
    ASSERT_NE(origin, nullptr);
    EXPECT_EQ(origin->currentTitle(), QStringLiteral("大单"));
    ASSERT_TRUE(driver.tap(origin));
    auto* deal = crmTopIs<ZQBusinessDetailViewController>();
    ASSERT_NE(deal, nullptr);
    EXPECT_EQ(deal->ID, "d5");
    // Types "37" and "3" have no screen to open and are expected to leave the timeline on top.
    const struct {
        const char* type;
        const char* opens;
    } sources[] = {{"1", "ZQCustomerDetailViewController"},
                   {"2", "ZQContactDetailViewController"},
                   {"4", "ZQBusinessDetailViewController"},
                   {"37", ""},
                   {"3", ""}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.type);
        screen = openRows(0, QStringLiteral("s1"));
        ASSERT_NE(screen, nullptr);
        // The handler reads the object's ID and type from the button it is given, so a button
        // outside the screen is enough to go through the types. It lives on the stack and has no
        // parent.
        YMButton button;
        button.setObjID(QStringLiteral("o7"));
        button.setObjType(QString::fromLatin1(s.type));
        screen->rowActions().showFormInfo(&button);
        pump(100);
        // An empty class name in the table means that nothing opens; the pause before it gives a
        // wrong push time to happen.
        if (!*s.opens) {
            EXPECT_EQ(crmTop(), screen);
            continue;
        }
        auto* opened = qobject_cast<DetailFrame*>(crmTop());
        ASSERT_NE(opened, nullptr);
        // Compares the exact class, since the cast to DetailFrame succeeds for the customer, deal
        // and contact screens alike.
        EXPECT_STREQ(opened->metaObject()->className(), s.opens);
        EXPECT_EQ(opened->ID, "o7");
    }
}

TEST_F(DetailRowsTests, ThePopOutOpensBesideTheReplyButtonAndASecondTapOnlyClosesIt)
{
    DetailFrame* screen = openRows(0, QStringLiteral("o1"));
    ASSERT_NE(screen, nullptr);
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r2"));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver.tap(cell->replyBtn()));
    WFPopView* pop = screen->operationView();
    // shouldShowed can be true while the pop-out is still growing, so the full width is awaited
    // too before its frame is measured.
    ASSERT_TRUE(pumpUntil(
        [&] { return pop->shouldShowed() && pop->frame().width() == WFPopView::kWidth; }));
    // The pop-out belongs to the table and scrolls with it, so its frame is in the table's
    // coordinates.
    EXPECT_EQ(pop->superview(), screen->tableView());
    EXPECT_EQ(pop->frame().size(), QSizeF(156, 39));
    // Its right edge reaches 8 past the left edge of the reply button: with the button at x 270 it
    // would end at 278 and, being 156 wide, begin at 122.
    EXPECT_DOUBLE_EQ(pop->frame().right(), cell->replyBtn()->frame().x() + 8);
    // The screen remembers the row of the pop-out here; the like and the comment chosen in it have
    // to reach that row.
    EXPECT_EQ(screen->selectedIndexPath, pathOf(screen, QStringLiteral("r2")));
    ScreenDriver::screenshot(QStringLiteral("detail-rows-pop-out.png"));
    ASSERT_TRUE(driver.tap(cell->replyBtn()));
    ASSERT_TRUE(pumpUntil([&] { return !pop->shouldShowed(); }));
    // Waits on to see that the tap that closed the pop-out doesn't open it again.
    pump(300);
    EXPECT_FALSE(pop->shouldShowed());
    // After closing, the next tap opens it as the first did, so the state has been put back fully.
    ASSERT_TRUE(driver.tap(cellOf(screen, QStringLiteral("r2"))->replyBtn()));
    EXPECT_TRUE(pumpUntil([&] { return pop->shouldShowed(); }));
}

TEST_F(DetailRowsTests, ALikeAppearsAfterTheApplauseAndTheReplyATakeBackRemovesTheOwnEntry)
{
    DetailFrame* screen = openRows(0, QStringLiteral("l1"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // Listens from before the first like to the end of the test, where the collected entries are
    // searched.
    NotificationSpy all{QString()};
    // r2 folded open: a like refolds its own row only.
    rowOf(screen, QStringLiteral("r2"))->setFoldOrNot(false);
    rowOf(screen, QStringLiteral("r1"))->setFoldOrNot(false);
    // The first like's answer is held while the wait is looked at.
    FakeHold* like = backend.hold(QString::fromLatin1(kLike));
    ASSERT_TRUE(tapLike(screen, QStringLiteral("r1")));
    // The applause is on the screen while no request has gone out yet; the like is sent after it.
    EXPECT_NE(screen->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    EXPECT_EQ(sentTo(kLike), 0);
    ASSERT_TRUE(like->waitHeld());
    EXPECT_EQ(sentTo(kLike), 1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("加载中…"));
    // The list is still empty while the answer is held: the own entry appears with the service's
    // yes and not with the tap.
    EXPECT_TRUE(likers(screen, QStringLiteral("r1")).isEmpty());
    EXPECT_EQ(param(kLike, "ID"), "r1");
    EXPECT_EQ(param(kLike, "cancel"), "0");
    like->release();
    ASSERT_TRUE(pumpUntil([&] { return !likers(screen, QStringLiteral("r1")).isEmpty(); }));
    ASSERT_TRUE(loaded());
    EXPECT_EQ(likers(screen, QStringLiteral("r1")), QStringList{QStringLiteral("王经理")});
    EXPECT_TRUE(rowOf(screen, QStringLiteral("r1"))->hasFavour());
    // r1 was opened above and is folded again by its like, while r2 stays open. A full rebuild of
    // the rows would have folded both.
    EXPECT_TRUE(rowOf(screen, QStringLiteral("r1"))->foldOrNot());
    EXPECT_FALSE(rowOf(screen, QStringLiteral("r2"))->foldOrNot());
    EXPECT_GT(rowOf(screen, QStringLiteral("r1"))->favourHeight(), 0);
    // The next pop-out on that row shows the liked picture.
    ASSERT_TRUE(openPopOut(screen, QStringLiteral("r1")));
    EXPECT_EQ(screen->operationView()->likeButton()->imageForState(UIControl::StateNormal).name(),
              QStringLiteral("btn_img_110_h"));
    // Taking it back: no applause, "cancel" "1", the own entry gone.
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    EXPECT_EQ(screen->view()->viewWithTag(ZQCRMTool::kApplaudTag), nullptr);
    // Counts are running totals since clearLog, so the take-back is the second request on the like
    // route, and the two further ones are the third and fourth.
    ASSERT_TRUE(answered(kLike, 2));
    EXPECT_EQ(param(kLike, "cancel"), "1");
    ASSERT_TRUE(pumpUntil([&] { return likers(screen, QStringLiteral("r1")).isEmpty(); }));
    EXPECT_FALSE(rowOf(screen, QStringLiteral("r1"))->hasFavour());
    // r3 is liked by 张三 and the manager: the manager's entry goes.
    ASSERT_TRUE(openPopOut(screen, QStringLiteral("r3")));
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    ASSERT_TRUE(answered(kLike, 3));
    // Taking back removes the user's own entry wherever it stands and leaves 张三, who liked the
    // record too.
    ASSERT_TRUE(pumpUntil([&] {
        return likers(screen, QStringLiteral("r3")) == QStringList{QStringLiteral("张三")};
    }));
    // Liked but without an own entry: the list stays, the row is not liked.
    const auto r3 = bodyOf(screen, QStringLiteral("r3"));
    // The liked state sits in the record as well as in its row. Both are set by hand, so the next
    // tap is a take-back although the list holds 张三 alone.
    r3->setIsFavour(true);
    rowOf(screen, QStringLiteral("r3"))->setHasFavour(true);
    ASSERT_TRUE(openPopOut(screen, QStringLiteral("r3")));
    ASSERT_TRUE(driver.tap(screen->operationView()->likeButton()));
    ASSERT_TRUE(answered(kLike, 4));
    // Nothing changes in the list here, so the flag of the row is the sign that the answer has
    // been handled.
    ASSERT_TRUE(pumpUntil([&] { return !rowOf(screen, QStringLiteral("r3"))->hasFavour(); }));
    EXPECT_EQ(likers(screen, QStringLiteral("r3")), QStringList{QStringLiteral("张三")});
    EXPECT_FALSE(r3->isFavour());
    // The timeline tells no one of its own likes.
    for (const auto& entry : all.entries()) {
        EXPECT_FALSE(entry.name.endsWith(QStringLiteral("Noti"))) << entry.name.toStdString();
        EXPECT_NE(entry.name, Events::nameOf<Events::RecordChanged>());
    }
}

TEST_F(DetailRowsTests, AFailedLikeChangesNothingAndHidesTheOverlay)
{
    DetailFrame* screen = openRows(2, QStringLiteral("lf"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // Makes the next request on the like route fail; the tap follows at once so that no other like
    // can use it up.
    crm.failNext(QString::fromLatin1(kLike));
    ASSERT_TRUE(tapLike(screen, QStringLiteral("r1")));
    ASSERT_TRUE(answered(kLike));
    ASSERT_TRUE(dismissError());
    ASSERT_TRUE(loaded());
    // List, row and record have to agree on the old state, since a like left in one of them would
    // turn the next tap into a take-back.
    EXPECT_TRUE(likers(screen, QStringLiteral("r1")).isEmpty());
    EXPECT_FALSE(rowOf(screen, QStringLiteral("r1"))->hasFavour());
    EXPECT_FALSE(bodyOf(screen, QStringLiteral("r1"))->isFavour());
}

TEST_F(DetailRowsTests, CommentsFromThePopOutAndAnswersShowWithTheirAuthors)
{
    for (int kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        DetailFrame* screen = openRows(kind, QStringLiteral("c%1").arg(kind));
        ASSERT_NE(screen, nullptr);
        backend.clearLog();
        ASSERT_TRUE(openPopOut(screen, QStringLiteral("r2")));
        // The pop-out's second button opens the input for the record as a whole, so the
        // placeholder names nobody.
        ASSERT_TRUE(driver.tap(screen->operationView()->replyButton()));
        ASSERT_TRUE(pumpUntil([&] { return screen->replyView != nullptr; }));
        EXPECT_EQ(screen->replyView->lblPlaceholder()->text(), QStringLiteral("评论..."));
        // An empty text is not sent; the input stays.
        screen->replyView->sendButtonPressed();
        pump(50);
        EXPECT_EQ(sentTo(kComment), 0);
        ASSERT_NE(screen->replyView, nullptr);
        // Both long rows open: the comment refolds its own only.
        rowOf(screen, QStringLiteral("r2"))->setFoldOrNot(false);
        rowOf(screen, QStringLiteral("r1"))->setFoldOrNot(false);
        ASSERT_TRUE(sendComment(screen, QStringLiteral("好")));
        ASSERT_TRUE(answered(kComment));
        // The refolded row is the sign that the comment's answer has been handled; r1 then shows
        // that its fold state was left alone.
        ASSERT_TRUE(pumpUntil([&] { return rowOf(screen, QStringLiteral("r2"))->foldOrNot(); }));
        EXPECT_FALSE(rowOf(screen, QStringLiteral("r1"))->foldOrNot());
        EXPECT_EQ(param(kComment, "ID"), "r2");
        EXPECT_EQ(param(kComment, "content"), QStringLiteral("好"));
        // A plain comment leaves the toComment key out altogether instead of sending it empty. The
        // answer further down carries m2, the ID of the comment it answers, not that of its
        // author.
        EXPECT_FALSE(CrmModel::paramOf(backend.requestsTo(QString::fromLatin1(kComment)).last())
                         .contains(QStringLiteral("toComment")));
        ASSERT_TRUE(
            pumpUntil([&] { return commentsShown(screen, QStringLiteral("r2")).size() == 2; }));
        EXPECT_EQ(commentsShown(screen, QStringLiteral("r2")).last(), QStringLiteral("王经理: 好"));
        // An answer names the answered author.
        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
        ASSERT_TRUE(sendComment(screen, QStringLiteral("好")));
        ASSERT_TRUE(answered(kComment, 2));
        EXPECT_EQ(param(kComment, "toComment"), "m2");
        EXPECT_EQ(param(kComment, "ID"), "r1");
        // r1 starts with two comments, so the answer makes three; r2 started with one and reached
        // two above.
        ASSERT_TRUE(
            pumpUntil([&] { return commentsShown(screen, QStringLiteral("r1")).size() == 3; }));
        EXPECT_EQ(commentsShown(screen, QStringLiteral("r1")).last(),
                  QStringLiteral("王经理回复张三: 好"));
        EXPECT_EQ(screen->replyIndex, -1);
        // The service keeps them: the next summary shows them.
        if (kind == 0) {
            // Looks at the fake service's own copy, which shows that the comment was stored and
            // not merely drawn on the screen.
            EXPECT_EQ(crm.timelineRecord(QStringLiteral("r1"))
                          .value(QStringLiteral("Comment"))
                          .toArray()
                          .size(),
                      3);
        }
    }
}

TEST_F(DetailRowsTests, AFailedCommentComesBackInTheInputWithItsTextAndTarget)
{
    DetailFrame* screen = openRows(1, QStringLiteral("cf"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // The failure is armed before the input opens and hits the first comment sent.
    crm.failNext(QString::fromLatin1(kComment));
    ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
    ASSERT_TRUE(sendComment(screen, QStringLiteral("晚点回复")));
    ASSERT_TRUE(answered(kComment));
    ASSERT_TRUE(dismissError());
    // The input had closed with the sending and is opened again after the refusal, so the text
    // needn't be typed twice.
    ASSERT_TRUE(pumpUntil([&] { return screen->replyView != nullptr; }));
    EXPECT_EQ(screen->replyView->text(), QStringLiteral("晚点回复"));
    EXPECT_EQ(screen->replyView->lblPlaceholder()->text(), QStringLiteral("回复张三:"));
    // The failed answer must not have been added to the row: still the two comments from the
    // start.
    EXPECT_EQ(commentsShown(screen, QStringLiteral("r1")).size(), 2);
    ASSERT_TRUE(sendComment(screen, QStringLiteral("晚点回复")));
    ASSERT_TRUE(answered(kComment, 2));
    // The second try goes to the same comment, so the target came back together with the text.
    EXPECT_EQ(param(kComment, "toComment"), "m2");
    ASSERT_TRUE(pumpUntil([&] { return commentsShown(screen, QStringLiteral("r1")).size() == 3; }));
}

TEST_F(DetailRowsTests, DeletingACommentAsksUnderTheScreensWaitText)
{
    // The customer screen shows the general wait text, the deal and the contact one of their own
    // for a deletion.
    const struct {
        int kind;
        const char* wait;
    } cases[] = {{0, "加载中…"}, {1, "删除中"}, {2, "删除中"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        DetailFrame* screen = openRows(c.kind, QStringLiteral("dc%1").arg(c.kind));
        ASSERT_NE(screen, nullptr);
        backend.clearLog();
        // Held while the wait text is looked at.
        FakeHold* deletion = backend.hold(QString::fromLatin1(kDeleteComment));
        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("我的评论")));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        // The comment in hand is forgotten on the confirmation, before the answer is in; the
        // deletion has to carry its own target from then on.
        EXPECT_EQ(screen->replyIndex, -1);
        ASSERT_TRUE(deletion->waitHeld());
        EXPECT_EQ(sentTo(kDeleteComment), 1);
        EXPECT_EQ(driver.toastText(), QString::fromUtf8(c.wait));
        EXPECT_EQ(param(kDeleteComment, "ID"), "m1");
        deletion->release();
        ASSERT_TRUE(
            pumpUntil([&] { return commentsShown(screen, QStringLiteral("r1")).size() == 1; }));
        ASSERT_TRUE(loaded());
        // Removes m1 alone. The colleague's comment moves up to the first place, which is why a
        // remembered position would no longer fit.
        EXPECT_EQ(commentsShown(screen, QStringLiteral("r1")),
                  QStringList{QStringLiteral("张三: 张三的评论")});
    }
}

TEST_F(DetailRowsTests, DeletingARecordAsksAndTakesALoneDaysHeaderWithIt)
{
    DetailFrame* screen = openRows(2, QStringLiteral("dr"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // r1 and r2 share the day 2016-03-08, r3 stands alone on 2016-03-07: two headers over three
    // records.
    ASSERT_EQ(screen->timeline().sections.size(), 2);
    // "取消" sends nothing.
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r1"));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(cell->delButton()));
    // r2 may not be deleted by this user, and its button is hidden instead of answering with a
    // refusal.
    EXPECT_FALSE(ScreenDriver::isShown(cellOf(screen, QStringLiteral("r2"))->delButton()));
    ASSERT_TRUE(driver.tap(cellOf(screen, QStringLiteral("r1"))->delButton()));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    EXPECT_EQ(driver.alertTitle(), QStringLiteral("提示"));
    EXPECT_EQ(driver.alertMessage(), QStringLiteral("确认删除该条记录吗？"));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("取消")));
    EXPECT_TRUE(driver.alertButtons().contains(QStringLiteral("删除")));
    ScreenDriver::screenshot(QStringLiteral("detail-rows-delete-alert.png"));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("取消")));
    // Leaves time for a request that should not come, then checks the count.
    pump(100);
    EXPECT_EQ(sentTo(kDelete), 0);
    // A record of a day with another keeps the header.
    FakeHold* deletion = backend.hold(QString::fromLatin1(kDelete));
    ASSERT_TRUE(deleteRecordOf(screen, QStringLiteral("r1")));
    ASSERT_TRUE(deletion->waitHeld());
    EXPECT_EQ(sentTo(kDelete), 1);
    EXPECT_EQ(driver.toastText(), QStringLiteral("删除中"));
    EXPECT_EQ(param(kDelete, "ID"), "r1");
    deletion->release();
    ASSERT_TRUE(pumpUntil([&] { return pathOf(screen, QStringLiteral("r1")).section < 0; }));
    // r2 still needs the header of 2016-03-08, so both days remain over two records.
    EXPECT_EQ(screen->timeline().sections, (QStringList{"2016-03-08", "2016-03-07"}));
    EXPECT_EQ(screen->timeline().contentDataSource.size(), 2);
    // The lone record of its day takes the header.
    ASSERT_TRUE(deleteRecordOf(screen, QStringLiteral("r3")));
    ASSERT_TRUE(pumpUntil([&] { return pathOf(screen, QStringLiteral("r3")).section < 0; }));
    // With r3 its day loses the last record, and the header has to go along; a header over an
    // empty section would shift the paths of the rows.
    EXPECT_EQ(screen->timeline().sections, QStringList{"2016-03-08"});
    ASSERT_TRUE(loaded());
    // The record is gone from the fake service as well, so a new summary would not bring it back.
    EXPECT_FALSE(crm.timelineRecord(QStringLiteral("r1")).contains(QStringLiteral("ID")));
}

TEST_F(DetailRowsTests, FailuresAndTheServicesRefusalsKeepTheRows)
{
    DetailFrame* screen = openRows(0, QStringLiteral("rf"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // The service refuses a record that is not deletable and another's comment.
    bodyOf(screen, QStringLiteral("r2"))->setCanDel(true);
    screen->tableView()->reloadData();
    ASSERT_TRUE(deleteRecordOf(screen, QStringLiteral("r2")));
    ASSERT_TRUE(answered(kDelete));
    ASSERT_TRUE(dismissError());
    // Entry 1 of r1 is 张三's comment. Given the user's own ID it passes for an own comment on the
    // screen, and a tap asks to delete it, but the service knows whose it is.
    const auto m2 =
        recordCast<WFReplyBody>(bodyOf(screen, QStringLiteral("r1"))->posterReplies()->at(1));
    m2->setReplyID(me);
    ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
    ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
    ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
    ASSERT_TRUE(answered(kDeleteComment));
    ASSERT_TRUE(dismissError());
    // A failing route.
    crm.failNext(QString::fromLatin1(kDelete));
    ASSERT_TRUE(deleteRecordOf(screen, QStringLiteral("r1")));
    // The second request on this route, as the refused deletion of r2 was the first.
    ASSERT_TRUE(answered(kDelete, 2));
    ASSERT_TRUE(dismissError());
    ASSERT_TRUE(loaded());
    // After two refusals and one failure the timeline still has its three records and r1 its two
    // comments.
    EXPECT_EQ(screen->timeline().contentDataSource.size(), 3);
    EXPECT_EQ(commentsShown(screen, QStringLiteral("r1")).size(), 2);
    EXPECT_GE(pathOf(screen, QStringLiteral("r2")).section, 0);
}

// Each action takes its record (and comment) when it begins; the rows are
// rebuilt between then and the answer.
TEST_F(DetailRowsTests, AnAnswerChangesTheCapturedRecordAfterARebuild)
{
    // The ways the rows can be rebuilt under a waiting action: a fresh summary, a like reported by
    // another screen, and a further page.
    enum Rebuild { Summary, LikeNotification, NextPage };
    enum Action { Like, TakeBack, CommentIt, Answer, DeleteComment, DeleteRecord };
    // Pairs the six actions with the rebuilds. Together the cases meet each kind of rebuild at
    // least twice where a record moves or rows are replaced, except the page, which a comment
    // covers.
    const struct {
        const char* name;
        Action action;
        Rebuild rebuild;
    } cases[] = {
        {"like / summary", Like, Summary},
        {"take-back / notification", TakeBack, LikeNotification},
        {"comment / page", CommentIt, NextPage},
        {"answer / summary", Answer, Summary},
        {"comment deletion / notification", DeleteComment, LikeNotification},
        {"record deletion / notification", DeleteRecord, LikeNotification},
        {"record deletion / summary", DeleteRecord, Summary},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DetailFrame* screen = openRows(0, QStringLiteral("cap%1").arg(n++));
        ASSERT_NE(screen, nullptr);
        backend.clearLog();
        // A comment and an answer use the same route and differ by the toComment key, so both fall
        // to kComment.
        const char* path = c.action == Like || c.action == TakeBack ? kLike
                           : c.action == DeleteComment              ? kDeleteComment
                           : c.action == DeleteRecord               ? kDelete
                                                                    : kComment;
        // The action's answer is held until the rows have been rebuilt.
        FakeHold* answer = backend.hold(QString::fromLatin1(path));
        // A take-back needs a record the user already likes, which is r3; the others begin on r1.
        const QString id = c.action == TakeBack ? QStringLiteral("r3") : QStringLiteral("r1");
        switch (c.action) {
        case Like:
        case TakeBack:
            ASSERT_TRUE(tapLike(screen, id));
            break;
        case CommentIt:
            ASSERT_TRUE(openPopOut(screen, id));
            ASSERT_TRUE(driver.tap(screen->operationView()->replyButton()));
            ASSERT_TRUE(pumpUntil([&] { return screen->replyView != nullptr; }));
            ASSERT_TRUE(sendComment(screen, QStringLiteral("新评论")));
            break;
        case Answer:
            ASSERT_TRUE(tapComment(screen, id, QStringLiteral("张三的评论")));
            ASSERT_TRUE(sendComment(screen, QStringLiteral("新回复")));
            break;
        case DeleteComment:
            ASSERT_TRUE(tapComment(screen, id, QStringLiteral("我的评论")));
            ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
            ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
            break;
        case DeleteRecord:
            ASSERT_TRUE(deleteRecordOf(screen, id));
            break;
        }
        // The request must have reached the service before the rows are rebuilt, otherwise the
        // action would start on the new rows and the case would prove nothing.
        ASSERT_TRUE(answer->waitHeld());
        ASSERT_EQ(sentTo(path), 1);
        // The rebuild: r1 moves below a new record of the newest day.
        switch (c.rebuild) {
        case Summary: {
            // The new summary has a copy of r1 under the ID r0 in front, with no comments. r1
            // thereby moves from first to second place, so an answer applied by position would
            // land on r0.
            QJsonArray changed = records();
            QJsonObject first = changed.at(0).toObject();
            first.insert(QStringLiteral("ID"), QStringLiteral("r0"));
            first.insert(QStringLiteral("Content"), QStringLiteral("新的一条"));
            first.insert(QStringLiteral("Comment"), QJsonArray());
            changed.prepend(first);
            crm.setObjectRecords(CrmModel::Customers, screen->ID, changed);
            screen->headerRefreshing();
            // Three records become four, which tells that the new summary is in while the action's
            // answer is still held.
            ASSERT_TRUE(
                pumpUntil([&] { return screen->timeline().contentDataSource.size() == 4; }));
            break;
        }
        case LikeNotification: {
            // The like goes to r2 and not to the record under test. It replaces the rows without
            // touching the record the answer is meant for.
            auto like = std::make_shared<WXClickModel>();
            like->setID(QStringLiteral("u9"));
            like->setName(QStringLiteral("钱七"));
            Events::post(Events::RecordChanged{Events::RecordChanged::Place::Customer,
                                               Events::RecordChanged::Change::LikeAdded, QStringLiteral("r2"), like});
            break;
        }
        case NextPage:
            // Passes no further records and then builds the rows again, so the content stays the
            // same and just the row objects are new.
            screen->timeline().appendRecords(nullptr, true);
            screen->timeline().loadTextData(false, 320);
            screen->tableView()->reloadData();
            break;
        }
        // Taken after the rebuild, because the notification itself adds a like to r2; counted
        // earlier, that like would look like a mistake of the answer.
        const auto otherBefore = bodyOf(screen, QStringLiteral("r2"));
        const qsizetype otherComments = otherBefore->posterReplies()->size();
        const qsizetype otherLikes = otherBefore->posterFavour()->size();
        // From here the answer meets rows that did not exist when the action began.
        answer->release();
        ASSERT_TRUE(waitIdle());
        ASSERT_TRUE(loaded());
        // Looked up by ID in the rebuilt timeline; for a deleted record it is null, which the last
        // case expects.
        const auto body = bodyOf(screen, id);
        switch (c.action) {
        case Like:
            EXPECT_EQ(likers(screen, id), QStringList{QStringLiteral("王经理")});
            break;
        case TakeBack:
            EXPECT_EQ(likers(screen, id), QStringList{QStringLiteral("张三")});
            break;
        case CommentIt:
            EXPECT_EQ(commentsShown(screen, id).last(), QStringLiteral("王经理: 新评论"));
            break;
        case Answer:
            EXPECT_EQ(commentsShown(screen, id).last(), QStringLiteral("王经理回复张三: 新回复"));
            break;
        case DeleteComment:
            EXPECT_EQ(commentsShown(screen, id), QStringList{QStringLiteral("张三: 张三的评论")});
            break;
        case DeleteRecord:
            // The record has to leave the list of records and the list of rows. Left in the first,
            // it would come back with the next rebuild.
            EXPECT_EQ(body, nullptr);
            for (const auto& record : screen->timeline().contentDataSource)
                EXPECT_NE(record->posterID(), id);
            for (const auto& row : screen->timeline().tableDataSource)
                EXPECT_NE(row->messageBody()->posterID(), id);
            break;
        }
        // No other record changed.
        const auto other = bodyOf(screen, QStringLiteral("r2"));
        ASSERT_NE(other, nullptr);
        EXPECT_EQ(other->posterReplies()->size(), otherComments);
        EXPECT_EQ(other->posterFavour()->size(), otherLikes);
    }
}

TEST_F(DetailRowsTests, AStalledOrVoidedDealRefusesCommentsAndDeletions)
{
    // The status as the head holds it, with the word the refusal uses for it. Status "3" and a
    // comment give 生意已经作废，不可以评论.
    const struct {
        const char* status;
        const char* word;
    } statuses[] = {{"3", "作废"}, {"2", "停滞"}};
    for (const auto& s : statuses) {
        SCOPED_TRACE(s.status);
        DetailFrame* screen = openRows(1, QStringLiteral("g%1").arg(s.status));
        ASSERT_NE(screen, nullptr);
        // Set on the open screen's head, so the guard has to read the status when the user taps
        // and not when the screen opens.
        screen->headModel->setBusiness_status(QString::fromLatin1(s.status));
        backend.clearLog();
        const QString prefix = QStringLiteral("生意已经%1，不可以").arg(QString::fromUtf8(s.word));
        ASSERT_TRUE(driver.tap(cellOf(screen, QStringLiteral("r1"))->replyBtn()));
        EXPECT_EQ(driver.toastText(), prefix + QStringLiteral("评论"));
        EXPECT_FALSE(screen->operationView()->shouldShowed());
        // Waits until the toast is gone, so the next check reads the toast of its own tap.
        ASSERT_TRUE(loaded());
        ASSERT_TRUE(driver.tap(cellOf(screen, QStringLiteral("r1"))->delButton()));
        EXPECT_EQ(driver.toastText(), prefix + QStringLiteral("删除记录"));
        // Deleting a record is refused before the question is asked; for a comment, below, the
        // question still comes and the refusal follows the confirmation.
        EXPECT_EQ(driver.topAlert(), nullptr);
        ASSERT_TRUE(loaded());
        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("我的评论")));
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        ASSERT_TRUE(driver.answerAlert(QStringLiteral("确定")));
        EXPECT_EQ(driver.toastText(), prefix + QStringLiteral("删除评论"));
        // The refused deletion also lets go of the comment, as a sent one does.
        EXPECT_EQ(screen->replyIndex, -1);
        ASSERT_TRUE(loaded());
        // A colleague's comment still opens the answer input.
        ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
        ASSERT_NE(screen->replyView, nullptr);
        // Closes the input without sending, so that the sum below covers the four routes of this
        // round.
        screen->rowActions().destorySelf();
        pump(200);
        EXPECT_EQ(sentTo(kLike) + sentTo(kComment) + sentTo(kDelete) + sentTo(kDeleteComment), 0);
    }
    // An open deal is served as the other screens.
    DetailFrame* screen = openRows(1, QStringLiteral("g1"));
    ASSERT_NE(screen, nullptr);
    // Status "1" is neither stalled nor void, and the pop-out opens on the same tap that was
    // refused above.
    screen->headModel->setBusiness_status(QStringLiteral("1"));
    EXPECT_TRUE(openPopOut(screen, QStringLiteral("r1")));
}

TEST_F(DetailRowsTests, TheRecordDetailsNotificationsChangeTheirRecord)
{
    using Place = Events::RecordChanged::Place;
    using Change = Events::RecordChanged::Change;
    // A report counts when its place matches the kind of the screen, its record is on the timeline
    // and, for a removed like, its user is among the likers. The rows marked false break one of
    // these: rX is unknown, u9 does not like r3, and a deal's, the home screen's or a profile's
    // report is not meant for the screen.
    const struct {
        int kind;
        Place place;
        Change change;
        const char* record;
        const char* user;
        bool changes;
    } cases[] = {
        {0, Place::Customer, Change::LikeAdded, "r1", "u9", true},
        {1, Place::Deal, Change::LikeAdded, "r1", "u9", true},
        {2, Place::Contact, Change::LikeAdded, "rX", "u9", false},
        {0, Place::Customer, Change::LikeRemoved, "r3", "u2", true},
        {1, Place::Deal, Change::LikeRemoved, "r3", "u2", true},
        {2, Place::Contact, Change::LikeRemoved, "r3", "u9", false},
        {0, Place::Customer, Change::CommentAdded, "r2", "u9", true},
        {1, Place::Deal, Change::CommentAdded, "r2", "u9", true},
        {2, Place::Contact, Change::CommentAdded, "r2", "u9", true},
        {0, Place::Deal, Change::CommentAdded, "r2", "u9", false},
        {1, Place::Home, Change::LikeAdded, "r1", "u9", false},
        {2, Place::Profile, Change::CommentAdded, "r2", "u9", false},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(n);
        DetailFrame* screen = openRows(c.kind, QStringLiteral("nt%1").arg(n++));
        ASSERT_NE(screen, nullptr);
        const QString id = QString::fromLatin1(c.record);
        // A copy of the row list from before the report. Comparing it with the later one tells
        // whether the rows were left alone or made anew.
        const auto before = screen->timeline().tableDataSource;
        // Opened so that the folding that comes with a rebuild can be seen.
        rowOf(screen, QStringLiteral("r2"))->setFoldOrNot(false);
        const QStringList likesBefore = likers(screen, id);
        const QStringList commentsBefore = commentsShown(screen, id);
        // The payload depends on the change: a like for the two like changes, a comment for the
        // third. Both are passed on as the common RecordPtr.
        RecordPtr entry;
        if (c.change != Change::CommentAdded) {
            auto like = std::make_shared<WXClickModel>();
            like->setID(QString::fromLatin1(c.user));
            like->setName(QStringLiteral("钱七"));
            like->setImagePath(QStringLiteral("a.jpg"));
            entry = like;
        } else {
            auto comment = std::make_shared<WFReplyBody>();
            comment->setMessageID(QStringLiteral("m9"));
            comment->setReplyID(QString::fromLatin1(c.user));
            comment->setReplyUser(QStringLiteral("钱七"));
            comment->setReplyInfo(QStringLiteral("看到了"));
            comment->setRepliedUser(QStringLiteral("李四"));
            entry = comment;
        }
        Events::post(Events::RecordChanged{c.place, c.change, id, entry});
        pump(20);
        if (!c.changes) {
            // An ignored report leaves the very same rows in place, not merely equal ones.
            EXPECT_EQ(screen->timeline().tableDataSource, before);
            EXPECT_EQ(likers(screen, id), likesBefore);
            continue;
        }
        // Every row is built anew, folded.
        EXPECT_NE(screen->timeline().tableDataSource.first(), before.first());
        EXPECT_TRUE(rowOf(screen, QStringLiteral("r2"))->foldOrNot());
        switch (c.change) {
        case Change::LikeAdded:
            EXPECT_EQ(likers(screen, id).last(), QStringLiteral("钱七"));
            EXPECT_TRUE(bodyOf(screen, id)->isFavour());
            break;
        case Change::LikeRemoved:
            // r3 was liked by u2 and the manager. The report removes u2, and the manager's entry
            // stays.
            EXPECT_EQ(likers(screen, id), QStringList{QStringLiteral("王经理")});
            EXPECT_FALSE(bodyOf(screen, id)->isFavour());
            break;
        case Change::CommentAdded:
            EXPECT_EQ(commentsShown(screen, id).size(), commentsBefore.size() + 1);
            // The comment names both its author and the person answered, so the line reads as an
            // answer and not as a plain comment.
            EXPECT_EQ(commentsShown(screen, id).last(), QStringLiteral("钱七回复李四: 看到了"));
            break;
        }
    }
}

TEST_F(DetailRowsTests, ALikeInTheRecordDetailShowsOnceBackOnTheTimeline)
{
    DetailFrame* screen = openRows(0, QStringLiteral("rd"));
    ASSERT_NE(screen, nullptr);
    // Hears the detail screen's report, which the test waits for before it goes back.
    NotificationSpy likes(Events::nameOf<Events::RecordChanged>());
    YMTableViewCell* cell = cellOf(screen, QStringLiteral("r1"));
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(driver.tap(cell->ymShuoshuoArray().first()));
    auto* detail = crmTopIs<ZQRecordDetailController>();
    ASSERT_NE(detail, nullptr);
    // The like is added after the detail has been laid out, so that its own rows are there to
    // change.
    ASSERT_TRUE(pumpUntil([&] { return detail->isLaidOut(); }));
    detail->addLike();
    ASSERT_TRUE(likes.wait(1));
    ASSERT_TRUE(loaded());
    crmNavigation()->popViewController(false);
    // Back on the timeline the change can arrive by the report and by what the screen loads on its
    // return. settled waits for the latter, and the list must then hold the manager a single time.
    ASSERT_TRUE(pumpUntil([&] { return crmTop() == screen; }));
    ASSERT_TRUE(settled(screen));
    EXPECT_EQ(likers(screen, QStringLiteral("r1")), QStringList{QStringLiteral("王经理")});
}

TEST_F(DetailRowsTests, ALikeWhoseScreenClosedDuringTheApplauseStillGoesOut)
{
    DetailFrame* screen = openRows(1, QStringLiteral("lc"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    ASSERT_TRUE(tapLike(screen, QStringLiteral("r1")));
    // Leaves while the applause is still running, when the like has not yet been sent. The request
    // must therefore not depend on the screen that started it.
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return sentTo(kLike) == 1; }));
    EXPECT_EQ(param(kLike, "ID"), "r1");
    ASSERT_TRUE(loaded());
    // The fake service has the record down as liked, so the request was also carried out.
    EXPECT_EQ(crm.timelineRecord(QStringLiteral("r1")).value(QStringLiteral("IsFavour")).toString(),
              "1");
}

TEST_F(DetailRowsTests, ACommentAnsweredAfterItsScreenClosedStillCountsAndTouchesNoView)
{
    DetailFrame* screen = openRows(2, QStringLiteral("cc"));
    ASSERT_NE(screen, nullptr);
    backend.clearLog();
    // Watches the screen's lifetime: it turns null when the screen is deleted, and that is awaited
    // before the answer is let go.
    QPointer<DetailFrame> watched(screen);
    FakeHold* comment = backend.hold(QString::fromLatin1(kComment));
    ASSERT_TRUE(tapComment(screen, QStringLiteral("r1"), QStringLiteral("张三的评论")));
    ASSERT_TRUE(sendComment(screen, QStringLiteral("走了也算")));
    ASSERT_TRUE(comment->waitHeld());
    crmNavigation()->popViewController(false);
    ASSERT_TRUE(pumpUntil([&] { return watched == nullptr; }));
    // The answer now finds no screen and no input. Whatever handles it has to check for both
    // before touching them, and the test would crash otherwise.
    comment->release();
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(loaded());
    const QJsonArray comments =
        crm.timelineRecord(QStringLiteral("r1")).value(QStringLiteral("Comment")).toArray();
    // Guards the last() below, which needs a non-empty array.
    ASSERT_FALSE(comments.isEmpty());
    EXPECT_EQ(comments.last().toObject().value(QStringLiteral("Content")).toString(),
              QStringLiteral("走了也算"));
}

} // namespace
