#pragma once

#include "foundation/Error.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class ImCookieJar;

// The messenger's HTTP client: multipart/form-data POSTs to the IM service
// through the exchange of the request paths (HttpExchange: the body cap, the
// transfer time-out, same-origin redirects only, the Chinese texts of
// TransportFailure), with a cookie jar of its own (the IM host's cookies
// only, kept across restarts). Each outcome is delivered exactly once, on
// the main thread: the body of a reply with a status from 200 to 299, or a
// transport error whose code follows the phone platform's: -1001 time-out,
// -1011 a status outside 200 to 299 (its status under "status" of the user
// info), -1103 a body past the cap, -999 or below for any other failure.
class ImHttpClient final {
public:
    struct FilePart {
        QString name;
        QString fileName;
        QByteArray mimeType;
        QByteArray data;
    };
    struct DataPart {
        QString name;
        QByteArray data;
    };
    using Done = std::function<void(const std::optional<Error>& error, const QByteArray& body)>;
    // (transport error, document): the document is the reply parsed off the
    // main thread, a QVariantMap or a QVariantList, invalid when the body is
    // no JSON object or list. A document with too many values is a kTooLarge
    // transport error.
    using JsonDone = std::function<void(const std::optional<Error>& error, const QVariant& document)>;

    static constexpr const char* kDomain = "ImHttpClient";
    enum Code {
        kTimedOut = -1001,
        kBadStatus = -1011,
        kHostNotFound = -1003,
        kCannotConnect = -1004,
        kConnectionLost = -1005,
        kTooLarge = -1103,
        // Other failures of the HTTP client: this base minus the client's own code.
        kOtherBase = -1100,
    };
    static constexpr const char* kStatusKey = "status";

    ImHttpClient() = delete;

    // Sends the fields (in ascending order of their names) as text parts,
    // then the file parts, then the data parts. Any thread may call.
    static void post(const QString& url, const QVariantMap& fields, const QList<FilePart>& files,
                     const QList<DataPart>& dataParts, Done done);

    // The multipart body for `boundary`. Quotation marks, CR and LF in part
    // and file names are written as %22, %0D and %0A.
    // The same, with the reply parsed as JSON off the main thread.
    static void postJson(const QString& url, const QVariantMap& fields, const QList<FilePart>& files,
                         const QList<DataPart>& dataParts, JsonDone done);

    static QByteArray multipartBody(const QByteArray& boundary, const QVariantMap& fields,
                                    const QList<FilePart>& files, const QList<DataPart>& dataParts);
    static QByteArray escapedName(const QString& name);

    // The parts of a request dictionary's "fileArr" (items "data", "name",
    // "fileName", "mimeType") or "dataArr" (items "data", "name"); none when
    // the value is not a list.
    static QList<FilePart> filePartsOf(const QVariant& value);
    static QList<DataPart> dataPartsOf(const QVariant& value);

    // Exchanges sent and not yet delivered.
    static int inFlight();

    // The jar of the IM host's cookies (made, and loaded from the keychain,
    // on first use).
    static ImCookieJar& cookieJar();
    // Forgets every cookie, in memory and in the keychain (logout, another
    // user adopted).
    static void forgetCookies();
    // As at process start: exchanges in flight end without a word, and the
    // jar is loaded again from the keychain on next use (a restart, in tests).
    static void resetForTesting();
};
