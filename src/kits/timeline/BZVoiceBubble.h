#pragma once

#include "device/AVAudioPlayer.h"
#include "ui/UIImage.h"
#include "ui/UIView.h"
#include "ui/WeakDelegate.h"

#include <QColor>
#include <QPointer>
#include <QUrl>
#include <memory>

class BZVoiceBubble;
class UIButton;

// Told when a bubble starts to play, so that a host can stop the one before.
class BZVoiceBubbleDelegate {
public:
    virtual ~BZVoiceBubbleDelegate() = default;
    virtual void voiceBubbleDidStartPlaying(BZVoiceBubble* bubble);
};

// The small view that plays a record's voice clip: a wave icon and the
// clip's length. A tap reads the clip from its address (http or https) and
// plays it with a three-frame wave animation and a darker background; a
// tap while it plays stops and rewinds it. An exclusive bubble first posts
// kShouldStopNotification, which stops every playing bubble.
//
// The clip is read off the main thread's stack; the steps keep their order
// (stop notification, read, player, audio session, play, delegate). A tap
// while the clip is being read cancels the read and leaves the bubble idle;
// a clip that cannot be read or is not audio leaves it idle and tells the
// delegate nothing; a read that ends after the bubble stopped, got another
// address or was destroyed is dropped. Main thread only.
class BZVoiceBubble final : public UIView, public AVAudioPlayerDelegate {
    Q_OBJECT
public:
    static constexpr const char* kShouldStopNotification = "BZVoiceBubbleShouldStopNotification";

    explicit BZVoiceBubble(const QRectF& frame = {}, QWidget* parent = nullptr);
    ~BZVoiceBubble() override;

    QUrl contentURL() const;
    // A different address stops a playing clip and disables the button until
    // the clip is prepared; the same address changes nothing.
    void setContentURL(const QUrl& url);

    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    // True while the clip is being read after a tap.
    bool isReading() const;

    void startAnimating();
    void stopAnimating();

    QColor textColor() const;
    void setTextColor(const QColor& color);
    QColor waveColor() const;
    void setWaveColor(const QColor& color);
    QColor animatingWaveColor() const;
    void setAnimatingWaveColor(const QColor& color);
    UIImage bubbleImage() const;
    void setBubbleImage(const UIImage& image);
    bool invert() const;
    void setInvert(bool invert);
    bool exclusive() const;
    void setExclusive(bool exclusive);
    bool durationInsideBubble() const;
    void setDurationInsideBubble(bool inside);
    double waveInset() const;
    void setWaveInset(double inset);
    double textInset() const;
    void setTextInset(double inset);
    BZVoiceBubbleDelegate* delegate() const;
    void setDelegate(BZVoiceBubbleDelegate* delegate);
    UIButton* contentButton() const;
    // The player made at the last start, or null.
    AVAudioPlayer* player() const;

    // The button's action.
    void voiceClicked(UIButton* sender);

    void audioPlayerBeginInterruption(AVAudioPlayer* player) override;
    void audioPlayerEndInterruption(AVAudioPlayer* player, int options) override;
    void audioPlayerDidFinishPlaying(AVAudioPlayer* player, bool successfully) override;
    void audioPlayerDecodeErrorDidOccur(AVAudioPlayer* player, const Error& error) override;

    void layoutSubviews() override;

private:
    void initialize();
    void bubbleShouldStop();
    void clipArrived(const QByteArray& data);
    void cancelRead();
    template <typename T>
    void setLayoutValue(T& field, T value);

    QUrl contentURL_;
    QColor waveColor_;
    QColor animatingWaveColor_;
    bool invert_ = false;
    bool exclusive_ = true;
    bool durationInsideBubble_ = false;
    double waveInset_ = 0;
    double textInset_ = 0;
    WeakDelegate<BZVoiceBubbleDelegate> delegate_;
    QPointer<UIButton> contentButton_;
    std::unique_ptr<AVAudioPlayer> player_;
    // Each read and each preparation carries the number current when it
    // started; an answer with an older number is dropped.
    quint64 readGeneration_ = 0;
    quint64 prepareGeneration_ = 0;
    bool reading_ = false;
};
