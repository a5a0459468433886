#pragma once

#include "device/AVAudioPlayer.h"
#include "ui/UIButton.h"

#include <QPointer>
#include <memory>

class QNetworkReply;
class QUrl;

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

// A button that plays one voice clip: a tap asks the delegate, which either
// lets this button toggle its own playback (yes) or plays it itself (no).
// The clip comes from the image cache's raw data under the source text,
// else from an http or https address (fetched without blocking, at most
// kMaxClipBytes) or a file inside the application's folders; anything else
// plays nothing. What was fetched or read is kept in the cache under the
// text. Main thread.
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
    bool isRight() const { return isRight_; }
    void setIsRight(bool right) { isRight_ = right; }
    // Lays the play icon (9 x 17, 10 points inside the bubble's own side)
    // and the title on the other side, with insets of 10 points.
    void update();
    static constexpr qint64 kMaxClipBytes = 10 * 1024 * 1024;

    // Fetches the clip when needed, then plays it; a failure shows a tip.
    void play();
    // Stops a running playback, lets the player go and reports the stop.
    void stop();
    AVAudioPlayer* audioPlayer() const;

private:
    void tapped();
    void playData(const QByteArray& clip);
    void fetch(const QUrl& address);
    void reportState(bool stopped);
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer* player, const Error& error) override;

    KRVVoiceViewDelegate* delegate_ = nullptr;
    int showPlayImage_ = 0;
    UIImageView* playImage_ = nullptr;
    QString url_;
    bool isRight_ = false;
    std::unique_ptr<AVAudioPlayer> audioPlayer_;
    QPointer<QNetworkReply> fetching_;
};
