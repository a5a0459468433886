/*
 * Runs PhotoAlbumManager::saveImage through a table of album names, pictures and access states,
 * and compares both the completion call and the resulting albums with what is expected. Each row
 * rebuilds the same library, saves one picture, waits for the callback and then lists the albums
 * anew, so a photo filed in the wrong place shows up as well as a missing one.
 */
#include "PhotoLibraryFixture.h"
#include "kits/photolibrary/PhotoAlbumManager.h"

#include <memory>

namespace {

class AlbumSaverTest : public CrmTest {
protected:
    // Every album as "name:count".
    static QStringList albums()
    {
        ALAssetsLibrary library;
        QStringList result;
        bool ended = false;
        library.enumerateGroupsWithTypes(
            ALAssetsGroup::TypeAll,
            [&](const ALAssetsGroupRef& group, bool*) {
                // A null group marks the end of the enumeration. The error callback sets the same
                // flag, so a refused listing ends the wait too and returns an empty list.
                if (!group) {
                    ended = true;
                    return;
                }
                result << QStringLiteral("%1:%2").arg(group->name().value_or(QStringLiteral("<none>"))).arg(group->numberOfAssets());
            },
            [&](const Error&) { ended = true; });
        pumpUntil([&] { return ended; });
        return result;
    }

    PhotoLibraryFixture library_;
};

TEST_F(AlbumSaverTest, SavingFilesThePhotoIntoTheNamedAlbum)
{
    struct Case {
        const char* name;
        std::optional<QString> album;
        bool validImage;
        int status;
        bool asset;
        QStringList after;
    };
    const QString none = QStringLiteral("<none>");
    // Albums are listed with the saved photos first, then in order of creation. Of two albums with
    // one name the first takes the photo, and "a" does not match "A", so a new album appears.
    // Where the named album refuses, the photo still counts once in the saved photos and the save
    // reports success. A missing name adds no album, while an empty one creates the entry ":1".
    const QList<Case> cases{
        {"the album exists", QStringLiteral("A"), true, 3, true,
         {"相机胶卷:1", "A:1", "同名:0", "同名:0"}},
        {"a new album", QStringLiteral("新相册"), true, 3, true,
         {"相机胶卷:1", "A:0", "同名:0", "同名:0", "新相册:1"}},
        {"two albums of one name", QStringLiteral("同名"), true, 3, true,
         {"相机胶卷:1", "A:0", "同名:1", "同名:0"}},
        {"another letter case", QStringLiteral("a"), true, 3, true,
         {"相机胶卷:1", "A:0", "同名:0", "同名:0", "a:1"}},
        {"an album that refuses", QStringLiteral("相机胶卷"), true, 3, true,
         {"相机胶卷:1", "A:0", "同名:0", "同名:0"}},
        {"the write fails", QStringLiteral("A"), false, 3, false,
         {"相机胶卷:0", "A:0", "同名:0", "同名:0"}},
        {"access denied", QStringLiteral("A"), true, 2, false, {}},
        {"no album name", std::nullopt, true, 3, true,
         {"相机胶卷:1", "A:0", "同名:0", "同名:0"}},
        {"an empty album name", QString(), true, 3, true,
         {"相机胶卷:1", "A:0", "同名:0", "同名:0", ":1"}},
    };
    for (const Case& c : cases) {
        // Without the reset, photos and albums from the previous row would add to the counts; the
        // row's own fixture then sets the library folder again.
        CrmTest::resetState();
        PhotoLibraryFixture library;
        ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("A"));
        ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("同名"));
        ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("同名"));
        PhotoLibraryFixture::setStatus(c.status);
        QImage picture;
        // When validImage is false the picture stays a null QImage, which is what makes the write
        // fail.
        if (c.validImage) {
            picture = QImage(64, 48, QImage::Format_RGB32);
            picture.fill(Qt::blue);
        }
        int calls = 0;
        std::optional<ALAsset> asset;
        std::optional<Error> error;
        PhotoAlbumManager::sharedManager().saveImage(picture, 0, c.album,
                                                    [&](const std::optional<ALAsset>& a, const std::optional<Error>& e) {
                                                        ++calls, asset = a, error = e;
                                                    });
        ASSERT_TRUE(pumpUntil([&] { return calls > 0; })) << c.name;
        // Events run on for a while after the first callback, so that a second one would be
        // counted before the check for exactly one.
        pump(30);
        EXPECT_EQ(calls, 1) << c.name;
        EXPECT_EQ(asset.has_value(), c.asset) << c.name;
        // Exactly one of asset and error is expected: a value in one means none in the other.
        EXPECT_EQ(error.has_value(), !c.asset) << c.name;
        EXPECT_EQ(albums(), c.after) << c.name;
    }
}

} // namespace
