/*
 * Turns a failure's domain, code and HTTP status into an Error with a text fit to show the user.
 * The domain picks the table: codes of the client domain are read as Qt network errors, and the
 * rest as the program's own transfer and reply codes. Several codes share one text, so the
 * original code is kept in the Error for callers that must tell them apart. No state is held, and
 * a code without an entry still gets a general text.
 */
#include "server/TransportFailure.h"

#include "server/HttpExchange.h"
#include "server/ZQHttpTool.h"

#include <QNetworkReply>

namespace {

const QString kTimedOut = QStringLiteral("请求超时。");
const QString kOffline = QStringLiteral("似乎已断开与互联网的连接。");
const QString kHostNotFound = QStringLiteral("未能找到使用指定主机名的服务器。");
const QString kCannotConnect = QStringLiteral("未能连接到服务器。");
const QString kSecureConnection = QStringLiteral("发生了 SSL 错误，无法建立与该服务器的安全连接。");
const QString kTooManyRedirects = QStringLiteral("重定向次数过多。");
const QString kBadStatus = QStringLiteral("请求失败：服务器返回了错误的状态（%1）。");
const QString kBadContentType = QStringLiteral("请求失败：服务器返回了无法识别的内容类型。");
const QString kUnreadable = QStringLiteral("未能读取数据，因为它的格式不正确。");
const QString kTooLarge = QStringLiteral("资源超过最大大小。");
const QString kNoPicture = QStringLiteral("没有可上传的图片。");
const QString kUnknown = QStringLiteral("发生了未知错误。");

QString clientDescription(qint64 code, int status)
{
    switch (code) {
    case QNetworkReply::TimeoutError:
    // Qt also reports a transfer timeout as a cancelled operation, so a cancelled request gets the
    // same text.
    case QNetworkReply::OperationCanceledError:
    case QNetworkReply::ProxyTimeoutError:
        return kTimedOut;
    case QNetworkReply::HostNotFoundError:
    case QNetworkReply::ProxyNotFoundError:
        return kHostNotFound;
    case QNetworkReply::ConnectionRefusedError:
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
    case QNetworkReply::UnknownProxyError:
        return kCannotConnect;
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::BackgroundRequestNotAllowedError:
    case QNetworkReply::UnknownNetworkError:
        return kOffline;
    case QNetworkReply::SslHandshakeFailedError:
        return kSecureConnection;
    case QNetworkReply::InsecureRedirectError:
        // A redirect to another origin (or from https to http) is refused:
        // the service named cannot be reached where it sends the request.
        return kCannotConnect;
    case QNetworkReply::TooManyRedirectsError:
        return kTooManyRedirects;
    // ContentNotFoundError, for example, is 203: with status 404 the text names 404, with status 0
    // it says the data could not be read.
    default:
        break;
    }
    // Content, protocol and server errors are replies with a refused status.
    if (code > 100 && code < 500)
        return status > 0 ? kBadStatus.arg(status) : kUnreadable;
    return kUnknown;
}

QString ownDescription(qint64 code, int status)
{
    // Codes from two classes share this switch, so their values must stay distinct.
    switch (code) {
    case HttpExchange::kUnacceptableStatus:
        return kBadStatus.arg(status);
    case HttpExchange::kUnacceptableContentType:
        return kBadContentType;
    case HttpExchange::kBodyTooLarge:
    case ZQHttpTool::kDataTooLarge:
        return kTooLarge;
    case ZQHttpTool::kReplyNotJson:
    case ZQHttpTool::kReplyNotObject:
    case ZQHttpTool::kDataUndecodable:
        return kUnreadable;
    case ZQHttpTool::kNoPicture:
        return kNoPicture;
    default:
        return kUnknown;
    }
}

} // namespace

namespace TransportFailure {

QString description(const QString& domain, qint64 code, int status)
{
    // The domain must be tested first, since a number has a different meaning in each table.
    if (domain == QLatin1String(HttpExchange::kClientDomain))
        return clientDescription(code, status);
    return ownDescription(code, status);
}

Error error(const QString& domain, qint64 code, int status)
{
    Error failure = Error::withDescription(domain, code, description(domain, code, status));
    // A status of 0 means that no HTTP answer came; the key is then absent.
    if (status > 0)
        failure.userInfo.insert(QString::fromLatin1(kStatusKey), status);
    return failure;
}

} // namespace TransportFailure
