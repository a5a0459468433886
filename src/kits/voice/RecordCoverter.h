#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>

// Turns recorded voice (16-bit PCM WAV, mono or stereo, at any rate) into
// MP3 with the LAME encoder. The rate and channel count come from the file's
// header and the samples from its "data" chunk. Each conversion works in
// files of its own, removed afterwards, so conversions may run at the same
// time on different threads. Synchronous on the caller's thread.
class RecordCoverter final {
public:
    RecordCoverter() = delete;

    // For "mp3" (exactly), the MP3 encoding of the recording, or none when it
    // failed; for any other type the data unchanged.
    static std::optional<QByteArray> encodeCafToType(const QString& type, const QByteArray& data);
    // The data unchanged, whatever the type.
    // The recording in the file at `path` (nothing when it cannot be read)
    // converted as encodeCafToType does.
    static std::optional<QByteArray> encodeFileToType(const QString& type, const QString& path);
    static QByteArray decodeDataFromType(const QString& type, const QByteArray& data);
    // The recording in the file at `path` converted to MP3 and kept in the
    // image cache under `key`: the cached file's path, or none when the
    // conversion failed (nothing is cached then). What the voice recorders
    // hand on once a finger lets go.
    static std::optional<QString> cacheAsMp3(const QString& path, const QString& key);
    // Converts the recording at `cafFilePath` into `mp3FilePath` (replaced)
    // and returns the MP3 file's content; none when the recording cannot be
    // read or the encoder fails (no MP3 file is left then).
    static std::optional<QByteArray> CafToMp3(const QString& cafFilePath, const QString& mp3FilePath);

    // Frames per block handed to the encoder.
    static constexpr int kBlockFrames = 8192;

    // --- Tests: told the frame count of every block given to the encoder,
    // and 0 for the closing flush. Null: nobody is told.
    using BlockObserver = std::function<void(int frames)>;
    static void setBlockObserver(BlockObserver observer);
};
