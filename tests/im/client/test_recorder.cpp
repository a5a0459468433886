/*
 * Recording is driven by a scripted input in place of a microphone. The tests feed bytes, the
 * recorder collects them in buffers of 1600 bytes, and full buffers arrive as chunks in a queue
 * that the client shares with its encode operation. A buffer goes back to the stream after its
 * chunk is taken, which the enqueue counter makes visible. The input backend and the audio session
 * are process-wide, so the fixture sets them up before each test and restores them afterwards.
 */
#include "CrmTest.h"
#include "device/AVAudioSession.h"
#include "device/ScriptedAudioInput.h"
#include "im/client/Mp3EncodeClient.h"
#include "im/client/Mp3EncodeOperation.h"
#include "im/client/Recorder.h"

#include <QThread>
#include <thread>

namespace {

// Bytes 0, 1, 2, ... so a test sees the order they were captured in.
QByteArray counting(int size, int from = 0)
{
    // Byte i holds (from + i) * 7 modulo 256, so the values run 0, 7, 14 up to 252 and go on with
    // 3. `from` continues an earlier run: counting(800) followed by counting(800, 800) equals
    // counting(1600).
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(((from + i) * 7) & 0xFF);
    return bytes;
}

class RecorderTest : public CrmTest {
protected:
    void SetUp() override
    {
        CrmTest::SetUp();
        // The session is a singleton, and a test that starts recording leaves it active, so it is
        // reset on both sides of a test.
        AVAudioSession::sharedInstance().resetForTesting();
        AudioInput::setBackend(&input_);
    }
    void TearDown() override
    {
        // The backend is a pointer to this fixture's member and must be withdrawn before the
        // fixture is destroyed.
        AudioInput::setBackend(nullptr);
        AVAudioSession::sharedInstance().resetForTesting();
        CrmTest::TearDown();
    }

    static QByteArray joined(const QList<QByteArray>& chunks)
    {
        QByteArray all;
        for (const QByteArray& chunk : chunks)
            all += chunk;
        return all;
    }

    // Two hardware channels by default, so a 16-bit frame takes 4 bytes and a full buffer of 1600
    // bytes holds 400 frames, or 25 ms at 16000 Hz.
    ScriptedAudioInput input_{2};
};

TEST_F(RecorderTest, TheFormatFollowsTheHardwareChannels)
{
    const struct {
        int channels;
        quint32 bytesPerFrame;
    } cases[] = {{1, 2}, {2, 4}};
    // The channel count is set before the recorder is asked for its format. A frame is channels *
    // 2 bytes, and with one frame per packet the packet has the same size.
    for (const auto& c : cases) {
        input_.setHardwareInputChannels(c.channels);
        Recorder recorder;
        recorder.setupAudioFormat(kAudioFormatLinearPCM, 16000);
        const AudioStreamBasicDescription& f = recorder.recordFormat();
        EXPECT_EQ(f.mSampleRate, 16000.0) << c.channels;
        EXPECT_EQ(f.mFormatID, kAudioFormatLinearPCM);
        EXPECT_EQ(f.mFormatFlags, 12u);
        EXPECT_EQ(f.mBitsPerChannel, 16u);
        EXPECT_EQ(f.mChannelsPerFrame, quint32(c.channels));
        EXPECT_EQ(f.mBytesPerFrame, c.bytesPerFrame);
        EXPECT_EQ(f.mBytesPerPacket, c.bytesPerFrame);
        EXPECT_EQ(f.mFramesPerPacket, 1u);
        EXPECT_EQ(f.mReserved, 0u);
    }
}

// The first call fills in the PCM layout so that the second can show it being cleared: the flags
// and sizes must return to 0 instead of keeping the PCM values.
TEST_F(RecorderTest, AnotherFormatGetsOnlyItsRateChannelsAndId)
{
    Recorder recorder;
    recorder.setupAudioFormat(kAudioFormatLinearPCM, 16000);
    recorder.setupAudioFormat(0x61616320, 8000);
    const AudioStreamBasicDescription& f = recorder.recordFormat();
    EXPECT_EQ(f.mSampleRate, 8000.0);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    EXPECT_EQ(f.mFormatID, 0x61616320u);
    EXPECT_EQ(f.mFormatFlags, 0u);
    EXPECT_EQ(f.mBytesPerFrame, 0u);
    EXPECT_EQ(f.mBitsPerChannel, 0u);
}

TEST_F(RecorderTest, StartingActivatesTheSessionForPlayAndRecordWithThreeBuffers)
{
    Mp3EncodeClient client;
    client.start();
    EXPECT_TRUE(client.recorder().isRecording());
    EXPECT_TRUE(AVAudioSession::sharedInstance().isActive());
    EXPECT_EQ(AVAudioSession::sharedInstance().category(), AVAudioSession::Category::PlayAndRecord);
    const auto stream = input_.lastStream();
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->sampleRate(), 16000);
    EXPECT_EQ(stream->channels(), 2);
    // The three buffers are handed over at the start; later tests count upwards from this 3.
    EXPECT_EQ(stream->enqueuedCount(), 3);
    client.stop();
    // The session stays active after a stop.
    EXPECT_TRUE(AVAudioSession::sharedInstance().isActive());
}

// A stop without a start must leave the queued chunk alone, open no stream and not activate the
// session.
TEST_F(RecorderTest, StoppingAnIdleRecorderChangesNothing)
{
    Mp3EncodeClient client;
    client.recordingQueue()->append(QByteArray("kept"));
    client.recorder().stopRecording();
    EXPECT_FALSE(client.recorder().isRecording());
    EXPECT_EQ(client.recordingQueue()->chunks(), QList<QByteArray>{QByteArray("kept")});
    EXPECT_TRUE(input_.streams().isEmpty());
    EXPECT_FALSE(AVAudioSession::sharedInstance().isActive());
}

TEST_F(RecorderTest, ChunksOfAtMost1600BytesInCaptureOrder)
{
    Mp3EncodeClient client;
    client.start();
    // 5000 bytes are three full buffers and 200 bytes over. Fed 1000 at a time, the first buffer
    // fills up in the middle of the second run, so data has to be split across buffers without
    // loss.
    const QByteArray sound = counting(5000);
    // Runs of whole frames that do not line up with the buffers.
    for (int at = 0; at < sound.size(); at += 1000)
        input_.feed(sound.mid(at, 1000));
    client.stop();
    const QList<QByteArray> chunks = client.recordingQueue()->chunks();
    ASSERT_EQ(chunks.size(), 3);
    for (const QByteArray& chunk : chunks)
        EXPECT_LE(chunk.size(), Recorder::kBufferBytes);
    // The last 200 bytes were still in a buffer when the stop came.
    EXPECT_EQ(joined(chunks), sound.left(4800));
}

TEST_F(RecorderTest, ASecondStartEmptiesTheList)
{
    Mp3EncodeClient client;
    client.start();
    input_.feed(counting(3200));
    client.stop();
    ASSERT_EQ(client.recordingQueue()->count(), 2);
    client.start();
    EXPECT_EQ(client.recordingQueue()->count(), 0);
    // The different starting value sets this chunk apart from those of the first recording.
    input_.feed(counting(1600, 9));
    client.stop();
    EXPECT_EQ(client.recordingQueue()->chunks(), QList<QByteArray>{counting(1600, 9)});
}

// The second start falls between two halves of one buffer. Had it opened a new stream or reset the
// buffers, the 800 bytes already captured would be missing from the single chunk expected at the
// end. The recorder is used without a client here, so the test supplies the queue itself.
TEST_F(RecorderTest, StartWhileRecordingDoesNothing)
{
    Recorder recorder;
    auto chunks = std::make_shared<RecordChunks>();
    recorder.setRecordQueue(chunks);
    recorder.startRecording();
    input_.feed(counting(800));
    recorder.startRecording();
    EXPECT_EQ(input_.streams().size(), 1);
    EXPECT_EQ(input_.lastStream()->enqueuedCount(), 3);
    input_.feed(counting(800, 800));
    recorder.stopRecording();
    // The half-filled buffer was not thrown away by the second start.
    EXPECT_EQ(chunks->chunks(), QList<QByteArray>{counting(1600)});
}

TEST_F(RecorderTest, StopKeepsTheListAndMarksTheOperationStopped)
{
    Mp3EncodeClient client;
    client.start();
    const auto operation = client.mp3EncodeOperation();
    ASSERT_TRUE(operation);
    // This compares the pointers: the operation works on the client's own queue, not on a copy of
    // its chunks.
    EXPECT_EQ(operation->recordQueue(), client.recordingQueue());
    EXPECT_TRUE(operation->filePath().isEmpty());
    input_.feed(counting(3200));
    const QList<QByteArray> before = client.recordingQueue()->chunks();
    // setToStopped() is read here for the value it returns, which is false while recording and
    // true once the client has stopped.
    EXPECT_FALSE(operation->setToStopped());
    client.stop();
    EXPECT_TRUE(operation->setToStopped());
    EXPECT_EQ(client.recordingQueue()->chunks(), before);
    EXPECT_FALSE(client.recorder().isRecording());
}

TEST_F(RecorderTest, EachStartRunsANewOperationAndLetsTheOldOneGo)
{
    Mp3EncodeClient client;
    client.setFilePath(QStringLiteral("/tmp/voice.mp3"));
    client.start();
    // A weak pointer, so that the test itself does not keep the first operation alive and the
    // expiry check below tells whether the client has let go of it.
    const std::weak_ptr<Mp3EncodeOperation> first = client.mp3EncodeOperation();
    client.waitForOperations();
    // The operation finishes without waiting for the recording to be stopped, and the client still
    // holds it until the next start.
    EXPECT_TRUE(first.lock()->isFinished());
    client.stop();
    client.start();
    client.waitForOperations();
    const auto second = client.mp3EncodeOperation();
    EXPECT_TRUE(first.expired());
    EXPECT_TRUE(second->isFinished());
    // Finished and stopped are separate states: this operation has run to its end, but the client
    // has not been stopped since the second start.
    EXPECT_FALSE(second->setToStopped());
    // The client never hands its file path on.
    EXPECT_TRUE(second->filePath().isEmpty());
    EXPECT_EQ(client.filePath(), QStringLiteral("/tmp/voice.mp3"));
    client.stop();
}

TEST_F(RecorderTest, ABufferWithoutPacketsIsNeitherAppendedNorEnqueuedAgain)
{
    Mp3EncodeClient client;
    client.start();
    const auto stream = input_.lastStream();
    input_.deliverEmpty();
    EXPECT_EQ(client.recordingQueue()->count(), 0);
    // An empty delivery takes its buffer out of circulation, so the count stays at the three from
    // the start.
    EXPECT_EQ(stream->enqueuedCount(), 3);
    // Two buffers still circulate.
    input_.feed(counting(1600 * 4));
    EXPECT_EQ(client.recordingQueue()->count(), 4);
    // Four full buffers were taken and handed back by the remaining two: 3 + 4 = 7.
    EXPECT_EQ(stream->enqueuedCount(), 7);
    client.stop();
}

TEST_F(RecorderTest, ABufferDeliveredAfterTheStopIsNeitherAppendedNorEnqueuedAgain)
{
    Mp3EncodeClient client;
    client.start();
    const auto stream = input_.lastStream();
    input_.feed(counting(1600));
    ASSERT_EQ(client.recordingQueue()->count(), 1);
    // Read after the first chunk, so the count already includes that buffer's return and a further
    // one would be noticed.
    const int enqueued = stream->enqueuedCount();
    // The fake delivers this data during the stop itself, when the recorder must no longer accept
    // it. Its pattern starts at another value, so it could not pass for the chunk already queued.
    input_.setDeliveryOnStop(counting(1600, 5));
    client.stop();
    EXPECT_EQ(client.recordingQueue()->chunks(), QList<QByteArray>{counting(1600)});
    EXPECT_EQ(stream->enqueuedCount(), enqueued);
    EXPECT_FALSE(stream->isRunning());
}

// One thread appends while another reads. Each list read must hold whole chunks of 1600 bytes,
// however the two interleave.
TEST_F(RecorderTest, CaptureOnTheAudioThreadWhileTheOwnerReadsTheList)
{
    Mp3EncodeClient client;
    client.start();
    std::atomic<bool> done{false};
    std::thread audio([this, &done] {
        for (int i = 0; i < 400; ++i)
            input_.feed(counting(1600, i));
        done = true;
    });
    int reads = 0;
    while (!done) {
        for (const QByteArray& chunk : client.recordingQueue()->chunks())
            ASSERT_EQ(chunk.size(), 1600);
        ++reads;
    }
    // Joining before the stop ensures that all 400 buffers were fed, so the final count is exact.
    audio.join();
    client.stop();
    ASSERT_EQ(client.recordingQueue()->count(), 400);
    // The starting value rises with each buffer, so the last chunk shows that the order survived
    // the concurrent reads.
    EXPECT_EQ(client.recordingQueue()->chunks().last(), counting(1600, 399));
    EXPECT_GT(reads, 0);
}

TEST_F(RecorderTest, WithoutAnInputDeviceNothingRecords)
{
    input_.setNoDevice(true);
    Mp3EncodeClient client;
    client.start();
    EXPECT_FALSE(client.recorder().isRecording());
    client.stop();
    // A start that fails to record still creates an operation, and the stop must mark it stopped
    // even though the recorder was idle.
    EXPECT_TRUE(client.mp3EncodeOperation()->setToStopped());
    EXPECT_EQ(client.recordingQueue()->count(), 0);
}

} // namespace
