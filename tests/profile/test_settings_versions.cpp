// The version screen as a table of answers, its update button and what it
// leaves alone.
#include "SettingsAppTest.h"

#include "composition/AppDelegate.h"
#include "foundation/AppConfig.h"
#include "profile/ZQVersionsViewController.h"
#include "ui/UIApplication.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QJsonArray>
#include <gtest/gtest.h>

namespace {

// An older message of version, title, text and address. openVersions() hands it to the delegate,
// so a screen that stored its own answer there would be noticed.
const QVariantList kKeptMessage{"1.0.0", "旧标题", "旧说明", "https://update.example/old"};

class SettingsVersions : public SettingsAppTest {
protected:
    void SetUp() override
    {
        SettingsAppTest::SetUp();
        AppConfig::shared().setOverride("CRM_SHORT_VERSION", "2.1.0");
        // The short limit lets the case that answers after 1500 ms fail quickly, while the answer
        // after 250 ms in another test still lies within it.
        AppConfig::shared().setOverride("CRM_VERSION_QUERY_TIMEOUT_MS", "300");
    }
    // Signed in, on the "me" tab; the version screen pushed by its name and answered.
    ZQVersionsViewController* openVersions()
    {
        // Signing in happens once per test. A second call reuses the open tab and only pushes a
        // new screen, so callers pop to the root in between.
        if (profileShown == nullptr) {
            signInProfile();
            profileShown = openMeTab();
            if (!profileShown || !waitForSummaries(2))
                return nullptr;
        }
        delegate->setUpdateMessage(kKeptMessage);
        auto* screen = pushNamed<ZQVersionsViewController>(ZQVersionsViewController::kResourceName);
        if (screen)
            pumpUntil([&] { return screen->hasAnswer(); });
        return screen;
    }

    // Null until openVersions() has opened the tab. GoogleTest builds a new fixture object for
    // each test, so the pointer does not carry over.
    ZQProfileViewController* profileShown = nullptr;
};

// Neither stands for answers the screen cannot use, such as another result code or a reply that
// comes too late: both controls stay hidden.
enum class Shows { Button, Notice, Neither };

// The script prepares the service before the screen opens. The title is compared only for
// Shows::Button, so the other rows leave it empty.
struct Case {
    const char* name;
    std::function<void(VersionServiceModel&)> script;
    Shows shows;
    QString buttonTitle;
};

TEST_F(SettingsVersions, TheAnswerDecidesNoticeOrButton)
{
    const QList<Case> cases = {
        {"newer", [](VersionServiceModel& v) { v.publish("2.2.0"); }, Shows::Button, "更新至V2.2.0"},
        {"equal", [](VersionServiceModel& v) { v.publish("2.1.0"); }, Shows::Notice, {}},
        {"older", [](VersionServiceModel& v) { v.publish("2.0.9"); }, Shows::Notice, {}},
        {"two-digit major", [](VersionServiceModel& v) { v.publish("10.0.0"); }, Shows::Button, "更新至V10.0.0"},
        {"longer text", [](VersionServiceModel& v) { v.publish("2.1.0.5"); }, Shows::Button, "更新至V2.1.0.5"},
        {"other result code", [](VersionServiceModel& v) { v.answerStatus("E001"); }, Shows::Neither, {}},
        {"too late", [](VersionServiceModel& v) { v.answerLate(1500); }, Shows::Neither, {}},
        {"no gzip", [](VersionServiceModel& v) { v.answerUncompressed(); }, Shows::Neither, {}},
        {"info of three",
         [](VersionServiceModel& v) { v.publishInfo(QJsonArray{"3.0.0", "新版本", "说明"}); }, Shows::Neither, {}},
    };
    for (const Case& c : cases) {
        // Must run before openVersions(), because pushing the screen is what starts the query.
        c.script(versions);
        ZQVersionsViewController* screen = openVersions();
        ASSERT_NE(screen, nullptr) << c.name;
        EXPECT_EQ(screen->navigationItem()->title(), QStringLiteral("版本更新")) << c.name;
        EXPECT_EQ(screen->versionLable()->text(), QStringLiteral("CorvaneV2.1.0")) << c.name;
        // This check and the next run for every row, so a control that should stay hidden is
        // tested as well as the one that should show.
        EXPECT_EQ(!screen->clickedButton()->isHidden(), c.shows == Shows::Button) << c.name;
        EXPECT_EQ(!screen->alertLable()->isHidden(), c.shows == Shows::Notice) << c.name;
        if (c.shows == Shows::Notice) {
            EXPECT_EQ(screen->alertLable()->text(), QStringLiteral("已经是最新版本")) << c.name;
        }
        if (c.shows == Shows::Button) {
            EXPECT_EQ(screen->clickedButton()->currentTitle(), c.buttonTitle) << c.name;
        }
        // Nothing is kept outside the screen.
        EXPECT_EQ(delegate->updateMessage(), kKeptMessage) << c.name;
        // Without this the screens would pile up; each case starts again from the tab's root.
        meNavigation()->popToRootViewController(false);
        pump(50);
    }
}

TEST_F(SettingsVersions, TheScreenShowsBeforeTheAnswer)
{
    versions.publish("2.2.0");
    // The answer comes within the 300 ms limit but after the checks below. openVersions() is not
    // used, since it would wait for that answer.
    versions.answerLate(250);
    signInProfile();
    ASSERT_NE(openMeTab(), nullptr);
    ASSERT_TRUE(waitForSummaries(2));
    auto* screen = pushNamed<ZQVersionsViewController>(ZQVersionsViewController::kResourceName);
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(meTop(), screen);
    EXPECT_FALSE(screen->hasAnswer());
    EXPECT_EQ(screen->versionLable()->text(), QStringLiteral("CorvaneV2.1.0"));
    EXPECT_TRUE(screen->clickedButton()->isHidden());
    EXPECT_TRUE(screen->alertLable()->isHidden());
}

TEST_F(SettingsVersions, TheButtonOpensOnlyAWebAddress)
{
    versions.publish("2.2.0", "https://update.example/corvane-2.2.0");
    ZQVersionsViewController* screen = openVersions();
    ASSERT_NE(screen, nullptr);
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("settings-version-newer.png"));
    // Emptied before the tap, so that the comparison sees only what this tap opened.
    UIApplication::sharedApplication().clearOpenedURLs();
    ASSERT_TRUE(driver.tap(screen->clickedButton()));
    EXPECT_EQ(UIApplication::sharedApplication().openedURLs(),
              QList<QUrl>{QUrl("https://update.example/corvane-2.2.0")});
    meNavigation()->popToRootViewController(false);
    pump(50);

    // The version is the same, so the button shows again; only the scheme differs, and an ftp
    // address must open nothing.
    versions.publish("2.2.0", "ftp://update.example/corvane-2.2.0");
    screen = openVersions();
    ASSERT_NE(screen, nullptr);
    UIApplication::sharedApplication().clearOpenedURLs();
    ASSERT_TRUE(driver.tap(screen->clickedButton()));
    EXPECT_TRUE(UIApplication::sharedApplication().openedURLs().isEmpty());
    meNavigation()->popToRootViewController(false);
    pump(50);

    versions.publish("2.1.0");
    screen = openVersions();
    ASSERT_NE(screen, nullptr);
    pump(300);
    ScreenDriver::screenshot(QStringLiteral("settings-version-latest.png"));
}

} // namespace
