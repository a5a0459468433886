// A playing voice clip stops when a row is built or the screen goes away,
// and the table ends at the input bar's top wherever the bar moves.
#include "ChatTest.h"
#include "ManualTimerClock.h"
#include "platform/AudioClips.h"

#include "device/AVAudioSession.h"
#include "device/ScriptedAudioBackend.h"
#include "foundation/AppFolders.h"
#include "kits/voice/KRVVoiceView.h"
#include "ui/ImageCache.h"
#include "ui/UIViewController.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Clips come from the fake back end and play on the scripted backend for
// half a minute of a clock that stands still.
class ChatClip : public ChatTest {
protected:
    void SetUp() override
    {
        ChatTest::SetUp();
        AVAudioSession::sharedInstance().resetForTesting();
        AVAudioPlayer::setBackend(&audio_);
    }
    void TearDown() override
    {
        ChatTest::TearDown();
        AVAudioPlayer::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
    }
    // The voice bubble of the newest row.
    KRVVoiceView* newestVoice(UIMessageDialogViewController* chat)
    {
        UITableView* table = chat->dialogTableView();
        const int rows = table->numberOfRowsInSection(0);
        auto* cell = qobject_cast<UIMessageTableViewCellBase*>(table->cellForRowAtIndexPath(IndexPath(0, rows - 1)));
        return cell ? cell->voiceView : nullptr;
    }
    // Taps the bubble as a person does and waits for the clip to play.
    bool playByTap(KRVVoiceView* voice)
    {
        if (!voice || !driver.tap(voice))
            return false;
        return ScreenDriver::pumpUntil([voice] { return voice->audioPlayer() && voice->audioPlayer()->isPlaying(); });
    }

    ManualTimerClock clock_;
    ScriptedAudioBackend audio_{30.0, AudioClips::manualClock(clock_)};
};

TEST_F(ChatClip, BuildingARowOrLeavingTheScreenStopsTheClip)
{
    personMessage("1024", false, 2, im.addClip(backend), kStart, {{"duration", "12"}});
    auto* chat = openUser(QStringLiteral("1024"));
    QPointer<KRVVoiceView> voice = newestVoice(chat);
    ASSERT_TRUE(voice);

    struct Case {
        const char* name;
        std::function<void()> act;
        std::function<void()> undo;
    };
    UIViewController* cover = nullptr;
    const QList<Case> cases{
        {"a row is built", [&] { chat->dialogTableView()->reloadData(); chat->dialogTableView()->layoutIfNeeded(); },
         [] {}},
        {"another screen covers it",
         [&] {
             cover = new UIViewController;
             navigation()->pushViewController(cover, false);
             settle();
         },
         [&] {
             navigation()->popViewController(false);
             settle();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        voice = newestVoice(chat);
        ASSERT_TRUE(playByTap(voice));
        EXPECT_EQ(chat->currentVoiceView(), voice);
        c.act();
        ASSERT_TRUE(voice);
        EXPECT_EQ(voice->audioPlayer(), nullptr);
        c.undo();
    }
}

TEST_F(ChatClip, AVoiceRowNamingAFileOnThisDeviceReadsNothingFromIt)
{
    // A playable clip among the client's own files: only the refusal keeps
    // a peer's message from reading it into the cache and playing it.
    const QString path = QDir(AppFolders::documents()).filePath(QStringLiteral("kept-secret.mp3"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AudioClips::mp3Frames());
    file.close();
    for (const bool own : {false, true}) {
        SCOPED_TRACE(own ? "own sent message" : "received message");
        personMessage("1024", own, 2, path, kStart + (own ? 60 : 0), {{"duration", "3"}});
        auto* chat = openUser(QStringLiteral("1024"));
        KRVVoiceView* voice = newestVoice(chat);
        ASSERT_TRUE(voice);
        EXPECT_EQ(voice->url(), path);
        ASSERT_TRUE(driver.tap(voice));
        ASSERT_TRUE(pumpUntil([voice] { return !voice->loading(); }));
        EXPECT_EQ(voice->audioPlayer(), nullptr);
        EXPECT_TRUE(driver.toastText().contains(QString::fromUtf8(KRVVoiceView::kUnreachable)))
            << driver.toastText().toStdString();
        EXPECT_TRUE(ImageCache::sharedImageCache().diskDataForKey(path).isEmpty());
        navigation()->popToRootViewController(false);
        settle();
    }
}

using ChatFrames = ChatTest;

TEST_F(ChatFrames, TheTableEndsAtTheBarsTopWhereverTheBarMoves)
{
    for (int i = 0; i < 12; ++i)
        personMessage("1024", i % 2 == 0, 0, QStringLiteral("第%1条").arg(i), kStart + i * 400);
    auto* chat = openUser(QStringLiteral("1024"));
    MessageInputBar* bar = chat->messageToolbar();
    UITableView* table = chat->dialogTableView();
    const QRectF down = bar->frame();
    ASSERT_EQ(table->frame().bottom(), down.top());
    // Where the composer puts the bar: above a keyboard, above a taller
    // panel, and back down; it then tells the screen.
    const struct {
        const char* name;
        double lift;
    } cases[] = {{"keyboard", 216}, {"panel", 128}, {"panel and longer text", 128 + 36}, {"closed", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setFrame(down.translated(0, -c.lift));
        chat->updateToolbarFrame(bar->frame());
        EXPECT_EQ(table->frame().bottom(), bar->frame().top());
        EXPECT_GE(table->frame().top(), 0);
        // A later layout pass of the screen keeps it so.
        chat->view()->setNeedsLayout();
        chat->view()->layoutIfNeeded();
        EXPECT_EQ(table->frame().bottom(), bar->frame().top());
    }
    // A tap on the table closes the bar and keeps the table on it.
    bar->setFrame(down);
    chat->handleTap();
    EXPECT_EQ(table->frame().bottom(), down.top());
}

} // namespace
