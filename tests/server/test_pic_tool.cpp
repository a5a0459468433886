/*
 * Drives the picture tool through its sheet and picker: a test fills a folder that serves as
 * library or camera, asks the tool for a picture, taps through the screens and reads what the
 * delegate received. PictureScreen is both the screen that presents the picker and the delegate
 * that records the result, and PicToolTest shows it inside a navigation controller. A folder has
 * to be set before the tool is asked, because the sources on offer depend on it. The last two
 * tests leave the tool aside and check the library and the camera directly.
 */
#include "../platform/ui/UiScreenTest.h"
#include "device/CameraDevice.h"
#include "device/PhotoLibrary.h"
#include "foundation/AppConfig.h"
#include "server/ZQGetPicTool.h"
#include "ui/UIImage.h"
#include "ui/UIImagePickerController.h"
#include "ui/UINavigationController.h"
#include "ui/UIPresenter.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrlQuery>
#include <memory>
#include <optional>

namespace {

// A screen that gets pictures through a tool, as the customer form does.
class PictureScreen : public UIViewController, public ZQGetPicToolDelegate {
public:
    void selectedPicture(const UIImage& picture, const QString& withDataSuffix) override
    {
        sizes.append(picture.image().size());
        suffixes.append(withDataSuffix);
        // Noted during the call because it cannot be seen afterwards: the picture is handed over
        // while the picker is still presented, and the picker closes later.
        pickerShownWhenCalled = presentedViewController() != nullptr;
    }
    // Replaces the previous tool, so a reference from an earlier call is no longer valid. The
    // screen owns the tool because the picture arrives through later taps, after the call that
    // opened the sheet has returned.
    ZQGetPicTool& newTool()
    {
        tool = std::make_unique<ZQGetPicTool>();
        tool->setDelegate(this);
        return *tool;
    }

    std::unique_ptr<ZQGetPicTool> tool;
    QList<QSize> sizes;
    QStringList suffixes;
    bool pickerShownWhenCalled = false;
};

class PicToolTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        screen = new PictureScreen;
        navigation = new UINavigationController(screen);
        show(navigation);
        // An empty library and no camera unless a test fills them.
        setFolder(PhotoLibrary::kFolderSetting, QStringLiteral("library"));
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), QString());
    }
    void TearDown() override
    {
        // The presenter is shared between tests, so a sheet or picker left open has to go before
        // the base class takes the screens down.
        UIPresenter::sharePresenter().dismissAllForTesting();
        UiTest::TearDown();
    }

    // Points the setting at a new folder under the test's data folder.
    static QString setFolder(const char* setting, const QString& name)
    {
        const QString path = dataFolder() + u'/' + name;
        QDir().mkpath(path);
        AppConfig::shared().setOverride(QString::fromLatin1(setting), path);
        return path;
    }
    // The ending of the file name decides the image format on saving. The function returns nothing
    // because ASSERT needs that, and a failed save leaves this helper but not the calling test.
    static void addPicture(const QString& folder, const QString& fileName, QSize size)
    {
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        ASSERT_TRUE(picture.save(folder + u'/' + fileName)) << fileName.toStdString();
    }
    // The shot is wider than it is high, so the square crop of 200 by 200 can be told from the
    // uncropped picture.
    void provideCamera() { addPicture(setFolder(CameraDevice::kFolderSetting, QStringLiteral("camera")), QStringLiteral("shot.png"), {300, 200}); }

    // Null when nothing is presented and also when the presented screen is something other than a
    // picker.
    UIImagePickerController* picker() const { return qobject_cast<UIImagePickerController*>(screen->presentedViewController()); }
    // Runs the event loop until the picker has closed, and gives false if it is still there when
    // the wait ends.
    bool pickerGone() { return driver_.pumpUntil([&] { return !screen->presentedViewController(); }); }

    PictureScreen* screen = nullptr;
    UINavigationController* navigation = nullptr;
};

TEST_F(PicToolTest, WithoutACameraTheSheetOffersOnlyTheLibrary)
{
    ZQGetPicTool& tool = screen->newTool();
    EXPECT_TRUE(tool.isAllowSelectLib());
    tool.takePhotoAtCurrentView(screen);
    EXPECT_FALSE(tool.camera());
    EXPECT_EQ(tool.presentViewController(), screen);
    // Without a camera the library moves up to index 0, so the same index means different things
    // from one sheet to the next.
    EXPECT_EQ(driver_.alertButtons(), (QStringList{QStringLiteral("从相册选择"), QStringLiteral("取消")}));
    ASSERT_TRUE(driver_.answerAlert(0));
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->sourceType(), UIImagePickerController::SourceType::PhotoLibrary);
    EXPECT_TRUE(picker()->allowsEditing());
    // An empty library says so.
    EXPECT_NE(driver_.findByText(QStringLiteral("无照片")), nullptr);
}

// The tool has to map a tapped index to the buttons it really showed. Index 1 opens the library
// when both sources are offered, but it is the cancel button when just the camera or just the
// library is.
TEST_F(PicToolTest, TheSheetsButtonsFollowTheSources)
{
    struct Case {
        const char* name;
        bool camera;
        bool allowLibrary;
        QStringList buttons;              // empty: no sheet
        // An index into the buttons above; -1 stands in the row that shows no sheet and is not
        // used.
        int tapped;
        std::optional<UIImagePickerController::SourceType> opens;
    };
    using Source = UIImagePickerController::SourceType;
    const QString take = QStringLiteral("拍照");
    const QString library = QStringLiteral("从相册选择");
    const QString cancel = QStringLiteral("取消");
    const Case cases[] = {
        {"camera and library, index 0", true, true, {take, library, cancel}, 0, Source::Camera},
        {"camera and library, index 1", true, true, {take, library, cancel}, 1, Source::PhotoLibrary},
        {"camera and library, cancel", true, true, {take, library, cancel}, 2, std::nullopt},
        {"camera only, index 1 is cancel", true, false, {take, cancel}, 1, std::nullopt},
        {"camera only, index 0", true, false, {take, cancel}, 0, Source::Camera},
        {"library only, cancel", false, true, {library, cancel}, 1, std::nullopt},
        {"no source", false, false, {}, -1, std::nullopt},
    };
    for (const Case& c : cases) {
        // The setting is written in both cases, because the override of the previous row is still
        // in force.
        if (c.camera)
            provideCamera();
        else
            AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), QString());
        ZQGetPicTool& tool = screen->newTool();
        tool.setIsAllowSelectLib(c.allowLibrary);
        tool.takePhotoAtCurrentView(screen);
        EXPECT_EQ(tool.camera(), c.camera) << c.name;
        if (c.buttons.isEmpty()) {
            EXPECT_EQ(driver_.topAlert(), nullptr) << c.name;
            continue;
        }
        EXPECT_EQ(driver_.alertButtons(), c.buttons) << c.name;
        ASSERT_TRUE(driver_.answerAlert(c.tapped)) << c.name;
        if (!c.opens) {
            EXPECT_EQ(screen->presentedViewController(), nullptr) << c.name;
            continue;
        }
        ASSERT_NE(picker(), nullptr) << c.name;
        EXPECT_EQ(picker()->sourceType(), *c.opens) << c.name;
        // The same screen serves all rows, so the picker has to be gone before the next tool
        // presents something on it.
        picker()->dismissViewController(false);
        ASSERT_TRUE(pickerGone()) << c.name;
    }
}

TEST_F(PicToolTest, ALibraryPictureComesCroppedWithTheExtensionOfItsReferenceAddress)
{
    struct Case {
        const char* fileName;
        QString suffix;
    };
    const Case cases[] = {
        {"beach.png", QStringLiteral("PNG")},
        {"card.jpg", QStringLiteral("JPG")},
        {"scan.jpeg", QStringLiteral("JPEG")},
    };
    for (const Case& c : cases) {
        // Each file gets a folder of its own, such as "beach.png-", so the library holds one
        // picture and the first thumbnail tag is sure to be that one.
        const QString folder = setFolder(PhotoLibrary::kFolderSetting, QString::fromLatin1(c.fileName) + u'-');
        addPicture(folder, QString::fromLatin1(c.fileName), {400, 300});
        screen->sizes.clear();
        screen->suffixes.clear();
        screen->newTool().takePhotoAtCurrentView(screen);
        ASSERT_TRUE(driver_.answerAlert(QStringLiteral("从相册选择"))) << c.fileName;
        // Compares addresses to recognise the first row, so the screenshots are taken once and not
        // overwritten by the later rows.
        const bool first = &c == &cases[0];
        if (first)
            ScreenDriver::screenshot(QStringLiteral("pic-tool-library.png"));
        ASSERT_TRUE(driver_.tapTag(UIImagePickerController::kThumbnailTagBase)) << c.fileName;
        if (first)
            ScreenDriver::screenshot(QStringLiteral("pic-tool-editing.png"));
        // The editing step shows before anything is handed over.
        EXPECT_TRUE(screen->suffixes.isEmpty()) << c.fileName;
        ASSERT_TRUE(driver_.tap(QStringLiteral("选取"))) << c.fileName;
        // The suffix keeps the upper case of the reference address: beach.png is reported as PNG,
        // and scan.jpeg stays JPEG instead of becoming JPG.
        EXPECT_EQ(screen->suffixes, QStringList{c.suffix}) << c.fileName;
        // The picture of 400 by 300 is cropped to a square of its shorter side.
        EXPECT_EQ(screen->sizes, QList<QSize>{QSize(300, 300)}) << c.fileName;
        EXPECT_TRUE(screen->pickerShownWhenCalled) << c.fileName;
        EXPECT_TRUE(pickerGone()) << c.fileName;
    }
}

TEST_F(PicToolTest, ACameraShotComesAsJpg)
{
    provideCamera();
    screen->newTool().takePhotoAtCurrentView(screen);
    ASSERT_TRUE(driver_.answerAlert(QStringLiteral("拍照")));
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->sourceType(), UIImagePickerController::SourceType::Camera);
    ScreenDriver::screenshot(QStringLiteral("pic-tool-camera.png"));
    // The shutter has the same caption as the sheet's button, but the sheet has closed by now, so
    // this tap takes the picture.
    ASSERT_TRUE(driver_.tap(QStringLiteral("拍照")));
    // "重拍" goes back to the viewfinder; a second shot is used.
    ASSERT_TRUE(driver_.tap(QStringLiteral("重拍")));
    ASSERT_TRUE(driver_.tap(QStringLiteral("拍照")));
    ASSERT_TRUE(driver_.tap(QStringLiteral("使用照片")));
    // Two shots were taken and one was used, so the delegate is called once. A camera picture has
    // no reference address, and its suffix is the lower-case default.
    EXPECT_EQ(screen->suffixes, QStringList{QStringLiteral("jpg")});
    EXPECT_EQ(screen->sizes, QList<QSize>{QSize(200, 200)});
    EXPECT_TRUE(pickerGone());
}

TEST_F(PicToolTest, TheCameraOpensAtOnceOnlyWhenThereIsOne)
{
    // Without a camera this call does nothing visible: no picker, and no message either.
    screen->newTool().getCameraPictureInView(screen);
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    EXPECT_EQ(driver_.topAlert(), nullptr);

    provideCamera();
    screen->newTool().getCameraPictureInView(screen);
    ASSERT_NE(picker(), nullptr);
    EXPECT_EQ(picker()->sourceType(), UIImagePickerController::SourceType::Camera);
}

TEST_F(PicToolTest, CancellingThePickerTellsTheScreenNothing)
{
    addPicture(setFolder(PhotoLibrary::kFolderSetting, QStringLiteral("album")), QStringLiteral("a.png"), {50, 80});
    screen->newTool().selectExistingPictureInView(screen);
    ASSERT_NE(picker(), nullptr);
    // Cancelling the editing step goes back to the grid; the bar's cancel closes.
    ASSERT_TRUE(driver_.tapTag(UIImagePickerController::kThumbnailTagBase));
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    // Both steps have a button with the same caption. Waiting for the thumbnail makes sure that
    // the next tap meets the grid's cancel and not that of the editing step.
    ASSERT_TRUE(driver_.pumpUntil([&] { return driver_.findByTag(UIImagePickerController::kThumbnailTagBase) != nullptr; }));
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_TRUE(pickerGone());
    EXPECT_TRUE(screen->suffixes.isEmpty());
}

TEST_F(PicToolTest, PresentingAndDismissingBringTheBarsBack)
{
    provideCamera();
    // The bars are hidden before the picker opens and again before it closes, so each of the two
    // steps has to bring them back by itself.
    UIApplication::sharedApplication().setStatusBarHidden(true);
    navigation->setNavigationBarHidden(true);
    screen->newTool().getCameraPictureInView(screen);
    ASSERT_TRUE(driver_.pumpUntil([&] { return !UIApplication::sharedApplication().isStatusBarHidden(); }));
    EXPECT_FALSE(navigation->isNavigationBarHidden());

    UIApplication::sharedApplication().setStatusBarHidden(true);
    navigation->setNavigationBarHidden(true);
    ASSERT_TRUE(driver_.tap(QStringLiteral("取消")));
    EXPECT_TRUE(pickerGone());
    EXPECT_TRUE(driver_.pumpUntil([&] { return !UIApplication::sharedApplication().isStatusBarHidden(); }));
    EXPECT_FALSE(navigation->isNavigationBarHidden());
}

TEST_F(PicToolTest, APickWithoutReferenceAddressIsJpg)
{
    ZQGetPicTool& tool = screen->newTool();
    tool.selectExistingPictureInView(screen);
    ASSERT_NE(picker(), nullptr);
    UIImagePickerInfo info;
    info.mediaType = QString::fromLatin1(UIImagePickerController::kMediaTypeImage);
    info.originalImage = UIImage(QImage(QSize(40, 30), QImage::Format_RGB32));
    info.editedImage = UIImage(QImage(QSize(30, 30), QImage::Format_RGB32));
    // Calls the delegate method directly, because a pick from the library carries a reference
    // address. The edited picture is preferred to the original, so 30 by 30 arrives and not 40 by
    // 30.
    tool.imagePickerController(picker(), info);
    EXPECT_EQ(screen->suffixes, QStringList{QStringLiteral("jpg")});
    EXPECT_EQ(screen->sizes, QList<QSize>{QSize(30, 30)});
    EXPECT_TRUE(pickerGone());
}

TEST_F(PicToolTest, LibraryItemsHaveStableReferenceAddresses)
{
    const QString folder = setFolder(PhotoLibrary::kFolderSetting, QStringLiteral("refs"));
    // Written out of order on purpose for the check: the library lists by file name, so a.jpg
    // comes first, b.png second and notes.txt.bmp third.
    addPicture(folder, QStringLiteral("b.png"), {10, 10});
    addPicture(folder, QStringLiteral("a.jpg"), {10, 10});
    addPicture(folder, QStringLiteral("notes.txt.bmp"), {10, 10});
    // A text file in the same folder must not be listed. The ending after the last dot decides,
    // which is why notes.txt.bmp counts as a picture and this file does not.
    QFile text(folder + QStringLiteral("/notes.txt"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();

    const QList<PhotoAsset> assets = PhotoLibrary::assets();
    ASSERT_EQ(assets.size(), 3);
    EXPECT_EQ(assets.at(0).extension, QStringLiteral("JPG"));
    EXPECT_EQ(assets.at(1).extension, QStringLiteral("PNG"));
    EXPECT_EQ(assets.at(2).extension, QStringLiteral("BMP"));
    const QUrl url = assets.at(1).referenceURL();
    EXPECT_EQ(url.toString(), QStringLiteral("assets-library://asset/asset.PNG?id=%1&ext=PNG").arg(assets.at(1).identifier));
    EXPECT_NE(assets.at(0).identifier, assets.at(1).identifier);
    // A second listing has to give the same identifier, or an address kept from an earlier pick
    // could no longer be resolved.
    EXPECT_EQ(PhotoLibrary::assets().at(1).identifier, assets.at(1).identifier);

    const std::optional<PhotoAsset> found = PhotoLibrary::assetForURL(url);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->path, assets.at(1).path);
    EXPECT_FALSE(PhotoLibrary::assetForURL(QUrl(QStringLiteral("assets-library://asset/asset.PNG?id=UNKNOWN&ext=PNG"))));
    // The address of the file itself is refused although the picture exists; a lookup needs the
    // library's own form of address with a known id.
    EXPECT_FALSE(PhotoLibrary::assetForURL(QUrl::fromLocalFile(assets.at(1).path)));
}

TEST_F(PicToolTest, TheCameraGivesItsPicturesInTurn)
{
    EXPECT_FALSE(CameraDevice::isAvailable());
    // Without a folder the camera gives a null image, so a caller has to check the result.
    EXPECT_TRUE(CameraDevice::takePicture().isNull());
    const QString folder = setFolder(CameraDevice::kFolderSetting, QStringLiteral("turns"));
    addPicture(folder, QStringLiteral("1.png"), {10, 10});
    addPicture(folder, QStringLiteral("2.png"), {20, 20});
    EXPECT_TRUE(CameraDevice::isAvailable());
    EXPECT_TRUE(UIImagePickerController::isSourceTypeAvailable(UIImagePickerController::SourceType::Camera));
    EXPECT_EQ(CameraDevice::takePicture().size(), QSize(10, 10));
    EXPECT_EQ(CameraDevice::takePicture().size(), QSize(20, 20));
    // After the last file the camera starts again with the first: the sizes run 10, 20, 10. Taking
    // a picture leaves its file in place.
    EXPECT_EQ(CameraDevice::takePicture().size(), QSize(10, 10));
}

} // namespace
