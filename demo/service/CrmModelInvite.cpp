/*
 * Answers the invitation requests of the CRM service and draws its QR cards. Each route first
 * checks the request's token with the platform model; the POST routes then look for a prepared
 * refusal before their handler runs. Joins and invitations are only noted in lists for the caller
 * to read back. The card routes turn the token into a phone and user, build the link text and draw
 * it anew for each request.
 */
#include "CrmModelInvite.h"

#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

#include <functional>
#include <qrencode.h>

CrmInviteModel::CrmInviteModel(AccountPlatformModel& platform) : platform_(platform) {}

// A pending token is turned down even if the platform counts it as active.
bool CrmInviteModel::tokenActive(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    return !token.isEmpty() && platform_.isTokenActive(token) && !platform_.isTokenPending(token);
}

// Without a rule, or for a user the rule keeps in the company, the card is the common one.
// Otherwise it names the user's current company with an empty deptName; a company the platform
// does not know gives an empty qzName.
QString CrmInviteModel::invitationText(const QString& userId, const QString& phone) const
{
    if (!inCompany_ || inCompany_(phone))
        return invitationText(userId);
    const QString qzId = platform_.currentCompany(phone);
    const QString company = platform_.hasCompany(qzId) ? platform_.company(qzId).name : QString();
    // arg() with several texts fills the places in one pass, so a "%2" inside a value is not
    // filled in turn.
    return QStringLiteral("%1?invitorToken=%2&qzName=%3&deptName=&tarnQRCodeType=invite").arg(invitePage_, userId, company);
}

QString CrmInviteModel::invitationText(const QString& userId) const
{
    // The names as they read: the scanner shows the query's values as they stand.
    const QString own = departmentOf_ ? departmentOf_(userId) : QString();
    // An empty answer from the department rule falls back to the common department.
    return QStringLiteral("%1?invitorToken=%2&qzName=%3&deptName=%4&tarnQRCodeType=invite")
        .arg(invitePage_, userId, qzName_, own.isEmpty() ? deptName_ : own);
}

QByteArray CrmInviteModel::cardImage(const QString& text)
{
    // A real QR code, so that a scanner reads the card: dark modules of a
    // few pixels each inside the four-module quiet zone readers expect.
    constexpr int kModule = 6;
    constexpr int kQuietModules = 4;
    // Version 0 lets the library pick the smallest symbol that holds the text.
    QRcode* code = QRcode_encodeString(text.toUtf8().constData(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    // Encoding returns null when it fails, for instance on an empty text. The card is then plain
    // white at the size of the smallest symbol: (21 + 8) * 6 = 174 pixels a side.
    const int modules = code ? code->width : 21;
    const int side = (modules + 2 * kQuietModules) * kModule;
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::white);
    if (code) {
        QPainter painter(&image);
        // The lowest bit of each byte tells a dark module; the other bits describe its role and
        // must be masked off.
        for (int y = 0; y < code->width; ++y)
            for (int x = 0; x < code->width; ++x)
                if (code->data[y * code->width + x] & 1)
                    painter.fillRect((kQuietModules + x) * kModule, (kQuietModules + y) * kModule, kModule, kModule,
                                     Qt::black);
        painter.end();
        QRcode_free(code);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // The format is named because a buffer has no file name to take it from.
    image.save(&buffer, "PNG");
    return bytes;
}

void CrmInviteModel::install(ServiceHost& backend)
{
    // The stored lambda copies the path and handler but keeps `this`, so this object must live as
    // long as the backend can call its routes.
    const auto crmRoute = [this, &backend](const char* rawPath, auto handler) {
        const QString path = QString::fromLatin1(rawPath);
        backend.onPost(path, [this, path, handler](const RecordedRequest& request) {
            // Checked before the prepared failure, so a request with a bad token does not use that
            // failure up.
            if (!tokenActive(request))
                return ServiceHost::crmEnvelope(CrmModel::InvalidToken, QStringLiteral("登录已失效，请重新登录"));
            // remove() is true only if the path was in the set, so one failNext() refuses exactly
            // one request.
            if (failures_.remove(path))
                return ServiceHost::crmEnvelope(kRefused, QStringLiteral("操作失败"));
            return handler(CrmModel::paramOf(request));
        });
    };
    crmRoute(kRegisterUrlPath, [this](const QJsonObject&) {
        return ServiceHost::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("registerURL"), registerURL_}});
    });
    crmRoute(kContactStatePath, [this](const QJsonObject& param) {
        // Keeps the order of the request, and a number sent twice comes back twice.
        QJsonArray joined;
        for (const QJsonValue& number : param.value(QStringLiteral("contacts")).toArray())
            if (joined_.contains(number.toString()))
                joined.append(number);
        return ServiceHost::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("joined"), joined}});
    });
    crmRoute(kJoinPath, [this](const QJsonObject& param) {
        joins_.append(param.value(QStringLiteral("invitorToken")).toString());
        return ServiceHost::crmEnvelope(0, QString(), QJsonObject{});
    });
    crmRoute(kInvitePath, [this](const QJsonObject& param) {
        invited_.append(param.value(QStringLiteral("mobile")).toString());
        return ServiceHost::crmEnvelope(0, QString(), QJsonObject{});
    });
    const auto imageRoute = [this, &backend](const char* rawPath,
                                             std::function<QString(const QString& userId, const QString& phone)> text) {
        backend.on("GET", QString::fromLatin1(rawPath), [this, text](const RecordedRequest& request) {
            if (!tokenActive(request))
                return ServiceHost::textReply("forbidden", "text/plain", 403);
            // A phone without a user leaves the ID empty; the card is still drawn, with an empty
            // invitorToken.
            const QString phone = platform_.phoneOfToken(request.queryValue(QStringLiteral("access_token")));
            const QString userId = platform_.hasUser(phone) ? platform_.user(phone).muid : QString();
            return ServiceHost::textReply(cardImage(text(userId, phone)), "image/png");
        });
    };
    // The link is read when the card is asked for, so a later setRegisterURL() shows without
    // installing again.
    imageRoute(kRegisterImagePath,
               [this](const QString&, const QString&) { return registerURL_ + QStringLiteral("&tarnQRCodeType=register"); });
    imageRoute(kInviteImagePath, [this](const QString& userId, const QString& phone) { return invitationText(userId, phone); });
}
