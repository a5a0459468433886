#pragma once

#include "ServiceCompression.h"
#include "ServiceHost.h"
#include "ServiceReply.h"

#include <QJsonArray>
#include <QString>

// The version-query service for the ServiceHost: "/clientapi/ver/query"
// answers the compressed Base64 text of {"result": [status], "info": [version,
// title, notes, address]}. By default it publishes the running version, so
// no client meets an update alert; a test or scenario scripts another
// answer. Main thread, with the backend; the model outlives its requests.
class VersionServiceModel final {
public:
    static constexpr const char* kPath = "/clientapi/ver/query";
    static constexpr const char* kDefaultAddress = "https://update.example/corvane";

    // "E000" with `version` and the download address.
    void publish(const QString& version, const QString& address = QString::fromLatin1(kDefaultAddress));
    // The answer's "info" as given, with "E000".
    void publishInfo(const QJsonArray& info);
    // Another result code ("E001"), with a newer version beside it.
    void answerStatus(const QString& status);
    // A body that is no gzip: the Base64 text itself.
    void answerUncompressed();
    // The default answer, `ms` late.
    void answerLate(int ms);
    // Back to the running version, on time.
    void reset();

    void install(ServiceHost& backend);

    // The service's reply for a JSON answer (gzip unless said otherwise).
    static ServiceReply reply(const QJsonValue& json,
                           ServiceCompression::Compression compression = ServiceCompression::Compression::Gzip);

private:
    ServiceReply current() const;

    QString status_ = QStringLiteral("E000");
    QJsonArray info_;  // empty: the running version
    bool compressed_ = true;
    int delayMs_ = 0;
};
