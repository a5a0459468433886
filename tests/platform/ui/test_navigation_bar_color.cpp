// The background colour of one navigation bar, set by a screen and reset.
#include "UiFixture.h"
#include "ui/Style.h"
#include "ui/UINavigationBar.h"
#include "ui/UINavigationBarColor.h"
#include "ui/UINavigationController.h"

#include <QImage>

namespace {

class NavigationBarColor : public UiTest {
protected:
    // Each test gets a bar of its own from a controller over an empty root screen; navigation_
    // stays null until this has run.
    UINavigationBar* showBar()
    {
        navigation_ = new UINavigationController(new UIViewController);
        show(navigation_);
        return navigation_->navigationBar();
    }
    UINavigationController* navigation_ = nullptr;
};

TEST_F(NavigationBarColor, AClearColourDrawsNothingBehindTheBarAndNoHairline)
{
    UINavigationBar* bar = showBar();
    UINavigationBarColor::setBackgroundColor(bar, Style::clearColor());
    // The optional tells two cases apart: a null image that is present means draw nothing, while
    // an empty optional leaves the look to the appearance. The ASSERT has to come first, since
    // reading through an empty optional is undefined.
    ASSERT_TRUE(bar->backgroundImage().has_value());
    EXPECT_TRUE(bar->backgroundImage()->isNull());
    ASSERT_TRUE(bar->shadowImage().has_value());
    EXPECT_TRUE(bar->shadowImage()->isNull());
    UINavigationBarColor::reset(bar);
}

TEST_F(NavigationBarColor, AColourIsDrawnAsTheBarsBackground)
{
    UINavigationBar* bar = showBar();
    const QColor red = Style::rgba(255, 0, 0);
    UINavigationBarColor::setBackgroundColor(bar, red);
    ASSERT_TRUE(bar->backgroundImage().has_value());
    ASSERT_FALSE(bar->backgroundImage()->isNull());
    EXPECT_EQ(bar->backgroundImage()->image().pixelColor(0, 0), red);
    UINavigationBarColor::reset(bar);
}

TEST_F(NavigationBarColor, ResetReturnsToTheAppearance)
{
    UINavigationBar* bar = showBar();
    UINavigationBarColor::setBackgroundColor(bar, Style::blueColor());
    UINavigationBarColor::reset(bar);
    // Without a value neither image overrides the appearance any more; a null image left here
    // would keep the bar clear.
    EXPECT_FALSE(bar->backgroundImage().has_value());
    EXPECT_FALSE(bar->shadowImage().has_value());
}

TEST_F(NavigationBarColor, NoBarIsNoCrash)
{
    // Both calls must accept a null bar and return without touching it.
    UINavigationBarColor::setBackgroundColor(nullptr, Style::clearColor());
    UINavigationBarColor::reset(nullptr);
}

} // namespace
