// The fake CRM service's region list: provinces, their cities and the
// cities' districts, under a version.
#include "CrmModel.h"

#include <QJsonArray>
#include <QJsonObject>

// A node without children has no "sub" key at all, rather than an empty array; districts are built
// this way.
QJsonObject CrmModel::regionNode(const QString& key, const QString& value, const QJsonArray& sub)
{
    QJsonObject node{{QStringLiteral("key"), key}, {QStringLiteral("value"), value}};
    if (!sub.isEmpty())
        node.insert(QStringLiteral("sub"), sub);
    return node;
}

// Serves as the list until setRegions is called. Codes nest by prefix: district 440305 lies under
// city 440300, which lies under province 440000. Additions should keep this pattern.
QJsonArray CrmModel::defaultRegions()
{
    return QJsonArray{
        regionNode(QStringLiteral("110000"), QStringLiteral("北京市"),
                   {regionNode(QStringLiteral("110100"), QStringLiteral("北京市"),
                               {regionNode(QStringLiteral("110105"), QStringLiteral("朝阳区")),
                                regionNode(QStringLiteral("110108"), QStringLiteral("海淀区"))})}),
        regionNode(QStringLiteral("440000"), QStringLiteral("广东省"),
                   {regionNode(QStringLiteral("440100"), QStringLiteral("广州市"),
                               {regionNode(QStringLiteral("440106"), QStringLiteral("天河区")),
                                regionNode(QStringLiteral("440104"), QStringLiteral("越秀区"))}),
                    regionNode(QStringLiteral("440300"), QStringLiteral("深圳市"),
                               {regionNode(QStringLiteral("440305"), QStringLiteral("南山区")),
                                regionNode(QStringLiteral("440304"), QStringLiteral("福田区"))})}),
    };
}

// Once set, the list replaces the defaults completely. An empty array also counts as set, so the
// service then answers with no provinces instead of the built-in ones.
void CrmModel::setRegions(const QString& version, const QJsonArray& provinces)
{
    regionVersion_ = version;
    regions_ = provinces;
}

void CrmModel::installRegions(FakeBackend& backend)
{
    // Version and list are read for each request, so a test can call setRegions after installation
    // to play a region update.
    route(backend, QString::fromLatin1(kRegionPath), [this](const RecordedRequest&, const QString&) {
        return ok(QJsonObject{{QStringLiteral("version"), regionVersion_},
                              {QStringLiteral("list"), regions_ ? *regions_ : defaultRegions()}});
    });
}
