// The self-dismissing alert and the toasts the request paths show.
#include "CrmTest.h"
#include "ScreenDriver.h"
#include "toolkit/sheets/CustomAlertView.h"
#include "toolkit/waits/HudToast.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "ui/ProgressHUD.h"
#include "ui/UIApplication.h"
#include "ui/UIPresenter.h"
#include "ui/UIWindow.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

// The phone's keyboard window, which icon toasts leave out.
class UIRemoteKeyboardWindow final : public UIWindow {
    Q_OBJECT
};

namespace {

// Keeps the button index of each dismissal in order, so comparing with QList{0} checks both which
// button was reported and that it was reported once.
class RecordingDelegate : public UIAlertViewDelegate {
public:
    void alertViewDidDismiss(UIAlertView*, int buttonIndex) override { dismissed.append(buttonIndex); }
    QList<int> dismissed;
};

class AlertsAndToasts : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        UIApplication::sharedApplication().resetForTesting();
        window = std::make_unique<UIWindow>();
        window->makeKeyAndVisible();
    }
    void TearDown() override
    {
        // Presented alerts and panels go while their windows still exist. The posted
        // DeferredDelete events are then flushed by hand, because objects released with
        // deleteLater would otherwise wait for an event loop and outlive the base tear-down.
        UIPresenter::sharePresenter().dismissAllForTesting();
        second.reset();
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        CrmTest::TearDown();
    }
    // HUDForView can return null, so a view without a panel counts as not showing, just like one
    // whose panel is still attached but hidden.
    static bool showing(UIView* view)
    {
        const ProgressHUD* hud = ProgressHUD::HUDForView(view);
        return hud && hud->isShowing();
    }

    ScreenDriver driver;
    std::unique_ptr<UIWindow> window;
    std::unique_ptr<UIWindow> second;
};

// One display-time case. A dismissTime of 0 leaves the choice to the message length; another value
// is a fixed time in seconds, so 10 is expected as 10000 ms.
struct TimeRow {
    const char* name;
    int dismissTime;
    int messageLength;
    int expectedMs;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the row's name in a
// failure instead of the raw bytes of the struct.
void PrintTo(const TimeRow& row, std::ostream* os) { *os << row.name; }

class DisplayTimeTable : public AlertsAndToasts, public ::testing::WithParamInterface<TimeRow> {};

TEST_P(DisplayTimeTable, StaysAsLongAsTheMessageNeeds)
{
    const TimeRow& row = GetParam();
    auto* alert = new CustomAlertView(QString(), QString(row.messageLength, u'字'));
    alert->setDismissTime(row.dismissTime);
    alert->show();
    ASSERT_NE(alert->timer(), nullptr);
    EXPECT_TRUE(alert->timer()->isActive());
    EXPECT_TRUE(alert->timer()->isSingleShot());
    // Reading the timer's interval keeps the table fast: no row waits for its two to ten seconds
    // to pass.
    EXPECT_EQ(alert->timer()->interval(), row.expectedMs);
}

// With dismissTime 0, lengths 5, 15 and 40 give 2000, 2500 and 3000 ms, and an empty message still
// gets 2000. The 40-character row with dismissTime 2 expects 2000 rather than 3000, which shows
// that a fixed time overrides the length.
INSTANTIATE_TEST_SUITE_P(CustomAlertView, DisplayTimeTable,
                         ::testing::Values(TimeRow{"FiveCharacters", 0, 5, 2000},
                                           TimeRow{"FifteenCharacters", 0, 15, 2500},
                                           TimeRow{"FortyCharacters", 0, 40, 3000},
                                           TimeRow{"EmptyMessage", 0, 0, 2000},
                                           TimeRow{"FixedTwoSecondsWithALongMessage", 2, 40, 2000},
                                           TimeRow{"FixedTenSeconds", 10, 5, 10000}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertsAndToasts, TheTimerClosesTheAlertAsButtonZero)
{
    RecordingDelegate delegate;
    QPointer<CustomAlertView> alert = new CustomAlertView(QStringLiteral("标题"), QStringLiteral("已保存"), &delegate);
    alert->show();
    ASSERT_EQ(UIPresenter::sharePresenter().topAlert(), alert.data());
    // Calling the timeout handler directly takes the same path as the running timer without
    // waiting for it.
    alert->onTimer();
    EXPECT_EQ(delegate.dismissed, QList<int>{0});
    EXPECT_EQ(UIPresenter::sharePresenter().topAlert(), nullptr);
}

TEST_F(AlertsAndToasts, AnEarlierCloseStopsTheTimerAndASecondCloseIsIgnored)
{
    RecordingDelegate delegate;
    auto* alert = new CustomAlertView(QString(), QStringLiteral("已保存"), &delegate, QStringLiteral("好"));
    alert->show();
    // Closing may delete the timer as well as stop it. The QPointer turns null in the first case,
    // so the check below accepts either outcome without touching a deleted object.
    QPointer<QTimer> timer = alert->timer();
    alert->dismissWithClickedButtonIndex(0, false);
    EXPECT_EQ(alert->timer(), nullptr);
    EXPECT_TRUE(!timer || !timer->isActive());
    // A late timeout and a second close with another index both arrive after the alert has closed.
    // Had they got through, the list would hold a second 0 or a 1 as well.
    alert->onTimer();
    alert->dismissWithClickedButtonIndex(1, false);
    EXPECT_EQ(delegate.dismissed, QList<int>{0});
}

TEST_F(AlertsAndToasts, TheProgressPanelGoesOnTheLastWindowAndHidesFromThere)
{
    ProgressHUD* hud = HudToast::showMessage(QStringLiteral("加载中"));
    ASSERT_NE(hud, nullptr);
    EXPECT_EQ(hud->labelText(), QStringLiteral("加载中"));
    EXPECT_EQ(hud->mode(), ProgressHUD::Mode::Indeterminate);
    EXPECT_FALSE(hud->dimBackground());
    EXPECT_TRUE(showing(window.get()));
    HudToast::hideHUD();
    EXPECT_FALSE(showing(window.get()));
    HudToast::hideHUD();   // nothing shown: nothing happens
    HudToast::hideHUDForView(window.get());
}

TEST_F(AlertsAndToasts, HidingLooksAtTheWindowLastAtTheTimeOfTheCall)
{
    HudToast::showMessage(QStringLiteral("加载中"));
    // This window becomes the last one after the panel was put on the first. hideHUD looks for a
    // panel here, finds none, and so leaves the first window's panel standing.
    second = std::make_unique<UIWindow>();
    second->makeKeyAndVisible();
    HudToast::hideHUD();
    EXPECT_TRUE(showing(window.get()));
}

TEST_F(AlertsAndToasts, IconToastsLeaveTheKeyboardWindowOutButThePanelDoesNot)
{
    auto keyboard = std::make_unique<UIRemoteKeyboardWindow>();
    keyboard->setWindowLevel(UIWindow::kLevelStatusBar);
    // Shown after the fixture's window, this one is now the last. The icon toast must pass it over
    // and land on the fixture's window, while the progress panel goes onto it.
    keyboard->makeKeyAndVisible();

    HudToast::showSuccess(QStringLiteral("保存成功"));
    ProgressHUD* toast = ProgressHUD::HUDForView(window.get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->mode(), ProgressHUD::Mode::CustomView);
    EXPECT_EQ(toast->labelText(), QStringLiteral("保存成功"));
    EXPECT_EQ(ProgressHUD::HUDForView(keyboard.get()), nullptr);

    HudToast::showMessage(QStringLiteral("加载中"));
    EXPECT_TRUE(showing(keyboard.get()));
    // The keyboard window is a local and dies before TearDown runs, so its panel has to be
    // dismissed here, while the window still exists.
    UIPresenter::sharePresenter().dismissAllForTesting();
}

TEST_F(AlertsAndToasts, AnIconToastLeavesItsViewByItself)
{
    HudToast::showError(QStringLiteral("网络错误"), window.get());
    // The toast may be deleted once it has hidden, so the wait accepts a null pointer as well as a
    // hidden toast.
    QPointer<ProgressHUD> toast = ProgressHUD::HUDForView(window.get());
    ASSERT_TRUE(toast);
    EXPECT_TRUE(pumpUntil([&] { return !toast || !toast->isShowing(); }));
}

struct TextToastRow {
    const char* name;
    QString text;
    bool inDetails;
};

void PrintTo(const TextToastRow& row, std::ostream* os) { *os << row.name; }

class TextToastTable : public AlertsAndToasts, public ::testing::WithParamInterface<TextToastRow> {};

TEST_P(TextToastTable, LongTextsGoToTheDetailLabel)
{
    const TextToastRow& row = GetParam();
    UIViewHudToast::showHUD(window.get(), row.text);
    ProgressHUD* toast = ProgressHUD::HUDForView(window.get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->mode(), ProgressHUD::Mode::Text);
    EXPECT_EQ(toast->labelText(), row.inDetails ? QString() : row.text);
    EXPECT_EQ(toast->detailsLabelText(), row.inDetails ? row.text : QString());
}

// The two rows sit on either side of the boundary: 12 characters stay in the label, 13 move to the
// detail label, and the other label has to be empty each time.
INSTANTIATE_TEST_SUITE_P(UIViewHudToast, TextToastTable,
                         ::testing::Values(TextToastRow{"TwelveCharacters", QString(12, u'字'), false},
                                           TextToastRow{"ThirteenCharacters", QString(13, u'字'), true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(AlertsAndToasts, TheDefaultTextToast)
{
    UIViewHudToast::showHUD(window.get());
    ProgressHUD* toast = ProgressHUD::HUDForView(window.get());
    ASSERT_NE(toast, nullptr);
    EXPECT_EQ(toast->labelText(), QStringLiteral("正在执行..."));
}

TEST_F(AlertsAndToasts, AToastShorterThanASecondHidesAtOnce)
{
    UIViewHudToast::showHUD(window.get(), QStringLiteral("已复制"), 0.5);
    // Null is not asserted against here: a toast that is already gone meets the condition below
    // just as a hidden one does.
    QPointer<ProgressHUD> toast = ProgressHUD::HUDForView(window.get());
    EXPECT_TRUE(pumpUntil([&] { return !toast || !toast->isShowing(); }, 1000));
}

} // namespace

#include "test_alerts_and_toasts.moc"
