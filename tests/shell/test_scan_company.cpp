// The scan-to-join page: its title, the navigation bar it gives back, and
// the camera shot whose QR code opens only a web address.
#include "CompanyScreenTest.h"
#include "device/CameraDevice.h"
#include "device/CompanyQrDecoder.h"
#include "foundation/AppConfig.h"
#include "shell/ZQAddToCompanyViewController.h"
#include "shell/ZQCreateNewCompanyViewController.h"
#include "shell/ZQScanningViewController.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UISearchBar.h"
#include "ui/UITextField.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qrencode.h>

namespace {

// A picture of `text` as a QR code on a white margin, as a camera would see it.
QImage qrPicture(const QString& text)
{
    // The bytes stay in a named local because the encoder is handed a bare pointer into them.
    const QByteArray bytes = text.toUtf8();
    // Version 0 lets the library pick the smallest symbol that holds the text, the 8-bit mode
    // takes UTF-8 bytes as they are, and the last argument keeps upper and lower case apart. Text
    // the library cannot encode, an empty one included, gives null and so a null image.
    QRcode* code = QRcode_encodeString(bytes.constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    if (!code)
        return {};
    // Six pixels to a module and a margin of four modules: a symbol 25 modules wide gives a
    // picture of 25 * 6 + 2 * 24 = 198 pixels a side. The white margin is the quiet zone a reader
    // needs to find the symbol.
    constexpr int kModule = 6;
    constexpr int kMargin = 4 * kModule;
    const int side = code->width * kModule + 2 * kMargin;
    QImage picture(side, side, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QPainter painter(&picture);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The library keeps one byte per module, row after row, and the lowest bit alone says
            // whether it is dark. The other bits tell the module's role in the symbol, so testing
            // the whole byte would paint light modules black too.
            if (code->data[y * code->width + x] & 1)
                painter.fillRect(kMargin + x * kModule, kMargin + y * kModule, kModule, kModule, Qt::black);
        }
    }
    // Painting ends before the image is handed out. The symbol was allocated by the library and
    // has to go back through its own free function.
    painter.end();
    QRcode_free(code);
    return picture;
}

// Stands in for the camera with a folder: a test saves a picture there, points the camera setting
// at the folder, and the scan page takes its shot from it.
class ScanCompany : public CompanyScreenTest {
protected:
    // The camera gives the picture of `text` (nothing without a text).
    void pointCameraAt(const std::optional<QString>& text)
    {
        // A failed save leaves this helper before the setting is changed. Without a text the
        // setting is still made, but it names a folder without a picture.
        if (text) {
            ASSERT_TRUE(qrPicture(*text).save(QDir(folder.path()).filePath(QStringLiteral("shot.png"))));
        }
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), folder.path());
    }
    ZQScanningViewController* open()
    {
        // Returns the page after a short pump, so that a caller can tap on it straight away.
        auto* page = show(new ZQScanningViewController);
        pump(50);
        return page;
    }

    // The directory and the shot in it are deleted with the fixture, and the test framework builds
    // a new fixture for each test, so no picture reaches the next one.
    QTemporaryDir folder;
};

TEST_F(ScanCompany, DecoderReadsTheTextOfAQrPicture)
{
    // Latin and Chinese characters together show that the UTF-8 written into the symbol comes back
    // as the same string, and as a single entry of the list.
    const QString text = QStringLiteral("https://example.com/join?company=42&名=星河");
    EXPECT_EQ(CompanyQrDecoder::decode(qrPicture(text)), QStringList{text});
    // A null image and a plain white one both give an empty list: no code found is an ordinary
    // answer.
    EXPECT_TRUE(CompanyQrDecoder::decode(QImage()).isEmpty());
    QImage blank(200, 200, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_TRUE(CompanyQrDecoder::decode(blank).isEmpty());
}

TEST_F(ScanCompany, ThePageIsTitledAndGivesTheBarBackAsItFoundIt)
{
    startLoggedIn();
    auto* list = show(new ZQAddToCompanyViewController);
    UINavigationBar* bar = navigation()->navigationBar();
    // The bar starts opaque because the scan page makes it translucent. Starting from translucent,
    // a page that never put the value back would pass as well.
    bar->setTranslucent(false);
    const QColor foundTint = bar->tintColor();
    ASSERT_TRUE(driver.tap(QStringLiteral("扫码加入企业")));
    // Two controllers mean the list with the scan page on top of it.
    ASSERT_TRUE(pumpUntil([&] { return navigation()->viewControllers().size() == 2; }));
    EXPECT_EQ(navigation()->topViewController()->title(), QStringLiteral("扫描二维码加入企业"));
    EXPECT_TRUE(driver.findByText(QStringLiteral("开始扫描")));
    EXPECT_TRUE(bar->isTranslucent());
    EXPECT_EQ(bar->tintColor(), Style::clearColor());
    ScreenDriver::screenshot(QStringLiteral("shell-scan-company.png"));

    ASSERT_TRUE(driver.back());
    // The bar is looked at after the list has come back to the top, when the scan page has had its
    // chance to restore what it changed.
    ASSERT_TRUE(pumpUntil([&] { return navigation()->topViewController() == list; }));
    EXPECT_FALSE(bar->isTranslucent());
    EXPECT_EQ(bar->tintColor(), foundTint);
}

// After the scan page no bar lies over an input: the company search field
// and, on the create screen opened next, the company's full name take text.
TEST_F(ScanCompany, TheInputsBelowTheBarTakeTextAfterAVisit)
{
    startLoggedIn();
    auto* list = show(new ZQAddToCompanyViewController);
    ASSERT_TRUE(driver.tap(QStringLiteral("扫码加入企业")));
    ASSERT_TRUE(pumpUntil([&] { return navigation()->viewControllers().size() == 2; }));
    ASSERT_TRUE(driver.back());
    ASSERT_TRUE(pumpUntil([&] { return navigation()->topViewController() == list; }));

    UITextField* search = list->searchBar()->searchField();
    ASSERT_TRUE(driver.type(search, QStringLiteral("星河")));
    EXPECT_EQ(search->text(), QStringLiteral("星河"));
    ScreenDriver::screenshot(QStringLiteral("shell-company-list-after-scan.png"));

    // Ends the editing begun by typing into the search field before the button on the same screen
    // is tapped.
    list->view()->endEditing(true);
    ASSERT_TRUE(driver.tap(QStringLiteral("创建新企业")));
    // The visit to the scan page was popped, so the count is two again with the create screen as
    // the second controller.
    ASSERT_TRUE(pumpUntil([&] { return navigation()->viewControllers().size() == 2; }));
    auto* create = qobject_cast<ZQCreateNewCompanyViewController*>(navigation()->topViewController());
    ASSERT_NE(create, nullptr);
    pump(50);
    ASSERT_TRUE(driver.type(create->companyFullName(), QStringLiteral("星河科技有限公司")));
    EXPECT_EQ(create->companyFullName()->text(), QStringLiteral("星河科技有限公司"));
    ScreenDriver::screenshot(QStringLiteral("shell-create-company-after-scan.png"));
}

// One shot and what must come of it. The tip is compared just for shots that open nothing, which
// is why the opening rows leave it empty.
struct ShotCase {
    const char* label;
    std::optional<QString> code; // none: no camera
    bool opens;
    const char* tip;
};

class ScanCompanyShot : public ScanCompany, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(ScanCompanyShot, OpensOnlyWebAddresses)
{
    const ShotCase& c = GetParam();
    // Without a code the camera setting is left alone, which is how the noCamera row gets the tip
    // about an unusable camera.
    if (c.code)
        pointCameraAt(c.code);
    open();
    ASSERT_TRUE(driver.tap(QStringLiteral("开始扫描")));
    pump(50);
    const QList<QUrl> opened = UIApplication::sharedApplication().openedURLs();
    if (c.opens) {
        // The count is asserted first because taking the first entry of an empty list is not
        // allowed. It also catches an address opened twice.
        ASSERT_EQ(opened.size(), 1);
        EXPECT_EQ(opened.first(), QUrl(*c.code));
    } else {
        EXPECT_TRUE(opened.isEmpty());
        // The tip may show up after the tap has been handled, so it is waited for; on a timeout
        // the toast seen last is printed.
        EXPECT_TRUE(pumpUntil([&] { return driver.toastText().contains(QString::fromUtf8(c.tip)); }))
            << driver.toastText().toStdString();
    }
    EXPECT_TRUE(backend.requests().isEmpty()) << "the page makes no request";
}

// http and https open, while a script, a file path and plain text get the same tip as an
// unrecognised code. The label becomes the test's name, so it must be unique and free of blanks.
INSTANTIATE_TEST_SUITE_P(
    ScanCompany, ScanCompanyShot,
    ::testing::Values(ShotCase{"https", QStringLiteral("https://example.com/join/42"), true, ""},
                      ShotCase{"http", QStringLiteral("http://127.0.0.1/join/42"), true, ""},
                      ShotCase{"javascript", QStringLiteral("javascript:alert(1)"), false, "未识别到企业二维码"},
                      ShotCase{"file", QStringLiteral("file:///etc/passwd"), false, "未识别到企业二维码"},
                      ShotCase{"plainText", QStringLiteral("星河科技"), false, "未识别到企业二维码"},
                      ShotCase{"noCamera", std::nullopt, false, "无法使用相机"}),
    [](const ::testing::TestParamInfo<ShotCase>& info) { return std::string(info.param.label); });

} // namespace
