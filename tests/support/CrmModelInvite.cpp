#include "CrmModelInvite.h"

#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

CrmInviteModel::CrmInviteModel(AccountPlatformModel& platform) : platform_(platform) {}

bool CrmInviteModel::tokenActive(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    return !token.isEmpty() && platform_.isTokenActive(token) && !platform_.isTokenPending(token);
}

QByteArray CrmInviteModel::cardImage(const QString& text)
{
    QImage image(240, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    // A QR-like grid of squares, so the card reads as a code.
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 12; ++x)
            if ((x * 7 + y * 3 + x * y) % 3 == 0 || (x < 3 && y < 3) || (x > 8 && y < 3) || (x < 3 && y > 8))
                painter.fillRect(12 + x * 18, 12 + y * 18, 18, 18, QColor(30, 30, 30));
    painter.setPen(QColor(200, 30, 30));
    painter.drawText(image.rect().adjusted(0, 0, 0, -2), Qt::AlignBottom | Qt::AlignHCenter, text);
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void CrmInviteModel::install(FakeBackend& backend)
{
    const auto crmRoute = [this, &backend](const char* rawPath, auto handler) {
        const QString path = QString::fromLatin1(rawPath);
        backend.onPost(path, [this, path, handler](const RecordedRequest& request) {
            if (!tokenActive(request))
                return FakeBackend::crmEnvelope(CrmModel::InvalidToken, QStringLiteral("登录已失效，请重新登录"));
            if (failures_.remove(path))
                return FakeBackend::crmEnvelope(kRefused, QStringLiteral("操作失败"));
            return handler(CrmModel::paramOf(request));
        });
    };
    crmRoute(kRegisterUrlPath, [this](const QJsonObject&) {
        return FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("registerURL"), registerURL_}});
    });
    crmRoute(kContactStatePath, [this](const QJsonObject& param) {
        QJsonArray joined;
        for (const QJsonValue& number : param.value(QStringLiteral("contacts")).toArray())
            if (joined_.contains(number.toString()))
                joined.append(number);
        return FakeBackend::crmEnvelope(0, QString(), QJsonObject{{QStringLiteral("joined"), joined}});
    });
    crmRoute(kJoinPath, [this](const QJsonObject& param) {
        joins_.append(param.value(QStringLiteral("invitorToken")).toString());
        return FakeBackend::crmEnvelope(0, QString(), QJsonObject{});
    });
    crmRoute(kInvitePath, [this](const QJsonObject& param) {
        invited_.append(param.value(QStringLiteral("mobile")).toString());
        return FakeBackend::crmEnvelope(0, QString(), QJsonObject{});
    });
    const auto imageRoute = [this, &backend](const char* rawPath, const QString& text) {
        backend.on("GET", QString::fromLatin1(rawPath), [this, text](const RecordedRequest& request) {
            if (!tokenActive(request))
                return FakeBackend::textReply("forbidden", "text/plain", 403);
            return FakeBackend::textReply(cardImage(text), "image/png");
        });
    };
    imageRoute(kRegisterImagePath, QStringLiteral("register"));
    imageRoute(kInviteImagePath, QStringLiteral("invite"));
}
