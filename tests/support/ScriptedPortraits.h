#pragma once

#include "CrmModel.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

// Portraits typed as a service might send them, in place of those the model
// counts from its deals and records: amounts in 万, a life-cycle kind the
// client does not know, one deal listed twice. Registered after the model's
// install, the route answers the portrait of each customer given and refuses
// any other as the model does.
inline void scriptPortraits(ServiceHost& backend, const QHash<QString, QJsonObject>& portraits)
{
    backend.onPost(QString::fromLatin1(CrmModel::kPortraitPath), [portraits](const RecordedRequest& request) {
        const QString id = CrmModel::paramOf(request).value(QStringLiteral("ID")).toString();
        const auto found = portraits.constFind(id);
        if (found == portraits.constEnd())
            return ServiceHost::crmEnvelope(CrmModel::ScriptedError, QStringLiteral("客户不存在"));
        return ServiceHost::crmEnvelope(0, QString(), *found);
    });
}
