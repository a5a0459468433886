// The profile screen's looks, its summary replies, the unread badge and the
// bar's fade, in the whole client signed in.
#include "ProfileAppTest.h"
#include "ScriptedReplyData.h"
#include "UnreadNotices.h"

#include "composition/ZQMainViewController.h"
#include "foundation/NotificationCenter.h"
#include "foundation/UserDefaults.h"
#include "profile/ZQProfileCell.h"
#include "profile/ZQProfileViewController.h"
#include "profile/ZQUserInforView.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UIBarButtonItemBadge.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationController.h"
#include "ui/UINavigationItem.h"
#include "ui/UITabBar.h"
#include "ui/UITabBarItem.h"
#include "ui/UITableView.h"

#include "StrokeOverlap.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Runs the profile screen inside the signed-in client and checks what it shows at each stage:
// before a reply, after one, after a refused one and after a company switch. A summary's relation
// becomes the screen's look, which decides the menu, the bar items and the table's background, so
// many tests set the reply up first and then push a screen. Order is controlled by holding replies
// and by counting summary requests. Further tests cover the unread count, the fading bar and the
// scroll range, and the last compares an icon's strokes with glyphs drawn here.
const QStringList kOwnMenu{"我的动态", "我的记录", "我的轨迹", "我的客户", "我的生意", "我的回款",
                           "我的联系人", "我的微名片", "企业通讯录", "我的称号", "邀请"};
// Two rows fewer than the own menu: 企业通讯录 and 邀请 are missing. The rest keep their order, and the
// lists are compared with it.
const QStringList kOtherMenu{"TA的动态", "TA的记录", "TA的轨迹", "TA的客户", "TA的生意",
                             "TA的回款", "TA的联系人", "TA的微名片", "TA的称号"};

// The image names shown anywhere under a view.
QStringList imagesUnder(UIView* root)
{
    QStringList names;
    // A table without a background view gives null here, which counts as no images.
    if (!root)
        return names;
    // Searches at any depth below root, but root itself is not included.
    for (UIImageView* image : root->findChildren<UIImageView*>())
        names.append(image->image().name());
    return names;
}

class ProfileScreen : public ProfileAppTest {
protected:
    // The bar's fade lives in its background picture, so the alpha is read from that picture's
    // first pixel. No picture, or a null one, counts as fully clear.
    double barAlpha() const
    {
        const std::optional<UIImage> picture = meNavigation()->navigationBar()->backgroundImage();
        if (!picture || picture->isNull())
            return 0;
        return picture->image().pixelColor(0, 0).alphaF();
    }
    // Index 4 is the fifth tab, whose badge carries the same count as the notices item.
    QString tabBadge() const { return mainScreen()->tabBar()->items().value(4)->badgeValue(); }
    QString itemBadge(ZQProfileViewController* screen) const
    {
        return UIBarButtonItemBadge::badgeValue(screen->navigationItem()->rightBarButtonItems().value(0));
    }
};

TEST_F(ProfileScreen, OwnProfileShowsItsMenuAndItemsBeforeAnyReply)
{
    signInProfile();
    // Held until what shows before the answer has been seen.
    FakeHold* summary = backend.hold(kSummaryPath);
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(me->iLookType(), 1u);
    EXPECT_EQ(menuTitles(me), kOwnMenu);
    EXPECT_EQ(itemImage(me->navigationItem()->leftBarButtonItems()), QStringLiteral("nav_img_20_n"));
    EXPECT_EQ(itemImage(me->navigationItem()->rightBarButtonItems()), QStringLiteral("nav_img_15_nn"));
    // The login user's name at each own appearance, then the reply's.
    EXPECT_EQ(me->navigationItem()->title(), QStringLiteral("赵销售"));
    ASSERT_TRUE(summary->waitHeld());
    summary->release();
    // A stored detail marks the moment the reply was taken in. The title reads the same before and
    // after, so it could not serve as the sign.
    ASSERT_TRUE(pumpUntil([&] { return me->profileDetail() != nullptr; }));
    EXPECT_EQ(me->navigationItem()->title(), QStringLiteral("赵销售"));
    EXPECT_EQ(me->userInforView()->iInformationLabel()->text(), QStringLiteral("今天也要加油"));
    EXPECT_EQ(driver.findByClass(QStringLiteral("ProgressHUD")), nullptr);
}

TEST_F(ProfileScreen, SettingsItemOnlyAsTheStacksOnlyScreenWithoutTheDemoMarker)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    // Pushed again over the tab's root: the notices item, no settings item.
    ZQProfileViewController* pushed = pushProfile(ownId());
    ASSERT_NE(pushed, nullptr);
    // The look is still 1: being pushed over the root changes the items, not the relation.
    EXPECT_EQ(pushed->iLookType(), 1u);
    EXPECT_NE(itemImage(pushed->navigationItem()->leftBarButtonItems()), QStringLiteral("nav_img_20_n"));
    EXPECT_EQ(itemImage(pushed->navigationItem()->rightBarButtonItems()), QStringLiteral("nav_img_15_nn"));
    // The demo account's root: no settings item.
    meNavigation()->popToRootViewController(false);
    pump(50);
    // The key must keep this spelling, since it is what the client looks up.
    UserDefaults::standard().setObject(QStringLiteral("simulateExpeience"), QStringLiteral("1"));
    // The marker is set after the items were built, so they are built again by hand.
    me->navigationItemBtn();
    EXPECT_TRUE(me->navigationItem()->leftBarButtonItems().isEmpty() ||
                itemImage(me->navigationItem()->leftBarButtonItems()) != QStringLiteral("nav_img_20_n"));
}

TEST_F(ProfileScreen, TheRelationDecidesTheLook)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    struct Case {
        QString id;
        quint64 look;
        QStringList menu;
        bool bounces;
        bool panel;
    };
    // Look 2 has the menu. Look 3 has no menu, does not bounce and shows the panel with img_83
    // behind the table. Look 5 has no menu either, but it bounces and has no panel, so an empty
    // menu alone does not tell 3 from 5.
    const QList<Case> cases{
        {kColleague, 2, kOtherMenu, true, false},
        {kNoMenu, 3, {}, false, true},
        {kOtherLook, 5, {}, true, false},
    };
    for (const Case& c : cases) {
        ZQProfileViewController* screen = pushProfile(c.id);
        ASSERT_NE(screen, nullptr) << qPrintable(c.id);
        EXPECT_EQ(screen->iLookType(), c.look) << qPrintable(c.id);
        EXPECT_EQ(menuTitles(screen), c.menu) << qPrintable(c.id);
        EXPECT_EQ(screen->iTableView()->bounces(), c.bounces) << qPrintable(c.id);
        EXPECT_EQ(imagesUnder(screen->iTableView()->backgroundView()).contains(QStringLiteral("img_83")), c.panel)
            << qPrintable(c.id);
        // Every look but the own: the back item, no notices item; the header is built.
        EXPECT_EQ(itemImage(screen->navigationItem()->leftBarButtonItems()), QStringLiteral("nav_img_1_nn"));
        EXPECT_TRUE(screen->navigationItem()->rightBarButtonItems().isEmpty());
        EXPECT_NE(screen->userInforView(), nullptr);
        EXPECT_FALSE(screen->userInforView()->iMessageBtn()->superview()->isHidden()) << qPrintable(c.id);
        if (c.look == 3)
            ScreenDriver::screenshot(QStringLiteral("profile-colleague-relation3.png"));
        if (c.look == 2)
            ScreenDriver::screenshot(QStringLiteral("profile-colleague-relation2.png"));
        // Back to the tab's root, so that each case is pushed over the same stack.
        meNavigation()->popViewController(false);
        pump(50);
    }
}

TEST_F(ProfileScreen, AFailedSummaryLeavesAColleaguesProfileEmpty)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    // The refusal below hits the next summary asked for. The own profile's must be done first, or
    // one of them would take it in the colleague's place.
    ASSERT_TRUE(waitForSummaries(2));
    pump(100);
    profile.failNext(kSummaryPath);
    ZQProfileViewController* screen = pushProfile(kColleague);
    ASSERT_NE(screen, nullptr);
    // Gives the refusal time to reach the screen, ending early once the alert shows.
    pumpUntil([&] { return driver.alertMessage().contains(QStringLiteral("操作失败")); }, 2000);
    // 0 is the look of a screen that has had no usable reply, and menu and header are built from
    // the look.
    EXPECT_EQ(screen->iLookType(), 0u);
    EXPECT_TRUE(menuTitles(screen).isEmpty());
    EXPECT_EQ(screen->userInforView(), nullptr);
    EXPECT_EQ(screen->iTableView()->tableHeaderView(), nullptr);
}

TEST_F(ProfileScreen, AReplyBeforeTheViewExistsIsShownWhenItLoads)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    // Made but not pushed, so nothing has asked for its view yet.
    auto* screen = ResourceRegistry::shared().make<ZQProfileViewController>();
    auto user = std::make_shared<ZQCRMUserModel>();
    // Just the id is given; the name and signature checked below can come from the reply alone.
    user->setID(kColleague);
    const int before = summaryCount();
    screen->setUser(user);
    ASSERT_TRUE(waitForSummaries(before + 1));
    ASSERT_TRUE(pumpUntil([&] { return screen->profileDetail() != nullptr; }));
    // Neither setting the user nor taking the reply may load the view. The push does that, and the
    // screen must then show the detail it kept.
    EXPECT_FALSE(screen->isViewLoaded());
    meNavigation()->pushViewController(screen, false);
    pump(50);
    EXPECT_EQ(screen->iLookType(), 2u);
    EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("李四"));
    EXPECT_EQ(menuTitles(screen), kOtherMenu);
    EXPECT_EQ(screen->userInforView()->iInformationLabel()->text(), QStringLiteral("客户第一"));
}

TEST_F(ProfileScreen, OnlyTheLatestSummaryIsShown)
{
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    // The first answer is slow and says 2; the company switch's answer says 3 and comes first.
    // The own profile's summary has been answered; the colleague's are held.
    ASSERT_TRUE(waitIdle());
    FakeHold* summaries = backend.hold(kSummaryPath);
    ZQProfileViewController* screen = pushProfile(kColleague, false);
    // The first request has to be at the backend before the relation changes, so that its answer
    // still says 2.
    ASSERT_TRUE(summaries->waitHeld(1));
    const int before = summaryCount();
    profile.setRelation(kColleague, 3);
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    ASSERT_TRUE(pumpUntil([&] { return summaryCount() > before; }));
    // Every later answer (the switch's, the own profile's too) goes before the first one.
    ASSERT_TRUE(pumpUntil([&] {
        // Index 0 is the oldest request, the one to keep back. With three waiting, index 1 is
        // released twice and the first stays. The loop sits inside the wait because further
        // requests may arrive after a round.
        while (summaries->waiting() > 1)
            summaries->releaseOne(1);
        return screen->iLookType() == 3;
    }));
    // Now the oldest answer arrives last, with its 2. The look must stay 3, so the screen has to
    // drop an answer to a request that is no longer its latest.
    summaries->release();
    ASSERT_TRUE(waitIdle());
    EXPECT_EQ(screen->iLookType(), 3u);
}

TEST_F(ProfileScreen, ACompanySwitchAsksForTheSummaryOnceMore)
{
    signInProfile();
    ZQProfileViewController* screen = pushProfile(kColleague);
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitForSummaries(1));
    pump(100);
    const int before = summaryCount();
    NotificationCenter::defaultCenter().post(QStringLiteral("switchQzId"));
    ASSERT_TRUE(waitForSummaries(before + 1));
    // Leaves time for surplus requests, which the upper bound below is there to catch.
    pump(200);
    // The tab's own profile and the pushed one each ask once.
    EXPECT_GE(summaryCount(), before + 1);
    // With two profiles listening, a third request would mean that one of them asked twice.
    EXPECT_LE(summaryCount(), before + 2);
}

TEST_F(ProfileScreen, TheUnreadBadgeFollowsTheCount)
{
    struct Case {
        int count;
        QString text;
    };
    // 98 is the highest count shown as a number; from 99 on, and below zero, dots stand in for it.
    // Zero shows nothing. The 1 comes after the -1, so the dots must also give way to a number
    // again.
    const QList<Case> cases{{0, ""}, {98, "98"}, {99, "..."}, {-1, "..."}, {1, "1"}};
    // No notices make a count below zero: the service's reply is scripted for it.
    ScriptedReplyData scripted;
    scripted.install(backend);
    const QString countPath = QString::fromLatin1(CrmModel::kNoticeCountPath);
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    for (const Case& c : cases) {
        // A badge from before, so that a case which leaves the tab untouched fails. It matters
        // most for 0, which has to clear it.
        mainScreen()->tabBar()->items().value(4)->setBadgeValue(QStringLiteral("7"));
        if (c.count < 0) {
            scripted.set(countPath, QJsonObject{{QStringLiteral("count"), c.count}});
        } else {
            // Takes the script off again, or the 1 after the -1 would still be answered with -1.
            scripted.clear(countPath);
            UnreadNotices::leave(notices, ownId(), c.count);
        }
        const int asked = static_cast<int>(backend.requestsTo(QString::fromLatin1(CrmModel::kNoticeCountPath)).size());
        me->getNewsCount();
        ASSERT_TRUE(pumpUntil([&] {
            // A new request must have gone out and also have ended. With nothing in flight alone,
            // the wait could pass before the request was sent.
            return backend.requestsTo(QString::fromLatin1(CrmModel::kNoticeCountPath)).size() > asked &&
                   HttpExchange::inFlight() == 0;
        }));
        pump(50);
        EXPECT_EQ(itemBadge(me), c.text) << c.count;
        EXPECT_EQ(tabBadge(), c.text) << c.count;
    }
    // A colleague's profile has no notices item: only the tab's badge changes.
    ZQProfileViewController* other = pushProfile(kColleague);
    UnreadNotices::leave(notices, ownId(), 5);
    other->getNewsCount();
    ASSERT_TRUE(pumpUntil([&] { return tabBadge() == QStringLiteral("5"); }));
    EXPECT_TRUE(other->navigationItem()->rightBarButtonItems().isEmpty());
}

TEST_F(ProfileScreen, TheBarFadesWithTheMenuAndIsOpaqueOnReturn)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    UITableView* table = me->iTableView();
    // One point below the switch at 200. The alpha is the offset divided by 265, here about 0.751.
    table->setContentOffset(QPointF(0, 199));
    pump(20);
    EXPECT_NEAR(me->aAlpha, 199.0 / 265.0, 1e-9);
    // Looser than the check on the field, because a picture's alpha is rounded: with 8 bits it
    // moves in steps of about 0.004.
    EXPECT_NEAR(barAlpha(), 199.0 / 265.0, 0.01);
    EXPECT_EQ(itemImage(me->navigationItem()->rightBarButtonItems()), QStringLiteral("nav_img_15_nn"));
    table->setContentOffset(QPointF(0, 200));
    pump(20);
    // From 200 on the field goes back to 0 while the bar is fully opaque, so aAlpha must not be
    // read as the bar's alpha past that point. The items change to their _h pictures at the same
    // offset.
    EXPECT_EQ(me->aAlpha, 0);
    EXPECT_NEAR(barAlpha(), 1.0, 0.01);
    EXPECT_EQ(itemImage(me->navigationItem()->rightBarButtonItems()), QStringLiteral("nav_img_15_h"));
    EXPECT_EQ(itemImage(me->navigationItem()->leftBarButtonItems()), QStringLiteral("nav_img_20_h"));
    ScreenDriver::screenshot(QStringLiteral("profile-own-scrolled.png"));
    // Another screen over it, then back: the bar is opaque again.
    ZQProfileViewController* other = pushProfile(kColleague);
    ASSERT_NE(other, nullptr);
    meNavigation()->popViewController(false);
    pump(100);
    EXPECT_NEAR(barAlpha(), 1.0, 0.01);
    // The bar stays translucent as a setting; its opaque look comes from the background picture
    // alone.
    EXPECT_TRUE(meNavigation()->navigationBar()->isTranslucent());
}

TEST_F(ProfileScreen, OwnProfileScreenshot)
{
    // The id, the honour and the notices must all be in place before the sign-in and must name the
    // same user, or the badge and the count would belong to somebody else.
    platform.user(kSalesperson).muid = QStringLiteral("5082");
    profile.setUser({{"ID", "5082"}, {"Honor", QJsonObject{{"TimeType", "2"}, {"Honor", "2"}}}});
    UnreadNotices::add(notices, QStringLiteral("5082"), QStringLiteral("1"), 3);
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    pump(300);
    EXPECT_EQ(itemBadge(me), QStringLiteral("3"));
    EXPECT_FALSE(me->userInforView()->iSalesBtn()->isHidden());
    EXPECT_TRUE(me->userInforView()->iMessageBtn()->superview()->isHidden());
    ScreenDriver::screenshot(QStringLiteral("profile-own.png"));
}

TEST_F(ProfileScreen, TheDemoAccountsOwnProfileHasNoSettingsItem)
{
    // What the demo login stores.
    UserDefaults::standard().setObject(QStringLiteral("simulateExpeience"), QStringLiteral("1"));
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    EXPECT_EQ(me->iLookType(), 1u);
    EXPECT_TRUE(me->navigationItem()->leftBarButtonItems().isEmpty());
    EXPECT_EQ(itemImage(me->navigationItem()->rightBarButtonItems()), QStringLiteral("nav_img_15_nn"));
}

// On the tab the menu's last row can be scrolled clear of the tab bar.
TEST_F(ProfileScreen, TheLastMenuRowScrollsClearOfTheTabBar)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    UITableView* table = me->iTableView();
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(table->contentInset().bottom(), 49);
    // The furthest the table can scroll: the content's height plus the bottom inset, less the
    // visible height. With a content of 900, an inset of 49 and a height of 600 that is 349.
    const double lowest = table->contentSize().height() + table->contentInset().bottom() - table->bounds().height();
    // A menu shorter than the screen gives a value below the resting position, so the offset is
    // never set lower than minus the top inset.
    table->setContentOffset(QPointF(0, std::max(lowest, -table->contentInset().top())));
    pump(50);
    const int sections = table->numberOfSections();
    ASSERT_GT(sections, 0);
    // Both indexes count from 0, hence the two subtractions; the last section must have at least
    // one row.
    const IndexPath last(sections - 1, table->numberOfRowsInSection(sections - 1) - 1);
    const QRectF row = table->rectForRowAtIndexPath(last);
    // The row's rectangle is in content coordinates. Taking off the bounds' origin, which moves
    // with the scroll, gives a point in the table, and mapTo carries it to the screen's view.
    const double bottomOnScreen = table->mapTo(me->view(), row.bottomLeft().toPoint() - table->bounds().topLeft().toPoint()).y();
    // The half point allows for the rounding done by toPoint.
    EXPECT_LE(bottomOnScreen, me->view()->bounds().height() - 49 + 0.5);
}

// The white strokes of a round badge: pixels much lighter than the badge.
QImage strokesOf(const QImage& picture)
{
    // A new QImage starts with undefined pixels; the loops write every one, so it needs no fill.
    QImage mask(picture.size(), QImage::Format_Grayscale8);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            // The badge's own colour, 60, 195, 162, fails all three limits and white passes them.
            // A pixel halfway between, about 157, 225, 208, fails on red, so just the core of a
            // stroke counts and its soft edge does not. The alpha test drops the clear corners.
            const bool stroke = c.alpha() > 128 && c.red() > 200 && c.green() > 220 && c.blue() > 200;
            mask.setPixel(x, y, stroke ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        }
    return mask;
}

// A badge of `side` pixels with `glyph` centred in white, as the badges are drawn.
QImage badgeWith(const QString& glyph, int side)
{
    QImage picture(side, side, QImage::Format_ARGB32);
    // Needed because the pixels are undefined until filled, and the corners outside the circle
    // must be clear.
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0x3c, 0xc3, 0xa2));
    // One pixel in from each side, so the smoothed edge of the circle is not cut off.
    painter.drawEllipse(QRectF(1, 1, side - 2, side - 2));
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    // The glyph takes 42 percent of the side: 30 pixels for a side of 72.
    font.setPixelSize(qRound(side * 0.42));
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(QRectF(0, 0, side, side), Qt::AlignCenter, glyph);
    // Ends the painting before the picture is handed back, so no painter is still active on it.
    painter.end();
    return picture;
}

// The payments row's picture is a payment's mark, drawn for the menu's
// 24-point icon place; the feed's dynamics badges show the same picture.
TEST_F(ProfileScreen, ThePaymentsRowShowsAPaymentMarkAtTheMenusSize)
{
    signInProfile();
    ZQProfileViewController* me = openMeTab();
    ASSERT_NE(me, nullptr);
    // Section 1, row 2, both from 0, has to be the payments row. It is scrolled into view so that
    // its cell exists to be found.
    me->iTableView()->scrollToRowAtIndexPath(IndexPath(1, 2), UITableView::ScrollPosition::Middle, false);
    pump(30);
    UIView* title = driver.findByText(QStringLiteral("我的回款"));
    ASSERT_NE(title, nullptr);
    ZQProfileCell* row = nullptr;
    // Climbs from the title to the first parent that is a menu cell. The cast gives null for other
    // widgets, and the loop also ends at the top, leaving row null.
    for (QWidget* w = title; w && !row; w = w->parentWidget())
        row = qobject_cast<ZQProfileCell*>(w);
    ASSERT_NE(row, nullptr);
    UIImageView* icon = row->iPicIV();
    ASSERT_NE(icon, nullptr);
    EXPECT_EQ(icon->image().name(), QStringLiteral("list_img_130"));
    // Not blown up from a smaller picture: as large as its place.
    EXPECT_GE(icon->image().size().width(), icon->frame().width());
    EXPECT_GE(icon->image().size().height(), icon->frame().height());
    // The image's size is in points, so the scale turns it into pixels: 24 points at a scale of 3
    // make 72.
    const int side = qRound(icon->image().size().width() * icon->image().scale());
    // Brought to side by side pixels, so that the three masks have the same size and can be
    // compared pixel by pixel.
    const QImage drawn = icon->image().image().convertToFormat(QImage::Format_ARGB32).scaled(side, side);
    const QImage strokes = strokesOf(drawn);
    const double asPayment = strokeOverlap(strokes, strokesOf(badgeWith(QStringLiteral("¥"), side)));
    const double asDynamics = strokeOverlap(strokes, strokesOf(badgeWith(QStringLiteral("动"), side)));
    EXPECT_GT(asPayment, 0.5) << asPayment;
    // Two centred white glyphs overlap a little by chance, so passing 0.5 is not enough: the
    // payment mark must also beat the dynamics glyph by a clear margin.
    EXPECT_GT(asPayment, asDynamics + 0.2) << asPayment << " " << asDynamics;
    ScreenDriver::screenshot(QStringLiteral("profile-payments-icon.png"));
}

} // namespace
