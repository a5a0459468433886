/*
 * Checks the group avatar, which downloads up to nine member pictures one after another and
 * composes them into a single cached picture. Tests pass a list of addresses to the view, wait
 * until the result appears in the memory cache under the key built from that list, then sample
 * colours at known points to see which tile went where. The request log of the fake back end shows
 * which addresses were fetched and in what order. Downloader and cache are shared, so both are
 * emptied before and after each test.
 */
#include "../platform/ui/UiScreenTest.h"
#include "AvatarImages.h"
#include "FakeBackend.h"
#include "toolkit/views/UIGroupAvatarImageView.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"

namespace {

const QColor kBackground(199, 204, 217);

class GroupAvatarTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        ASSERT_TRUE(backend_.isListening());
        ImageDownloader::sharedDownloader().cancelAll();
        cache().clearMemory();
    }
    void TearDown() override
    {
        // Cancel first, then clear: a download still running could otherwise put its picture back
        // into the emptied cache.
        ImageDownloader::sharedDownloader().cancelAll();
        cache().clearMemory();
        UiScreenTest::TearDown();
    }

    static ImageCache& cache() { return ImageCache::sharedImageCache(); }
    QString url(const QString& path) const { return backend_.httpRoot() + path; }
    QStringList urls(const QStringList& paths) const
    {
        QStringList list;
        for (const QString& path : paths)
            list << url(path);
        return list;
    }
    UIGroupAvatarImageView* addView()
    {
        auto* view = new UIGroupAvatarImageView(QRectF(20, 80, 40, 40));
        rootView()->addSubview(view);
        return view;
    }
    // Waits for the picture of `paths` to be composed and stored.
    UIImage waitForPicture(const QStringList& paths)
    {
        const QString key = UIGroupAvatarImageView::cacheKey(paths);
        // Watches the cache instead of the view, since the view may already show a placeholder. If
        // time runs out the result is a null image, which callers have to check.
        pumpUntil([&] { return !cache().imageFromMemoryCacheForKey(key).isNull(); });
        return cache().imageFromMemoryCacheForKey(key);
    }
    // The colour at a point of a composed 40 x 40 picture (160 x 160 points at scale 2).
    static QColor colourAt(const UIImage& picture, const QPointF& point)
    {
        // Points become pixels through the picture's scale: at scale 2 the point (80, 40) reads
        // pixel (160, 80).
        return picture.image().pixelColor(qRound(point.x() * picture.scale()), qRound(point.y() * picture.scale()));
    }
    static UIImage placeholder() { return UIImage::imageNamed(QStringLiteral("avatar_default")); }

    FakeBackend backend_;
};

TEST_F(GroupAvatarTest, TileCellsByNumberOfTiles)
{
    const QSizeF canvas(160, 160);
    const double third = 160.0 / 3;
    struct Case {
        int n;
        int k;
        QRectF cell;
    };
    // Two to four tiles use cells of 80, five or more use thirds of 160, about 53.3. An incomplete
    // row comes first and is centred, as are the rows as a block. With 5 tiles, two rows leave
    // 53.3 free, so the first starts at y 26.7; its two tiles start at x 26.7, which puts tile 1
    // at 26.7 + 53.3 = 80. A single tile is the exception: it starts at 26.7 - 25 = 1.7 and is
    // 78.3 wide, so it ends at 80.
    const QList<Case> cases{
        {1, 0, QRectF(160.0 / 6 - 25, 160.0 / 6 - 25, third + 25, third + 25)},
        {2, 1, QRectF(80, 40, 80, 80)},
        {3, 0, QRectF(40, 0, 80, 80)},
        {3, 2, QRectF(80, 80, 80, 80)},
        {4, 3, QRectF(80, 80, 80, 80)},
        {5, 1, QRectF(80, 160.0 / 6, third, third)},
        {5, 4, QRectF(2 * third, third + 160.0 / 6, third, third)},
        {6, 5, QRectF(2 * third, 80, third, third)},
        {7, 0, QRectF(third, 0, third, third)},
        {7, 6, QRectF(2 * third, 2 * third, third, third)},
        {8, 0, QRectF(160.0 / 6, 0, third, third)},
        {8, 7, QRectF(2 * third, 2 * third, third, third)},
        {9, 4, QRectF(third, third, third, third)},
        {9, 8, QRectF(2 * third, 2 * third, third, third)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.n << " tiles, tile " << c.k);
        const QRectF cell = UIGroupAvatarImageView::tileRect(c.n, c.k, canvas, 3, 3);
        EXPECT_NEAR(cell.x(), c.cell.x(), 1e-9);
        EXPECT_NEAR(cell.y(), c.cell.y(), 1e-9);
        EXPECT_NEAR(cell.width(), c.cell.width(), 1e-9);
        EXPECT_NEAR(cell.height(), c.cell.height(), 1e-9);
    }
    // A single tile ends at the middle of the canvas, whatever its size.
    EXPECT_NEAR(UIGroupAvatarImageView::tileRect(1, 0, QSizeF(300, 120), 3, 3).right(), 150, 1e-9);
    EXPECT_NEAR(UIGroupAvatarImageView::tileRect(1, 0, QSizeF(300, 120), 3, 3).bottom(), 60, 1e-9);
}

TEST_F(GroupAvatarTest, ComposesTheTilesOfACommaTextAndCachesThePicture)
{
    backend_.on("GET", "/a.png", AvatarImages::reply(Qt::red));
    backend_.on("GET", "/b.png", AvatarImages::reply(Qt::green));
    backend_.on("GET", "/c.png", AvatarImages::reply(Qt::blue));
    UIGroupAvatarImageView* view = addView();
    const QStringList paths = urls({"/a.png", "/b.png", "/c.png"});

    view->loadImageArray(paths.join(','), placeholder());
    // Known as soon as the call returns, before any tile has been downloaded.
    EXPECT_EQ(view->imageCount(), 3);
    const UIImage picture = waitForPicture(paths);
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(view->image(), picture);
    EXPECT_EQ(picture.size(), QSizeF(160, 160));
    // The collected tiles are dropped once the picture has been composed; an empty optional
    // therefore means that no load is in progress.
    EXPECT_FALSE(view->thumbImages().has_value());

    // One download at a time, in list order.
    const QList<RecordedRequest> requests = backend_.requests();
    ASSERT_EQ(requests.size(), 3);
    EXPECT_EQ(requests.at(0).path, "/a.png");
    EXPECT_EQ(requests.at(1).path, "/b.png");
    EXPECT_EQ(requests.at(2).path, "/c.png");

    // Three tiles: one centred on top, two below; the background around them
    // and a transparent rim of 4 around everything.
    EXPECT_EQ(colourAt(picture, {80, 40}), QColor(Qt::red));
    // The sample points are cell centres: tile 1 of three covers x 0 to 80 and y 80 to 160, so its
    // middle is (40, 120).
    EXPECT_EQ(colourAt(picture, {40, 120}), QColor(Qt::green));
    EXPECT_EQ(colourAt(picture, {120, 120}), QColor(Qt::blue));
    // Left of the top tile, which begins at x 40, and above the lower row, which begins at y 80,
    // so no tile covers this point.
    EXPECT_EQ(colourAt(picture, {12, 20}), kBackground);
    EXPECT_EQ(colourAt(picture, {2, 2}).alpha(), 0);
    ScreenDriver::screenshot("group-avatar-three.png");
}

TEST_F(GroupAvatarTest, TwelvePathsDrawNineAndTheKeyHoldsAllTwelve)
{
    backend_.setFallback(AvatarImages::reply(Qt::red));
    QStringList paths;
    for (int i = 1; i <= 12; ++i)
        paths << url(QStringLiteral("/m%1.png").arg(i));
    UIGroupAvatarImageView* view = addView();
    view->loadImageArray(QVariant(paths), placeholder());
    EXPECT_EQ(view->imageCount(), 9);
    ASSERT_FALSE(waitForPicture(paths).isNull());
    // The key joins all twelve addresses without a separator, although only nine are drawn. Lists
    // that differ only after the ninth entry are thus stored separately.
    EXPECT_EQ(UIGroupAvatarImageView::cacheKey(paths), "g_" + paths.join(QString()));
    EXPECT_EQ(backend_.requests().size(), 9);
    EXPECT_TRUE(backend_.requestsTo("/m10.png").isEmpty());
}

TEST_F(GroupAvatarTest, DefaultAvatarsAndFailedDownloadsBecomeDefaultTiles)
{
    backend_.on("GET", "/a.png", AvatarImages::reply(Qt::red));
    backend_.on("GET", "/gone.png", FakeBackend::textReply("", "text/plain", 404));
    const QStringList paths = urls({"/a.png", "/x/default_avatar.png", "/gone.png"});
    UIGroupAvatarImageView* view = addView();
    view->loadImageArray(paths, placeholder());
    const UIImage picture = waitForPicture(paths);
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(backend_.requestsTo("/x/default_avatar.png").isEmpty());
    // Only /a.png and /gone.png are requested. The default address is recognised by its name, and
    // the 404 does not keep the picture from being composed.
    EXPECT_EQ(backend_.requests().size(), 2);
    EXPECT_EQ(colourAt(picture, {80, 40}), QColor(Qt::red));
    EXPECT_NE(colourAt(picture, {40, 120}), QColor(Qt::red));
}

TEST_F(GroupAvatarTest, ACachedPictureIsShownWithoutDownloadsOrPlaceholder)
{
    backend_.setFallback(AvatarImages::reply(Qt::red));
    const QStringList paths = urls({"/a.png", "/b.png"});
    UIGroupAvatarImageView* first = addView();
    first->loadImageArray(paths, placeholder());
    const UIImage picture = waitForPicture(paths);
    ASSERT_FALSE(picture.isNull());
    // From here on the log holds only what the second view asks for.
    backend_.clearLog();

    UIGroupAvatarImageView* second = addView();
    second->loadImageArray(paths, placeholder());
    // The second view starts empty and must go straight to the cached picture. If the placeholder
    // were set first, this wait would end on it and the comparison below would fail.
    ASSERT_TRUE(pumpUntil([&] { return !second->image().isNull(); }));
    EXPECT_EQ(second->image(), picture);
    pump(50);
    EXPECT_TRUE(backend_.requests().isEmpty());

    // The same list again on the view already showing its picture composes
    // anew (from the tiles in the image cache).
    first->loadImageArray(paths, placeholder());
    // The new picture equals the old one in content, so equality cannot show that it was redrawn.
    // The QImage cache key differs between separately drawn bitmaps and can.
    ASSERT_TRUE(pumpUntil([&] { return first->image().image().cacheKey() != picture.image().cacheKey(); }));
    ASSERT_TRUE(pumpUntil([&] { return !first->thumbImages().has_value(); }));
    EXPECT_EQ(first->image(), picture);
}

TEST_F(GroupAvatarTest, AnEmptyListGivesABackgroundSquareUnderTheKeyG)
{
    UIGroupAvatarImageView* view = addView();
    view->loadImageArray(QStringList(), placeholder());
    // With nothing to download the picture is still composed and stored, under the bare prefix g_.
    const UIImage picture = waitForPicture({});
    ASSERT_FALSE(picture.isNull());
    EXPECT_EQ(UIGroupAvatarImageView::cacheKey({}), "g_");
    EXPECT_EQ(colourAt(picture, {80, 80}), kBackground);
    // x 1 lies inside the transparent rim of 4, so even the empty square keeps its border.
    EXPECT_EQ(colourAt(picture, {1, 80}).alpha(), 0);
    EXPECT_TRUE(backend_.requests().isEmpty());
}

// A reused cell: a second load starts while the first one is downloading.
// The picture shown and stored is built from the second list alone.
TEST_F(GroupAvatarTest, ASecondLoadSupersedesTheFirstOne)
{
    // The delay holds the first list at its first tile. Since tiles are fetched one at a time,
    // /old2.png has not been requested when the second load begins.
    backend_.on("GET", "/old1.png", AvatarImages::reply(Qt::red).withDelay(200));
    backend_.on("GET", "/old2.png", AvatarImages::reply(Qt::red));
    backend_.on("GET", "/old3.png", AvatarImages::reply(Qt::red));
    backend_.setFallback(AvatarImages::reply(Qt::blue));
    const QStringList oldPaths = urls({"/old1.png", "/old2.png", "/old3.png"});
    const QStringList newPaths = urls({"/new1.png", "/new2.png", "/new3.png"});
    UIGroupAvatarImageView* view = addView();

    view->loadImageArray(oldPaths, placeholder());
    ASSERT_TRUE(backend_.waitForRequest("/old1.png"));
    view->loadImageArray(newPaths, placeholder());
    const UIImage picture = waitForPicture(newPaths);
    ASSERT_FALSE(picture.isNull());
    // Let the old download end too.
    ASSERT_TRUE(pumpUntil([] { return ImageDownloader::sharedDownloader().currentDownloadCount() == 0; }));
    pump(50);

    // The superseded load must stop after its running download: it neither stores a picture nor
    // asks for its next tile.
    EXPECT_TRUE(cache().imageFromCacheForKey(UIGroupAvatarImageView::cacheKey(oldPaths)).isNull());
    EXPECT_TRUE(backend_.requestsTo("/old2.png").isEmpty());
    EXPECT_EQ(view->image(), picture);
    // Old tiles are red and new ones blue, so a single red centre would reveal a tile carried over
    // from the first list.
    for (const QPointF& centre : {QPointF(80, 40), QPointF(40, 120), QPointF(120, 120)})
        EXPECT_EQ(colourAt(picture, centre), QColor(Qt::blue));
}

TEST_F(GroupAvatarTest, AViewGoneBeforeItsDownloadEndsLeavesTheLoadAlone)
{
    backend_.on("GET", "/slow.png", AvatarImages::reply(Qt::red).withDelay(100));
    const QStringList paths = urls({"/slow.png"});
    QPointer<UIGroupAvatarImageView> view = addView();
    view->loadImageArray(paths, placeholder());
    ASSERT_TRUE(backend_.waitForRequest("/slow.png"));
    // Deleted while its request is still unanswered, so whatever the download does at its end must
    // not touch the view.
    delete view.data();
    ASSERT_TRUE(pumpUntil([] { return ImageDownloader::sharedDownloader().currentDownloadCount() == 0; }));
    pump(50);
    // Composing belongs to the view, so without it no picture is stored for this list.
    EXPECT_TRUE(cache().imageFromCacheForKey(UIGroupAvatarImageView::cacheKey(paths)).isNull());
}

} // namespace
