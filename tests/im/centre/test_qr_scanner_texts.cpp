// What the messenger's scanner makes of a code's own text: the company name
// shown without what could change how it reads, pages titled by their
// host, and texts that are no web page refused on the scanner, which reads on.
#include "CentreAppTest.h"
#include "QrPictures.h"

#include "device/CameraDevice.h"
#include "device/CaptureSession.h"
#include "im/centre/UIQRViewController.h"
#include "im/centre/UIWebViewController.h"
#include "ui/UINavigationItem.h"

#include <QDir>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class QrScannerTexts : public CentreAppTest {
protected:
    void SetUp() override
    {
        CentreAppTest::SetUp();
        AppConfig::shared().setOverride(QString::fromLatin1(CameraDevice::kFolderSetting), camera.path());
        // The camera sees a picture without a code: the scanner runs and reads nothing.
        ASSERT_TRUE(cameraShot({}).save(QDir(camera.path()).filePath(QStringLiteral("shot.png"))));
    }
    QPointer<UIQRViewController> openScanner()
    {
        QPointer<UIQRViewController> scanner = UIQRViewController::sharedController();
        navigation()->pushViewController(scanner, false);
        EXPECT_TRUE(pumpUntil([&] { return top() == scanner.data() && settled(); }));
        return scanner;
    }
    void backToRoot()
    {
        driver.dismissToasts();
        navigation()->popToRootViewController(false);
        pumpUntil([&] { return top() == rootScreen && settled(); });
    }

    QTemporaryDir camera;
};

TEST_F(QrScannerTexts, TheJoinShowsTheNameWithoutBreaksOrOverridesAndCut)
{
    const QString longName = QString(70, QChar(0x661F));
    const struct {
        const char* name;
        QString qzName;   // as the code carries it, percent-encoded
        QString message;
    } cases[] = {
        {"line breaks", QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("星河科技\n\n请输入密码继续"))),
         QStringLiteral("星河科技请输入密码继续")},
        {"direction overrides", QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("星河\u202E科技\u2069\u0007"))),
         QStringLiteral("星河科技")},
        {"a long name", QString::fromLatin1(QUrl::toPercentEncoding(longName)), longName.left(60) + QStringLiteral("…")},
        {"format characters", QString::fromLatin1(QUrl::toPercentEncoding(
                                  QStringLiteral("\u200B星\u2060河\u206E科\uFFF9技\u00AD\u200D"))),
         QStringLiteral("星河科技")},
        // A joiner inside a name joins as ever; at its ends it joins nothing.
        {"joiners", QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("\u200Cمی\u200Cخواهم\u200D"))),
         QStringLiteral("می\u200Cخواهم")},
        {"one long character", QString::fromLatin1(QUrl::toPercentEncoding(QStringLiteral("星") + QString(200, QChar(0x0301)))),
         QStringLiteral("星") + QString(31, QChar(0x0301)) + QStringLiteral("…")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QPointer<UIQRViewController> scanner = openScanner();
        UIQRViewController::processResultQRString(
            QStringLiteral("x?qzid=9&velqtype=joinQz&memberid=3&qzName=%1").arg(c.qzName), scanner);
        ASSERT_TRUE(pumpUntil([&] { return driver.topAlert() != nullptr; }));
        EXPECT_EQ(driver.alertTitle(), QStringLiteral("加入"));
        EXPECT_EQ(driver.alertMessage(), c.message);
        driver.answerAlert(QStringLiteral("取消"));
        backToRoot();
    }
}

TEST_F(QrScannerTexts, APageIsTitledByItsHostWithoutTheNameBeforeIt)
{
    const struct {
        QString text;
        QString title;
        QString url;
    } cases[] = {
        {QStringLiteral("https://www.corvane.example@evil.example/x"), QStringLiteral("evil.example"),
         QStringLiteral("https://www.corvane.example@evil.example/x")},
        {QStringLiteral("example.invalid/page"), QStringLiteral("example.invalid"),
         QStringLiteral("https://example.invalid/page")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        QPointer<UIQRViewController> scanner = openScanner();
        UIQRViewController::processResultQRString(c.text, scanner);
        ASSERT_TRUE(pumpUntil([&] { return qobject_cast<UIWebViewController*>(top()) && settled(); }));
        auto* page = qobject_cast<UIWebViewController*>(top());
        EXPECT_EQ(page->navigationItem()->title(), c.title);
        EXPECT_EQ(page->url(), c.url);
        backToRoot();
    }
}

TEST_F(QrScannerTexts, ATextThatIsNoWebPageIsRefusedOnTheScannerWhichReadsOn)
{
    for (const char* text : {"tel:10086", "javascript:alert(1)", "mailto:a@b.example", "ftp://127.0.0.1/x",
                             // a join code without its query: no host a page could load
                             "velqtype=joinQz&qzid=9&memberid=3",
                             // no host name: nothing to make a host of
                             "x?velqtype=joinQz&qzid=9&qzName=a", "hello world", "a@b.example"}) {
        SCOPED_TRACE(text);
        QPointer<UIQRViewController> scanner = openScanner();
        ASSERT_NE(scanner->session(), nullptr);
        scanner->session()->stopRunning();   // as a report stops it
        UIQRViewController::processResultQRString(QString::fromLatin1(text), scanner);
        UIView* refusal = nullptr;
        ASSERT_TRUE(pumpUntil([&] { return (refusal = driver.findByText(QStringLiteral("无法打开该网址"))) != nullptr; }));
        ASSERT_TRUE(scanner);   // still there: no page took its place
        EXPECT_TRUE(scanner->view()->isAncestorOf(refusal));
        EXPECT_EQ(top(), scanner.data());
        EXPECT_TRUE(scanner->session()->isRunning());
        ScreenDriver::screenshot(QStringLiteral("imcentre-scanner-refused.png"));
        backToRoot();
    }
}

} // namespace
