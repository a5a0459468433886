/*
 * Holds a scripted answer to the version query and sends it whenever the route is asked. Each
 * method that sets an answer first goes back to the defaults, so settings do not add up and the
 * last call wins. The members are read when a request arrives, so a change takes effect without
 * installing the route again.
 */
#include "CrmModelSettings.h"

#include "foundation/AppConfig.h"

#include <QJsonObject>

namespace {

QJsonArray infoFor(const QString& version, const QString& address)
{
    return QJsonArray{version, QStringLiteral("Corvane营销新版本"), QStringLiteral("修复已知问题"), address};
}

} // namespace

void VersionServiceModel::publish(const QString& version, const QString& address)
{
    reset();
    info_ = infoFor(version, address);
}

void VersionServiceModel::publishInfo(const QJsonArray& info)
{
    // An empty list given here has the same effect as the default, since current() reads it as the
    // running version.
    reset();
    info_ = info;
}

void VersionServiceModel::answerStatus(const QString& status)
{
    reset();
    status_ = status;
    info_ = infoFor(QStringLiteral("99.0.0"), QString::fromLatin1(kDefaultAddress));
}

void VersionServiceModel::answerUncompressed()
{
    reset();
    info_ = infoFor(QStringLiteral("99.0.0"), QString::fromLatin1(kDefaultAddress));
    compressed_ = false;
}

void VersionServiceModel::answerLate(int ms)
{
    reset();
    delayMs_ = ms;
}

void VersionServiceModel::reset()
{
    status_ = QStringLiteral("E000");
    info_ = QJsonArray();
    compressed_ = true;
    delayMs_ = 0;
}

ServiceReply VersionServiceModel::reply(const QJsonValue& json, ServiceCompression::Compression compression)
{
    // The text is encoded first and compressed after, so a client must unpack before it decodes.
    const QByteArray base64 = ServiceHost::compactJson(json).toBase64();
    return ServiceHost::textReply(ServiceCompression::compress(base64, compression), "application/octet-stream");
}

ServiceReply VersionServiceModel::current() const
{
    const QJsonArray info =
        info_.isEmpty() ? infoFor(AppConfig::shared().shortVersion(), QString::fromLatin1(kDefaultAddress)) : info_;
    ServiceReply answer = reply(QJsonObject{{"result", QJsonArray{status_}}, {"info", info}},
                             compressed_ ? ServiceCompression::Compression::Gzip : ServiceCompression::Compression::None);
    answer.delayMs = delayMs_;
    return answer;
}

void VersionServiceModel::install(ServiceHost& backend)
{
    backend.onPost(QString::fromLatin1(kPath), [this](const RecordedRequest&) { return current(); });
}
