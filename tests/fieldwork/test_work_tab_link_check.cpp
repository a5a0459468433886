// The work tab opens the service's links as web pages, except one that puts
// a name before its host and so reads as another site's.
#include "WorkAppTest.h"

#include "crm/ZQWebViewController.h"

#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

class WorkTabLinks : public WorkAppTest {};

TEST_F(WorkTabLinks, ALinkWithAUserNameBeforeItsHostIsRefused)
{
    const QString disguised = QStringLiteral("https://www.corvane.example@evil.example/x");
    const QString plain = QStringLiteral("https://hx.example.com/h");
    crm.setWebLinks(kManager, QJsonObject{{"MQRurl", disguised}, {"HXurl", plain}});
    ZQWorkHomeVIewController* tab = openWorkTab();
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(pumpUntil([&] { return tab->sectionArray.value(1).size() == 2; }));

    ASSERT_TRUE(driver.tap(QStringLiteral("微Corvane")));
    auto* page = workTopIs<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(pumpUntil([&] { return driver.findByText(QStringLiteral("无法打开该网址")) != nullptr; }));
    EXPECT_TRUE(page->loadedURL().isEmpty());
    EXPECT_TRUE(page->webView()->request().isEmpty());
    ASSERT_TRUE(backTo(tab));

    ASSERT_TRUE(driver.tap(QStringLiteral("Corvane红人")));
    page = workTopIs<ZQWebViewController>();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->loadedURL(), QUrl(plain));
}

} // namespace
