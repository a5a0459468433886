/*
 * Drives voice bubbles on a test screen, with clips served by a fake back end and played by a
 * scripted audio backend on a manual clock. Most tests build a bubble, tap its button, pump the
 * event loop until the read or playback has reached the wanted state, and then compare the player,
 * colours, wave animation, audio session and delegate log. Playback time moves by advancing the
 * clock, while reads and the enabling of the button need pumped events, so a test often has to do
 * both. The last two tests play nothing and check the layout and the tinting of images.
 */
#include "../../platform/ui/UiScreenTest.h"
#include "FakeBackend.h"
#include "NotificationSpy.h"
#include "device/AVAudioSession.h"
#include "kits/timeline/BZVoiceBubble.h"
#include "kits/timeline/UIImageBZExtension.h"
#include "platform/AudioClips.h"
#include "server/HttpExchange.h"
#include "toolkit/look/UIColorHex.h"
#include "ui/Style.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

#include <QPointer>

namespace {

// A host that records the bubbles that report a start.
class StartLog final : public BZVoiceBubbleDelegate {
public:
    // Appends each report, so the list keeps order and repeats; tests rely on both its size and
    // its sequence.
    void voiceBubbleDidStartPlaying(BZVoiceBubble* bubble) override { started << bubble; }
    QList<BZVoiceBubble*> started;
};

// The parsed result is dereferenced without a check, so the text must be a well-formed colour.
QColor hex(const char* text) { return *UIColorHex::colorWithHexStr(QString::fromLatin1(text)); }

// The still icon a bubble is expected to show, tinted afresh so that a test can compare it with
// the button's image by value.
UIImage wave(const QColor& colour)
{
    return UIImageBZExtension::imageWithOverlayColor(UIImage::imageNamed(QStringLiteral("bz_icon_wave_2")), colour);
}

// Clips come from the fake back end; they play on the scripted backend for
// four seconds of a manual clock.
class VoiceBubbleTest : public UiScreenTest {
protected:
    void SetUp() override
    {
        UiScreenTest::SetUp();
        // The wave animation counts its cycles; it must run, not jump to its end.
        UIView::setAnimationsFinishImmediately(false);
        // The session is shared by the whole process. State left by an earlier test would upset
        // exact checks such as a notified count of 1.
        AVAudioSession::sharedInstance().resetForTesting();
        // The player keeps this setting beyond one test, yet it points at a member of the fixture,
        // so TearDown has to clear it again.
        AVAudioPlayer::setBackend(&audio_);
        rootView()->setBackgroundColor(Style::whiteColor());
        backend_.on("GET", "/clip.mp3", FakeBackend::textReply(AudioClips::mp3WithId3(), "audio/mpeg"));
        backend_.on("GET", "/clip.wav", FakeBackend::textReply(AudioClips::wav(), "audio/wav"));
        // Wave bytes under another extension and a generic content type: a player of the right
        // format can then only come from looking at the bytes.
        backend_.on("GET", "/recording.caf", FakeBackend::textReply(AudioClips::wav(), "application/octet-stream"));
        // The delay leaves a gap in which a test can tap again, change the address or remove the
        // bubble while the read is still open.
        backend_.on("GET", "/slow.mp3",
                    FakeBackend::textReply(AudioClips::mp3Frames(), "audio/mpeg").withDelay(300));
        backend_.on("GET", "/page.html", FakeBackend::textReply("<html>没有</html>", "text/html"));
    }
    void TearDown() override
    {
        // Done here because the members are destroyed after TearDown; the player would otherwise
        // keep a pointer to a dead backend.
        AVAudioPlayer::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
        UiScreenTest::TearDown();
    }

    // Plain concatenation, so the path has to begin with a slash.
    QUrl clip(const QString& path) const { return QUrl(backend_.httpRoot() + path); }

    // A bubble set up as a record row sets its own.
    BZVoiceBubble* rowBubble(const QString& path, double y = 100, int seconds = 10)
    {
        // Not deleted by the tests: the view tree takes it over, and removing it from its parent
        // leads to its deletion.
        auto* bubble = new BZVoiceBubble;
        bubble->setTag(2000);
        bubble->setDelegate(&host_);
        bubble->setContentURL(clip(path));
        bubble->setDurationInsideBubble(true);
        bubble->setTextColor(Style::whiteColor());
        bubble->setWaveColor(Style::whiteColor());
        bubble->setAnimatingWaveColor(Style::whiteColor());
        // With this off, a start leaves other bubbles playing. The test of exclusive playback
        // turns it on for one bubble.
        bubble->setExclusive(false);
        bubble->setWaveInset(0);
        bubble->contentButton()->setTitle(QStringLiteral("%1\"").arg(seconds), UIButton::StateNormal);
        // Callers that need several bubbles pass y values 40 apart; with a height of 20 they do
        // not overlap and each tap has one target.
        bubble->setFrame(QRectF(15, y, 134, 20));
        bubble->setBackgroundColor(hex("#b5d15e"));
        bubble->setCornerRadius(5);
        rootView()->addSubview(bubble);
        // Lays the button out now, so that it has its size before a test taps it.
        bubble->layoutIfNeeded();
        // A new address disables the button until it is prepared, and a tap before that would be
        // lost. EXPECT is used because ASSERT returns without a value, which a function returning
        // a pointer cannot do.
        EXPECT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->contentButton()->isEnabled(); }));
        return bubble;
    }

    // False if the tap fails, in which case the wait is skipped, or if playback does not begin
    // within the pump's limit.
    bool tapAndWaitForPlay(BZVoiceBubble* bubble)
    {
        return driver().tap(bubble->contentButton())
               && ScreenDriver::pumpUntil([bubble] { return bubble->isPlaying(); });
    }
    // Every clip read has been answered (and dropped or used).
    static bool readsSettled()
    {
        // The count is not tied to one bubble, so this also waits for reads whose bubble has
        // already been deleted.
        return ScreenDriver::pumpUntil([] { return HttpExchange::inFlight() == 0; });
    }

    FakeBackend backend_;
    ManualTimerClock clock_;
    // Must stay below clock_: members are built in order of declaration, and this one is given the
    // clock in its initialiser.
    ScriptedAudioBackend audio_{4.0, AudioClips::manualClock(clock_)};
    StartLog host_;
};

TEST_F(VoiceBubbleTest, MpegAndWaveClipsBothPlayWhateverTheirNames)
{
    const QList<QPair<QString, AVAudioPlayer::Format>> cases = {
        {QStringLiteral("/clip.mp3"), AVAudioPlayer::Format::Mp3},
        {QStringLiteral("/clip.wav"), AVAudioPlayer::Format::Wav},
        {QStringLiteral("/recording.caf"), AVAudioPlayer::Format::Wav},
    };
    for (const auto& [path, format] : cases) {
        BZVoiceBubble* bubble = rowBubble(path);
        ASSERT_TRUE(tapAndWaitForPlay(bubble)) << path.toStdString();
        EXPECT_EQ(bubble->player()->format(), format) << path.toStdString();
        EXPECT_EQ(bubble->backgroundColor(), hex("#7db356"));
        EXPECT_TRUE(bubble->contentButton()->imageView()->isAnimating());
        EXPECT_EQ(bubble->contentButton()->backgroundImageForState(UIButton::StateNormal).name(),
                  QStringLiteral("bg_sound_h"));
        EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::Playback);
        EXPECT_TRUE(AVAudioSession::sharedInstance().isActive());
        EXPECT_EQ(host_.started.last(), bubble);
        // Row bubbles are not exclusive, so the next one would not stop this one; each round has
        // to end its own playback.
        bubble->stop();
    }
    // One report for each of the three clips; a start reported twice would raise the count.
    EXPECT_EQ(host_.started.size(), 3);
}

TEST_F(VoiceBubbleTest, TheSameAddressAgainChangesNothing)
{
    BZVoiceBubble* bubble = rowBubble(QStringLiteral("/clip.mp3"));
    ASSERT_TRUE(tapAndWaitForPlay(bubble));
    // The URL is built anew, so the bubble must compare addresses by value to see that nothing
    // changed.
    bubble->setContentURL(clip(QStringLiteral("/clip.mp3")));
    EXPECT_TRUE(bubble->isPlaying());
    EXPECT_TRUE(bubble->contentButton()->isEnabled());
    // Another address stops it and disables the button until prepared.
    bubble->setContentURL(clip(QStringLiteral("/clip.wav")));
    // No events are pumped after the setter, so stopping and disabling must both happen inside it.
    // Only the enabling may come later.
    EXPECT_FALSE(bubble->isPlaying());
    EXPECT_FALSE(bubble->contentButton()->isEnabled());
    EXPECT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->contentButton()->isEnabled(); }));
}

TEST_F(VoiceBubbleTest, ATapWhilePlayingStopsAndRewinds)
{
    BZVoiceBubble* bubble = rowBubble(QStringLiteral("/clip.mp3"));
    ASSERT_TRUE(tapAndWaitForPlay(bubble));
    ScreenDriver::screenshot("timeline-voice-bubble-playing.png");
    // 1.5 of 4 seconds, well before the end, so what follows is the work of the tap and not of the
    // clip running out.
    clock_.advance(1.5);
    EXPECT_DOUBLE_EQ(bubble->player()->currentTime(), 1.5);
    ASSERT_TRUE(driver().tap(bubble->contentButton()));
    EXPECT_FALSE(bubble->isPlaying());
    // A stop keeps the player and puts it back to 0, which is why it can still be asked for its
    // time here.
    EXPECT_DOUBLE_EQ(bubble->player()->currentTime(), 0.0);
    EXPECT_EQ(bubble->backgroundColor(), hex("#b5d15e"));
    EXPECT_FALSE(bubble->contentButton()->imageView()->isAnimating());
    EXPECT_FALSE(AVAudioSession::sharedInstance().isActive());
    EXPECT_EQ(AVAudioSession::sharedInstance().othersNotifiedCount(), 1);
    // The tap that stops must not read the clip again.
    EXPECT_EQ(backend_.requestsTo(QStringLiteral("/clip.mp3")).size(), 1);
    ScreenDriver::screenshot("timeline-voice-bubble-idle.png");
}

TEST_F(VoiceBubbleTest, ASecondTapDuringASlowReadLeavesItIdleWithoutAPlayer)
{
    BZVoiceBubble* bubble = rowBubble(QStringLiteral("/slow.mp3"));
    ASSERT_TRUE(driver().tap(bubble->contentButton()));
    // Checked straight after the tap: reading begins inside it, and the delayed reply cannot have
    // arrived yet.
    EXPECT_TRUE(bubble->isReading());
    ASSERT_TRUE(driver().tap(bubble->contentButton()));
    EXPECT_FALSE(bubble->isReading());
    // The reply has to be in before the next checks mean anything; earlier, the player would be
    // null in any case.
    ASSERT_TRUE(readsSettled());
    EXPECT_EQ(bubble->player(), nullptr);
    EXPECT_FALSE(bubble->isPlaying());
    EXPECT_TRUE(host_.started.isEmpty());
}

TEST_F(VoiceBubbleTest, AReadThatEndsAfterTheAddressChangedOrTheBubbleWentIsDropped)
{
    BZVoiceBubble* moved = rowBubble(QStringLiteral("/slow.mp3"));
    // The guarded pointer turns null when the bubble is deleted, so the test can see the deletion
    // without touching freed memory.
    QPointer<BZVoiceBubble> gone = rowBubble(QStringLiteral("/slow.mp3"), 140);
    ASSERT_TRUE(driver().tap(moved->contentButton()));
    ASSERT_TRUE(driver().tap(gone->contentButton()));
    // The new address is not tapped, so a player found later could only have come from the old
    // address's reply.
    moved->setContentURL(clip(QStringLiteral("/clip.wav")));
    gone->removeFromSuperview();
    // Removal only schedules the deletion. Flushing carries it out while the read is still open,
    // which is the case under test.
    flushDeletes();
    EXPECT_TRUE(gone.isNull());
    ASSERT_TRUE(readsSettled());
    EXPECT_EQ(moved->player(), nullptr);
    EXPECT_TRUE(host_.started.isEmpty());
}

TEST_F(VoiceBubbleTest, OnlyAnExclusiveBubbleStopsTheOthers)
{
    // Created before the first tap, so that a notification from either ordinary bubble would be
    // counted.
    NotificationSpy stops(QString::fromLatin1(BZVoiceBubble::kShouldStopNotification));
    BZVoiceBubble* first = rowBubble(QStringLiteral("/clip.mp3"), 100);
    BZVoiceBubble* second = rowBubble(QStringLiteral("/clip.wav"), 140);
    ASSERT_TRUE(tapAndWaitForPlay(first));
    ASSERT_TRUE(tapAndWaitForPlay(second));
    EXPECT_TRUE(first->isPlaying());
    EXPECT_EQ(stops.count(), 0);
    // The host learns of both and may stop the first itself.
    EXPECT_EQ(host_.started, (QList<BZVoiceBubble*>{first, second}));

    BZVoiceBubble* exclusive = rowBubble(QStringLiteral("/clip.mp3"), 180);
    // Set before the tap because the notification goes out when playback starts.
    exclusive->setExclusive(true);
    ASSERT_TRUE(tapAndWaitForPlay(exclusive));
    EXPECT_EQ(stops.count(), 1);
    EXPECT_FALSE(first->isPlaying());
    EXPECT_FALSE(second->isPlaying());
    // The bubble that posts the notification must not obey it, or it would stop itself.
    EXPECT_TRUE(exclusive->isPlaying());
}

TEST_F(VoiceBubbleTest, AfterTheClipEndsTheStillWaveIsWhite)
{
    // Built without rowBubble(), which sets the wave colours to white and would hide the change
    // from the default green to white.
    auto* bubble = new BZVoiceBubble(QRectF(15, 100, 134, 20));
    rootView()->addSubview(bubble);
    bubble->setContentURL(clip(QStringLiteral("/clip.mp3")));
    ASSERT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->contentButton()->isEnabled(); }));
    EXPECT_EQ(bubble->waveColor(), QColor::fromRgbF(0, 0.4f, 0.2f, 1));
    EXPECT_EQ(bubble->contentButton()->imageForState(UIButton::StateNormal), wave(bubble->waveColor()));
    ASSERT_TRUE(tapAndWaitForPlay(bubble));
    // Exactly the clip's length. The bubble learns of the end through the event loop, hence the
    // pumping below.
    clock_.advance(4);
    ASSERT_TRUE(ScreenDriver::pumpUntil([bubble] { return !bubble->contentButton()->imageView()->isAnimating(); }));
    EXPECT_FALSE(bubble->isPlaying());
    // The wave rests in white although waveColor() was never changed from its green default.
    EXPECT_EQ(bubble->contentButton()->imageForState(UIButton::StateNormal), wave(Style::whiteColor()));
    EXPECT_EQ(bubble->contentButton()->backgroundImageForState(UIButton::StateNormal).name(),
              QStringLiteral("bg_sound_n"));
    EXPECT_EQ(bubble->backgroundColor(), hex("#b5d15e"));
}

TEST_F(VoiceBubbleTest, WhatIsNotAPlayableClipLeavesItIdleAndUntold)
{
    backend_.on("GET", "/missing.mp3", FakeBackend::textReply("", "text/plain").withStatus(404));
    // Two kinds of failure: a reply that arrives but holds a page instead of audio, and an error
    // status with an empty body.
    const QStringList paths = {QStringLiteral("/page.html"), QStringLiteral("/missing.mp3")};
    for (const QString& path : paths) {
        BZVoiceBubble* bubble = rowBubble(path);
        ASSERT_TRUE(driver().tap(bubble->contentButton())) << path.toStdString();
        ASSERT_TRUE(readsSettled());
        // Shows that the tap did send a request, and that a failure is not retried.
        EXPECT_EQ(backend_.requestsTo(path).size(), 1) << path.toStdString();
        EXPECT_EQ(bubble->player(), nullptr) << path.toStdString();
        EXPECT_FALSE(bubble->isReading());
        EXPECT_FALSE(bubble->contentButton()->imageView()->isAnimating());
        EXPECT_EQ(bubble->backgroundColor(), hex("#b5d15e"));
    }
    EXPECT_TRUE(host_.started.isEmpty());
}

TEST_F(VoiceBubbleTest, OnlyWebAddressesAreRead)
{
    for (const QString& address : {QStringLiteral("ftp://127.0.0.1/clip.mp3"), QStringLiteral("file:///etc/hosts")}) {
        auto* bubble = new BZVoiceBubble(QRectF(15, 100, 134, 20));
        rootView()->addSubview(bubble);
        bubble->setContentURL(QUrl(address));
        // The button is enabled even for these addresses, so they are turned down at the tap and
        // not while being prepared.
        ASSERT_TRUE(ScreenDriver::pumpUntil([bubble] { return bubble->contentButton()->isEnabled(); }));
        ASSERT_TRUE(driver().tap(bubble->contentButton()));
        EXPECT_FALSE(bubble->isReading()) << address.toStdString();
        EXPECT_EQ(bubble->player(), nullptr);
        // Both rounds use the same frame, so the first bubble has to leave before the second is
        // tapped.
        bubble->removeFromSuperview();
    }
    EXPECT_TRUE(backend_.requests().isEmpty());
}

TEST_F(VoiceBubbleTest, AnInterruptionPausesAndItsEndPlaysOn)
{
    BZVoiceBubble* bubble = rowBubble(QStringLiteral("/clip.mp3"));
    ASSERT_TRUE(tapAndWaitForPlay(bubble));
    clock_.advance(1);
    AVAudioSession::sharedInstance().beginInterruption();
    EXPECT_FALSE(bubble->isPlaying());
    EXPECT_EQ(bubble->backgroundColor(), hex("#b5d15e"));
    EXPECT_FALSE(bubble->contentButton()->imageView()->isAnimating());
    AVAudioSession::sharedInstance().endInterruption();
    EXPECT_TRUE(bubble->isPlaying());
    // Still 1.0 and not 0: unlike a stop, an interruption keeps the position, and the clock has
    // not moved in between.
    EXPECT_DOUBLE_EQ(bubble->player()->currentTime(), 1.0);
    EXPECT_TRUE(bubble->contentButton()->imageView()->isAnimating());
}

TEST_F(VoiceBubbleTest, PlayWithoutAnAddressOnlyChangesTheColour)
{
    auto* bubble = new BZVoiceBubble(QRectF(15, 100, 134, 20));
    rootView()->addSubview(bubble);
    bubble->play();
    // The colour changes before the missing address ends the attempt, so it is the one sign of
    // playing that shows.
    EXPECT_EQ(bubble->backgroundColor(), hex("#7db356"));
    EXPECT_FALSE(bubble->isPlaying());
    EXPECT_FALSE(bubble->contentButton()->imageView()->isAnimating());
}

TEST_F(VoiceBubbleTest, TheLayoutPlacesTheLengthAndMirrorsOnlyTheBubble)
{
    auto* bubble = new BZVoiceBubble(QRectF(15, 100, 134, 20));
    rootView()->addSubview(bubble);
    // Without a title there is no length to place, and the insets stay zero.
    bubble->contentButton()->setTitle(QString(), UIButton::StateNormal);
    bubble->layoutIfNeeded();
    EXPECT_EQ(bubble->contentButton()->frame(), QRectF(0, 0, 134, 20));
    EXPECT_EQ(bubble->contentButton()->titleEdgeInsets(), QMarginsF());

    bubble->contentButton()->setTitle(QStringLiteral("10\""), UIButton::StateNormal);
    bubble->setNeedsLayout();
    bubble->layoutIfNeeded();
    const QMarginsF beside = bubble->contentButton()->titleEdgeInsets();
    // The exact inset depends on the width of the text in the current font, so only a lower bound
    // is fixed here and later checks are relative to it.
    EXPECT_GT(beside.left(), 4);
    // Opposite insets move the title sideways without narrowing the space it has.
    EXPECT_DOUBLE_EQ(beside.right(), -beside.left());
    EXPECT_EQ(bubble->transform(), QTransform());

    bubble->setInvert(true);
    bubble->layoutIfNeeded();
    EXPECT_DOUBLE_EQ(bubble->contentButton()->titleEdgeInsets().left(), beside.left() - 2);
    EXPECT_EQ(bubble->transform(), QTransform::fromScale(-1, 1));
    // The label is flipped a second time inside the flipped bubble; -1 times -1 is 1, so the
    // digits read the right way round.
    EXPECT_EQ(bubble->contentButton()->titleLabel()->transform(), QTransform::fromScale(-1, 1));

    bubble->setDurationInsideBubble(true);
    bubble->setTextInset(3);
    bubble->layoutIfNeeded();
    // The order is left, top, right, bottom: the title moves 11 to the left in the button's own
    // coordinates, whatever its width.
    EXPECT_EQ(bubble->contentButton()->titleEdgeInsets(), QMarginsF(-11, 1, 11, 0));
}

TEST_F(VoiceBubbleTest, TintingKeepsTheShapeAndTheOrientation)
{
    QImage half(QSize(4, 2), QImage::Format_ARGB32);
    // A new QImage holds undefined pixels, so it is cleared before one opaque pixel marks the
    // shape.
    half.fill(Qt::transparent);
    half.setPixelColor(0, 0, Qt::black);
    // DownMirrored is there to catch a helper that redraws the image upright and returns it as Up.
    for (const auto orientation : {UIImage::Orientation::Up, UIImage::Orientation::DownMirrored}) {
        const UIImage tinted = UIImageBZExtension::imageWithOverlayColor(UIImage(half, 1, orientation), Qt::red);
        EXPECT_EQ(tinted.orientation(), orientation);
        EXPECT_EQ(tinted.size(), QSizeF(4, 2));
        // Reads the stored bitmap, not the displayed one. Had the orientation been drawn into it,
        // DownMirrored would have moved this pixel to (0, 1).
        EXPECT_EQ(tinted.image().pixelColor(0, 0), QColor(Qt::red));
        // Transparent pixels stay transparent; the colour must not fill the whole rectangle.
        EXPECT_EQ(tinted.image().pixelColor(3, 1).alpha(), 0);
    }
}

} // namespace
