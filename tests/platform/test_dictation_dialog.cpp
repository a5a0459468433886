// The speech SDK's dictation dialog as the desktop has it: parameters by key,
// the panel over its host, scripted and configured dictations, and every
// answer coming on a later turn of the main loop.
#include "ui/UiScreenTest.h"

#include "foundation/AppConfig.h"
#include "sdk/DictationDialog.h"
#include "ui/UIButton.h"
#include "ui/UILabel.h"

#include <QDirIterator>
#include <QFile>
#include <QThread>

namespace {

// Writes down what reaches it, with the turn it arrived on.
struct DictationLog : DictationDialogDelegate {
    struct Entry {
        QList<DictationResult> results;
        bool isLast = false;
        std::optional<Error> error;
        bool onMainThread = false;
        // Tells whether the dialog still counted as running at the moment of delivery, which
        // cannot be found out afterwards.
        bool runningAtDelivery = false;
    };
    QList<Entry> entries;
    // Lets a test act from inside a delivery, for example by starting or cancelling the dialog
    // again.
    std::function<void(DictationDialog*)> onEach;

    void onResult(DictationDialog* dialog, const QList<DictationResult>& results, bool isLast) override
    {
        // The entry is stored before onEach runs, because onEach may start or cancel the dialog
        // and so change what isRunning gives.
        entries.append({results, isLast, std::nullopt, QThread::currentThread() == qApp->thread(), dialog->isRunning()});
        if (onEach)
            onEach(dialog);
    }
    void onError(DictationDialog* dialog, const Error& error) override
    {
        entries.append({{}, false, error, QThread::currentThread() == qApp->thread(), dialog->isRunning()});
        if (onEach)
            onEach(dialog);
    }
};

class DictationDialogTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // Scripts and the count of starts belong to the class and not to a dialog, so they are
        // cleared both before and after each test.
        DictationDialog::resetForTesting();
        // Gives the host a known size. Its middle is (320 / 2, 504 / 2) = (160, 252), the point at
        // which the tests place their dialogs.
        rootView()->setFrame(QRectF(0, 64, 320, 504));
    }
    void TearDown() override
    {
        // Runs before the base class takes the screen down.
        DictationDialog::resetForTesting();
        UiScreenTest::TearDown();
    }

    // Gives the text of the first label in the panel, and an empty text when there is no panel or
    // no label in it.
    static QString panelText(const DictationDialog& dialog)
    {
        if (!dialog.panel())
            return {};
        const QList<UILabel*> labels = dialog.panel()->findChildren<UILabel*>();
        return labels.isEmpty() ? QString() : labels.first()->text();
    }

    static DictationDialog::Step pieces(const QStringList& parts, bool last)
    {
        DictationDialog::Step step;
        // The braces wrap all parts into a single result: 今天 and 拜访 make one result of two words,
        // not two results.
        step.results = {parts};
        step.isLast = last;
        return step;
    }
};

TEST_F(DictationDialogTest, ParametersAreKeptByKeyAndTheEmptyTextClearsThemAll)
{
    DictationDialog dialog(QPointF(160, 252), rootView());
    EXPECT_TRUE(dialog.parameters().isEmpty());
    EXPECT_TRUE(dialog.setParameter(DictationDialog::kDomain, QStringLiteral("iat")));
    EXPECT_TRUE(dialog.setParameter(DictationDialog::kVadEos, QStringLiteral("3000")));
    // Setting a key again replaces its value, so three accepted calls leave two parameters.
    EXPECT_TRUE(dialog.setParameter(DictationDialog::kVadEos, QStringLiteral("2000")));
    // An empty key is refused and reported by the return value; the count below stays at two.
    EXPECT_FALSE(dialog.setParameter(QString(), QStringLiteral("x")));
    EXPECT_EQ(dialog.parameter(DictationDialog::kDomain), QStringLiteral("iat"));
    EXPECT_EQ(dialog.parameter(DictationDialog::kVadEos), QStringLiteral("2000"));
    EXPECT_EQ(dialog.parameters().size(), 2);

    // An empty value drops its key alone.
    dialog.setParameter(DictationDialog::kVadEos, QString());
    EXPECT_EQ(dialog.parameters().keys(), QStringList{QStringLiteral("domain")});

    // The empty text under the clearing key drops every parameter.
    dialog.setParameter(DictationDialog::kAccent, QStringLiteral("mandarin"));
    // The parameter set just before makes sure that there is more than one to clear.
    dialog.setParameter(DictationDialog::kParams, QString());
    EXPECT_TRUE(dialog.parameters().isEmpty());
}

TEST_F(DictationDialogTest, ScriptedPiecesArriveInOrderOnLaterTurnsAndThePanelGoesAfterTheLast)
{
    // Each step is one answer, and only the final one is marked as last.
    DictationDialog::scriptNext({pieces({QStringLiteral("今天"), QStringLiteral("拜访")}, false),
                                 pieces({QStringLiteral("三个客户")}, false), pieces({QStringLiteral("。")}, true)});
    // Declared before the dialog, so it is destroyed after it and the delegate pointer stays valid
    // for the dialog's whole life.
    DictationLog log;
    DictationDialog dialog(QPointF(160, 252), rootView());
    dialog.setDelegate(&log);

    EXPECT_TRUE(dialog.start());
    // Nothing inside start: the answers come later.
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_TRUE(dialog.isRunning());
    ASSERT_NE(dialog.panel(), nullptr);
    EXPECT_TRUE(ScreenDriver::isShown(dialog.panel()));
    // The panel is placed in the host's own coordinates, so its frame is the bounds (0, 0, 320,
    // 504) and not the host's frame, which begins at y = 64.
    EXPECT_EQ(dialog.panel()->frame(), rootView()->bounds());
    EXPECT_EQ(panelText(dialog), QStringLiteral("请开始说话"));
    // The box is centred on the dialog's point.
    const QList<UIView*> boxes = dialog.panel()->findChildren<UIView*>(Qt::FindDirectChildrenOnly);
    ASSERT_FALSE(boxes.isEmpty());
    EXPECT_EQ(boxes.first()->frame().center(), QPointF(160, 252));
    EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("dictation-panel.png")).isEmpty());
    // A second start while one runs does nothing.
    EXPECT_FALSE(dialog.start());

    // Turns the main loop until all three answers are in. The checks before it ran without a turn,
    // which is why they could still see the starting state.
    ASSERT_TRUE(pumpUntil([&] { return log.entries.size() == 3; }));
    EXPECT_EQ(log.entries.at(0).results, QList<DictationResult>{QStringList({"今天", "拜访"})});
    EXPECT_EQ(log.entries.at(1).results, QList<DictationResult>{QStringList{"三个客户"}});
    EXPECT_EQ(log.entries.at(2).results, QList<DictationResult>{QStringList{"。"}});
    EXPECT_EQ((QList<bool>{log.entries.at(0).isLast, log.entries.at(1).isLast, log.entries.at(2).isLast}),
              (QList<bool>{false, false, true}));
    for (const auto& entry : log.entries)
        EXPECT_TRUE(entry.onMainThread);
    // The last result ends the dictation before the delegate hears of it.
    EXPECT_TRUE(log.entries.at(1).runningAtDelivery);
    EXPECT_FALSE(log.entries.at(2).runningAtDelivery);
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_EQ(dialog.panel(), nullptr);
    // The refused second start is not counted.
    EXPECT_EQ(DictationDialog::startsForTesting(), 1);
}

TEST_F(DictationDialogTest, WhileItRunsThePanelKeepsTapsFromTheHost)
{
    int taps = 0;
    // The button covers y 400 to 444 of a host 504 high, so it lies under the panel though away
    // from its centre.
    auto* button = new UIButton(QRectF(20, 400, 120, 44));
    button->setTitle(QStringLiteral("按钮"));
    button->addTarget(nullptr, [&] { ++taps; }, UIControl::TouchUpInside);
    rootView()->addSubview(button);
    DictationDialog::Step late = pieces({QStringLiteral("好")}, true);
    // Keeps the dictation running long enough for the tap to fall within it.
    late.delayMs = 50;
    DictationDialog::scriptNext({late});
    DictationDialog dialog(QPointF(160, 252), rootView());
    ASSERT_TRUE(dialog.start());
    // Aims at a point of the screen and not at the button, so whatever lies on top there gets the
    // tap.
    driver().tapAt(ScreenDriver::screenPointOf(button));
    EXPECT_EQ(taps, 0);
    ASSERT_TRUE(pumpUntil([&] { return !dialog.isRunning(); }));
    // Pending deletions are carried out first, so that no remains of the panel can catch the
    // second tap.
    flushDeletes();
    // The same button now answers, which shows that the zero above came from the panel and not
    // from a button that never worked.
    ASSERT_TRUE(driver().tap(button));
    EXPECT_EQ(taps, 1);
}

TEST_F(DictationDialogTest, TheConfiguredTextIsOneLastResultAndNoTextIsAnErrorShownForAMoment)
{
    struct Case {
        const char* what;
        QString text;
        bool expectError;
    };
    const QList<Case> cases = {{"configured", QStringLiteral("今天拜访了三个客户"), false},
                               {"empty", QString(), true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // No script is queued here, so the dialog takes its answer from this setting, and an empty
        // text stands for a dictation that is not available.
        AppConfig::shared().setOverride(QStringLiteral("CRM_DICTATION_TEXT"), c.text);
        DictationLog log;
        DictationDialog dialog(QPointF(160, 252), rootView());
        dialog.setDelegate(&log);
        // The recording's path is a name only: nothing is written anywhere.
        dialog.setParameter(DictationDialog::kAudioPath, QStringLiteral("zqmo.pcm"));
        ASSERT_TRUE(dialog.start());
        EXPECT_TRUE(log.entries.isEmpty());
        ASSERT_TRUE(pumpUntil([&] { return !log.entries.isEmpty(); }));
        ASSERT_EQ(log.entries.size(), 1);
        // Holds for the error as well: the dictation is over although the panel still shows its
        // message.
        EXPECT_FALSE(dialog.isRunning());
        if (!c.expectError) {
            EXPECT_EQ(log.entries.first().results, QList<DictationResult>{QStringList{c.text}});
            EXPECT_TRUE(log.entries.first().isLast);
            EXPECT_EQ(dialog.panel(), nullptr);
        } else {
            ASSERT_TRUE(log.entries.first().error.has_value());
            EXPECT_EQ(log.entries.first().error->code, DictationDialog::kErrorUnavailable);
            EXPECT_EQ(panelText(dialog), QStringLiteral("语音听写不可用"));
            EXPECT_FALSE(ScreenDriver::screenshot(QStringLiteral("dictation-unavailable.png")).isEmpty());
            // Briefly: the panel goes by itself.
            EXPECT_TRUE(pumpUntil([&] { return dialog.panel() == nullptr; }, 4000));
        }
        EXPECT_FALSE(QFile::exists(QStringLiteral("zqmo.pcm")));
        // Looks through the whole data folder with its subfolders, as the check above only covers
        // the working directory.
        QDirIterator files(dataFolder(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            EXPECT_NE(files.nextFileInfo().fileName(), QStringLiteral("zqmo.pcm"));
        // Gives a second, unwanted answer the time to arrive before the entries are counted again.
        pump(50);
        EXPECT_EQ(log.entries.size(), 1);
    }
}

TEST_F(DictationDialogTest, AnErrorDueAtOnceStillComesAfterStartReturns)
{
    DictationDialog::Step failed;
    failed.error = Error::withDescription(QStringLiteral("net"), 10114, QStringLiteral("网络连接超时"));
    // The step has no delay of its own, the case in which an answer could most easily slip out
    // from inside start.
    DictationDialog::scriptNext({failed});
    DictationLog log;
    DictationDialog dialog(QPointF(160, 252), rootView());
    dialog.setDelegate(&log);
    // The delegate starts again from inside its error handler: a new dictation runs.
    log.onEach = [](DictationDialog* d) { EXPECT_TRUE(d->start()); };
    ASSERT_TRUE(dialog.start());
    EXPECT_TRUE(log.entries.isEmpty());
    ASSERT_TRUE(pumpUntil([&] { return !log.entries.isEmpty(); }));
    ASSERT_TRUE(log.entries.first().error.has_value());
    EXPECT_EQ(log.entries.first().error->code, 10114);
    // The handler has run by the time the entry is seen, so this is the second dictation. Its
    // panel shows the prompt again and not the error.
    EXPECT_TRUE(dialog.isRunning());
    EXPECT_EQ(panelText(dialog), QStringLiteral("请开始说话"));
    // Ends the dictation that the handler began, so it does not stay open while the test is torn
    // down.
    dialog.cancel();
}

TEST_F(DictationDialogTest, ACancelDropsWhatWasDueAndAStepWithoutDelegateReachesNobody)
{
    // Two scripts are queued, one for each start below.
    DictationDialog::scriptNext({pieces({QStringLiteral("一")}, false), pieces({QStringLiteral("二")}, true)});
    DictationDialog::scriptNext({pieces({QStringLiteral("三")}, true)});
    DictationLog log;
    DictationDialog dialog(QPointF(160, 252), rootView());
    dialog.setDelegate(&log);
    // Cancels from inside the first delivery, so the second piece is still due at that moment and
    // must be dropped.
    log.onEach = [](DictationDialog* d) { d->cancel(); };
    ASSERT_TRUE(dialog.start());
    ASSERT_TRUE(pumpUntil([&] { return !log.entries.isEmpty(); }));
    // Enough turns for the dropped piece to show up if the cancel had missed it.
    pump(50);
    EXPECT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(dialog.isRunning());
    EXPECT_EQ(dialog.panel(), nullptr);

    log.onEach = nullptr;
    // The second dictation runs to its end with nobody listening. It must still stop by itself,
    // and the log keeps its one entry from before.
    dialog.setDelegate(nullptr);
    ASSERT_TRUE(dialog.start());
    pump(50);
    EXPECT_EQ(log.entries.size(), 1);
    EXPECT_FALSE(dialog.isRunning());
}

TEST_F(DictationDialogTest, ADialogGoneMidDictationTakesItsPanelAndAnswersWithIt)
{
    DictationDialog::Step late = pieces({QStringLiteral("迟到")}, true);
    late.delayMs = 30;
    DictationDialog::scriptNext({late});
    DictationLog log;
    // A QPointer turns null when its object is destroyed, so the panel can be asked about after
    // the dialog is gone.
    QPointer<UIView> panel;
    {
        // The inner block ends the dialog's life while its answer, due after 30 ms, is still to
        // come.
        DictationDialog dialog(QPointF(160, 252), rootView());
        dialog.setDelegate(&log);
        ASSERT_TRUE(dialog.start());
        panel = dialog.panel();
        ASSERT_TRUE(panel);
    }
    // Waits well beyond the 30 ms, so an answer that had outlived its dialog would have reached
    // the log by now.
    pump(100);
    EXPECT_TRUE(log.entries.isEmpty());
    EXPECT_TRUE(panel.isNull());
}

} // namespace
