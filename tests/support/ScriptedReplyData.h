#pragma once

// Members of the CRM model's replies as a test scripts them, for what a real
// store cannot give: a count that disagrees with the rows sent, a total that
// is no number or too long for any field, a count below zero, a member left
// out. The model answers as always; the members set for a path replace (or
// drop) those of its reply's "data" before the reply leaves. A refusal passes
// as it is, and so does every path nothing is set for.
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>

class ScriptedReplyData {
public:
    // Runs the requests of `backend` through what is set (ServiceHost::setAround);
    // this object outlives the backend's requests.
    void install(ServiceHost& backend)
    {
        backend.setAround([this](const RecordedRequest& request, const ServiceHost::Handler& handler) {
            return answer(request, handler(request));
        });
    }
    // From now on the replies to `path` carry `members` in place of the
    // model's, and none of `leftOut`.
    void set(const QString& path, const QJsonObject& members, const QStringList& leftOut = {})
    {
        scripts_.insert(path, Script{members, leftOut});
    }
    // The replies to `path` are the model's own again.
    void clear(const QString& path) { scripts_.remove(path); }

private:
    struct Script {
        QJsonObject members;
        QStringList leftOut;
    };

    ServiceHost::Reply answer(const RecordedRequest& request, const ServiceHost::Reply& reply) const
    {
        const auto script = scripts_.constFind(request.path);
        if (script == scripts_.constEnd())
            return reply;
        const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        if (envelope.value(QStringLiteral("error_code")).toVariant().toInt() != 0)
            return reply;
        QJsonObject data = QJsonDocument::fromJson(ServiceCompression::inflate(QByteArray::fromBase64(
                                                       envelope.value(QStringLiteral("data")).toString().toLatin1())))
                               .object();
        for (auto member = script->members.constBegin(); member != script->members.constEnd(); ++member)
            data.insert(member.key(), member.value());
        for (const QString& key : script->leftOut)
            data.remove(key);
        ServiceHost::Reply scripted = ServiceHost::crmEnvelope(0, QString(), data);
        scripted.delayMs = reply.delayMs;
        return scripted;
    }

    QHash<QString, Script> scripts_;
};
