/*
 * Turns calls into form-encoded POST requests, hands them directly to FakeBackend::answer() and
 * unpacks the JSON that comes back. Constructing a LaidDown loads the data set, reads the
 * journal's state, installs the demo on its own backend and replays the journal. signIn() then
 * stores the token that crm() and im() send, so it comes before them unless a test sets the token
 * itself. FakeBackend's clock is shared by all instances, so a test sets it before constructing
 * one.
 */
#pragma once

// The demo company laid down in the test's process, on the service's clock
// as the test sets it, and the requests a client sends it.
#include "DemoDataSet.h"
#include "FakeBackend.h"
#include "TestCompression.h"
#include "foundation/AppConfig.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <gtest/gtest.h>
#include <memory>

// Names and values are both percent-encoded, so JSON or an ampersand inside a value cannot split
// the body: a=1 and b=x&y give a=1&b=x%26y. No fields give an empty body.
inline QByteArray form(const QList<QPair<QString, QString>>& fields)
{
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += (body.isEmpty() ? "" : "&") + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    return body;
}

// The token goes into both the parsed query and the raw target, while path stays bare. With an
// empty token neither has a query, as for im(), which carries its token in the body.
inline RecordedRequest post(const QString& path, const QString& token, const QByteArray& body)
{
    RecordedRequest request;
    request.method = "POST";
    request.path = path;
    QString target = path;
    if (!token.isEmpty()) {
        request.query.addQueryItem(QStringLiteral("access_token"), token);
        target += QStringLiteral("?access_token=") + token;
    }
    request.target = target.toUtf8();
    request.headers = {{"Content-Type", "application/x-www-form-urlencoded"}};
    request.body = body;
    request.receivedAt = FakeBackend::now();
    return request;
}

// The JSON of a reply's "data": a CRM envelope's (Base64 of the packed JSON) or the messenger's.
inline QJsonValue dataOf(const ServiceReply& reply)
{
    const QJsonValue data = QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("data"));
    // A string is always taken as Base64; any other value, or a missing one (Undefined), is
    // returned as it stands.
    if (!data.isString())
        return data;
    const QByteArray packed = QByteArray::fromBase64(data.toString().toLatin1());
    const QByteArray inflated = TestCompression::inflate(packed);
    // A null inflate result means the decoded bytes are read as JSON themselves. Bytes that do not
    // parse end up as an empty array.
    const QJsonDocument document = QJsonDocument::fromJson(inflated.isNull() ? packed : inflated);
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}


// The demo company laid down afresh.
struct LaidDown {
    // Declared before the backend, so it is destroyed after it and outlives whatever install()
    // registered there.
    std::unique_ptr<DemoDataSet> demo = std::make_unique<DemoDataSet>();
    std::unique_ptr<FakeBackend> backend = std::make_unique<FakeBackend>();
    QString token;

    LaidDown(const QString& journal)
    {
        // ADD_FAILURE marks the test failed but lets construction go on, since a constructor
        // cannot use the ASSERT macros.
        if (const QString error = demo->load(QStringLiteral(CRM_DEMO_DATASET_DIR)); !error.isEmpty())
            ADD_FAILURE() << qPrintable(error);
        demo->readState(journal);
        demo->install(*backend);
        if (const QString error = demo->replay(journal, *backend); !error.isEmpty())
            ADD_FAILURE() << qPrintable(error);
    }
    ServiceReply crm(const char* path, const QJsonObject& fields) const
    {
        const QString param = QString::fromUtf8(QJsonDocument(fields).toJson(QJsonDocument::Compact));
        return backend->answer(post(QString::fromLatin1(path), token, form({{QStringLiteral("param"), param}})));
    }
    ServiceReply im(const char* command, QList<QPair<QString, QString>> fields) const
    {
        fields.prepend({QStringLiteral("qz_id"), QStringLiteral("1001")});
        fields.prepend({QStringLiteral("access_token"), token});
        return backend->answer(post(QStringLiteral("/rest/") + QLatin1String(command), {}, form(fields)));
    }
    // Signs in as the demo account; the token is kept for the requests after.
    bool signIn()
    {
        const AppConfig& config = AppConfig::shared();
        const ServiceReply login = backend->answer(post(
            QStringLiteral("/rest/oauth2/loginNewWithDeviceId"), {},
            form({{"username", demo->accountPhone()}, {"password", demo->accountPassword()},
                  {"client_id", config.clientId()}, {"client_secret", config.clientSecret()},
                  {"from_type", config.clientType()}, {"device_id", "dev-1"}, {"device_name", "测试机"},
                  {"device_model", "x"}})));
        token = QJsonDocument::fromJson(login.body)
                    .object()
                    .value(QStringLiteral("data"))
                    .toObject()
                    .value(QStringLiteral("access_token"))
                    .toString();
        return !token.isEmpty();
    }
    // The CRM reply's data as an object.
    QJsonObject ask(const char* path, const QJsonObject& fields) const { return dataOf(crm(path, fields)).toObject(); }
    bool accepted(const ServiceReply& reply) const
    {
        // The default of -1 makes a body that is not JSON, or has no numeric error_code, count as
        // refused.
        return QJsonDocument::fromJson(reply.body).object().value(QStringLiteral("error_code")).toInt(-1) == 0;
    }
};
