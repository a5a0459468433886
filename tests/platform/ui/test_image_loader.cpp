/*
 * Exercises the shared image downloader, the image cache and the image view helper against a fake
 * HTTP backend that runs beside the tests. A load asks the cache first (memory, then disk) and
 * goes to the backend on a miss; the completion reports which of these answered. The tests check
 * results from several sides: what the completion received, which files lie in the cache folder,
 * and how many requests reached the backend. Downloader and cache are process-wide singletons, so
 * the fixture resets them around each test. Network answers need the event loop to be pumped,
 * while checks placed straight after a call, with no pumping, prove that something happened at
 * once.
 */
#include "UiScreenTest.h"

#include "FakeBackend.h"
#include "FakeHold.h"
#include "ui/ImageCache.h"
#include "ui/ImageDownloader.h"
#include "ui/UIActivityIndicatorView.h"
#include "ui/UIImageView.h"
#include "ui/UIImageViewWebCache.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QPointer>

namespace {

// Encodes a one-colour picture in memory. PNG is lossless, so a pixel read back after a round trip
// through the cache can be compared exactly, and the ARGB format keeps the alpha channel for
// transparent fills.
QByteArray pngBytes(const QSize& size, const QColor& color)
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    // The buffer writes straight into `bytes` through the pointer, so `bytes` has to be declared
    // first and outlive it.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

FakeReply pngReply(const QSize& size, const QColor& color = Qt::red)
{
    return FakeBackend::textReply(pngBytes(size, color), "image/png");
}

// Every file under `folder`, by name.
QStringList filesUnder(const QString& folder)
{
    QStringList names;
    // A folder that doesn't exist yields no entries, so a cache that has never written anything
    // gives an empty list rather than an error. Subfolders are walked too, which keeps the counts
    // right however deep the cache nests its files.
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) names << QFileInfo(it.next()).fileName();
    return names;
}

// One completed load, as the completion reported it.
struct LoadResult {
    // Stays false when the wait ends without an answer. Check it before the other fields, because
    // their defaults look like a real result: `cacheType` starts as None, which is also what a
    // network load reports.
    bool called = false;
    UIImage image;
    std::optional<Error> error;
    ImageCacheType cacheType = ImageCacheType::None;
    QUrl url;
};

// Fixture around the shared downloader and cache. Requests in flight, the size cap and pictures in
// memory would otherwise carry over from one test to the next, so both SetUp and TearDown reset
// them. The disk folder isn't cleared here; a test that needs an empty one midway calls clearDisk
// itself.
class ImageLoaderTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // A fatal failure in SetUp makes gtest skip the test body, so no test waits on a backend
        // that never started. TearDown still runs.
        ASSERT_TRUE(backend_.isListening());
        loader().cancelAll();
        loader().setMaxDownloadBytes(kDefaultCap);
        cache().clearMemory();
    }
    void TearDown() override
    {
        // The test body has returned by now, and many completions capture its locals by reference.
        // Pending loads must be dropped before anything pumps the event loop again.
        loader().cancelAll();
        loader().setMaxDownloadBytes(kDefaultCap);
        cache().clearMemory();
        UiScreenTest::TearDown();
    }

    static ImageDownloader& loader() { return ImageDownloader::sharedDownloader(); }
    static ImageCache& cache() { return ImageCache::sharedImageCache(); }
    QUrl url(const QString& path) const { return QUrl(backend_.httpRoot() + path); }

    // Loads through the cache and waits for the completion.
    LoadResult load(const QUrl& address)
    {
        // The completion shares ownership of the result. If the wait gives up and this method
        // returns, a late answer still writes into live memory instead of a dead stack frame.
        auto result = std::make_shared<LoadResult>();
        loader().loadImage(address, nullptr,
                           [result](const UIImage& image, const std::optional<Error>& error, ImageCacheType type,
                                    bool, const QUrl& imageURL) {
                               *result = {true, image, error, type, imageURL};
                           });
        pumpUntil([result] { return result->called; });
        return *result;
    }

    // 10 * 1024 * 1024 = 10485760 bytes, computed in 64 bits because of the LL suffix. SetUp and
    // TearDown both put it back, since one test lowers the cap to 1000.
    static constexpr qint64 kDefaultCap = 10LL * 1024 * 1024;
    // gtest builds a new fixture object for each test, so routes and recorded requests belong to
    // one test alone.
    FakeBackend backend_;
};

// Loads one address three times, each from a different source: network (reported as None), memory,
// then disk after memory is cleared. The request count at the end confirms that the last two never
// reached the backend.
TEST_F(ImageLoaderTest, SecondLoadComesFromMemoryThenFromDiskOnceMemoryIsCleared)
{
    backend_.on("GET", "/img/avatar.png", pngReply(QSize(4, 3)));
    const QUrl address = url("/img/avatar.png");

    const LoadResult first = load(address);
    ASSERT_TRUE(first.called);
    EXPECT_FALSE(first.error.has_value());
    EXPECT_EQ(first.cacheType, ImageCacheType::None);
    EXPECT_EQ(first.image.size(), QSizeF(4, 3));
    EXPECT_EQ(first.url, address);

    // A cache hit answers before loadImage returns.
    LoadResult second;
    loader().loadImage(address, nullptr, [&](const UIImage& image, const std::optional<Error>& error,
                                             ImageCacheType type, bool, const QUrl& u) {
        second = {true, image, error, type, u};
    });
    // No event loop turn lies between the call and this check, so only an answer given inside
    // loadImage passes. That is also why `second` can be a plain local captured by reference.
    ASSERT_TRUE(second.called);
    EXPECT_EQ(second.cacheType, ImageCacheType::Memory);
    EXPECT_EQ(second.image.size(), QSizeF(4, 3));

    cache().clearMemory();
    const LoadResult third = load(address);
    EXPECT_EQ(third.cacheType, ImageCacheType::Disk);
    // Shows that the file on disk decodes to the same picture, not merely to one of the right
    // size.
    EXPECT_EQ(third.image.image().pixelColor(0, 0), QColor(Qt::red));

    EXPECT_EQ(backend_.requestsTo("/img/avatar.png").size(), 1);
}

// Follows one download to its file and checks name and content. The extension comes from the
// address and not from the content type: a reply sent as image/png for xyz.jpg is stored as 32 hex
// digits plus ".jpg".
TEST_F(ImageLoaderTest, DiskFileIsNamedByAHashOfTheAddressNeverTheAddress)
{
    const QByteArray bytes = pngBytes(QSize(2, 2), Qt::blue);
    // Parts of the address that are not hex digits, so a hash name cannot hold them by chance.
    backend_.on("GET", "/photos/2015/xyz.jpg", FakeBackend::textReply(bytes, "image/png"));
    const QUrl address = url("/photos/2015/xyz.jpg?size=small");
    ASSERT_FALSE(load(address).image.isNull());

    const QStringList files = filesUnder(cache().diskCachePath());
    // Exactly one file also means that the cache leaves no temporary or index files beside the
    // picture.
    ASSERT_EQ(files.size(), 1);
    const QString key = ImageDownloader::cacheKeyForURL(address);
    EXPECT_EQ(files.first(), ImageCache::cachedFileNameForKey(key));
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}\\.jpg$").match(files.first()).hasMatch()) << files.first().toStdString();
    for (const QString& part : {QStringLiteral("xyz"), QStringLiteral("photos"), QStringLiteral("127.0.0.1"),
                                QStringLiteral("size")})
        EXPECT_FALSE(files.first().contains(part));
    // The original bytes are kept.
    QFile stored(cache().defaultCachePathForKey(key));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    // Byte equality rules out decoding and encoding again on the way to disk, which could change
    // the data while the picture looked the same.
    EXPECT_EQ(stored.readAll(), bytes);
}

TEST_F(ImageLoaderTest, FileNamesNeverCarryPathsOrOddExtensions)
{
    // A cache key and the suffix its file name should end with, written without the dot, as
    // QFileInfo::suffix returns it.
    struct Case {
        QString key;
        QString extension; // "" for none
    };
    // An extension survives when it is a short run of letters and digits at the end of the last
    // path part. "a.png?x=1" gives png because the query is left out, "dir.d/name" gives none
    // because its dot belongs to a folder, and the 16 letters of "toolongextension" are too many.
    const QList<Case> cases{
        {"http://h/a.png?x=1", "png"},
        {"to.mp3", "mp3"},
        {"to.mp3\n", ""},
        {"../../etc/passwd", ""},
        {"/tmp/x/../../secret.sh/", ""},
        {"http://h/a.<script>", ""},
        {"http://h/dir.d/name", ""},
        {"http://h/a.toolongextension", ""},
        {"中文.图片", ""},
    };
    for (const Case& c : cases) {
        const QString name = ImageCache::cachedFileNameForKey(c.key);
        SCOPED_TRACE(c.key.toStdString());
        EXPECT_FALSE(name.contains('/'));
        // Catches what the pattern below lets through: `$` also matches just before a final
        // newline, so a name ending in ".mp3\n" would pass there, but its suffix would not equal
        // the expected empty one.
        EXPECT_EQ(QFileInfo(name).suffix(), c.extension);
        EXPECT_TRUE(QRegularExpression("^[0-9a-f]{32}(\\.[A-Za-z0-9]+)?$").match(name).hasMatch());
    }
    EXPECT_NE(ImageCache::cachedFileNameForKey("a"), ImageCache::cachedFileNameForKey("b"));
}

// Tries addresses of refused kinds and expects the same UnsupportedURL error for each, with no
// request sent and no file written. Among them are a bare path without a scheme and an http
// address that has the right scheme but no host.
TEST_F(ImageLoaderTest, RefusesEveryAddressButHttpHttpsAndResources)
{
    // A real image on disk: a file address must not be read even when it exists.
    const QString localPath = QDir(dataFolder()).filePath("local.png");
    {
        // The enclosing block closes the file, so its bytes are on disk before the loads run.
        QFile file(localPath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pngBytes(QSize(3, 3), Qt::green));
    }
    // Gives unregistered paths a valid picture, so a request that slipped through would come back
    // as an image and fail the checks instead of looking like a refusal.
    backend_.setFallback(pngReply(QSize(1, 1)));
    const QStringList addresses{
        QUrl::fromLocalFile(localPath).toString(),
        localPath,
        "ftp://127.0.0.1:" + QString::number(backend_.httpPort()) + "/a.png",
        "data:image/png;base64," + QString::fromLatin1(pngBytes(QSize(1, 1), Qt::red).toBase64()),
        "javascript:alert(1)",
        "http:///nohost.png",
        "",
    };
    for (const QString& text : addresses) {
        // The data address carries a whole encoded picture, so the trace shows just the first 60
        // characters.
        SCOPED_TRACE(text.left(60).toStdString());
        const LoadResult result = load(ImageDownloader::urlFromString(text));
        ASSERT_TRUE(result.called);
        EXPECT_TRUE(result.image.isNull());
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->domain, ImageDownloader::kErrorDomain);
        EXPECT_EQ(result.error->code, ImageDownloader::UnsupportedURL);
    }
    // Checked once after the loop, so it covers all the addresses together.
    EXPECT_TRUE(backend_.requests().isEmpty());
    EXPECT_TRUE(filesUnder(cache().diskCachePath()).isEmpty());
}

TEST_F(ImageLoaderTest, LoadsTheApplicationsOwnResources)
{
    // Qt's own widgets library carries PNG resources; any one of them will do.
    QString resource;
    QDirIterator it(":/qt-project.org", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) resource = it.next();
    ASSERT_FALSE(resource.isEmpty());
    // Read directly through QImage, which gives a size to compare with that doesn't depend on the
    // loader.
    const QSizeF expected = QImage(resource).size();

    // The same resource in both spellings: ":/qt-project.org/..." as Qt's file classes write it,
    // and "qrc:/qt-project.org/..." as a URL.
    for (const QString& text : {resource, "qrc" + resource}) {
        SCOPED_TRACE(text.toStdString());
        // Both cache levels are emptied so that the second spelling can't be answered from what
        // the first one left behind.
        cache().clearMemory();
        cache().clearDisk();
        const LoadResult result = load(ImageDownloader::urlFromString(text));
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(result.image.size(), expected);
    }
    // A resource address of an accepted kind that names no file gets its own code, distinct from
    // UnsupportedURL.
    EXPECT_EQ(load(ImageDownloader::urlFromString(":/no/such/picture.png")).error->code,
              ImageDownloader::MissingResource);
}

// Addresses answered without the network, asked together in one turn (rows
// filled again and again before the loop runs), are each answered once, on
// a later turn and in the order asked; a cancelled one is never answered,
// and one asked from an answer waits for a turn of its own.
TEST_F(ImageLoaderTest, LocalAnswersComeOnALaterTurnInTheOrderAsked)
{
    QString resource;
    QDirIterator it(":/qt-project.org", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    if (it.hasNext()) resource = it.next();
    ASSERT_FALSE(resource.isEmpty());

    // One address to ask for, whether it is cancelled straight away, and the answer expected. For
    // cancelled rows `code` is never compared, because they must not be answered.
    struct Case {
        QString address;
        bool cancelled;
        std::optional<int> code; // the error's, none for a picture
    };
    const QList<Case> cases{
        {resource, false, std::nullopt},
        {":/no/such/picture.png", false, ImageDownloader::MissingResource},
        {"", false, ImageDownloader::UnsupportedURL},
        {"javascript:alert(1)", true, std::nullopt},
        {"qrc" + resource, false, std::nullopt},
        {"", true, std::nullopt},
        {"ftp://h/a.png", false, ImageDownloader::UnsupportedURL},
    };
    // `answered` holds row indexes in the order the completions ran and `codes` the matching error
    // codes, so entry n of one belongs to entry n of the other.
    QList<int> answered;
    QList<std::optional<int>> codes;
    bool innerAnswered = false;
    int answeredWhenInnerAsked = -1;
    for (int i = 0; i < cases.size(); ++i) {
        // Calls downloadImage directly, whose completion carries the raw bytes and no cache type.
        // `i` is captured by value because the answers arrive after the loop has moved on.
        const quint64 token = loader().downloadImage(
            ImageDownloader::urlFromString(cases[i].address), nullptr,
            [&, i](const UIImage& image, const QByteArray&, const std::optional<Error>& error, bool) {
                answered.append(i);
                codes.append(error ? std::optional<int>(error->code) : std::nullopt);
                EXPECT_EQ(image.isNull(), error.has_value());
                // Row 0 alone asks again from inside its answer; otherwise each answer would start
                // another inner load.
                if (i != 0)
                    return;
                answeredWhenInnerAsked = int(answered.size());
                // Asked while rows 1, 2, 4 and 6 are still waiting. It has to queue behind them,
                // so `answered` already holds 5 entries when this completion runs.
                loader().downloadImage(ImageDownloader::urlFromString(resource), nullptr,
                                       [&](const UIImage&, const QByteArray&, const std::optional<Error>&, bool) {
                                           innerAnswered = true;
                                           // Everything asked before it has been answered by then.
                                           EXPECT_EQ(answered.size(), 5);
                                       });
            });
        // Cancelled before the event loop has run once, when the answer is due but not yet
        // delivered.
        if (cases[i].cancelled)
            loader().cancel(token);
    }
    // Nothing has pumped yet, so an entry here would mean that a completion ran inside
    // downloadImage.
    EXPECT_TRUE(answered.isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return innerAnswered; }));
    // Row 0 appends itself before asking, so the count is 1. A higher number would mean that
    // another row was answered ahead of it.
    EXPECT_EQ(answeredWhenInnerAsked, 1);
    // Seven rows, 0 to 6, less the cancelled rows 3 and 5.
    const QList<int> expected{0, 1, 2, 4, 6};
    EXPECT_EQ(answered, expected);
    // Bounded by both lists because the comparison above doesn't stop the test; a wrong number of
    // answers must not lead to reading past an end.
    for (int n = 0; n < answered.size() && n < expected.size(); ++n) {
        SCOPED_TRACE(cases[answered[n]].address.toStdString());
        EXPECT_EQ(codes[n], cases[answered[n]].code);
    }
    EXPECT_EQ(loader().currentDownloadCount(), 0);
}

// Each way a download can go wrong maps to one error code, and none of them leaves a trace in
// memory or on disk.
TEST_F(ImageLoaderTest, FailuresReportAnErrorAndCacheNothing)
{
    struct Case {
        const char* path;
        FakeReply reply;
        int code;
    };
    // The status outranks the body: 404 and 500 give BadStatus although their text isn't a picture
    // either. With a good status the bytes decide and not the declared type, so text or an empty
    // body sent as image/png gives NotAnImage. A dropped connection gives NetworkFailure even
    // though the reply was built from a real picture.
    const QList<Case> cases{
        {"/notfound.png", FakeBackend::textReply("missing", "text/plain", 404), ImageDownloader::BadStatus},
        {"/error.png", FakeBackend::textReply("oops", "text/plain", 500), ImageDownloader::BadStatus},
        {"/text.png", FakeBackend::textReply("this is no picture", "image/png"), ImageDownloader::NotAnImage},
        {"/empty.png", FakeBackend::textReply("", "image/png"), ImageDownloader::NotAnImage},
        {"/cut.png", pngReply(QSize(8, 8)).dropped(), ImageDownloader::NetworkFailure},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        backend_.on("GET", c.path, c.reply);
        const LoadResult result = load(url(c.path));
        ASSERT_TRUE(result.called);
        EXPECT_TRUE(result.image.isNull());
        ASSERT_TRUE(result.error.has_value());
        EXPECT_EQ(result.error->code, c.code);
        EXPECT_FALSE(result.error->localizedDescription().isEmpty());
    }
    EXPECT_TRUE(filesUnder(cache().diskCachePath()).isEmpty());
    EXPECT_EQ(cache().memoryCount(), 0);
}

TEST_F(ImageLoaderTest, DownloadLargerThanTheCapStopsWithAnError)
{
    loader().setMaxDownloadBytes(1000);
    // A plain transparent picture compresses well, so its size alone can't be relied on to pass
    // the cap. The 5000 added bytes put the total above 1000 whatever the encoder achieves.
    const QByteArray big = pngBytes(QSize(400, 400), Qt::transparent) + QByteArray(5000, 'x');
    ASSERT_GT(big.size(), 1000);
    backend_.on("GET", "/big.png", FakeBackend::textReply(big, "image/png"));
    backend_.on("GET", "/small.png", pngReply(QSize(2, 2)));

    const LoadResult tooBig = load(url("/big.png"));
    ASSERT_TRUE(tooBig.error.has_value());
    EXPECT_EQ(tooBig.error->code, ImageDownloader::TooLarge);
    EXPECT_TRUE(tooBig.image.isNull());
    EXPECT_FALSE(cache().diskImageExistsWithKey(ImageDownloader::cacheKeyForURL(url("/big.png"))));

    // The refusal ends that one download; under the same lowered cap a small picture still loads.
    EXPECT_FALSE(load(url("/small.png")).image.isNull());
}

TEST_F(ImageLoaderTest, SimultaneousLoadsOfOneAddressShareOneRequest)
{
    // The delay keeps the request open while the other loads join it, so none of them can be
    // answered from the cache.
    backend_.on("GET", "/shared.png", pngReply(QSize(5, 5)).withDelay(150));
    int completions = 0;
    for (int i = 0; i < 3; ++i) {
        loader().loadImage(url("/shared.png"), nullptr,
                           [&](const UIImage& image, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) {
                               // Failed answers aren't counted, so reaching 3 means that each
                               // waiter received the picture.
                               if (!image.isNull()) ++completions;
                           });
    }
    // Counts downloads and not waiters: three loads, one transfer.
    EXPECT_EQ(loader().currentDownloadCount(), 1);
    ASSERT_TRUE(pumpUntil([&] { return completions == 3; }));
    EXPECT_EQ(backend_.requestsTo("/shared.png").size(), 1);
}

TEST_F(ImageLoaderTest, CancelledLoadsNeverComplete)
{
    backend_.on("GET", "/slow.png", pngReply(QSize(5, 5)).withDelay(100));
    backend_.on("GET", "/other.png", pngReply(QSize(5, 5)).withDelay(100));
    bool slowCalled = false;
    bool otherCalled = false;
    bool keptCalled = false;
    // Builds a completion that sets the given flag. It keeps a reference, so the flag has to
    // outlive the load.
    const auto mark = [](bool& flag) {
        return [&flag](const UIImage&, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) { flag = true; };
    };
    // Two loads wait on one download. Cancelling the first must silence its completion without
    // stopping the transfer that the second depends on.
    const quint64 token = loader().loadImage(url("/slow.png"), nullptr, mark(slowCalled));
    loader().loadImage(url("/slow.png"), nullptr, mark(keptCalled));
    loader().cancel(token);
    // The other waiter keeps the shared download going.
    ASSERT_TRUE(pumpUntil([&] { return keptCalled; }));
    EXPECT_FALSE(slowCalled);

    cache().clearMemory();
    cache().clearDisk();
    loader().loadImage(url("/other.png"), nullptr, mark(otherCalled));
    // Waits until the request has reached the backend, so that cancelAll meets a download in
    // flight and not one still queued.
    ASSERT_TRUE(backend_.waitForRequest("/other.png").has_value());
    loader().cancelAll();
    EXPECT_EQ(loader().currentDownloadCount(), 0);
    // Well beyond the 100 ms delay of the reply, so a completion that survived the cancel would
    // have run by the time of the check.
    pump(400);
    EXPECT_FALSE(otherCalled);
}

TEST_F(ImageLoaderTest, SharedWaitersCompleteInTheirOrderAndCancellingThemAllStopsTheDownload)
{
    backend_.on("GET", "/slow.png", pngReply(QSize(5, 5)).withDelay(100));
    backend_.on("GET", "/other.png", pngReply(QSize(5, 5)).withDelay(100));
    backend_.on("GET", "/later.png", pngReply(QSize(5, 5)).withDelay(200));
    QList<int> completed;
    // Builds a completion that appends its own waiter number, captured by value, so the list shows
    // who was answered and in which order.
    const auto record = [&completed](int waiter) {
        return [&completed, waiter](const UIImage&, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) {
            completed.append(waiter);
        };
    };
    QList<quint64> tokens;
    for (int waiter = 0; waiter < 4; ++waiter)
        tokens.append(loader().loadImage(url("/slow.png"), nullptr, record(waiter)));
    // tokens.at(1) belongs to waiter 1, so 0, 2 and 3 remain and must finish in the order they
    // asked.
    loader().cancel(tokens.at(1));
    ASSERT_TRUE(pumpUntil([&] { return completed.size() == 3; }));
    EXPECT_EQ(completed, (QList<int>{0, 2, 3}));
    // Tokens of finished or cancelled loads touch no later load.
    cache().clearMemory();
    cache().clearDisk();
    completed.clear();
    const quint64 first = loader().loadImage(url("/other.png"), nullptr, record(10));
    const quint64 second = loader().loadImage(url("/other.png"), nullptr, record(11));
    // All four old tokens are cancelled while a new download with two waiters runs. If a token
    // were handed out twice, one of these calls would hit the new load.
    for (const quint64 stale : std::as_const(tokens))
        loader().cancel(stale);
    EXPECT_EQ(loader().currentDownloadCount(), 1);
    // With every waiter gone the download stops and nothing completes.
    loader().cancel(first);
    // One of two waiters has gone, so the transfer goes on; the next cancel takes the last one and
    // the count drops to 0.
    EXPECT_EQ(loader().currentDownloadCount(), 1);
    loader().cancel(second);
    EXPECT_EQ(loader().currentDownloadCount(), 0);
    // A load answered later than the stopped one would have been.
    loader().loadImage(url("/later.png"), nullptr, record(12));
    // Waits for whichever completion comes first. The stopped reply was due after 100 ms and this
    // one after 200 ms, so a surviving waiter 10 or 11 would appear in the list ahead of 12.
    ASSERT_TRUE(pumpUntil([&] { return !completed.isEmpty(); }));
    EXPECT_EQ(completed, QList<int>{12});
}

TEST_F(ImageLoaderTest, CompletionOfADeadContextIsDropped)
{
    backend_.on("GET", "/ctx.png", pngReply(QSize(5, 5)).withDelay(50));
    bool called = false;
    bool witness = false;
    // Stands for the object on whose behalf a load is made; destroying it should silence the
    // completion.
    auto context = std::make_unique<QObject>();
    loader().loadImage(url("/ctx.png"), context.get(),
                       [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) { called = true; });
    // Joins the same address without a context. Waiters are answered in the order they asked, so
    // by the time this one runs, the earlier completion would have run too if it were still alive.
    loader().loadImage(url("/ctx.png"), nullptr,
                       [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) { witness = true; });
    // Destroyed before the event loop is pumped, so the context is gone when the reply arrives.
    context.reset();
    ASSERT_TRUE(pumpUntil([&] { return witness; }));
    EXPECT_FALSE(called);
}

// Uses the cache as a plain byte store, with no picture involved. Keys needn't be addresses:
// "to.mp3" goes through the same file naming and keeps its extension.
TEST_F(ImageLoaderTest, StoresRawDataUnderAKey)
{
    ImageCache& c = cache();
    EXPECT_TRUE(c.diskDataForKey("never stored").isNull());

    c.storeData("first", "to.mp3");
    const QString path = c.defaultCachePathForKey("to.mp3");
    EXPECT_TRUE(path.startsWith(c.diskCachePath()));
    EXPECT_TRUE(path.endsWith(".mp3"));
    EXPECT_EQ(c.diskDataForKey("to.mp3"), QByteArray("first"));
    // A second store under the same key replaces the first, which is why a single file is still
    // expected further down.
    c.storeData("second", "to.mp3");
    EXPECT_EQ(c.diskDataForKey("to.mp3"), QByteArray("second"));

    // Absent data or key store nothing.
    c.storeData(QByteArray(), "nothing");
    c.storeData("data", QString());
    EXPECT_FALSE(QFile::exists(c.defaultCachePathForKey("nothing")));
    EXPECT_EQ(filesUnder(c.diskCachePath()).size(), 1);

    // A missing folder is made again.
    c.clearDisk();
    // clearDisk removes the folder itself and not just its contents, so the next store has to
    // create it again.
    ASSERT_FALSE(QDir(c.diskCachePath()).exists());
    c.storeData("again", "from.caf");
    EXPECT_EQ(c.diskDataForKey("from.caf"), QByteArray("again"));
}

TEST_F(ImageLoaderTest, ReadOnlyFoldersAreSearchedAfterTheDiskFolder)
{
    // A cache of its own name, so the extra folder added below isn't registered with the shared
    // cache and can't affect later tests.
    ImageCache c("readonly-test");
    const QString extra = QDir(dataFolder()).filePath("bundled");
    QDir().mkpath(extra);
    // Lookups go by the hashed file name, so a bundled file is found only if it is named the way
    // the cache would name it for that key.
    QFile file(QDir(extra).filePath(ImageCache::cachedFileNameForKey("k")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("bundled");
    file.close();

    // The file already exists at this point; a null result shows that the folder isn't searched
    // until it has been added.
    EXPECT_TRUE(c.diskDataForKey("k").isNull());
    c.addReadOnlyCachePath(extra);
    EXPECT_EQ(c.diskDataForKey("k"), QByteArray("bundled"));
    // The key now exists in both places, and the cache's own copy has to win over the bundled one.
    c.storeData("own", "k");
    EXPECT_EQ(c.diskDataForKey("k"), QByteArray("own"));
}

TEST_F(ImageLoaderTest, StoredImageIsFoundInMemoryThenOnDisk)
{
    ImageCache c("store-test");
    const UIImage image = UIImage::imageWithData(pngBytes(QSize(6, 4), Qt::yellow));
    // A single store fills both levels: the first lookup finds the picture in memory, and after
    // clearMemory the same key is answered from disk.
    c.storeImage(image, "group-avatar-1-2-3");
    ImageCacheType from = ImageCacheType::None;
    EXPECT_EQ(c.imageFromCacheForKey("group-avatar-1-2-3", &from).size(), QSizeF(6, 4));
    EXPECT_EQ(from, ImageCacheType::Memory);
    c.clearMemory();
    EXPECT_TRUE(c.imageFromMemoryCacheForKey("group-avatar-1-2-3").isNull());
    EXPECT_EQ(c.imageFromCacheForKey("group-avatar-1-2-3", &from).size(), QSizeF(6, 4));
    EXPECT_EQ(from, ImageCacheType::Disk);
    // `from` still holds Disk from the lookup before, so this shows that a miss resets it instead
    // of leaving the old value.
    c.imageFromCacheForKey("unknown", &from);
    EXPECT_EQ(from, ImageCacheType::None);

    // "@2x" names are pictures of two pixels per point.
    c.storeImage(image, "http://h/icon@2x.png");
    // Forces a read from disk, where the scale has to be worked out from the key: 6x4 pixels at
    // two per point make 3x2 points.
    c.clearMemory();
    EXPECT_EQ(c.imageFromDiskCacheForKey("http://h/icon@2x.png").size(), QSizeF(3, 2));
}

TEST_F(ImageLoaderTest, MemoryCacheStaysWithinItsBound)
{
    ImageCache c("bound-test");
    // Room for three pictures of 100x100 pixels at 4 bytes each: 40000 bytes a picture, 120000 in
    // all.
    c.setMaxMemoryCost(3 * 100 * 100 * 4);
    const UIImage image = UIImage::imageWithData(pngBytes(QSize(100, 100), Qt::cyan));
    for (int i = 0; i < 10; ++i) c.storeImage(image, QString("k%1").arg(i), false);
    // Ten pictures were stored and at most three fit. An upper bound is enough here, but the
    // newest one, k9, must be among those kept.
    EXPECT_LE(c.memoryCount(), 3);
    EXPECT_FALSE(c.imageFromMemoryCacheForKey("k9").isNull());
}

// --- The image view helper.

TEST_F(ImageLoaderTest, ViewShowsThePlaceholderAndASpinnerThenTheImage)
{
    // The delay leaves time to look at the view while the load is still running.
    backend_.on("GET", "/face.png", pngReply(QSize(10, 10), Qt::green).withDelay(50));
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    const UIImage placeholder = UIImage::imageWithData(pngBytes(QSize(2, 2), Qt::gray));

    UIImageViewWebCache::setImageWithURL(view, url("/face.png"), placeholder,
                                         UIImageViewWebCache::ShowActivityIndicator);
    EXPECT_EQ(view->image(), placeholder);
    UIActivityIndicatorView* spinner = UIImageViewWebCache::activityIndicator(view);
    ASSERT_NE(spinner, nullptr);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_EQ(spinner->superview(), view);
    // The centre is in the view's own coordinates: half of 60x60 is (30, 30), and the view's
    // origin at (10, 100) plays no part.
    EXPECT_EQ(spinner->center(), QPointF(30, 30));
    EXPECT_EQ(spinner->activityIndicatorViewStyle(), UIActivityIndicatorView::Style::White);

    ASSERT_TRUE(pumpUntil([&] { return view->image().size() == QSizeF(10, 10); }));
    // Checked without further pumping, so the helper has let go of the spinner by the time the
    // picture is seen in the view.
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
    EXPECT_EQ(UIImageViewWebCache::imageURL(view), url("/face.png"));
}

// A row reused while its picture is still on the way starts the next load at
// once: the spinner already turning on the view serves the new load, and
// goes only when a load without one starts or the last load ends.
TEST_F(ImageLoaderTest, ALoadStartedWhileTheSpinnerTurnsKeepsThatSpinner)
{
    backend_.on("GET", "/first.png", pngReply(QSize(6, 6), Qt::red));
    backend_.on("GET", "/second.png", pngReply(QSize(8, 8), Qt::blue));
    backend_.on("GET", "/third.png", pngReply(QSize(4, 4), Qt::green));
    // Held replies wait for an explicit release, so the test decides which picture arrives and
    // when, with no timing involved.
    FakeHold* first = backend_.hold("/first.png");
    FakeHold* second = backend_.hold("/second.png");
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());

    UIImageViewWebCache::setImageWithURL(view, url("/first.png"), {}, UIImageViewWebCache::ShowActivityIndicator);
    // QPointer turns null when its object is destroyed, so the later checks can tell the same
    // spinner from a new one made in its place.
    const QPointer<UIActivityIndicatorView> spinner = UIImageViewWebCache::activityIndicator(view);
    ASSERT_TRUE(spinner);
    ASSERT_TRUE(first->waitHeld());

    // The view moves and loads another picture before the first arrives.
    view->setFrame(QRectF(10, 100, 80, 40));
    UIImageViewWebCache::setImageWithURL(view, url("/second.png"), {}, UIImageViewWebCache::ShowActivityIndicator);
    // Lets pending events run, so a removal put off to a later turn would show in the checks that
    // follow.
    pump(0);
    ASSERT_TRUE(spinner);
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), spinner.data());
    EXPECT_EQ(view->findChildren<UIActivityIndicatorView*>().size(), 1);
    EXPECT_EQ(spinner->superview(), view);
    EXPECT_TRUE(spinner->isAnimating());
    EXPECT_FALSE(spinner->isHidden());
    // The frame changed from 60x60 to 80x40 between the loads, so the kept spinner has to move
    // from (30, 30) to (40, 20).
    EXPECT_EQ(spinner->center(), QPointF(40, 20));

    ASSERT_TRUE(second->waitHeld());
    // The first reply is still held. The end of the latest load must take the spinner away without
    // waiting for the one it replaced.
    second->release();
    ASSERT_TRUE(pumpUntil([&] { return view->image().size() == QSizeF(8, 8); }));
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
    pump(0);
    EXPECT_TRUE(view->findChildren<UIActivityIndicatorView*>().isEmpty());

    // A load that shows no spinner takes a turning one away at once.
    FakeHold* third = backend_.hold("/third.png");
    backend_.on("GET", "/fourth.png", pngReply(QSize(5, 5), Qt::yellow));
    FakeHold* fourth = backend_.hold("/fourth.png");
    UIImageViewWebCache::setImageWithURL(view, url("/third.png"), {}, UIImageViewWebCache::ShowActivityIndicator);
    ASSERT_NE(UIImageViewWebCache::activityIndicator(view), nullptr);
    UIImageViewWebCache::setImageWithURL(view, url("/fourth.png"), {});
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
    pump(0);
    EXPECT_TRUE(view->findChildren<UIActivityIndicatorView*>().isEmpty());
    ASSERT_TRUE(fourth->waitHeld());
    fourth->release();
    ASSERT_TRUE(pumpUntil([&] { return view->image().size() == QSizeF(5, 5); }));
    // Both replaced loads stayed unanswered until here, so none of the checks above depended on
    // them finishing.
    first->release();
    third->release();
}

TEST_F(ImageLoaderTest, FailedLoadKeepsThePlaceholderAndRemovesTheSpinner)
{
    backend_.on("GET", "/gone.png", FakeBackend::textReply("no", "text/plain", 404));
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    const UIImage placeholder = UIImage::imageWithData(pngBytes(QSize(2, 2), Qt::gray));
    std::optional<Error> reported;
    bool called = false;
    UIImageViewWebCache::setImageWithURL(view, url("/gone.png"), placeholder,
                                         UIImageViewWebCache::ShowActivityIndicator,
                                         [&](const UIImage& image, const std::optional<Error>& error,
                                             ImageCacheType, bool, const QUrl&) {
                                             called = true;
                                             reported = error;
                                             EXPECT_TRUE(image.isNull());
                                         });
    ASSERT_TRUE(pumpUntil([&] { return called; }));
    EXPECT_TRUE(reported.has_value());
    // The error brings a null image, which must not be written over the placeholder.
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
    // The helper forgets the spinner at once, as the check above shows, but the child object may
    // need an event loop turn to go away.
    pump(0);
    EXPECT_TRUE(view->findChildren<UIActivityIndicatorView*>().isEmpty());
}

TEST_F(ImageLoaderTest, AvoidingAutoSetLeavesTheViewToTheCompletion)
{
    backend_.on("GET", "/quiet.png", pngReply(QSize(7, 7)));
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    const UIImage before = UIImage::imageWithData(pngBytes(QSize(3, 3), Qt::black));
    view->setImage(before);
    UIImage delivered;
    // Starts at a value the load shouldn't report, so finding None later proves that the
    // completion set it.
    ImageCacheType type = ImageCacheType::Memory;
    UIImageViewWebCache::setImageWithURL(view, url("/quiet.png"), UIImage::imageWithData(pngBytes(QSize(1, 1), Qt::white)),
                                         UIImageViewWebCache::AvoidAutoSetImage,
                                         [&](const UIImage& image, const std::optional<Error>&, ImageCacheType t, bool,
                                             const QUrl&) {
                                             delivered = image;
                                             type = t;
                                         });
    // With this option the placeholder isn't shown either: the view keeps its 3x3 picture before
    // the load ends and after it.
    EXPECT_EQ(view->image(), before);
    ASSERT_TRUE(pumpUntil([&] { return !delivered.isNull(); }));
    EXPECT_EQ(delivered.size(), QSizeF(7, 7));
    EXPECT_EQ(type, ImageCacheType::None);
    EXPECT_EQ(view->image(), before);
}

TEST_F(ImageLoaderTest, AReusedViewShowsOnlyItsLatestAddress)
{
    // The older address answers later than the newer one, the order in which a stale picture could
    // overwrite the current one.
    backend_.on("GET", "/old.png", pngReply(QSize(11, 11), Qt::red).withDelay(150));
    backend_.on("GET", "/new.png", pngReply(QSize(12, 12), Qt::blue));
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    bool oldCompleted = false;
    UIImageViewWebCache::setImageWithURL(view, url("/old.png"), {},
                                         [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool,
                                             const QUrl&) { oldCompleted = true; });
    UIImageViewWebCache::setImageWithURL(view, url("/new.png"), {});
    ASSERT_TRUE(pumpUntil([&] { return view->image().size() == QSizeF(12, 12); }));

    // The old picture arrives for someone else's sake and must not replace the new one.
    bool witness = false;
    // The view's own load of this address was replaced, so another caller asks for it. The old
    // picture really does arrive, and the view must still ignore it.
    loader().loadImage(url("/old.png"), nullptr,
                       [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool, const QUrl&) { witness = true; });
    ASSERT_TRUE(pumpUntil([&] { return witness; }));
    EXPECT_FALSE(oldCompleted);
    EXPECT_EQ(view->image().size(), QSizeF(12, 12));
}

TEST_F(ImageLoaderTest, ACachedImageIsShownAtOnce)
{
    backend_.on("GET", "/again.png", pngReply(QSize(9, 9)));
    ASSERT_FALSE(load(url("/again.png")).image.isNull());

    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    UIImageViewWebCache::setImageWithURL(view, url("/again.png"), UIImage::imageWithData(pngBytes(QSize(1, 1), Qt::white)),
                                         UIImageViewWebCache::ShowActivityIndicator);
    // No pumping since the call: on a cache hit the 9x9 picture is in place when setImageWithURL
    // returns, with neither the 1x1 placeholder nor a spinner left on the view.
    EXPECT_EQ(view->image().size(), QSizeF(9, 9));
    EXPECT_EQ(UIImageViewWebCache::activityIndicator(view), nullptr);
}

TEST_F(ImageLoaderTest, DestroyedViewDropsItsLoad)
{
    backend_.on("GET", "/late.png", pngReply(QSize(5, 5)).withDelay(100));
    auto* view = new UIImageView(QRectF(10, 100, 60, 60), rootView());
    bool called = false;
    UIImageViewWebCache::setImageWithURL(view, url("/late.png"), {}, UIImageViewWebCache::ShowActivityIndicator,
                                         [&](const UIImage&, const std::optional<Error>&, ImageCacheType, bool,
                                             const QUrl&) { called = true; });
    delete view;
    // The view was the download's sole waiter, so deleting it stops the transfer at once instead
    // of letting it run on with nobody to answer.
    EXPECT_EQ(loader().currentDownloadCount(), 0);
    // Outlasts the 100 ms delay of the reply, so a completion still attached to the deleted view
    // would have been called by now.
    pump(300);
    EXPECT_FALSE(called);
}

} // namespace
