/*
 * Checks how avatar pictures are loaded and which profile a tap on them opens. Tests run on a root
 * screen inside a navigation controller, with a fake back end serving both pictures and CRM
 * answers. A loading test registers a reply, starts the load and pumps events until the view's
 * picture or its indicator changes. A tap test sets the tap parameters, taps through the driver
 * and looks at the top of the navigation stack. The downloader, image cache, reachability and
 * presenter are shared by the whole process, so the fixture resets them around each test.
 */
#include "../platform/ui/UiFixture.h"
#include "AvatarImages.h"
#include "CrmModel.h"
#include "FakeBackend.h"
#include "device/Reachability.h"
#include "profile/ZQProfileViewController.h"
#include "records/ZQCustomerModel.h"
#include "server/HttpExchange.h"
#include "toolkit/sheets/UIShowModalView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "toolkit/views/UIImageViewLoading.h"
#include "toolkit/views/UINameLabel.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UIImageViewWebCache.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"

#include <QPointer>
#include <memory>

namespace {

const QString kPlaceholderName = QStringLiteral("avatar_default");

// A screen in a navigation stack on a shown window, with a fake back end
// serving the pictures.
class AvatarTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        ASSERT_TRUE(backend_.isListening());
        // An opened profile asks the CRM service for its summary and unread count: answered here.
        backend_.pointConfigAtSelf();
        CrmModel::answerHomeByDefault(backend_);
        // Forced, so that results do not depend on the network of the machine; TearDown hands back
        // control with nullopt.
        Reachability::setForcedReachable(true);
        // A picture left in the cache or still downloading from an earlier test would falsify the
        // request counts and the placeholder checks.
        ImageDownloader::sharedDownloader().cancelAll();
        ImageCache::sharedImageCache().clearMemory();
        screen_ = new UIViewController;
        navigation_ = new UINavigationController(screen_);
        show(navigation_);
    }
    void TearDown() override
    {
        // Lets running exchanges end while the back end and the screens still exist. The result is
        // ignored, so running out of time here does not itself fail the test.
        pumpUntil([] { return HttpExchange::inFlight() == 0; });
        UIPresenter::sharePresenter().dismissAllForTesting();
        Reachability::setForcedReachable(std::nullopt);
        UIShowModalView::hideContentView();
        ImageDownloader::sharedDownloader().cancelAll();
        ImageCache::sharedImageCache().clearMemory();
        UiTest::TearDown();
    }

    ScreenDriver& driver() { return driver_; }
    QString url(const QString& path) const { return backend_.httpRoot() + path; }
    UIView* screenView() { return screen_->view(); }
    // The profile screen on top of the stack, or null.
    ZQProfileViewController* shownProfile() const
    {
        // The cast yields null while the root screen is on top, which lets tests poll this until a
        // profile has been pushed.
        return qobject_cast<ZQProfileViewController*>(navigation_->topViewController());
    }
    static bool isPlaceholder(const UIImage& image)
    {
        return image == UIImage::imageNamed(kPlaceholderName);
    }

    FakeBackend backend_;
    UIViewController* screen_ = nullptr;
    UINavigationController* navigation_ = nullptr;
};

// Stands in as placeholder. It measures 8 x 8 while served pictures are 20 x 20 by default, so a
// size check is enough to tell which one a view shows.
UIImage greenImage()
{
    QImage pixels(QSize(8, 8), QImage::Format_ARGB32);
    pixels.fill(Qt::green);
    return UIImage(pixels);
}

// --- Loading an image view's picture.

TEST_F(AvatarTest, ADefaultAvatarShowsThePlaceholderAndRequestsNothing)
{
    // The fallback answers every path, so a request made by mistake would be logged instead of
    // passing unnoticed as an error.
    backend_.setFallback(AvatarImages::reply(Qt::red));
    auto* view = new UIImageView(QRectF(10, 10, 40, 40));
    screenView()->addSubview(view);

    UIImageViewLoading::loadImageWithURL(view, QUrl(url("/upload/default_avatar.png")), greenImage());
    EXPECT_EQ(view->image(), greenImage());
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);

    // The completion form has no such rule: the same address is downloaded.
    bool called = false;
    UIImageViewLoading::loadImageWithURL(view, QUrl(url("/upload/default_avatar.png")), greenImage(),
                                         [&](const UIImage& image, const std::optional<Error>& error, ImageCacheType,
                                             bool, const QUrl&) {
                                             called = !image.isNull() && !error;
                                         });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    // One request after two loads: the completion form made it, and the first call made none.
    ASSERT_EQ(backend_.requests().size(), 1);
    EXPECT_EQ(backend_.requests().first().path, "/upload/default_avatar.png");
    // The completion form leaves the view alone.
    EXPECT_EQ(view->image(), greenImage());
}

TEST_F(AvatarTest, AFailedDownloadNeverCallsTheCompletionAndRemovesTheIndicator)
{
    backend_.on("GET", "/img/broken.png", FakeBackend::textReply("no", "text/plain", 500));
    auto* view = new UIImageView(QRectF(10, 10, 40, 40));
    screenView()->addSubview(view);

    int calls = 0;
    UIImageViewLoading::loadImageWithURL(view, QUrl(url("/img/broken.png")), greenImage(),
                                         [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool,
                                             const QUrl&) { ++calls; });
    // Held weakly because removal may also delete the indicator; the wait below accepts either a
    // deleted or a detached one.
    QPointer<UIActivityIndicatorView> indicator = UIImageViewWebCache::activityIndicator(view);
    ASSERT_TRUE(indicator);
    EXPECT_EQ(indicator->superview(), view);
    EXPECT_EQ(indicator->center(), view->bounds().center());
    EXPECT_TRUE(indicator->isAnimating());

    ASSERT_TRUE(backend_.waitForRequest("/img/broken.png"));
    ASSERT_TRUE(pumpUntil([&] { return !indicator || !indicator->superview(); }));
    // Checked only after the indicator is gone, which marks the end of the failed download. The
    // view is still empty because the completion form does not even set the placeholder it was
    // given.
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(view->image().isNull());
}

TEST_F(AvatarTest, ThePlaceholderShowsUntilTheImageArrives)
{
    backend_.on("GET", "/img/face.png", AvatarImages::reply(Qt::red));
    auto* view = new UIImageView(QRectF(10, 10, 40, 40));
    screenView()->addSubview(view);

    UIImageViewLoading::loadImageWithURL(view, QUrl(url("/img/face.png")), greenImage());
    // No events have been pumped since the load began, so this sees the state before the reply can
    // be handled.
    EXPECT_EQ(view->image(), greenImage());
    ASSERT_TRUE(pumpUntil([&] { return view->image().size() == QSizeF(20, 20); }));
    EXPECT_EQ(view->image().image().pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
}

// --- The avatar view.

TEST_F(AvatarTest, CornerSettings)
{
    UIAvatarImageView avatar(QRectF(0, 0, 40, 40));
    // A radius of 0 asks for a circle: half of the 40 wide frame gives 20. Another value, such as
    // 6 below, is used as it is.
    avatar.nomarlSetting(0);
    EXPECT_EQ(avatar.cornerRadius(), 20);
    EXPECT_TRUE(avatar.clipsToBounds());
    avatar.nomarlSetting(6);
    EXPECT_EQ(avatar.cornerRadius(), 6);
    avatar.enableCorner(3, 1.5, Qt::white);
    EXPECT_EQ(avatar.cornerRadius(), 3);
    EXPECT_EQ(avatar.borderWidth(), 1.5);
    EXPECT_EQ(avatar.borderColor(), QColor(Qt::white));
}

TEST_F(AvatarTest, AnAvatarDefaultAddressShowsTheLocalPictureWithoutARequest)
{
    backend_.setFallback(AvatarImages::reply(Qt::red));
    auto* avatar = new UIAvatarImageView(QRectF(10, 10, 40, 40));
    screenView()->addSubview(avatar);
    // Both spellings of the file name count as a default picture, whatever the folder or the
    // extension.
    for (const QString& path : {QStringLiteral("/static/avatar_default.png"), QStringLiteral("/u/default_avatar.jpg")}) {
        SCOPED_TRACE(path.toStdString());
        // Emptied each round, so the placeholder found afterwards comes from this load and not
        // from the previous path.
        avatar->setImage({});
        avatar->loadAvatarWithURL(url(path));
        EXPECT_TRUE(isPlaceholder(avatar->image()));
    }
    // Gives a mistaken request time to reach the back end before the log is declared empty.
    pump(50);
    EXPECT_TRUE(backend_.requests().isEmpty());

    // An ordinary address shows the same default picture first, then replaces it with the
    // downloaded one.
    avatar->loadAvatarWithURL(url("/u/42.png"));
    EXPECT_TRUE(isPlaceholder(avatar->image()));
    ASSERT_TRUE(pumpUntil([&] { return avatar->image().size() == QSizeF(20, 20); }));
}

// A table row reused for a person without a picture while the former
// person's picture is still on its way keeps the default picture.
TEST_F(AvatarTest, ARowReusedDuringADownloadKeepsTheDefaultPicture)
{
    // The delay keeps the download running long enough for the row to be reused in the meantime.
    backend_.on("GET", "/u/7.png", AvatarImages::reply(Qt::red).withDelay(300));
    auto* reused = new UIAvatarImageView(QRectF(10, 10, 40, 40));
    auto* other = new UIAvatarImageView(QRectF(60, 10, 40, 40));
    screenView()->addSubview(reused);
    screenView()->addSubview(other);

    reused->loadAvatarWithURL(url("/u/7.png"));
    ASSERT_TRUE(backend_.waitForRequest("/u/7.png"));
    // This address needs no download, yet the call still has to detach the view from the earlier
    // one. Otherwise the red picture would later overwrite the default, and the spinner would
    // stay.
    reused->loadAvatarWithURL(url("/static/avatar_default.png"));
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(reused), nullptr);

    // Another row showing the same person gets the picture; the reused one does not.
    other->loadAvatarWithURL(url("/u/7.png"));
    // The picture arriving in the other row proves that this address was delivered. The short pump
    // after it gives a late write to the reused row the chance to show up.
    ASSERT_TRUE(pumpUntil([&] { return other->image().size() == QSizeF(20, 20); }));
    pump(50);
    EXPECT_FALSE(reused->image().isNull());
    EXPECT_TRUE(isPlaceholder(reused->image()));
}

// Which profile a tap opens, by the tap parameters.
TEST_F(AvatarTest, ATapOpensTheProfileOfItsPerson)
{
    struct Case {
        const char* name;
        QVariantMap params;
        QString opened;   // "" when nothing opens
    };
    const QList<Case> cases{
        {"model wins over memberId", {{"model", "u1"}, {"memberId", "m1"}}, "u1"},
        {"memberId alone", {{"memberId", "m2"}}, "m2"},
        {"neither", {{"other", "x"}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the root, so a profile opened in the previous round cannot be taken for the
        // result of this one.
        navigation_->popToRootViewController(false);
        flushDeletes();
        auto* avatar = new UIAvatarImageView(QRectF(20, 100, 40, 40));
        screenView()->addSubview(avatar);
        avatar->enableClickToProfile(c.params);
        ASSERT_TRUE(driver().tap(avatar));
        // A case that opens nothing can only be shown by waiting, so it gets a short 50. The
        // others may take up to 5000 but stop as soon as the profile is on top.
        pumpUntil([&] { return shownProfile() != nullptr; }, c.opened.isEmpty() ? 50 : 5000);
        if (c.opened.isEmpty()) {
            EXPECT_EQ(navigation_->topViewController(), screen_);
        } else {
            ASSERT_NE(shownProfile(), nullptr);
            EXPECT_EQ(shownProfile()->userID(), c.opened);
            // The root screen plus one profile: a single tap must not push twice.
            EXPECT_EQ(navigation_->viewControllers().size(), 2);
        }
        // The next round puts its avatar in the same frame, and a leftover one with old parameters
        // would overlap it.
        avatar->removeFromSuperview();
    }
}

TEST_F(AvatarTest, WithoutParametersTapsAreNotReceived)
{
    auto* avatar = new UIAvatarImageView(QRectF(20, 100, 40, 40));
    screenView()->addSubview(avatar);
    avatar->enableClickToProfile(QVariantMap{{"model", "u1"}});
    // Passing nullopt switches interaction off but leaves the recognizer from the first call in
    // place, hence the count of 1 below.
    avatar->enableClickToProfile(std::nullopt);
    EXPECT_FALSE(avatar->isUserInteractionEnabled());
    EXPECT_EQ(avatar->gestureRecognizers().size(), 1);
    driver().tap(avatar);
    pump(50);
    EXPECT_EQ(navigation_->topViewController(), screen_);
}

TEST_F(AvatarTest, AnAvatarInTheModalOverlayClosesItThenOpensTheProfileOnTheGivenScreen)
{
    auto* avatar = new UIAvatarImageView(QRectF(0, 0, 60, 60));
    // Inside the overlay the avatar is not part of the screen's own views, so the screen that is
    // to push the profile travels with the parameters.
    avatar->enableClickToProfile(
        QVariantMap{{"memberId", "m7"}, {"viewController", UIAvatarImageView::screenParam(screen_)}});
    QPointer<UIShowModalView> overlay = UIShowModalView::showModelView(avatar);
    ASSERT_TRUE(overlay);
    ScreenDriver::screenshot("avatar-in-overlay.png");

    ASSERT_TRUE(driver().tap(avatar));
    ASSERT_TRUE(pumpUntil([&] { return shownProfile() != nullptr; }));
    EXPECT_EQ(shownProfile()->userID(), "m7");
    flushDeletes();
    // Closed means either already deleted or merely taken off its parent; the weak pointer covers
    // both.
    EXPECT_TRUE(overlay.isNull() || !overlay->superview());
    ScreenDriver::screenshot("avatar-profile-opened.png");
}

TEST_F(AvatarTest, AnAvatarInTheOverlayWithoutAScreenOnlyClosesTheOverlay)
{
    auto* avatar = new UIAvatarImageView(QRectF(0, 0, 60, 60));
    // With no viewController entry there is nowhere to push the profile, so the tap's only effect
    // is to close the overlay.
    avatar->enableClickToProfile(QVariantMap{{"memberId", "m7"}});
    QPointer<UIShowModalView> overlay = UIShowModalView::showModelView(avatar);
    ASSERT_TRUE(driver().tap(avatar));
    flushDeletes();
    EXPECT_TRUE(overlay.isNull() || !overlay->superview());
    EXPECT_EQ(navigation_->topViewController(), screen_);
}

TEST_F(AvatarTest, ATapOnTheNameOpensTheSameProfile)
{
    auto* name = new UINameLabel(QRectF(70, 100, 120, 20));
    name->setText(QStringLiteral("林小明"));
    screenView()->addSubview(name);
    name->enableClickToProfile(QVariantMap{{"memberId", "m3"}});
    // Taps the view found by its visible text, so the label must really be on screen with the name
    // it was given.
    ASSERT_TRUE(driver().tap(driver().findByText(QStringLiteral("林小明"))));
    ASSERT_TRUE(pumpUntil([&] { return shownProfile() != nullptr; }));
    EXPECT_EQ(shownProfile()->userID(), "m3");
}

TEST_F(AvatarTest, TheProfileScreenIsMadeByNameAndKeepsTheRecordItIsGiven)
{
    // Never pushed onto a navigation stack, so the test itself owns the screen.
    std::unique_ptr<ZQProfileViewController> made(
        ResourceRegistry::shared().make<ZQProfileViewController>(
            QStringLiteral("ZQProfileViewController")));
    auto* profile = made.get();
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->userID(), QString());
    auto user = std::make_shared<ZQCRMUserModel>();
    user->setID(QStringLiteral("c9"));
    // The variant must hold exactly a RecordPtr. One made from the derived pointer type would be a
    // different variant type. Once the record is set, userID() follows it and goes from empty to
    // c9.
    profile->setProperty("user", QVariant::fromValue<RecordPtr>(user));
    EXPECT_EQ(profile->user(), user);
    EXPECT_EQ(profile->userID(), "c9");
}

} // namespace
