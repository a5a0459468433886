/*
 * Recognises MP3 and WAV clips by their bytes and plays them through an engine made by the
 * installed backend. Both factory functions end in formatOfData(), and the constructor then asks
 * backend() for the engine and hooks its two callbacks. Those callbacks clear playing_ at once and
 * pass the news to the delegate through the event loop. Players also enter themselves in a shared
 * list, through which the audio session pauses them and tells them when an interruption ends. A
 * player without an engine is still a valid object, but play() and prepareToPlay() return false on
 * it.
 */
#include "device/AVAudioPlayer.h"

#include "device/MultimediaAudio.h"

#include <QFile>

namespace {

// Not owned. Null means that backend() falls back to QtMultimedia.
AVAudioPlayer::Backend* installedAudioBackend = nullptr;

bool hasPrefix(const QByteArray& data, qsizetype at, const char* text)
{
    const QByteArray prefix(text);
    return data.size() >= at + prefix.size() && data.mid(at, prefix.size()) == prefix;
}

// An MPEG audio frame header (MPEG 1, 2 or 2.5; layer I to III) at `at`.
bool isMpegFrameHeader(const QByteArray& data, qsizetype at)
{
    // A negative `at` is the "malformed tag" answer of afterId3Tag(), so that result can be passed
    // in unchecked.
    if (at < 0 || data.size() < at + 4)
        return false;
    const auto b1 = quint8(data.at(at));
    const auto b2 = quint8(data.at(at + 1));
    const auto b3 = quint8(data.at(at + 2));
    const int version = (b2 >> 3) & 0x3;
    const int layer = (b2 >> 1) & 0x3;
    const int bitrate = (b3 >> 4) & 0xF;
    const int sampleRate = (b3 >> 2) & 0x3;
    // Eleven set sync bits start a frame, and the other tests refuse field values that no usable
    // frame has, which keeps stray FF bytes from passing as sound. Example: FF FB 90 gives version
    // 3, layer 1, bitrate 9 and sample rate 0, so it is accepted.
    return b1 == 0xFF && (b2 & 0xE0) == 0xE0 && version != 1 && layer != 0 && bitrate != 0 && bitrate != 0xF
           && sampleRate != 3;
}

// The first byte after an ID3v2 tag (its size is four 7-bit bytes), or -1
// when the tag is malformed.
qsizetype afterId3Tag(const QByteArray& data)
{
    if (data.size() < 10)
        return -1;
    qsizetype size = 0;
    for (int i = 6; i < 10; ++i) {
        const auto b = quint8(data.at(i));
        if (b & 0x80)
            return -1;
        // Seven bits are added per byte, most significant first. Size bytes 00 00 02 01 give (2 <<
        // 7) | 1 = 257, so without a footer the sound starts at 10 + 257 = 267.
        size = (size << 7) | b;
    }
    // The stored size covers neither the 10-byte header nor the optional 10-byte footer, so both
    // are added here. The result may lie past the end of the data; isMpegFrameHeader() checks for
    // that.
    const bool footer = quint8(data.at(5)) & 0x10;
    return 10 + size + (footer ? 10 : 0);
}

Error playerError(AVAudioPlayer::ErrorCode code, const QString& description)
{
    return Error::withDescription(QString::fromLatin1(AVAudioPlayer::kErrorDomain), code, description);
}

} // namespace

void AVAudioPlayerDelegate::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool) {}
void AVAudioPlayerDelegate::audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error&) {}
void AVAudioPlayerDelegate::audioPlayerBeginInterruption(AVAudioPlayer*) {}
void AVAudioPlayerDelegate::audioPlayerEndInterruption(AVAudioPlayer*, int) {}

AVAudioPlayer::Engine::~Engine() = default;
AVAudioPlayer::Backend::~Backend() = default;

AVAudioPlayer::Format AVAudioPlayer::formatOfData(const QByteArray& data)
{
    // Bytes 4 to 7 hold the RIFF chunk size, which differs from file to file, so they are skipped.
    if (hasPrefix(data, 0, "RIFF") && hasPrefix(data, 8, "WAVE"))
        return Format::Wav;
    if (hasPrefix(data, 0, "ID3")) {
        // A tag alone is no clip: a frame must follow it.
        return isMpegFrameHeader(data, afterId3Tag(data)) ? Format::Mp3 : Format::Unknown;
    }
    return isMpegFrameHeader(data, 0) ? Format::Mp3 : Format::Unknown;
}

std::unique_ptr<AVAudioPlayer> AVAudioPlayer::initWithData(const QByteArray& data, std::optional<Error>* error)
{
    const Format format = formatOfData(data);
    if (format == Format::Unknown) {
        if (error)
            *error = playerError(UnsupportedFormat, QStringLiteral("The data is neither MP3 nor WAV audio."));
        return nullptr;
    }
    // Clears an error left in the caller's variable by an earlier attempt.
    if (error)
        error->reset();
    return std::unique_ptr<AVAudioPlayer>(new AVAudioPlayer(data, format));
}

std::unique_ptr<AVAudioPlayer> AVAudioPlayer::initWithContentsOfURL(const QUrl& url, std::optional<Error>* error)
{
    // An address with a scheme other than file: leaves the path empty and is reported as an
    // unreadable file.
    const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = playerError(UnreadableFile, QStringLiteral("The audio file cannot be read."));
        return nullptr;
    }
    return initWithData(file.readAll(), error);
}

AVAudioPlayer::AVAudioPlayer(const QByteArray& data, Format format)
    : data_(data), format_(format), engine_(backend().makeEngine(data, format))
{
    livePlayers().append(this);
    if (!engine_)
        return;
    // The engine belongs to this player and the destructor clears both callbacks, so capturing a
    // bare `this` is enough. isPlaying() is already false by the time the delegate hears of the
    // end.
    engine_->finished = [this](bool successfully) {
        playing_ = false;
        reportEnd([this, successfully](AVAudioPlayerDelegate& d) { d.audioPlayerDidFinishPlaying(this, successfully); });
    };
    engine_->decodeError = [this](const QString& reason) {
        playing_ = false;
        reportEnd([this, reason](AVAudioPlayerDelegate& d) {
            d.audioPlayerDecodeErrorDidOccur(this, playerError(DecodeFailed, reason));
        });
    };
}

void AVAudioPlayer::reportEnd(std::function<void(AVAudioPlayerDelegate&)> report)
{
    // Reports reach the delegate from the event loop, never from inside a
    // call the delegate made, and never after the player is gone.
    QPointer<AVAudioPlayer> self = this;
    QMetaObject::invokeMethod(
        this,
        [self, report = std::move(report)] {
            // The delegate is looked up at delivery, so a report goes to whichever one is set by
            // then, and is dropped if there is none.
            if (self && self->delegate_)
                report(*self->delegate_);
        },
        Qt::QueuedConnection);
}

AVAudioPlayer::~AVAudioPlayer()
{
    // The entry can still be found here because a QPointer turns null in ~QObject, which runs
    // after this body.
    livePlayers().removeAll(this);
    if (engine_) {
        // Cleared before stop(), so that nothing the engine does while stopping can call back into
        // a player being destroyed.
        engine_->finished = nullptr;
        engine_->decodeError = nullptr;
        engine_->stop();
    }
}

QList<QPointer<AVAudioPlayer>>& AVAudioPlayer::livePlayers()
{
    static QList<QPointer<AVAudioPlayer>> players;
    return players;
}

bool AVAudioPlayer::prepareToPlay() { return engine_ && engine_->prepare(); }

bool AVAudioPlayer::play()
{
    if (!engine_)
        return false;
    if (playing_)
        return true;
    // Starting again by hand settles a pending interruption: interruptionEnded() will then not
    // tell the delegate to consider resuming.
    interrupted_ = false;
    // This assignment would overwrite a false set by `finished` during the call, which is why an
    // engine must not report from inside play().
    playing_ = engine_->play();
    return playing_;
}

void AVAudioPlayer::pause()
{
    if (engine_ && playing_)
        engine_->pause();
    playing_ = false;
}

void AVAudioPlayer::stop()
{
    if (engine_ && playing_)
        engine_->stop();
    playing_ = false;
}

bool AVAudioPlayer::isPlaying() const { return playing_; }
double AVAudioPlayer::currentTime() const { return engine_ ? engine_->currentTime() : 0; }
void AVAudioPlayer::setCurrentTime(double seconds)
{
    // A negative position becomes 0, so -2.5 rewinds to the start. The upper end is left to the
    // engine.
    if (engine_)
        engine_->setCurrentTime(qMax(0.0, seconds));
}
double AVAudioPlayer::duration() const { return engine_ ? engine_->duration() : 0; }
AVAudioPlayer::Format AVAudioPlayer::format() const { return format_; }
QByteArray AVAudioPlayer::data() const { return data_; }
AVAudioPlayerDelegate* AVAudioPlayer::delegate() const { return delegate_; }
void AVAudioPlayer::setDelegate(AVAudioPlayerDelegate* delegate) { delegate_ = delegate; }

void AVAudioPlayer::interruptionBegan()
{
    if (!playing_)
        return;
    pause();
    interrupted_ = true;
    // Told last, when isPlaying() is already false; nothing here touches the player afterwards, so
    // the delegate may release it.
    if (delegate_)
        delegate_->audioPlayerBeginInterruption(this);
}

void AVAudioPlayer::interruptionEnded(int options)
{
    if (!interrupted_)
        return;
    // Cleared before the delegate is told, so it may call play() from there, and a second end
    // without a new interruption does nothing.
    interrupted_ = false;
    if (delegate_)
        delegate_->audioPlayerEndInterruption(this, options);
}

// Players that exist keep the engine they were built with; a change of backend affects those made
// later.
void AVAudioPlayer::setBackend(Backend* backend) { installedAudioBackend = backend; }

AVAudioPlayer::Backend& AVAudioPlayer::backend()
{
    return installedAudioBackend ? *installedAudioBackend : MultimediaAudio::backend();
}
