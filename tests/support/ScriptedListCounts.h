#pragma once

#include "CrmModel.h"
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>

// The list counts of a service scripted around its model: a screen test
// that shows the scope menus' numbers ("全部(12)") fixes them here rather
// than laying down as many customers, deals or contacts. The model still
// answers each count request first (the session, scripted failures, whether
// the asker counts by department); only the numbers it counted are replaced.
// Installed after the model's routes; it takes the backend's `around`.
class ScriptedListCounts {
public:
    void set(int objType, const CrmModel::ListCounts& counts) { counts_.insert(pathOf(objType), counts); }

    void install(ServiceHost& backend) { backend.setAround(around()); }
    // The same, for a test that runs it inside an around of its own.
    ServiceHost::Around around()
    {
        return [this](const RecordedRequest& request, const ServiceHost::Handler& handler) {
            ServiceHost::Reply reply = handler(request);
            const auto scripted = counts_.constFind(request.path);
            if (scripted == counts_.constEnd())
                return reply;
            const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
            if (envelope.value(QStringLiteral("error_code")).toInt(-1) != 0)
                return reply;
            const QJsonObject counted = QJsonDocument::fromJson(ServiceCompression::inflate(QByteArray::fromBase64(
                                                                    envelope.value(QStringLiteral("data")).toString().toLatin1())))
                                            .object();
            QJsonObject data{{QStringLiteral("isMaster"), counted.value(QStringLiteral("isMaster"))}};
            const auto put = [&data](const char* key, const QString& value) {
                if (!value.isNull())
                    data.insert(QLatin1String(key), value);
            };
            put("all", scripted->all);
            put("own", scripted->own);
            put("rel", scripted->rel);
            put("sub", scripted->sub);
            // The model leaves the department's count out for all but managers.
            if (counted.contains(QStringLiteral("dept")))
                put("dept", scripted->dept);
            return ServiceHost::crmEnvelope(0, QString(), data).withDelay(reply.delayMs);
        };
    }

private:
    // The count paths of the three lists, as the client asks them.
    static QString pathOf(int objType)
    {
        switch (objType) {
        case CrmModel::Customers:
            return QStringLiteral("/rest/tarnAccount/getListNum");
        case CrmModel::Deals:
            return QStringLiteral("/rest/tarnOpportunity/getListNum");
        default:
            return QStringLiteral("/rest/tarnContact/getListNum");
        }
    }

    QHash<QString, CrmModel::ListCounts> counts_;
};
