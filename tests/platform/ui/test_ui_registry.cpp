/*
 * Checks how the registry turns resource names into screens and views, and what it gives back when
 * a name is unknown or the made object has another class. Two screens are registered by
 * namespace-scope objects before the tests run and stay there; the tests add their own makers to
 * the same shared registry, so the fixture takes those names out again afterwards. Controls are
 * reached by tag and class in the built view. Failures show as a null result and, where checked,
 * as captured log lines, which a test clears first so that older lines cannot satisfy it.
 */
#include "UiFixture.h"

#include "foundation/DebugLog.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"
#include "ui/UINavigationController.h"
#include "ui/UIView.h"

#include <QPointer>
#include <memory>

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

// Constructed during static initialization, so the name is known before the first test runs. The
// maker captures nothing and can stay registered for the whole program.
const ResourceRegistry::ScreenRegistration kLogin(QStringLiteral("TestLoginScreen"), [] { return new LoginScreen; });

// A screen that names its own resource, as the client's screens do.
class NamedScreen : public UIViewController {
    Q_OBJECT
public:
    // make<NamedScreen>() is called without a name and relies on this constant; the registration
    // below uses the same one, so the two cannot drift apart.
    static constexpr const char* kResourceName = "TestNamedScreen";
};

const ResourceRegistry::ScreenRegistration kNamed(QString::fromLatin1(NamedScreen::kResourceName),
                                                  [] { return new NamedScreen; });

class UiRegistryTest : public UiTest {
protected:
    // Some makers registered in the tests capture local variables by reference. Removing them here
    // keeps a later test from calling one whose locals are gone. The storyboard screen is removed
    // under one key joined from storyboard and identifier.
    void TearDown() override
    {
        ResourceRegistry::shared().unregister(QStringLiteral("TestCell"));
        ResourceRegistry::shared().unregister(QStringLiteral("Main.storyboard/Detail"));
        ResourceRegistry::shared().unregister(QStringLiteral("TestOtherScreen"));
        UiTest::TearDown();
    }
};

TEST_F(UiRegistryTest, ScreenByItsResourceNameWithControlsByTag)
{
    UIViewController* screen = ResourceRegistry::shared().instantiateScreen(QStringLiteral("TestLoginScreen"));
    ASSERT_NE(screen, nullptr);
    // Showing loads the view, and it is viewDidLoad that adds the tagged controls looked up below.
    show(screen);
    auto* label = ResourceRegistry::control<UILabel>(screen->view(), 100);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), QStringLiteral("请输入用户名"));
    EXPECT_NE(ResourceRegistry::control<UIButton>(screen->view(), 101), nullptr);
    // The wrong class or an unknown tag gives nothing.
    EXPECT_EQ(ResourceRegistry::control<UIButton>(screen->view(), 100), nullptr);
    EXPECT_EQ(ResourceRegistry::control<UIButton>(screen->view(), 999), nullptr);
    // A null root view is accepted and finds nothing, so callers need not check it first.
    EXPECT_EQ(ResourceRegistry::control<UIButton>(nullptr, 101), nullptr);
    // Each instantiation is a new screen.
    UIViewController* again = ResourceRegistry::shared().instantiateScreen(QStringLiteral("TestLoginScreen"));
    EXPECT_NE(again, screen);
    // This second screen was never shown, so the test has to free it itself.
    delete again;
}

TEST_F(UiRegistryTest, ViewsAndStoryboardScreens)
{
    QObject owner;
    QObject* seenOwner = nullptr;
    // The maker stores the owner it receives, which proves that loadView hands its second argument
    // through unchanged.
    ResourceRegistry::shared().registerView(QStringLiteral("TestCell"), [&](QObject* o) {
        seenOwner = o;
        auto* cell = new UIView(QRectF(0, 0, 320, 44));
        auto* name = new UILabel(QRectF(10, 0, 200, 44));
        name->setTag(7);
        cell->addSubview(name);
        return cell;
    });
    // Declared after the owner and therefore destroyed before it.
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
    // Lines from earlier tests could already contain the names searched for below.
    DebugLog::clearCaptured();
    EXPECT_EQ(ResourceRegistry::shared().instantiateScreen(QStringLiteral("NoSuchScreen")), nullptr);
    EXPECT_EQ(ResourceRegistry::shared().loadView(QStringLiteral("NoSuchView")), nullptr);
    EXPECT_EQ(ResourceRegistry::shared().instantiateStoryboardScreen(QStringLiteral("Main"), QStringLiteral("Nope")),
              nullptr);
    const QString lines = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("NoSuchScreen")));
    EXPECT_TRUE(lines.contains(QStringLiteral("NoSuchView")));
}

TEST_F(UiRegistryTest, TypedMakingGivesTheClassAskedForOrNothing)
{
    ResourceRegistry& registry = ResourceRegistry::shared();
    // By the class's own resource name, and by another name.
    std::unique_ptr<NamedScreen> named(registry.make<NamedScreen>());
    EXPECT_NE(named, nullptr);
    // Asking for the base class is enough: the registered maker returns a LoginScreen, which is a
    // UIViewController.
    std::unique_ptr<UIViewController> login(registry.make<UIViewController>(QStringLiteral("TestLoginScreen")));
    EXPECT_NE(login, nullptr);

    // A resource that makes another class: nothing, a log line naming both,
    // and the screen made is not left behind.
    QPointer<UIViewController> madeScreen;
    registry.registerScreen(QStringLiteral("TestOtherScreen"), [&] {
        auto* screen = new UIViewController;
        // The QPointer watches the screen from outside, since make() returns null and gives the
        // test no other way to see whether the object was deleted.
        madeScreen = screen;
        return screen;
    });
    DebugLog::clearCaptured();
    EXPECT_EQ(registry.make<NamedScreen>(QStringLiteral("TestOtherScreen")), nullptr);
    // No event loop or flush runs in between, so the rejected screen must be deleted before make()
    // returns.
    EXPECT_TRUE(madeScreen.isNull());
    const QString lines = DebugLog::capturedLines().join(u'\n');
    EXPECT_TRUE(lines.contains(QStringLiteral("TestOtherScreen"))) << lines.toStdString();
    EXPECT_TRUE(lines.contains(QStringLiteral("NamedScreen"))) << lines.toStdString();
    EXPECT_EQ(registry.make<NamedScreen>(QStringLiteral("NoSuchScreen")), nullptr);

    // A storyboard's screen, named by storyboard and identifier.
    registry.registerStoryboardScreen(QStringLiteral("Main"), QStringLiteral("Detail"), [] { return new NamedScreen; });
    std::unique_ptr<NamedScreen> detail(registry.make<NamedScreen>(QStringLiteral("Main"), QStringLiteral("Detail")));
    EXPECT_NE(detail, nullptr);
    // The same registration makes a NamedScreen, which is no navigation controller, so the class
    // check applies to storyboard screens as well.
    EXPECT_EQ(registry.make<UINavigationController>(QStringLiteral("Main"), QStringLiteral("Detail")), nullptr);
    EXPECT_EQ(registry.make<NamedScreen>(QStringLiteral("Main"), QStringLiteral("Nope")), nullptr);

    // Views: a view of another class is dropped and logged, whether or not
    // an owner loads it.
    QPointer<UIView> madeView;
    // One maker serves both requests below: its plain UIView fits makeView<UIView> and fails
    // makeView<UILabel>. Each call points madeView at the newest view.
    registry.registerView(QStringLiteral("TestCell"), [&](QObject*) {
        auto* view = new UIView(QRectF(0, 0, 320, 44));
        madeView = view;
        return view;
    });
    std::unique_ptr<UIView> view(registry.makeView<UIView>(QStringLiteral("TestCell")));
    EXPECT_NE(view, nullptr);
    QObject owner;
    // The cast gives both list elements the same type, which the loop's initializer list needs.
    for (QObject* loader : {static_cast<QObject*>(nullptr), &owner}) {
        SCOPED_TRACE(loader ? "with an owner" : "without an owner");
        DebugLog::clearCaptured();
        EXPECT_EQ(registry.makeView<UILabel>(QStringLiteral("TestCell"), loader), nullptr);
        // The view made in this round is gone; the one held by the unique_ptr above is no longer
        // watched.
        EXPECT_TRUE(madeView.isNull());
        const QString viewLines = DebugLog::capturedLines().join(u'\n');
        EXPECT_TRUE(viewLines.contains(QStringLiteral("TestCell"))) << viewLines.toStdString();
        EXPECT_TRUE(viewLines.contains(QStringLiteral("UILabel"))) << viewLines.toStdString();
        delete madeView.data(); // left behind: the check above failed
    }
}

} // namespace

#include "test_ui_registry.moc"
