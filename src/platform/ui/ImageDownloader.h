#pragma once

#include "foundation/Error.h"
#include "ui/ImageCache.h"
#include "ui/UIImage.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

class QNetworkAccessManager;
class QNetworkReply;

// Fetches images by address: http and https over the network, and the
// application's own resources (":/path" or "qrc:/path"). Every other address
// (file:, data:, ftp:, a bare path) is refused with an error and nothing is
// read. A download stops with an error once it passes the size cap; requests
// have the transfer time-out of AppConfig. Downloads of the same address at
// the same time share one request.
//
// loadImage() is the cache-first path: memory, then disk, then the network;
// what is downloaded is kept in the cache under the address.
//
// Main thread only. Completions run on the main thread exactly once per
// request, unless the request is cancelled or its context object dies first.
class ImageDownloader final : public QObject {
    Q_OBJECT
public:
    // Completion of a download: the decoded image (null on failure), the
    // bytes received, the error, and whether the request ended.
    using DownloadCompletion = std::function<void(const UIImage& image, const QByteArray& data,
                                                  const std::optional<Error>& error, bool finished)>;
    // Completion of a load: the image (null on failure), the error, where the
    // image came from, whether the request ended, and the address asked for.
    using LoadCompletion = std::function<void(const UIImage& image, const std::optional<Error>& error,
                                              ImageCacheType cacheType, bool finished,
                                              const QUrl& imageURL)>;

    static constexpr const char* kErrorDomain = "ImageDownloaderErrorDomain";
    enum ErrorCode {
        UnsupportedURL = 1,   // empty address, or a scheme other than http, https and resources
        TooLarge = 2,         // the reply passed maxDownloadBytes()
        NotAnImage = 3,       // the bytes decode to no image
        BadStatus = 4,        // an HTTP status of 400 or more
        NetworkFailure = 5,   // the transport failed (time-out, refused, closed)
        MissingResource = 6,  // no such resource in the application
        Cancelled = 7,
    };

    static ImageDownloader& sharedDownloader();
    // A downloader keeping what it loads in `cache`.
    explicit ImageDownloader(ImageCache& cache, QObject* parent = nullptr);
    ~ImageDownloader() override;

    static bool isSupportedURL(const QUrl& url);
    // The address of a text as callers give it: a web address, ":/path" or "qrc:/path".
    static QUrl urlFromString(const QString& text);
    // The cache key of an address: its full encoded text.
    static QString cacheKeyForURL(const QUrl& url);

    // The largest reply accepted per download, in bytes (10 MiB by default).
    qint64 maxDownloadBytes() const;
    void setMaxDownloadBytes(qint64 bytes);

    // Downloads without looking at the cache and without storing. Returns a
    // token for cancel(); never 0.
    quint64 downloadImage(const QUrl& url, QObject* context, DownloadCompletion completion);
    // The cache, then a download (stored in the cache on success). A hit in
    // memory or on disk completes before loadImage returns, and the token is
    // then 0.
    quint64 loadImage(const QUrl& url, QObject* context, LoadCompletion completion);

    // Drops the request of `token` (its completion is not called). The
    // download itself stops when no one else waits for it.
    void cancel(quint64 token);
    // Stops every download; no pending completion is called.
    void cancelAll();
    // Downloads running now (shared ones count once).
    int currentDownloadCount() const;

    ImageCache& imageCache() const;

private:
    struct Waiter {
        quint64 token = 0;
        QPointer<QObject> context;
        bool hasContext = false;
        DownloadCompletion completion;
    };
    struct Task {
        quint64 id = 0;
        QUrl url;
        QString key;
        QPointer<QNetworkReply> reply;
        QByteArray data;
        // By token: tokens grow, so this is also the order of asking.
        std::map<quint64, Waiter> waiters;
    };

    // A resource or refused address, answered on the next turn of the loop.
    struct LocalLoad {
        quint64 taskId = 0;
        QString path;
        std::optional<Error> refusal;
    };

    Task& newTask(const QUrl& url);
    void addWaiter(Task& task, Waiter waiter);
    void startNetwork(Task& task);
    void startLocal(Task& task, std::optional<Error> refusal);
    void deliverLocalLoads();
    void onReadyRead(quint64 taskId);
    void onFinished(quint64 taskId);
    void failTooLarge(quint64 taskId);
    void finish(quint64 taskId, const QByteArray& data, std::optional<Error> error);
    Task* task(quint64 taskId);

    ImageCache& cache_;
    QNetworkAccessManager* network_;
    qint64 maxBytes_;
    quint64 nextToken_ = 1;
    quint64 nextTask_ = 1;
    QHash<quint64, std::shared_ptr<Task>> tasks_;
    QHash<QString, quint64> running_;   // address key -> network task, for sharing
    QHash<quint64, quint64> waiting_;   // token -> task, so a cancel searches nothing
    std::vector<LocalLoad> localLoads_; // in the order they were asked
};
