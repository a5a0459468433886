#pragma once

// Members of a CRM reply's "data" as a test scripts them, in place of what
// the CRM model works out: values a real store never yields, such as a count
// sent as text, as null or as an empty text, or one at odds with the rows
// the page holds. The model's reply is kept otherwise (a refusal untouched),
// so a test still reads its rows from the store it gave the model.
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <memory>

class ScriptedReplyMembers {
public:
    // Runs the requests of `backend` through the members set
    // (ServiceHost::setAround), from now on.
    void install(ServiceHost& backend)
    {
        backend.setAround([scripted = scripted_](const RecordedRequest& request,
                                                 const ServiceHost::Handler& handler) {
            return answer(*scripted, request, handler(request));
        });
    }
    // Replies to `path` carry `value` as `member` of their data.
    void set(const QString& path, const QString& member, const QJsonValue& value)
    {
        (*scripted_)[path].insert(member, value);
    }
    // Replies to `path` are the model's own again.
    void clear(const QString& path) { scripted_->remove(path); }

private:
    using Members = QHash<QString, QJsonObject>; // path -> members

    static ServiceHost::Reply answer(const Members& scripted, const RecordedRequest& request,
                                     const ServiceHost::Reply& reply)
    {
        const auto members = scripted.constFind(request.path);
        if (members == scripted.constEnd())
            return reply;
        QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        if (envelope.value(QStringLiteral("error_code")).toVariant().toInt() != 0)
            return reply;
        const QByteArray packed =
            QByteArray::fromBase64(envelope.value(QStringLiteral("data")).toString().toLatin1());
        QJsonObject data = QJsonDocument::fromJson(ServiceCompression::inflate(packed)).object();
        for (auto member = members->constBegin(); member != members->constEnd(); ++member)
            data.insert(member.key(), member.value());
        envelope.insert(QStringLiteral("data"), ServiceHost::crmData(data));
        return reply.withBody(ServiceHost::compactJson(envelope));
    }

    std::shared_ptr<Members> scripted_ = std::make_shared<Members>();
};
