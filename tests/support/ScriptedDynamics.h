#pragma once

// An object's 动态 as a test scripts them, in place of those the CRM model
// tells from its acts: for rows the acts never make (a customer's dynamic
// that names one of its deals, a contact's check-in at a place, a title). Everything
// else the model answers stays as it is: the object's summary of type "2"
// keeps its object, contacts and head, with the first page of the rows set
// here, and the further pages (CrmModel::kDynamicPagePath) page on in them;
// a person's feed (a title the person won, say) likewise.
#include "CrmModel.h"
#include "ServiceCompression.h"
#include "ServiceHost.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

class ScriptedDynamics {
public:
    // Runs the requests of `backend` through the rows set (ServiceHost::setAround);
    // this object outlives the backend's requests.
    void install(ServiceHost& backend) { backend.setAround(around()); }
    // The same, for a test that runs it inside an around of its own.
    ServiceHost::Around around()
    {
        return [this](const RecordedRequest& request, const ServiceHost::Handler& handler) {
            return answer(request, handler(request));
        };
    }
    void set(int kind, const QString& id, const QJsonArray& rows)
    {
        rows_.insert(key(kind, id), rows);
    }
    // The dynamics of the member `memberId` as a colleague's feed asks them (its "user").
    void setPerson(const QString& memberId, const QJsonArray& rows)
    {
        rows_.insert(personKey(memberId), rows);
    }

private:
    static constexpr int kFirstPage =
        25; // the rows of the summary's first page, as the model gives

    static QString key(int kind, const QString& id)
    {
        return QString::number(kind) + QLatin1Char('|') + id;
    }
    static QString personKey(const QString& memberId)
    {
        return QStringLiteral("person|") + memberId;
    }

    ServiceHost::Reply answer(const RecordedRequest& request, const ServiceHost::Reply& reply) const
    {
        const QJsonObject param = CrmModel::paramOf(request);
        int kind = -1;
        for (int k : {CrmModel::Customers, CrmModel::Deals, CrmModel::Contacts})
            if (request.path == CrmModel::teamPath(k, QStringLiteral("summary")) &&
                param.value(QStringLiteral("type")).toString() == QLatin1String("2"))
                kind = k;
        const bool summary = kind >= 0;
        if (!summary && request.path == QLatin1String(CrmModel::kDynamicPagePath)) {
            const QString objType = param.value(QStringLiteral("objType")).toString();
            kind = objType == QLatin1String("1")   ? CrmModel::Customers
                   : objType == QLatin1String("4") ? CrmModel::Deals
                   : objType == QLatin1String("2") ? CrmModel::Contacts
                                                   : -1;
        }
        // A person's own feed: the page path asked with "type" "2" and no object.
        const bool personal = !summary &&
                              request.path == QLatin1String(CrmModel::kDynamicPagePath) &&
                              param.value(QStringLiteral("objType")).toString().isEmpty() &&
                              param.value(QStringLiteral("type")).toString() == QLatin1String("2");
        const auto rows =
            rows_.constFind(personal ? personKey(param.value(QStringLiteral("user")).toString())
                                     : key(kind, param.value(QStringLiteral("ID")).toString()));
        if ((kind < 0 && !personal) || rows == rows_.constEnd())
            return reply;
        const QJsonObject envelope = QJsonDocument::fromJson(reply.body).object();
        if (envelope.value(QStringLiteral("error_code")).toVariant().toInt() != 0)
            return reply;
        QJsonObject data = QJsonDocument::fromJson(
                               ServiceCompression::inflate(QByteArray::fromBase64(
                                   envelope.value(QStringLiteral("data")).toString().toLatin1())))
                               .object();
        const int page = summary ? 1 : param.value(QStringLiteral("page")).toString().toInt();
        const int size =
            summary ? kFirstPage : param.value(QStringLiteral("rowsPerPage")).toString().toInt();
        QJsonArray list;
        for (qsizetype i = qsizetype(qMax(1, page) - 1) * size;
             i < rows->size() && list.size() < size; ++i)
            list.append(rows->at(i));
        if (summary) {
            QJsonObject records = data.value(QStringLiteral("records")).toObject();
            records.insert(QStringLiteral("list"), list);
            records.insert(QStringLiteral("count"), QString::number(list.size()));
            data.insert(QStringLiteral("records"), records);
        } else {
            data.insert(QStringLiteral("list"), list);
            data.insert(QStringLiteral("count"), QString::number(list.size()));
        }
        ServiceHost::Reply scripted = ServiceHost::crmEnvelope(0, QString(), data);
        scripted.delayMs = reply.delayMs;
        return scripted;
    }

    QHash<QString, QJsonArray> rows_;
};
