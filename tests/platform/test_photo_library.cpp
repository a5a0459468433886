/*
 * Drives the photo library through its asynchronous calls and checks what comes back: albums,
 * filtered counts, item addresses, written pictures and access decisions. Answers arrive while the
 * event loop is pumped, so a test starts a call, pumps until the answer has landed in a local or a
 * shared record, and compares afterwards. Album enumerations mostly go through enumerate(), which
 * fills an Enumeration, and finish(), which waits for its end and a little longer. Albums and
 * photos are put in place through static calls, so a library object made later in the test sees
 * them.
 */
#include "../photos/PhotoLibraryFixture.h"
#include "PlatformTest.h"

#include <QDirIterator>
#include <QUrlQuery>
#include <functional>
#include <memory>

namespace {

// What one enumeration reported, in order.
struct Enumeration {
    QStringList albums;      // names ("<none>" for an album without one)
    // Filled in step with albums, so the same index means the same album; the references stay
    // usable after the callback has returned.
    QList<ALAssetsGroupRef> groups;
    // Calls with a null group, which mark the end of the list; a stopped enumeration gets one too.
    int closingReports = 0;
    int failures = 0;
    // Set by a group callback that runs while enumerateGroupsWithTypes is still on the stack.
    bool answeredBeforeReturn = false;
    // Either outcome ends an enumeration: a closing report when albums could be listed, a failure
    // when access was refused.
    bool ended() const { return closingReports + failures > 0; }
};

class PhotoLibraryTest : public PlatformTest {
protected:
    // Starts an enumeration and hands back its record at once, normally still empty; pass it to
    // finish() before reading it. The callbacks hold the record by shared pointer, so it stays
    // alive for late reports even if the test has already left.
    std::shared_ptr<Enumeration> enumerate(ALAssetsLibrary& library, int types, bool stopAtFirst = false)
    {
        auto result = std::make_shared<Enumeration>();
        // Shared rather than a plain local, because the callback reads it after this function has
        // gone.
        auto returned = std::make_shared<bool>(false);
        library.enumerateGroupsWithTypes(
            types,
            [result, stopAtFirst, returned](const ALAssetsGroupRef& group, bool* stop) {
                // Sticky: one early report is enough, and later ones cannot clear it. The flag
                // turns true only below, after the library call has come back.
                result->answeredBeforeReturn |= !*returned;
                // The closing call has no group, so it must be counted and left before name() is
                // used.
                if (!group) {
                    ++result->closingReports;
                    return;
                }
                result->albums.append(group->name().value_or(QStringLiteral("<none>")));
                result->groups.append(group);
                if (stopAtFirst)
                    *stop = true;
            },
            [result](const Error&) { ++result->failures; });
        *returned = true;
        return result;
    }
    // Returns false if the enumeration did not end in time, so callers wrap it in ASSERT_TRUE. It
    // pumps on after the end, so that a second closing report or a stray album would be in the
    // record before the counts are compared.
    static bool finish(const std::shared_ptr<Enumeration>& e)
    {
        const bool ended = pumpUntil([&] { return e->ended(); });
        pump(20);   // nothing more may come
        return ended;
    }

    // A member, so the fixture exists before the test body starts and outlasts the libraries made
    // inside it.
    PhotoLibraryFixture library_;
};

TEST_F(PhotoLibraryTest, AnEnumerationReportsItsAlbumsAfterTheCallReturnsAndClosesOnce)
{
    const QString a = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("B"));
    ALAssetsLibrary::createAlbum(ALAssetsGroup::TypePhotoStream, QStringLiteral("流"));
    PhotoLibraryFixture::addPhoto(a, QStringLiteral("a.png"));
    ALAssetsLibrary library;
    // TypeAlbum has to leave out both the photo stream album and the camera roll, so A and B alone
    // are expected, in the order they were created.
    auto albums = enumerate(library, ALAssetsGroup::TypeAlbum);
    ASSERT_TRUE(finish(albums));
    EXPECT_FALSE(albums->answeredBeforeReturn);
    EXPECT_EQ(albums->albums, (QStringList{QStringLiteral("A"), QStringLiteral("B")}));
    EXPECT_EQ(albums->closingReports, 1);

    // Four albums match here, but the callback sets stop on the first. One album and one closing
    // report show that stopping cuts the list short without dropping its end.
    auto stopped = enumerate(library, ALAssetsGroup::TypeAll, true);
    ASSERT_TRUE(finish(stopped));
    EXPECT_EQ(stopped->albums.size(), 1);
    EXPECT_EQ(stopped->closingReports, 1);

    auto all = enumerate(library, ALAssetsGroup::TypeAll);
    ASSERT_TRUE(finish(all));
    // The camera roll was not created by this test and still comes first; the others follow it.
    EXPECT_EQ(all->albums, (QStringList{QStringLiteral("相机胶卷"), QStringLiteral("A"), QStringLiteral("B"),
                                        QStringLiteral("流")}));
}

TEST_F(PhotoLibraryTest, FiltersCountPhotosAndVideosApart)
{
    const QString album = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("混合"));
    // Three photos and one video make the counts below tell the filters apart: 4 for everything, 3
    // for photos, 1 for videos.
    PhotoLibraryFixture::addPhotos(album, QStringLiteral("p"), 3);
    PhotoLibraryFixture::addVideo(album, QStringLiteral("v1.mp4"));
    ALAssetsLibrary library;
    auto e = enumerate(library, ALAssetsGroup::TypeAlbum);
    ASSERT_TRUE(finish(e));
    ASSERT_EQ(e->groups.size(), 1);
    const ALAssetsGroupRef group = e->groups.first();
    struct Case {
        std::optional<ALAssetsFilter> filter;
        int count;
    };
    // No filter at all has to count like AllAssets. The same group object is reused, so each new
    // filter must replace the one before it.
    for (const Case& c : {Case{std::nullopt, 4}, Case{ALAssetsFilter::AllAssets, 4}, Case{ALAssetsFilter::AllPhotos, 3},
                          Case{ALAssetsFilter::AllVideos, 1}}) {
        group->setAssetsFilter(c.filter);
        EXPECT_EQ(group->numberOfAssets(), c.count);
    }
    // Walks: all, some indexes, from the end, a stop; each ends with one empty call.
    group->setAssetsFilter(ALAssetsFilter::AllAssets);
    QList<int> seen;
    int empty = 0;
    // The closing call carries no asset, and its index is not looked at. The void cast gives both
    // branches of the conditional the same type, as append returns nothing.
    auto record = [&](const std::optional<ALAsset>& asset, int index, bool*) { asset ? seen.append(index) : void(++empty); };
    group->enumerateAssetsUsingBlock(record);
    EXPECT_EQ(seen, (QList<int>{0, 1, 2, 3}));
    seen.clear();
    // The callback receives the index within the group, not the position in the request: asking
    // for 0 and 2 gives 0 and 2, not 0 and 1.
    group->enumerateAssetsAtIndexes({0, 2}, ALAssetsGroup::EnumerationNone, record);
    EXPECT_EQ(seen, (QList<int>{0, 2}));
    seen.clear();
    group->enumerateAssetsWithOptions(ALAssetsGroup::EnumerationReverse, record);
    EXPECT_EQ(seen, (QList<int>{3, 2, 1, 0}));
    seen.clear();
    // Index 0 leaves stop false and index 1 sets it, so 2 and 3 are not visited. The empty call
    // must return before stop is written.
    group->enumerateAssetsUsingBlock([&](const std::optional<ALAsset>& asset, int index, bool* stop) {
        if (!asset) {
            ++empty;
            return;
        }
        seen.append(index);
        *stop = index == 1;
    });
    EXPECT_EQ(seen, (QList<int>{0, 1}));
    // Four walks, one empty call each, the stopped walk included; empty is not reset between them.
    EXPECT_EQ(empty, 4);
}

TEST_F(PhotoLibraryTest, ItemsAreFoundByTheirAddress)
{
    const ALAsset saved = PhotoLibraryFixture::addPhoto({}, QStringLiteral("saved.png"));
    const QString stream = ALAssetsLibrary::createAlbum(ALAssetsGroup::TypePhotoStream, QStringLiteral("我的照片流"));
    const ALAsset streamed = PhotoLibraryFixture::addPhoto(stream, QStringLiteral("s.png"));
    // The item stays in its album; just the lookup by address is switched off for it.
    ALAssetsLibrary::setReachableByURL(streamed.assetURL(), false);
    const QUrl unknown(QStringLiteral("assets-library://asset/asset.PNG?id=UNKNOWN&ext=PNG"));
    ALAssetsLibrary library;
    struct Case {
        const char* name;
        QUrl url;
        bool found;
    };
    // The two misses are expected as an ordinary answer without an asset. The failure block is
    // left empty, so a miss reported there would leave answers at 0 and fail the wait.
    for (const Case& c : {Case{"a saved photo", saved.assetURL(), true}, Case{"an unknown id", unknown, false},
                          Case{"a hidden stream item", streamed.assetURL(), false}}) {
        int answers = 0;
        std::optional<ALAsset> result;
        library.assetForURL(c.url, [&](const std::optional<ALAsset>& asset) { ++answers, result = asset; }, {});
        ASSERT_TRUE(pumpUntil([&] { return answers > 0; })) << c.name;
        EXPECT_EQ(result.has_value(), c.found) << c.name;
        EXPECT_EQ(answers, 1) << c.name;
    }
    // The hidden item keeps its address as its representation's.
    EXPECT_EQ(streamed.defaultRepresentation().url(), streamed.assetURL());
    EXPECT_EQ(saved.assetURL().toString().left(36), QStringLiteral("assets-library://asset/asset.PNG?id="));
}

TEST_F(PhotoLibraryTest, AWrittenPhotoIsASavedPhotoFoundByItsAddress)
{
    ALAssetsLibrary library;
    QImage picture(40, 20, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QUrl written;
    std::optional<Error> error;
    int calls = 0;
    // The picture is 40 by 20 and is written with orientation 3, which is what makes the sides
    // change places when it is read back.
    library.writeImageToSavedPhotosAlbum(picture, 3, [&](const QUrl& url, const std::optional<Error>& e) {
        ++calls, written = url, error = e;
    });
    ASSERT_TRUE(pumpUntil([&] { return calls > 0; }));
    EXPECT_FALSE(error.has_value());
    std::optional<ALAsset> found;
    library.assetForURL(written, [&](const std::optional<ALAsset>& asset) { found = asset; }, {});
    // Waits for an asset, not merely for an answer, so a lookup that finds nothing fails here and
    // found is not dereferenced empty.
    ASSERT_TRUE(pumpUntil([&] { return found.has_value(); }));
    // Turned upright: the right-turned picture stands on its short side.
    EXPECT_EQ(found->defaultRepresentation().fullScreenImage().size(), QSize(20, 40));
    EXPECT_EQ(PhotoLibraryStore::savedPhotos().size(), 1);
}

TEST_F(PhotoLibraryTest, AlbumIdsAndAddressesSurviveReopeningTheLibrary)
{
    ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    QStringList ids;
    QList<QUrl> urls;
    {
        ALAssetsLibrary first;
        auto e = enumerate(first, ALAssetsGroup::TypeAll);
        ASSERT_TRUE(finish(e));
        for (const ALAssetsGroupRef& group : e->groups)
            ids << group->persistentID(), urls << group->url();
    }
    ALAssetsLibrary second;
    auto again = enumerate(second, ALAssetsGroup::TypeAll);
    ASSERT_TRUE(finish(again));
    QStringList idsAgain;
    QList<QUrl> urlsAgain;
    for (const ALAssetsGroupRef& group : again->groups)
        idsAgain << group->persistentID(), urlsAgain << group->url();
    // Two albums: A and the camera roll. Without this count, two empty lists would compare equal
    // and prove nothing.
    EXPECT_EQ(ids.size(), 2);
    EXPECT_EQ(idsAgain, ids);
    EXPECT_EQ(urlsAgain, urls);
}

TEST_F(PhotoLibraryTest, AlbumNamesNeverBecomePaths)
{
    ALAssetsLibrary library;
    // Where the first name would lead if it were joined to the root as a path.
    const QString outside = QDir(library_.root()).absoluteFilePath(QStringLiteral("../../x"));
    QList<ALAssetsGroupRef> made;
    for (const QString& name : {QStringLiteral("../../x"), QStringLiteral("a/b"), QString()}) {
        library.addAssetsGroupAlbumWithName(name, [&](const ALAssetsGroupRef& group) { made.append(group); }, {});
    }
    // The index 2 used further down relies on the groups arriving in the order they were asked
    // for.
    ASSERT_TRUE(pumpUntil([&] { return made.size() == 3; }));
    // Each album gets an item, so that whatever an album writes for its contents exists before the
    // folders are searched. The file name comes from the id, not from the album name.
    for (const ALAssetsGroupRef& group : made)
        EXPECT_TRUE(group->addAsset(PhotoLibraryFixture::addPhoto({}, group->persistentID() + QStringLiteral(".png"))));
    EXPECT_FALSE(QFileInfo::exists(outside));
    EXPECT_FALSE(QFileInfo::exists(library_.root() + QStringLiteral("/a")));
    // "" is a name of its own, not an absent one.
    ASSERT_TRUE(made.at(2)->name().has_value());
    EXPECT_EQ(*made.at(2)->name(), QString());
    // No file or folder was made from a name.
    QDirIterator entries(CrmTest::dataFolder(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
        const QString name = QFileInfo(entries.next()).fileName();
        EXPECT_NE(name, QStringLiteral("x"));
        EXPECT_NE(name, QStringLiteral("b"));
    }
}

TEST_F(PhotoLibraryTest, SavedPhotosRefuseAddedItems)
{
    const ALAsset photo = PhotoLibraryFixture::addPhoto({}, QStringLiteral("p.png"));
    ALAssetsLibrary library;
    auto e = enumerate(library, ALAssetsGroup::TypeSavedPhotos);
    ASSERT_TRUE(finish(e));
    ASSERT_EQ(e->groups.size(), 1);
    // The camera roll must both say that it is closed to additions and refuse one when it is
    // tried.
    EXPECT_FALSE(e->groups.first()->isEditable());
    EXPECT_FALSE(e->groups.first()->addAsset(photo));
}

TEST_F(PhotoLibraryTest, AccessDecidesBetweenAlbumsAndTheFailureBlock)
{
    struct Case {
        const char* name;
        int status;
        std::optional<bool> answer;   // for status 0
        bool albums;
        int statusAfter;
    };
    // The first three cases have a settled status and must not ask. The last two start at 0 and
    // move to 3 on yes or to 2 on no.
    for (const Case& c : {Case{"authorised", 3, std::nullopt, true, 3}, Case{"denied", 2, std::nullopt, false, 2},
                          Case{"restricted", 1, std::nullopt, false, 1}, Case{"asked, yes", 0, true, true, 3},
                          Case{"asked, no", 0, false, false, 2}}) {
        PhotoLibraryFixture::setStatus(c.status);
        std::function<void(bool)> pending;
        int questions = 0;
        ALAssetsLibrary::setQuestionHandler([&](std::function<void(bool)> answer) { ++questions, pending = answer; });
        ALAssetsLibrary library;
        auto first = enumerate(library, ALAssetsGroup::TypeSavedPhotos);
        // Started while the question may still be open: both enumerations have to be settled by
        // the one answer.
        auto waiting = enumerate(library, ALAssetsGroup::TypeAll);
        // Tests whether an answer is present, not its value; "asked, no" holds false and still
        // enters here.
        if (c.answer) {
            pump(20);
            EXPECT_FALSE(first->ended()) << c.name;   // waits for the person
            // Calling an empty std::function would throw, so the test stops here if the question
            // was not put.
            ASSERT_TRUE(pending) << c.name;
            pending(*c.answer);
        }
        ASSERT_TRUE(finish(first)) << c.name;
        ASSERT_TRUE(finish(waiting)) << c.name;
        EXPECT_EQ(questions, c.answer ? 1 : 0) << c.name;
        for (const auto& e : {first, waiting}) {
            // Exactly one ending, of either kind. Given that, zero failures on the next line means
            // the albums were listed.
            EXPECT_EQ(e->closingReports + e->failures, 1) << c.name;
            EXPECT_EQ(e->failures == 0, c.albums) << c.name;
        }
        EXPECT_EQ(int(ALAssetsLibrary::authorizationStatus()), c.statusAfter) << c.name;
        // Runs after the decision, so it has to follow the stored status without a new answer.
        auto later = enumerate(library, ALAssetsGroup::TypeSavedPhotos);
        ASSERT_TRUE(finish(later)) << c.name;
        EXPECT_EQ(later->failures == 0, c.albums) << c.name;
        // The handler refers to pending and questions, which end with this pass of the loop, so it
        // must be taken out first.
        ALAssetsLibrary::setQuestionHandler(nullptr);
    }
}

TEST_F(PhotoLibraryTest, HeldReportsComeInTheOrderTheTestReleasesThem)
{
    ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
    ALAssetsLibrary library;
    ALAssetsLibrary::setHoldsReports(true);
    QStringList order;
    for (int type : {int(ALAssetsGroup::TypeSavedPhotos), int(ALAssetsGroup::TypeAlbum)}) {
        library.enumerateGroupsWithTypes(type, [&order](const ALAssetsGroupRef& g, bool*) {
            order << (g ? g->name().value_or(QString()) : QStringLiteral("end"));
        }, {});
    }
    // Two enumerations, each with one album and one closing report, make four held reports.
    ASSERT_TRUE(pumpUntil([] { return ALAssetsLibrary::heldReportCount() == 4; }));
    // Releases one report of the given type. The album type goes first although it was asked
    // second, so "A" leads; releasing the rest then adds the two ends.
    EXPECT_TRUE(ALAssetsLibrary::releaseReport(ALAssetsGroup::TypeAlbum));
    EXPECT_TRUE(ALAssetsLibrary::releaseReport(ALAssetsGroup::TypeSavedPhotos));
    ALAssetsLibrary::releaseAllReports();
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("相机胶卷"), QStringLiteral("end"),
                                  QStringLiteral("end")}));
}

} // namespace
