/*
 * Chooses the capture backend and measures the loudness of captured PCM. An installed backend is
 * used in place of QtMultimedia until null is set again.
 */
#include "device/AudioInput.h"

#include "device/MultimediaAudioInput.h"

#include <QtEndian>
#include <cmath>

AudioInputSource::~AudioInputSource() = default;
AudioInputBackend::~AudioInputBackend() = default;

namespace {
AudioInputBackend* gInstalled = nullptr;
}

namespace AudioInput {

AudioInputBackend& backend()
{
    if (gInstalled)
        return *gInstalled;
    return MultimediaAudioInput::backend();
}

void setBackend(AudioInputBackend* backend) { gInstalled = backend; }

int hardwareInputChannels() { return qMax(1, backend().hardwareInputChannels()); }

Power powerOf(const QByteArray& pcm, int channels, int channel)
{
    Power power;
    if (channels < 1 || channel < 0 || channel >= channels)
        return power;
    // Rounds down, so an incomplete last frame is not read.
    const int frames = int(pcm.size() / (2 * channels));
    if (frames == 0)
        return power;
    const auto* samples = reinterpret_cast<const uchar*>(pcm.constData());
    double peak = 0;
    double sumSquares = 0;
    for (int frame = 0; frame < frames; ++frame) {
        const qint16 sample = qFromLittleEndian<qint16>(samples + 2 * (frame * channels + channel));
        // Divides by the largest magnitude, so -32768 gives exactly 1.0, or 0 dB, and 16384 gives
        // 0.5, about -6 dB.
        const double value = std::abs(double(sample)) / 32768.0;
        peak = std::max(peak, value);
        sumSquares += value * value;
    }
    auto decibels = [](double amplitude) {
        // The logarithm of 0 is minus infinity; 1e-8 is where the scale reaches -160.
        return amplitude <= 1e-8 ? -160.0 : std::max(-160.0, 20.0 * std::log10(amplitude));
    };
    power.peak = decibels(peak);
    // The average is the root mean square, not the mean of the decibel values.
    power.average = decibels(std::sqrt(sumSquares / frames));
    return power;
}

} // namespace AudioInput
