/*
 * Converts the face resource into a lookup table from bracketed token to image name. The shared
 * table is this conversion applied once to the list, while the list itself is read again at each
 * request.
 */
#include "toolkit/richtext/FaceTable.h"

#include "toolkit/data/PropertyList.h"
#include "toolkit/data/SandboxFile.h"

#include <QVariantList>
#include <QVariantMap>

namespace FaceTable {

QHash<QString, QString> fromEntries(const QVariantList& entries)
{
    QHash<QString, QString> table;
    for (const QVariant& entry : entries) {
        const QVariantMap face = entry.toMap();
        const QString name = face.value(QStringLiteral("name")).toString();
        const QString image = face.value(QStringLiteral("img")).toString();
        // An entry lacking its name or image is left out.
        if (!name.isEmpty() && !image.isEmpty())
            table.insert(QStringLiteral("[%1]").arg(name), image);
    }
    // Inserted after the loop, so it replaces an entry of the same token from the list.
    table.insert(QStringLiteral("[蛋糕]"), QStringLiteral("expression_cake"));
    return table;
}

QVariantList faceList()
{
    const std::optional<QByteArray> bytes =
        SandboxFile::GetDataForResource(QStringLiteral("face.plist"), QStringLiteral("data"));
    return bytes ? PropertyList::fromXmlData(*bytes).toList() : QVariantList();
}

const QHash<QString, QString>& shared()
{
    // A function-local static is initialised once, even when several threads ask first.
    static const QHash<QString, QString> table = fromEntries(faceList());
    return table;
}

} // namespace FaceTable
