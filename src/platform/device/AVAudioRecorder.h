#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QMutex>
#include <QObject>
#include <QUrl>
#include <memory>
#include <optional>

class AVAudioRecorder;
class AudioInputSource;

class AVAudioRecorderDelegate {
public:
    virtual ~AVAudioRecorderDelegate() = default;
    // After stop(): whether the file was written.
    virtual void audioRecorderDidFinishRecording(AVAudioRecorder* recorder, bool successfully);
};

// Records from the audio input into a file: 16-bit PCM written as WAV when
// the recording stops (whatever the file's name says). Paused time is not
// recorded; the current time is the length of sound recorded so far. Sound
// arrives on the input's capture thread; everything else is the main
// thread's.
class AVAudioRecorder final : public QObject {
    Q_OBJECT
public:
    struct Settings {
        quint32 formatID = 0x6C70636D;   // linear PCM, the only kind recorded
        double sampleRate = 44100;
        int numberOfChannels = 1;
        int encoderAudioQuality = 0;   // nothing to tune for PCM
    };

    static constexpr const char* kErrorDomain = "AVAudioRecorderErrorDomain";
    enum ErrorCode { UnsupportedSettings = 1, NotAFile = 2 };

    // A recorder for a local file (file: address or plain path); null with
    // `error` set for another address or settings it cannot record.
    static std::unique_ptr<AVAudioRecorder> initWithURL(const QUrl& url, const Settings& settings,
                                                        std::optional<Error>* error = nullptr);
    ~AVAudioRecorder() override;

    // Opens the input and creates the file; false without an input device or
    // when the file cannot be written.
    bool prepareToRecord();
    // Starts, or resumes after pause(); a start after stop() records anew.
    bool record();
    void pause();
    // Ends the recording and writes the file.
    void stop();
    // Removes the file; only while not recording.
    bool deleteRecording();

    bool isRecording() const;
    // Seconds recorded since the start (0 once stopped).
    double currentTime() const;
    QUrl url() const;
    const Settings& settings() const;

    void setMeteringEnabled(bool enabled);
    bool isMeteringEnabled() const;
    // Measures the sound of the last capture run.
    void updateMeters();
    // Decibels, -160 (silence) to 0, as of the last updateMeters().
    double peakPowerForChannel(int channel) const;
    double averagePowerForChannel(int channel) const;

    AVAudioRecorderDelegate* delegate() const;
    void setDelegate(AVAudioRecorderDelegate* delegate);

private:
    AVAudioRecorder(const QString& path, const Settings& settings);
    // On the capture thread.
    void captured(const QByteArray& pcm);
    bool writeFile();

    QString path_;
    QUrl url_;
    Settings settings_;
    std::shared_ptr<AudioInputSource> source_;
    bool sourceRunning_ = false;
    AVAudioRecorderDelegate* delegate_ = nullptr;
    bool metering_ = false;
    QList<double> peaks_;
    QList<double> averages_;

    mutable QMutex mutex_;
    bool recording_ = false;
    bool started_ = false;   // a recording is under way (recording or paused)
    QByteArray pcm_;
    QByteArray lastRun_;
};
