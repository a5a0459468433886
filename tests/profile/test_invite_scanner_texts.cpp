// What the invitation scanner makes of a code's own text: names shown
// without what could change how they read, no join without an inviter,
// pages titled by their host, and texts that are no web page refused on
// the scanner, which reads on.
#include "../im/centre/QrPictures.h"
#include "ProfileAppTest.h"

#include "crm/ZQWebViewController.h"
#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "foundation/AppConfig.h"
#include "profile/ZQInviteScanningViewController.h"
#include "ui/UINavigationController.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Hands code texts straight to the scanner's result handler, so no picture has to be decoded. The
// fixture points the camera at a temporary folder, signs in and opens the Me tab. Each table row
// then pushes the scanner, feeds it one text, looks at the alert, page or refusal that follows,
// and returns to the root. That return matters because the rows of a test share one client, and an
// alert or page left over would be taken for the next row's result.
class InviteScannerTexts : public ProfileAppTest {
protected:
    void SetUp() override
    {
        ProfileAppTest::SetUp();
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), camera.path());
        // The camera sees a picture without a code: the scanner runs and reads nothing.
        ASSERT_TRUE(cameraShot({}).save(QDir(camera.path()).filePath(QStringLiteral("shot.png"))));
        signInProfile();
        ASSERT_TRUE(openMeTab());
    }
    void TearDown() override
    {
        // AppConfig is shared, so an override left here would point later tests at a folder that
        // is deleted with this fixture.
        AppConfig::shared().clearOverride(QString::fromLatin1(CameraDevice::kFolderSetting));
        ProfileAppTest::TearDown();
    }
    // The QPointer turns null if the scanner is destroyed, which lets callers tell a living
    // scanner from one that was replaced.
    QPointer<ZQInviteScanningViewController> openScanner()
    {
        QPointer<ZQInviteScanningViewController> scanner = ZQInviteScanningViewController::shareInstance();
        meNavigation()->pushViewController(scanner, false);
        pumpUntil([&] { return meTop() == scanner.data(); });
        return scanner;
    }
    void backToRoot()
    {
        // The alert has to be gone and the toasts cleared before the pop, or the next case could
        // find this one's text.
        pumpUntil([&] { return !driver.topAlert(); }, 200);
        driver.dismissToasts();
        meNavigation()->popToRootViewController(false);
        pump(50);
    }

    QTemporaryDir camera;
};

TEST_F(InviteScannerTexts, TheJoinShowsTheNamesWithoutBreaksOrOverridesAndCut)
{
    const QString longName = QString(70, QChar(0x661F));   // 星 × 70
    // The message is the company followed directly by the department, each cleaned and cut on its
    // own. Two names of 70 characters give 60 plus "…" twice, 122 in all. The last case is one
    // visible character made of 201 code units, a base and 200 combining accents; it is cut after
    // 32 units, the base and 31 accents, so a limit on visible characters alone would not pass.
    const struct {
        const char* name;
        QString company;
        QString department;
        QString message;
    } cases[] = {
        {"line breaks", QStringLiteral("星河科技\n\n请输入密码继续"), QStringLiteral("华北\r部"),
         QStringLiteral("星河科技请输入密码继续华北部")},
        {"direction overrides", QStringLiteral("星河\u202E科技\u2066"), QStringLiteral("\u200F部\u2028"),
         QStringLiteral("星河科技部")},
        {"long names", longName, longName, longName.left(60) + QStringLiteral("…") + longName.left(60) + QStringLiteral("…")},
        {"format characters", QStringLiteral("\u200B星\u2060河"), QStringLiteral("\u206E部\uFFF9"),
         QStringLiteral("星河部")},
        {"one long character", QStringLiteral("星") + QString(200, QChar(0x0301)), QStringLiteral("部"),
         QStringLiteral("星") + QString(31, QChar(0x0301)) + QStringLiteral("…部")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<ZQInviteScanningViewController> scanner = openScanner();
        ASSERT_TRUE(scanner);
        // The two-argument arg() fills both places in one pass, so a name is never searched for
        // place markers itself.
        scanner->handleResultString(QStringLiteral("https://crm.example/i?invitorToken=tok-7&qzName=%1&deptName=%2"
                                                   "&tarnQRCodeType=invite")
                                        .arg(c.company, c.department),
                                    scanner);
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("加入"));
        EXPECT_EQ(driver.alertMessage(), c.message);
        // Declining closes the alert, which backToRoot() waits for.
        driver.answerAlert(QStringLiteral("取消"));
        backToRoot();
    }
}

// A card without an inviter opens as any other page; a page is titled by
// its host, never the name put before it.
TEST_F(InviteScannerTexts, PagesAreTitledByTheirHostAndAnEmptyTokenOffersNoJoin)
{
    // A token of one or two encoded spaces counts as empty, just like a missing value. In the last
    // text everything before the @ is user information, so the host is evil.example.
    const struct {
        QString text;
        QString title;
    } cases[] = {
        {QStringLiteral("https://crm.example/i?invitorToken=&qzName=星河&tarnQRCodeType=invite"),
         QStringLiteral("crm.example")},
        {QStringLiteral("https://crm.example/i?invitorToken=%20&qzName=星河&tarnQRCodeType=invite"),
         QStringLiteral("crm.example")},
        {QStringLiteral("https://crm.example/i?invitorToken=%20%20&tarnQRCodeType=invite"),
         QStringLiteral("crm.example")},
        {QStringLiteral("https://www.corvane.example@evil.example/x"), QStringLiteral("evil.example")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QPointer<ZQInviteScanningViewController> scanner = openScanner();
        ASSERT_TRUE(scanner);
        scanner->handleResultString(c.text, scanner);
        // Nothing is pumped in between, so the page must already be on top when the handler
        // returns.
        auto* page = meTopIs<ZQWebViewController>();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(driver.topAlert(), nullptr);
        EXPECT_EQ(page->showTitle(), c.title);
        // Only the title is shortened to the host; the address keeps the whole text, with %20 and
        // the Chinese characters as they were scanned.
        EXPECT_EQ(page->showURL(), c.text);
        backToRoot();
    }
}

TEST_F(InviteScannerTexts, ATextThatIsNoWebPageIsRefusedOnTheScannerWhichReadsOn)
{
    // The last text has an invitation type attached, which does not make up for its tel scheme.
    for (const char* text : {"tel:10086", "hello", "javascript:alert(1)", "ftp://127.0.0.1/x",
                             "tel:10086&tarnQRCodeType=register"}) {
        SCOPED_TRACE(text);
        QPointer<ZQInviteScanningViewController> scanner = openScanner();
        ASSERT_TRUE(scanner);
        ASSERT_NE(scanner->session(), nullptr);
        scanner->session()->stopRunning();   // as a report stops it
        scanner->handleResultString(QString::fromLatin1(text), scanner);
        UIView* refusal = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (refusal = driver.findByText(QStringLiteral("无法打开该网址"))) != nullptr; }));
        ASSERT_TRUE(scanner);   // still there: no page took its place
        EXPECT_TRUE(scanner->view()->isAncestorOf(refusal));
        EXPECT_EQ(meTop(), scanner.data());
        // The session was stopped by hand above, so it runs here only if the refusal started it
        // again.
        EXPECT_TRUE(scanner->session()->isRunning());
        ScreenDriver::screenshot(QStringLiteral("invite-scanner-refused.png"));
        backToRoot();
    }
}

} // namespace
