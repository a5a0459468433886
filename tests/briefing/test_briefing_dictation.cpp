// Dictation into a briefing text: the shared settings, how the dialog is
// configured at each appearance, what a start hands it, and how results,
// errors and a cancel reach the text and the toolbar's dictation item.
#include "../platform/ui/UiScreenTest.h"

#include "briefing/BriefingDictation.h"
#include "briefing/BriefingInputView.h"
#include "briefing/IATConfig.h"
#include "foundation/AppConfig.h"
#include "foundation/DebugLog.h"
#include "sdk/DictationDialog.h"
#include "ui/UIBarButtonItem.h"
#include "ui/UITextView.h"

#include <QMap>
#include <latch>
#include <thread>
#include <vector>

namespace {

using Params = QMap<QString, QString>;

// The settings object is shared by the whole process, so it is reset on both sides of a test.
// Without the reset in TearDown, a language set to en_us here would still be in force for the next
// test that reads it.
class IATConfigTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        IATConfig::resetForTesting();
    }
    void TearDown() override
    {
        IATConfig::resetForTesting();
        CrmTest::TearDown();
    }
};

TEST_F(IATConfigTest, DefaultsAndTheAllowedValues)
{
    const IATConfig& config = IATConfig::sharedInstance();
    // Each pair holds the value read on the left and the expected text on the right. Numbers and
    // switches are strings too, so "1" and "30000" are compared as text. These defaults match
    // chinese(), mandarin(), isDot() and highSampleRate() in the table below.
    const QList<std::pair<QString, QString>> defaults = {
        {config.speechTimeout(), "30000"}, {config.vadEos(), "3000"},   {config.vadBos(), "3000"},
        {config.language(), "zh_cn"},      {config.accent(), "mandarin"}, {config.dot(), "1"},
        {config.sampleRate(), "16000"},
    };
    for (const auto& [value, expected] : defaults)
        EXPECT_EQ(value, expected);
    EXPECT_TRUE(config.haveView());
    EXPECT_TRUE(config.accentIdentifer().isEmpty());
    EXPECT_EQ(config.accentNickName(), (QStringList{"粤语", "普通话", "河南话", "英文"}));

    const QList<std::pair<QString, QString>> values = {
        {IATConfig::mandarin(), "mandarin"}, {IATConfig::cantonese(), "cantonese"},
        {IATConfig::henanese(), "henanese"}, {IATConfig::chinese(), "zh_cn"},
        {IATConfig::english(), "en_us"},     {IATConfig::lowSampleRate(), "8000"},
        {IATConfig::highSampleRate(), "16000"}, {IATConfig::isDot(), "1"},
        {IATConfig::noDot(), "0"},
    };
    for (const auto& [value, expected] : values)
        EXPECT_EQ(value, expected);
}

TEST_F(IATConfigTest, ChangedSettingsStayOnTheOneInstanceUntilDefaultsAreStoredAgain)
{
    IATConfig& config = IATConfig::sharedInstance();
    config.setLanguage(IATConfig::english());
    config.setSampleRate(IATConfig::lowSampleRate());
    // The language was set through the reference taken earlier and is read through a fresh call,
    // which shows that the setter changed the shared object. The address check then rules out two
    // instances that merely hold equal values.
    EXPECT_EQ(IATConfig::sharedInstance().language(), QStringLiteral("en_us"));
    EXPECT_EQ(&IATConfig::sharedInstance(), &config);
    // The defaults are stored in place: the same reference that read en_us and 8000 now reads
    // zh_cn and 16000, so code that holds the instance need not fetch it again.
    config.defaultSetting();
    EXPECT_EQ(config.language(), QStringLiteral("zh_cn"));
    EXPECT_EQ(config.sampleRate(), QStringLiteral("16000"));
}

TEST_F(IATConfigTest, EightConcurrentFirstCallsShareOneInstance)
{
    // A race in creating the instance depends on timing, so one round could pass by luck. The
    // reset at the start of each round makes the eight calls first calls again.
    for (int round = 0; round < 20; ++round) {
        IATConfig::resetForTesting();
        constexpr int kThreads = 8;
        // Each thread counts the latch down and then waits, so none goes on until the eighth has
        // arrived. Without it, the first thread could finish its call before the last was even
        // started.
        std::latch go(kThreads);
        std::vector<IATConfig*> seen(kThreads, nullptr);
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i) {
            // The index is captured by value because the loop changes it while the threads run.
            // The vector of results has its full size beforehand and each thread writes its own
            // element, so the writes need no lock.
            threads.emplace_back([&, i] {
                go.arrive_and_wait();
                seen[i] = &IATConfig::sharedInstance();
            });
        }
        // Joining comes before the results are read: it makes the threads' writes visible here and
        // ends their use of the captured locals before the next round resets the instance.
        for (std::thread& t : threads)
            t.join();
        for (IATConfig* config : seen)
            EXPECT_EQ(config, seen.front());
        EXPECT_EQ(seen.front()->speechTimeout(), QStringLiteral("30000"));
    }
}

// An editor-like host: its view with a text view and the keyboard toolbar.
class BriefingDictationTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        IATConfig::resetForTesting();
        DictationDialog::resetForTesting();
        // The host is 320 wide and 504 high, so its centre in its own coordinates is (160, 252),
        // where the dialog is expected. The offset of 64 plays no part in that.
        rootView()->setFrame(QRectF(0, 64, 320, 504));
        textView_ = new UITextView(QRectF(0, 0, 320, 200));
        rootView()->addSubview(textView_);
        bar_ = new BriefingInputView(QRectF(0, 460, 320, 44), 0, {}, {});
        rootView()->addSubview(bar_);
        // Construction makes no dialog yet. That happens at the first initRecognizer, or at a
        // start when no initRecognizer came before it.
        dictation_ = std::make_unique<BriefingDictation>(rootView());
        dictation_->setTextView(textView_);
        dictation_->setRecordItem(bar_->recordButtonItem());
    }
    void TearDown() override
    {
        // The dictation object goes first, so that it no longer exists when the dialog and the
        // settings are reset and the base fixture is torn down.
        dictation_.reset();
        DictationDialog::resetForTesting();
        IATConfig::resetForTesting();
        UiScreenTest::TearDown();
    }

    // Builds a step with one result made of the given pieces. An empty list still gives a step
    // with one, empty, result, which differs from a bare Step that has no result at all.
    static DictationDialog::Step step(const QStringList& pieces, bool last = true, int delayMs = 0)
    {
        DictationDialog::Step s;
        s.results = {pieces};
        s.isLast = last;
        s.delayMs = delayMs;
        return s;
    }
    bool itemOn() const { return bar_->recordButtonItem()->isEnabled(); }
    // Runs one dictation to its end by pumping events until the dialog stops. The dialog may be
    // dereferenced because a start creates it when needed. The wait's outcome is returned, so
    // callers assert it before they look at the text.
    bool dictate()
    {
        dictation_->startRecognizer();
        return pumpUntil([&] { return !dictation_->dialog()->isRunning(); });
    }

    // These pointers do not own the views and turn null if a view is deleted. The dictation object
    // is owned here, which lets a test destroy it in the middle of a dictation.
    QPointer<UITextView> textView_;
    QPointer<BriefingInputView> bar_;
    std::unique_ptr<BriefingDictation> dictation_;
};

// The domain is left out because it is expected only when the dialog is first made; the test of
// the first appearance adds it to its own copy.
const Params kChineseSettings = {
    {"speech_timeout", "30000"}, {"vad_eos", "3000"},     {"vad_bos", "3000"},     {"net_timeout", "20000"},
    {"sample_rate", "16000"},    {"language", "zh_cn"},   {"accent", "mandarin"}, {"asr_ptt", "1"},
};

TEST_F(BriefingDictationTest, TheFirstAppearanceMakesTheDialogCentredAndConfiguresIt)
{
    EXPECT_EQ(dictation_->dialog(), nullptr);
    // Earlier lines are dropped so that the initRecognizer line found at the end can only come
    // from the call below.
    DebugLog::clearCaptured();
    dictation_->initRecognizer();
    DictationDialog* dialog = dictation_->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->center(), QPointF(160, 252));
    EXPECT_EQ(dialog->delegate(), dictation_.get());
    Params expected = kChineseSettings;
    expected.insert("domain", "iat");
    EXPECT_EQ(dialog->parameters(), expected);
    EXPECT_TRUE(DebugLog::capturedLines().join('\n').contains("initRecognizer"));
}

// Cancelling clears the domain along with the other parameters, and configuring the kept dialog
// again does not put it back. That is why the expected maps here have no domain, though the first
// appearance sets it.
TEST_F(BriefingDictationTest, EveryAppearanceAppliesTheSettingsByLanguageButTheDomainOnlyOnce)
{
    struct Case {
        const char* what;
        QString language;
        Params languageParams;
    };
    const QList<Case> cases = {
        {"Chinese: language and accent", IATConfig::chinese(), {{"language", "zh_cn"}, {"accent", "mandarin"}}},
        {"English: language only", IATConfig::english(), {{"language", "en_us"}}},
        {"another: neither", QStringLiteral("fr_fr"), {}},
    };
    dictation_->initRecognizer();
    DictationDialog* dialog = dictation_->dialog();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Leaving clears everything and the delegate; returning configures again.
        dictation_->cancelRecognizer();
        EXPECT_TRUE(dialog->parameters().isEmpty());
        EXPECT_EQ(dialog->delegate(), nullptr);
        IATConfig::sharedInstance().setLanguage(c.language);
        IATConfig::sharedInstance().setSampleRate(IATConfig::lowSampleRate());
        dictation_->initRecognizer();
        EXPECT_EQ(dictation_->dialog(), dialog);
        EXPECT_EQ(dialog->delegate(), dictation_.get());
        // The rate of 8000 differs from the default, so it shows that the settings are read at
        // each appearance. To these six entries Chinese adds two and English one, while fr_fr adds
        // none and leaves six.
        Params expected = {{"speech_timeout", "30000"}, {"vad_eos", "3000"}, {"vad_bos", "3000"},
                           {"net_timeout", "20000"},    {"sample_rate", "8000"}, {"asr_ptt", "1"}};
        expected.insert(c.languageParams);
        EXPECT_EQ(dialog->parameters(), expected);
    }
}

TEST_F(BriefingDictationTest, AStartHandsTheDialogItsSourceTypeAndFileAndTurnsTheItemOff)
{
    // The result is held back for 50 ms, so the dialog is still running and the item still off
    // when the checks after the start are made.
    DictationDialog::scriptNext({step({"好"}, true, 50)});
    // Without an appearance first, a start configures the dialog itself.
    dictation_->startRecognizer();
    DictationDialog* dialog = dictation_->dialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isRunning());
    EXPECT_FALSE(itemOn());
    const Params params = dialog->parameters();
    EXPECT_EQ(params.value("audio_source"), QStringLiteral("1"));
    EXPECT_EQ(params.value("result_type"), QStringLiteral("plain"));
    EXPECT_EQ(params.value("asr_audio_path"), QStringLiteral("zqmo.pcm"));
    EXPECT_EQ(params.value("domain"), QStringLiteral("iat"));
    EXPECT_TRUE(ScreenDriver::isShown(dialog->panel()));
    ASSERT_TRUE(pumpUntil([&] { return itemOn(); }));
    EXPECT_EQ(textView_->text(), QStringLiteral("好"));
}

TEST_F(BriefingDictationTest, ResultsGoToTheEndOfTheTextInDeliveryOrder)
{
    struct Case {
        const char* what;
        QString before;
        // The outer list is a series of dictations and the inner one the steps of a single
        // dictation. Only a final step has isLast set, so the three-result case stays one
        // dictation until "两家" and "。" arrive together.
        QList<QList<DictationDialog::Step>> dictations;
        QString after;
    };
    const QList<Case> cases = {
        {"an empty step gets exactly the pieces", QString(), {{step({"今天", "拜访", "客户"})}}, "今天拜访客户"},
        {"three results in their order", "计划：",
         {{step({"下周"}, false), step({"回访"}, false), step({"两家", "。"})}}, "计划：下周回访两家。"},
        {"two dictations, nothing between", "总结", {{step({"第一句"})}, {step({"第二句"})}}, "总结第一句第二句"},
        {"an empty result adds nothing", "原文", {{step({})}}, "原文"},
    };
    dictation_->initRecognizer();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        textView_->setText(c.before);
        // The cursor stands at the start: results still go to the end.
        textView_->setSelectedRange(NSRange{0, 0});
        // A script serves the next start, so each dictation is scripted just before it runs. The
        // text is compared only after the last one: "总结" grows to "总结第一句" and then to "总结第一句第二句".
        for (const auto& dictation : c.dictations) {
            DictationDialog::scriptNext(dictation);
            ASSERT_TRUE(dictate());
            EXPECT_TRUE(itemOn());
        }
        EXPECT_EQ(textView_->text(), c.after);
    }
}

TEST_F(BriefingDictationTest, AResultListWithoutResultsAddsNothingAndTurnsTheItemOn)
{
    DictationDialog::Step none;
    none.isLast = true;
    DictationDialog::scriptNext({none});
    dictation_->initRecognizer();
    textView_->setText("原文");
    ASSERT_TRUE(dictate());
    EXPECT_EQ(textView_->text(), QStringLiteral("原文"));
    EXPECT_TRUE(itemOn());
}

TEST_F(BriefingDictationTest, ErrorsTurnTheItemOnAndLeaveTheText)
{
    struct Case {
        const char* what;
        bool scripted;
    };
    for (const Case& c : {Case{"an error due at once", true}, Case{"the setting empty", false}}) {
        SCOPED_TRACE(c.what);
        // The override is emptied in both cases, so no configured text can take the place of the
        // error. In the second case nothing is scripted either, and the start itself has to end in
        // an error.
        AppConfig::shared().setOverride("CRM_DICTATION_TEXT", QString());
        if (c.scripted) {
            DictationDialog::Step failed;
            failed.error = Error(QStringLiteral("net"), 10114);
            DictationDialog::scriptNext({failed});
        }
        // Needed in each round, because the cancel at the end of the previous one removed the
        // delegate through which the error is reported.
        dictation_->initRecognizer();
        textView_->setText("原文");
        dictation_->startRecognizer();
        // Never inside the start: the item is off until the error arrives.
        EXPECT_FALSE(itemOn());
        ASSERT_TRUE(pumpUntil([&] { return itemOn(); }));
        EXPECT_EQ(textView_->text(), QStringLiteral("原文"));
        dictation_->cancelRecognizer();
    }
}

TEST_F(BriefingDictationTest, TheConfiguredTextIsAppendedOnce)
{
    AppConfig::shared().setOverride("CRM_DICTATION_TEXT", "今天拜访了三个客户");
    dictation_->initRecognizer();
    textView_->setText("总结：");
    ASSERT_TRUE(dictate());
    EXPECT_EQ(textView_->text(), QStringLiteral("总结：今天拜访了三个客户"));
    EXPECT_TRUE(itemOn());
}

TEST_F(BriefingDictationTest, LeavingMidDictationCancelsItAndDictationWorksOnReturn)
{
    DictationDialog::scriptNext({step({"迟到的"}, true, 40)});
    dictation_->initRecognizer();
    textView_->setText("原文");
    dictation_->startRecognizer();
    EXPECT_FALSE(itemOn());
    // The cancel itself turns the item on and removes the panel. Pumping for 120 ms then goes well
    // past the 40 ms at which the scripted result was due, so a result that survived the cancel
    // would show in the text.
    dictation_->cancelRecognizer();
    EXPECT_FALSE(dictation_->dialog()->isRunning());
    EXPECT_EQ(dictation_->dialog()->delegate(), nullptr);
    EXPECT_EQ(dictation_->dialog()->panel(), nullptr);
    EXPECT_TRUE(itemOn());
    pump(120);
    EXPECT_EQ(textView_->text(), QStringLiteral("原文"));

    // Back on the screen, the next dictation lands.
    DictationDialog::scriptNext({step({"新的"})});
    dictation_->initRecognizer();
    ASSERT_TRUE(dictate());
    EXPECT_EQ(textView_->text(), QStringLiteral("原文新的"));
}

TEST_F(BriefingDictationTest, AnEndedEditorTakesItsRunningDictationWithIt)
{
    DictationDialog::scriptNext({step({"迟到的"}, true, 40)});
    dictation_->initRecognizer();
    dictation_->startRecognizer();
    QPointer<DictationDialog> dialog = dictation_->dialog();
    QPointer<UIView> panel = dialog->panel();
    // The panel must exist at this point; otherwise the later check that it is gone would pass
    // without proving anything.
    ASSERT_TRUE(panel);
    dictation_.reset();
    pump(120);
    EXPECT_TRUE(dialog.isNull());
    EXPECT_TRUE(panel.isNull());
    EXPECT_TRUE(textView_->text().isEmpty());
}

TEST_F(BriefingDictationTest, ALongDictationStaysWhole)
{
    // The 10000-unit limit belongs to the editor's Next and Publish; dictation keeps everything.
    const QString long9990(9990, QChar(u'字'));
    const QString heard(20, QChar(u'说'));
    DictationDialog::scriptNext({step({heard})});
    dictation_->initRecognizer();
    textView_->setText(long9990);
    ASSERT_TRUE(dictate());
    // Each character is one UTF-16 unit, so 9990 and 20 make 10010, just over the limit. Checking
    // the end as well shows that the tail was neither cut nor replaced.
    EXPECT_EQ(textView_->text().size(), 10010);
    EXPECT_TRUE(textView_->text().endsWith(heard));
}

} // namespace
