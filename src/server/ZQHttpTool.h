#pragma once

#include "foundation/Error.h"

#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

// The client's single HTTP path to its back ends: the CRM service (plain and
// multipart posts), the account platform and the card-recognition service.
//
// Every operation first tests the network: offline it shows
// "网络连接中断，请检查网络", calls the failure callback with no error before it
// returns and sends nothing. Otherwise the request ends in exactly one of:
// the success callback, the failure callback (after the failure has been
// shown), or the global handling of the session-ending codes 10001 and 10010
// (and -115 on the plain CRM post), which never reach the caller. Replies
// and their callbacks arrive on the main thread.
//
// `context`, when given, is the object the callbacks belong to (a screen):
// once it is destroyed the callbacks are skipped, while the reply is still
// judged as if they were there (alerts, logout, the progress overlay).
class ZQHttpTool final {
public:
    // The decoded reply: a QVariantMap or QVariantList, or nothing (invalid).
    using Success = std::function<void(const QVariant& value)>;
    // The error object, or none (offline, and account-platform server errors).
    using Failure = std::function<void(const std::optional<Error>& error)>;

    ZQHttpTool() = delete;

    // Whether the network can be reached; synchronous.
    static bool isExistenceNetwork();

    // The plain CRM post: root + path + "?access_token=&vercode=&v=", one form
    // field "param" with the compact JSON of `params` ("null" without them).
    // Success receives the decoded "data", or the whole envelope without it.
    static void postTarnRequestWithPath(const QString& path, const std::optional<QVariantMap>& params,
                                        Success success, Failure failure, QObject* context = nullptr);
    // The same, logging `shown` in place of `params`: for parameters that
    // hold personal data (phone numbers) the debug log must not show.
    static void postTarnRequestWithPath(const QString& path, const std::optional<QVariantMap>& params,
                                        const QVariantMap& shown, Success success, Failure failure,
                                        QObject* context = nullptr);

    // The account platform: root + path + "?vercode=", the entries of
    // `params` as plain form fields, Accept "application/json". Success
    // receives the whole reply object and leaves the progress overlay showing;
    // server errors reach failure with no error object (8032 without an alert).
    static void postPELKRequestWithPath(const QString& path, const QVariantMap& params,
                                        Success success, Failure failure, QObject* context = nullptr);
    // The same as a GET with the fields in the query; 8032 is an ordinary code here.
    static void getPELKRequestWithPath(const QString& path, const QVariantMap& params,
                                       Success success, Failure failure, QObject* context = nullptr);

    // The multipart CRM post: the part "param" with the indented JSON of
    // `params` without "file", then one part per item of the "file" list
    // (raw bytes): "file", "file1", "file2", ... as pictures, or as MP3 voice
    // clips when params["data"]["Type"] is "4". Only "text/html" replies.
    static void postTarnDataRequestWithPath(const QString& path, const QVariantMap& params,
                                            Success success, Failure failure, QObject* context = nullptr);

    // The card-recognition post to the complete `address`: one part
    // "myfiles" with the first item of params["file"] as a JPEG picture; only
    // "application/json" replies; no envelope test, the progress overlay is
    // left showing. The address's query is never shown or logged.
    static void postScanDataRequestWithPath(const QString& address, const QVariantMap& params,
                                            Success success, Failure failure, QObject* context = nullptr);

    // Failures the tool detects itself carry this domain and one of these
    // codes (with HttpExchange's kUnacceptableStatus and
    // kUnacceptableContentType); failures of the HTTP client carry the
    // client's domain and code.
    static constexpr const char* kErrorDomain = "ZQHttpTool";
    enum ErrorCode {
        kReplyNotJson = 3840,
        kReplyNotObject = 3841,
        kDataUndecodable = 3842,
        kDataTooLarge = 3843,
        kNoPicture = 3844,
    };

    // The tag of the forced-update alert; the application delegate opens the
    // update page when it is tapped.
    static constexpr int kForcedUpdateAlertTag = 10010;

private:
    static void postTarnRequest(const QString& path, const std::optional<QVariantMap>& params,
                                const std::optional<QVariantMap>& shown, Success success, Failure failure,
                                QObject* context);
};
