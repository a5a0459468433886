// Field work on the fake CRM service: the work tab's links per user, the
// sign-ins and the traces they leave.
#include "CrmModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

void CrmModel::answerFieldworkByDefault(FakeBackend& backend)
{
    // Every signed-in client asks for its links; none unless a test sets some.
    backend.onPost(QString::fromLatin1(kWebLinksPath),
                   [](const RecordedRequest&) { return FakeBackend::crmEnvelope(0, QString(), QJsonObject()); });
}

void CrmModel::installFieldwork(FakeBackend& backend)
{
    route(backend, QString::fromLatin1(kWebLinksPath), [this](const RecordedRequest&, const QString& phone) {
        return ok(webLinks_.value(phone));
    });
    route(backend, QString::fromLatin1(kSignPath), [this](const RecordedRequest& request, const QString& phone) {
        const QJsonObject param = paramOf(request);
        QJsonObject trace{{QStringLiteral("ID"), QStringLiteral("tr%1").arg(traces_.value(phone).size() + 1)},
                          {QStringLiteral("Lat"), param.value(QStringLiteral("Lat"))},
                          {QStringLiteral("Lng"), param.value(QStringLiteral("Lng"))},
                          {QStringLiteral("Address"), param.value(QStringLiteral("Address"))},
                          {QStringLiteral("AddrName"), param.value(QStringLiteral("AddrName"))},
                          {QStringLiteral("CreateTime"),
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))}};
        if (param.contains(QStringLiteral("ID")))
            trace.insert(QStringLiteral("AccountID"), param.value(QStringLiteral("ID")));
        traces_[phone].prepend(trace);
        // A sign-in answers with the bare envelope.
        return FakeBackend::crmEnvelope(0, QString());
    });
    route(backend, QString::fromLatin1(kTracePath), [this](const RecordedRequest&, const QString& phone) {
        QJsonArray list;
        for (const QJsonObject& trace : traces_.value(phone))
            list.append(trace);
        return ok(QJsonObject{{QStringLiteral("list"), list}, {QStringLiteral("count"), QString::number(list.size())}});
    });
}
