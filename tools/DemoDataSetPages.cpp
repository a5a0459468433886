// The demo's own web pages, served on its port in Chinese: the work tab's
// three links, every colleague's web card, the registration page the
// registration card's code opens, the service agreement, and the style
// they share. The data set
// names them by path ("/pages/..."); the address handed to the client is
// the service's own.
#include "DemoDataSet.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>

namespace {

QString pageText(const QJsonObject& object, const char* key) { return object.value(QLatin1String(key)).toString(); }

QByteArray contentTypeOf(const QString& name)
{
    return name.endsWith(QLatin1String(".css")) ? "text/css; charset=utf-8" : "text/html; charset=utf-8";
}

} // namespace

QString DemoDataSet::loadPages(const QString& folder)
{
    const QDir pages(QDir(folder).filePath(QStringLiteral("pages")));
    pages_.clear();
    for (const QFileInfo& info : pages.entryInfoList({QStringLiteral("*.html"), QStringLiteral("*.css")}, QDir::Files)) {
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("演示网页 %1 无法读取: %2").arg(info.filePath(), file.errorString());
        pages_.insert(info.fileName(), file.readAll());
    }
    if (!pages_.contains(QStringLiteral("card.html")))
        return QStringLiteral("演示网页目录 %1 缺少名片模板 card.html").arg(pages.path());
    return {};
}

QString DemoDataSet::servedAddress(const FakeBackend& backend, const QString& address)
{
    return address.startsWith(QLatin1Char('/')) ? backend.httpRoot() + address : address;
}

void DemoDataSet::fillPages(FakeBackend& backend)
{
    for (auto it = pages_.cbegin(); it != pages_.cend(); ++it)
        if (it.key() != QLatin1String("card.html"))
            backend.on("GET", QStringLiteral("/pages/") + it.key(), FakeBackend::textReply(it.value(), contentTypeOf(it.key())));
    // The service agreement of the registration screen, where the client
    // looks for it on the maker's site.
    if (pages_.contains(QStringLiteral("agreement.html")))
        backend.on("GET", QStringLiteral("/html/rf_index/permission.html"),
                   FakeBackend::textReply(pages_.value(QStringLiteral("agreement.html")), contentTypeOf(QString())));
    // A card for every colleague, from the template.
    QHash<QString, QString> emails;
    for (const QJsonValue& value : choosers_.value(QStringLiteral("colleagues")).toArray())
        emails.insert(pageText(value.toObject(), "id"), pageText(value.toObject(), "email"));
    const QString company = pageText(company_.value(QStringLiteral("companies")).toArray().at(0).toObject(), "name");
    for (const QJsonValue& value : company_.value(QStringLiteral("colleagues")).toArray()) {
        const QJsonObject colleague = value.toObject();
        const QString id = pageText(colleague, "id");
        QString card = QString::fromUtf8(pages_.value(QStringLiteral("card.html")));
        const QList<QPair<const char*, QString>> fields{
            {"{{name}}", pageText(colleague, "name")},   {"{{title}}", pageText(colleague, "title")},
            {"{{dept}}", pageText(colleague, "dept")},   {"{{mobile}}", pageText(colleague, "mobile")},
            {"{{email}}", emails.value(id)},             {"{{company}}", company}};
        for (const auto& [mark, value] : fields)
            card.replace(QLatin1String(mark), value.toHtmlEscaped());
        backend.on("GET", QStringLiteral("/pages/card/") + id, FakeBackend::textReply(card.toUtf8(), contentTypeOf(QString())));
        profile_.setWebCard(id, servedAddress(backend, QStringLiteral("/pages/card/") + id));
    }
    // The work tab's links and the registration link as the data set names them.
    QJsonObject links = fieldwork_.value(QStringLiteral("links")).toObject();
    for (auto it = links.begin(); it != links.end(); ++it)
        it.value() = servedAddress(backend, it.value().toString());
    // Every account of the company has them, each asking for its own.
    for (const QString& phone : {accountPhone(), unboundPhone()})
        if (!phone.isEmpty())
            crm_.setWebLinks(phone, links);
    const QJsonObject invitation = profileData_.value(QStringLiteral("invitation")).toObject();
    if (!pageText(invitation, "registerURL").isEmpty())
        invite_.setRegisterURL(servedAddress(backend, pageText(invitation, "registerURL")));
    invite_.setInvitation(servedAddress(backend, pageText(invitation, "joinPage")), company,
                          pageText(company_.value(QStringLiteral("account")).toObject(), "dept"));
}
