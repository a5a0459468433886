/*
 * Synthesised WAV recordings are converted to MP3 and the result is checked from outside. A tone
 * of known length goes through RecordCoverter, and a small frame parser measures how long the MP3
 * plays, so no decoder is needed. A block observer shows how many frames go to the encoder at a
 * time, and the temporary folder is inspected for leftovers. The observer is shared by all
 * conversions, so the fixture removes it after each test.
 */
#include "CrmTest.h"
#include "MappedOnThreads.h"
#include "device/WavFile.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "kits/voice/RecordCoverter.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QtEndian>
#include <cmath>

namespace {

// `seconds` of a 440 Hz tone as 16-bit PCM WAV.
QByteArray toneWav(double seconds, int rate, int channels)
{
    // Rounding matters for the block counts expected below: 0.5 s at 11025 Hz is 5512.5 and
    // becomes 5513 frames.
    const int frames = int(std::lround(seconds * rate));
    QByteArray pcm(frames * channels * 2, '\0');
    auto* data = reinterpret_cast<uchar*>(pcm.data());
    for (int frame = 0; frame < frames; ++frame) {
        // The peak of 12000 stays well inside the 16-bit range, so the tone does not clip. Each
        // channel gets the same sample; in stereo, channel 1 of frame 3 lands at byte 2 * (3 * 2 +
        // 1) = 14.
        const auto sample = qint16(std::lround(12000 * std::sin(6.283185307179586 * 440 * frame / rate)));
        for (int channel = 0; channel < channels; ++channel)
            qToLittleEndian(sample, data + 2 * (frame * channels + channel));
    }
    return WavFile::encode(pcm, rate, channels);
}

// The playing time of an MP3, read from its frame headers: the sound frames
// (the encoder's information frame, "Xing" or "Info", carries none) less the
// encoder's delay and padding that its information frame records. Negative
// when the bytes are no clean run of frames.
double mp3Seconds(const QByteArray& mp3)
{
    static const int kBitrates[2][15] = {
        {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},   // MPEG-1
        {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},       // MPEG-2 and 2.5
    };
    // Indexed by the two version bits of the header. Row 1 is the reserved version, which is
    // refused before the table is read.
    static const int kRates[4][3] = {{11025, 12000, 8000}, {0, 0, 0}, {22050, 24000, 16000}, {44100, 48000, 32000}};
    const auto* b = reinterpret_cast<const uchar*>(mp3.constData());
    qint64 samples = 0;
    int rate = 0;
    qsizetype at = 0;
    // Fewer than four bytes left at the end cannot hold a header and are ignored.
    while (at + 4 <= mp3.size()) {
        if (b[at] != 0xFF || (b[at + 1] & 0xE0) != 0xE0)
            return -1;
        const int version = (b[at + 1] >> 3) & 3;   // 0: 2.5, 2: 2, 3: 1
        const int bitrateIndex = b[at + 2] >> 4;
        const int rateIndex = (b[at + 2] >> 2) & 3;
        const int padding = (b[at + 2] >> 1) & 1;
        // These checks also protect the lookups: bitrate index 15 and rate index 3 lie outside the
        // tables, and version 1 would give a rate of 0 to divide by.
        if (version == 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
            return -1;
        rate = kRates[version][rateIndex];
        const int bitrate = kBitrates[version == 3 ? 0 : 1][bitrateIndex] * 1000;
        const int perFrame = version == 3 ? 1152 : 576;
        // Multiplying before dividing keeps the integer result exact enough: 1152 / 8 * 128000 /
        // 44100 gives 417 bytes, plus one if the padding bit is set. A wrong length would make the
        // next header check fail.
        const int length = perFrame / 8 * bitrate / rate + padding;
        const QByteArray frame = mp3.mid(at, length);
        // The id is searched for in the whole frame, as its offset varies with version and channel
        // count.
        qsizetype tag = frame.indexOf("Xing");
        if (tag < 0)
            tag = frame.indexOf("Info");
        if (tag < 0) {
            samples += perFrame;
        } else {
            // After the id: flags, then frames, bytes, table and quality as
            // the flags say, then the encoder's 21 bytes before delay and padding.
            const quint32 flags = qFromBigEndian<quint32>(b + at + tag + 4);
            qsizetype field = tag + 8;
            // With all four flags set the optional fields take 4 + 4 + 100 + 4 = 112 bytes, so
            // delay and padding begin at tag + 8 + 112 + 21 = tag + 141.
            field += (flags & 1 ? 4 : 0) + (flags & 2 ? 4 : 0) + (flags & 4 ? 100 : 0) + (flags & 8 ? 4 : 0);
            field += 21;
            if (field + 3 <= frame.size()) {
                const auto* d = b + at + field;
                // Two 12-bit numbers share three bytes: 24 05 76 in hex reads as a delay of 0x240
                // = 576 and a padding of 0x576 = 1398 samples.
                samples -= (d[0] << 4) | (d[1] >> 4);
                samples -= ((d[1] & 0x0F) << 8) | d[2];
            }
        }
        at += length;
    }
    // Empty input never sets the rate and gives 0 seconds, not the negative error value.
    return rate ? double(samples) / rate : 0;
}

class RecordCoverterTest : public CrmTest {
protected:
    void TearDown() override
    {
        // Observers set by the tests capture a local list by reference, so one left installed
        // would write to a list that is gone.
        RecordCoverter::setBlockObserver(nullptr);
        CrmTest::TearDown();
    }
    static QStringList workFiles()
    {
        return QDir(AppFolders::tmp()).entryList(QDir::Files | QDir::NoDotAndDotDot);
    }
};

TEST_F(RecordCoverterTest, OneSecondOfStereoGoesInTwoBlocksThenTheFlush)
{
    QList<int> blocks;
    RecordCoverter::setBlockObserver([&blocks](int frames) { blocks << frames; });
    const std::optional<QByteArray> mp3 = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), toneWav(1.0, 11025, 2));
    ASSERT_TRUE(mp3);
    // 8192 + 2833 = 11025 frames, one second at this rate; the closing 0 is the flush.
    EXPECT_EQ(blocks, (QList<int>{8192, 2833, 0}));
    // An MP3 frame at 11025 Hz lasts 576 / 11025 = 0.052 s, so the tolerance is just under two
    // frames.
    EXPECT_NEAR(mp3Seconds(*mp3), 1.0, 0.1);
}

TEST_F(RecordCoverterTest, TwoSecondsOfToneLastTwoSecondsByTheFrameHeaders)
{
    const struct {
        int rate;
        int channels;
    } cases[] = {{11025, 2}, {16000, 1}};
    for (const auto& c : cases) {
        const std::optional<QByteArray> mp3
            = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), toneWav(2.0, c.rate, c.channels));
        ASSERT_TRUE(mp3) << c.rate;
        EXPECT_NEAR(mp3Seconds(*mp3), 2.0, 0.1) << c.rate;
    }
}

TEST_F(RecordCoverterTest, StartsAtTheDataChunkWhereverItIs)
{
    // The extra chunk goes in at byte 36, in front of "data", and pushes the samples back by 12
    // bytes. Its literal is split so that "abcd" is not read as part of the hex escape, and its
    // length is given because it contains zero bytes.
    const QByteArray plain = toneWav(0.5, 11025, 2);
    // An extra chunk before "data" moves the samples; they must be found.
    QByteArray moved = plain.left(36) + QByteArray("LIST\x04\x00\x00\x00" "abcd", 12) + plain.mid(36);
    QList<int> blocks;
    RecordCoverter::setBlockObserver([&blocks](int frames) { blocks << frames; });
    const std::optional<QByteArray> fromPlain = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), plain);
    const std::optional<QByteArray> fromMoved = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), moved);
    ASSERT_TRUE(fromPlain && fromMoved);
    EXPECT_EQ(*fromPlain, *fromMoved);
    // 5513 frames fit in one block, so each of the two conversions reports that block and then its
    // flush.
    EXPECT_EQ(blocks, (QList<int>{5513, 0, 5513, 0}));
}

// Type names are matched by case, so "MP3" is passed through like an unknown type. Comparing the
// constData() pointers proves that the same buffer comes back, not merely equal bytes.
TEST_F(RecordCoverterTest, OtherTypesAndDecodingGiveTheSameDataBack)
{
    const QByteArray data = toneWav(0.1, 11025, 2);
    for (const QString& type : {QStringLiteral("caf"), QStringLiteral("MP3"), QString()}) {
        const std::optional<QByteArray> same = RecordCoverter::encodeCafToType(type, data);
        ASSERT_TRUE(same) << type.toStdString();
        EXPECT_EQ(same->constData(), data.constData()) << type.toStdString();
        EXPECT_EQ(RecordCoverter::decodeDataFromType(type, data).constData(), data.constData());
    }
    EXPECT_TRUE(workFiles().isEmpty());
}

TEST_F(RecordCoverterTest, WhatIsNoSixteenBitRecordingFailsAndAnEmptyOneGivesTheFlushAlone)
{
    QByteArray eightBit = toneWav(0.1, 11025, 1);
    // Byte 34 is the low byte of the bits-per-sample field, so the header now claims 8 bits while
    // the rest stays as encoded.
    eightBit[34] = 8;
    const struct {
        const char* what;
        QByteArray data;
        bool converts;
    } cases[] = {
        {"no WAV", QByteArray("not a recording at all"), false},
        {"8-bit", eightBit, false},
        {"four channels", WavFile::encode(QByteArray(64, '\0'), 11025, 4), false},
        {"no frames", WavFile::encode({}, 11025, 2), true},
    };
    // The recording without frames has a valid header and therefore converts. The work folder must
    // be empty after failures too.
    for (const auto& c : cases) {
        const std::optional<QByteArray> mp3 = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), c.data);
        EXPECT_EQ(mp3.has_value(), c.converts) << c.what;
        EXPECT_TRUE(workFiles().isEmpty()) << c.what;
    }
}

// The old MP3 at the target path must be gone although the conversion fails, so a caller cannot
// take it for the new result.
TEST_F(RecordCoverterTest, AMissingRecordingLeavesNoMp3Behind)
{
    const QString mp3Path = QDir(dataFolder()).filePath(QStringLiteral("old.mp3"));
    QFile old(mp3Path);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    DebugLog::clearCaptured();
    EXPECT_FALSE(RecordCoverter::CafToMp3(QDir(dataFolder()).filePath(QStringLiteral("none.caf")), mp3Path));
    EXPECT_FALSE(QFile::exists(mp3Path));
    const QString log = DebugLog::capturedLines().join(QLatin1Char('\n'));
    EXPECT_TRUE(log.contains(QStringLiteral("删除")));
    EXPECT_TRUE(log.contains(QStringLiteral("file not found")));
}

TEST_F(RecordCoverterTest, ASecondConversionReplacesNothingAndTwoThreadsConvertAtOnce)
{
    const QByteArray first = toneWav(1.5, 11025, 2);
    const QByteArray second = toneWav(0.7, 11025, 2);
    const std::optional<QByteArray> alone1 = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), first);
    const std::optional<QByteArray> alone2 = RecordCoverter::encodeCafToType(QStringLiteral("mp3"), second);
    ASSERT_TRUE(alone1 && alone2);
    // The two results must differ, or a mix-up between the threads below would go unnoticed.
    EXPECT_NE(*alone1, *alone2);
    for (int round = 0; round < 3; ++round) {
        // Both conversions run at once and must match the results made alone; work files or
        // encoder state shared between them would show up here. Repeating it gives the threads
        // more chances to overlap.
        const QList<std::optional<QByteArray>> both = mappedOnThreads(QList<QByteArray>{first, second}, [](const QByteArray& wav) {
            return RecordCoverter::encodeCafToType(QStringLiteral("mp3"), wav);
        });
        EXPECT_EQ(both.at(0), alone1);
        EXPECT_EQ(both.at(1), alone2);
    }
    EXPECT_TRUE(workFiles().isEmpty());
}

} // namespace
