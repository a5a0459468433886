// The photo pickers driven by the scripts of tests/photos/drive on their host
// screen, without a back end, over a photo library of the test's own.
#include "DriveRunner.h"
#include "PhotoLibraryFixture.h"

#include <gtest/gtest.h>

namespace {

class PhotoDrive : public CrmTest {
protected:
    DriveRun drive(const char* script)
    {
        runner.setRoot(QStringLiteral("CrmDrivePhotoPickers"));
        runner.setEnvironment(QString::fromLatin1(PhotoLibrary::kFolderSetting), library.root());
        return runner.run(DriveRunner::scriptPath(QStringLiteral("photos"), QString::fromLatin1(script)));
    }

    // The camera roll and the album "家人", `count` photos each.
    static void twoAlbums(int count)
    {
        PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), count);
        PhotoLibraryFixture::addPhotos(ALAssetsLibrary::createAlbum(ALAssetsGroup::TypeAlbum, QStringLiteral("家人")),
                                       QStringLiteral("f"), count);
    }

    PhotoLibraryFixture library;
    DriveRunner runner{QList<QPair<QString, QString>>{}};
};

TEST_F(PhotoDrive, chat_ticks_two_albums)
{
    twoAlbums(3);
    const DriveRun run = drive("chat_ticks_two_albums");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace

namespace {

TEST_F(PhotoDrive, record_pick_finish)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 3);
    const DriveRun run = drive("record_pick_finish");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace

namespace {

TEST_F(PhotoDrive, record_camera)
{
    PhotoLibraryFixture::addPhotos({}, QStringLiteral("p"), 2);
    runner.setEnvironment(QString::fromLatin1(CameraDevice::kFolderSetting), library.provideCamera());
    const DriveRun run = drive("record_camera");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
    // The shot was filed into the library.
    EXPECT_EQ(PhotoLibraryStore::savedPhotos().size(), 3);
}

} // namespace

namespace {

TEST_F(PhotoDrive, record_albums_preview)
{
    twoAlbums(2);
    const DriveRun run = drive("record_albums_preview");
    ASSERT_TRUE(run.succeeded()) << qPrintable(run.report());
}

} // namespace
