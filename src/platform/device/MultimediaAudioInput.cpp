/*
 * Provides recording sources from the media module's captures. The backend asks the module for a
 * capture and wraps it in a source, which owns it and forwards its PCM data; a missing module or
 * input device yields an empty pointer instead of a source.
 */
#include "device/MultimediaAudioInput.h"

#include "device/AudioInput.h"
#include "device/MediaModule.h"

namespace {

// A capture of the media module seen as an input source.
class MultimediaSource final : public AudioInputSource {
public:
    // The capture must not be null, as it is used at once; openSource() checks this first.
    explicit MultimediaSource(std::unique_ptr<MediaCapture> capture) : capture_(std::move(capture))
    {
        capture_->captured = [this](const QByteArray& pcm) {
            if (captured) captured(pcm);
        };
    }
    // The PCM callback runs on the capture's own thread and uses `this`. stop() returns only when
    // no callback is running or will follow, so the members can then be destroyed.
    ~MultimediaSource() override { capture_->stop(); }

    bool start() override { return capture_->start(); }
    void stop() override { capture_->stop(); }

private:
    std::unique_ptr<MediaCapture> capture_;
};

class MultimediaInputBackend final : public AudioInputBackend {
public:
    int hardwareInputChannels() override
    {
        MediaModule* module = MediaModules::media();
        return module ? module->hardwareInputChannels() : 1;
    }

    std::shared_ptr<AudioInputSource> openSource(int sampleRate, int channels) override
    {
        MediaModule* module = MediaModules::media();
        std::unique_ptr<MediaCapture> capture = module ? module->newCapture(sampleRate, channels) : nullptr;
        if (!capture) return {};
        return std::make_shared<MultimediaSource>(std::move(capture));
    }
};

} // namespace

namespace MultimediaAudioInput {

AudioInputBackend& backend()
{
    static MultimediaInputBackend instance;
    return instance;
}

} // namespace MultimediaAudioInput
