#pragma once

#include "UiFixture.h"
#include "ui/UIView.h"

// A test with one shown window whose root screen's view the test fills with
// the views it needs, and the screen driver to use them.
class UiScreenTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        root_ = new UIViewController;
        show(root_);
    }

    UIView* rootView() { return root_->view(); }
    UIWindow* window() { return window_.get(); }
    ScreenDriver& driver() { return driver_; }

private:
    UIViewController* root_ = nullptr;
};
