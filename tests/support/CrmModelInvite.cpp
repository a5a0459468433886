/*
 * Answers the invitation requests of the CRM service from state a test sets beforehand, and notes
 * what clients sent so that the test can read it back. install registers the handlers on the
 * backend; each checks the access token against the platform model before doing anything else. The
 * POST routes then look for a scripted one-time failure and pass the decoded parameters on, while
 * the two image routes draw a PNG from a fixed text. Handlers read the members when a request
 * arrives, so a link or a set of numbers changed after install still takes effect.
 */
#include "CrmModelInvite.h"

#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QBuffer>
#include <QColor>
#include <QHash>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QPainter>

CrmInviteModel::CrmInviteModel(AccountPlatformModel& platform) : platform_(platform) {}

// A pending token is refused even if the platform reports it as active, and so is a missing one.
bool CrmInviteModel::tokenActive(const RecordedRequest& request) const
{
    const QString token = request.queryValue(QStringLiteral("access_token"));
    return !token.isEmpty() && platform_.isTokenActive(token) && !platform_.isTokenPending(token);
}

QByteArray CrmInviteModel::cardImage(const QString& text)
{
    // A code-like picture: 25 modules with three finder squares, the pattern
    // seeded by the text so both cards differ.
    constexpr int kModules = 25;
    constexpr int kModule = 9;
    constexpr int kMargin = 12;
    // Each side is 25 * 9 + 2 * 12 = 249 pixels.
    QImage image(kModules * kModule + 2 * kMargin, kModules * kModule + 2 * kMargin, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    const QColor dark(30, 30, 30);
    const uint seed = qHash(text);
    // Has three results: -1 outside the 7 by 7 square at (ox, oy), 1 for a dark module of its ring
    // or core, 0 for the light gap between them.
    const auto finder = [](int x, int y, int ox, int oy) {
        const int dx = x - ox;
        const int dy = y - oy;
        if (dx < 0 || dy < 0 || dx > 6 || dy > 6)
            return -1;
        const bool ring = dx == 0 || dy == 0 || dx == 6 || dy == 6;
        const bool core = dx >= 2 && dx <= 4 && dy >= 2 && dy <= 4;
        return ring || core ? 1 : 0;
    };
    for (int y = 0; y < kModules; ++y) {
        for (int x = 0; x < kModules; ++x) {
            // The finder squares take precedence over the pattern. Only -1 falls through to the
            // next test, so a light gap such as module (1, 1) stays 0 and is not filled by the
            // pattern.
            int on = finder(x, y, 0, 0);
            if (on < 0)
                on = finder(x, y, kModules - 7, 0);
            if (on < 0)
                on = finder(x, y, 0, kModules - 7);
            // Takes bit 3 of the mixed value. For x = 10, y = 10 and a seed of 0 the sum is 730 +
            // 1510 + 700 = 2940, shifted right by 3 it is 367, which is odd, so the module is
            // dark.
            if (on < 0)
                on = ((uint(x * 73 + y * 151 + x * y * 7) ^ seed) >> 3) % 2;
            if (on > 0)
                painter.fillRect(kMargin + x * kModule, kMargin + y * kModule, kModule, kModule, dark);
        }
    }
    // The painter has to let go of the image before it is saved.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void CrmInviteModel::install(FakeBackend& backend)
{
    // The token is checked before the scripted failure, so a request with a bad token does not use
    // that failure up. remove() reports whether the path was marked and clears the mark, which
    // limits the refusal to one request.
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
    // The answer keeps the order and any repeats of the request's numbers, since it walks
    // "contacts" and not the set.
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
    // Image routes do not consult failures_, so failNext has no effect on them.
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
