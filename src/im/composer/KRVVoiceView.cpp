#include "im/composer/KRVVoiceView.h"

#include "device/AVAudioSession.h"
#include "toolkit/WaitViewUtil.h"
#include "ui/ImageCache.h"
#include "ui/UIImageView.h"

#include <QFile>

void KRVVoiceViewDelegate::voiceViewPlayState(bool) {}

KRVVoiceView::KRVVoiceView(const QRectF& frame, QWidget* parent) : UIButton(frame, parent)
{
    playImage_ = new UIImageView(QRectF(0, 0, frame.width(), frame.height()));
    addSubview(playImage_);
    addTarget(this, [this] { tapped(); }, UIControl::TouchUpInside);
}

KRVVoiceView::~KRVVoiceView()
{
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
    if (url.size() <= 9)
        return;
    url_ = url;
}

AVAudioPlayer* KRVVoiceView::audioPlayer() const { return audioPlayer_.get(); }

void KRVVoiceView::tapped()
{
    if (!delegate_ || !delegate_->voiceViewPlay(this))
        return;
    if (audioPlayer_ && audioPlayer_->isPlaying()) {
        stop();
        return;
    }
    play();
}

void KRVVoiceView::play()
{
    ImageCache& cache = ImageCache::sharedImageCache();
    QByteArray clip = url_.isEmpty() ? QByteArray() : cache.diskDataForKey(url_);
    if (clip.isEmpty() && !url_.isEmpty()) {
        QFile file(url_);
        if (file.open(QIODevice::ReadOnly))
            clip = file.readAll();
        if (!clip.isEmpty())
            cache.storeData(clip, url_);
    }
    audioPlayer_ = clip.isEmpty() ? nullptr : AVAudioPlayer::initWithData(clip);
    if (!audioPlayer_) {
        WaitViewUtil::showTip(QStringLiteral("播放地址无法访问，可能是网络不好，请确认后重试"));
        return;
    }
    AVAudioSession::sharedInstance().setCategory(AVAudioSession::Category::PlayAndRecord);
    audioPlayer_->setDelegate(this);
    audioPlayer_->prepareToPlay();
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
    audioPlayer_->setDelegate(nullptr);
    audioPlayer_->stop();
    audioPlayer_.reset();
    reportState(true);
}

void KRVVoiceView::reportState(bool stopped)
{
    if (showPlayImage_ == 1 && delegate_)
        delegate_->voiceViewPlayState(stopped);
}

void KRVVoiceView::audioPlayerDidFinishPlaying(AVAudioPlayer*, bool) { stop(); }
void KRVVoiceView::audioPlayerDecodeErrorDidOccur(AVAudioPlayer*, const Error&) { stop(); }
