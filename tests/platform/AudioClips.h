#pragma once

#include "ManualTimerClock.h"
#include "device/ScriptedAudioBackend.h"
#include "device/WavFile.h"

#include <QByteArray>
#include <QtEndian>

// Small clips for the audio tests, made here rather than kept as files.
namespace AudioClips {

// A mono 16-bit WAV clip of `samples` silent samples at 8 kHz.
inline QByteArray wav(int samples = 800)
{
    return WavFile::encode(QByteArray(samples * 2, '\0'), 8000, 1);
}

// One MPEG-1 layer III frame (128 kbit/s, 44.1 kHz) of silence, repeated.
inline QByteArray mp3Frames(int frames = 4)
{
    QByteArray frame(417, '\0');
    frame[0] = char(0xFF);
    frame[1] = char(0xFB);
    frame[2] = char(0x90);
    frame[3] = char(0x64);
    return frame.repeated(frames);
}

// The frames behind an ID3v2 tag of `tagBytes` bytes.
inline QByteArray mp3WithId3(int tagBytes = 20)
{
    QByteArray tag("ID3\x03\x00\x00", 6);
    for (int shift : {21, 14, 7, 0})
        tag.append(char((tagBytes >> shift) & 0x7F));
    tag.append(QByteArray(tagBytes, '\0'));
    return tag + mp3Frames();
}

// The scripted backend on a test's manual clock.
inline ScriptedAudioBackend::Clock manualClock(ManualTimerClock& clock)
{
    return {[&clock](double seconds, std::function<void()> fire) { return clock.scheduleOnce(seconds, std::move(fire)); },
            [&clock](quint64 id) { clock.cancel(id); }, [&clock] { return clock.now(); }};
}

} // namespace AudioClips
