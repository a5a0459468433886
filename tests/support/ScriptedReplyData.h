#pragma once

// Members of a CRM reply's "data" as a test scripts them, for what a real
// store cannot give: a count that disagrees with the rows sent or is sent as
// text, null or an empty text, a total that is no number or too long for any
// field, a count below zero, a member left out. The model answers as always;
// the members set for a path replace (or drop) those of its reply's "data"
// before the reply leaves, and the rest of the reply is kept. A refusal
// passes as it is, and so does every path nothing is set for.
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>

class ScriptedReplyData {
public:
    // Runs the requests of `backend` through what is set
    // (ServiceHost::setAround), from now on; what is set is shared with the
    // backend's handler, so it stays valid however long the backend lives.
    void install(ServiceHost& backend) { backend.setAround(around()); }
    // The same, for a test that runs it inside an around of its own (a
    // drive's sign-in, which places the fixtures' objects first).
    ServiceHost::Around around() const
    {
        return [scripts = scripts_](const RecordedRequest& request, const ServiceHost::Handler& handler) {
            return answer(*scripts, request, handler(request));
        };
    }
    // From now on the replies to `path` carry `members` in place of the
    // model's, and none of `leftOut`.
    void set(const QString& path, const QJsonObject& members, const QStringList& leftOut = {})
    {
        scripts_->insert(path, Script{members, leftOut});
    }
    // The replies to `path` are the model's own again.
    void clear(const QString& path) { scripts_->remove(path); }

private:
    struct Script {
        QJsonObject members;
        QStringList leftOut;
    };
    using Scripts = QHash<QString, Script>; // path -> script

    static ServiceHost::Reply answer(const Scripts& scripts, const RecordedRequest& request,
                                     const ServiceHost::Reply& reply)
    {
        const auto script = scripts.constFind(request.path);
        if (script == scripts.constEnd())
            return reply;
        QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        if (envelope.value(QStringLiteral("error_code")).toVariant().toInt() != 0)
            return reply;
        const QByteArray packed =
            QByteArray::fromBase64(envelope.value(QStringLiteral("data")).toString().toLatin1());
        QJsonObject data = QJsonDocument::fromJson(ServiceCompression::inflate(packed)).object();
        for (auto member = script->members.constBegin(); member != script->members.constEnd();
             ++member)
            data.insert(member.key(), member.value());
        for (const QString& key : script->leftOut)
            data.remove(key);
        envelope.insert(QStringLiteral("data"), ServiceHost::crmData(data));
        return reply.withBody(ServiceHost::compactJson(envelope));
    }

    std::shared_ptr<Scripts> scripts_ = std::make_shared<Scripts>();
};
