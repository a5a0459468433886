/*
 * Drives audio players and the shared audio session without sound hardware. The fixture installs a
 * scripted backend whose time comes from a manual clock, so a clip moves on when a test advances
 * that clock. End-of-clip and decode reports are queued and reach the log once deliver() has run,
 * so a test advances, delivers and then looks at the log. Backend and session are process-wide,
 * and the fixture resets both around each test. Format detection and loading from files are
 * checked on bytes alone.
 */
#include "AudioClips.h"
#include "CrmTest.h"
#include "NotificationSpy.h"
#include "device/AVAudioPlayer.h"
#include "device/AVAudioSession.h"

#include <QCoreApplication>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Writes what a player tells, in order.
class PlayerLog final : public AVAudioPlayerDelegate {
public:
    void audioPlayerDidFinishPlaying(AVAudioPlayer*, bool successfully) override
    {
        events << (successfully ? QStringLiteral("finished") : QStringLiteral("failed"));
    }
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error& error) override
    {
        // The code goes into the text so that one string comparison covers both the kind of event
        // and its cause.
        events << QStringLiteral("decode-error %1").arg(error.code);
    }
    void audioPlayerBeginInterruption(AVAudioPlayer*) override { events << QStringLiteral("interrupted"); }
    void audioPlayerEndInterruption(AVAudioPlayer*, int options) override
    {
        events << QStringLiteral("resumable %1").arg(options);
    }
    // One list serves all the callbacks, so comparing it also checks the order between different
    // kinds of event.
    QStringList events;
};

class AudioTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        // The session is a singleton that outlives the test, so a category or active state left by
        // an earlier one must be cleared before this one starts.
        AVAudioSession::sharedInstance().resetForTesting();
        AVAudioPlayer::setBackend(&backend_);
    }
    void TearDown() override
    {
        // The backend pointer leads into this fixture, which is destroyed after TearDown, so it
        // has to be withdrawn first.
        AVAudioPlayer::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
        CrmTest::TearDown();
    }
    // Player reports arrive from the event loop.
    static void deliver() { QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall); }

    // Returns null when the bytes are refused, and sets the delegate only on a real player. The
    // log stays the caller's: tests declare it before the player, so it is destroyed after it.
    std::unique_ptr<AVAudioPlayer> wavPlayer(PlayerLog* log)
    {
        auto player = AVAudioPlayer::initWithData(AudioClips::wav());
        if (player)
            player->setDelegate(log);
        return player;
    }

    // Must stay declared before backend_, whose clock is built from it; members are constructed in
    // order of declaration and destroyed in reverse.
    ManualTimerClock clock_;
    // 4.0 is the length in seconds that each scripted clip reports, and the tests' sums rest on
    // it.
    ScriptedAudioBackend backend_{4.0, AudioClips::manualClock(clock_)};
};

TEST_F(AudioTest, TheKindOfClipIsToldByTheBytes)
{
    QByteArray badBitrate = AudioClips::mp3Frames(1);
    // The upper four bits of the third byte of an MPEG frame header are the bitrate index, and 15
    // is forbidden. The sync bits before it stay intact, so a check of those alone would wrongly
    // accept the frame.
    badBitrate[2] = char(0xF0);
    QByteArray riffVideo = AudioClips::wav();
    // Bytes 8 to 11 of a RIFF file name its kind. Replacing "WAVE" there leaves the leading "RIFF"
    // in place, so looking at the first four bytes is not enough.
    riffVideo.replace(8, 4, "AVI ");
    struct Case {
        const char* name;
        QByteArray bytes;
        AVAudioPlayer::Format format;
    };
    const QList<Case> cases = {
        {"wav", AudioClips::wav(), AVAudioPlayer::Format::Wav},
        {"mpeg frames", AudioClips::mp3Frames(), AVAudioPlayer::Format::Mp3},
        {"id3 tag then frames", AudioClips::mp3WithId3(), AVAudioPlayer::Format::Mp3},
        {"id3 tag alone", AudioClips::mp3WithId3().left(30), AVAudioPlayer::Format::Unknown},
        {"riff of another kind", riffVideo, AVAudioPlayer::Format::Unknown},
        {"frame with a forbidden bitrate", badBitrate, AVAudioPlayer::Format::Unknown},
        {"text", QByteArray("<html>not found</html>"), AVAudioPlayer::Format::Unknown},
        {"png", QByteArray("\x89PNG\r\n\x1a\n0000", 12), AVAudioPlayer::Format::Unknown},
        {"empty", QByteArray(), AVAudioPlayer::Format::Unknown},
    };
    for (const Case& c : cases)
        EXPECT_EQ(AVAudioPlayer::formatOfData(c.bytes), c.format) << c.name;
}

TEST_F(AudioTest, BytesThatAreNotAudioMakeNoPlayerAndAnError)
{
    std::optional<Error> error;
    EXPECT_EQ(AVAudioPlayer::initWithData("no audio here", &error), nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->domain, QString::fromLatin1(AVAudioPlayer::kErrorDomain));
    EXPECT_EQ(error->code, AVAudioPlayer::UnsupportedFormat);
    // The bytes are refused before the backend is asked to make anything.
    EXPECT_TRUE(backend_.madeFormats().isEmpty());

    auto player = AVAudioPlayer::initWithData(AudioClips::mp3Frames(), &error);
    ASSERT_NE(player, nullptr);
    // The error still held the first call's failure; success clears it, so a caller can reuse one
    // variable and test it afterwards.
    EXPECT_FALSE(error.has_value());
    EXPECT_EQ(player->format(), AVAudioPlayer::Format::Mp3);
}

TEST_F(AudioTest, AFileIsReadByItsBytesWhateverItsName)
{
    QTemporaryDir dir;
    const QString recording = dir.filePath(QStringLiteral("recording.caf"));
    const QString fake = dir.filePath(QStringLiteral("clip.mp3"));
    // Names and contents are crossed on purpose: WAV bytes under ".caf" and plain text under
    // ".mp3". Each file closes at the end of its round, which flushes the bytes before a player
    // reads them.
    for (const auto& [path, bytes] : {std::pair{recording, AudioClips::wav()}, std::pair{fake, QByteArray("text")}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    auto wav = AVAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(recording));
    ASSERT_NE(wav, nullptr);
    EXPECT_EQ(wav->format(), AVAudioPlayer::Format::Wav);

    std::optional<Error> error;
    EXPECT_EQ(AVAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(fake), &error), nullptr);
    EXPECT_EQ(error->code, AVAudioPlayer::UnsupportedFormat);
    EXPECT_EQ(AVAudioPlayer::initWithContentsOfURL(QUrl::fromLocalFile(dir.filePath("none.wav")), &error), nullptr);
    // A file that cannot be read is told apart from one whose bytes are no audio.
    EXPECT_EQ(error->code, AVAudioPlayer::UnreadableFile);
}

TEST_F(AudioTest, AScriptedClipRunsItsDurationOnTheClockAndFinishes)
{
    PlayerLog log;
    auto player = wavPlayer(&log);
    ASSERT_NE(player, nullptr);
    EXPECT_DOUBLE_EQ(player->duration(), 4.0);
    EXPECT_TRUE(player->prepareToPlay());
    EXPECT_TRUE(player->play());
    EXPECT_TRUE(player->isPlaying());
    clock_.advance(1.5);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);

    // A pause holds the place; playing again runs the rest only.
    player->pause();
    EXPECT_FALSE(player->isPlaying());
    clock_.advance(10);
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.5);
    player->play();
    // 1.5 s played before the pause plus 2.4 s makes 3.9 s of 4.0, so nothing may be reported yet.
    // The 0.1 s below completes the clip. Delivering before the empty check shows that no report
    // was waiting in the queue either.
    clock_.advance(2.4);
    deliver();
    EXPECT_TRUE(log.events.isEmpty());
    clock_.advance(0.1);
    deliver();
    EXPECT_EQ(log.events, QStringList{QStringLiteral("finished")});
    EXPECT_FALSE(player->isPlaying());
}

TEST_F(AudioTest, StopKeepsThePlaceUntilRewound)
{
    PlayerLog log;
    auto player = wavPlayer(&log);
    player->play();
    clock_.advance(1);
    // Stopping does not rewind: the place stays at 1.0 until setCurrentTime(0) moves it.
    player->stop();
    EXPECT_DOUBLE_EQ(player->currentTime(), 1.0);
    player->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(player->currentTime(), 0.0);
    // Ten seconds would be more than enough to finish the clip, so a stopped player that still had
    // its end scheduled would show up here.
    clock_.advance(10);
    deliver();
    EXPECT_TRUE(log.events.isEmpty());
}

TEST_F(AudioTest, AClipThatFailsToDecodeReportsItAndDoesNotPlay)
{
    // Has to be set before play(), because that is where the scripted failure happens.
    backend_.setDecodeErrorOnPlay(true);
    PlayerLog log;
    auto player = wavPlayer(&log);
    EXPECT_FALSE(player->play());
    EXPECT_FALSE(player->isPlaying());
    // Not from inside play(): from the event loop.
    EXPECT_TRUE(log.events.isEmpty());
    deliver();
    EXPECT_EQ(log.events, QStringList{QStringLiteral("decode-error %1").arg(AVAudioPlayer::DecodeFailed)});
}

TEST_F(AudioTest, AnInterruptionPausesPlayingClipsAndTellsThemWhenItEnds)
{
    PlayerLog playingLog;
    PlayerLog idleLog;
    auto playing = wavPlayer(&playingLog);
    auto idle = wavPlayer(&idleLog);
    playing->play();
    clock_.advance(1);

    AVAudioSession::sharedInstance().beginInterruption();
    EXPECT_FALSE(playing->isPlaying());
    // Time that passes during the interruption does not count: the place stays at 1.0 s, where the
    // clip was cut off.
    clock_.advance(10);
    EXPECT_DOUBLE_EQ(playing->currentTime(), 1.0);
    AVAudioSession::sharedInstance().endInterruption(1);
    // No deliver() comes before this check, so both messages arrive during the session calls
    // themselves, unlike the finished and decode reports. The 1 given to endInterruption is handed
    // through as the options.
    EXPECT_EQ(playingLog.events, (QStringList{QStringLiteral("interrupted"), QStringLiteral("resumable 1")}));
    // A player that was not playing has nothing to resume and hears of neither the start nor the
    // end.
    EXPECT_TRUE(idleLog.events.isEmpty());
    // Resuming is the owner's choice.
    EXPECT_FALSE(playing->isPlaying());
}

TEST_F(AudioTest, TheSessionKeepsItsCategoryAndTellsOthersWhenAsked)
{
    AVAudioSession& session = AVAudioSession::sharedInstance();
    NotificationSpy spy(QString::fromLatin1(AVAudioSession::kOthersNotified));
    // SoloAmbient is the category after the reset in SetUp.
    EXPECT_EQ(session.category(), AVAudioSession::Category::SoloAmbient);
    EXPECT_TRUE(session.setCategory(AVAudioSession::Category::PlayAndRecord));
    EXPECT_EQ(session.category(), AVAudioSession::Category::PlayAndRecord);
    EXPECT_TRUE(session.setCategory(AVAudioSession::Category::Playback));
    EXPECT_EQ(session.category(), AVAudioSession::Category::Playback);

    EXPECT_TRUE(session.setActive(true));
    EXPECT_TRUE(session.isActive());
    session.setActive(false);
    EXPECT_FALSE(session.isActive());
    // A plain deactivation tells nobody; the option has to be passed for that.
    EXPECT_EQ(session.othersNotifiedCount(), 0);

    session.setActive(true);
    session.setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
    EXPECT_EQ(session.othersNotifiedCount(), 1);
    // The session's own count and the posted notification have to agree.
    EXPECT_EQ(spy.count(), 1);
    // Already inactive: nobody to tell.
    session.setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
    EXPECT_EQ(session.othersNotifiedCount(), 1);
}

} // namespace
