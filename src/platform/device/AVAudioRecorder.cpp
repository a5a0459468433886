/*
 * Collects captured PCM in memory and writes it out as one WAV file when the recording stops. The
 * input source calls captured() on its own thread, while the rest runs on the main thread; mutex_
 * guards the sound and the two state flags they share. started_ spans a whole recording including
 * its pauses, and recording_ tells whether arriving sound is kept. The source is opened once by
 * prepareToRecord() and reused for later recordings.
 */
#include "device/AVAudioRecorder.h"

#include "device/AudioInput.h"
#include "device/WavFile.h"
#include "foundation/Dispatch.h"
#include "foundation/PrivateFile.h"

#include <QFile>
#include <QPointer>

void AVAudioRecorderDelegate::audioRecorderDidFinishRecording(AVAudioRecorder*, bool) {}

std::unique_ptr<AVAudioRecorder> AVAudioRecorder::initWithURL(const QUrl& url, const Settings& settings,
                                                              std::optional<Error>* error)
{
    if (error)
        error->reset();
    const QString path = url.isLocalFile() ? url.toLocalFile() : (url.scheme().isEmpty() ? url.path() : QString());
    if (path.isEmpty()) {
        if (error)
            *error = Error::withDescription(QString::fromLatin1(kErrorDomain), NotAFile,
                                            QStringLiteral("录音文件必须是本地文件"));
        return nullptr;
    }
    if (settings.formatID != 0x6C70636D || settings.sampleRate <= 0 || settings.numberOfChannels < 1
        || settings.numberOfChannels > 8) {
        if (error)
            *error = Error::withDescription(QString::fromLatin1(kErrorDomain), UnsupportedSettings,
                                            QStringLiteral("不支持的录音格式"));
        return nullptr;
    }
    return std::unique_ptr<AVAudioRecorder>(new AVAudioRecorder(path, settings));
}

AVAudioRecorder::AVAudioRecorder(const QString& path, const Settings& settings)
    : path_(path), url_(QUrl::fromLocalFile(path)), settings_(settings)
{
}

AVAudioRecorder::~AVAudioRecorder()
{
    // The source is stopped first, so no capture call is running when the callback that holds a
    // bare pointer to this recorder is cleared. Sound not yet written by stop() is lost.
    if (source_) {
        source_->stop();
        source_->captured = nullptr;
    }
}

bool AVAudioRecorder::prepareToRecord()
{
    if (!source_) {
        source_ = AudioInput::backend().openSource(int(settings_.sampleRate), settings_.numberOfChannels);
        if (!source_)
            return false;
        AVAudioRecorder* self = this;
        source_->captured = [self](const QByteArray& pcm) { self->captured(pcm); };
    }
    QMutexLocker lock(&mutex_);
    // While a recording is under way, paused or not, the file is left alone. After stop() started_
    // is false, so preparing again replaces the finished clip with an empty one.
    if (started_)
        return true;
    // An empty clip until the first stop, so the file is there from now on.
    return PrivateFile::write(path_, WavFile::encode({}, int(settings_.sampleRate), settings_.numberOfChannels));
}

bool AVAudioRecorder::record()
{
    if (!prepareToRecord())
        return false;
    {
        QMutexLocker lock(&mutex_);
        if (recording_)
            return true;
        // A resume after pause() skips this and appends to the sound already held.
        if (!started_) {
            pcm_.clear();
            lastRun_.clear();
            started_ = true;
        }
        // Set before the source starts, because captured() drops whatever arrives while it is
        // false and the first run would be lost.
        recording_ = true;
    }
    // The source keeps running through a pause, so a resume does not start it again.
    if (!sourceRunning_)
        sourceRunning_ = source_->start();
    if (!sourceRunning_) {
        QMutexLocker lock(&mutex_);
        recording_ = false;
        started_ = false;
    }
    return sourceRunning_;
}

void AVAudioRecorder::pause()
{
    QMutexLocker lock(&mutex_);
    // Just the flag changes: the source goes on delivering and captured() throws the sound away,
    // which leaves no gap in the clip.
    recording_ = false;
}

void AVAudioRecorder::stop()
{
    {
        QMutexLocker lock(&mutex_);
        // Without a recording under way nothing is written and the delegate hears nothing.
        if (!started_)
            return;
        recording_ = false;
    }
    // Called without the lock: the source has to let a running captured() call finish, and that
    // call may be waiting for mutex_. A last run delivered now is dropped, as recording_ is
    // already false.
    if (source_ && sourceRunning_)
        source_->stop();
    sourceRunning_ = false;
    const bool written = writeFile();
    {
        QMutexLocker lock(&mutex_);
        started_ = false;
    }
    QPointer<AVAudioRecorder> self(this);
    Dispatch::async(this, [self, written] {
        if (self && self->delegate_)
            self->delegate_->audioRecorderDidFinishRecording(self, written);
    });
}

bool AVAudioRecorder::writeFile()
{
    QByteArray pcm;
    {
        QMutexLocker lock(&mutex_);
        // The copy shares its bytes, so the lock is held briefly and the encoding and disk write
        // happen outside it.
        pcm = pcm_;
    }
    return PrivateFile::write(path_, WavFile::encode(pcm, int(settings_.sampleRate), settings_.numberOfChannels));
}

bool AVAudioRecorder::deleteRecording()
{
    if (isRecording())
        return false;
    // A file that is already gone counts as deleted.
    return !QFile::exists(path_) || QFile::remove(path_);
}

bool AVAudioRecorder::isRecording() const
{
    QMutexLocker lock(&mutex_);
    return recording_;
}

double AVAudioRecorder::currentTime() const
{
    QMutexLocker lock(&mutex_);
    if (!started_)
        return 0;
    const qint64 frameBytes = qint64(settings_.numberOfChannels) * 2;
    // Two bytes per sample: in stereo a frame is 4 bytes, so 176400 bytes are 44100 frames, or 1
    // second at 44100 Hz.
    return double(pcm_.size() / frameBytes) / settings_.sampleRate;
}

QUrl AVAudioRecorder::url() const { return url_; }
const AVAudioRecorder::Settings& AVAudioRecorder::settings() const { return settings_; }

void AVAudioRecorder::setMeteringEnabled(bool enabled) { metering_ = enabled; }
bool AVAudioRecorder::isMeteringEnabled() const { return metering_; }

void AVAudioRecorder::updateMeters()
{
    // Emptied first, so with metering off, or for a channel out of range, the getters fall back to
    // -160.
    peaks_.clear();
    averages_.clear();
    if (!metering_)
        return;
    QByteArray run;
    {
        QMutexLocker lock(&mutex_);
        run = lastRun_;
    }
    for (int channel = 0; channel < settings_.numberOfChannels; ++channel) {
        const AudioInput::Power power = AudioInput::powerOf(run, settings_.numberOfChannels, channel);
        peaks_.append(power.peak);
        averages_.append(power.average);
    }
}

double AVAudioRecorder::peakPowerForChannel(int channel) const { return peaks_.value(channel, -160); }
double AVAudioRecorder::averagePowerForChannel(int channel) const { return averages_.value(channel, -160); }

AVAudioRecorderDelegate* AVAudioRecorder::delegate() const { return delegate_; }
void AVAudioRecorder::setDelegate(AVAudioRecorderDelegate* delegate) { delegate_ = delegate; }

void AVAudioRecorder::captured(const QByteArray& pcm)
{
    QMutexLocker lock(&mutex_);
    if (!recording_)
        return;
    const qsizetype frameBytes = qsizetype(settings_.numberOfChannels) * 2;
    // A partial frame at the end is cut off, or the channels of all later sound would be shifted.
    // In stereo a run of 10 bytes keeps 8.
    const QByteArray whole = pcm.left(pcm.size() - pcm.size() % frameBytes);
    pcm_.append(whole);
    // Replaced even by an empty run, after which the meters read silence.
    lastRun_ = whole;
}
