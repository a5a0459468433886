/*
 * Shows a voice clip as a button with a wave picture and plays it when tapped. A tap goes through
 * voiceClicked(), which fetches the clip, to clipArrived(), which makes the player, takes the
 * audio session and calls play(). Stopping, pausing, finishing and decoding errors all meet in
 * stopAnimating(), which restores the idle look and gives the session back. Two counters, one for
 * preparing and one for reading, let late answers be told apart and dropped. The clip's data is
 * not kept by the bubble, so each new start by a tap fetches it again.
 */
#include "kits/timeline/BZVoiceBubble.h"

#include "device/AVAudioSession.h"
#include "foundation/DebugLog.h"
#include "foundation/Dispatch.h"
#include "foundation/NotificationCenter.h"
#include "kits/timeline/UIImageBZExtension.h"
#include "server/HttpExchange.h"
#include "toolkit/look/UIColorHex.h"
#include "ui/Style.h"
#include "ui/TextMeasure.h"
#include "ui/UIButton.h"
#include "ui/UIImageView.h"
#include "ui/UILabel.h"

namespace {

const char* const kIdleBackground = "bg_sound_n";
const char* const kPlayingBackground = "bg_sound_h";
const char* const kIdleWave = "bz_icon_wave_2";
const char* const kIdleColour = "#b5d15e";
const char* const kPlayingColour = "#7db356";
constexpr double kWaveCycleSeconds = 2.0;
// 30 cycles of 2 seconds let the wave move for 60 seconds at most after each start.
constexpr int kWaveCycles = 30;
constexpr double kTitleFontSize = 12;
// The length text is measured larger than it is drawn, as the insets expect.
constexpr double kTitleMeasureSize = 14;

QColor bubbleColour(const char* hex)
{
    // A text that cannot be read as a colour gives the clear colour.
    return UIColorHex::colorWithHexStr(QString::fromLatin1(hex)).value_or(Style::clearColor());
}

UIImage tintedWave(const QString& name, const QColor& colour)
{
    return UIImageBZExtension::imageWithOverlayColor(UIImage::imageNamed(name), colour);
}

bool isWebAddress(const QUrl& url)
{
    // An address needs a host and one of the two web schemes; a local file or a bare path is
    // turned down before a request is made.
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

} // namespace

// Empty by default, so a delegate overrides it only when it wants to know.
void BZVoiceBubbleDelegate::voiceBubbleDidStartPlaying(BZVoiceBubble*) {}

BZVoiceBubble::BZVoiceBubble(const QRectF& frame, QWidget* parent) : UIView(frame, parent)
{
    initialize();
}

BZVoiceBubble::~BZVoiceBubble()
{
    // Releasing the player ends the clip; the session is left as it is.
    if (player_)
        player_->setDelegate(nullptr);
}

void BZVoiceBubble::initialize()
{
    setBackgroundColor(Style::clearColor());
    setClipsToBounds(false);

    auto* button = UIButton::buttonWithType(UIButton::ButtonType::Custom);
    button->setImage(tintedWave(QString::fromLatin1(kIdleWave), waveColor_), UIButton::StateNormal);
    button->setBackgroundImage(UIImage::imageNamed(QString::fromLatin1(kIdleBackground)), UIButton::StateNormal);
    button->setTitle(QStringLiteral("0\""), UIButton::StateNormal);
    button->addTarget(this, [this](UIControl* sender) { voiceClicked(qobject_cast<UIButton*>(sender)); },
                      UIControl::TouchUpInside);
    button->setBackgroundColor(Style::clearColor());
    button->titleLabel()->setFont(Style::systemFont(kTitleFontSize));
    button->setAdjustsImageWhenHighlighted(true);
    button->imageView()->setAnimationDuration(kWaveCycleSeconds);
    button->imageView()->setAnimationRepeatCount(kWaveCycles);
    button->imageView()->setClipsToBounds(false);
    button->imageView()->setContentMode(UIView::ContentMode::Center);
    button->setContentHorizontalAlignment(UIControl::ContentHorizontalAlignment::Right);
    addSubview(button);
    // Must be set before the colour setters below, since they write straight to the button.
    contentButton_ = button;

    setWaveColor(QColor::fromRgbF(0, 0.4f, 0.2f, 1));
    setTextColor(Style::grayColor());
    animatingWaveColor_ = Style::whiteColor();
    exclusive_ = true;
    durationInsideBubble_ = false;

    // Each bubble listens, whether exclusive or not: one that is not exclusive stops nobody when
    // it starts, but still stops when an exclusive one does.
    NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(kShouldStopNotification),
                                                    [this](const Notification&) { bubbleShouldStop(); });
}

QUrl BZVoiceBubble::contentURL() const { return contentURL_; }

void BZVoiceBubble::setContentURL(const QUrl& url)
{
    // Setting the same address again leaves a clip that is being read or played undisturbed.
    if (url == contentURL_)
        return;
    contentURL_ = url;
    // A clip still on its way belongs to the old address; without this it would start playing
    // under the new one.
    cancelRead();
    if (isPlaying())
        stop();
    // The button takes no taps until the answer below comes back to the main thread.
    contentButton_->setEnabled(false);
    // Preparing happens off the main thread; its answer counts only for the
    // address it was started for, and not at all once the bubble is gone.
    const quint64 generation = ++prepareGeneration_;
    QPointer<BZVoiceBubble> self = this;
    Dispatch::background([self, generation] {
        Dispatch::async(self.data(), [self, generation] {
            // If the address changes twice in quick succession, with generations 1 and 2, the
            // answer for 1 finds 2 here and leaves the button disabled; only the answer for 2
            // enables it.
            if (!self || generation != self->prepareGeneration_)
                return;
            self->contentButton_->setEnabled(true);
            self->setNeedsLayout();
        });
    });
}

void BZVoiceBubble::voiceClicked(UIButton*)
{
    // A paused clip does not count as playing, so a tap on it goes on to a fresh fetch and starts
    // from the beginning.
    if (isPlaying() && contentButton_->imageView()->isAnimating()) {
        stop();
        return;
    }
    // A second tap while the clip is still coming cancels it: one bubble
    // never starts two players.
    if (reading_) {
        cancelRead();
        return;
    }
    // This bubble hears its own post too, which ends a clip of its own that is still sounding.
    // bubbleShouldStop() does not touch a read, and the new one begins only afterwards.
    if (exclusive_)
        NotificationCenter::defaultCenter().post(QString::fromLatin1(kShouldStopNotification));
    if (!isWebAddress(contentURL_)) {
        // The query part of the address is kept out of the log.
        ZQLog(QStringLiteral("voice clip address refused: %1").arg(contentURL_.toString(QUrl::RemoveQuery)));
        return;
    }
    reading_ = true;
    // The flag alone is not enough. Suppose a read starts as generation 1, a tap cancels it (2)
    // and another tap reads again (3): when the first answer arrives, reading_ is true once more,
    // but 1 differs from 3 and the answer is dropped.
    const quint64 generation = ++readGeneration_;
    QPointer<BZVoiceBubble> self = this;
    HttpExchange::Request request;
    request.method = "GET";
    request.url = contentURL_;
    HttpExchange::send(request, [self, generation](const std::optional<Error>& error, const QByteArray& body) {
        if (!self || generation != self->readGeneration_ || !self->reading_)
            return;
        // Cleared before the error is looked at, so after a failed read the next tap tries again
        // rather than cancelling.
        self->reading_ = false;
        if (error) {
            ZQLog(QStringLiteral("voice clip not read: %1").arg(error->localizedDescription()));
            return;
        }
        self->clipArrived(body);
    });
}

void BZVoiceBubble::cancelRead()
{
    // The request itself is not aborted; its answer still arrives and is ignored because of the
    // new generation.
    reading_ = false;
    ++readGeneration_;
}

void BZVoiceBubble::clipArrived(const QByteArray& data)
{
    // The old player is detached before it is released, so that it cannot report its end to the
    // bubble while the new clip is starting.
    if (player_)
        player_->setDelegate(nullptr);
    player_.reset();
    std::optional<Error> error;
    player_ = AVAudioPlayer::initWithData(data, &error);
    // With data that makes no player the bubble stays silent, and the audio session is not taken
    // at all.
    if (!player_) {
        ZQLog(QStringLiteral("voice clip not played: %1").arg(error ? error->localizedDescription() : QString()));
        return;
    }
    // The session is taken only once there is something to play; stopAnimating() is where it is
    // given back.
    AVAudioSession& session = AVAudioSession::sharedInstance();
    session.setCategory(AVAudioSession::Category::Playback);
    session.setActive(true);
    player_->setDelegate(this);
    player_->prepareToPlay();
    play();
    if (delegate_)
        delegate_->voiceBubbleDidStartPlaying(this);
}

void BZVoiceBubble::play()
{
    setBackgroundColor(bubbleColour(kPlayingColour));
    if (contentURL_.isEmpty()) {
        ZQLog(QStringLiteral("ContentURL of voice bubble was not set"));
        return;
    }
    // Calling this on a clip that is already playing does not restart it. After pause() the player
    // goes on from where it was, while after stop() it begins at 0.
    if (!player_ || player_->isPlaying())
        return;
    player_->play();
    startAnimating();
}

void BZVoiceBubble::pause()
{
    setBackgroundColor(bubbleColour(kIdleColour));
    if (isPlaying())
        player_->pause();
    // This also gives up the audio session, not just the moving wave.
    stopAnimating();
}

void BZVoiceBubble::stop()
{
    setBackgroundColor(bubbleColour(kIdleColour));
    if (isPlaying()) {
        player_->stop();
        // Put back to the start, so that a later play() on the same player does not continue from
        // the middle.
        player_->setCurrentTime(0);
    }
    // Comes after the player has been halted, since the session is deactivated in there and should
    // not be in use at that moment.
    stopAnimating();
}

// False while the clip is still being fetched; isReading() covers the time between the tap and the
// clip's arrival.
bool BZVoiceBubble::isPlaying() const { return player_ && player_->isPlaying(); }
bool BZVoiceBubble::isReading() const { return reading_; }

void BZVoiceBubble::startAnimating()
{
    UIImageView* wave = contentButton_->imageView();
    // A wave already moving keeps its frames and its count of cycles.
    if (wave->isAnimating())
        return;
    contentButton_->setBackgroundImage(UIImage::imageNamed(QString::fromLatin1(kPlayingBackground)),
                                       UIButton::StateNormal);
    // The frames are tinted anew at each start, which is when a changed animatingWaveColor_ shows.
    QList<UIImage> frames;
    for (const char* name : {"bz_icon_wave_0", "bz_icon_wave_1", "bz_icon_wave_2"})
        frames << tintedWave(QString::fromLatin1(name), animatingWaveColor_);
    wave->setAnimationImages(frames);
    wave->startAnimating();
}

void BZVoiceBubble::stopAnimating()
{
    UIImageView* wave = contentButton_->imageView();
    // With the wave at rest nothing happens, the session included, so a second call after a stop
    // has no effect.
    if (!wave->isAnimating())
        return;
    contentButton_->setBackgroundImage(UIImage::imageNamed(QString::fromLatin1(kIdleBackground)),
                                       UIButton::StateNormal);
    wave->stopAnimating();
    // The still wave is white after a clip, whatever the wave colour says.
    contentButton_->setImage(tintedWave(QString::fromLatin1(kIdleWave), Style::whiteColor()), UIButton::StateNormal);
    setBackgroundColor(bubbleColour(kIdleColour));
    // The option tells other apps whose sound was interrupted that they may resume.
    AVAudioSession::sharedInstance().setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
}

void BZVoiceBubble::bubbleShouldStop()
{
    if (isPlaying())
        stop();
}

// An interruption keeps the player and its position, so its end can carry on from there. The flags
// that come with the end are not consulted.
void BZVoiceBubble::audioPlayerBeginInterruption(AVAudioPlayer*) { pause(); }
void BZVoiceBubble::audioPlayerEndInterruption(AVAudioPlayer*, int) { play(); }
void BZVoiceBubble::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool) { stopAnimating(); }

void BZVoiceBubble::audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error&)
{
    // A clip that turns out undecodable leaves the bubble idle.
    stopAnimating();
    setBackgroundColor(bubbleColour(kIdleColour));
}

void BZVoiceBubble::layoutSubviews()
{
    UIView::layoutSubviews();
    contentButton_->setFrame(bounds());
    const QString title = contentButton_->titleForState(UIButton::StateNormal);
    // Without a title the insets and the mirroring stay as the last layout left them.
    if (title.isEmpty())
        return;
    // In a bubble 200 wide and 40 high with a text of 20 by 16, the wave's insets are 5 on the
    // left and 200 - 30 - 20 = 150 on the right. A longer text makes the right inset smaller.
    const QSizeF text = TextMeasure::sizeOfText(title, Style::systemFont(kTitleMeasureSize));
    const double w = bounds().width();
    const double h = bounds().height();
    const double tw = text.width();
    const double th = text.height();
    // QMarginsF is (left, top, right, bottom).
    contentButton_->setImageEdgeInsets(QMarginsF(5, 0, w - 30 - tw, 0));
    const double margin = invert_ ? 2 : 4;
    // In the same bubble, not mirrored, the outside title gets 20 + 4 = 24 on the left and -24 on
    // the right, which moves it past the right edge; the bubble must not clip for it to show. The
    // top inset of 40 - 16 = 24 pushes it down. Inside, with a textInset_ of 3, it moves 11 to the
    // left instead.
    if (durationInsideBubble_)
        contentButton_->setTitleEdgeInsets(QMarginsF(-8 - textInset_, 1, textInset_ + 8, 0));
    else
        contentButton_->setTitleEdgeInsets(QMarginsF(tw + margin, h - th, -tw - margin, 0));
    // Mirrored, the bubble still reads normally: its text is mirrored back.
    const QTransform mirror = invert_ ? QTransform::fromScale(-1, 1) : QTransform();
    // Set in both cases, so switching `invert` off puts the identity back.
    setTransform(mirror);
    contentButton_->titleLabel()->setTransform(mirror);
}

QColor BZVoiceBubble::textColor() const { return contentButton_->titleColorForState(UIButton::StateNormal); }
void BZVoiceBubble::setTextColor(const QColor& color) { contentButton_->setTitleColor(color, UIButton::StateNormal); }
QColor BZVoiceBubble::waveColor() const { return waveColor_; }

void BZVoiceBubble::setWaveColor(const QColor& color)
{
    if (color == waveColor_)
        return;
    waveColor_ = color;
    // Replaces the still picture at once; the moving frames have a colour of their own.
    contentButton_->setImage(tintedWave(QString::fromLatin1(kIdleWave), color), UIButton::StateNormal);
}

QColor BZVoiceBubble::animatingWaveColor() const { return animatingWaveColor_; }
// Takes effect at the next start of the wave; one that is moving keeps its frames.
void BZVoiceBubble::setAnimatingWaveColor(const QColor& color) { animatingWaveColor_ = color; }
UIImage BZVoiceBubble::bubbleImage() const { return contentButton_->backgroundImageForState(UIButton::StateNormal); }
void BZVoiceBubble::setBubbleImage(const UIImage& image)
{
    // Lasts until the wave next starts or stops, as both put in their own background picture.
    contentButton_->setBackgroundImage(image, UIButton::StateNormal);
}
bool BZVoiceBubble::invert() const { return invert_; }

// Stores a value the layout depends on; a change asks for a new layout.
template <typename T>
void BZVoiceBubble::setLayoutValue(T& field, T value)
{
    // An unchanged value returns early and so costs no layout pass.
    if (field == value)
        return;
    field = value;
    setNeedsLayout();
}

void BZVoiceBubble::setInvert(bool invert) { setLayoutValue(invert_, invert); }

bool BZVoiceBubble::exclusive() const { return exclusive_; }
void BZVoiceBubble::setExclusive(bool exclusive) { exclusive_ = exclusive; }
bool BZVoiceBubble::durationInsideBubble() const { return durationInsideBubble_; }
void BZVoiceBubble::setDurationInsideBubble(bool inside) { durationInsideBubble_ = inside; }
double BZVoiceBubble::waveInset() const { return waveInset_; }

void BZVoiceBubble::setWaveInset(double inset) { setLayoutValue(waveInset_, inset); }

double BZVoiceBubble::textInset() const { return textInset_; }

void BZVoiceBubble::setTextInset(double inset) { setLayoutValue(textInset_, inset); }

BZVoiceBubbleDelegate* BZVoiceBubble::delegate() const { return delegate_.get(); }
void BZVoiceBubble::setDelegate(BZVoiceBubbleDelegate* delegate) { delegate_.set(delegate); }
UIButton* BZVoiceBubble::contentButton() const { return contentButton_; }
// Null until a clip has arrived, and again after one that could not be made into a player.
AVAudioPlayer* BZVoiceBubble::player() const { return player_.get(); }
