/*
 * Feeds made-up sound through the input queue, the file recorder and the WAV reader, and checks
 * how the microphone permission is asked for. A scripted device stands in as the input backend:
 * tests push bytes with feed(), or advance a manual clock to which its tone is tied. A queue fills
 * the buffers enqueued on it and gives them to a callback, which enqueues them again if sound is
 * to go on. The recorder tests read the finished file back from disk. Backend and question handler
 * are process-wide and are withdrawn after each test that uses them.
 */
#include "AudioClips.h"
#include "CrmTest.h"
#include "device/AVAudioRecorder.h"
#include "device/AudioQueueInput.h"
#include "device/RecordPermission.h"
#include "device/ScriptedAudioInput.h"
#include "device/WavFile.h"
#include "foundation/AppConfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>
#include <QtEndian>
#include <thread>

namespace {

// Describes interleaved signed 16-bit sound. A sample takes 2 bytes, so a stereo frame takes 4,
// and with one frame to a packet the packet counts in the tests are also frame counts.
AudioStreamBasicDescription pcm16(int rate, int channels)
{
    AudioStreamBasicDescription format;
    format.mSampleRate = rate;
    format.mFormatID = kAudioFormatLinearPCM;
    format.mFormatFlags = kLinearPCMFormatFlagIsSignedInteger | kLinearPCMFormatFlagIsPacked;
    format.mBitsPerChannel = 16;
    format.mChannelsPerFrame = quint32(channels);
    format.mBytesPerFrame = format.mBytesPerPacket = quint32(channels * 2);
    format.mFramesPerPacket = 1;
    return format;
}

// Bytes 0, 1, 2, ... so a test sees where each one went.
QByteArray counting(int size, int from = 0)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((from + i) & 0xFF);
    // The values wrap after 255. Slices starting at 0 and 1600 still differ, since 1600 leaves 64
    // when divided by 256.
    return bytes;
}

class AudioInputTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        AudioInput::setBackend(&input_);
    }
    void TearDown() override
    {
        // The backend pointer leads to input_, which is destroyed with the fixture after TearDown,
        // so it is withdrawn while the device still exists.
        AudioInput::setBackend(nullptr);
        RecordPermission::setQuestionHandler(nullptr);
        CrmTest::TearDown();
    }

    // Declared before input_, whose clock is built from it, so it is constructed first and
    // destroyed last.
    ManualTimerClock clock_;
    ScriptedAudioInput input_{1, AudioClips::manualClock(clock_)};
};

// What a queue handed to its callback: sizes and packet counts, in order.
struct Deliveries {
    // Filled in step with packets: entry i of both lists belongs to the same callback.
    QList<QByteArray> bytes;
    QList<quint32> packets;
};

TEST_F(AudioInputTest, QueueTakesOnlySixteenBitLinearPcmAndNeedsADevice)
{
    // Each refused format differs from an accepted one in a single field, so the refusal can be
    // put down to that field.
    AudioStreamBasicDescription eightBit = pcm16(16000, 1);
    eightBit.mBitsPerChannel = 8;
    AudioStreamBasicDescription other = pcm16(16000, 1);
    other.mFormatID = 0x61616320;   // 'aac '
    EXPECT_EQ(AudioQueueInput::newInput(eightBit, {}), nullptr);
    EXPECT_EQ(AudioQueueInput::newInput(other, {}), nullptr);
    input_.setNoDevice(true);
    // The same format is taken again two lines below once the device is back, so here it is the
    // missing device that counts.
    EXPECT_EQ(AudioQueueInput::newInput(pcm16(16000, 1), {}), nullptr);
    input_.setNoDevice(false);
    EXPECT_NE(AudioQueueInput::newInput(pcm16(16000, 1), {}), nullptr);
}

TEST_F(AudioInputTest, QueueFillsEnqueuedBuffersInOrderAndHandsOnFullOnes)
{
    Deliveries seen;
    auto queue = AudioQueueInput::newInput(pcm16(16000, 2), [&seen](AudioQueueInput* q, AudioQueueBuffer* buffer,
                                                                    quint32 packets) {
        // The bytes are copied out first, because the buffer goes back to the queue at the end of
        // the callback and is then filled anew.
        seen.bytes << QByteArray(buffer->mAudioData.constData(), int(buffer->mAudioDataByteSize));
        seen.packets << packets;
        q->enqueueBuffer(buffer);
    });
    ASSERT_NE(queue, nullptr);
    // 1602 is not a whole number of 4-byte frames: a buffer is full at 1600.
    for (int i = 0; i < 2; ++i)
        queue->enqueueBuffer(queue->allocateBuffer(1602));
    ASSERT_TRUE(queue->start());
    const QByteArray sound = counting(4000);
    // 1000 bytes do not fill the first buffer of 1600, so nothing is handed on. The next feed
    // brings the total to 4000, which completes two buffers at 3200 and leaves 800 bytes in a
    // third filling.
    input_.feed(sound.left(1000));
    EXPECT_TRUE(seen.bytes.isEmpty());
    input_.feed(sound.mid(1000));
    ASSERT_EQ(seen.bytes.size(), 2);
    EXPECT_EQ(seen.bytes[0], sound.left(1600));
    // 1600 bytes at 4 bytes a frame are 400 packets.
    EXPECT_EQ(seen.packets[0], 400u);
    EXPECT_EQ(seen.bytes[1], sound.mid(1600, 1600));
    // Stopping does not hand on the 800 bytes of the unfinished buffer: the count below is still
    // 2.
    queue->stop();
    input_.feed(sound);
    EXPECT_EQ(seen.bytes.size(), 2);   // stopped: nothing more
}

TEST_F(AudioInputTest, SoundWithoutAnEnqueuedBufferIsLostAndAnEmptyRunHandsBackABuffer)
{
    Deliveries seen;
    // This callback does not enqueue the buffer again, so the queue runs dry after two deliveries.
    auto queue = AudioQueueInput::newInput(pcm16(16000, 1), [&seen](AudioQueueInput*, AudioQueueBuffer* buffer,
                                                                    quint32 packets) {
        seen.bytes << QByteArray(buffer->mAudioData.constData(), int(buffer->mAudioDataByteSize));
        seen.packets << packets;
    });
    queue->enqueueBuffer(queue->allocateBuffer(100));
    queue->enqueueBuffer(queue->allocateBuffer(100));
    queue->start();
    // A run without sound still uses up a buffer and returns it with 0 packets, so an owner must
    // cope with a callback that brings no data.
    input_.deliverEmpty();
    ASSERT_EQ(seen.packets, QList<quint32>{0});
    input_.feed(counting(300));   // one buffer left: 100 bytes taken, the rest lost
    // The 100 bytes that fit are 50 mono frames of 2 bytes each.
    EXPECT_EQ(seen.packets, (QList<quint32>{0, 50}));
    input_.feed(counting(300));
    EXPECT_EQ(seen.packets.size(), 2);
    // This counts the enqueue calls, not the buffers waiting: both have been handed back by now
    // and it still says 2.
    EXPECT_EQ(input_.lastStream()->enqueuedCount(), 2);
}

TEST_F(AudioInputTest, AStreamCanDeliverOneMoreRunWhileItStops)
{
    int delivered = 0;
    auto queue = AudioQueueInput::newInput(pcm16(16000, 1), [&delivered](AudioQueueInput* q, AudioQueueBuffer*,
                                                                         quint32) {
        ++delivered;
        // The queue drops its running state before it stops the stream, so a callback can
        // recognise a last run by asking isRunning().
        EXPECT_FALSE(q->isRunning());   // the owner already asked it to stop
    });
    queue->enqueueBuffer(queue->allocateBuffer(1600));
    queue->start();
    // Has to be set before stop(). The 1600 bytes fill the one enqueued buffer exactly, which
    // makes the late run a complete delivery.
    input_.setDeliveryOnStop(counting(1600));
    queue->stop();
    EXPECT_EQ(delivered, 1);
    input_.feed(counting(1600));
    EXPECT_EQ(delivered, 1);
}

TEST_F(AudioInputTest, RunsFedOnAnotherThreadReachTheCallbackThere)
{
    // Atomic because the callback writes them on the feeding thread.
    std::atomic<int> calls{0};
    std::atomic<bool> onMain{false};
    auto queue = AudioQueueInput::newInput(pcm16(16000, 1), [&](AudioQueueInput* q, AudioQueueBuffer* buffer,
                                                                quint32) {
        ++calls;
        if (QThread::currentThread() == QCoreApplication::instance()->thread())
            onMain = true;
        q->enqueueBuffer(buffer);
    });
    // One buffer of the size of a run is enough: the callback enqueues it again before feed() is
    // called next, so 50 runs give 50 calls.
    queue->enqueueBuffer(queue->allocateBuffer(160));
    queue->start();
    std::thread feeder([this] {
        for (int i = 0; i < 50; ++i)
            input_.feed(counting(160));
    });
    // Joining comes before the results are read, and before the counters captured by reference go
    // out of scope.
    feeder.join();
    EXPECT_EQ(calls.load(), 50);
    EXPECT_FALSE(onMain.load());
}

TEST_F(AudioInputTest, TheToneFollowsTheClockFrameForFrame)
{
    QByteArray heard;
    auto queue = AudioQueueInput::newInput(pcm16(11025, 2), [&heard](AudioQueueInput* q, AudioQueueBuffer* buffer,
                                                                     quint32) {
        heard.append(buffer->mAudioData.constData(), int(buffer->mAudioDataByteSize));
        q->enqueueBuffer(buffer);
    });
    queue->enqueueBuffer(queue->allocateBuffer(4));   // one frame a buffer
    queue->start();
    clock_.advance(1.0);
    // One second is 11025 frames of 4 bytes, 44100 bytes in all. With buffers of a single frame no
    // remainder stays behind in a half-filled one.
    EXPECT_EQ(heard.size(), 11025 * 4);
    EXPECT_EQ(heard, input_.tone(0, 11025, 11025, 2));
    // Destroying the queue has to cancel its timer on the clock. Otherwise the next advance would
    // call back with a queue that is gone, and pendingCount() would not be 0.
    queue.reset();
    clock_.advance(1.0);
    EXPECT_EQ(heard.size(), 11025 * 4);
    EXPECT_EQ(clock_.pendingCount(), 0);
}

// --- The file recorder.

class RecorderFileTest : public AudioInputTest {
protected:
    // Each recorder made here writes to the same path_, which is also where written() looks.
    std::unique_ptr<AVAudioRecorder> recorder(int rate = 11025, int channels = 2)
    {
        AVAudioRecorder::Settings settings;
        settings.sampleRate = rate;
        settings.numberOfChannels = channels;
        return AVAudioRecorder::initWithURL(QUrl::fromLocalFile(path_), settings);
    }
    // Reads the file anew from disk on each call. Empty stands for both a file that cannot be
    // opened and one that is not readable as WAV.
    std::optional<WavFile::Info> written() const
    {
        QFile file(path_);
        if (!file.open(QIODevice::ReadOnly))
            return std::nullopt;
        return WavFile::parse(file.readAll());
    }

    // Initialised while the fixture is being constructed, before SetUp, so dataFolder() has to be
    // valid by then. The name ends in ".caf" although the contents are WAV.
    QString path_ = QDir(dataFolder()).filePath(QStringLiteral("Library/Caches/voiceRecorder7.caf"));
};

TEST_F(RecorderFileTest, RefusesAddressesAndSettingsItCannotRecord)
{
    std::optional<Error> error;
    // An address that is not a local file is refused before the settings matter.
    EXPECT_EQ(AVAudioRecorder::initWithURL(QUrl(QStringLiteral("https://example.com/a.caf")), {}, &error), nullptr);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code, AVAudioRecorder::NotAFile);
    AVAudioRecorder::Settings aac;
    aac.formatID = 0x61616320;
    EXPECT_EQ(AVAudioRecorder::initWithURL(QUrl::fromLocalFile(path_), aac, &error), nullptr);
    EXPECT_EQ(error->code, AVAudioRecorder::UnsupportedSettings);
}

TEST_F(RecorderFileTest, RecordsTheToneAsWavAndLeavesPausedTimeOut)
{
    auto rec = recorder();
    ASSERT_TRUE(rec->prepareToRecord());
    // Preparing already creates the file, before any sound has been recorded.
    ASSERT_TRUE(QFile::exists(path_));
    ASSERT_TRUE(rec->record());
    clock_.advance(1.1);
    EXPECT_NEAR(rec->currentTime(), 1.1, 1e-3);
    rec->pause();
    EXPECT_FALSE(rec->isRecording());
    // This half second falls into the pause and must not count: 1.1 s before it and 0.4 s after it
    // make 1.5 s, both on the recorder's clock and in the file.
    clock_.advance(0.5);
    EXPECT_NEAR(rec->currentTime(), 1.1, 1e-3);
    ASSERT_TRUE(rec->record());
    clock_.advance(0.4);
    EXPECT_NEAR(rec->currentTime(), 1.5, 1e-3);
    rec->stop();
    // Stopping sets the time back to 0, so the length has to be read before stop() or taken from
    // the file.
    EXPECT_EQ(rec->currentTime(), 0);
    const std::optional<WavFile::Info> info = written();
    ASSERT_TRUE(info);
    EXPECT_EQ(info->sampleRate, 11025);
    EXPECT_EQ(info->channels, 2);
    EXPECT_EQ(info->bitsPerSample, 16);
    EXPECT_NEAR(info->duration(), 1.5, 1e-3);
}

TEST_F(RecorderFileTest, ARecordingAfterAStopReplacesTheFile)
{
    auto rec = recorder(16000, 1);
    rec->record();
    clock_.advance(2.0);
    rec->stop();
    // After a stop, record() starts the file over instead of appending: the length is 0.5 s, not
    // 2.5 s. After a pause, by contrast, it goes on in the same file.
    rec->record();
    clock_.advance(0.5);
    rec->stop();
    ASSERT_TRUE(written());
    EXPECT_NEAR(written()->duration(), 0.5, 1e-3);
}

TEST_F(RecorderFileTest, MetersTheLastRunPerChannel)
{
    auto rec = recorder();
    rec->setMeteringEnabled(true);
    rec->record();
    clock_.advance(0.2);
    // The readings are a snapshot taken by this call, so it has to be repeated after the sound
    // changes.
    rec->updateMeters();
    // A tone of half the full scale peaks near -6 dB, its mean power 3 dB lower.
    EXPECT_NEAR(rec->peakPowerForChannel(0), -6.02, 0.1);
    EXPECT_NEAR(rec->averagePowerForChannel(1), -9.03, 0.2);
    // A stereo recorder has channels 0 and 1. Asking for one beyond them gives the floor of -160
    // and not an error.
    EXPECT_EQ(rec->peakPowerForChannel(2), -160);
    // The logarithm of silence would be minus infinity; the meter stops at -160 instead.
    input_.setAmplitude(0);
    clock_.advance(0.1);
    rec->updateMeters();
    EXPECT_EQ(rec->peakPowerForChannel(0), -160);
    rec->setMeteringEnabled(false);
    rec->updateMeters();
    EXPECT_EQ(rec->averagePowerForChannel(0), -160);
}

TEST_F(RecorderFileTest, DeletesItsFileOnlyWhenNotRecording)
{
    auto rec = recorder();
    rec->record();
    clock_.advance(0.3);
    // Refused while recording, and the file stays; after stop() the same call removes it.
    EXPECT_FALSE(rec->deleteRecording());
    EXPECT_TRUE(QFile::exists(path_));
    rec->stop();
    EXPECT_TRUE(rec->deleteRecording());
    EXPECT_FALSE(QFile::exists(path_));
}

TEST_F(RecorderFileTest, WithoutAnInputDeviceNothingStarts)
{
    // The recorder object is still made without a device. It is preparing and recording that fail,
    // and callers have to check those results.
    input_.setNoDevice(true);
    auto rec = recorder();
    EXPECT_FALSE(rec->prepareToRecord());
    EXPECT_FALSE(rec->record());
    EXPECT_FALSE(rec->isRecording());
}

TEST_F(RecorderFileTest, TellsItsDelegateOnceTheFileIsWritten)
{
    // The log is declared before the recorder, so it is still there when the recorder is
    // destroyed.
    struct Log final : AVAudioRecorderDelegate {
        void audioRecorderDidFinishRecording(AVAudioRecorder*, bool ok) override { results << ok; }
        QList<bool> results;
    } log;
    auto rec = recorder();
    rec->setDelegate(&log);
    rec->record();
    clock_.advance(0.2);
    rec->stop();
    EXPECT_TRUE(log.results.isEmpty());   // told from the event loop
    // Runs the event loop until the condition holds, which is what lets the queued report through.
    ASSERT_TRUE(pumpUntil([&log] { return !log.results.isEmpty(); }));
    EXPECT_EQ(log.results, QList<bool>{true});
}

// --- WAV headers.

TEST(WavFileTest, ReadsTheHeaderOfWhatItWritesAndSkipsOtherChunks)
{
    const QByteArray pcm = counting(400);
    const QByteArray plain = WavFile::encode(pcm, 11025, 2);
    std::optional<WavFile::Info> info = WavFile::parse(plain);
    ASSERT_TRUE(info);
    // 12 bytes of RIFF header, 24 of "fmt " chunk and 8 of "data" header come before the samples.
    EXPECT_EQ(info->dataOffset, 44);
    EXPECT_EQ(plain.mid(int(info->dataOffset)), pcm);
    // 400 bytes at 4 bytes a frame are 100 frames.
    EXPECT_NEAR(info->duration(), 100.0 / 11025, 1e-9);

    // A "LIST" chunk of odd size (padded) between "fmt " and "data".
    QByteArray withList = plain.left(36);
    // The chunk's size field says 3, but a padding byte follows because chunks start at even
    // offsets. With its 8-byte header it takes 12 bytes, which moves the samples from 44 to 56.
    // The literal is split because "\x00abc" would be read as one long hex escape, and its length
    // is given because it contains zeros.
    withList += QByteArray("LIST\x03\x00\x00\x00" "abc\x00", 12);
    withList += plain.mid(36);
    info = WavFile::parse(withList);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->dataOffset, 56);
    EXPECT_EQ(info->dataSize, 400);
}

TEST(WavFileTest, RefusesWhatIsNoPlainPcmFile)
{
    const QByteArray plain = WavFile::encode(counting(40), 8000, 1);
    QByteArray compressed = plain;
    // Byte 20 is the low byte of the format tag, which is 1 for plain PCM.
    compressed[20] = 2;   // ADPCM
    const QByteArray header = plain.left(36);   // up to the "data" chunk
    const struct {
        const char* what;
        QByteArray bytes;
        bool readable;
    } cases[] = {
        {"plain", plain, true},
        {"compressed", compressed, false},
        {"no data chunk", plain.left(36), false},
        {"not RIFF", QByteArray("RIFX") + plain.mid(4), false},
        {"empty", QByteArray(), false},
        {"data cut short", header + QByteArray("data\xff\x00\x00\x00", 8) + counting(10), true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WavFile::parse(c.bytes).has_value(), c.readable) << c.what;
    // The last row's "data" header promises 255 bytes but 10 follow, and the size is cut to what
    // is there. The index refers to that row, so new rows belong after it.
    EXPECT_EQ(WavFile::parse(cases[5].bytes)->dataSize, 10);
}

// --- The microphone permission.

class RecordPermissionTest : public CrmTest {
protected:
    void TearDown() override
    {
        // The handlers refer to local variables of the test that set them, so none may stay
        // installed once it is over.
        RecordPermission::setQuestionHandler(nullptr);
        CrmTest::TearDown();
    }
    static void setStatus(const QString& value)
    {
        AppConfig::shared().setOverride(QString::fromLatin1(RecordPermission::kStatusSetting), value);
    }
};

TEST_F(RecordPermissionTest, ADecidedAnswerComesBeforeTheRequestReturns)
{
    // "3" is granted, while "2" and "1" both come back as refused. A setting that is no number,
    // such as "x", counts as granted rather than as undecided, so nobody is asked.
    const struct {
        const char* setting;
        bool granted;
    } cases[] = {{"3", true}, {"2", false}, {"1", false}, {"", true}, {"x", true}};
    for (const auto& c : cases) {
        setStatus(QString::fromLatin1(c.setting));
        bool asked = false;
        // Installed anew in each round, because the previous handler refers to a variable of a
        // round that has ended.
        RecordPermission::setQuestionHandler([&asked](auto) { asked = true; });
        // Optional, so that no answer at all can be told from a refusal. It is checked right after
        // the call, without running the event loop.
        std::optional<bool> answer;
        RecordPermission::requestRecordPermission([&answer](bool granted) { answer = granted; });
        ASSERT_TRUE(answer) << c.setting;
        EXPECT_EQ(*answer, c.granted) << c.setting;
        EXPECT_FALSE(asked) << c.setting;
    }
}

TEST_F(RecordPermissionTest, AnUndecidedOneAsksOnceAndAnswersEveryWaiterLaterOnTheMainThread)
{
    setStatus(QStringLiteral("0"));
    int questions = 0;
    std::function<void(bool)> reply;
    // Keeps the reply instead of calling it, which holds the question open while further requests
    // come in.
    RecordPermission::setQuestionHandler([&](std::function<void(bool)> answer) {
        ++questions;
        reply = std::move(answer);
    });
    QList<bool> answers;
    RecordPermission::requestRecordPermission([&answers](bool granted) { answers << granted; });
    // Joins the waiting request instead of putting a second question.
    RecordPermission::requestRecordPermission([&answers](bool granted) { answers << granted; });
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(RecordPermission::isAsking());
    ASSERT_TRUE(reply);
    bool onMain = false;
    RecordPermission::requestRecordPermission([&onMain](bool) {
        onMain = QThread::currentThread() == QCoreApplication::instance()->thread();
    });
    // The answer is given on another thread, as a system dialog might do it.
    std::thread person([&reply] { reply(false); });
    person.join();
    // The reply has been made, but the event loop has not run since, so no waiter has been called
    // yet. The reply is passed on through the main thread's events.
    EXPECT_TRUE(answers.isEmpty());
    ASSERT_TRUE(pumpUntil([&answers] { return answers.size() == 2; }));
    EXPECT_EQ(answers, (QList<bool>{false, false}));
    EXPECT_TRUE(onMain);
    // The answer is stored as the status, which is why the request below gets its answer before
    // returning.
    EXPECT_EQ(RecordPermission::status(), RecordPermission::Denied);
    // Decided now: the next request is answered at once.
    std::optional<bool> next;
    RecordPermission::requestRecordPermission([&next](bool granted) { next = granted; });
    EXPECT_EQ(next, std::optional<bool>(false));
}

TEST_F(RecordPermissionTest, WithoutAPersonToAskTheDesktopGrantsOnTheNextTurn)
{
    setStatus(QStringLiteral("0"));
    std::optional<bool> answer;
    // No handler is installed in this test, so there is nobody to ask.
    RecordPermission::requestRecordPermission([&answer](bool granted) { answer = granted; });
    // Even without a question, an undecided request is not answered before it returns, so callers
    // see the same order as with a person answering.
    EXPECT_FALSE(answer);
    ASSERT_TRUE(pumpUntil([&answer] { return answer.has_value(); }));
    EXPECT_TRUE(*answer);
    // The grant is stored too, so later requests count as decided.
    EXPECT_EQ(RecordPermission::status(), RecordPermission::Granted);
}

} // namespace
