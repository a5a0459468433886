// Field work on the CRM model: the work tab's links per user, the
// sign-ins and the traces they leave.
#include "AccountPlatformModel.h"
#include "CrmModel.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocale>

void CrmModel::answerFieldworkByDefault(ServiceHost& backend)
{
    // Every signed-in client asks for its links; none unless a test sets some.
    backend.onPost(QString::fromLatin1(kWebLinksPath),
                   [](const RecordedRequest&) { return ServiceHost::crmEnvelope(0, QString(), QJsonObject()); });
}

void CrmModel::installFieldwork(ServiceHost& backend)
{
    const QString root = backend.httpRoot();
    route(backend, QString::fromLatin1(kWebLinksPath),
          [this, root](const RecordedRequest& request, const QString& phone) {
              // The links are the company's pages: none in another company, and
              // each of this service's named with the asker's session, to which alone it is served.
              QJsonObject links;
              if (!outsideCompany(phone)) {
                  links = webLinks_.value(phone);
                  for (auto link = links.begin(); link != links.end(); ++link)
                      if (link.value().toString().startsWith(root + QLatin1Char('/')))
                          link.value() = AccountPlatformModel::withSession(
                              link.value().toString(),
                              request.queryValue(QStringLiteral("access_token")));
              }
              return ok(links);
          });
    route(backend, QString::fromLatin1(kSignPath), [this](const RecordedRequest& request, const QString& phone) {
        const QJsonObject param = paramOf(request);
        const QDateTime now = request.time();
        const QString week = QLocale(QLocale::Chinese, QLocale::China).dayName(now.date().dayOfWeek());
        QJsonObject trace{{QStringLiteral("ID"), QStringLiteral("tr%1").arg(++traceSerial_)},
                          {QStringLiteral("Lat"), param.value(QStringLiteral("Lat"))},
                          {QStringLiteral("Lng"), param.value(QStringLiteral("Lng"))},
                          {QStringLiteral("Address"), param.value(QStringLiteral("Address"))},
                          {QStringLiteral("AddrName"), param.value(QStringLiteral("AddrName"))},
                          {QStringLiteral("CanDel"), 1},
                          {QStringLiteral("CreateTime"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                          {QStringLiteral("Time"),
                           QJsonObject{{QStringLiteral("Date"), now.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))},
                                       {QStringLiteral("Time"), now.toString(QStringLiteral("HH:mm"))},
                                       {QStringLiteral("Week"), week}}}};
        if (param.contains(QStringLiteral("ID")))
            trace.insert(QStringLiteral("AccountID"), param.value(QStringLiteral("ID")));
        traces_[phone].prepend(trace);
        traceCompanies_.insert(trace.value(QStringLiteral("ID")).toString(), companyOf(phone));
        if (param.contains(QStringLiteral("ID")))
            recordSaveAct(request, phone, kCheckedIn, Customers, param.value(QStringLiteral("ID")).toVariant().toString(),
                          param.value(QStringLiteral("AddrName")).toString());
        // A sign-in answers with the bare envelope.
        return ServiceHost::crmEnvelope(0, QString());
    });
    // 25 a page, newest first; a colleague's list is asked with `user`.
    route(backend, QString::fromLatin1(kTracePath), [this](const RecordedRequest& request, const QString& phone) {
        const QJsonObject param = paramOf(request);
        const QString user = param.value(QStringLiteral("user")).toString();
        // Those made in the company the asker is in.
        QList<QJsonObject> all = traces_.value(user.isEmpty() ? phone : user);
        all.removeIf([&](const QJsonObject& trace) {
            return traceCompanies_.value(
                       trace.value(QStringLiteral("ID")).toVariant().toString()) !=
                   companyOf(phone);
        });
        const int page = qMax(1, param.value(QStringLiteral("page")).toString().toInt());
        QJsonArray list;
        for (qsizetype i = qsizetype(page - 1) * 25; i < all.size() && i < qsizetype(page) * 25; ++i)
            list.append(all.at(i));
        return ok(QJsonObject{{QStringLiteral("list"), list}, {QStringLiteral("count"), list.size()}});
    });
    // Deletes the trace with the `ID` from whoever holds it.
    route(backend, QString::fromLatin1(kTraceDeletePath), [this](const RecordedRequest& request, const QString&) {
        const QString id = paramOf(request).value(QStringLiteral("ID")).toString();
        for (auto who = traces_.begin(); who != traces_.end(); ++who)
            who->removeIf([&id](const QJsonObject& trace) { return trace.value(QStringLiteral("ID")).toString() == id; });
        return ok(QJsonObject{{QStringLiteral("error_code"), QStringLiteral("0")}});
    });
}
