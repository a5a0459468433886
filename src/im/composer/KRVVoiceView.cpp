/*
 * Plays the voice clip named by url_ when the button is tapped and stops it on the next tap. play
 * looks for the bytes in the disk cache, then on the network or in a local file, and the result
 * goes to playData, where an empty clip ends in a tip. A tap, the clip's end and a decode error
 * all finish in stop, which drops the player and reports the state. A download can outlast the
 * button, so its handler checks for that.
 */
#include "im/composer/KRVVoiceView.h"

#include "device/AVAudioSession.h"
#include "toolkit/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIImageView.h"

#include "foundation/AppConfig.h"
#include "foundation/AppFolders.h"
#include "foundation/SharedNetworkManager.h"

#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrl>

void KRVVoiceViewDelegate::voiceViewPlayState(bool) {}

KRVVoiceView::KRVVoiceView(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    playImage_ = new UIImageView(QRectF(0, 0, frame.width(), frame.height()));
    addSubview(playImage_);
    addTarget(this, [this] { tapped(); }, UIControl::TouchUpInside);
}

KRVVoiceView::~KRVVoiceView()
{
    // The player must not call back into a button that is being destroyed.
    if (audioPlayer_)
        audioPlayer_->setDelegate(nullptr);
}

KRVVoiceViewDelegate* KRVVoiceView::delegate() const { return delegate_; }
void KRVVoiceView::setDelegate(KRVVoiceViewDelegate* delegate) { delegate_ = delegate; }
int KRVVoiceView::showPlayImage() const { return showPlayImage_; }
void KRVVoiceView::setShowPlayImage(int show) { showPlayImage_ = show; }
UIImageView* KRVVoiceView::playImage() const { return playImage_; }
QString KRVVoiceView::url() const { return url_; }

void KRVVoiceView::setUrl(const QString& url)
{
    // Nine characters or fewer are ignored and the former address stays, so an empty text does not
    // clear it.
    if (url.size() <= 9)
        return;
    url_ = url;
}

AVAudioPlayer* KRVVoiceView::audioPlayer() const { return audioPlayer_.get(); }

void KRVVoiceView::tapped()
{
    // The delegate is asked on each tap, also on one that would stop the clip, and without a
    // delegate nothing happens. It may set the address while being asked, since play reads it only
    // afterwards.
    if (!delegate_ || !delegate_->voiceViewPlay(this))
        return;
    if (audioPlayer_ && audioPlayer_->isPlaying()) {
        stop();
        return;
    }
    play();
}

namespace {

const QString kUnreachable = QStringLiteral("播放地址无法访问，可能是网络不好，请确认后重试");

QNetworkAccessManager* clipNetwork()
{
    static QPointer<QNetworkAccessManager> manager;
    // The manager is shared by the buttons and made again if it was destroyed in the meantime.
    if (!manager)
        manager = SharedNetworkManager::make();
    return manager;
}

} // namespace

void KRVVoiceView::play()
{
    ImageCache& cache = ImageCache::sharedImageCache();
    // The address is also the cache key, so a clip fetched or read before plays without touching
    // the network or the file.
    const QByteArray cached = url_.isEmpty() ? QByteArray() : cache.diskDataForKey(url_);
    if (!cached.isEmpty()) {
        playData(cached);
        return;
    }
    const QUrl address(url_);
    const QString scheme = address.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        fetch(address);
        return;
    }
    // A path names a clip only inside the application's own folders.
    QByteArray clip;
    if (!url_.isEmpty() && QDir::isAbsolutePath(url_) && AppFolders::isInside(url_)) {
        QFile file(url_);
        // The size is checked before reading. A file that is too large or cannot be opened leaves
        // the clip empty, and playData shows the tip.
        if (file.size() <= kMaxClipBytes && file.open(QIODevice::ReadOnly))
            clip = file.readAll();
        if (!clip.isEmpty())
            cache.storeData(clip, url_);
    }
    playData(clip);
}

void KRVVoiceView::fetch(const QUrl& address)
{
    // While a download is noted here a further call starts nothing, whatever the address.
    if (fetching_)
        return;
    QNetworkRequest request(address);
    request.setTransferTimeout(AppConfig::shared().requestTimeoutMs());
    QNetworkReply* reply = clipNetwork()->get(request);
    fetching_ = reply;
    // url_ can change before the reply finishes; the copy stores the clip under the address it
    // came from.
    const QString key = url_;
    QPointer<KRVVoiceView> self(this);
    // The total is -1 while the size is unknown, so the bytes received are checked too. Aborting
    // finishes the reply with an error, which the handler below treats like any failed download.
    const auto tooLarge = [reply](qint64 received, qint64 total) {
        if (received > kMaxClipBytes || total > kMaxClipBytes)
            reply->abort();
    };
    connect(reply, &QNetworkReply::downloadProgress, reply, tooLarge);
    // The reply, not the button, is the context, so the handler still runs and caches the clip
    // when the button is gone.
    connect(reply, &QNetworkReply::finished, reply, [self, reply, key] {
        reply->deleteLater();
        const bool ok = reply->error() == QNetworkReply::NoError;
        const QByteArray clip = ok ? reply->readAll() : QByteArray();
        if (ok && !clip.isEmpty() && clip.size() <= kMaxClipBytes)
            ImageCache::sharedImageCache().storeData(clip, key);
        // A clip that came after its button went, or after the button moved
        // on to another clip, is only kept.
        if (!self || self->url_ != key)
            return;
        self->playData(ok && clip.size() <= kMaxClipBytes ? clip : QByteArray());
    });
}

void KRVVoiceView::playData(const QByteArray& clip)
{
    audioPlayer_ = clip.isEmpty() ? nullptr : AVAudioPlayer::initWithData(clip);
    if (!audioPlayer_) {
        WaitViewUtil::showTip(kUnreachable);
        return;
    }
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord);
    audioPlayer_->setDelegate(this);
    audioPlayer_->prepareToPlay();
    // A player that does not start is dropped without a report, so the delegate hears of playing
    // only when it began.
    if (!audioPlayer_->play()) {
        audioPlayer_.reset();
        return;
    }
    reportState(false);
}

void KRVVoiceView::stop()
{
    if (!audioPlayer_)
        return;
    // Detached first, so stopping cannot call back into this method. With the player gone a second
    // call returns early and the stop is reported once.
    audioPlayer_->setDelegate(nullptr);
    audioPlayer_->stop();
    audioPlayer_.reset();
    reportState(true);
}

void KRVVoiceView::reportState(bool stopped)
{
    // Only the value 1 turns reports on; true means stopped, false playing.
    if (showPlayImage_ == 1 && delegate_)
        delegate_->voiceViewPlayState(stopped);
}

void KRVVoiceView::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool) { stop(); }
void KRVVoiceView::audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error&) { stop(); }

// Places the icon at one side and the title at the other; nothing moves until this is called
// again. On a button 100 wide and 37 high the icon sits at (81, 10) when isRight_ is set,
// otherwise at (10, 10).
void KRVVoiceView::update()
{
    constexpr double kIconWidth = 9;
    constexpr double kIconHeight = 17;
    constexpr double kInset = 10;
    const QRectF b = bounds();
    const double x = isRight_ ? b.width() - kInset - kIconWidth : kInset;
    playImage_->setFrame(QRectF(x, (b.height() - kIconHeight) / 2, kIconWidth, kIconHeight));
    setContentHorizontalAlignment(isRight_ ? ContentHorizontalAlignment::Left : ContentHorizontalAlignment::Right);
    setContentEdgeInsets(QMarginsF(kInset, 0, kInset, 0));
}
