// The voice clip button: the red dot, fetching and caching the clip, one
// clip at a time, the icon frames, earpiece and loudspeaker, and every way
// a clip cannot be reached.
#include "../../platform/ui/UiScreenTest.h"
#include "FakeBackend.h"
#include "ScriptedAudio.h"

#include "device/ProximitySensor.h"
#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "kits/voice/KRVVoiceView.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIImageView.h"

#include <QDir>
#include <QFile>
#include <QPointer>

namespace {

// Answers as the chat does: yes for its current view, else it stops that
// one, makes the tapped one current and starts it.
struct Chat : KRVVoiceViewDelegate {
    // A guarded pointer, since tests delete views: a deleted one reads as null and is neither
    // compared nor stopped by the next tap.
    QPointer<KRVVoiceView> current;
    // True stands for stopped, so one complete playback leaves false, true.
    QList<bool> states;
    // The answer tells the tapped view whether to carry on by itself. For a new view it is no,
    // because play() has already been called here and a yes would handle the tap twice.
    bool voiceViewPlay(KRVVoiceView* view) override
    {
        if (view == current)
            return true;
        // The old view stops before the new one starts, so its player is gone by the time the new
        // clip is requested.
        if (current)
            current->stop();
        // Set before play(), so that anything calling back during the start already finds the new
        // view current.
        current = view;
        view->play();
        return false;
    }
    void voiceViewPlayState(bool stopped) override { states.append(stopped); }
};

// Voice views share state outside themselves: the current view, the wait overlay, the image cache,
// the proximity sensor and the audio session. The fixture therefore resets the devices around each
// test and controls the order in which views and audio go away.
class VoiceViewTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // Held by pointer so that TearDown can release it at a chosen moment, after the views.
        audio_ = std::make_unique<ScriptedAudio>();
        ProximitySensor::currentDevice().resetForTesting();
        backend_.on("GET", "/clip.mp3", FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg"));
    }
    void TearDown() override
    {
        // Views go first, while the audio backend and clock they use still exist. Those a test has
        // deleted read as null here, and deleting null does nothing.
        for (QPointer<KRVVoiceView>& view : views_)
            delete view.data();
        ProximitySensor::currentDevice().resetForTesting();
        audio_.reset();
        UiScreenTest::TearDown();
    }

    KRVVoiceView* voice(const QString& url, bool right = false, double y = 100)
    {
        auto* view = new KRVVoiceView(QRectF(65, y, 120, 40));
        view->setDelegate(&chat_);
        view->setUrl(url);
        view->setIsRight(right);
        rootView()->addSubview(view);
        // Called last, because the red dot and the place of the icon depend on the address and the
        // side set above.
        view->update();
        views_.append(view);
        return view;
    }
    QString clipUrl(const QString& path = QStringLiteral("/clip.mp3")) const { return backend_.httpRoot() + path; }
    // An idle view has no player at all, so the pointer is tested before it is asked.
    bool playing(KRVVoiceView* view) const { return view->audioPlayer() && view->audioPlayer()->isPlaying(); }
    bool waitPlaying(KRVVoiceView* view) { return pumpUntil([&] { return playing(view); }); }
    bool overlayShown() const { return WaitViewUtil::sharedWaitView()->isShowing(); }
    QString unreachable() const { return QString::fromUtf8(KRVVoiceView::kUnreachable); }

    FakeBackend backend_;
    std::unique_ptr<ScriptedAudio> audio_;
    Chat chat_;
    QList<QPointer<KRVVoiceView>> views_;
};

TEST_F(VoiceViewTest, TheRedDotMarksAReceivedClipNotYetFetchedUntilTheFirstTap)
{
    // The address itself is the cache key, so this clip counts as fetched although no request was
    // made for it.
    ImageCache::sharedImageCache().storeData(AudioClips::mp3Frames(), clipUrl("/cached.mp3"));
    KRVVoiceView* cached = voice(clipUrl("/cached.mp3"));
    EXPECT_TRUE(cached->playState()->isHidden());
    KRVVoiceView* own = voice(clipUrl("/missing.mp3"), true, 200);
    // This clip is not cached either; being on the right, the user's own side, is enough to keep
    // the dot hidden.
    EXPECT_TRUE(own->playState()->isHidden());

    KRVVoiceView* fresh = voice(clipUrl("/missing.mp3"), false, 300);
    ASSERT_NE(fresh->playState(), nullptr);
    EXPECT_FALSE(fresh->playState()->isHidden());
    ASSERT_TRUE(driver().tap(fresh));
    // The tap removes the dot altogether instead of hiding it, so playState() becomes null and
    // must not be used after this.
    EXPECT_EQ(fresh->playState(), nullptr);
    ASSERT_TRUE(pumpUntil([&] { return driver().toastText().contains(unreachable()); }));
    // The clip is still not cached, so an update that looked only at the cache would bring the dot
    // back.
    fresh->update();
    EXPECT_EQ(fresh->playState(), nullptr);
    EXPECT_TRUE(ImageCache::sharedImageCache().diskDataForKey(clipUrl("/missing.mp3")).isEmpty());
}

TEST_F(VoiceViewTest, ATapFetchesCachesAndPlaysAndTheSecondPlaybackSendsNoRequest)
{
    KRVVoiceView* view = voice(clipUrl());
    ASSERT_TRUE(driver().tap(view));
    // Checked before any events are pumped: the fetch and its overlay begin inside the tap.
    EXPECT_TRUE(view->loading());
    EXPECT_TRUE(overlayShown());
    ASSERT_TRUE(waitPlaying(view));
    EXPECT_FALSE(overlayShown());
    EXPECT_EQ(KRVVoiceView::currentVoiceView(), view);
    EXPECT_EQ(backend_.requestsTo("/clip.mp3").size(), 1);
    // The cache holds the bytes exactly as they were received, which lets the second tap play
    // without a request.
    EXPECT_EQ(ImageCache::sharedImageCache().diskDataForKey(clipUrl()), AudioClips::mp3Frames());
    // The first playback comes from the loudspeaker.
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::PlayAndRecord);
    // PlayAndRecord on its own plays through the earpiece; this option is what sends it to the
    // loudspeaker.
    EXPECT_EQ(AVAudioSession::sharedInstance().categoryOptions(), AVAudioSession::DefaultToSpeaker);
    // The sensor is watched only during playback: it is on here and off again once the clip has
    // ended.
    EXPECT_TRUE(ProximitySensor::currentDevice().isProximityMonitoringEnabled());

    // Past the two seconds that each clip lasts. The view hears of the end through the event loop,
    // so pumping follows.
    audio_->clock.advance(2.5);   // the clip ends
    ASSERT_TRUE(pumpUntil([&] { return !playing(view); }));
    EXPECT_FALSE(ProximitySensor::currentDevice().isProximityMonitoringEnabled());
    EXPECT_EQ(KRVVoiceView::currentVoiceView(), nullptr);

    ASSERT_TRUE(driver().tap(view));
    ASSERT_TRUE(waitPlaying(view));
    EXPECT_EQ(backend_.requestsTo("/clip.mp3").size(), 1);
}

TEST_F(VoiceViewTest, ATapOnAPlayingViewStopsItAndTheIconTurnsIdle)
{
    KRVVoiceView* view = voice(clipUrl());
    view->setShowPlayImage(1);
    ASSERT_TRUE(driver().tap(view));
    ASSERT_TRUE(waitPlaying(view));
    // A single false: the start has been reported and no stop yet.
    EXPECT_EQ(chat_.states, QList<bool>({false}));
    ASSERT_TRUE(driver().tap(view));
    EXPECT_FALSE(playing(view));
    EXPECT_EQ(chat_.states, QList<bool>({false, true}));
    // The icon turns to its resting frame inside the tap, before the clock moves. The second
    // argument picks the images for the left side.
    EXPECT_EQ(view->playImage()->image().name(), KRVVoiceView::frameImageName(2, false));
    // Lets a tick that is still due happen, so the timer may end either in the stop itself or on
    // its next tick.
    audio_->clock.advance(0.3);
    EXPECT_FALSE(view->isTimerRunning());
}

TEST_F(VoiceViewTest, ThePlayingIconCyclesItsFramesAndRestsOnFrameTwo)
{
    KRVVoiceView* view = voice(clipUrl(), true);
    ASSERT_TRUE(driver().tap(view));
    ASSERT_TRUE(waitPlaying(view));
    QStringList shown;
    // The names are gathered first and looked up afterwards, so the test does not depend on which
    // frame comes first.
    for (int i = 0; i < 4; ++i) {
        audio_->clock.advance(KRVVoiceView::kTickSeconds);
        shown.append(view->playImage()->image().name());
    }
    // Four ticks gave four names and four different frames must be among them, so each frame was
    // shown exactly once.
    for (int frame = 0; frame < 4; ++frame)
        EXPECT_TRUE(shown.contains(KRVVoiceView::frameImageName(frame, true))) << frame;
    EXPECT_TRUE(view->isTimerRunning());
    // Two more seconds outlast the clip, whatever part of it the four ticks have used.
    audio_->clock.advance(2.0);
    ASSERT_TRUE(pumpUntil([&] { return !playing(view); }));
    // After a natural end the icon comes to rest on the next tick, which is also when the timer
    // stops; without this step the old frame could still show.
    audio_->clock.advance(KRVVoiceView::kTickSeconds);
    EXPECT_EQ(view->playImage()->image().name(), KRVVoiceView::frameImageName(2, true));
    EXPECT_FALSE(view->isTimerRunning());
}

TEST_F(VoiceViewTest, ASecondViewStopsAndReleasesTheFirstBeforeItFetches)
{
    // The delay keeps the second view loading long enough to be observed in that state.
    backend_.on("GET", "/second.mp3", FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg").withDelay(300));
    KRVVoiceView* first = voice(clipUrl());
    KRVVoiceView* second = voice(clipUrl("/second.mp3"), false, 200);
    ASSERT_TRUE(driver().tap(first));
    ASSERT_TRUE(waitPlaying(first));
    // Empty until a request arrives, so "no request seen" differs from "the first player was still
    // there".
    std::optional<bool> firstReleased;
    // Connected after the first clip was fetched, so the first request seen here is the second
    // view's. The state is noted at that moment, which proves the order and not just the outcome.
    QObject::connect(&backend_, &FakeBackend::requestReceived, &backend_, [&](const RecordedRequest&) {
        if (!firstReleased)
            firstReleased = first->audioPlayer() == nullptr;
    });
    ASSERT_TRUE(driver().tap(second));
    EXPECT_EQ(first->audioPlayer(), nullptr);
    EXPECT_TRUE(second->loading());
    ASSERT_TRUE(backend_.waitForRequest("/second.mp3"));
    EXPECT_EQ(firstReleased, std::optional<bool>(true));
    ASSERT_TRUE(waitPlaying(second));
    EXPECT_EQ(KRVVoiceView::currentVoiceView(), second);
    // The second view is now the chat's current one, so this tap is answered with yes and stops
    // it.
    ASSERT_TRUE(driver().tap(second));
    EXPECT_FALSE(playing(second));
}

TEST_F(VoiceViewTest, TheEarSwitchesToTheEarpieceAndAwayBackToTheLoudspeaker)
{
    KRVVoiceView* view = voice(clipUrl());
    ASSERT_TRUE(driver().tap(view));
    ASSERT_TRUE(waitPlaying(view));
    // Drops what the start of playback logged, leaving only lines from the two sensor changes.
    DebugLog::clearCaptured();
    ProximitySensor::currentDevice().setUserClose(true);
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::PlayAndRecord);
    // Without the loudspeaker option the same category plays through the earpiece.
    EXPECT_EQ(AVAudioSession::sharedInstance().categoryOptions(), AVAudioSession::NoCategoryOptions);
    ProximitySensor::currentDevice().setUserClose(false);
    // Moving away does not restore the category of the first playback; it selects Playback, which
    // uses the loudspeaker without an option.
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::Playback);
    const QString log = DebugLog::capturedLines().join('\n');
    EXPECT_TRUE(log.contains("Device is close to user"));
    EXPECT_TRUE(log.contains("Device is not close to user"));
}

TEST_F(VoiceViewTest, EveryUnreachableClipShowsTheToastAndCachesNothing)
{
    // A short limit lets the stalled address fail quickly instead of holding up the test.
    AppConfig::shared().setOverride("CRM_REQUEST_TIMEOUT_MS", "400");
    backend_.on("GET", "/gone.mp3", FakeBackend::textReply("no", "text/plain").withStatus(404));
    backend_.on("GET", "/slow.mp3", FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg"));
    // Stalled past the client's time limit: held until the test ends.
    FakeHold* stalled = backend_.hold(QStringLiteral("/slow.mp3"));
    // The body is 11 * 1024 * 1024 = 11534336 bytes, above what the view accepts, so a reply that
    // succeeds is still turned down for its size.
    backend_.on("GET", "/huge.mp3", FakeBackend::textReply(QByteArray(11 * 1024 * 1024, 'x'), "audio/mpeg"));
    // The first three fail after a request was sent: by status, time and size. The others are
    // refused for their scheme or because the path lies outside the app's folders.
    const QStringList addresses{clipUrl("/gone.mp3"), clipUrl("/slow.mp3"), clipUrl("/huge.mp3"),
                                "file:///etc/hosts", "ftp://h/a.mp3", "/tmp/../etc/passwd"};
    for (const QString& address : addresses) {
        SCOPED_TRACE(qPrintable(address));
        KRVVoiceView* view = voice(address);
        ASSERT_TRUE(driver().tap(view));
        ASSERT_TRUE(pumpUntil([&] { return !view->loading(); }));
        EXPECT_TRUE(driver().toastText().contains(unreachable())) << qPrintable(driver().toastText());
        EXPECT_FALSE(overlayShown());
        EXPECT_EQ(view->audioPlayer(), nullptr);
        EXPECT_TRUE(ImageCache::sharedImageCache().diskDataForKey(address).isEmpty());
        // Leaves the screen clear for the next address. The entry in views_ turns null, so
        // TearDown does not delete the view again.
        delete view;
    }
    stalled->release();
}

TEST_F(VoiceViewTest, ACachedClipAndAFileInsideTheAppFoldersPlay)
{
    // The key is no address at all, so the view must look in the cache before it judges what kind
    // of address it has.
    ImageCache::sharedImageCache().storeData(AudioClips::mp3Frames(), "clip-key-in-cache");
    KRVVoiceView* cached = voice("clip-key-in-cache");
    ASSERT_TRUE(driver().tap(cached));
    // No waiting: with the bytes at hand, playback starts inside the tap.
    EXPECT_TRUE(playing(cached));

    // A path in the app's caches folder is accepted, unlike the local paths in the test of
    // unreachable clips.
    const QString path = QDir(AppFolders::caches()).filePath("voice-test.mp3");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AudioClips::mp3Frames());
    // Closing writes out buffered bytes, so that the view reads a complete file.
    file.close();
    KRVVoiceView* local = voice(path, false, 200);
    ASSERT_TRUE(driver().tap(local));
    EXPECT_TRUE(playing(local));
    // A local file is copied into the image cache too, under its path as the key.
    EXPECT_EQ(ImageCache::sharedImageCache().diskDataForKey(path), AudioClips::mp3Frames());
    EXPECT_TRUE(backend_.requests().isEmpty());
}

TEST_F(VoiceViewTest, BytesNoPlayerTakesLeaveTheViewIdleAndSilent)
{
    // The download itself succeeds and only the player refuses the bytes, which is why no toast
    // about an unreachable clip may appear.
    backend_.on("GET", "/page.mp3", FakeBackend::textReply("<html>not audio</html>", "text/html"));
    KRVVoiceView* view = voice(clipUrl("/page.mp3"));
    view->setShowPlayImage(1);
    ASSERT_TRUE(driver().tap(view));
    ASSERT_TRUE(pumpUntil([&] { return !view->loading(); }));
    EXPECT_EQ(view->audioPlayer(), nullptr);
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(view->isTimerRunning());
    // No start was reported, so no stop may be reported either.
    EXPECT_TRUE(chat_.states.isEmpty());
    EXPECT_FALSE(driver().toastText().contains(unreachable()));
}

TEST_F(VoiceViewTest, AStopBeforeTheReplyDropsTheFetch)
{
    backend_.on("GET", "/late.mp3", FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg"));
    // Held until the stop.
    FakeHold* late = backend_.hold(QStringLiteral("/late.mp3"));
    KRVVoiceView* view = voice(clipUrl("/late.mp3"));
    ASSERT_TRUE(driver().tap(view));
    // Waits until the back end has the request; otherwise the stop could come before anything was
    // sent and prove nothing.
    ASSERT_TRUE(late->waitHeld());
    view->stop();
    EXPECT_FALSE(overlayShown());
    EXPECT_FALSE(view->loading());
    late->release();
    // Nothing signals that a reply was ignored, so a fixed time is pumped in which a late one
    // could still do harm.
    pump(500);
    EXPECT_EQ(view->audioPlayer(), nullptr);
    EXPECT_FALSE(overlayShown());
}

TEST_F(VoiceViewTest, AViewDestroyedMidFetchOrMidPlayLeavesTheNextOneFreeToPlay)
{
    backend_.on("GET", "/late.mp3", FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg"));
    // Held until the view has gone.
    FakeHold* late = backend_.hold(QStringLiteral("/late.mp3"));
    QPointer<KRVVoiceView> fetching = voice(clipUrl("/late.mp3"));
    ASSERT_TRUE(driver().tap(fetching));
    ASSERT_TRUE(late->waitHeld());
    delete fetching.data();
    // The overlay is shared and outlives the view, so the destructor has to take it down.
    EXPECT_FALSE(overlayShown());
    late->release();
    // Gives the reply for the deleted view time to arrive; a call-back that still used the view
    // would show up here.
    pump(500);

    QPointer<KRVVoiceView> playingView = voice(clipUrl());
    ASSERT_TRUE(driver().tap(playingView));
    ASSERT_TRUE(waitPlaying(playingView));
    delete playingView.data();
    // The current view is kept outside any instance. Left set, it would point at freed memory when
    // the next view starts.
    EXPECT_EQ(KRVVoiceView::currentVoiceView(), nullptr);
    EXPECT_FALSE(ProximitySensor::currentDevice().isProximityMonitoringEnabled());

    KRVVoiceView* next = voice(clipUrl(), false, 300);
    ASSERT_TRUE(driver().tap(next));
    EXPECT_TRUE(waitPlaying(next));
}

TEST_F(VoiceViewTest, ADecodeErrorWhilePlayingIsLoggedAndReportedAsAStop)
{
    KRVVoiceView* view = voice(clipUrl());
    view->setShowPlayImage(1);
    // Set before the tap because the error is raised when playback begins.
    audio_->player.setDecodeErrorOnPlay(true);
    DebugLog::clearCaptured();
    ASSERT_TRUE(driver().tap(view));
    // Waits for two reports, since the failure follows a start that was already reported.
    ASSERT_TRUE(pumpUntil([&] { return chat_.states.size() >= 2; }));
    EXPECT_EQ(chat_.states, QList<bool>({false, true}));
    EXPECT_FALSE(playing(view));
    EXPECT_FALSE(view->loading());
    EXPECT_TRUE(DebugLog::capturedLines().join('\n').contains(",Error occured:"));
    EXPECT_EQ(KRVVoiceView::currentVoiceView(), nullptr);
}

TEST_F(VoiceViewTest, ShortAddressesAreIgnored)
{
    KRVVoiceView* view = voice(clipUrl());
    // Nine characters are too few and the old address stays. The 17 characters of
    // "clip-key-in-cache" in an earlier test are enough.
    view->setUrl("123456789");
    EXPECT_EQ(view->url(), clipUrl());
    view->setUrl("");
    EXPECT_EQ(view->url(), clipUrl());
    // Built directly, not through voice(): a view on the stack must not enter views_, where
    // TearDown would delete it.
    KRVVoiceView fresh(QRectF(0, 0, 80, 40));
    EXPECT_TRUE(fresh.url().isEmpty());
}

TEST_F(VoiceViewTest, TheLayoutFollowsTheSide)
{
    KRVVoiceView* left = voice(clipUrl());
    // The icon is centred in the height of 40: (40 - 17) / 2 = 11.5.
    EXPECT_EQ(left->playImage()->frame(), QRectF(10, 11.5, 9, 17));
    KRVVoiceView* right = voice(clipUrl(), true, 200);
    // The mirror image of the left side: x is 101, and 101 + 9 = 110 leaves the same margin of 10
    // before the edge at 120.
    EXPECT_EQ(right->playImage()->frame(), QRectF(120 - 19, 11.5, 9, 17));
    // The content is aligned to the side opposite the icon, so the two do not meet.
    EXPECT_EQ(right->contentHorizontalAlignment(), UIControl::ContentHorizontalAlignment::Left);
    EXPECT_EQ(left->contentHorizontalAlignment(), UIControl::ContentHorizontalAlignment::Right);
}

} // namespace
