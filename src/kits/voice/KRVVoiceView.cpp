/*
 * Carries a voice clip from a press to sound and back to idle. playButtonPressed() asks the
 * delegate, fetch() finds the bytes at once or through download(), and playInner() gives them to a
 * new player. A quarter-second ticker meanwhile redraws the icon, and playback ends through
 * stop(), a second press or the player's callbacks. gCurrent and gFrame are shared by all views,
 * so play() can silence another view before it starts its own.
 */
#include "kits/voice/KRVVoiceView.h"

#include "device/AVAudioSession.h"
#include "device/ProximitySensor.h"
#include "kits/voice/RecordCoverter.h"
#include "toolkit/base/SecondTicker.h"
#include "toolkit/views/UIAvatarImageView.h"
#include "toolkit/waits/UIViewHudToast.h"
#include "toolkit/waits/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIImage.h"
#include "ui/UIImageView.h"
#include "ui/UIWindow.h"

#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/DebugLog.h"
#include "foundation/NotificationCenter.h"
#include "foundation/SharedNetworkManager.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

namespace {

constexpr double kIconWidth = 9;
constexpr double kIconHeight = 17;
constexpr double kInset = 10;
constexpr double kDot = 5;
constexpr double kToastSeconds = 3.0;

// Shared by every voice view: the one playing, and the icon's frame counter.
QPointer<KRVVoiceView> gCurrent;
int gFrame = 0;

// One manager serves the clips of all views. The QPointer goes null if the manager is destroyed
// elsewhere, and the next call then makes a new one.
QNetworkAccessManager* clipNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = SharedNetworkManager::make();
    return manager;
}

} // namespace

void KRVVoiceViewDelegate::voiceViewPlayState(bool) {}

KRVVoiceView::KRVVoiceView(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    playImage_ = new UIImageView(QRectF(kInset, (frame.height() - kIconHeight) / 2, kIconWidth, kIconHeight));
    playImage_->setContentMode(ContentMode::ScaleAspectFit);
    playImage_->setImage(UIImage::imageNamed(frameImageName(kIdleFrame, isRight_)));
    addSubview(playImage_);
    addTarget(this, [this] { playButtonPressed(); }, UIControl::TouchUpInside);

    playState_ = new UIAvatarImageView(QRectF(frame.right() - kInset - kDot, frame.top(), kDot, kDot));
    playState_->nomarlSetting(0);
    playState_->setBackgroundColor(Qt::red);
    playState_->setHidden(true);
    addSubview(playState_);
}

KRVVoiceView::~KRVVoiceView()
{
    cancelFetch();
    // A view that goes while playing falls silent and gives the sensor back;
    // nobody is told, its owners are going too.
    if (audioPlayer_) {
        audioPlayer_->setDelegate(nullptr);
        audioPlayer_->stop();
    }
    endProximity();
}

KRVVoiceView* KRVVoiceView::currentVoiceView() { return gCurrent.data(); }

QString KRVVoiceView::frameImageName(int frame, bool right)
{
    // Frame 2 gives "VoicePlaying002" on the left side and "VoicePlaying002R" on the right.
    return QStringLiteral("VoicePlaying00%1%2").arg(frame).arg(right ? QStringLiteral("R") : QString());
}

bool KRVVoiceView::isTimerRunning() const { return timer_ && timer_->isRunning(); }

void KRVVoiceView::setUrl(const QString& url)
{
    // A rejected text leaves the old address in place, and a fetch for it goes on.
    if (url.size() <= 9)
        return;
    if (url != url_)
        cancelFetch();
    url_ = url;
}

void KRVVoiceView::update()
{
    const QRectF b = bounds();
    const double x = isRight_ ? b.width() - kInset - kIconWidth : kInset;
    playImage_->setFrame(QRectF(x, (b.height() - kIconHeight) / 2, kIconWidth, kIconHeight));
    setContentVerticalAlignment(ContentVerticalAlignment::Center);
    // The content sits on the side away from the icon.
    setContentHorizontalAlignment(isRight_ ? ContentHorizontalAlignment::Left : ContentHorizontalAlignment::Right);
    setContentEdgeInsets(QMarginsF(kInset, 0, kInset, 0));
    // The dot can lie outside the bounds: for a left-hand view at x 60 and 100 wide, its x is 160
    // - 10 - 5 = 145, past the edge at 100.
    setClipsToBounds(false);
    if (playState_) {
        // The dot's place comes from the frame in the superview, applied
        // inside the view, as the bubbles always had it.
        const QRectF f = frame();
        if (isRight_) {
            playState_->setHidden(true);
            playState_->setFrame(QRectF(f.left() - kInset, f.top(), kDot, kDot));
        } else {
            playState_->setHidden(!ImageCache::sharedImageCache().diskDataForKey(url_).isEmpty());
            playState_->setFrame(QRectF(f.right() - kInset - kDot, f.top(), kDot, kDot));
        }
    }
    updateControls();
}

void KRVVoiceView::playButtonPressed()
{
    if (playState_) {
        // Heard once, the clip is no longer new, whatever the fetch gives.
        delete playState_;
        playState_ = nullptr;
    }
    // A press during a download drops that download first, so two fetches never run for one view.
    cancelFetch();
    loading_ = false;
    KRVVoiceViewDelegate* target = delegate_.get();
    if (target && target->voiceViewPlay(this)) {
        playImage_->setImage(UIImage::imageNamed(frameImageName(kIdleFrame, isRight_)));
        // Only a player that is sounding makes the press a stop. The stopped player is kept, but
        // the next press goes through fetch() and a new player, so the clip starts over instead of
        // resuming.
        if (audioPlayer_ && audioPlayer_->isPlaying()) {
            audioPlayer_->stop();
            endProximity();
            playOrStop(true);
        } else {
            // Balanced by one endLoading(), in playInner(), fetchFailed() or cancelFetch(),
            // whichever ends this fetch.
            WaitViewUtil::startLoading();
            // Set before fetch(), which can finish or fail before it returns. Set afterwards, it
            // would undo the false of a failure and keep the ticker running.
            loading_ = true;
            fetch();
        }
    }
    updateControls();
    setupTimer();
}

void KRVVoiceView::play()
{
    if (gCurrent) {
        const QPointer<KRVVoiceView> current = gCurrent;
        // Cleared ahead of stop(), which returns early without touching gCurrent when the view has
        // no player yet.
        gCurrent = nullptr;
        current->stop();
    }
    // A player left from an earlier clip goes before the next starts.
    releasePlayer();
    gCurrent = this;
    playButtonPressed();
}

void KRVVoiceView::stop()
{
    cancelFetch();
    loading_ = false;
    // Without a player nothing was reported as started, so no stop is reported either.
    if (!audioPlayer_)
        return;
    releasePlayer();
    endProximity();
    playOrStop(true);
}

void KRVVoiceView::releasePlayer()
{
    if (!audioPlayer_)
        return;
    // Detached first, so nothing the old player reports while stopping can reach ended() and be
    // taken for the end of the next clip.
    audioPlayer_->setDelegate(nullptr);
    if (audioPlayer_->isPlaying())
        audioPlayer_->stop();
    audioPlayer_.reset();
}

void KRVVoiceView::fetch()
{
    ImageCache& cache = ImageCache::sharedImageCache();
    // The cache holds the bytes as fetched; they are decoded anew for each play.
    const QByteArray cached = url_.isEmpty() ? QByteArray() : cache.diskDataForKey(url_);
    if (!cached.isEmpty()) {
        playInner(RecordCoverter::decodeDataFromType(QStringLiteral("mp3"), cached));
        return;
    }
    const QUrl address(url_);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        download(address);
        return;
    }
    // A path names a clip only inside the application's own folders.
    QByteArray clip;
    if (readsLocalFiles_ && scheme.isEmpty() && !url_.isEmpty() && QDir::isAbsolutePath(url_)
        && AppFolders::isInside(url_)) {
        QFile file(url_);
        if (file.size() <= kMaxClipBytes && file.open(QIODevice::ReadOnly))
            clip = file.readAll();
    }
    if (clip.isEmpty()) {
        fetchFailed();
        return;
    }
    cache.storeData(clip, url_);
    playInner(RecordCoverter::decodeDataFromType(QStringLiteral("mp3"), clip));
}

void KRVVoiceView::download(const QUrl& address)
{
    QNetworkRequest request(address);
    request.setTransferTimeout(AppConfig::shared().requestTimeoutMs());
    QNetworkReply* reply = clipNetwork()->get(request);
    fetching_ = reply;
    // The total is -1 while the server gives no length, so the received count is checked as well.
    // Exactly 10485760 bytes pass; one more aborts, and the finished handler below then reports a
    // failure.
    const auto tooLarge = [reply](qint64 received, qint64 total) {
        if (received > kMaxClipBytes || total > kMaxClipBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, tooLarge);
    // The key is the address at the time of the request, so the clip is stored under the address
    // it came from. With this view as context, the handler is dropped when the view goes.
    connect(reply, &QNetworkReply::finished, this, [this, reply, key = url_] {
        reply->deleteLater();
        // A reply that is no longer the current fetch must not play or show a toast.
        if (fetching_ != reply)
            return;
        fetching_ = nullptr;
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray clip = ok ? reply->readAll() : QByteArray();
        if (clip.isEmpty() || clip.size() > kMaxClipBytes) {
            fetchFailed();
            return;
        }
        ImageCache::sharedImageCache().storeData(clip, key);
        playInner(RecordCoverter::decodeDataFromType(QStringLiteral("mp3"), clip));
    });
}

void KRVVoiceView::fetchFailed()
{
    loading_ = false;
    WaitViewUtil::endLoading();
    // On the window: a toast inside the small bubble would be cut off.
    UIView* host = uiWindow() ? static_cast<UIView*>(uiWindow()) : this;
    UIViewHudToast::showHUD(host, QString::fromUtf8(kUnreachable), kToastSeconds);
}

void KRVVoiceView::cancelFetch()
{
    if (!fetching_)
        return;
    QNetworkReply* reply = fetching_;
    // Cleared and disconnected before abort(), which emits finished() at once; otherwise a
    // cancelled fetch would run the handler and could show the failure toast.
    fetching_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
    WaitViewUtil::endLoading();
}

void KRVVoiceView::playInner(const QByteArray& clip)
{
    // Tested before releasePlayer() empties the pointer, so replacing a held player leaves the
    // session's category alone.
    if (!audioPlayer_)
        AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord,
                                                     AVAudioSession::DefaultToSpeaker);
    releasePlayer();
    audioPlayer_ = AVAudioPlayer::initWithData(clip);
    WaitViewUtil::endLoading();
    if (!audioPlayer_) {
        // Bytes no player takes leave the view idle, silently.
        loading_ = false;
        if (timer_)
            timer_->stop();
        updateControls();
        return;
    }
    audioPlayer_->setDelegate(this);
    startProximity();
    audioPlayer_->play();
    // loading_ stays true during playback; ended(), stop() or the next press clears it.
    playOrStop(false);
}

void KRVVoiceView::updateControls()
{
    // With showPlayImage 1 this method leaves the icon alone, and playOrStop() tells the delegate
    // instead.
    if (showPlayImage_ == 1)
        return;
    int frame = kIdleFrame;
    if (audioPlayer_ && audioPlayer_->isPlaying()) {
        frame = gFrame;
        // Runs 0, 1, 2, 3, 0, one step per call while playing, so at four ticks a second the cycle
        // takes about a second.
        gFrame = (gFrame + 1) % 4;
    }
    playImage_->setImage(UIImage::imageNamed(frameImageName(frame, isRight_)));
}

void KRVVoiceView::setupTimer()
{
    // Each press replaces the ticker, even when the delegate refused; with nothing playing or
    // loading, the first tick stops it.
    timer_ = std::make_unique<SecondTicker>(this, kTickSeconds, [this] { tick(); });
    timer_->start();
}

void KRVVoiceView::tick()
{
    // Stopped but not destroyed, as this runs inside the ticker's own callback. The update below
    // then restores the idle frame.
    if (!(audioPlayer_ && audioPlayer_->isPlaying()) && !loading_)
        timer_->stop();
    updateControls();
}

void KRVVoiceView::startProximity()
{
    ProximitySensor::currentDevice().setProximityMonitoringEnabled(true);
    // The flag keeps a second start from adding a second observer.
    if (!proximity_)
        NotificationCenter::defaultCenter().addObserver(this, QString::fromLatin1(ProximitySensor::kStateDidChange),
                                                        [this](const Notification&) { sensorStateChange(); });
    proximity_ = true;
    AVAudioSession::sharedInstance().setActive(true, AVAudioSession::NotifyOthersOnDeactivation);
}

void KRVVoiceView::sensorStateChange()
{
    AVAudioSession& session = AVAudioSession::sharedInstance();
    if (ProximitySensor::currentDevice().proximityState()) {
        ZQLog(QStringLiteral("Device is close to user"));
        // Without DefaultToSpeaker this category plays through the earpiece; Playback, below, uses
        // the loudspeaker.
        session.setCategory(AVAudioSession::Category::PlayAndRecord);
    } else {
        ZQLog(QStringLiteral("Device is not close to user"));
        session.setCategory(AVAudioSession::Category::Playback);
    }
}

void KRVVoiceView::endProximity()
{
    // Makes repeated calls harmless: stop(), ended() and the destructor can each come after the
    // sensor was given back.
    if (!proximity_)
        return;
    proximity_ = false;
    ProximitySensor::currentDevice().setProximityMonitoringEnabled(false);
    NotificationCenter::defaultCenter().removeObserver(this, QString::fromLatin1(ProximitySensor::kStateDidChange));
    AVAudioSession::sharedInstance().setActive(false, AVAudioSession::NotifyOthersOnDeactivation);
}

void KRVVoiceView::playOrStop(bool stopped)
{
    if (stopped)
        gCurrent = nullptr;
    if (showPlayImage_ == 1)
        if (KRVVoiceViewDelegate* target = delegate_.get())
            target->voiceViewPlayState(stopped);
}

void KRVVoiceView::ended()
{
    // The player is stopped but not released, since this runs inside its callback and destroying
    // it here would pull it from under its own call.
    if (audioPlayer_)
        audioPlayer_->stop();
    loading_ = false;
    endProximity();
    playOrStop(true);
    updateControls();
}

void KRVVoiceView::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool) { ended(); }

void KRVVoiceView::audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error& error)
{
    ZQLog(QStringLiteral("%1,Error occured:%2")
              .arg(QStringLiteral("-[KRVVoiceView audioPlayerDecodeErrorDidOccur:error:]"), error.localizedDescription()));
    // A decoding error in mid-play ends the clip as a normal finish does, with no toast.
    ended();
}
