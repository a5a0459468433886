#pragma once

#include <QByteArray>
#include <QtGlobal>
#include <optional>

// 16-bit PCM WAV files: what the recorders write and the converter reads.
namespace WavFile {

struct Info {
    int sampleRate = 0;
    int channels = 0;
    int bitsPerSample = 0;
    // Where the "data" chunk's samples start, and how many bytes it holds
    // (cut to what the file really has).
    qint64 dataOffset = 0;
    qint64 dataSize = 0;

    double duration() const;
};

// A whole file: the 44-byte header and the samples.
QByteArray encode(const QByteArray& pcm, int sampleRate, int channels);
// The header of a RIFF/WAVE file of integer PCM; none when the bytes are no
// such file (no "fmt " chunk before the "data" chunk, a compressed format).
std::optional<Info> parse(const QByteArray& bytes);

} // namespace WavFile
