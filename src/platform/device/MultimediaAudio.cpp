/*
 * Plays clips for AVAudioPlayer through the separately loaded media module. The backend makes one
 * engine per clip; the engine owns the module's clip, hands calls down to it and passes its
 * callbacks up. If the module is absent, the engine still exists but has no clip, and each method
 * has an answer for that case.
 */
#include "device/MultimediaAudio.h"

#include "device/MediaModule.h"
#include "foundation/LazyModule.h"

namespace {

// A clip of the media module, or none when the module is missing (then
// nothing is prepared, as on a machine without an audio output).
class MultimediaEngine final : public AVAudioPlayer::Engine {
public:
    MultimediaEngine(const QByteArray& data, AVAudioPlayer::Format format)
    {
        if (MediaModule* module = MediaModules::media()) {
            clip_ = module->newClip(data, format == AVAudioPlayer::Format::Wav);
            // The lambda looks at `finished` when the clip ends, so a handler set after
            // construction is still called. It captures `this`, so the engine must stay at the
            // same address while it owns the clip.
            clip_->finished = [this](bool successfully) {
                if (finished) finished(successfully);
            };
            clip_->decodeError = [this](const QString& reason) {
                if (decodeError) decodeError(reason);
            };
        }
    }

    bool prepare() override { return clip_ && clip_->prepare(); }

    bool play() override
    {
        if (clip_) return clip_->play();
        // Without a clip the failure is reported from inside play(), before it returns false, so
        // the handler must cope with being called that early.
        if (finished) finished(false);
        return false;
    }

    void pause() override
    {
        if (clip_) clip_->pause();
    }

    void stop() override
    {
        if (clip_) clip_->stop();
    }

    double currentTime() const override { return clip_ ? clip_->currentTime() : position_; }

    void setCurrentTime(double seconds) override
    {
        // Remembered so that currentTime() can return the position last set when there is no clip.
        position_ = seconds;
        if (clip_) clip_->setCurrentTime(seconds);
    }

    double duration() const override { return clip_ ? clip_->duration() : 0; }

private:
    std::unique_ptr<MediaClip> clip_;
    double position_ = 0;
};

class MultimediaAudioBackend final : public AVAudioPlayer::Backend {
public:
    std::unique_ptr<AVAudioPlayer::Engine> makeEngine(const QByteArray& data, AVAudioPlayer::Format format) override
    {
        return std::make_unique<MultimediaEngine>(data, format);
    }
};

} // namespace

MediaModule* MediaModules::media()
{
    // Resolved at the first call only; a null result is kept too, so a missing module is not
    // looked up again.
    static MediaModule* module = [] {
        auto entry = reinterpret_cast<MediaModuleEntry>(LazyModule::resolve("media", CRM_MEDIA_MODULE_ENTRY));
        return entry ? entry() : nullptr;
    }();
    return module;
}

AVAudioPlayer::Backend& MultimediaAudio::backend()
{
    static MultimediaAudioBackend multimedia;
    return multimedia;
}
