#pragma once

#include "device/AVAudioPlayer.h"
#include "ui/UIButton.h"
#include "ui/WeakDelegate.h"

#include <QPointer>
#include <memory>

class QNetworkReply;
class QUrl;

class KRVVoiceView;
class SecondTicker;
class UIAvatarImageView;
class UIImageView;

class KRVVoiceViewDelegate {
public:
    virtual ~KRVVoiceViewDelegate() = default;
    // Asked on a tap: the button starts or stops itself only on yes.
    virtual bool voiceViewPlay(KRVVoiceView* view) = 0;
    // Yes when playback stopped, no when it started (only with showPlayImage 1).
    virtual void voiceViewPlayState(bool stopped);
};

// The play button of one voice clip. A tap asks the delegate, then fetches
// the clip and plays it, or stops it while it plays. The clip comes from the
// image cache's raw data under the address, else from an http or https
// address (fetched without blocking, at most kMaxClipBytes, with the request
// time-out) or, when the view may read local files, a file inside the
// application's own folders; whatever was
// fetched is kept in the cache under the address. Anything else cannot be
// reached (a 3-second toast). One clip plays at a time in the process; the
// sound follows the proximity sensor between earpiece and loudspeaker.
// A red dot marks a received clip not fetched yet until the first tap.
// Main thread.
class KRVVoiceView : public UIButton, private AVAudioPlayerDelegate {
    Q_OBJECT
public:
    static constexpr qint64 kMaxClipBytes = 10 * 1024 * 1024;
    static constexpr double kTickSeconds = 0.25;
    static constexpr int kIdleFrame = 2;
    static constexpr const char* kUnreachable = "播放地址无法访问，可能是网络不好，请确认后重试";

    explicit KRVVoiceView(const QRectF& frame, QWidget* parent = nullptr);
    ~KRVVoiceView() override;

    KRVVoiceViewDelegate* delegate() const { return delegate_.get(); }
    void setDelegate(KRVVoiceViewDelegate* delegate) { delegate_.set(delegate); }
    int showPlayImage() const { return showPlayImage_; }
    void setShowPlayImage(int show) { showPlayImage_ = show; }
    UIImageView* playImage() const { return playImage_; }
    // The red dot; null once a tap removed it.
    UIAvatarImageView* playState() const { return playState_; }
    QString url() const { return url_; }
    // Texts of 9 characters or fewer name no clip and are ignored. A new
    // address drops a fetch under way.
    void setUrl(const QString& url);
    // Whether a path names a clip on this device: yes for a recorder's own
    // clip (the default), no for a chat row unless it is one's own message
    // not sent yet; a received message's text never names a local file.
    bool readsLocalFiles() const { return readsLocalFiles_; }
    void setReadsLocalFiles(bool reads) { readsLocalFiles_ = reads; }
    bool isRight() const { return isRight_; }
    void setIsRight(bool right) { isRight_ = right; }
    bool loading() const { return loading_; }
    bool isTimerRunning() const;
    AVAudioPlayer* audioPlayer() const { return audioPlayer_.get(); }

    // Lays the view out for its side and shows the red dot of a left-hand
    // clip that is not in the cache yet.
    void update();
    // Starts this view as the only one playing: the current view stops first.
    void play();
    // Drops a fetch under way, stops and releases the player, reports the stop.
    void stop();
    // What a tap does.
    void playButtonPressed();

    // The view that last started by play(); null once any view stopped.
    static KRVVoiceView* currentVoiceView();
    // The name of icon frame `frame` for a side.
    static QString frameImageName(int frame, bool right);

private:
    void fetch();
    void download(const QUrl& address);
    void fetchFailed();
    void cancelFetch();
    void playInner(const QByteArray& clip);
    void releasePlayer();
    void updateControls();
    void setupTimer();
    void tick();
    void startProximity();
    void sensorStateChange();
    void endProximity();
    void playOrStop(bool stopped);
    void ended();
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer* player, const Error& error) override;

    WeakDelegate<KRVVoiceViewDelegate> delegate_;
    int showPlayImage_ = 0;
    UIImageView* playImage_ = nullptr;
    UIAvatarImageView* playState_ = nullptr;
    QString url_;
    bool isRight_ = false;
    bool readsLocalFiles_ = true;
    bool loading_ = false;
    bool proximity_ = false;
    std::unique_ptr<AVAudioPlayer> audioPlayer_;
    std::unique_ptr<SecondTicker> timer_;
    QPointer<QNetworkReply> fetching_;
};
