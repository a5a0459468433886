#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

class AVAudioPlayer;

// What a player tells about its clip. Every operation has a do-nothing default.
class AVAudioPlayerDelegate {
public:
    virtual ~AVAudioPlayerDelegate() = default;
    // The clip played to its end (true) or stopped on a failure (false).
    virtual void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully);
    // The bytes could not be decoded while playing.
    virtual void audioPlayerDecodeErrorDidOccur(AVAudioPlayer* player, const Error& error);
    // The audio session was interrupted; the player has paused.
    virtual void audioPlayerBeginInterruption(AVAudioPlayer* player);
    virtual void audioPlayerEndInterruption(AVAudioPlayer* player, int options);
};

// Plays one MP3 or WAV clip held in memory. The kind is told by the bytes
// (an ID3 tag or an MPEG audio frame; a RIFF/WAVE header), never by a file
// name; other bytes make no player and give a decode error. Where the sound
// goes is the installed backend's business: QtMultimedia by default, a
// scripted one in tests. Main thread; callbacks arrive on it.
class AVAudioPlayer final : public QObject {
    Q_OBJECT
public:
    enum class Format { Unknown, Mp3, Wav };

    static constexpr const char* kErrorDomain = "AVAudioPlayerErrorDomain";
    enum ErrorCode { UnsupportedFormat = 1, UnreadableFile = 2, DecodeFailed = 3 };

    // One clip's playback inside a backend. It reports through the two
    // callbacks, on the main thread, never from inside play().
    class Engine {
    public:
        virtual ~Engine();
        virtual bool prepare() = 0;
        virtual bool play() = 0;
        virtual void pause() = 0;
        virtual void stop() = 0;
        virtual double currentTime() const = 0;
        virtual void setCurrentTime(double seconds) = 0;
        virtual double duration() const = 0;

        std::function<void(bool successfully)> finished;
        std::function<void(const QString& reason)> decodeError;
    };

    class Backend {
    public:
        virtual ~Backend();
        virtual std::unique_ptr<Engine> makeEngine(const QByteArray& data, Format format) = 0;
    };

    // The kind of clip the bytes hold.
    static Format formatOfData(const QByteArray& data);

    // A player for the bytes, or null (and `error` set) when they are neither
    // MP3 nor WAV.
    static std::unique_ptr<AVAudioPlayer> initWithData(const QByteArray& data,
                                                       std::optional<Error>* error = nullptr);
    // The same for a local file (file: address or plain path).
    static std::unique_ptr<AVAudioPlayer> initWithContentsOfURL(const QUrl& url,
                                                                std::optional<Error>* error = nullptr);
    ~AVAudioPlayer() override;

    bool prepareToPlay();
    // Starts or resumes; false when the backend cannot play.
    bool play();
    void pause();
    // Stops playing; the position stays where it was (set it to 0 to rewind).
    void stop();
    bool isPlaying() const;
    double currentTime() const;
    void setCurrentTime(double seconds);
    double duration() const;
    Format format() const;
    QByteArray data() const;

    AVAudioPlayerDelegate* delegate() const;
    void setDelegate(AVAudioPlayerDelegate* delegate);

    // Installs a backend (null: QtMultimedia again); the caller keeps it
    // alive while installed.
    static void setBackend(Backend* backend);
    static Backend& backend();

private:
    friend class AVAudioSession;
    AVAudioPlayer(const QByteArray& data, Format format);
    // The clip ended (finished or failed): tells the delegate from the event loop.
    void reportEnd(std::function<void(AVAudioPlayerDelegate&)> report);
    void interruptionBegan();
    void interruptionEnded(int options);
    static QList<QPointer<AVAudioPlayer>>& livePlayers();

    QByteArray data_;
    Format format_ = Format::Unknown;
    std::unique_ptr<Engine> engine_;
    AVAudioPlayerDelegate* delegate_ = nullptr;
    bool playing_ = false;
    bool interrupted_ = false;
};
