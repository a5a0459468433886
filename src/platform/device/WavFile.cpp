/*
 * Writes PCM as a WAV file with a fixed header and finds the samples in files of others by walking
 * their chunks. encode() puts the format chunk directly before the data, while parse() also
 * accepts unknown chunks around it and stops at the first data chunk.
 */
#include "device/WavFile.h"

#include <QtEndian>

namespace WavFile {

double Info::duration() const
{
    // Only whole frames count: 16-bit stereo has 4-byte frames, so 176400 bytes at 44100 Hz make
    // 44100 frames, or 1 second.
    const qint64 frameBytes = qint64(channels) * (bitsPerSample / 8);
    if (sampleRate <= 0 || frameBytes <= 0)
        return 0;
    return double(dataSize / frameBytes) / sampleRate;
}

QByteArray encode(const QByteArray& pcm, int sampleRate, int channels)
{
    QByteArray out;
    out.reserve(44 + pcm.size());
    auto u32 = [&out](quint32 v) {
        char b[4];
        qToLittleEndian(v, b);
        out.append(b, 4);
    };
    auto u16 = [&out](quint16 v) {
        char b[2];
        qToLittleEndian(v, b);
        out.append(b, 2);
    };
    out.append("RIFF");
    // The RIFF size leaves out its own 8 leading bytes: 44 - 8 = 36, plus the samples.
    u32(quint32(36 + pcm.size()));
    out.append("WAVEfmt ");
    u32(16);
    u16(1);
    u16(quint16(channels));
    u32(quint32(sampleRate));
    // Bytes per second: 16000 Hz mono gives 32000.
    u32(quint32(sampleRate * channels * 2));
    u16(quint16(channels * 2));
    u16(16);
    out.append("data");
    u32(quint32(pcm.size()));
    out.append(pcm);
    return out;
}

std::optional<Info> parse(const QByteArray& bytes)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return std::nullopt;
    const auto* data = reinterpret_cast<const uchar*>(bytes.constData());
    Info info;
    bool haveFormat = false;
    qint64 at = 12;
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qint64 size = qFromLittleEndian<quint32>(data + at + 4);
        const qint64 body = at + 8;
        if (id == "fmt ") {
            // Just the first 16 bytes are needed; a longer format chunk is accepted and its rest
            // skipped.
            if (size < 16 || body + 16 > bytes.size())
                return std::nullopt;
            const int format = qFromLittleEndian<quint16>(data + body);
            info.channels = qFromLittleEndian<quint16>(data + body + 2);
            info.sampleRate = int(qFromLittleEndian<quint32>(data + body + 4));
            info.bitsPerSample = qFromLittleEndian<quint16>(data + body + 14);
            // 1 is plain PCM, 0xFFFE the extensible form that carries it too.
            if ((format != 1 && format != 0xFFFE) || info.channels <= 0 || info.sampleRate <= 0)
                return std::nullopt;
            haveFormat = true;
        } else if (id == "data") {
            if (!haveFormat)
                return std::nullopt;
            info.dataOffset = body;
            // A header may promise more than the file holds, so the size is cut to the bytes
            // present.
            info.dataSize = qMin(size, bytes.size() - body);
            return info;
        }
        // Chunks are padded to an even length: a 5-byte body at 20 puts the next chunk at 26.
        at = body + size + (size & 1);
    }
    return std::nullopt;
}

} // namespace WavFile
