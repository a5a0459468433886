#pragma once

#include "device/AVAudioPlayer.h"
#include "ui/UIButton.h"

#include <memory>

class KRVVoiceView;
class UIImageView;

class KRVVoiceViewDelegate {
public:
    virtual ~KRVVoiceViewDelegate() = default;
    // Asked on a tap: the button plays only on yes.
    virtual bool voiceViewPlay(KRVVoiceView* view) = 0;
    // Yes when playback stopped, no when it started (only with showPlayImage 1).
    virtual void voiceViewPlayState(bool stopped);
};

// A button that plays one voice clip: a tap starts it (or stops a running
// one). The clip comes from the image cache's raw data under the source
// text, else from the file the text names; what was read from a file is
// kept in the cache under that text. Main thread.
class KRVVoiceView : public UIButton, private AVAudioPlayerDelegate {
    Q_OBJECT
public:
    explicit KRVVoiceView(const QRectF& frame, QWidget* parent = nullptr);
    ~KRVVoiceView() override;

    KRVVoiceViewDelegate* delegate() const;
    void setDelegate(KRVVoiceViewDelegate* delegate);
    int showPlayImage() const;
    void setShowPlayImage(int show);
    UIImageView* playImage() const;
    QString url() const;
    // Texts of 9 characters or fewer name no clip and are ignored.
    void setUrl(const QString& url);
    // Stops a running playback, lets the player go and reports the stop.
    void stop();
    AVAudioPlayer* audioPlayer() const;

private:
    void tapped();
    void play();
    void reportState(bool stopped);
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer* player, const Error& error) override;

    KRVVoiceViewDelegate* delegate_ = nullptr;
    int showPlayImage_ = 0;
    UIImageView* playImage_ = nullptr;
    QString url_;
    std::unique_ptr<AVAudioPlayer> audioPlayer_;
};
