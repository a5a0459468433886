// The briefing card in the feed of the whole client: its counters' drill-down,
// the taps on names, avatar and card, and the repair of the stored avatar.
#include "BriefingAppTest.h"
#include "briefing/BriefingListController.h"
#include "briefing/ZQBriefingDataView.h"
#include "briefing/ZQTheBriefingCell.h"
#include "fieldwork/ZQTraceListViewController.h"
#include "profile/ZQPersonalDynamicRecordController.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerModel.h"
#include "server/TarnUserManager.h"
#include "shell/UIImageViewEx.h"
#include "ui/UIApplication.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITableView.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace {

// Runs the briefing card inside the client against a fake back end and judges each tap by its
// visible result: the screen on top, the recorded requests, the opened URLs or the stored user. A
// test finishes its briefing first, because openWith() takes it by value and hands it to the
// server model before the feed opens. The fixture's check functions run one scenario for the
// manager's own briefing and for a colleague's, so the two cases differ only by a flag. Loops that
// open a screen pop it and wait for the feed before tapping again.
const QString kFeedPath = QString::fromLatin1(CrmModel::kBriefingListPath);

QByteArray briefingPng()
{
    QImage image(8, 8, QImage::Format_ARGB32);
    // A new QImage has uninitialised pixels, so fill it before encoding.
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    // The buffer writes straight into bytes, which therefore holds the whole PNG once save()
    // returns.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// The author is free text, because the tests also put phone numbers and links where a name would
// stand.
QJsonObject comment(const QString& id, const QString& authorId, const QString& author, const QString& text)
{
    return QJsonObject{{"ID", id},
                       {"Content", text},
                       {"Time", "09:30"},
                       {"OwnerID", QJsonObject{{"ID", authorId}, {"Name", author}}}};
}

class BriefingCard : public BriefingAppTest {
protected:
    // The manager's feed showing one briefing of the manager's own, or, with
    // `colleague`, one of the salesperson's submitted to the manager.
    BriefingListController* openWith(CrmModel::Briefing briefing, bool colleague)
    {
        if (colleague)
            briefing.record.insert("ScopeUser", QJsonArray{QJsonObject{{"ID", idOf(kManager)}, {"Name", "王经理"}}});
        crm.setBriefings({briefing});
        auto* feed = openFeed(kManager);
        // The colleague's briefing is outside the scope the feed opens with, so zero rows are
        // expected until the scope is switched.
        if (!feed || !waitForRows(feed, colleague ? 0 : 1))
            return nullptr;
        if (colleague) {
            // Zero rows can also mean that nothing has loaded yet, so give the first list time to
            // settle before changing the scope.
            pump(100);
            if (!chooseScopeRow(feed->titleButton(), QStringLiteral("提交给我的简报")) || !waitForRows(feed, 1))
                return nullptr;
        }
        return feed;
    }
    void checkDrillDowns(bool colleague)
    {
        struct Case {
            QString caption;
            QString title;
        };
        // One list, the owner's words added after: a choice between two lists
        // of temporaries leaves GCC unsure the unchosen one's are initialised.
        const QString whose = colleague ? QStringLiteral("赵销售的") : QStringLiteral("我的");
        const QList<Case> cases{{"记录", whose + "记录"}, {"动态", whose + "动态"}, {"轨迹", whose + "轨迹"}};
        auto* feed = openWith(briefingBy(QStringLiteral("b2"), colleague ? kSalesperson : kManager), colleague);
        ASSERT_NE(feed, nullptr);
        // The user's own briefing is expected to open its lists with an empty user id; only a
        // colleague's passes the owner's id.
        const QString expectedUser = colleague ? idOf(kSalesperson) : QString();
        for (const Case& c : cases) {
            SCOPED_TRACE(c.caption.toStdString());
            ASSERT_TRUE(driver.tap(counter(card(feed, 0), c.caption)));
            UIViewController* opened = nullptr;
            // The condition stores the top controller as it compares, so opened holds the new
            // screen when the wait succeeds.
            ASSERT_TRUE(pumpUntil([&] { return (opened = workTop()) != feed; }));
            EXPECT_EQ(opened->title(), c.title);
            // Records and dynamics share one controller class, told apart by dataType 0 and 1.
            // Whatever is not of that class must be the trace list.
            if (auto* records = qobject_cast<ZQPersonalDynamicRecordController*>(opened)) {
                EXPECT_EQ(records->dataType, c.caption == QStringLiteral("记录") ? 0 : 1);
                EXPECT_EQ(records->user, expectedUser);
            } else {
                auto* traces = qobject_cast<ZQTraceListViewController*>(opened);
                ASSERT_NE(traces, nullptr);
                EXPECT_EQ(traces->userID, expectedUser);
            }
            workNavigation()->popViewController(false);
            // Without this wait the next round could take the screen being left for the newly
            // opened one, since it only looks for a top other than the feed.
            ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
        }
    }
    // The avatar the owner's record carries, served by the back end; whether
    // the login data took it after the card showed.
    void checkAvatarRepair(bool own)
    {
        // The route has to exist before the feed opens, as showing the card may already ask for
        // the picture.
        backend.on("GET", "/avatars/owner.png", FakeBackend::textReply(briefingPng(), "image/png"));
        const QString avatar = backend.httpRoot() + QStringLiteral("/avatars/owner.png");
        auto briefing = briefingBy(QStringLiteral("b5"), own ? kManager : kSalesperson);
        QJsonObject owner = briefing.record.value("OwnerID").toObject();
        owner.insert("Avatar", avatar);
        // toObject() returned a copy, so the changed owner must be put back into the record.
        briefing.record.insert("OwnerID", owner);
        auto* feed = openWith(briefing, !own);
        ASSERT_NE(feed, nullptr);
        ASSERT_NE(card(feed, 0), nullptr);
        TarnUserManager& manager = TarnUserManager::shareUserManager();
        if (own) {
            ASSERT_TRUE(pumpUntil([&] { return manager.getLoginUser()->Avatar() == avatar; }));
        } else {
            // A change that must not happen cannot be waited for, so leave a fixed time in which
            // it would show.
            pump(500);
            EXPECT_NE(manager.getLoginUser()->Avatar(), avatar);
            // Zero or one request passes; fetching the same picture twice does not.
            EXPECT_TRUE(backend.requestsTo(QStringLiteral("/avatars/owner.png")).size() <= 1);
        }
    }
    // Finds a counter by its exact caption, row by row, and returns the first match or null. The
    // cell itself must not be null.
    ZQBrienfingSummaryView* counter(ZQTheBriefingCell* shown, const QString& caption)
    {
        for (ZQBriefingDataView* row : shown->dataViews())
            for (ZQBrienfingSummaryView* c : row->counters())
                if (c->textLabel()->text() == caption)
                    return c;
        return nullptr;
    }
};

TEST_F(BriefingCard, NewCustomersAsksTheListOnceAndShowsNothing)
{
    auto briefing = briefingBy(QStringLiteral("b1"), kManager);
    briefing.record.insert("AccountInc", "3");
    // Two keys are supplied so that the request below proves the one for AccountInc was picked.
    briefing.record.insert("HashDelayKey", QJsonObject{{"AccountInc", "key-acc-1"}, {"AccountVisit", "key-v"}});
    auto* feed = openWith(briefing, false);
    ASSERT_NE(feed, nullptr);
    ZQTheBriefingCell* shown = card(feed, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(driver.tap(counter(shown, QStringLiteral("新增客户"))));
    const std::optional<RecordedRequest> asked =
        backend.waitForRequest(QString::fromLatin1(CrmModel::kBriefingListAccountPath));
    ASSERT_TRUE(asked);
    EXPECT_EQ(CrmModel::paramOf(*asked), (QJsonObject{{"HashDelayKey", "key-acc-1"}, {"page", "1"}}));
    // Leave time for a repeated request to arrive before counting; the wait above ends at the
    // first.
    pump(200);
    EXPECT_EQ(backend.requestsTo(QString::fromLatin1(CrmModel::kBriefingListAccountPath)).size(), 1);
    EXPECT_EQ(workTop(), feed);
    EXPECT_EQ(driver.toastText(), QString());
    // Counters without a drill-down do nothing.
    for (const QString& caption : {QStringLiteral("成交"), QStringLiteral("拜访客户"), QStringLiteral("进展生意")}) {
        ASSERT_TRUE(driver.tap(counter(shown, caption)));
        pump(50);
        EXPECT_EQ(workTop(), feed) << caption.toStdString();
    }
}

TEST_F(BriefingCard, RecordsDynamicsAndTracesOfTheOwnBriefingAreTheUsersOwn)
{
    checkDrillDowns(false);
}

TEST_F(BriefingCard, RecordsDynamicsAndTracesOfAColleaguesBriefingAreTheColleagues)
{
    checkDrillDowns(true);
}

TEST_F(BriefingCard, TappedNamesDialOpenLinksOrOpenTheProfile)
{
    auto briefing = briefingBy(QStringLiteral("b3"), kManager);
    // The author's text decides the outcome of a tap: a bare number is dialled, a link inside
    // other words is opened, the ftp address does nothing, and a plain name leads to the profile
    // of its ID, here u9.
    briefing.record.insert("Comment", QJsonArray{comment("c1", "m1", "13800138000", "好"),
                                                 comment("c2", "m2", "见 http://a.cn/x", "好"),
                                                 comment("c3", "m3", "ftp://a.cn", "好"),
                                                 comment("c4", "u9", "孙同事", "好")});
    briefing.record.insert("Like", QJsonArray{QJsonObject{{"ID", "u9"}, {"Name", "孙同事"}},
                                              QJsonObject{{"ID", "u8"}, {"Name", "钱同事"}}});
    auto* feed = openWith(briefing, false);
    ASSERT_NE(feed, nullptr);
    ZQTheBriefingCell* shown = card(feed, 0);
    ASSERT_NE(shown, nullptr);
    ASSERT_EQ(shown->ymTextArray().size(), 4);
    // Both likes share one text view, their names joined by a comma and a space, whereas each
    // comment has its own.
    ASSERT_EQ(shown->ymFavourArray().size(), 1);
    EXPECT_EQ(shown->ymFavourArray().first()->oldString(), QStringLiteral("孙同事, 钱同事"));
    feed->iTableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Bottom, false);
    pump(50);
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("briefing-card-likes-comments.png")).isEmpty());
    UIApplication& application = UIApplication::sharedApplication();
    const auto tapAuthor = [&](int line) {
        ZQTheBriefingCell* shownCard = card(feed, 0);
        // The tap goes to a screen position, so the comment lines at the card's foot must be
        // scrolled into view first.
        feed->iTableView()->scrollToRowAtIndexPath(IndexPath(0, 0), UITableView::ScrollPosition::Bottom, false);
        // The point lies just inside the line's top left corner, where the author's text begins.
        driver.tapAt(ScreenDriver::screenPointOf(shownCard->ymTextArray().at(line), QPointF(4, 8)));
        pump(50);
    };
    tapAuthor(0);
    tapAuthor(1);
    tapAuthor(2);
    // Comparing the whole list checks the order too, and that the third tap added no URL.
    EXPECT_EQ(application.openedURLs(),
              QList<QUrl>({QUrl("telprompt://13800138000"), QUrl("http://a.cn/x")}));
    EXPECT_EQ(workTop(), feed);
    // The plain name comes last because its tap covers the feed with the profile.
    tapAuthor(3);
    auto* profile = workTopIs<ZQProfileViewController>();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userID(), QStringLiteral("u9"));
}

TEST_F(BriefingCard, TheOwnersNameAndAvatarOpenTheOwnersProfile)
{
    auto* feed = openWith(briefingBy(QStringLiteral("b4"), kManager), false);
    ASSERT_NE(feed, nullptr);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ZQTheBriefingCell* shown = card(feed, 0);
        // Round 0 taps the name and round 1 the avatar. The casts give both branches of the
        // conditional one pointer type.
        ASSERT_TRUE(driver.tap(round == 0 ? static_cast<UIView*>(shown->iNameLabel())
                                          : static_cast<UIView*>(shown->iHeadPortraitIV())));
        auto* profile = workTopIs<ZQProfileViewController>();
        ASSERT_NE(profile, nullptr);
        EXPECT_EQ(profile->userID(), idOf(kManager));
        workNavigation()->popViewController(false);
        ASSERT_TRUE(pumpUntil([&] { return workTop() == feed; }));
    }
}

TEST_F(BriefingCard, TheOwnBriefingStoresTheOwnersAvatarWhenTheStoredOneIsEmpty)
{
    checkAvatarRepair(true);
}

TEST_F(BriefingCard, AColleaguesBriefingStoresNoAvatar)
{
    checkAvatarRepair(false);
}

} // namespace
