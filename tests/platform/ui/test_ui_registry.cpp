#include "UiFixture.h"

#include "foundation/DebugLog.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UIView.h"

namespace {

// A screen built from its resource: a title label (tag 100) and a button (tag 101).
class LoginScreen : public UIViewController {
public:
    void viewDidLoad() override
    {
        auto* label = new UILabel(QRectF(20, 100, 280, 30));
        label->setTag(100);
        label->setText(QStringLiteral("请输入用户名"));
        view()->addSubview(label);
        auto* button = new UIButton(QRectF(20, 150, 280, 44));
        button->setTag(101);
        button->setTitle(QStringLiteral("登录"));
        view()->addSubview(button);
    }
};

const ResourceRegistry::ScreenRegistration kLogin(QStringLiteral("TestLoginScreen"), [] { return new LoginScreen; });

class UiRegistryTest : public UiTest {
protected:
    void TearDown() override
    {
        ResourceRegistry::shared().unregister(QStringLiteral("TestCell"));
        ResourceRegistry::shared().unregister(QStringLiteral("Main.storyboard/Detail"));
        UiTest::TearDown();
    }
};

} // namespace

TEST_F(UiRegistryTest, ScreenByItsResourceNameWithControlsByTag)
{
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(QStringLiteral("TestLoginScreen"));
    ASSERT_NE(screen, nullptr);
    show(screen);
    auto* label = ResourceRegistry::control<UILabel>(screen->view(), 100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("请输入用户名"));
    EXPECT_NE(ResourceRegistry::control<UIButton>(screen->view(), 101), nullptr);
    // The wrong class or an unknown tag gives nothing.
    EXPECT_EQ(ResourceRegistry::control<UIButton>(screen->view(), 100), nullptr);
    EXPECT_EQ(ResourceRegistry::control<UIButton>(screen->view(), 999), nullptr);
    EXPECT_EQ(ResourceRegistry::control<UIButton>(nullptr, 101), nullptr);
    // Each instantiation is a new screen.
    UIViewController* again = ResourceRegistry::shared().instantiateScreen(QStringLiteral("TestLoginScreen"));
    EXPECT_NE(again, screen);
    delete again;
}

TEST_F(UiRegistryTest, ViewsAndStoryboardScreens)
{
    QObject owner;
    QObject* seenOwner = nullptr;
    ResourceRegistry::shared().registerView(QStringLiteral("TestCell"), [&](QObject* o) {
        seenOwner = o;
        auto* cell = new UIView(QRectF(0, 0, 320, 44));
        auto* name = new UILabel(QRectF(10, 0, 200, 44));
        name->setTag(7);
        cell->addSubview(name);
        return cell;
    });
    std::unique_ptr<UIView> cell(ResourceRegistry::shared().loadView(QStringLiteral("TestCell"), &owner));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(seenOwner, &owner);
    EXPECT_NE(ResourceRegistry::control<UILabel>(cell.get(), 7), nullptr);

    ResourceRegistry::shared().registerStoryboardScreen(QStringLiteral("Main"), QStringLiteral("Detail"),
                                                        [] { return new UIViewController; });
    std::unique_ptr<UIViewController> detail(
        ResourceRegistry::shared().instantiateStoryboardScreen(QStringLiteral("Main"), QStringLiteral("Detail")));
    EXPECT_NE(detail, nullptr);
}

TEST_F(UiRegistryTest, UnknownNamesGiveNothingAndALogLine)
{
    DebugLog::clearCaptured();
    EXPECT_EQ(ResourceRegistry::shared().instantiateScreen(QStringLiteral("NoSuchScreen")), nullptr);
    EXPECT_EQ(ResourceRegistry::shared().loadView(QStringLiteral("NoSuchView")), nullptr);
    EXPECT_EQ(ResourceRegistry::shared().instantiateStoryboardScreen(QStringLiteral("Main"), QStringLiteral("Nope")),
              nullptr);
    const QString lines = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("NoSuchScreen")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NoSuchView")));
}
