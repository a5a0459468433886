#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

// The version-query service: whether a newer client is published, and the
// alert texts and update page of that version. Class operations only.
class VersionQuery final {
public:
    VersionQuery() = delete;

    // The configuration setting (milliseconds) of the query's time-out; 15 s
    // when unset.
    static constexpr const char* kTimeoutSetting = "CRM_VERSION_QUERY_TIMEOUT_MS";
    static constexpr int kDefaultTimeoutMs = 15000;
    static constexpr const char* kPath = "/clientapi/ver/query";

    // Posts the query without blocking any thread. When the reply's status is
    // "E000" its "info" list becomes the application delegate's update
    // message; then `done` runs on the main thread with whether the published
    // version is newer than the running one (false for every failure). With a
    // context, `done` is dropped once the context has been destroyed (the
    // update message is still stored). Any thread.
    static void ask(QObject* context, std::function<void(bool newer)> done);

    // Posts the query on the main thread and hands `done` (main thread) what
    // the reply says, as infoOfReply does: nothing for a time-out, a transport
    // error or a body it cannot read. Stores nothing. With a context, `done`
    // is dropped once the context has been destroyed.
    static void fetchInfo(QObject* context,
                          std::function<void(const std::optional<QVariantList>& info)> done);

    // The request body: gzip of the pretty-printed JSON {"appkey", "client_type": "10"}.
    static QByteArray requestBody();

    // What a reply body says: the "info" list when the status is "E000"
    // (nothing otherwise, also for bodies that are not gzip or zlib of Base64
    // JSON or that inflate beyond the limit). Any thread.
    static std::optional<QVariantList> infoOfReply(const QByteArray& body);

    // True when `published` is a later version than `running`: compared
    // numerically part by part over the whole text ("2.10.0" after "2.9.0",
    // "2.1.0.5" after "2.1.0"; a missing part counts 0).
    static bool isNewer(const QString& published, const QString& running);

    static int timeoutMs();
};
