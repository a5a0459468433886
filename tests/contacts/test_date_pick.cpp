// The date panel as its owners use it: loaded from its resource, confirmed
// or cancelled through its buttons.
#include "ScreenDriver.h"
#include "kits/objectforms/ZQDatePick.h"
#include "ui/ResourceRegistry.h"
#include "ui/UIButton.h"
#include "ui/UIDatePicker.h"
#include "ui/UILabel.h"
#include "ui/UIPickerView.h"
#include "ui/UIScreen.h"
#include "ui/UIWindow.h"

#include <QDate>
#include <gtest/gtest.h>
#include <memory>

namespace {

// A fresh panel is made for each test and laid on a real window, so that taps go through the
// screen. Since answers is declared before window, it is destroyed after it, and a block that
// captures the fixture never outlives the list it appends to.
class DatePick : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<UIWindow>(UIScreen::mainScreen().bounds());
        window->makeKeyAndVisible();
        pick = ResourceRegistry::shared().makeView<ZQDatePick>();
        ASSERT_NE(pick, nullptr);
        window->addSubview(pick);
        // The subtraction puts the panel's bottom edge at y 568 whatever its height, across a
        // width of 320.
        pick->setFrame(QRectF(0, 568 - ZQDatePick::kHeight, 320, ZQDatePick::kHeight));
        ScreenDriver::pump(20);
    }
    // What the owner's block received, one entry per call.
    QStringList answers;
    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    ZQDatePick* pick = nullptr;
};

TEST_F(DatePick, ConfirmUnmovedGivesTodayAndCancelGivesNothing)
{
    EXPECT_TRUE(pick->noYearsPicker()->isHidden());
    pick->datePickChangeType(1);
    EXPECT_EQ(pick->iDatePick()->datePickerMode(), UIDatePicker::Mode::Date);
    pick->backDateStr = [this](const QString& text) { answers.append(text); };
    ASSERT_TRUE(driver.tap(pick->determinButton()));
    ASSERT_TRUE(driver.tap(pick->cancelButton()));
    // Both taps call the block: confirming adds today's date, cancelling adds an empty string. An
    // owner therefore has to tell a cancel by its empty text, not by the lack of a call.
    EXPECT_EQ(answers, (QStringList{QDate::currentDate().toString(QStringLiteral("yyyy MM dd")), QString()}));
}

TEST_F(DatePick, AMovedPickerWritesTheLabel)
{
    pick->iDatePick()->setDate(QDateTime(QDate(2026, 3, 9), QTime(12, 0)));
    // The test calls the handler itself and passes the picker as sender, so the label check does
    // not depend on setDate reporting the change.
    pick->dateChange(pick->iDatePick());
    EXPECT_EQ(pick->iTimeLabel()->text(), "2026 03 09");
}

TEST_F(DatePick, WithoutABlockTheButtonsDoNothing)
{
    // A text that neither button would write shows that the label was left alone. The superview
    // check below shows that the panel does not take itself off the window either.
    pick->iTimeLabel()->setText(QStringLiteral("05月20日"));
    EXPECT_TRUE(driver.tap(pick->determinButton()));
    EXPECT_TRUE(driver.tap(pick->cancelButton()));
    EXPECT_EQ(pick->iTimeLabel()->text(), "05月20日");
    EXPECT_EQ(pick->superview(), window.get());
}

TEST_F(DatePick, TheYearlessPickerTakesThePlaceOfTheDatePickerAndBack)
{
    pick->setYearsPickerHiden(true);
    EXPECT_TRUE(pick->iDatePick()->isHidden());
    EXPECT_FALSE(pick->noYearsPicker()->isHidden());
    pick->setYearsPickerHiden(false);
    EXPECT_FALSE(pick->iDatePick()->isHidden());
    EXPECT_TRUE(pick->noYearsPicker()->isHidden());
}

} // namespace
