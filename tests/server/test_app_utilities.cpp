// The application utilities besides the current screen and the input checks:
// views, screens from resources, property lists, JSON, user defaults.
#include "ServerTest.h"
#include "foundation/AppConfig.h"
#include "foundation/UserDefaults.h"
#include "server/ZQUtilities.h"
#include "toolkit/base/ScreenHelpers.h"
#include "toolkit/data/SandboxFile.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UICollectionViewController.h"
#include "ui/UINavigationController.h"
#include "ui/UISearchBar.h"
#include "ui/UITabBarController.h"
#include "ui/UITableView.h"
#include "ui/UITableViewCell.h"

#include <QFileInfo>
#include <QJsonDocument>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Adds nothing to ServerTest but a suite name of its own; the screen used below comes from that
// base.
class AppUtilities : public ServerTest {};

TEST_F(AppUtilities, ACircleHasHalfTheWidthAsCornerRadius)
{
    // The sides differ on purpose: half the width is 20, half the height would be 15, so the
    // expected radius shows which side is used. Clipping is checked too, because a corner radius
    // alone does not keep content inside the rounded shape.
    UIView view(QRectF(0, 0, 40, 30));
    ScreenHelpers::setViewCircle(&view);
    EXPECT_DOUBLE_EQ(view.cornerRadius(), 20);
    EXPECT_TRUE(view.clipsToBounds());
}

TEST_F(AppUtilities, TheOwningScreenIsFoundUpTheChain)
{
    auto* inner = new UIView(QRectF(0, 0, 10, 10));
    auto* middle = new UIView(QRectF(0, 0, 50, 50));
    // The inner view is two levels below the screen's own view, so the lookup has to climb past
    // middle to find the screen. A view with no parent ends the climb with null.
    middle->addSubview(inner);
    screen->view()->addSubview(middle);
    EXPECT_EQ(ScreenHelpers::viewControllerForView(inner), screen);
    UIView loose;
    EXPECT_EQ(ScreenHelpers::viewControllerForView(&loose), nullptr);
}

TEST_F(AppUtilities, TheSearchBarsCancelButtonTakesTheColour)
{
    UISearchBar bar(QRectF(0, 0, 320, 44));
    bar.setShowsCancelButton(true);
    ScreenHelpers::setSearchBar(&bar, Qt::gray);
    EXPECT_EQ(bar.cancelButton()->titleColorForState(UIButton::StateNormal), QColor(Qt::gray));

    // Before version 7 the button was a direct subview; the nested one is not looked at.
    AppConfig::shared().setOverride("CRM_SYSTEM_VERSION", "6.1");
    // The colour left by the first call serves as the marker: the button still being gray, not
    // red, shows that this call did not touch it.
    ScreenHelpers::setSearchBar(&bar, Qt::red);
    EXPECT_EQ(bar.cancelButton()->titleColorForState(UIButton::StateNormal), QColor(Qt::gray));
}

TEST_F(AppUtilities, ScreensComeFromTheirResourcesAndTheNavigationStack)
{
    // The screen has to be registered before it is asked for. The main-story lookup takes no
    // storyboard name, yet finds this entry, so it searches the storyboard called Tarn.
    ResourceRegistry::shared().registerStoryboardScreen("Tarn", "UtilitiesTestScreen",
                                                        [] { return new UIViewController; });
    std::unique_ptr<UIViewController> made(
        ScreenHelpers::getViewControllerInMainStory("UtilitiesTestScreen"));
    EXPECT_TRUE(made);
    EXPECT_EQ(ScreenHelpers::getViewController("NoSuchScreen", "Tarn"), nullptr);

    auto* base = new UIViewController;
    auto* grid = new UICollectionViewController;
    UINavigationController navigation;
    navigation.setViewControllers({base, grid});
    EXPECT_EQ(
        ScreenHelpers::getViewController(UICollectionViewController::staticMetaObject, &navigation),
        grid);
    // The grid is a UIViewController as well, so asking for the base class has more than one
    // candidate in the stack; base, the bottom screen, must be the answer.
    EXPECT_EQ(ScreenHelpers::getViewController(UIViewController::staticMetaObject, &navigation),
              base);
    EXPECT_EQ(ScreenHelpers::getViewController(UITabBarController::staticMetaObject, &navigation),
              nullptr);
}

TEST_F(AppUtilities, ViewAndCellResourcesAreLoaded)
{
    ResourceRegistry::shared().registerView("UtilitiesTestPanel",
                                            [](QObject*) { return new UIView; });
    UIView host(QRectF(0, 0, 320, 200));
    // The resource yields one object, so index 1 is out of range. This and the unknown name must
    // leave the host empty, which lets the later count of one be credited to index 0.
    ScreenHelpers::initView(&host, "UtilitiesTestPanel", 1); // no second object
    ScreenHelpers::initView(&host, "NoSuchPanel", 0);
    EXPECT_TRUE(host.subviews().isEmpty());
    ScreenHelpers::initView(&host, "UtilitiesTestPanel", 0);
    ASSERT_EQ(host.subviews().size(), 1);
    // The loaded view takes the host's size of 320 by 200, and its top edge lies at 100, half of
    // the host's height.
    EXPECT_EQ(host.subviews().first()->frame(), QRectF(0, 100, 320, 200));

    ResourceRegistry::shared().registerView("UtilitiesTestCell",
                                            [](QObject*) { return new UITableViewCell; });
    UITableView table(QRectF(0, 0, 320, 400));
    // One name serves as both the resource name and the reuse identifier, which is why the dequeue
    // below uses the same text.
    ScreenHelpers::registerNib("UtilitiesTestCell", &table);
    // A dequeued cell belongs to whoever asked for it until it is shown.
    const std::unique_ptr<UITableViewCell> cell(table.dequeueReusableCellWithIdentifier("UtilitiesTestCell"));
    EXPECT_NE(cell, nullptr);
}

TEST_F(AppUtilities, PropertyListsLiveInDocuments)
{
    // Writing replaces an existing list but does not create one, so the false result comes with no
    // file left behind. The tests below therefore put their files in place through SandboxFile
    // first.
    EXPECT_FALSE(ZQUtilities::writeDictionary({{"a", 1}}, "Unknown"));
    EXPECT_FALSE(ZQUtilities::getDictionaryWithPlistName("Unknown"));
    EXPECT_FALSE(SandboxFile::IsFileExists(SandboxFile::GetPathForDocuments("Unknown.plist")));

    ASSERT_TRUE(SandboxFile::WriteFileDictionary(
        {{"a", 1}}, SandboxFile::GetPathForDocuments("Settings.plist")));
    EXPECT_EQ(ZQUtilities::getDictionaryWithPlistName("Settings"), (QVariantMap{{"a", 1}}));
    EXPECT_TRUE(ZQUtilities::writeDictionary({{"b", "二"}}, "Settings"));
    // The write replaces the whole dictionary: key a is gone, not merged with b.
    EXPECT_EQ(ZQUtilities::getDictionaryWithPlistName("Settings"), (QVariantMap{{"b", "二"}}));
    EXPECT_FALSE(ZQUtilities::getArrayWithPlistName("Settings")); // a dictionary, not a list

    ASSERT_TRUE(
        SandboxFile::WriteFileArray({"x", 2}, SandboxFile::GetPathForDocuments("Steps.plist")));
    EXPECT_EQ(ZQUtilities::getArrayWithPlistName("Steps"), (QVariantList{"x", 2}));

    EXPECT_FALSE(ZQUtilities::getArrayWithPlistName("../Steps"));
    // This path leads back to the Settings.plist that exists, so the refusal must come from the
    // path parts in the name and not from a missing file.
    EXPECT_FALSE(ZQUtilities::writeDictionary({{"a", 1}}, "../Documents/Settings"));
}

TEST_F(AppUtilities, JsonInAndOut)
{
    const QVariantMap object{{"name", "张三"}, {"list", QVariantList{1, 2}}};
    const QByteArray json = ZQUtilities::toJSONData(object);
    // A line break tells the indented form from the compact one, which would have none for this
    // object.
    EXPECT_TRUE(json.contains('\n'));
    EXPECT_EQ(QJsonDocument::fromJson(json).toVariant(), QVariant(object));
    EXPECT_EQ(ZQUtilities::toJSONString(object), QString::fromUtf8(json));
    // A bare number or an invalid variant is no JSON document here. The result is null rather than
    // merely empty, so callers can test for it with isNull.
    EXPECT_TRUE(ZQUtilities::toJSONData(5).isNull());
    EXPECT_TRUE(ZQUtilities::toJSONString(QVariant()).isNull());

    EXPECT_EQ(ZQUtilities::dictionaryWithResponseObject("{\"a\":[1]}"),
              QVariant(QVariantMap{{"a", QVariantList{1}}}));
    // A bare scalar, unparsable text and an empty body all give an invalid variant; the streamed
    // text names the input that failed.
    for (const char* bytes : {"5", "garbage", ""})
        EXPECT_FALSE(ZQUtilities::dictionaryWithResponseObject(bytes).isValid()) << bytes;

    EXPECT_FALSE(ZQUtilities::validateValueIsNotEmpty(QVariant()));
    EXPECT_FALSE(ZQUtilities::validateValueIsNotEmpty(QVariant::fromValue(nullptr)));
    // Despite the name, an empty string and 0 count as values; what is turned down above is an
    // invalid variant and a null pointer.
    EXPECT_TRUE(ZQUtilities::validateValueIsNotEmpty(QString("")));
    EXPECT_TRUE(ZQUtilities::validateValueIsNotEmpty(0));
}

TEST_F(AppUtilities, UserDefaultsAndDeviceInfo)
{
    // A missing key reads as the text "0", not as an invalid variant, and the typed readers turn
    // it into false and 0.
    EXPECT_EQ(ZQUtilities::getValue("never"), QVariant(QStringLiteral("0")));
    EXPECT_FALSE(ZQUtilities::boolForKey("never"));
    EXPECT_EQ(ZQUtilities::integerForKey("never"), 0);

    ZQUtilities::setInteger(5, "count");
    EXPECT_TRUE(QFileInfo::exists(UserDefaults::standard().filePath())); // written at once
    ZQUtilities::setBool(true, "seen");
    // Reading the file again makes the next two checks depend on what was stored there, not on
    // values still in memory.
    UserDefaults::standard().reload();
    EXPECT_EQ(ZQUtilities::integerForKey("count"), 5);
    EXPECT_TRUE(ZQUtilities::boolForKey("seen"));

    UserDefaults::standard().setObject("devicetoken", "push-token");
    const QVariantMap info = ZQUtilities::deviceInfo();
    // QVariantMap returns its keys sorted, so the expected list has to be in alphabetical order.
    EXPECT_EQ(info.keys(), (QStringList{"deviceid", "devicetoken", "owner", "type"}));
    EXPECT_EQ(info.value("deviceid"), QVariant(QStringLiteral("0")));
    EXPECT_EQ(info.value("devicetoken"), QVariant(QStringLiteral("push-token")));
    // Either spelling of the value is accepted, with or without quotes; the semicolon makes sure
    // that the value ends there.
    EXPECT_TRUE(ZQUtilities::deviceInfoString().contains("devicetoken = \"push-token\";") ||
                ZQUtilities::deviceInfoString().contains("devicetoken = push-token;"))
        << ZQUtilities::deviceInfoString().toStdString();
}

} // namespace
