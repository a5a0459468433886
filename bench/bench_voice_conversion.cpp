// Converting 60 s of recorded voice (11025 Hz stereo, as the chat's voice
// panel records it) to MP3 through the client's converter, next to bare
// LAME encoding of the same samples with the same settings in the same run.
// The difference is the converter's own share: reading the WAV file, its
// work files and the information frame.
#include "device/WavFile.h"
#include "kits/voice/RecordCoverter.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtMath>
#include <benchmark/benchmark.h>
#include <lame/lame.h>
#include <vector>

// Named, so the unity build of the benchmarks keeps these apart.
namespace voice_conversion_bench {

constexpr int kRate = 11025;
constexpr int kChannels = 2;
constexpr int kSeconds = 60;
constexpr int kBlockFrames = RecordCoverter::kBlockFrames;

// A voice-like signal: two tones whose loudness rises and falls.
QByteArray samples()
{
    const int frames = kRate * kSeconds;
    QByteArray pcm(frames * kChannels * int(sizeof(qint16)), Qt::Uninitialized);
    auto* out = reinterpret_cast<qint16*>(pcm.data());
    for (int i = 0; i < frames; ++i) {
        const double t = double(i) / kRate;
        const double envelope = 0.5 + 0.5 * std::sin(2 * M_PI * 1.5 * t);
        const double left = std::sin(2 * M_PI * 220 * t) + 0.3 * std::sin(2 * M_PI * 660 * t);
        const double right = std::sin(2 * M_PI * 330 * t);
        out[2 * i] = qint16(9000 * envelope * left);
        out[2 * i + 1] = qint16(9000 * envelope * right);
    }
    return pcm;
}

const QByteArray& sharedSamples()
{
    static const QByteArray pcm = samples();
    return pcm;
}

void BM_ConverterSixtySecondsStereo(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString wav = dir.filePath(QStringLiteral("voice.caf"));
    const QString mp3 = dir.filePath(QStringLiteral("voice.mp3"));
    QFile file(wav);
    if (!file.open(QIODevice::WriteOnly)) {
        state.SkipWithError("no temporary folder");
        return;
    }
    file.write(WavFile::encode(sharedSamples(), kRate, kChannels));
    file.close();
    qint64 bytes = 0;
    for (auto _ : state) {
        const std::optional<QByteArray> out = RecordCoverter::CafToMp3(wav, mp3);
        if (!out) {
            state.SkipWithError("conversion failed");
            return;
        }
        bytes = out->size();
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["mp3_bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * sharedSamples().size());
}
BENCHMARK(BM_ConverterSixtySecondsStereo)->Unit(benchmark::kMillisecond);

void BM_BareLameSameSamples(benchmark::State& state)
{
    const QByteArray& pcm = sharedSamples();
    const auto* in = reinterpret_cast<const short*>(pcm.constData());
    const int frames = kRate * kSeconds;
    std::vector<unsigned char> buffer(size_t(kBlockFrames * 5 / 4 + 7200));
    qint64 bytes = 0;
    for (auto _ : state) {
        lame_global_flags* lame = lame_init();
        lame_set_in_samplerate(lame, kRate);
        lame_set_num_channels(lame, kChannels);
        lame_set_VBR(lame, vbr_mtrh);
        if (lame_init_params(lame) < 0) {
            lame_close(lame);
            state.SkipWithError("encoder set-up failed");
            return;
        }
        bytes = 0;
        for (int at = 0; at < frames; at += kBlockFrames) {
            const int n = std::min(kBlockFrames, frames - at);
            const int count = lame_encode_buffer_interleaved(lame, const_cast<short*>(in + at * kChannels), n,
                                                             buffer.data(), int(buffer.size()));
            bytes += std::max(count, 0);
        }
        bytes += std::max(lame_encode_flush(lame, buffer.data(), int(buffer.size())), 0);
        lame_close(lame);
        benchmark::DoNotOptimize(bytes);
    }
    state.counters["mp3_bytes"] = double(bytes);
    state.SetBytesProcessed(state.iterations() * pcm.size());
}
BENCHMARK(BM_BareLameSameSamples)->Unit(benchmark::kMillisecond);

} // namespace voice_conversion_bench
