/*
 * Turns an address into a decoded image, by network request or resource read, and hands the
 * outcome to everyone who asked. Each request becomes a waiter on a task; the network signals and
 * the queued local loads carry the task's id, so one that arrives after a cancel finds no task and
 * does nothing. Both paths end in finish(), which takes the task out of the tables before it calls
 * completions, while cancel() and cancelAll() take tasks out and call nobody. loadImage() wraps
 * downloadImage() with a cache lookup before and a store after.
 */
#include "ui/ImageDownloader.h"

#include "foundation/AppConfig.h"

#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include <utility>

namespace {

constexpr qint64 kDefaultMaxDownloadBytes = 10LL * 1024 * 1024;

Error downloadError(ImageDownloader::ErrorCode code, const QString& description)
{
    return Error::withDescription(QString::fromLatin1(ImageDownloader::kErrorDomain), code, description);
}

// The resource path of ":/path" or "qrc:/path"; empty for other addresses.
QString resourcePath(const QUrl& url)
{
    // "qrc:/a/b.png" has the path "/a/b.png", which becomes ":/a/b.png", the form QFile opens.
    if (url.scheme() == QLatin1String("qrc")) return QLatin1Char(':') + url.path();
    if (url.scheme().isEmpty() && url.path().startsWith(QLatin1String(":/"))) return url.path();
    return {};
}

bool isWebURL(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

ImageDownloader& ImageDownloader::sharedDownloader()
{
    // Held by pointer and never deleted, so the destructor does not run when the program's statics
    // are torn down.
    static ImageDownloader* downloader = new ImageDownloader(ImageCache::sharedImageCache());
    return *downloader;
}

ImageDownloader::ImageDownloader(ImageCache& cache, QObject* parent)
    : QObject(parent), cache_(cache), network_(new QNetworkAccessManager(this)),
      maxBytes_(kDefaultMaxDownloadBytes)
{
}

ImageDownloader::~ImageDownloader()
{
    // Must come before QObject deletes the network manager and its replies: their signals are
    // disconnected here, so none reaches a half-destroyed downloader.
    cancelAll();
}

bool ImageDownloader::isSupportedURL(const QUrl& url)
{
    return isWebURL(url) || !resourcePath(url).isEmpty();
}

QUrl ImageDownloader::urlFromString(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.startsWith(QLatin1String(":/"))) {
        QUrl url;
        // The text is set as a plain path, not parsed as an address; in decoded mode a "%20" in it
        // stays three literal characters.
        url.setPath(trimmed, QUrl::DecodedMode);
        return url;
    }
    return QUrl(trimmed);
}

QString ImageDownloader::cacheKeyForURL(const QUrl& url)
{
    // The one spelling used for sharing requests, for the cache and for the image scale, so "b
    // c.png" and "b%20c.png" on the same host give the same key.
    return url.toString(QUrl::FullyEncoded);
}

qint64 ImageDownloader::maxDownloadBytes() const
{
    return maxBytes_;
}

void ImageDownloader::setMaxDownloadBytes(qint64 bytes)
{
    // Zero or a negative cap becomes 1 byte. Running downloads are measured against the new value
    // too, as maxBytes_ is read at each check.
    maxBytes_ = qMax<qint64>(1, bytes);
}

quint64 ImageDownloader::downloadImage(const QUrl& url, QObject* context, DownloadCompletion completion)
{
    const quint64 token = nextToken_++;
    // hasContext remembers that a context was given: once that object dies the QPointer is null,
    // which would otherwise look like a request made without one.
    Waiter waiter{token, context, context != nullptr, std::move(completion)};

    const QString key = cacheKeyForURL(url);
    if (isWebURL(url)) {
        // A second request for an address still being fetched joins that task but gets its own
        // token, so each caller can cancel alone.
        if (const auto shared = running_.find(key); shared != running_.end()) {
            if (Task* existing = task(shared.value())) {
                addWaiter(*existing, std::move(waiter));
                return token;
            }
        }
        Task& created = newTask(url);
        addWaiter(created, std::move(waiter));
        startNetwork(created);
        return token;
    }

    // Resources and refused addresses get a task each and are not shared. A refusal also goes
    // through the queue, so the caller holds its token before the completion runs.
    Task& created = newTask(url);
    addWaiter(created, std::move(waiter));
    std::optional<Error> refusal;
    if (resourcePath(url).isEmpty()) {
        refusal = downloadError(UnsupportedURL,
                                url.isEmpty() ? QStringLiteral("Trying to load an empty address")
                                              : QStringLiteral("Only http, https and resource addresses are loaded"));
    }
    startLocal(created, refusal);
    return token;
}

quint64 ImageDownloader::loadImage(const QUrl& url, QObject* context, LoadCompletion completion)
{
    const QString key = cacheKeyForURL(url);
    if (isSupportedURL(url)) {
        ImageCacheType from = ImageCacheType::None;
        // A hit calls the completion inside this call and returns 0, a token cancel() ignores.
        // Unsupported addresses skip the cache and go on to be refused.
        const UIImage cached = cache_.imageFromCacheForKey(key, &from);
        if (!cached.isNull()) {
            if (completion) completion(cached, std::nullopt, from, true, url);
            return 0;
        }
    }
    return downloadImage(url, context,
        [this, url, key, completion = std::move(completion)](const UIImage& image, const QByteArray& data,
                                                             const std::optional<Error>& error, bool finished) {
            // Stored before the caller hears of it, so a lookup from the completion can find it.
            // finish() skips this wrapper when the context has died, and then the image is not
            // cached either.
            if (!image.isNull()) cache_.storeImage(image, data, key, true);
            if (completion) completion(image, error, ImageCacheType::None, finished, url);
        });
}

void ImageDownloader::addWaiter(Task& t, Waiter waiter)
{
    waiting_.insert(waiter.token, t.id);
    // Copied first, because the waiter is moved from in the same call that needs its token as the
    // map key.
    const quint64 token = waiter.token;
    t.waiters.emplace(token, std::move(waiter));
}

void ImageDownloader::cancel(quint64 token)
{
    if (token == 0) return;
    // An unknown or finished token yields 0, and task ids start at 1, so the lookup below finds
    // nothing.
    const quint64 id = waiting_.take(token);
    Task* t = task(id);
    // Only the last waiter to leave goes on to stop the download; with two waiting, the first
    // cancel just removes itself.
    if (!t || t->waiters.erase(token) == 0 || !t->waiters.empty()) return;
    // Local tasks are not listed in running_, so the entry is removed only when it names this very
    // task.
    if (running_.value(t->key) == id) running_.remove(t->key);
    QPointer<QNetworkReply> reply = t->reply;
    tasks_.remove(id);
    if (reply) {
        // Disconnected before abort(), which emits finished() at once and would call back into
        // onFinished().
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ImageDownloader::cancelAll()
{
    // The copy keeps the tasks and their reply pointers alive while the tables are emptied, before
    // the first reply is aborted.
    const auto tasks = tasks_;
    tasks_.clear();
    running_.clear();
    waiting_.clear();
    for (const auto& t : tasks) {
        if (QNetworkReply* reply = t->reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
    }
}

int ImageDownloader::currentDownloadCount() const
{
    return int(tasks_.size());
}

ImageCache& ImageDownloader::imageCache() const
{
    return cache_;
}

ImageDownloader::Task& ImageDownloader::newTask(const QUrl& url)
{
    // Held by shared pointer so that the returned reference stays good when the hash grows; it
    // ends when the task leaves tasks_.
    auto created = std::make_shared<Task>();
    created->id = nextTask_++;
    created->url = url;
    created->key = cacheKeyForURL(url);
    tasks_.insert(created->id, created);
    return *created;
}

void ImageDownloader::startNetwork(Task& t)
{
    QNetworkRequest request(t.url);
    request.setTransferTimeout(AppConfig::shared().requestTimeoutMs());
    // Redirects are followed only to http and https, never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setRawHeader("Accept", "image/*,*/*;q=0.8");
    QNetworkReply* reply = network_->get(request);
    t.reply = reply;
    running_.insert(t.key, t.id);
    // The handlers capture the id, not the task, since the task may be gone when a signal arrives.
    const quint64 id = t.id;
    connect(reply, &QNetworkReply::metaDataChanged, this, [this, id, reply] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A declared length over the cap ends the download at the headers. A reply that declares
        // none is caught by the running count in onReadyRead().
        if (length.isValid() && length.toLongLong() > maxBytes_) failTooLarge(id);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, id] { onReadyRead(id); });
    connect(reply, &QNetworkReply::finished, this, [this, id] { onFinished(id); });
}

void ImageDownloader::startLocal(Task& t, std::optional<Error> refusal)
{
    // Delivered on the next turn of the event loop, as a download would be.
    // One queued call carries every such load asked before that turn: rows
    // filled many times without the loop running (a list paged back in one
    // go) would otherwise leave a queued call each in the event queue.
    const bool first = localLoads_.empty();
    // The path is empty for a refused address; deliverLocalLoads() looks at the refusal first and
    // so never opens it.
    localLoads_.push_back({t.id, resourcePath(t.url), std::move(refusal)});
    if (first)
        QMetaObject::invokeMethod(this, [this] { deliverLocalLoads(); }, Qt::QueuedConnection);
}

void ImageDownloader::deliverLocalLoads()
{
    // A completion may ask for more; those wait for the next turn.
    const std::vector<LocalLoad> loads = std::exchange(localLoads_, {});
    // localLoads_ was emptied before this loop, so a request made inside a completion counts as
    // the first again and queues its own call, and the list walked here does not change.
    for (const LocalLoad& load : loads) {
        if (!task(load.taskId))
            continue; // cancelled meanwhile
        if (load.refusal) {
            finish(load.taskId, {}, load.refusal);
            continue;
        }
        QFile file(load.path);
        if (!file.open(QIODevice::ReadOnly)) {
            finish(load.taskId, {}, downloadError(MissingResource, QStringLiteral("No such resource: ") + load.path));
        } else if (file.size() > maxBytes_) {
            finish(load.taskId, {}, downloadError(TooLarge, QStringLiteral("The image is larger than allowed")));
        } else {
            finish(load.taskId, file.readAll(), std::nullopt);
        }
    }
}

void ImageDownloader::onReadyRead(quint64 taskId)
{
    Task* t = task(taskId);
    if (!t || !t->reply) return;
    t->data += t->reply->readAll();
    // Exactly the cap is still accepted. The task is gone after failTooLarge(), so `t` must not be
    // used past this line.
    if (t->data.size() > maxBytes_) failTooLarge(taskId);
}

void ImageDownloader::failTooLarge(quint64 taskId)
{
    Task* t = task(taskId);
    if (!t) return;
    if (QNetworkReply* reply = t->reply) {
        // Without the disconnect, abort() would emit finished() and onFinished() would report a
        // network failure in place of TooLarge.
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    finish(taskId, {}, downloadError(TooLarge, QStringLiteral("The image is larger than allowed")));
}

void ImageDownloader::onFinished(quint64 taskId)
{
    Task* t = task(taskId);
    if (!t || !t->reply) return;
    QNetworkReply* reply = t->reply;
    reply->deleteLater();
    t->data += reply->readAll();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Tested before the reply's error, because Qt reports a 404 as an error as well and it would
    // end up as NetworkFailure. With no HTTP answer at all the status is 0 and the error below
    // decides.
    if (status >= 400) {
        return finish(taskId, {}, downloadError(BadStatus, QStringLiteral("HTTP status %1").arg(status)));
    }
    if (reply->error() != QNetworkReply::NoError) {
        return finish(taskId, {}, Error(QString::fromLatin1(kErrorDomain), NetworkFailure,
                                        {{QString::fromLatin1(Error::kDescriptionKey), reply->errorString()},
                                         {QStringLiteral("networkError"), int(reply->error())}}));
    }
    const QByteArray data = t->data;
    finish(taskId, data, std::nullopt);
}

void ImageDownloader::finish(quint64 taskId, const QByteArray& data, std::optional<Error> error)
{
    const auto found = tasks_.find(taskId);
    if (found == tasks_.end()) return;
    // Keeps the task and its waiters alive while completions run. With the task already out of
    // both tables, a completion asking for the same address starts a new request, and a second
    // finish() for this id returns above.
    const std::shared_ptr<Task> t = found.value();
    tasks_.erase(found);
    if (running_.value(t->key) == taskId) running_.remove(t->key);

    UIImage image;
    if (!error) {
        image = UIImage::imageWithData(data, ImageCache::scaleForKey(t->key));
        if (image.isNull()) error = downloadError(NotAnImage, QStringLiteral("The data is no image"));
    }
    // Tokens go before any completion runs, so one that cancels its own token finds nothing and
    // the map is not altered while it is walked.
    for (const auto& [token, waiter] : t->waiters)
        waiting_.remove(token);
    for (const auto& [token, waiter] : t->waiters) {
        // Checked just before each call, as an earlier completion may have deleted a later
        // waiter's context.
        if (waiter.hasContext && !waiter.context) continue;
        if (waiter.completion) waiter.completion(image, error ? QByteArray() : data, error, true);
    }
}

ImageDownloader::Task* ImageDownloader::task(quint64 taskId)
{
    const auto found = tasks_.find(taskId);
    return found == tasks_.end() ? nullptr : found.value().get();
}
