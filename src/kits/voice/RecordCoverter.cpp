/*
 * Encodes 16-bit PCM WAV recordings to MP3 through a LAME library bound at run time. The
 * recording's bytes go to encodeCafToType, which writes them to a uniquely named work file for
 * CafToMp3; that reads the file, runs it through encodeWav block by block and saves the result.
 * cacheAsMp3 takes the same path and then stores the MP3 in the image cache. Conversions share the
 * bound functions, a set-up lock and the block observer, while an Encoder belongs to a single
 * conversion. An Encoder is used in a fixed order: set-up, encode for each block, flush,
 * writeTagInto.
 */
#include "kits/voice/RecordCoverter.h"

#include "device/WavFile.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/LazyModule.h"
#include "ui/ImageCache.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSaveFile>
#include <QUuid>
#include <QtEndian>
#include <lame/lame.h>
#include <vector>

namespace {

// The encoder's functions, from its library loaded the first time a voice
// is converted.
struct Lame {
    // decltype takes each signature from lame.h without evaluating the name, so these lines create
    // no link-time need for the library.
    decltype(&::lame_init) lame_init = nullptr;
    decltype(&::lame_set_in_samplerate) lame_set_in_samplerate = nullptr;
    decltype(&::lame_set_num_channels) lame_set_num_channels = nullptr;
    decltype(&::lame_set_mode) lame_set_mode = nullptr;
    decltype(&::lame_set_VBR) lame_set_VBR = nullptr;
    decltype(&::lame_init_params) lame_init_params = nullptr;
    decltype(&::lame_close) lame_close = nullptr;
    decltype(&::lame_encode_buffer_interleaved) lame_encode_buffer_interleaved = nullptr;
    decltype(&::lame_encode_buffer) lame_encode_buffer = nullptr;
    decltype(&::lame_get_lametag_frame) lame_get_lametag_frame = nullptr;
    decltype(&::lame_encode_flush) lame_encode_flush = nullptr;
    // True only when every pointer above was bound. Encoder checks it before its first call, so a
    // null pointer is never called.
    bool complete = false;
};

// The static is built once, even when several threads arrive together. A failed binding is
// remembered too: later conversions see complete as false and do not try again.
const Lame& lameLibrary()
{
    static const Lame library = [] {
        Lame l;
        const char* soname = "libmp3lame.so.0";
#define CRM_BIND(name) LazyModule::bind(l.name, soname, #name)
        // The macro uses one name both as the member and as the symbol to look up. The chain stops
        // at the first symbol that does not bind.
        l.complete = CRM_BIND(lame_init) && CRM_BIND(lame_set_in_samplerate) && CRM_BIND(lame_set_num_channels)
            && CRM_BIND(lame_set_mode) && CRM_BIND(lame_set_VBR) && CRM_BIND(lame_init_params)
            && CRM_BIND(lame_close) && CRM_BIND(lame_encode_buffer_interleaved) && CRM_BIND(lame_encode_buffer)
            && CRM_BIND(lame_get_lametag_frame) && CRM_BIND(lame_encode_flush);
#undef CRM_BIND
        return l;
    }();
    return library;
}

// The encoder's set-up touches tables shared by every instance.
QMutex& lameSetupMutex()
{
    static QMutex mutex;
    return mutex;
}

QMutex gObserverMutex;
RecordCoverter::BlockObserver gObserver;

void tellBlock(int frames)
{
    // The lock is held during the call, so an observer must not call setBlockObserver or start a
    // conversion itself: this mutex is not recursive and the thread would wait for itself.
    QMutexLocker lock(&gObserverMutex);
    if (gObserver)
        gObserver(frames);
}

// The encoder's worst case for a block of `samples` samples per channel.
int mp3BufferSize(int samples) { return samples * 5 / 4 + 7200; }

// One MP3 stream, owning its LAME handle from constructor to destructor. The other methods may be
// called only when isReady() is true.
class Encoder {
public:
    Encoder(int sampleRate, int channels) : channels_(channels)
    {
        if (!lame_.complete)
            return;
        QMutexLocker lock(&lameSetupMutex());
        flags_ = lame_.lame_init();
        if (!flags_)
            return;
        // The settings have to precede lame_init_params, which fixes them for the stream and
        // returns a negative value when it rejects them.
        lame_.lame_set_in_samplerate(flags_, sampleRate);
        lame_.lame_set_num_channels(flags_, channels);
        if (channels == 1)
            lame_.lame_set_mode(flags_, MONO);
        lame_.lame_set_VBR(flags_, vbr_mtrh);
        ready_ = lame_.lame_init_params(flags_) >= 0;
    }
    ~Encoder()
    {
        if (flags_)
            lame_.lame_close(flags_);
    }
    bool isReady() const { return ready_; }

    // The MP3 bytes of `frames` frames, or none on an encoder error.
    std::optional<QByteArray> encode(const char* pcm, int frames)
    {
        // A frame holds one sample per channel: 8192 stereo frames are 16384 samples, read from
        // 32768 bytes. Each sample is converted from little-endian, so neither the host's byte
        // order nor the alignment of pcm matters.
        std::vector<short> samples(size_t(frames) * channels_);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = qFromLittleEndian<qint16>(pcm + 2 * i);
        // A full block of 8192 frames gets 10240 + 7200 = 17440 bytes.
        QByteArray out(mp3BufferSize(frames), '\0');
        auto* buffer = reinterpret_cast<unsigned char*>(out.data());
        const int count = channels_ == 2
            ? lame_.lame_encode_buffer_interleaved(flags_, samples.data(), frames, buffer, int(out.size()))
            : lame_.lame_encode_buffer(flags_, samples.data(), samples.data(), frames, buffer, int(out.size()));
        // Zero is no error: LAME may hold samples back until it can fill an MP3 frame, and the
        // block then yields an empty array.
        if (count < 0)
            return std::nullopt;
        out.truncate(count);
        return out;
    }

    // Puts the encoder's information frame (frame count, encoder delay and
    // padding) in place of the blank one it began the stream with, so that a
    // player reads the clip's true length instead of an empty count.
    void writeTagInto(QByteArray& mp3)
    {
        QByteArray tag(4096, '\0');
        const size_t size = lame_.lame_get_lametag_frame(flags_, reinterpret_cast<unsigned char*>(tag.data()),
                                                   size_t(tag.size()));
        // LAME reports the size it needs when the buffer is too small, so a larger size means no
        // tag was written. In each of these cases the stream stays as it is.
        if (size == 0 || size > size_t(tag.size()) || qsizetype(size) > mp3.size())
            return;
        mp3.replace(0, qsizetype(size), tag.left(qsizetype(size)));
    }

    // Drains the samples LAME still holds. It has to follow the last encode and precede
    // writeTagInto, whose counts must cover the whole stream.
    std::optional<QByteArray> flush()
    {
        QByteArray out(mp3BufferSize(0), '\0');
        const int count = lame_.lame_encode_flush(flags_, reinterpret_cast<unsigned char*>(out.data()), int(out.size()));
        if (count < 0)
            return std::nullopt;
        out.truncate(count);
        return out;
    }

private:
    const Lame& lame_ = lameLibrary();
    lame_global_flags* flags_ = nullptr;
    int channels_;
    bool ready_ = false;
};

// The MP3 of a WAV recording; none when it is no 16-bit mono or stereo PCM
// file or the encoder fails.
std::optional<QByteArray> encodeWav(const QByteArray& wav)
{
    const std::optional<WavFile::Info> info = WavFile::parse(wav);
    if (!info || info->bitsPerSample != 16 || info->channels < 1 || info->channels > 2) {
        ZQLog(QStringLiteral("not a 16-bit PCM recording"));
        return std::nullopt;
    }
    Encoder encoder(info->sampleRate, info->channels);
    if (!encoder.isReady()) {
        ZQLog(QStringLiteral("the encoder does not take %1 Hz").arg(info->sampleRate));
        return std::nullopt;
    }
    const int frameBytes = info->channels * 2;
    // The division drops an incomplete frame at the end: 40001 bytes of stereo give 10000 frames.
    const qint64 frames = info->dataSize / frameBytes;
    QByteArray mp3;
    // 20000 frames go out as blocks of 8192, 8192 and 3616. The 64-bit position keeps the byte
    // offset from overflowing in long recordings.
    for (qint64 at = 0; at < frames; at += RecordCoverter::kBlockFrames) {
        const int block = int(qMin<qint64>(RecordCoverter::kBlockFrames, frames - at));
        tellBlock(block);
        const std::optional<QByteArray> bytes
            = encoder.encode(wav.constData() + info->dataOffset + at * frameBytes, block);
        if (!bytes)
            return std::nullopt;
        mp3 += *bytes;
    }
    tellBlock(0);
    const std::optional<QByteArray> tail = encoder.flush();
    if (!tail)
        return std::nullopt;
    mp3 += *tail;
    encoder.writeTagInto(mp3);
    return mp3;
}

QString workFile(const QString& suffix)
{
    QDir().mkpath(AppFolders::tmp());
    return QDir(AppFolders::tmp()).filePath(QStringLiteral("voice-%1.%2")
                                               .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), suffix));
}

} // namespace

std::optional<QByteArray> RecordCoverter::encodeCafToType(const QString& type, const QByteArray& data)
{
    if (type != QLatin1String("mp3"))
        return data;
    const QString cafPath = workFile(QStringLiteral("caf"));
    const QString mp3Path = workFile(QStringLiteral("mp3"));
    std::optional<QByteArray> result;
    QFile caf(cafPath);
    if (caf.open(QIODevice::WriteOnly) && caf.write(data) == data.size()) {
        // Closing flushes the buffered bytes to the file before CafToMp3 opens it by path.
        caf.close();
        result = CafToMp3(cafPath, mp3Path);
    } else {
        ZQLog(QStringLiteral("the recording could not be written for conversion"));
    }
    // Reached on success and failure alike, so neither work file stays behind.
    QFile::remove(cafPath);
    QFile::remove(mp3Path);
    return result;
}

std::optional<QByteArray> RecordCoverter::encodeFileToType(const QString& type, const QString& path)
{
    QByteArray recording;
    QFile file(path);
    if (file.open(QIODevice::ReadOnly))
        recording = file.readAll();
    return encodeCafToType(type, recording);
}

QByteArray RecordCoverter::decodeDataFromType(const QString&, const QByteArray& data) { return data; }

std::optional<QString> RecordCoverter::cacheAsMp3(const QString& path, const QString& key)
{
    const std::optional<QByteArray> mp3 = encodeFileToType(QStringLiteral("mp3"), path);
    if (!mp3)
        return std::nullopt;
    ImageCache& cache = ImageCache::sharedImageCache();
    cache.storeData(*mp3, key);
    return cache.defaultCachePathForKey(key);
}

std::optional<QByteArray> RecordCoverter::CafToMp3(const QString& cafFilePath, const QString& mp3FilePath)
{
    // The old MP3 goes first, so a conversion that fails later cannot leave it looking like the
    // new result.
    if (QFile::exists(mp3FilePath) && QFile::remove(mp3FilePath))
        ZQLog(QStringLiteral("删除"));
    QFile caf(cafFilePath);
    if (!caf.open(QIODevice::ReadOnly)) {
        ZQLog(QStringLiteral("file not found"));
        return std::nullopt;
    }
    const std::optional<QByteArray> mp3 = encodeWav(caf.readAll());
    if (!mp3)
        return std::nullopt;
    // QSaveFile puts the file in place only on commit, so a failed write leaves no partial MP3 at
    // this path.
    QSaveFile out(mp3FilePath);
    if (!out.open(QIODevice::WriteOnly) || out.write(*mp3) != mp3->size() || !out.commit()) {
        ZQLog(QStringLiteral("the MP3 file could not be written"));
        return std::nullopt;
    }
    QFile written(mp3FilePath);
    if (!written.open(QIODevice::ReadOnly))
        return std::nullopt;
    return written.readAll();
}

void RecordCoverter::setBlockObserver(BlockObserver observer)
{
    // Waits for an observer call in progress; once this returns, the previous observer is not
    // called again.
    QMutexLocker lock(&gObserverMutex);
    gObserver = std::move(observer);
}
