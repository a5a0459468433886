/*
 * Downloads a list of pictures and writes them to the photo album, one at a time. save() creates a
 * Job that sorts the addresses and shows the wait, then starts it with a timer. From there next()
 * downloads a picture, write() stores it, and its callback calls next() again until the queue is
 * empty and finish() reports. A failure is counted and the chain goes on.
 */
#include "crm/WebPictureSaver.h"

#include "device/ALAssetsLibrary.h"
#include "kits/photolibrary/PhotoAlbumManager.h"
#include "toolkit/waits/HudToast.h"
#include "ui/ImageDownloader.h"
#include "ui/ProgressHUD.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QUrl>

namespace WebPictureSaver {

namespace {

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// One save, alive until its last picture is written (or has failed).
class Job final : public QObject {
public:
    explicit Job(const QStringList& addresses)
    {
        // The limit goes by position in the list, not by accepted addresses: a bad one among the
        // first 20 uses up a place. With 23 good addresses, 20 are queued and failed_ starts at 3.
        for (int i = 0; i < addresses.size(); ++i) {
            const QUrl url(addresses.at(i).trimmed(), QUrl::StrictMode);
            if (i < kMaxPictures && isWebAddress(url))
                pictures_.append(url);
            else
                ++failed_;
        }
        wait_ = HudToast::showMessage(QStringLiteral("图片保存中"));
    }

    void next()
    {
        if (pictures_.isEmpty()) {
            finish();
            return;
        }
        const QUrl url = pictures_.takeFirst();
        ImageDownloader::sharedDownloader().downloadImage(
            url, this,
            [this](const UIImage& image, const QByteArray&, const std::optional<Error>& error, bool finished) {
                // Calls before the final one are ignored; moving on at one of them would start the
                // next picture too early.
                if (!finished)
                    return;
                if (error || image.isNull()) {
                    ++failed_;
                    next();
                    return;
                }
                write(image);
            });
    }

private:
    void write(const UIImage& image)
    {
        // The album's library lives as long as the process, so the write
        // reports back even when every screen is gone.
        QPointer<Job> self(this);
        PhotoAlbumManager::sharedManager().assetsLibrary()->writeImageToSavedPhotosAlbum(
            image.image(), 0, [self](const QUrl&, const std::optional<Error>& error) {
                if (!self)
                    return;
                if (error)
                    ++self->failed_;
                self->next();
            });
    }

    void finish()
    {
        if (wait_)
            wait_->hide(true);
        if (failed_ == 0)
            HudToast::showSuccess(QStringLiteral("保存成功"));
        else
            HudToast::showError(QStringLiteral("%1张图片保存失败").arg(failed_));
        // finish() can be reached from a callback still running in this Job, so deletion waits for
        // the event loop.
        deleteLater();
    }

    QList<QUrl> pictures_;
    int failed_ = 0;
    QPointer<ProgressHUD> wait_;
};

} // namespace

void save(const QStringList& addresses)
{
    auto* job = new Job(addresses);
    // As the page always did: the work starts a moment after the command.
    QTimer::singleShot(100, job, [job] { job->next(); });
}

} // namespace WebPictureSaver
